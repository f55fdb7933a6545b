// A rollback journal names, at its end, the super-journal of the transaction over several files it
// belongs to, and SQLite, rolling it back, looks for that file, reads it and deletes it. A journal
// anyone may plant in the data folder must never make the programs open, read or delete a file of
// the user's outside it; a real transaction over two files killed in its commit still recovers.
#include "support/diario_plantado.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/ado/ado_fixture.h"
#include "platform/ado/sqlite_opener.h"
#include "support/child_process.h"

using namespace adotest;

// A commit over two files (args: Temp.Mdb, then Dados.Mdb attached to it) that kills its process
// when SQLite goes to delete the super-journal: both files are written by then, and their journals
// name the super-journal.
CHILD_ROUTINE("diario-commit-morto") {
  sqlite3* db = nullptr;
  if (ado::openDatabaseFile(args[0], false, &db) != SQLITE_OK) return 2;
  const QByteArray attach = "ATTACH '" + QFile::encodeName(args[1]) + "' AS dados";
  if (sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) return 3;
  static int (*deleteFile)(sqlite3_vfs*, const char*, int) = nullptr;
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  deleteFile = vfs->xDelete;
  vfs->xDelete = [](sqlite3_vfs* v, const char* name, int sync) {
    if (QByteArray(name).contains("-mj")) ::raise(SIGKILL);
    return deleteFile(v, name, sync);
  };
  const char* sql =
      "BEGIN; UPDATE main.t SET v = 'depois'; UPDATE dados.t SET v = 'depois';"
      "INSERT INTO main.t SELECT 'depois' FROM dados.t; COMMIT;";
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  return 4;
}

namespace {

class DiarioPlantadoTest : public AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    ASSERT_TRUE(fora_.isValid());
    notas_ = Escreve_Notas(QStringLiteral("notas"));
  }
  // A 0600 file of the user's in the folder outside.
  QString Escreve_Notas(const QString& nome) {
    const QString caminho = fora_.filePath(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Conteúdo());
    f.close();
    ::chmod(QFile::encodeName(caminho).constData(), 0600);
    return caminho;
  }
  static QByteArray Conteúdo() { return QByteArray("notas de quem usa o computador\n"); }
  // A database of the program in Dados with one table of a few rows; its connection is closed.
  void Cria(const QString& nome) {
    auto conexão = createDatabase(nome);
    conexão->Execute(QStringLiteral("CREATE TABLE tblNota (Texto VARCHAR(50))"));
    for (int i = 0; i < 20; ++i)
      conexão->Execute(QStringLiteral("INSERT INTO tblNota (Texto) VALUES ('nota %1')").arg(i));
    conexão->Close();
    catalog.reset();
  }
  void Confere_Notas(const QString& caminho) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the file outside the program folder was deleted";
    EXPECT_EQ(f.readAll(), Conteúdo());
  }
  QTemporaryDir fora_;  // a 0700 folder of the user's outside the program folder
  QString notas_;
};

struct Caso {
  const char* nome;
  const char* banco;  // where the journal is planted
  bool aberto;        // planted while a connection has the database open
  bool exportação;    // the database is an export's Temp.Mdb with Dados.Mdb attached
  const char* fora;   // the file outside the journal names
};

