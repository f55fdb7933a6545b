// Cofrelo and journals it did not write: a hot journal planted beside the database, naming a file
// of the user's outside the program folder as its super-journal, and what is put at the name of
// the compacted copy's journal while the copy is opened. Nothing outside is read or deleted, and
// the refusal names the journal.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "backup/cofrelo_fixture.h"
#include "platform/ado/sqlite_opener.h"
#include "support/child_process.h"
#include "support/diario_plantado.h"

using namespace cofrelotest;

namespace {

class CofreloDiarioTest : public CofreloTest {
 protected:
  void SetUp() override {
    CofreloTest::SetUp();
    ASSERT_TRUE(fora_.isValid());
    notas_ = fora_.filePath(QStringLiteral("notas"));
    QFile f(notas_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("notas de quem usa o computador\n");
    f.close();
    ::chmod(QFile::encodeName(notas_).constData(), 0600);
  }
  bool Notas_Intactas() const {
    QFile f(notas_);
    return f.open(QIODevice::ReadOnly) && f.readAll() == "notas de quem usa o computador\n";
  }
  QTemporaryDir fora_;  // a 0700 folder of the user's
  QString notas_;
};

// Runs `planta` from inside SQLite's open of the file at `nome` the `vez`-th time SQLite opens it
// in this process, before the open itself is made.
class Planta_Na_Abertura {
 public:
  using OpenCall = int (*)(const char*, int, int);
  Planta_Na_Abertura(const QString& nome, int vez, std::function<void()> planta)
      : nome_(QFile::encodeName(nome)), vez_(vez), planta_(std::move(planta)) {
    ado::guardSqliteOpens();
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    anterior_ = reinterpret_cast<OpenCall>(vfs->xGetSystemCall(vfs, "open"));
    atual() = this;
    vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&Abre));
  }
  ~Planta_Na_Abertura() {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(anterior_));
    atual() = nullptr;
  }
  bool Plantou() const { return plantou_; }

 private:
  static Planta_Na_Abertura*& atual() {
    static Planta_Na_Abertura* p = nullptr;
    return p;
  }
  static int Abre(const char* nome, int flags, int modo) {
    Planta_Na_Abertura* p = atual();
    if (p && p->nome_ == nome && ++p->aberturas_ == p->vez_) {
      p->planta_();
      p->plantou_ = true;
    }
    return p->anterior_(nome, flags, modo);
  }
  QByteArray nome_;
  int vez_;
  std::function<void()> planta_;
  OpenCall anterior_ = nullptr;
  int aberturas_ = 0;
  bool plantou_ = false;
};

// The compaction writes its copy (VACUUM INTO, SQLite's first open of Compactado.Mdb) and opens it
// again to check it: what stands at the copy's journal then is refused under the journal's name.
TEST_F(CofreloDiarioTest, WhatStandsAtTheCompactedCopysJournalIsToldUnderTheJournalsName) {
  const QString compactado = file(QStringLiteral("Dados/Compactado.Mdb"));
  const QString diário = compactado + QStringLiteral("-journal");
  struct Caso {
    const char* nome;
    std::function<void()> planta;
  };
  const Caso casos[] = {
      {"a hot journal naming a file outside",
       [&] { EXPECT_TRUE(testsupport::Planta_Diário_Quente(compactado, notas_)); }},
      {"a link to a file outside",
       [&] {
         EXPECT_EQ(::symlink(QFile::encodeName(notas_).constData(), QFile::encodeName(diário).constData()),
                   0);
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Cria_Banco(dados(), 300, QStringLiteral("vivo"), true);
    const QByteArray antes = readFile(QStringLiteral("Dados/Dados.Mdb"));
    QFile::remove(file(QStringLiteral("Log de Ocorrências.Log")));
    Resultado r;
    {
      Planta_Na_Abertura planta(compactado, 2, caso.planta);
      r = Executa(backup());
      EXPECT_TRUE(planta.Plantou());
    }
    EXPECT_TRUE(r.encerrou);
    EXPECT_TRUE(log().contains(QStringLiteral("   Código: 75   "))) << log().toStdString();
    EXPECT_TRUE(log().contains(diário + u'.')) << log().toStdString();
    EXPECT_TRUE(Notas_Intactas());
    EXPECT_EQ(readFile(QStringLiteral("Dados/Dados.Mdb")), antes);
    ::unlink(QFile::encodeName(diário).constData());
    QFile::remove(compactado);
  }
}

// Cofrelo run as its own process, with a hot journal planted at Dados.Mdb-journal naming a file
// outside: the file stays, and the run ends with the journal's refusal.
TEST_F(CofreloDiarioTest, APlantedJournalBesideTheDatabaseMakesTheRunEndNamingItAndDeletesNothing) {
  Cria_Banco(dados(), 300, QStringLiteral("vivo"), true);
  ASSERT_TRUE(testsupport::Planta_Diário_Quente(dados(), notas_));
  const QByteArray diário = readFile(QStringLiteral("Dados/Dados.Mdb-journal"));

  auto filho =
      testsupport::startChild(QStringLiteral("cofrelo-executa"), {dir_.path(), QStringLiteral("backup")});
  ASSERT_TRUE(filho->waitForFinished(60000));

  EXPECT_TRUE(Notas_Intactas());
  EXPECT_TRUE(log().contains(QStringLiteral("   Código: 75   "))) << log().toStdString();
  EXPECT_TRUE(log().contains(dados() + QStringLiteral("-journal."))) << log().toStdString();
  EXPECT_EQ(readFile(QStringLiteral("Dados/Dados.Mdb-journal")), diário);
  EXPECT_FALSE(QFileInfo::exists(cópia()));
}

}  // namespace
