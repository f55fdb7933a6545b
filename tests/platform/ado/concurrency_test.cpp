// Copies of the program that share one Dados folder, as real processes: a lock starts the edit from
// what another copy committed, a row held under one user id is refused to another, many copies
// saving at once lose nothing (even when one is killed mid-save), and text or files that would
// harm the data are refused.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <gtest/gtest.h>

#include "platform/ado/ado_fixture.h"
#include "platform/desktop/app.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "support/child_process.h"
#include "support/concurrent_saves.h"
#include "support/fake_desktop.h"

using namespace adotest;
using concurrent::openAt;

namespace {

// Children get this as text and becomeUser takes it for both group and user id. Only a root
// process may switch to it.
constexpr uid_t kNobody = 65534;

// Does nothing when the argument is absent, so one routine serves with and without a second user.
// The group is changed first: after setuid has given up root, setgid would be refused. A failed
// switch ends the process at once, so that it cannot answer LOCKED or REFUSED under the wrong id.
void becomeUser(const QStringList& args, int at) {
  if (args.size() <= at) return;
  const auto uid = static_cast<uid_t>(args[at].toUInt());
  if (::setgid(uid) != 0 || ::setuid(uid) != 0) {
    std::printf("NO-SETUID\n");
    std::fflush(stdout);
    std::_Exit(2);
  }
}

// Gives a recordset standing on the row whose Código_Conta equals row. The index is set before
// Seek, which looks the key up in it. The pessimistic lock type is what makes the first assignment
// to a field take the row, and the tests below lean on that.
ado::RecordsetPtr accounts(const ado::ConnectionPtr& connection, int row) {
  auto rs = ado::make_recordset();
  rs->Open("tblConta", connection, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  rs->setIndex("idxCódigo_Conta");
  rs->Seek(row);
  return rs;
}

// Reads over a connection of its own, so it gives what is committed in the file rather than what a
// test's recordset still holds. The field name goes into the SQL as it is.
QVariant stored(const QString& path, int row, const QString& field) {
  return scalar(openAt(path), QStringLiteral("Select %1 From tblConta Where Código_Conta = %2").arg(field).arg(row));
}

// Another copy: alters one field of a row and saves it at once.
CHILD_ROUTINE("conta-alter") {
  auto rs = accounts(openAt(args.value(0)), args.value(1).toInt());
  rs->Fields(0).setValue(rs->Fields(0).Value());
  rs->Fields(args.value(2)).setValue(args.value(3));
  rs->Update();
  std::printf("DONE\n");
  return 0;
}

// Another copy (under the user id given, if any): takes the row, says LOCKED or REFUSED, and holds
// it until told to quit.
CHILD_ROUTINE("conta-holder") {
  becomeUser(args, 2);
  auto connection = openAt(args.value(0));
  auto rs = accounts(connection, args.value(1).toInt());
  const int error = errorOf([&] { rs->Fields(0).setValue(rs->Fields(0).Value()); });
  std::printf("%s\n", error == 0 ? "LOCKED" : "REFUSED");
  // Output to a pipe is held back until the buffer fills or is flushed. As the process now waits
  // for input, the parent would not see the answer without this.
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line))
    if (line == "quit") break;
  std::_Exit(0);
}

CHILD_ROUTINE("conta-saver") {
  const auto r = concurrent::runSaver(args.value(0), args.value(1).toInt(), args.value(2).toInt(),
                                      args.value(3).toUInt(), args.value(4));
  // The order matters to the parent, which takes the third word as the number of saves that
  // succeeded: "DONE 200 187 13" gives 187.
  std::printf("DONE %d %d %d\n", r.attempted, r.succeeded, r.refused);
  for (auto it = r.refusals.begin(); it != r.refusals.end(); ++it)
    std::fprintf(stderr, "%d x %s\n", it.value(), qPrintable(it.key()));
  return 0;
}

