// SQLite opens files by name by itself, long after the opener looked at them: a journal at every
// transaction, an attached file, VACUUM INTO's target. Each of those opens keeps the rule of the
// programs' own names at the moment it is made: no link followed, no pipe waited on, only a regular
// file; the folder it syncs and the system's random device still open.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ado/ado_fixture.h"
#include "platform/ado/sqlite_opener.h"
#include "support/nomes_plantados.h"

using namespace adotest;
using ado::adInteger;
using ado::adWChar;

namespace {

using OpenCall = int (*)(const char*, int, int);

OpenCall guardedOpen() {
  ado::guardSqliteOpens();
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  return reinterpret_cast<OpenCall>(vfs->xGetSystemCall(vfs, "open"));
}

// Every open SQLite makes while one lives, with what it gave back.
class Aberturas {
 public:
  struct Abertura {
    std::string nome;
    int flags;
    int resultado;
  };
  Aberturas() {
    guardada_ = guardedOpen();
    instância() = this;
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&Registra));
  }
  ~Aberturas() {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(guardada_));
    instância() = nullptr;
  }
  std::vector<Abertura> lista() {
    std::lock_guard<std::mutex> trava(m_);
    return lista_;
  }

 private:
  static Aberturas*& instância() {
    static Aberturas* a = nullptr;
    return a;
  }
  static int Registra(const char* nome, int flags, int modo) {
    Aberturas* a = instância();
    const int fd = a->guardada_(nome, flags, modo);
    std::lock_guard<std::mutex> trava(a->m_);
    a->lista_.push_back({nome, flags, fd});
    return fd;
  }
  OpenCall guardada_ = nullptr;
  std::mutex m_;
  std::vector<Abertura> lista_;
};

class AberturasSqliteTest : public AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    auto db = createDatabase();
    buildTable(catalog, "tblAdaptação", {{"Texto", adWChar, 50}, {"Código_Adaptação", adInteger, 0, true}},
               {"idxCódigo_Adaptação:Código_Adaptação"});
    db->Execute(QStringLiteral("Insert Into tblAdaptação (Texto) Values ('um')"));
    db->Close();
    catalog.reset();
  }
  static int contagem(const QString& caminho) {
    sqlite3* db = nullptr;
    int n = -1;
    if (sqlite3_open_v2(QFile::encodeName(caminho).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT count(*) FROM \"tblAdaptação\"", -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
  }
};

}  // namespace

// The rule itself, as SQLite's unix VFS calls it: its opens of files (which always ask not to follow
// a link) refuse at once whatever is not a regular file, and a second name at a journal's name;
// its other opens (the folder it syncs, the random device) work.
TEST_F(AberturasSqliteTest, TheRuleRefusesWhatTheDoorRefusesAndLetsTheFolderAndTheRandomDeviceOpen) {
  const OpenCall abre = guardedOpen();
  QTemporaryDir pasta, fora;
  const QString privado = fora.filePath("privado");
  QFile(privado).open(QIODevice::WriteOnly);
  const auto nome = [&](const char* n) { return QFile::encodeName(pasta.filePath(n)); };
  ASSERT_EQ(::mkfifo(nome("fifo").constData(), 0666), 0);
  ASSERT_EQ(::symlink(QFile::encodeName(privado).constData(), nome("ligação").constData()), 0);
  ASSERT_EQ(::link(QFile::encodeName(privado).constData(), nome("banco").constData()), 0);
  ASSERT_EQ(::link(QFile::encodeName(privado).constData(), nome("banco-journal").constData()), 0);
  ASSERT_TRUE(QDir().mkdir(pasta.filePath("pasta")));
  const int arquivo = O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
  const int leitura = O_RDONLY | O_NOFOLLOW | O_CLOEXEC;
  struct Caso {
    const char* o_que;
    QByteArray nome;
    int flags;
    bool abre;
  };
  const std::vector<Caso> casos = {
      {"a FIFO, to write", nome("fifo"), arquivo, false},
      {"a FIFO, to read", nome("fifo"), leitura, false},
      {"a link", nome("ligação"), arquivo, false},
      {"a folder, as a file", nome("pasta"), leitura, false},
      {"a second name at a journal's name", nome("banco-journal"), arquivo, false},
      {"a second name at a database's name", nome("banco"), arquivo, true},
      {"a new file", nome("novo"), arquivo, true},
      {"the folder, to sync it", QFile::encodeName(pasta.path()), O_RDONLY | O_CLOEXEC, true},
      {"the random device", QByteArray("/dev/urandom"), O_RDONLY | O_CLOEXEC, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.o_que);
    const int fd = abre(caso.nome.constData(), caso.flags, 0644);
    EXPECT_EQ(fd >= 0, caso.abre);
    if (fd >= 0) {
      EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);  // given back as asked for
      ::close(fd);
    }
  }
}

