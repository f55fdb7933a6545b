// Cofrelo against other real processes: a program committing while it compacts, one keeping the
// database busy, a file-size limit standing for a full disk, and runs killed in the middle.
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

#include "backup/cofrelo_fixture.h"
#include "backup/funções_sistema.h"
#include "platform/ado/ado.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "platform/desktop/settings.h"
#include "platform/zip/zip_fixture.h"
#include "platform/zip/zipkit.h"
#include "support/child_process.h"
#include "support/troca_em_descompactação.h"

using namespace cofrelotest;

namespace {

void Diz(const QString& linha) {
  std::printf("%s\n", linha.toUtf8().constData());
  std::fflush(stdout);
}

}  // namespace

// args: database, milliseconds to keep the write transaction open.
CHILD_ROUTINE("cofrelo-escreve") {
  sqlite3* db = nullptr;
  if (ado::openDatabaseFile(args[0], false, &db) != SQLITE_OK) return 2;
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return 3;
  sqlite3_exec(db, "INSERT INTO tblPergunta (Pergunta, Tipo) VALUES ('Gravada por outro programa?', 'G')", nullptr,
               nullptr, nullptr);
  Diz(QStringLiteral("escrevendo"));
  QThread::msleep(args[1].toULong());
  const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  Diz(QStringLiteral("gravado"));
  return rc == SQLITE_OK ? 0 : 4;
}

// args: program folder, "backup" or "restauração", and optionally a file-size limit in bytes. Says
// "passo N" at every status text and "fim" when the run returned.
CHILD_ROUTINE("cofrelo-executa") {
  if (args.size() > 2) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limite{args[2].toULong(), args[2].toULong()};
    setrlimit(RLIMIT_FSIZE, &limite);
  }
  App::setPath(args[0]);
  desktop::SetSettingsFile(args[0] + QStringLiteral("/Registro.ini"));
  testsupport::ScopedFakeDesktop área;
  Funções_Sistema::var_Operação_Atual = QStringLiteral("Efetuando cofrelo do banco de dados");
  Cofrelo::Opções opções;
  opções.cofrelo = args[1] == QStringLiteral("backup");
  opções.destino = args[0] + QStringLiteral("/Dados/Cópia do Banco de Dados.Zip");
  int passo = 0;
  try {
    Cofrelo::Executa_Cofrelo(opções, [&](const QString&) { Diz(QStringLiteral("passo %1").arg(passo++)); });
  } catch (const desktop::ProgramEnded&) {
    Diz(QStringLiteral("encerrado"));
    return 1;
  }
  Diz(QStringLiteral("fim"));
  return 0;
}

// args: program folder. A restore held at the first member it unpacks: says "descompactando" then,
// and goes on when told "segue" (or when its input ends); then as "cofrelo-executa".
CHILD_ROUTINE("cofrelo-restaura-detido") {
  bool detido = false;
  zipkit::setProgressSink([&detido](const QString& mensagem) {
    if (detido || !mensagem.startsWith(QStringLiteral("UNZIP|14|"))) return;
    detido = true;
    Diz(QStringLiteral("descompactando"));
    std::string linha;
    std::getline(std::cin, linha);
  });
  return testsupport::runChild(QStringLiteral("cofrelo-executa"), {args.value(0), QStringLiteral("restauração")});
}

// A copy of the program on the database. args: database, what it holds: "conexão" (a connection
// open), "linha" (a row locked for an alteration), "transação" (the same inside a transaction);
// says "pronto" and holds it until told "fim". "grava": says "lido <the first row's answer>",
// saves an alteration of that row and says "gravado".
CHILD_ROUTINE("cofrelo-copia-aberta") {
  auto conexão = ado::make_connection();
  conexão->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=") + args[0] +
                QStringLiteral(";Jet OLEDB:Database Password=pravo"));
  auto tabela = ado::make_recordset();
  tabela->Open(QStringLiteral("tblPergunta"), conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  tabela->MoveFirst();
  if (args[1] == QStringLiteral("grava")) {
    Diz(QStringLiteral("lido ") + tabela->Fields("Resposta_Correta").Value().toString());
    tabela->Fields("Resposta_Correta").setValue(QStringLiteral("alterada depois"));
    tabela->Update();
    Diz(QStringLiteral("gravado"));
    return 0;
  }
  if (args[1] == QStringLiteral("transação")) conexão->BeginTrans();
  if (args[1] != QStringLiteral("conexão")) tabela->Fields("Resposta_Correta").setValue(QStringLiteral("alterando"));
  Diz(QStringLiteral("pronto"));
  std::string linha;
  while (std::getline(std::cin, linha))
    if (linha == "fim") break;
  return 0;
}

namespace {

bool Termina(QProcess& filho) { return filho.waitForFinished(30000); }

}  // namespace