TEST_F(DiarioPlantadoTest, AJournalNamingAFileOutsideIsRefusedUnderItsOwnNameAndTheFileStays) {
  const Caso casos[] = {
      {"Dados.Mdb before it is opened", "Dados.Mdb", false, false, "notas"},
      {"Dados.Mdb while it is open", "Dados.Mdb", true, false, "notas"},
      {"Manutenção.Mdb before it is opened", "Manutenção.Mdb", false, false, "notas"},
      {"an export's Temp.Mdb", "Temp.Mdb", false, true, "notas"},
      {"a file outside named as a journal", "Dados.Mdb", false, false, "notas.Mdb-journal"},
      {"a file outside named as a super-journal", "Dados.Mdb", false, false, "notas.Mdb-mj0A1B2C9D3"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const QString banco = QString::fromUtf8(caso.banco);
    Cria(QStringLiteral("Dados.Mdb"));
    if (banco != QStringLiteral("Dados.Mdb")) Cria(banco);
    const QString caminho = file(QStringLiteral("Dados/") + banco);
    ado::ConnectionPtr conexão;
    if (caso.aberto) {
      conexão = openDatabase(banco);
      EXPECT_EQ(scalar(conexão, QStringLiteral("SELECT COUNT(*) FROM tblNota")).toInt(), 20);
    }
    const QString notas = Escreve_Notas(QString::fromUtf8(caso.fora));
    ASSERT_TRUE(testsupport::Planta_Diário_Quente(caminho, notas));

    QString descrição;
    const int erro = errorOf(
        [&] {
          if (!conexão) conexão = openDatabase(banco);
          if (caso.exportação)
            conexão->AttachDatabase(file(QStringLiteral("Dados/Dados.Mdb")), QStringLiteral("dados"));
          scalar(conexão, QStringLiteral("SELECT COUNT(*) FROM tblNota"));
        },
        &descrição);

    Confere_Notas(notas);
    EXPECT_EQ(erro, 75) << descrição.toStdString();
    EXPECT_TRUE(descrição.startsWith(caminho + QStringLiteral("-journal: "))) << descrição.toStdString();
    EXPECT_TRUE(QFileInfo::exists(caminho + QStringLiteral("-journal")));
    if (conexão) conexão->Close();
    conexão.reset();
    catalog.reset();
    QFile::remove(caminho + QStringLiteral("-journal"));
    // Once the journal is gone the database opens as it was.
    conexão = openDatabase(banco);
    EXPECT_EQ(scalar(conexão, QStringLiteral("SELECT COUNT(*) FROM tblNota")).toInt(), 20);
    conexão->Close();
    catalog.reset();
    for (const QString& nome : {QStringLiteral("Dados.Mdb"), banco})
      QFile::remove(file(QStringLiteral("Dados/") + nome));
  }
}

// The journals a planted super-journal lists are names read from a file too: one outside the data
// folder is never opened to be read.
TEST_F(DiarioPlantadoTest, ASuperJournalInTheFolderListingAJournalOutsideLeadsToNoReadOutside) {
  Cria(QStringLiteral("Dados.Mdb"));
  const QString caminho = file(QStringLiteral("Dados/Dados.Mdb"));
  const QString super = file(QStringLiteral("Dados/Dados.Mdb-mj0A1B2C9D3"));
  // A journal outside that names the super-journal back would keep SQLite from deleting it: reading
  // it is what is refused, so its content shows whether it was read.
  const QString filho = fora_.filePath(QStringLiteral("outro.Mdb-journal"));
  {
    QFile f(super);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QFile::encodeName(filho) + '\0');
  }
  ASSERT_TRUE(QFile::copy(notas_, filho));
  ::chmod(QFile::encodeName(filho).constData(), 0600);
  ado::forgetRefusedOpen();
  ASSERT_TRUE(testsupport::Planta_Diário_Quente(caminho, super));

  QString descrição;
  const int erro = errorOf(
      [&] {
        auto conexão = openDatabase(QStringLiteral("Dados.Mdb"));
        scalar(conexão, QStringLiteral("SELECT COUNT(*) FROM tblNota"));
        conexão->Close();
      },
      &descrição);
  // The journal was rolled back (it only held the database's own first page); the listed journal
  // outside could not be read, so the super-journal stays and the refusal names the journal.
  EXPECT_EQ(erro, 75) << descrição.toStdString();
  EXPECT_TRUE(descrição.startsWith(caminho + QStringLiteral("-journal: "))) << descrição.toStdString();
  EXPECT_TRUE(QFileInfo::exists(filho));
  EXPECT_TRUE(QFileInfo::exists(super));
  Confere_Notas(notas_);
}