// A commit still syncs the folder of its journal: the open of the folder is made and succeeds.
TEST_F(AberturasSqliteTest, ACommitStillSyncsItsJournalsFolder) {
  auto db = openDatabase();
  Aberturas aberturas;
  db->BeginTrans();
  db->Execute(QStringLiteral("Insert Into tblAdaptação (Texto) Values ('dois')"));
  db->CommitTrans();
  const QByteArray pasta = QFile::encodeName(QDir(file("Dados")).canonicalPath());
  bool sincronizou = false;
  for (const auto& a : aberturas.lista())
    if (QDir(QFile::decodeName(a.nome.c_str())).canonicalPath() == QFile::decodeName(pasta) && a.resultado >= 0)
      sincronizou = true;
  EXPECT_TRUE(sincronizou);
  EXPECT_EQ(scalar(db, QStringLiteral("Select Count(*) From tblAdaptação")).toInt(), 2);
}

// Something put at the journal's name after the program opened its database (a pipe, a link, a second
// name of somebody's file, a folder): the next read and the next write are refused at once with 75
// naming the journal, nothing behind the name is read or changed, and once the name is free the
// connection works again.
TEST_F(AberturasSqliteTest, WhatIsPutAtTheJournalsNameAfterTheOpenHoldsNoReadNorWrite) {
  auto db = openDatabase();
  const QString journal = file("Dados/Dados.Mdb-journal");
  testsupport::Plantio plantio;
  for (const auto& planta : plantio.Todas()) {
    SCOPED_TRACE(planta.nome);
    ASSERT_TRUE(planta.faz(journal));
    {
      testsupport::Vigia_de_Fila vigia({journal}, std::chrono::seconds(10));
      // A link to nothing leaves no journal to look at: only the write, which makes one, meets it.
      const bool nada = std::string(planta.nome) == "a link to nothing";
      QString descrição;
      EXPECT_EQ(errorOf([&] { scalar(db, QStringLiteral("Select Count(*) From tblAdaptação")); }, &descrição),
                nada ? 0 : 75);
      if (!nada) EXPECT_TRUE(descrição.contains(QStringLiteral("Dados.Mdb-journal"))) << descrição.toStdString();
      EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("Insert Into tblAdaptação (Texto) Values ('x')")); },
                        &descrição),
                75);
      EXPECT_TRUE(descrição.contains(QStringLiteral("Dados.Mdb-journal"))) << descrição.toStdString();
      EXPECT_FALSE(vigia.Precisou()) << "a read or a write waited on the pipe";
    }
    plantio.Confere();
    testsupport::Plantio::Remove(journal);
    EXPECT_EQ(scalar(db, QStringLiteral("Select Count(*) From tblAdaptação")).toInt(), 1);
  }
}