TEST_F(CofreloTest, ARestoreWhileAnotherProgramHoldsTheDatabaseIsRefusedWith3356AndChangesNothing) {
  Cria_Banco(dados(), 300, QStringLiteral("vivo"));
  Cria_Banco(file(QStringLiteral("Arquivado.Mdb")), 50, QStringLiteral("arquivado"));
  zipfixture::makeZip(cópia(), {{"Dados.Mdb", zipfixture::readBytes(file(QStringLiteral("Arquivado.Mdb")))}});
  for (const char* modo : {"conexão", "linha", "transação"}) {
    SCOPED_TRACE(modo);
    QFile::remove(file(QStringLiteral("Log de Ocorrências.Log")));
    auto filho = testsupport::startChild(QStringLiteral("cofrelo-copia-aberta"), {dados(), QString::fromUtf8(modo)});
    ASSERT_TRUE(testsupport::waitForLine(*filho, QStringLiteral("pronto"))) << filho->readAllStandardError().toStdString();
    const QByteArray antes = zipfixture::readBytes(dados());

    const Resultado r = Executa(restauração());

    EXPECT_TRUE(r.encerrou);
    EXPECT_TRUE(log().contains(QStringLiteral("   Código: 3356   "))) << log().toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("O Banco de Dados já foi aberto por outro usuário"))) << log().toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("Restauração do Cofrelo foi efetuado em")));
    EXPECT_EQ(zipfixture::readBytes(dados()), antes);
    // Nothing was deleted, and no status line said so.
    for (const QString& texto : r.status) EXPECT_FALSE(texto.startsWith(QStringLiteral("Eliminando"))) << texto.toStdString();
    filho->write("fim\n");
    ASSERT_TRUE(Termina(*filho));
    EXPECT_EQ(filho->exitCode(), 0);
  }
}

TEST_F(CofreloTest, ARestoreOnceTheOtherProgramsEndedGoesThroughAndACopyStartedAfterwardsWorksOnIt) {
  Cria_Banco(dados(), 300, QStringLiteral("vivo"));
  Cria_Banco(file(QStringLiteral("Arquivado.Mdb")), 50, QStringLiteral("arquivado"));
  zipfixture::makeZip(cópia(), {{"Dados.Mdb", zipfixture::readBytes(file(QStringLiteral("Arquivado.Mdb")))}});
  // A copy that held a row and was killed: the kernel let go of what it held.
  auto morto = testsupport::startChild(QStringLiteral("cofrelo-copia-aberta"), {dados(), QStringLiteral("linha")});
  ASSERT_TRUE(testsupport::waitForLine(*morto, QStringLiteral("pronto")));
  morto->kill();
  ASSERT_TRUE(Termina(*morto));

  const Resultado r = Executa(restauração());

  ASSERT_TRUE(r.completo) << log().toStdString();
  EXPECT_TRUE(log().contains(QStringLiteral("Restauração do Cofrelo foi efetuado em")));
  EXPECT_EQ(Contagens(dados()), Contagens(file(QStringLiteral("Arquivado.Mdb"))));
  auto depois = testsupport::startChild(QStringLiteral("cofrelo-copia-aberta"), {dados(), QStringLiteral("grava")});
  ASSERT_TRUE(testsupport::waitForLine(*depois, QStringLiteral("gravado"))) << depois->readAllStandardError().toStdString();
  ASSERT_TRUE(Termina(*depois));
  EXPECT_EQ(depois->exitCode(), 0);
  EXPECT_EQ(Consulta(dados(), QStringLiteral("SELECT count(*) FROM tblPergunta WHERE Resposta_Correta = 'alterada depois'")),
            QStringLiteral("1"));
  EXPECT_EQ(Consulta(dados(), QStringLiteral("SELECT count(*) FROM tblPergunta WHERE substr(Resposta_Correta, 1, 4) = 'vivo'")),
            QStringLiteral("0"));
}

TEST_F(CofreloTest, ACommitOfAnotherProgramIsWaitedForAndEndsUpInTheCompactedDatabase) {
  Cria_Banco(dados(), 3000, QStringLiteral("vivo"), true);
  auto filho = testsupport::startChild(QStringLiteral("cofrelo-escreve"), {dados(), QStringLiteral("1500")});
  ASSERT_TRUE(testsupport::waitForLine(*filho, QStringLiteral("escrevendo")));

  const Resultado r = Executa(backup());

  ASSERT_TRUE(Termina(*filho));
  EXPECT_EQ(filho->exitCode(), 0);
  ASSERT_TRUE(r.completo);
  const QString consulta = QStringLiteral("SELECT count(*) FROM tblPergunta WHERE Pergunta = 'GRAVADA POR OUTRO PROGRAMA?'");
  EXPECT_EQ(Consulta(dados(), consulta), QStringLiteral("1"));
  QTemporaryDir fora;
  zipkit::UnzipSettings unzip;
  unzip.archive = cópia();
  unzip.extractTo = fora.path();
  ASSERT_EQ(zipkit::unzip(unzip).status, zipkit::Ok);
  EXPECT_EQ(Consulta(fora.path() + QStringLiteral("/Dados.Mdb"), consulta), QStringLiteral("1"));
}

