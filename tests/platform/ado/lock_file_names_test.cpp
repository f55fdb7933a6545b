// The lock file beside a database is the programs' own regular file: whatever else a user plants at
// its name (a link to somebody's file, a second name of it, a link to nothing, a link to a folder, a
// folder) is never opened, written, created through or given other rights, and every use of the
// name is refused with 75.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ado/ado_fixture.h"
#include "platform/ado/presence.h"
#include "support/nomes_plantados.h"
#include "support/usuario_comum.h"

using namespace adotest;
using ado::adInteger;
using ado::adWChar;

namespace {

mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool entryAt(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

class LockFileNamesTest : public AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    ASSERT_TRUE(outside_.isValid());
    auto db = createDatabase();
    buildTable(catalog, "tblPergunta", {{"Pergunta", adWChar, 124}, {"Código_Pergunta", adInteger, 0, true}},
               {"idxCódigo_Pergunta:Código_Pergunta"});
    db->Execute(QStringLiteral("Insert Into tblPergunta (Pergunta) Values ('um')"));
    db->Close();
    catalog.reset();
    private_ = outside_.filePath("privado");
    QFile f(private_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("segredo do usuário\n");
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(private_).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(outside_.filePath("pasta")));
  }

  QString lockFile() const { return file("Dados/Dados.ldb"); }

  struct Plant {
    const char* name;
    std::function<bool(const QString& at)> make;
  };
  std::vector<Plant> plants() {
    const auto symlink = [](const QString& target, const QString& at) {
      return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()) == 0;
    };
    return {
        {"a link to the user's file", [=](const QString& at) { return symlink(private_, at); }},
        {"a second name of the user's file",
         [=](const QString& at) { return ::link(QFile::encodeName(private_).constData(), QFile::encodeName(at).constData()) == 0; }},
        {"a link to nothing", [=](const QString& at) { return symlink(outside_.filePath("nada"), at); }},
        {"a link to a folder", [=](const QString& at) { return symlink(outside_.filePath("pasta"), at); }},
        {"a folder", [](const QString& at) { return QDir().mkdir(at); }},
        // An open of it would wait for ever for its other end.
        {"a FIFO", [](const QString& at) { return ::mkfifo(QFile::encodeName(at).constData(), 0666) == 0; }},
    };
  }

  // Every target as it was: the user's file byte for byte and at 0600, nothing made where the
  // dangling link points, the folder empty.
  void expectOutsideUntouched() {
    EXPECT_EQ(zipfixture_read(private_), QByteArray("segredo do usuário\n"));
    EXPECT_EQ(modeOf(private_), mode_t(0600));
    EXPECT_FALSE(entryAt(outside_.filePath("nada")));
    EXPECT_EQ(QDir(outside_.filePath("pasta")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
              QStringList());
  }

  static QByteArray zipfixture_read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
  }

  void removePlant() {
    const QByteArray name = QFile::encodeName(lockFile());
    if (::unlink(name.constData()) != 0) ::rmdir(name.constData());
  }

  QTemporaryDir outside_;
  QString private_;
};

TEST_F(LockFileNamesTest, EveryUseOfAPlantedNameIsRefusedAndNothingBehindItChanges) {
  struct Use {
    const char* name;
    std::function<int()> run;
  };
  ado::ConnectionPtr held;
  const std::vector<Use> uses = {
      {"opening the database", [&] { return errorOf([&] { openDatabase(); }); }},
      {"being alone with it (a restore)", [&] { return errorOf([&] { ado::AloneWith alone(file("Dados/Dados.Mdb")); }); }},
      {"the hand-over of the file", [&] { return errorOf([&] { ado::HandOver turn(file("Dados/Dados.Mdb"), 100); }); }},
      // Planted while the database is open: the first row lock opens the name again.
      {"a row lock", [&] {
         auto rs = ado::make_recordset();
         rs->Open("tblPergunta", held, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
         return errorOf([&] { rs->Fields(0).setValue(rs->Fields(0).Value()); });
       }},
  };
  for (const Use& use : uses) {
    for (const Plant& plant : plants()) {
      SCOPED_TRACE(std::string(use.name) + " / " + plant.name);
      const bool rowLock = std::string(use.name) == "a row lock";
      if (rowLock) held = openDatabase();
      removePlant();
      ASSERT_TRUE(plant.make(lockFile()));

      const int error = use.run();
      EXPECT_EQ(error, 75);
      expectOutsideUntouched();

      if (held) held->Close();
      held.reset();
      removePlant();
    }
  }
  // The name free again, the programs' own lock file is made and serves, readable and writable by
  // everyone.
  auto db = openDatabase();
  EXPECT_EQ(modeOf(lockFile()), mode_t(0666));
}

// A lock file of the programs' own, left at 0600 by whoever made it, keeps its mode: only the open
// that creates it sets the mode.
TEST_F(LockFileNamesTest, AnExistingLockFileKeepsItsMode) {
  removePlant();
  QFile f(lockFile());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  ASSERT_EQ(::chmod(QFile::encodeName(lockFile()).constData(), 0644), 0);
  auto db = openDatabase();
  { ado::HandOver turn(file("Dados/Dados.Mdb"), 100); EXPECT_TRUE(turn.held()); }
  EXPECT_EQ(modeOf(lockFile()), mode_t(0644));
}

// A lock file that exists but that this user may not open (another user's, at 0600) is never taken
// as absent: a program that went on without it would tell no copy it is there, and a restore could
// replace the database under it. Every use of the name is 3050, and nothing opens the database.
TEST_F(LockFileNamesTest, ALockFileThatExistsButCannotBeOpenedIsError3050AtEveryUse) {
  COMO_USUÁRIO_COMUM();
  ASSERT_TRUE(QFileInfo(lockFile()).isFile());
  ASSERT_EQ(::chmod(QFile::encodeName(lockFile()).constData(), 0), 0);
  struct Use {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<Use> uses = {
      {"opening the database", [&] { openDatabase(); }},
      {"being alone with it (a restore)", [&] { ado::AloneWith alone(file("Dados/Dados.Mdb")); }},
      {"the hand-over of the file", [&] { ado::HandOver turn(file("Dados/Dados.Mdb"), 100); }},
  };
  for (const Use& use : uses) {
    SCOPED_TRACE(use.name);
    EXPECT_EQ(errorOf(use.run), 3050);
  }
  EXPECT_EQ(modeOf(lockFile()), mode_t(0));
}

// SQLite reads a journal left beside a database by its name: a pipe there would hold every open of
// the database for ever, a link or a second name of somebody's file would be read through. Either is refused with 75 at once, and the
// database opens again once the name is free.
TEST_F(LockFileNamesTest, APipeOrALinkAtADatabasesJournalNameIsRefusedAtOnce) {
  testsupport::Plantio plantio;
  for (const char* journal : {"Dados/Dados.Mdb-journal", "Dados/Dados.Mdb-wal"}) {
    for (const auto& planta : plantio.Todas()) {
      SCOPED_TRACE(std::string(journal) + " / " + planta.nome);
      ASSERT_TRUE(planta.faz(file(journal)));
      int error = 0;
      {
        testsupport::Vigia_de_Fila vigia({file(journal)}, std::chrono::seconds(10));
        error = errorOf([&] { openDatabase(); });
        EXPECT_FALSE(vigia.Precisou()) << "the open waited on the pipe";
      }
      EXPECT_EQ(error, 75);
      plantio.Confere();
      testsupport::Plantio::Remove(file(journal));
    }
  }
  EXPECT_EQ(errorOf([&] { openDatabase(); }), 0);
}

}  // namespace