// A register save as the program makes it (transaction, lock, field, Grava, commit) under the user
// id given; prints the boxes it showed.
CHILD_ROUTINE("conta-grava") {
  becomeUser(args, 1);
  testsupport::ScopedFakeDesktop desktop;
  using namespace Funções_Públicas;
  Reinicia_Estado_Compartilhado();
  for (const auto& c : {var_Conexão_Principal, var_Conexão_Secundária, var_Conexão_Terciária, var_Conexão_Quaternária,
                        var_Conexão_Temporária})
    c->Open(concurrent::connectionString(args.value(0)), "", "", -1);
  var_Conexão_Dbf->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/;Extended Properties=Dbase IV;"));
  Abre_Tabela("tblConta");
  Inicia_Transação();
  Trava(var_Tabela_Principal, var_Conexão_Principal, false);
  var_Tabela_Principal->Fields("A").setValue("novo");
  Grava(var_Tabela_Principal, false);
  Finaliza_Transação();
  std::printf("BOXES %d\n", static_cast<int>(desktop.fake.boxes.size()));
  // Carriage returns become bars, so a prompt of several lines stays on one line of output and the
  // parent can look for it as one text.
  for (const auto& box : desktop.fake.boxes) std::printf("BOX %s\n", qPrintable(QString(box.prompt).replace('\r', '|')));
  std::printf("STATE %s\n", qPrintable(var_Estado_Transação));
  // _Exit does not flush the standard streams, so without this the lines above would be lost when
  // the output is a pipe.
  std::fflush(stdout);
  Reinicia_Estado_Compartilhado();
  std::_Exit(0);
}

// Gives whatever the child wrote, even when the time ran out before it ended, so callers check the
// text for the line they need.
QString finish(QProcess& child, int timeoutMs = 120000) {
  child.waitForFinished(timeoutMs);
  return QString::fromUtf8(child.readAllStandardOutput());
}

// The three helpers are made public because the Hazard checks are lambdas outside the class and
// call them on the fixture they are handed.
class ConcurrencyTest : public AdoTest {
 public:
  using AdoTest::file;
  using AdoTest::readFile;
  using AdoTest::writeFile;

 protected:
  void SetUp() override {
    AdoTest::SetUp();
    path = file("Dados/Dados.Mdb");
    concurrent::buildDatabase(path);
  }
  // Lets a process of another user id into the program folder, the database itself staying the
  // creator's.
  void openFolderToOthers() {
    ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
    ::chmod(QFile::encodeName(file("Dados")).constData(), 0777);
  }
  QString path;
};

// The field must not be B, which the test itself changes: its own save would then overwrite the
// other copy's value and the final check would fail.
struct Alteration {
  const char* field;  // the field the other copy alters
  const char* value;
};

class LockAfterCommit : public ConcurrencyTest, public ::testing::WithParamInterface<Alteration> {};

TEST_P(LockAfterCommit, StartsFromWhatTheOtherCopyCommitted) {
  auto mine = openAt(path);
  auto rs = accounts(mine, 3);
  // Reading each field first makes the recordset hold the old values; otherwise the check after
  // the lock could pass merely because the row was read late.
  for (int i = 0; i < rs->Fields().Count(); ++i) rs->Fields(i).Value();  // the row as shown
  auto other = testsupport::startChild("conta-alter", {path, "3", GetParam().field, GetParam().value});
  ASSERT_TRUE(testsupport::waitForLine(*other, "DONE")) << other->readAllStandardError().toStdString();
  other->waitForFinished();

  mine->BeginTrans();
  rs->Fields(0).setValue(rs->Fields(0).Value());  // the lock
  EXPECT_EQ(rs->Fields(GetParam().field).Value().toString(), GetParam().value);  // shown as stored now
  // The two copies change different fields, so a save that wrote back the whole row as first read
  // would undo the other copy's change.
  rs->Fields("B").setValue("mine");
  rs->Update();
  mine->CommitTrans();

  EXPECT_EQ(stored(path, 3, GetParam().field).toString(), GetParam().value);
  EXPECT_EQ(stored(path, 3, "B").toString(), "mine");
}