TEST_F(CofreloTest, ADatabaseKeptBusyBeyondTheTimeoutIsError3260AndNothingChanges) {
  Cria_Banco(dados(), 500, QStringLiteral("vivo"), true);
  const QByteArray banco = zipfixture::readBytes(dados());
  const int espera = ado::busyTimeoutMs();
  ado::setBusyTimeoutMs(300);
  auto filho = testsupport::startChild(QStringLiteral("cofrelo-escreve"), {dados(), QStringLiteral("3000")});
  ASSERT_TRUE(testsupport::waitForLine(*filho, QStringLiteral("escrevendo")));

  const Resultado r = Executa(backup());
  const QByteArray durante = zipfixture::readBytes(dados());
  ado::setBusyTimeoutMs(espera);

  EXPECT_TRUE(r.encerrou);
  EXPECT_TRUE(log().contains(QStringLiteral("   Código: 3260   ")));
  EXPECT_EQ(durante, banco);
  EXPECT_FALSE(QFileInfo::exists(cópia()));
  EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Dados/Compactado.Mdb"))));
  ASSERT_TRUE(Termina(*filho));
  EXPECT_EQ(filho->exitCode(), 0);
}

TEST_F(CofreloTest, AFullDiskIsError61AndLeavesTheDatabaseAndTheOldArchive) {
  Cria_Banco(dados(), 4000, QStringLiteral("vivo"), true);
  Cria_Banco(file(QStringLiteral("Velho.Mdb")), 10);
  zipfixture::makeZip(cópia(), {{"Dados.Mdb", zipfixture::readBytes(file(QStringLiteral("Velho.Mdb")))}});
  const QByteArray banco = zipfixture::readBytes(dados());
  const QByteArray arquivo = zipfixture::readBytes(cópia());
  ASSERT_GT(banco.size(), 256 * 1024);

  auto filho = testsupport::startChild(QStringLiteral("cofrelo-executa"),
                                       {dir_.path(), QStringLiteral("backup"), QString::number(192 * 1024)});
  ASSERT_TRUE(testsupport::waitForLine(*filho, QStringLiteral("encerrado")));
  ASSERT_TRUE(Termina(*filho));

  EXPECT_TRUE(log().contains(QStringLiteral("   Código: 61   "))) << log().toStdString();
  EXPECT_FALSE(log().contains(QStringLiteral("Cofrelo realizado em")));
  EXPECT_EQ(zipfixture::readBytes(dados()), banco);
  EXPECT_EQ(zipfixture::readBytes(cópia()), arquivo);
  EXPECT_EQ(conteúdo(QStringLiteral("Dados")),
            (QStringList{QStringLiteral("Cópia do Banco de Dados.Zip"), QStringLiteral("Dados.Mdb")}));
}

// A run killed at several moments of its write-back: the database is whole and holds the old rows or
// the new ones, the archive is the old one or a whole new one, and no run record is written.
class MorteTest : public CofreloTest, public ::testing::WithParamInterface<std::tuple<bool, int, int>> {
 protected:
  static void SetUpTestSuite() {
    modelo_ = new QTemporaryDir;
    Cria_Banco(modelo_->filePath(QStringLiteral("velho.Mdb")), 60000, QStringLiteral("velho"), true);
    Cria_Banco(modelo_->filePath(QStringLiteral("novo.Mdb")), 50000, QStringLiteral("novo"));
  }
  static void TearDownTestSuite() { delete modelo_; }
  static QString Modelo(const char* nome) { return modelo_->filePath(QString::fromUtf8(nome)); }
  static QTemporaryDir* modelo_;
};
QTemporaryDir* MorteTest::modelo_ = nullptr;