// SQLite asked by itself to open a pipe, a link or a folder at a database's name (the handle's own
// file, an attached one, VACUUM INTO's target): refused at once, nothing behind a link touched.
TEST_F(AberturasSqliteTest, SqlitesOwnOpensOfAPipeALinkOrAFolderAreRefusedAtOnce) {
  QTemporaryDir fora;
  const QString outro = fora.filePath("Outro.Mdb");
  ASSERT_TRUE(QFile::copy(file("Dados/Dados.Mdb"), outro));
  const QString alvo = file("Dados/Alvo.Mdb");
  struct Planta {
    const char* o_que;
    std::function<bool()> faz;
  };
  const std::vector<Planta> plantas = {
      {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(alvo).constData(), 0666) == 0; }},
      {"a link to a database",
       [&] { return ::symlink(QFile::encodeName(outro).constData(), QFile::encodeName(alvo).constData()) == 0; }},
      {"a folder", [&] { return QDir().mkdir(alvo); }},
  };
  const QByteArray nome = QFile::encodeName(alvo);
  struct Uso {
    const char* o_que;
    std::function<int()> usa;
  };
  const std::vector<Uso> usos = {
      {"its own file", [&] {
         ado::guardSqliteOpens();
         sqlite3* db = nullptr;
         int rc = sqlite3_open_v2(nome.constData(), &db,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
         if (rc == SQLITE_OK) rc = sqlite3_exec(db, "DELETE FROM \"tblAdaptação\"", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         return rc;
       }},
      {"an attached file", [&] {
         sqlite3* db = nullptr;
         int rc = ado::openDatabaseFile(file("Dados/Dados.Mdb"), false, &db);
         const QByteArray sql = "ATTACH DATABASE '" + nome + "' AS b; DELETE FROM b.\"tblAdaptação\"";
         if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
         sqlite3_close(db);
         return rc;
       }},
      {"VACUUM INTO's target", [&] {
         sqlite3* db = nullptr;
         int rc = ado::openDatabaseFile(file("Dados/Dados.Mdb"), false, &db);
         const QByteArray sql = "VACUUM INTO '" + nome + "'";
         if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
         sqlite3_close(db);
         return rc;
       }},
  };
  for (const Planta& planta : plantas) {
    for (const Uso& uso : usos) {
      SCOPED_TRACE(std::string(planta.o_que) + " / " + uso.o_que);
      ASSERT_TRUE(planta.faz());
      {
        testsupport::Vigia_de_Fila vigia({alvo}, std::chrono::seconds(10));
        EXPECT_NE(uso.usa(), SQLITE_OK);
        EXPECT_FALSE(vigia.Precisou()) << "the open waited on the pipe";
      }
      EXPECT_EQ(contagem(outro), 1);
      testsupport::Plantio::Remove(alvo);
    }
  }
}

// The attach looks at what stands at the name as the opener does: a link put at Dados.Mdb since the
// program opened it is refused with 75, and the database behind it keeps its rows. A program folder
// reached through a link to the folder itself attaches as usual.
TEST_F(AberturasSqliteTest, TheAttachRefusesALinkAtTheNameAndFollowsALinkToTheProgramFolder) {
  createDatabase(QStringLiteral("Temp.Mdb"))->Close();
  QTemporaryDir fora;
  const QString outro = fora.filePath("Outro.Mdb");
  ASSERT_TRUE(QFile::copy(file("Dados/Dados.Mdb"), outro));

  auto temp = openDatabase(QStringLiteral("Temp.Mdb"));
  const QString dados = file("Dados/Dados.Mdb");
  ASSERT_TRUE(QFile::rename(dados, dados + ".guardado"));
  ASSERT_EQ(::symlink(QFile::encodeName(outro).constData(), QFile::encodeName(dados).constData()), 0);
  QString recusa;
  EXPECT_EQ(errorOf([&] { temp->AttachDatabase(dados, QStringLiteral("Dados")); }, &recusa), 75);
  EXPECT_TRUE(recusa.contains(QStringLiteral("ligação simbólica"))) << recusa.toStdString();
  EXPECT_EQ(contagem(outro), 1);
  ASSERT_TRUE(QFile::remove(dados));
  ASSERT_TRUE(QFile::rename(dados + ".guardado", dados));

  const QString ligada = fora.filePath("Programa");
  ASSERT_EQ(::symlink(QFile::encodeName(QDir(dir_.path()).canonicalPath()).constData(), QFile::encodeName(ligada).constData()), 0);
  QString descrição;
  EXPECT_EQ(errorOf(
                [&] {
                  temp->AttachDatabase(ligada + QStringLiteral("/Dados/Dados.Mdb"), QStringLiteral("Dados"));
                  temp->Execute(QStringLiteral("Delete From [Dados].tblAdaptação"));
                  temp->DetachDatabase(QStringLiteral("Dados"));
                },
                &descrição),
            0)
      << descrição.toStdString();
  EXPECT_EQ(contagem(dados), 0);
}