INSTANTIATE_TEST_SUITE_P(Fields, LockAfterCommit,
                         ::testing::Values(Alteration{"A", "theirs"}, Alteration{"Conta", "Renamed by them"}));

TEST_F(ConcurrencyTest, MovingToARowShowsAnotherCopysCommit) {
  auto rs = accounts(openAt(path), 1);
  rs->MoveFirst();
  EXPECT_EQ(rs->Fields("A").Value().toString(), "-");
  // Row 2 changes while the recordset stands on row 1, so a row 2 fetched along with row 1 and not
  // read again would show the old value.
  auto other = testsupport::startChild("conta-alter", {path, "2", "A", "theirs"});
  ASSERT_TRUE(testsupport::waitForLine(*other, "DONE"));
  other->waitForFinished();
  rs->MoveNext();
  EXPECT_EQ(rs->Fields("A").Value().toString(), "theirs");
}

// A walk that saves row after row reads the rows it already holds again only when something else
// changed them: another copy's commit while this one had a row in editing shows at the next move.
TEST_F(ConcurrencyTest, AfterASaveTheNextRowShowsWhatAnotherCopyCommittedMeanwhile) {
  for (const bool transaction : {false, true}) {
    auto mine = openAt(path);
    auto rs = accounts(mine, 1);
    rs->MoveFirst();
    rs->Fields("A").Value();  // the rows as shown
    if (transaction) mine->BeginTrans();
    rs->Fields(0).setValue(rs->Fields(0).Value());  // the lock
    // Row 2 already holds "theirs" after the first pass, so the second needs another text to show
    // that its own commit was seen.
    const QString theirs = transaction ? "theirs again" : "theirs";
    // Row 1 is in editing here, and in the second pass a transaction is open too. The other copy
    // must still be able to commit row 2, or DONE would not arrive.
    auto other = testsupport::startChild("conta-alter", {path, "2", "A", theirs});
    ASSERT_TRUE(testsupport::waitForLine(*other, "DONE")) << other->readAllStandardError().toStdString();
    other->waitForFinished();
    rs->Fields("A").setValue("mine");
    rs->Update();
    EXPECT_EQ(rs->Fields("A").Value().toString(), "mine");
    rs->MoveNext();
    // In the second pass this is read before CommitTrans, so the open transaction must not keep an
    // older view of row 2.
    EXPECT_EQ(rs->Fields("A").Value().toString(), theirs) << transaction;
    if (transaction) mine->CommitTrans();
  }
}

// A walk that takes row after row and saves none (as an export that copies each row elsewhere)
// reads its rows a block at a time once it has taken two, yet every row it takes shows what is
// stored then: another copy's commit between two takes shows in the rows ahead, in columns the
// walk had not read before too.
TEST_F(ConcurrencyTest, AWalkThatTakesRowAfterRowShowsEachAsStoredWhenTaken) {
  auto rs = accounts(openAt(path), 1);
  QStringList seen;
  int n = 1;
  // Rows 1 and 2 are taken before the other copy writes and give "-". Rows 3 and 4 are altered
  // just before row 3 is taken, so one is the current row and the other lies ahead.
  for (rs->MoveFirst(); n <= 4; rs->MoveNext(), ++n) {
    rs->Fields(0).Value();  // only the first column is read before the row is taken
    if (n == 3) {
      for (const auto& [row, value] : {std::pair{"3", "theirs"}, std::pair{"4", "theirs too"}}) {
        auto other = testsupport::startChild("conta-alter", {path, row, "B", value});
        ASSERT_TRUE(testsupport::waitForLine(*other, "DONE")) << other->readAllStandardError().toStdString();
        other->waitForFinished();
      }
    }
    rs->Fields(0).setValue(rs->Fields(0).Value());  // the lock
    seen << rs->Fields("B").Value().toString();
    // Ends the edit without saving, so that the move does not store the row and the next one can
    // be taken.
    rs->CancelUpdate();
  }
  EXPECT_EQ(seen, (QStringList{"-", "-", "theirs", "theirs too"}));
}