TEST_P(MorteTest, LeavesTheOldOrTheNewNeverAMix) {
  const auto [cofrelo, passo, atraso] = GetParam();
  QFile::copy(Modelo("velho.Mdb"), dados());
  zipfixture::makeZip(cópia(), {{"Dados.Mdb", zipfixture::readBytes(Modelo("novo.Mdb"))}});
  const QByteArray arquivo = zipfixture::readBytes(cópia());
  const QStringList velho = Contagens(Modelo("velho.Mdb"));
  const QStringList novo = Contagens(Modelo("novo.Mdb"));

  auto filho = testsupport::startChild(QStringLiteral("cofrelo-executa"),
                                       {dir_.path(), cofrelo ? QStringLiteral("backup") : QStringLiteral("restauração")});
  ASSERT_TRUE(testsupport::waitForLine(*filho, QStringLiteral("passo %1").arg(passo)));
  QThread::msleep(atraso);
  filho->kill();
  ASSERT_TRUE(Termina(*filho));
  const bool morto = filho->exitStatus() == QProcess::CrashExit;

  EXPECT_EQ(Integridade(dados()), QStringLiteral("ok"));
  if (cofrelo) {
    EXPECT_EQ(Contagens(dados()), velho);
    if (zipfixture::readBytes(cópia()) != arquivo) {
      ASSERT_EQ(zipkit::verify(cópia()).status, zipkit::Ok);
      QTemporaryDir fora;
      zipkit::UnzipSettings unzip;
      unzip.archive = cópia();
      unzip.extractTo = fora.path();
      ASSERT_EQ(zipkit::unzip(unzip).status, zipkit::Ok);
      EXPECT_EQ(Contagens(fora.path() + QStringLiteral("/Dados.Mdb")), velho);
    }
  } else {
    const QStringList agora = Contagens(dados());
    EXPECT_TRUE(agora == velho || agora == novo) << agora.join(u' ').toStdString();
    const QString marcas = Consulta(dados(), QStringLiteral("SELECT count(DISTINCT substr(Resposta_Correta, 1, 4)) FROM tblPergunta"));
    EXPECT_EQ(marcas, QStringLiteral("1"));
    EXPECT_EQ(zipfixture::readBytes(cópia()), arquivo);
  }
  // The run record is written only once the run's work is done: a kill that lands after it (while
  // the process ends) finds the work done.
  if (morto && !log().isEmpty()) {
    if (cofrelo) EXPECT_NE(zipfixture::readBytes(cópia()), arquivo);
    else EXPECT_EQ(Contagens(dados()), novo);
  }
}

INSTANTIATE_TEST_SUITE_P(Cofrelo, MorteTest,
                         ::testing::Values(std::tuple{true, 0, 0}, std::tuple{true, 0, 40}, std::tuple{true, 0, 120},
                                           std::tuple{true, 0, 300}, std::tuple{true, 4, 0}, std::tuple{true, 4, 60},
                                           std::tuple{false, 1, 0}, std::tuple{false, 1, 30},
                                           std::tuple{false, 1, 100}, std::tuple{false, 1, 250},
                                           std::tuple{false, 1, 500}));

// The restore's work folder renamed away by another member of the group and replaced by a link to a
// folder of the user's while the database is being unpacked into it: nothing appears or changes
// behind the link, the run ends with 75 naming the work folder, and the live database and the
// archive stay as they were.
TEST_F(CofreloTest, ARestoreWhoseWorkFolderIsSwappedForALinkWritesNothingBehindIt) {
  Cria_Banco(dados(), 50, QStringLiteral("vivo"));
  Cria_Banco(file(QStringLiteral("Arquivado.Mdb")), 30000, QStringLiteral("arquivado"));
  zipfixture::makeZip(cópia(), {{"Dados.Mdb", zipfixture::readBytes(file(QStringLiteral("Arquivado.Mdb")))}});
  QFile::remove(file(QStringLiteral("Arquivado.Mdb")));
  const QByteArray banco = zipfixture::readBytes(dados());
  const QByteArray arquivo = zipfixture::readBytes(cópia());
  testsupport::Troca_Em_Descompactação troca({QStringLiteral("Dados.Mdb"), QStringLiteral("Dados.ldb")});

  auto filho = testsupport::startChild(QStringLiteral("cofrelo-restaura-detido"), {dir_.path()});
  ASSERT_TRUE(testsupport::waitForLine(*filho, QStringLiteral("descompactando")));
  const QString pasta = testsupport::Pasta_de_Trabalho(file(QStringLiteral("Dados")), QStringLiteral("Cofrelo.Tmp-"));
  ASSERT_FALSE(pasta.isEmpty());
  troca.Troca_Agora(pasta);
  ASSERT_TRUE(troca.Trocou());
  filho->write("segue\n");
  ASSERT_TRUE(testsupport::waitForLine(*filho, QStringLiteral("encerrado")));
  ASSERT_TRUE(Termina(*filho));

  troca.Confere();
  EXPECT_TRUE(log().contains(QStringLiteral("   Código: 75   "))) << log().toStdString();
  EXPECT_TRUE(log().contains(pasta)) << log().toStdString();
  EXPECT_EQ(zipfixture::readBytes(dados()), banco);
  EXPECT_EQ(zipfixture::readBytes(cópia()), arquivo);
  EXPECT_EQ(conteúdo(QStringLiteral("Dados")),
            (QStringList{QStringLiteral("Cópia do Banco de Dados.Zip"), QStringLiteral("Dados.Mdb")}));
}