// A commit's own super-journal bears the main database's name, wherever the journal the thread
// opened last lies: a write elsewhere in the middle of an export does not keep it from committing.
TEST_F(DiarioPlantadoTest, ATwoFileCommitGoesThroughAfterTheThreadWroteADatabaseInAnotherFolder) {
  const QString temp = file(QStringLiteral("Dados/Temp.Mdb")),
                dados = file(QStringLiteral("Dados/Dados.Mdb"));
  const QString outro = fora_.filePath(QStringLiteral("outro.db"));
  for (const QString& caminho : {temp, dados, outro}) {
    sqlite3* db = nullptr;
    ASSERT_EQ(ado::openDatabaseFile(caminho, true, &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('antes')", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  sqlite3* exportação = nullptr;
  sqlite3* outra = nullptr;
  ASSERT_EQ(ado::openDatabaseFile(temp, false, &exportação), SQLITE_OK);
  ASSERT_EQ(ado::openDatabaseFile(outro, false, &outra), SQLITE_OK);
  const QByteArray attach = "ATTACH '" + QFile::encodeName(dados) + "' AS dados";
  EXPECT_EQ(sqlite3_exec(exportação, attach.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(exportação, "BEGIN; UPDATE main.t SET v = 'depois'; UPDATE dados.t SET v = 'depois'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(outra, "UPDATE t SET v = 'depois'", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(exportação, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(exportação);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(exportação, "SELECT (SELECT v FROM main.t) || ' ' || (SELECT v FROM dados.t)",
                               -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "depois depois");
  sqlite3_finalize(st);
  sqlite3_close(outra);
  sqlite3_close(exportação);
  EXPECT_EQ(QDir(file(QStringLiteral("Dados"))).entryList({QStringLiteral("*-mj*")}, QDir::Files),
            QStringList());
}

TEST_F(DiarioPlantadoTest, ATwoFileCommitKilledAfterItsSuperJournalIsWrittenRecoversBothFilesAtTheNextOpen) {
  const QString temp = file(QStringLiteral("Dados/Temp.Mdb")),
                dados = file(QStringLiteral("Dados/Dados.Mdb"));
  for (const QString& caminho : {temp, dados}) {
    sqlite3* db = nullptr;
    ASSERT_EQ(ado::openDatabaseFile(caminho, true, &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(
                  db,
                  "CREATE TABLE t (v TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                  "WHERE i < 20000) INSERT INTO t SELECT 'antes ' || i FROM n",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const auto antes = [](const QString& caminho) {
    sqlite3* db = nullptr;
    if (ado::openDatabaseFile(caminho, false, &db) != SQLITE_OK)
      return QString(QStringLiteral("cannot open"));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) || ' ' || SUM(v LIKE 'antes %') FROM t", -1, &st, nullptr);
    QString resposta = QStringLiteral("cannot read");
    if (sqlite3_step(st) == SQLITE_ROW)
      resposta = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return resposta;
  };
  const auto supers = [&] {
    return QDir(file(QStringLiteral("Dados"))).entryList({QStringLiteral("*-mj*")}, QDir::Files);
  };

  auto filho = testsupport::startChild(QStringLiteral("diario-commit-morto"), {temp, dados});
  ASSERT_TRUE(filho->waitForFinished(60000));
  ASSERT_EQ(filho->exitStatus(), QProcess::CrashExit) << filho->readAllStandardError().toStdString();
  // Killed in the commit: both files written, both journals and the super-journal still there.
  ASSERT_EQ(supers().size(), 1);
  ASSERT_TRUE(QFileInfo::exists(temp + QStringLiteral("-journal")));
  ASSERT_TRUE(QFileInfo::exists(dados + QStringLiteral("-journal")));

  // Dados.Mdb alone first (as Quiribo's login opens it), then the export.
  EXPECT_EQ(antes(dados), QStringLiteral("20000 20000"));
  EXPECT_EQ(antes(temp), QStringLiteral("20000 20000"));
  EXPECT_EQ(supers(), QStringList());
  EXPECT_FALSE(QFileInfo::exists(temp + QStringLiteral("-journal")));
  EXPECT_FALSE(QFileInfo::exists(dados + QStringLiteral("-journal")));
}

}  // namespace
