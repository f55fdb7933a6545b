// A database file replaced or cut short under a program that holds it open: a connection opened
// afterwards gets the file now at the path, the old holder's next save is refused and writes nothing
// anywhere, and a file cut below its header is an error at the next look, never a signal.
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

#include "platform/ado/ado_fixture.h"
#include "support/child_process.h"
#include "support/concurrent_saves.h"

using namespace adotest;
using concurrent::openAt;

namespace {

ado::RecordsetPtr accounts(const ado::ConnectionPtr& connection) {
  auto rs = ado::make_recordset();
  rs->Open("tblConta", connection, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  return rs;
}

QString firstA(const ado::ConnectionPtr& connection) {
  return scalar(connection, "Select A From tblConta Where Código_Conta = 1").toString();
}

// A database whose first row holds `mark` followed by 0 in A.
void build(const QString& path, const QString& mark) {
  QFile::remove(path);
  concurrent::buildDatabase(path);
  openAt(path)->Execute("Update tblConta Set A = '" + mark + "0' Where Código_Conta = 1");
}

// args: database, bytes to cut it to. Walks a recordset, cuts the file under it and goes on as a
// user would (a move, then an edit); says what it met.
CHILD_ROUTINE("ado-cut-short") {
  auto connection = openAt(args.value(0));
  auto rs = accounts(connection);
  rs->MoveFirst();
  rs->Fields("A").Value();
  if (::truncate(QFile::encodeName(args.value(0)).constData(), args.value(1).toLongLong()) != 0) return 3;
  QString description;
  const int error = errorOf(
      [&] {
        rs->MoveNext();
        rs->Fields("A").Value();
        rs->Fields("A").setValue("depois do corte");  // the edit takes the row's lock and looks again
        rs->Update();
      },
      &description);
  std::printf("ERROR %d %s\n", error, qPrintable(description));
  std::fflush(stdout);
  return 0;
}

class ReplacedFileTest : public AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    path = file("Dados/Dados.Mdb");
    build(path, "velho");
    build(file("Dados/Novo.Mdb"), "novo");
  }
  QString path;
};

struct Save {
  const char* name;
  std::function<void(const ado::ConnectionPtr&, const ado::RecordsetPtr&)> run;
};

TEST_F(ReplacedFileTest, ANewConnectionOpensTheNewFileAndTheOldOnesNextSaveIsRefused) {
  const std::vector<Save> saves = {
      {"an edited row", [](auto&, auto& rs) { rs->Fields("A").setValue("salvo"); rs->Update(); }},
      {"an edited row in a transaction",
       [](auto& connection, auto& rs) {
         connection->BeginTrans();
         try {
           rs->Fields("A").setValue("salvo");
           rs->Update();
           connection->CommitTrans();
         } catch (...) {
           connection->RollbackTrans();
           throw;
         }
       }},
      {"a new row", [](auto&, auto& rs) { rs->AddNew(); rs->Fields("Conta").setValue("Nova"); rs->Update(); }},
      {"a statement", [](auto& connection, auto&) { connection->Execute("Delete From tblConta"); }},
  };
  for (const Save& save : saves) {
    SCOPED_TRACE(save.name);
    QFile::remove(file("Dados/Velho.Mdb"));
    build(path, "velho");
    build(file("Dados/Novo.Mdb"), "novo");
    auto old = openAt(path);
    auto rs = accounts(old);
    ASSERT_EQ(rs->Fields("A").Value().toString(), "velho0");

    // Another program puts a new file in its place: the old one aside, the new one renamed in.
    ASSERT_TRUE(QFile::rename(path, file("Dados/Velho.Mdb")));
    ASSERT_TRUE(QFile::rename(file("Dados/Novo.Mdb"), path));
    const QByteArray oldBytes = readFile("Dados/Velho.Mdb");
    const QByteArray newBytes = readFile("Dados/Dados.Mdb");

    auto fresh = openAt(path);
    EXPECT_EQ(firstA(fresh), "novo0");
    EXPECT_EQ(firstA(old), "velho0");  // the old connection still reads what it holds

    QString description;
    EXPECT_EQ(errorOf([&] { save.run(old, rs); }, &description), ado::errGeneral);
    EXPECT_TRUE(description.contains("foi substituído")) << description.toStdString();
    if (rs->EditMode() != ado::adEditNone) rs->CancelUpdate();
    EXPECT_EQ(readFile("Dados/Velho.Mdb"), oldBytes);
    EXPECT_EQ(readFile("Dados/Dados.Mdb"), newBytes);
    EXPECT_FALSE(QFileInfo::exists(file("Dados/Dados.Mdb-journal")));
    EXPECT_EQ(firstA(fresh), "novo0");
  }
}

TEST_F(ReplacedFileTest, AFileCutBelowItsHeaderIsAnErrorNotASignal) {
  for (const int bytes : {0, 50}) {
    SCOPED_TRACE(bytes);
    build(path, "velho");
    auto child = testsupport::startChild("ado-cut-short", {path, QString::number(bytes)});
    ASSERT_TRUE(child->waitForFinished(60000));
    const QString out = QString::fromUtf8(child->readAllStandardOutput());
    ASSERT_EQ(child->exitStatus(), QProcess::NormalExit) << "ended by a signal";
    EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("ERROR %1 ").arg(ado::errGeneral))) << out.toStdString();
    EXPECT_TRUE(out.contains("não reconhecido")) << out.toStdString();
    EXPECT_EQ(QFileInfo(path).size(), bytes);  // nothing was written into it
  }
}

}  // namespace