TEST_F(ConcurrencyTest, ARowHeldUnderOneUserIsRefusedToAnother) {
  if (::geteuid() != 0) GTEST_SKIP() << "a second user id needs the tests to run as root";
  openFolderToOthers();
  // This mask strips write rights for group and others from new files. The child inherits it, so
  // the mode 0666 found below must have been set on purpose and does not come from a loose mask.
  const mode_t before = ::umask(022);
  auto holder = testsupport::startChild("conta-holder", {path, "4"});
  ::umask(before);
  ASSERT_TRUE(testsupport::waitForLine(*holder, "LOCKED")) << holder->readAllStandardError().toStdString();
  struct stat st{};
  ASSERT_EQ(::stat(QFile::encodeName(file("Dados/Dados.ldb")).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u);

  auto stranger = testsupport::startChild("conta-holder", {path, "4", QString::number(kNobody)});
  EXPECT_TRUE(testsupport::waitForLine(*stranger, "REFUSED")) << stranger->readAllStandardError().toStdString();
  stranger->write("quit\n");
  holder->write("quit\n");
  stranger->waitForFinished();
  holder->waitForFinished();
}

TEST_F(ConcurrencyTest, FourCopiesSavingAtOnceLoseNothing) {
  QStringList logs;
  std::vector<std::unique_ptr<QProcess>> copies;
  for (int c = 0; c < concurrent::kCopies; ++c) {
    logs << file(QStringLiteral("copy%1.log").arg(c));
    copies.push_back(testsupport::startChild(
        "conta-saver", {path, QString::number(c), "200", QString::number(1000 + c), logs.back()}));
  }
  int succeeded = 0;
  for (auto& copy : copies) {
    const QString out = finish(*copy);
    ASSERT_TRUE(out.startsWith("DONE ")) << out.toStdString() << copy->readAllStandardError().toStdString();
    succeeded += out.section(' ', 2, 2).toInt();
  }
  // Keeps the checks below from passing emptily: with no save at all, the sum would be 0 on both
  // sides.
  EXPECT_GT(succeeded, 0);
  EXPECT_EQ(concurrent::verify(path, logs), QStringList());
  // Each save is expected to add one to the sum. Were two copies to read 5 and both store 6, two
  // successes would stand against a rise of one.
  EXPECT_EQ(scalar(openAt(path), "Select Sum(Total) From tblConta").toInt(), succeeded);
  EXPECT_EQ(concurrent::rowsNotFree(path), QStringList());
}

TEST_F(ConcurrencyTest, ACopyKilledMidSaveLeavesTheFileWholeAndItsRowsFree) {
  QStringList logs;
  std::vector<std::unique_ptr<QProcess>> copies;
  // The log keeps its name from round to round, while the fourth argument differs for each start:
  // copy 1 gets 1 at first and 11 in round 1. The large third argument keeps a copy busy until it
  // is killed.
  auto start = [&](int c, int round) {
    return testsupport::startChild("conta-saver", {path, QString::number(c), "100000",
                                                   QString::number(round * 10 + c), logs[c]});
  };
  for (int c = 0; c < concurrent::kCopies; ++c) {
    logs << file(QStringLiteral("copy%1.log").arg(c));
    copies.push_back(start(c, 0));
  }
  auto linesOf = [&](int c) {
    QFile log(logs[c]);
    return log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
  };
  for (int round = 1; round <= 3; ++round) {
    const int victim = round % concurrent::kCopies;
    QThread::msleep(150 + QRandomGenerator::global()->bounded(200));
    copies[victim]->kill();  // SIGKILL, wherever it stands in its save
    copies[victim]->waitForFinished();
    EXPECT_EQ(concurrent::verify(path, logs), QStringList()) << "after kill " << round;
    // Counted after the kill and before the new start, so further lines can only come from the new
    // copy.
    const qsizetype before = linesOf(victim);
    copies[victim] = start(victim, round);
    for (int wait = 0; wait < 600 && linesOf(victim) == before; ++wait) QThread::msleep(50);
    EXPECT_GT(linesOf(victim), before) << "a new copy saves after kill " << round;
  }
  for (auto& copy : copies) {
    copy->kill();
    copy->waitForFinished();
  }
  EXPECT_EQ(concurrent::verify(path, logs), QStringList());
  EXPECT_EQ(concurrent::rowsNotFree(path), QStringList());
}

TEST_F(ConcurrencyTest, ASaveIntoAReadOnlyDatabaseIsToldOnceAndLosesNothing) {
  QStringList args{path};
  // Root may write a file whatever its mode, so the child runs as another user against a file
  // owned by root. Otherwise taking the write right away is enough.
  if (::geteuid() == 0) {
    openFolderToOthers();
    args << QString::number(kNobody);
  } else {
    ::chmod(QFile::encodeName(path).constData(), 0444);
  }
  const QByteArray bytes = readFile("Dados/Dados.Mdb");
  auto copy = testsupport::startChild("conta-grava", args);
  const QString out = finish(*copy);
  EXPECT_TRUE(out.contains("BOXES 1\n")) << out.toStdString() << copy->readAllStandardError().toStdString();
  EXPECT_TRUE(out.contains("||Não é possível atualizar.  O banco de dados ou objeto é somente leitura.\n")) << out.toStdString();
  EXPECT_TRUE(out.contains("STATE Desfez Transação\n")) << out.toStdString();
  EXPECT_EQ(copy->exitCode(), 0);
  EXPECT_EQ(readFile("Dados/Dados.Mdb"), bytes);
}

// Text and files that would harm the data, each refused or taken safely.
struct Hazard {
  const char* name;
  // The path comes as an argument because the member is protected and out of reach of the lambdas.
  std::function<void(ConcurrencyTest&, const QString& path)> check;
};

class Hazards : public ConcurrencyTest, public ::testing::WithParamInterface<Hazard> {};

TEST_P(Hazards, AreRefusedOrTakenSafely) { GetParam().check(*this, path); }

const QString kNul = QString(QChar(0));

INSTANTIATE_TEST_SUITE_P(
    Cases, Hazards,
    ::testing::Values(
        Hazard{"NulCutsNoStatement",
               [](ConcurrencyTest&, const QString& path) {
                 auto db = openAt(path);
                 // Were the text cut at the NUL, the Where would be lost and the statement would
                 // strike all rows, so it must be refused whole.
                 for (const QString& sql : {"Update tblConta Set A = 'z' " + kNul + " Where Código_Conta = 1",
                                            "Delete From tblConta " + kNul + " Where Código_Conta = 1"}) {
                   EXPECT_EQ(errorOf([&] { db->Execute(sql); }), ado::errSyntax);
                 }
                 EXPECT_EQ(scalar(db, "Select Count(*) From tblConta Where A = 'z'").toInt(), 0);
                 EXPECT_EQ(scalar(db, "Select Count(*) From tblConta").toInt(), concurrent::kRows);
               }},
        Hazard{"NulInTypedTextIsSearchedForLiterally",
               [](ConcurrencyTest&, const QString& path) {
                 auto db = openAt(path);
                 auto rs = accounts(db, 5);
                 rs->Fields("A").setValue("a" + kNul + "b");
                 rs->Update();
                 auto found = ado::make_recordset();
                 found->Open("Select * From tblConta Where A = '" + QString("a" + kNul + "b") + "'", db,
                             ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
                 ASSERT_FALSE(found->EOF_());
                 EXPECT_EQ(found->Fields("Código_Conta").Value().toInt(), 5);
                 EXPECT_EQ(found->Fields("A").Value().toString(), "a" + kNul + "b");
                 // A pattern cut at the NUL would be a lone '%' and match each row that has text,
                 // so a count of 1 shows that it was taken whole.
                 EXPECT_EQ(scalar(db, "Select Count(*) From tblConta Where A Like '%" + kNul + "%'").toInt(), 1);
               }},
        Hazard{"AForeignSqliteFileIsRefusedAndLeftAlone",
               [](ConcurrencyTest& t, const QString&) {
                 const QString foreign = t.file("Dados/Manutenção.Mdb");
                 sqlite3* db = nullptr;
                 ASSERT_EQ(sqlite3_open(QFile::encodeName(foreign).constData(), &db), SQLITE_OK);
                 sqlite3_exec(db, "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes VALUES (1, 'x')",
                              nullptr, nullptr, nullptr);
                 sqlite3_close(db);
                 const QByteArray bytes = t.readFile("Dados/Manutenção.Mdb");
                 QString description;
                 EXPECT_EQ(errorOf([&] { openAt(foreign); }, &description), ado::errGeneral);
                 EXPECT_TRUE(description.contains("feito por outro programa")) << description.toStdString();
                 EXPECT_EQ(t.readFile("Dados/Manutenção.Mdb"), bytes);
                 // An empty file is a half-made installation, not a foreign one.
                 t.writeFile("Dados/Vazio.Mdb", {});
                 EXPECT_EQ(errorOf([&] { openAt(t.file("Dados/Vazio.Mdb")); }), 0);
               }},
        Hazard{"AFolderWithASemicolonOpensOnceQuoted",
               [](ConcurrencyTest& t, const QString&) {
                 QDir(t.file("")).mkpath("Sistema; cópia/Dados");
                 const QString path = t.file("Sistema; cópia/Dados/Dados.Mdb");
                 concurrent::buildDatabase(path);  // its connection string quotes the name
                 EXPECT_EQ(scalar(openAt(path), "Select Count(*) From tblConta").toInt(), concurrent::kRows);
                 EXPECT_EQ(ado::parseConnectionString(concurrent::connectionString(path)).dataSource, path);
                 // Between single quotes the semicolon is plain text and a doubled quote stands
                 // for one, so 'a;b'';c' reads as a;b';c.
                 EXPECT_EQ(ado::parseConnectionString("Data Source='a;b'';c';Provider=x").dataSource, "a;b';c");
                 EXPECT_EQ(ado::parseConnectionString("Data Source=" + ado::quoteConnectionValue("a\"b';c")).dataSource,
                           "a\"b';c");
               }},
        Hazard{"TextLengthCountsCharactersAsTheUserSeesThem",
               [](ConcurrencyTest&, const QString& path) {
                 auto db = openAt(path);
                 auto rs = accounts(db, 6);
                 QString emoji;
                 for (int i = 0; i < 40; ++i) emoji += QString::fromUtf8("😀");  // 40 characters, 80 UTF-16 units
                 // Forty characters are accepted although they take 80 UTF-16 units and 160 bytes
                 // in UTF-8. One more is refused below, by the recordset and by SQL alike.
                 rs->Fields("A").setValue(emoji);
                 rs->Update();
                 EXPECT_EQ(stored(path, 6, "A").toString(), emoji);
                 EXPECT_EQ(errorOf([&] { rs->Fields("A").setValue(emoji + "x"); }), ado::errMultipleStep);
                 EXPECT_EQ(errorOf([&] { db->Execute("Update tblConta Set A = '" + emoji + "x' Where Código_Conta = 6"); }),
                           ado::errMultipleStep);
                 QString description;
                 // 0xD83D is the first half of a surrogate pair; followed by x it forms no
                 // character, so the text is refused whatever its length.
                 EXPECT_EQ(errorOf([&] { rs->Fields("B").setValue(QString(QChar(0xD83D)) + "x"); }, &description),
                           ado::errMultipleStep);
                 EXPECT_TRUE(description.contains("inválido")) << description.toStdString();
                 rs->CancelUpdate();
                 EXPECT_EQ(stored(path, 6, "B").toString(), "-");
               }}),
    [](const ::testing::TestParamInfo<Hazard>& info) { return std::string(info.param.name); });

}  // namespace
