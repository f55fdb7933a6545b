// The built Renovex run as a process in a program folder whose Dados.Mdb the start-up run
// installed, against a real HTTP server on 127.0.0.1.
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QThread>
#include <cstdio>
#include <functional>
#include <string>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

#include "content/frmAdaptação.h"
#include "platform/ado/ado_fixture.h"
#include "platform/ado/presence.h"
#include "platform/desktop/app.h"
#include "platform/text/cp1252.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "support/banco_instalado.h"
#include "support/child_process.h"
#include "support/diario_plantado.h"
#include "support/fake_desktop.h"
#include "support/nomes_plantados.h"
#include "support/troca_em_remocao.h"
#include "support/troca_em_descompactação.h"
#include "updater/renovex_fixture.h"
#include "updater/servidor_http.h"

using namespace Funções_Públicas;
using renovextest::Falha;
using zipfixture::Member;

// Another copy of the program starting in the folder given: its start-up run, which takes in a
// waiting Temp.Mdb. Says "fim" when the run is over.
CHILD_ROUTINE("renovex-partida") {
  App::setPath(args.value(0));
  testsupport::ScopedFakeDesktop área;
  Reinicia_Estado_Compartilhado();
  const bool encerrou = testsupport::Executa_Início().encerrou;
  Reinicia_Estado_Compartilhado();
  std::printf("%s\n", encerrou ? "encerrou" : "fim");
  std::fflush(stdout);
  return 0;
}

// A start holding the hand-over of Dados/Temp.Mdb, as one does while its boxes are open: says
// "segura" once it holds it, and lets it go when told "solta" (or when its input ends).
CHILD_ROUTINE("renovex-segura-entrega") {
  const ado::HandOver vez(args.value(0) + QStringLiteral("/Dados/Temp.Mdb"), 30000);
  std::printf("%s\n", vez.held() ? "segura" : "falhou");
  std::fflush(stdout);
  char linha[64];
  while (std::fgets(linha, sizeof linha, stdin))
    if (std::string(linha).rfind("solta", 0) == 0) break;
  return 0;
}

namespace {

const QString Caminho_Versão = QStringLiteral("/norvale_citacao/citacao.tmp");
const QString Caminho_Arquivo = QStringLiteral("/norvale_citacao/citacao.zip");
const QStringList Arquivos_de_Trabalho = {QStringLiteral("Ajuda/Citando.Txt"), QStringLiteral("Ajuda/Citacao.Tmp"),
                                          QStringLiteral("Ajuda/Citacao.Zip"), QStringLiteral("Ajuda/Citação.Mdb")};

class RenovexProcessoTest : public testsupport::BancoInstaladoTest {
 protected:
  void SetUp() override {
    BancoInstaladoTest::SetUp();
    ASSERT_TRUE(servidos_.isValid());
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUIRIBO_PROGRAM_DIR "/Renovex"), file("Renovex")));
    servidor_ = std::make_unique<renovextest::ServidorHttp>(servidos_.path());
    versãoLocal(123);
  }

  void versãoLocal(int versão) {
    var_Conexão_Principal->Execute(QStringLiteral("Update tblConfigur Set Versão_Revelações_de_Deus = %1").arg(versão));
  }

  void serve(const QString& caminho, const QByteArray& bytes) {
    zipfixture::writeBytes(servidos_.path() + caminho, bytes);
  }

  QByteArray citação() {
    return renovextest::Citação_Mdb(servidos_.path(), {{"luz, paz", 7, 12}, {"fé", 8, 40}, {"perdão", 9, 3}});
  }
  // An archive above the 20 KiB threshold with Citação.Mdb and a quotation text.
  void serveArquivo(const QByteArray& mdb, std::vector<Member> outros = {}, qint64 tamanho = 24 * 1024) {
    outros.insert(outros.begin(), renovextest::Membro_Citação(mdb));
    outros.push_back({"cit_0007.txt", "Deus é luz."});
    serve(Caminho_Arquivo, renovextest::Arquivo_Zip(servidos_.path(), outros, tamanho));
  }

  struct Execução {
    bool terminou = false;
    int código = -1;
  };
  // Killed when it has not ended within `limite_ms`; run by the user `usuário` (set in the child before
  // the program starts) when one is given.
  Execução executa(const QMap<QString, QString>& variáveis = {}, int limite_ms = 60000, int usuário = -1) {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (const char* nome : {"QUIRIBO_UNIDADES", "RENOVEX_SITE", "RENOVEX_TEMPO_LIMITE", "http_proxy", "HTTP_PROXY"})
      ambiente.remove(QString::fromLatin1(nome));
    ambiente.insert(QStringLiteral("RENOVEX_SITE"), servidor_->endereço() + u'/');
    for (auto it = variáveis.begin(); it != variáveis.end(); ++it) ambiente.insert(it.key(), it.value());
    QProcess processo;
    processo.setProcessEnvironment(ambiente);
    processo.setWorkingDirectory(servidos_.path());
    if (usuário >= 0)
      processo.setChildProcessModifier([usuário] {
        const auto id = static_cast<uid_t>(usuário);
        if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) ::_exit(126);
      });
    processo.start(file("Renovex"), {});
    Execução execução;
    execução.terminou = processo.waitForFinished(limite_ms);
    if (!execução.terminou) processo.kill(), processo.waitForFinished();
    execução.código = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
    return execução;
  }

  // The same run in a process of its own started here, so that its own peak memory can be read
  // (the largest resident size, in KiB, that wait4 reports for it).
  struct Medição {
    bool terminou = false;
    int código = -1;
    long pico_kib = 0;
  };
  Medição executaMedindo(const QMap<QString, QString>& variáveis = {}) {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (const char* nome : {"QUIRIBO_UNIDADES", "RENOVEX_SITE", "RENOVEX_TEMPO_LIMITE", "http_proxy", "HTTP_PROXY"})
      ambiente.remove(QString::fromLatin1(nome));
    ambiente.insert(QStringLiteral("RENOVEX_SITE"), servidor_->endereço() + u'/');
    for (auto it = variáveis.begin(); it != variáveis.end(); ++it) ambiente.insert(it.key(), it.value());
    // Everything the child needs is made before the fork: after it, only exec.
    QList<QByteArray> textos;
    for (const QString& linha : ambiente.toStringList()) textos << linha.toLocal8Bit();
    std::vector<char*> envp;
    for (QByteArray& texto : textos) envp.push_back(texto.data());
    envp.push_back(nullptr);
    QByteArray programa = QFile::encodeName(file("Renovex"));
    const QByteArray pasta = QFile::encodeName(servidos_.path());
    char* argv[] = {programa.data(), nullptr};
    const pid_t filho = ::fork();
    if (filho == 0) {
      if (::chdir(pasta.constData()) != 0) ::_exit(126);
#if !defined(__SANITIZE_ADDRESS__)
      // As tight as the address space of the runs that failed before: a run that would swallow
      // the memory fails here instead of taking the machine with it.
      const rlimit limite{1536LL << 20, 1536LL << 20};
      ::setrlimit(RLIMIT_AS, &limite);
#endif
      ::execve(programa.constData(), argv, envp.data());
      ::_exit(127);
    }
    Medição medição;
    if (filho < 0) return medição;
    int estado = 0;
    rusage uso{};
    QDeadlineTimer prazo(60000);
    for (;;) {
      const pid_t fim = ::wait4(filho, &estado, WNOHANG, &uso);
      if (fim == filho) {
        medição.terminou = true;
        break;
      }
      if (fim < 0) return medição;
      if (prazo.hasExpired()) {
        ::kill(filho, SIGKILL);
        ::wait4(filho, &estado, 0, &uso);
        break;
      }
      QThread::msleep(20);
    }
    medição.código = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    medição.pico_kib = uso.ru_maxrss;
    return medição;
  }

  // The log as its lines, after checking that it is cp1252 with CR LF line ends.
  QStringList registro() {
    const QByteArray bytes = readFile("Log de Ocorrências.Log");
    const QString texto = text::fromCp1252(bytes);
    EXPECT_EQ(text::toCp1252(texto), bytes);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_FALSE(QString(texto).remove(QStringLiteral("\r\n")).contains(u'\n'));
    QStringList linhas = texto.split(QStringLiteral("\r\n"));
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    return linhas;
  }

  void esperaRegistro(const QString& procedimento, int linha, const QString& número = QString(),
                      const QString& descrição = QString()) {
    const QStringList linhas = registro();
    ASSERT_EQ(linhas.size(), 6) << linhas.join(u'\n').toStdString();
    if (!descrição.isNull()) EXPECT_EQ(linhas[0], QStringLiteral("Descrição do erro: ") + descrição + u'.');
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("Descrição do erro: ")) && linhas[0].endsWith(u'.'));
    const QString módulo = procedimento == u"Form_Load" ? QStringLiteral("frmRenovex")
                                                        : QStringLiteral("Funções_Sistema_Renovex");
    EXPECT_EQ(linhas[1], QStringLiteral("Código-Fonte: %1   Sub-Rotina: %2()   Nº. da Linha: %3")
                             .arg(módulo, procedimento)
                             .arg(linha));
    const QRegularExpression terceira(QStringLiteral(
        "^Código: (-?\\d+)   Data: \\d\\d/\\d\\d/\\d{4}   Hora: \\d\\d:\\d\\d:\\d\\d hs   Versão: 1\\.8$"));
    const QRegularExpressionMatch achado = terceira.match(linhas[2]);
    EXPECT_TRUE(achado.hasMatch()) << linhas[2].toStdString();
    if (!número.isNull()) EXPECT_EQ(achado.captured(1), número);
    EXPECT_EQ(linhas[3], dir_.path() + QStringLiteral(" - Renovex"));
    EXPECT_EQ(linhas[4], QString(135, u'_'));
    EXPECT_EQ(linhas[5], QString());
  }

  // Every entry under a folder as zipfixture::tree gives it, each file followed by its bytes.
  static QStringList retrato(const QString& pasta) {
    QStringList entradas = zipfixture::tree(pasta);
    for (QString& entrada : entradas) {
      const QFileInfo info(pasta + u'/' + entrada);
      if (info.isFile() && !info.isSymLink()) entrada += u' ' + QString::fromLatin1(zipfixture::readBytes(info.filePath()).toHex());
    }
    return entradas;
  }

  // The record's text for a version held back by the export waiting at Dados/Temp.Mdb.
  QString Texto_Aguardando(const QString& versão) const {
    return QStringLiteral("As Revelações de Deus da versão ") + versão + QStringLiteral(" não foram instaladas: o arquivo ") +
           file("Dados/Temp.Mdb") +
           QStringLiteral(" guarda uma exportação que aguarda o envio à Norvale. Elas serão instaladas por uma "
                          "próxima execução, quando esse arquivo não estiver mais na pasta Dados");
  }

  QStringList restantes(const QStringList& nomes) {
    QStringList existem;
    for (const QString& nome : nomes)
      if (QFileInfo::exists(file(nome))) existem << nome;
    return existem;
  }

  // Renovex started, without waiting for it.
  std::unique_ptr<QProcess> inicia() {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (const char* nome : {"QUIRIBO_UNIDADES", "RENOVEX_SITE", "RENOVEX_TEMPO_LIMITE", "http_proxy", "HTTP_PROXY"})
      ambiente.remove(QString::fromLatin1(nome));
    ambiente.insert(QStringLiteral("RENOVEX_SITE"), servidor_->endereço() + u'/');
    auto processo = std::make_unique<QProcess>();
    processo->setProcessEnvironment(ambiente);
    processo->setWorkingDirectory(servidos_.path());
    processo->start(file("Renovex"), {});
    return processo;
  }

  QTemporaryDir servidos_;
  std::unique_ptr<renovextest::ServidorHttp> servidor_;
};

// --- The update and the runs that fetch nothing -----------------------------------------------------

TEST_F(RenovexProcessoTest, ANewerVersionIsFetchedUnpackedAndHandedOverThenImportedAtTheNextStart) {
  serve(Caminho_Versão, " 0124 \r\nresto ignorado\r\n");
  const QByteArray mdb = citação();
  serveArquivo(mdb);
  writeFile("Dados/Temp.Mdb", renovextest::Citação_Mdb(servidos_.path(), {{"antiga", 1, 1}}));
  const QByteArray dados = readFile("Dados/Dados.Mdb");

  const auto execução = executa();
  ASSERT_TRUE(execução.terminou);
  EXPECT_EQ(execução.código, 0);
  EXPECT_EQ(servidor_->pedidos(), QStringList({Caminho_Versão, Caminho_Arquivo}));
  EXPECT_EQ(readFile("Dados/Temp.Mdb"), mdb);
  EXPECT_EQ(readFile("Ajuda/cit_0007.txt"), "Deus é luz.");
  EXPECT_EQ(restantes(Arquivos_de_Trabalho), QStringList());
  EXPECT_FALSE(QFileInfo::exists(file("Dados/Temp.Mdb.parcial")));
  EXPECT_FALSE(QFileInfo::exists(file("Log de Ocorrências.Log")));
  EXPECT_EQ(readFile("Dados/Dados.Mdb"), dados);

  testsupport::Fecha_Conexões();
  ASSERT_FALSE(testsupport::Executa_Início().encerrou);
  EXPECT_FALSE(QFileInfo::exists(file("Dados/Temp.Mdb")));
  auto tabela = var_Conexão_Principal->Execute(QStringLiteral(
      "Select Palavra_Chave, Código_Revelação_de_Deus, Quantidade_Linhas From tblRevelação Order By Código_Revelação"));
  QStringList linhas;
  for (; !tabela->EOF_(); tabela->MoveNext())
    linhas << tabela->Fields(0).Value().toString() + u'|' + tabela->Fields(1).Value().toString() + u'|' +
                  tabela->Fields(2).Value().toString();
  EXPECT_EQ(linhas, QStringList({"luz, paz|7|12", "fé|8|40", "perdão|9|3"}));
}

struct CasoVersão {
  const char* nome;
  int local;
  QByteArray site;
  bool atualiza;
};

TEST_F(RenovexProcessoTest, TheSiteVersionDecidesWhetherTheArchiveIsFetched) {
  const QByteArray mdb = citação();
  serveArquivo(mdb);
  const std::vector<CasoVersão> casos = {
      {"the same version", 123, "123", false},
      {"not a number", 123, "abc", false},
      {"an empty file", 123, "", false},
      {"an empty first line", 1, "\r\n500", false},
      {"older", 123, "122\r\n", false},
      {"past a digit boundary", 999, "1000", true},
      {"ten against nine", 9, "10\r\n", true},
  };
  for (const CasoVersão& caso : casos) {
    SCOPED_TRACE(caso.nome);
    versãoLocal(caso.local);
    QFile::remove(file("Dados/Temp.Mdb"));
    serve(Caminho_Versão, caso.site);
    const int antes = servidor_->pedidos().size();

    const auto execução = executa();
    ASSERT_TRUE(execução.terminou);
    EXPECT_EQ(execução.código, 0);
    const QStringList esperados = caso.atualiza ? QStringList{Caminho_Versão, Caminho_Arquivo} : QStringList{Caminho_Versão};
    EXPECT_EQ(servidor_->pedidos().mid(antes), esperados);
    EXPECT_EQ(QFileInfo::exists(file("Dados/Temp.Mdb")), caso.atualiza);
    EXPECT_EQ(restantes(Arquivos_de_Trabalho), QStringList());
    EXPECT_FALSE(QFileInfo::exists(file("Log de Ocorrências.Log")));
  }
}

TEST_F(RenovexProcessoTest, AnArchiveBelowTwentyKibibytesIsDeletedAndOneOfExactlyThatSizeUnpacked) {
  serve(Caminho_Versão, "124");
  const QByteArray mdb = citação();
  for (const qint64 tamanho : {20 * 1024 - 1, 20 * 1024}) {
    SCOPED_TRACE(tamanho);
    serveArquivo(mdb, {}, tamanho);
    const auto execução = executa();
    ASSERT_TRUE(execução.terminou);
    EXPECT_EQ(execução.código, 0);
    EXPECT_EQ(restantes(Arquivos_de_Trabalho), QStringList());
    EXPECT_EQ(QFileInfo::exists(file("Ajuda/cit_0007.txt")), tamanho == 20 * 1024);
    EXPECT_EQ(QFileInfo::exists(file("Dados/Temp.Mdb")), tamanho == 20 * 1024);
  }
  EXPECT_EQ(readFile("Dados/Temp.Mdb"), mdb);
}

// --- What the archive holds -------------------------------------------------------------------------

TEST_F(RenovexProcessoTest, WithoutAUsableCitaçãoMdbNothingIsHandedOver) {
  serve(Caminho_Versão, "124");
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
  };
  const QByteArray sem_índice = renovextest::Citação_Mdb(servidos_.path(), {});
  const std::vector<Caso> casos = {
      {"no Citação.Mdb", [&] { serve(Caminho_Arquivo, renovextest::Arquivo_Zip(servidos_.path(), {{"cit_0007.txt", "x"}}, 24 * 1024)); }},
      {"a stale Citação.Mdb in Ajuda and none in the archive",
       [&] {
         writeFile("Ajuda/CITAÇÃO.MDB", citação());
         serve(Caminho_Arquivo, renovextest::Arquivo_Zip(servidos_.path(), {{"cit_0007.txt", "x"}}, 24 * 1024));
       }},
      {"not a database", [&] { serveArquivo(QByteArray(30000, 'x')); }},
      {"a database without tblRevelação",
       [&] {
         QByteArray vazio;
         {
           QTemporaryDir pasta;
           sqlite3* banco = nullptr;
           const QByteArray caminho = QFile::encodeName(pasta.filePath("x.mdb"));
           sqlite3_open(caminho.constData(), &banco);
           sqlite3_exec(banco, "CREATE TABLE tblOutra (a INTEGER)", nullptr, nullptr, nullptr);
           sqlite3_close(banco);
           vazio = zipfixture::readBytes(pasta.filePath("x.mdb"));
         }
         serveArquivo(vazio);
       }},
      {"tblRevelação without its columns", [&] {
         QTemporaryDir pasta;
         sqlite3* banco = nullptr;
         sqlite3_open(QFile::encodeName(pasta.filePath("x.mdb")).constData(), &banco);
         sqlite3_exec(banco, "CREATE TABLE \"tblRevelação\" (Palavra_Chave TEXT)", nullptr, nullptr, nullptr);
         sqlite3_close(banco);
         serveArquivo(zipfixture::readBytes(pasta.filePath("x.mdb")));
       }},
  };
  (void)sem_índice;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    for (const QString& nome : restantes(Arquivos_de_Trabalho + QStringList{"Log de Ocorrências.Log", "Ajuda/CITAÇÃO.MDB"}))
      QFile::remove(file(nome));
    caso.prepara();
    const auto execução = executa();
    ASSERT_TRUE(execução.terminou);
    EXPECT_NE(execução.código, 0);
    esperaRegistro(QStringLiteral("Form_Load"), 640);
    EXPECT_FALSE(QFileInfo::exists(file("Dados/Temp.Mdb")));
    EXPECT_FALSE(QFileInfo::exists(file("Ajuda/CITAÇÃO.MDB")));
  }
}

// A delivered file whose tblRevelação is a view over a query without end: its read is bounded in
// time as a fetch is, and the run ends with its record instead of running for ever.
TEST_F(RenovexProcessoTest, AReadOfTheDeliveredFileThatNeverEndsIsCutAtTheTimeLimit) {
  serve(Caminho_Versão, "124");
  QTemporaryDir pasta;
  sqlite3* banco = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(pasta.filePath("x.mdb")).constData(), &banco), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(banco,
                         "CREATE VIEW \"tblRevelação\" AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                         "SELECT n AS Palavra_Chave, n AS Código_Revelação_de_Deus, n AS Quantidade_Linhas FROM r "
                         "WHERE n < 0",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(banco);
  serveArquivo(zipfixture::readBytes(pasta.filePath("x.mdb")));

  const auto execução = executa({{QStringLiteral("RENOVEX_TEMPO_LIMITE"), QStringLiteral("1")}});

  ASSERT_TRUE(execução.terminou);
  EXPECT_NE(execução.código, 0);
  esperaRegistro(QStringLiteral("Form_Load"), 640);
  EXPECT_FALSE(QFileInfo::exists(file("Dados/Temp.Mdb")));
}

// An export waiting at Temp.Mdb holds the whole update back: nothing of the archive reaches Ajuda
// (a quotation text there would pass for delivered once Quiribo counts the files), the export stays
// as it is, and the run ends with its record.
TEST_F(RenovexProcessoTest, ATempMdbHoldingAnExportHoldsTheWholeUpdateBack) {
  serve(Caminho_Versão, "124");
  serveArquivo(citação());
  writeFile("Ajuda/cit_0007.txt", "Texto antigo.");
  const QStringList ajuda = retrato(file("Ajuda"));
  for (const char* tabela : {"tblPergunta", "tblAdaptação", "tblDinâmica"}) {
    SCOPED_TRACE(tabela);
    QFile::remove(file("Dados/Temp.Mdb"));
    QFile::remove(file("Log de Ocorrências.Log"));
    sqlite3* banco = nullptr;
    sqlite3_open(QFile::encodeName(file("Dados/Temp.Mdb")).constData(), &banco);
    const QByteArray sql = QByteArray("CREATE TABLE \"") + tabela + "\" (Texto TEXT); INSERT INTO \"" + tabela +
                           "\" VALUES ('pedido');";
    sqlite3_exec(banco, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(banco);
    const QByteArray exportação = readFile("Dados/Temp.Mdb");

    const auto execução = executa();
    ASSERT_TRUE(execução.terminou);
    EXPECT_EQ(execução.código, 1);
    EXPECT_EQ(readFile("Dados/Temp.Mdb"), exportação);
    EXPECT_EQ(retrato(file("Ajuda")), ajuda);
    esperaRegistro(QStringLiteral("Form_Load"), 620, QStringLiteral("58"), Texto_Aguardando(QStringLiteral("124")));
  }
}

// A hot journal planted beside a database Renovex reads (the waiting export's Temp.Mdb, read
// read-only, and Dados.Mdb), naming as its super-journal a file in a 0700 folder of the user's
// outside the program folder: that file and the journal stay, and the run ends with the error.
TEST_F(RenovexProcessoTest, AHotJournalNamingAFileOutsideDeletesNothingAndARefusalNamesIt) {
  serve(Caminho_Versão, "124");
  serveArquivo(citação());
  QTemporaryDir fora;
  ASSERT_TRUE(fora.isValid());
  const QString notas = fora.filePath(QStringLiteral("notas"));
  zipfixture::writeBytes(notas, "notas de quem usa o computador\n");
  ::chmod(QFile::encodeName(notas).constData(), 0600);
  {
    sqlite3* banco = nullptr;
    sqlite3_open(QFile::encodeName(file("Dados/Temp.Mdb")).constData(), &banco);
    sqlite3_exec(banco, "CREATE TABLE tblPergunta (Texto TEXT); INSERT INTO tblPergunta VALUES ('pedido');", nullptr,
                 nullptr, nullptr);
    sqlite3_close(banco);
  }
  var_Conexão_Principal->Close();
  for (const char* banco : {"Dados/Temp.Mdb", "Dados/Dados.Mdb"}) {
    SCOPED_TRACE(banco);
    QFile::remove(file("Log de Ocorrências.Log"));
    const QString diário = file(banco) + QStringLiteral("-journal");
    ASSERT_TRUE(testsupport::Planta_Diário_Quente(file(banco), notas));

    const auto execução = executa();
    ASSERT_TRUE(execução.terminou);
    EXPECT_EQ(zipfixture::readBytes(notas), QByteArray("notas de quem usa o computador\n"));
    EXPECT_TRUE(QFileInfo::exists(diário));
    // Temp.Mdb is only read: SQLite does not roll a journal back for a reader, and tells so; Dados.Mdb's
    // open is refused under the journal's name.
    EXPECT_NE(execução.código, 0);
    const QString log = QString::fromLatin1(readFile("Log de Ocorrências.Log"));
    EXPECT_TRUE(log.contains(banco == QByteArray("Dados/Dados.Mdb") ? diário + QStringLiteral(": ") : file(banco) + QStringLiteral(": ")))
        << log.toStdString();
    QFile::remove(diário);
  }
}

// The whole road of an update that meets a real export of the adaptation requests: held back with
// its record, the local version still behind the site's; the next start sets the export aside; the
// next run fetches the archive again and delivers it whole; the start after it indexes it.
TEST_F(RenovexProcessoTest, AnUpdateHeldBackByAnExportIsDeliveredOnceTheExportHasGone) {
  serve(Caminho_Versão, "124");
  serveArquivo(citação());
  testsupport::Insere_Linha(QStringLiteral("tblAdaptação"),
                            {{"Adaptação", QStringLiteral("Relatório por sistema")},
                             {"Data_Solicitação", QDate(2026, 12, 1)},
                             {"Código_Sistema", 0},
                             {"Nome_Sistema", QStringLiteral("Igreja Central")}});
  var_Usuário_Atual = QStringLiteral("Rezozadu Vodiri");
  {
    frmAdaptação janela;
    janela.Load();
    janela.cmdExportação_Click();
  }
  ASSERT_TRUE(fake.ends.empty());
  ASSERT_TRUE(QFileInfo::exists(file("Dados/Temp.Mdb")));
  const QByteArray exportação = readFile("Dados/Temp.Mdb");
  const QStringList ajuda = retrato(file("Ajuda"));

  const auto retida = executa();
  ASSERT_TRUE(retida.terminou);
  EXPECT_EQ(retida.código, 1);
  EXPECT_EQ(servidor_->pedidos(), QStringList({Caminho_Versão, Caminho_Arquivo}));
  EXPECT_EQ(readFile("Dados/Temp.Mdb"), exportação);
  EXPECT_EQ(retrato(file("Ajuda")), ajuda);
  EXPECT_EQ(restantes(Arquivos_de_Trabalho), QStringList());
  esperaRegistro(QStringLiteral("Form_Load"), 620, QStringLiteral("58"), Texto_Aguardando(QStringLiteral("124")));
  EXPECT_EQ(adotest::scalar(var_Conexão_Principal, "Select Versão_Revelações_de_Deus From tblConfigur").toInt(), 123);

  // The next start sets the export aside under a name of its own and takes nothing in.
  testsupport::Fecha_Conexões();
  ASSERT_FALSE(testsupport::Executa_Início().encerrou);
  EXPECT_FALSE(QFileInfo::exists(file("Dados/Temp.Mdb")));
  const QStringList guardadas = QDir(file("Dados")).entryList({"Adaptações * Temp.Mdb"}, QDir::Files);
  ASSERT_EQ(guardadas.size(), 1);
  EXPECT_EQ(readFile("Dados/" + guardadas[0]), exportação);
  EXPECT_EQ(conta(QStringLiteral("tblRevelação"), var_Conexão_Principal), 0);

  QFile::remove(file("Log de Ocorrências.Log"));
  const auto seguinte = executa();
  ASSERT_TRUE(seguinte.terminou);
  EXPECT_EQ(seguinte.código, 0);
  EXPECT_EQ(servidor_->pedidos().mid(2), QStringList({Caminho_Versão, Caminho_Arquivo}));
  EXPECT_EQ(readFile("Dados/Temp.Mdb"), citação());
  EXPECT_EQ(readFile("Ajuda/cit_0007.txt"), "Deus é luz.");
  EXPECT_FALSE(QFileInfo::exists(file("Log de Ocorrências.Log")));

  testsupport::Fecha_Conexões();
  ASSERT_FALSE(testsupport::Executa_Início().encerrou);
  EXPECT_FALSE(QFileInfo::exists(file("Dados/Temp.Mdb")));
  auto tabela = var_Conexão_Principal->Execute(
      QStringLiteral("Select Palavra_Chave, Código_Revelação_de_Deus From tblRevelação Order By Código_Revelação"));
  QStringList linhas;
  for (; !tabela->EOF_(); tabela->MoveNext())
    linhas << tabela->Fields(0).Value().toString() + u'|' + tabela->Fields(1).Value().toString();
  EXPECT_EQ(linhas, QStringList({"luz, paz|7", "fé|8", "perdão|9"}));
  EXPECT_EQ(readFile("Dados/" + guardadas[0]), exportação);
}

// A Temp.Mdb that cannot be read as a database, or not within the time limit, may be anybody's: it
// is never replaced unread, nor taken for an export. The run ends with its record before anything
// is unpacked and leaves it as it is.
TEST_F(RenovexProcessoTest, ATempMdbThatCannotBeReadEndsTheRunAndStays) {
  serve(Caminho_Versão, "124");
  serveArquivo(citação());
  QByteArray sem_fim;
  {
    QTemporaryDir pasta;
    sqlite3* banco = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(pasta.filePath("x.mdb")).constData(), &banco), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(banco,
                           "CREATE VIEW tblPergunta AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                           "SELECT n FROM r WHERE n < 0",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(banco);
    sem_fim = zipfixture::readBytes(pasta.filePath("x.mdb"));
  }
  const std::pair<const char*, QByteArray> casos[] = {{"not a database", QByteArray(8192, 'x')},
                                                      {"a read that never ends", sem_fim}};
  for (const auto& [nome, conteúdo] : casos) {
    SCOPED_TRACE(nome);
    QFile::remove(file("Log de Ocorrências.Log"));
    writeFile("Dados/Temp.Mdb", conteúdo);

    const auto execução = executa({{QStringLiteral("RENOVEX_TEMPO_LIMITE"), QStringLiteral("1")}});
    ASSERT_TRUE(execução.terminou);
    EXPECT_EQ(execução.código, 1);
    EXPECT_EQ(readFile("Dados/Temp.Mdb"), conteúdo);
    EXPECT_FALSE(QFileInfo::exists(file("Ajuda/cit_0007.txt")));
    esperaRegistro(QStringLiteral("Form_Load"), 620, QStringLiteral("-2147467259"));
    EXPECT_EQ(restantes(Arquivos_de_Trabalho), QStringList());
  }
}

TEST_F(RenovexProcessoTest, AHostileArchiveWritesOnlyBaseNamesIntoAjuda) {
  serve(Caminho_Versão, "124");
  const QByteArray mdb = citação();
  serveArquivo(mdb, {{"../y.txt", "y"},
                     {"/abs/z.txt", "z"},
                     {"sub/x.txt", "x"},
                     {"ligação", "/etc/passwd", Member::Link},
                     {"Citacao.Tmp", "999999"},
                     {"citando.txt", "marcador"}});
  const QStringList antes = zipfixture::tree(dir_.path());

  const auto execução = executa();
  ASSERT_TRUE(execução.terminou);
  EXPECT_EQ(execução.código, 0);
  EXPECT_EQ(readFile("Ajuda/y.txt"), "y");
  EXPECT_EQ(readFile("Ajuda/z.txt"), "z");
  EXPECT_EQ(readFile("Ajuda/x.txt"), "x");
  EXPECT_EQ(readFile("Dados/Temp.Mdb"), mdb);
  EXPECT_EQ(restantes(Arquivos_de_Trabalho + QStringList{"Ajuda/citando.txt", "Ajuda/ligação"}), QStringList());
  QStringList novos = zipfixture::tree(dir_.path());
  for (const QString& nome : antes) novos.removeOne(nome);
  novos.sort();
  // Beside the delivery, the lock file by which its hand-over is held.
  EXPECT_EQ(novos, QStringList({"Ajuda/cit_0007.txt", "Ajuda/cit_9999.txt", "Ajuda/x.txt", "Ajuda/y.txt",
                                "Ajuda/z.txt", "Dados/Temp.Mdb", "Dados/Temp.ldb"}));
}

// --- The run marker and the maker's computer --------------------------------------------------------

TEST_F(RenovexProcessoTest, TheRunMarkerAndTheMakersMarkerDecideWhetherTheRunGoesOn) {
  serve(Caminho_Versão, "123");
  QTemporaryDir outra_unidade;
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    QMap<QString, QString> ambiente;
    bool pede;
    QStringList ficam;
  };
  const auto marcador = [&](qint64 horas_atrás, bool com_versão) {
    writeFile("Ajuda/Citando.Txt", "Processo de baixa\r\n");
    QFile f(file("Ajuda/Citando.Txt"));
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime::currentDateTime().addSecs(-horas_atrás * 3600), QFileDevice::FileModificationTime);
    if (com_versão) writeFile("Ajuda/Citacao.Tmp", "");
  };
  const auto marca = [](const QString& raiz) {
    QDir().mkpath(raiz + QStringLiteral("/Instala/Utilitários"));
    zipfixture::writeBytes(raiz + QStringLiteral("/Instala/Utilitários/Norvale2.Jpg"), "jpg");
  };
  const QStringList marcadores = {"Ajuda/Citando.Txt", "Ajuda/Citacao.Tmp"};
  const std::vector<Caso> casos = {
      {"a fresh marker with its version file", [&] { marcador(0, true); }, {}, false, marcadores},
      {"a marker written 25 hours ago", [&] { marcador(25, true); }, {}, true, {}},
      {"a marker without its version file", [&] { marcador(0, false); }, {}, true, {}},
      {"the maker's marker on the program's drive", [&] { marca(dir_.path()); },
       {{"QUIRIBO_UNIDADES", outra_unidade.path() + u':' + dir_.path()}}, false, {}},
      {"the maker's marker on another drive", [&] { marca(outra_unidade.path()); },
       {{"QUIRIBO_UNIDADES", outra_unidade.path() + u':' + dir_.path()}}, true, {}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    QDir(file("Instala")).removeRecursively();
    QDir(outra_unidade.filePath("Instala")).removeRecursively();
    caso.prepara();
    const QStringList ajuda_antes = zipfixture::tree(file("Ajuda"));
    const int antes = servidor_->pedidos().size();

    const auto execução = executa(caso.ambiente);
    ASSERT_TRUE(execução.terminou);
    EXPECT_EQ(execução.código, 0);
    EXPECT_EQ(servidor_->pedidos().mid(antes), caso.pede ? QStringList{Caminho_Versão} : QStringList{});
    EXPECT_EQ(restantes(Arquivos_de_Trabalho), caso.ficam);
    if (!caso.pede) EXPECT_EQ(zipfixture::tree(file("Ajuda")), ajuda_antes);
    for (const QString& nome : caso.ficam) QFile::remove(file(nome));
  }
}

// --- Faults of the server and of the installation ---------------------------------------------------

TEST_F(RenovexProcessoTest, AFailedFetchIsRecordedAndLeavesNoTempMdb) {
  serve(Caminho_Versão, "124");
  serveArquivo(citação());
  serve(QStringLiteral("/outro/citacao.tmp"), "124");
  struct Caso {
    const char* nome;
    QString caminho;  // where the fault is served; "" for none
    Falha falha;
    QMap<QString, QString> ambiente;
    QString número, descrição;
    QStringList ficam;
  };
  const QString fechado = QStringLiteral("http://127.0.0.1:%1").arg(renovextest::Porta_Fechada());
  // The run's marker and the files it fetched go with the failure: nothing keeps the next run
  // waiting, and nothing half fetched stays in Ajuda.
  const QStringList da_versão = {};
  const QStringList do_arquivo = {};
  const std::vector<Caso> casos = {
      {"404 for the version file", Caminho_Versão, {Falha::Estado, 404}, {}, "404", "Not Found", da_versão},
      {"500 for the archive", Caminho_Arquivo, {Falha::Estado, 500}, {}, "500", "Internal Server Error", do_arquivo},
      {"a refused connection", "", {}, {{"RENOVEX_SITE", fechado}}, {}, {}, da_versão},
      {"a server that never answers", Caminho_Versão, {Falha::Silêncio}, {{"RENOVEX_TEMPO_LIMITE", "2"}}, {}, {}, da_versão},
      {"a body cut short", Caminho_Arquivo, {Falha::Corpo_Cortado}, {}, {}, {}, do_arquivo},
      {"a version file over its cap", Caminho_Versão, {Falha::Corpo_Excessivo, 0, 70 * 1024}, {}, {}, {}, da_versão},
      {"a redirect loop", Caminho_Versão, {Falha::Redirecionamento_Circular}, {}, {}, {}, da_versão},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    for (const QString& nome : restantes(Arquivos_de_Trabalho + QStringList{"Log de Ocorrências.Log"}))
      QFile::remove(file(nome));
    servidor_->falha(Caminho_Versão, {});
    servidor_->falha(Caminho_Arquivo, {});
    if (!caso.caminho.isEmpty()) servidor_->falha(caso.caminho, caso.falha);
    const QByteArray dados = readFile("Dados/Dados.Mdb");

    const auto execução = executa(caso.ambiente);
    ASSERT_TRUE(execução.terminou);
    EXPECT_NE(execução.código, 0);
    esperaRegistro(QStringLiteral("Baixa_Nova_Versão"), 20, caso.número, caso.descrição);
    EXPECT_FALSE(QFileInfo::exists(file("Dados/Temp.Mdb")));
    EXPECT_EQ(readFile("Dados/Dados.Mdb"), dados);
    EXPECT_EQ(restantes(Arquivos_de_Trabalho), caso.ficam);
  }
}

TEST_F(RenovexProcessoTest, AMissingDadosMdbOrAnEmptyConfigurationIsRecordedAtItsStatement) {
  serve(Caminho_Versão, "124");
  var_Conexão_Principal->Execute(QStringLiteral("Delete From tblConfigur"));
  auto execução = executa();
  ASSERT_TRUE(execução.terminou);
  EXPECT_NE(execução.código, 0);
  esperaRegistro(QStringLiteral("Form_Load"), 320);

  QFile::remove(file("Log de Ocorrências.Log"));
  testsupport::Fecha_Conexões();
  ASSERT_TRUE(QFile::remove(file("Dados/Dados.Mdb")));
  execução = executa();
  ASSERT_TRUE(execução.terminou);
  EXPECT_NE(execução.código, 0);
  esperaRegistro(QStringLiteral("Form_Load"), 260);
  EXPECT_FALSE(QFileInfo::exists(file("Dados/Dados.Mdb")));
  EXPECT_EQ(servidor_->pedidos(), QStringList());
}

// A hostile server never makes the run hold the body in memory: an endless body is cut at the cap
// while it is written to the file, a body cut short and a server that stalls are stopped; each
// failure leaves its record and neither the fetched files nor the marker, so the next run updates
// at once.
TEST_F(RenovexProcessoTest, AHostileServerIsStoppedWithinBoundedMemoryAndTheNextRunIsNotKeptWaiting) {
  serve(Caminho_Versão, "124");
  const QByteArray mdb = citação();
  serveArquivo(mdb);
  struct Caso {
    const char* nome;
    Falha falha;
    QMap<QString, QString> ambiente;
    QString número;
  };
  const std::vector<Caso> casos = {
      {"an endless chunked body", {Falha::Corpo_Sem_Fim}, {}, QStringLiteral("299")},
      {"a body that stops midway", {Falha::Corpo_Cortado}, {}, QString()},
      {"a server that stalls midway", {Falha::Pausa_No_Meio}, {{"RENOVEX_TEMPO_LIMITE", "1"}}, QStringLiteral("4")},
  };
  // Beyond what a run that fetches a small archive takes, a hostile one may take less than the cap on
  // the archive: the body is never held whole.
  const long cap_kib = 64 * 1024;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    for (const QString& nome : restantes(Arquivos_de_Trabalho + QStringList{"Log de Ocorrências.Log", "Dados/Temp.Mdb"}))
      QFile::remove(file(nome));
    servidor_->falha(Caminho_Arquivo, caso.falha);

    const Medição medição = executaMedindo(caso.ambiente);

    ASSERT_TRUE(medição.terminou);
    EXPECT_EQ(medição.código, 1);
    esperaRegistro(QStringLiteral("Baixa_Nova_Versão"), 20, caso.número);
    EXPECT_EQ(restantes(Arquivos_de_Trabalho), QStringList());
    EXPECT_FALSE(QFileInfo::exists(file("Dados/Temp.Mdb")));

    // The server mended, the next run fetches and hands over.
    servidor_->falha(Caminho_Arquivo, {});
    QFile::remove(file("Log de Ocorrências.Log"));
    const Medição seguinte = executaMedindo();
    ASSERT_TRUE(seguinte.terminou);
    EXPECT_EQ(seguinte.código, 0);
    EXPECT_LT(medição.pico_kib, seguinte.pico_kib + cap_kib) << "a run that fetched a small archive took "
                                                                << seguinte.pico_kib << " KiB";
    EXPECT_EQ(readFile("Dados/Temp.Mdb"), mdb);
    EXPECT_EQ(restantes(Arquivos_de_Trabalho), QStringList());
    EXPECT_FALSE(QFileInfo::exists(file("Log de Ocorrências.Log")));
  }
}

// --- Links planted at the run's work names ------------------------------------------------------------

namespace {

// Every file below the folders with its bytes, links not followed.
QMap<QString, QByteArray> Fotografia(const QStringList& pastas) {
  QMap<QString, QByteArray> arquivos;
  for (const QString& pasta : pastas) {
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString caminho = it.next();
      arquivos.insert(caminho, zipfixture::readBytes(caminho));
    }
  }
  return arquivos;
}

bool Existe_Entrada(const QString& caminho) {
  struct stat st;
  return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0;
}

}  // namespace

// A link at a work name, pointing at the live database, at a folder outside the program, at its own
// folder or at the program folder, is removed as a link: the update goes through and every file it
// could reach is as it was.
TEST_F(RenovexProcessoTest, ALinkAtAWorkNameIsRemovedAsALinkAndNothingBehindItChanges) {
  serve(Caminho_Versão, "124");
  const QByteArray mdb = citação();
  serveArquivo(mdb);
  QTemporaryDir fora;
  zipfixture::writeBytes(fora.filePath("Guardado.txt"), "de outro programa");
  const QStringList nomes = {"Ajuda/Citacao.Tmp", "Ajuda/Citacao.Zip", "Ajuda/Citando.Txt", "Ajuda/Citação.Mdb",
                             "Dados/Temp.Mdb.parcial"};
  const QStringList alvos = {file("Dados/Dados.Mdb"), fora.path(), QStringLiteral("."), QStringLiteral("..")};
  for (const QString& nome : nomes) {
    for (const QString& alvo : alvos) {
      SCOPED_TRACE((nome + QStringLiteral(" -> ") + alvo).toStdString());
      for (const QString& resto : restantes(Arquivos_de_Trabalho + QStringList{"Log de Ocorrências.Log", "Dados/Temp.Mdb"}))
        QFile::remove(file(resto));
      ASSERT_EQ(::symlink(QFile::encodeName(alvo).constData(), QFile::encodeName(file(nome)).constData()), 0);
      const auto antes = Fotografia({dir_.path(), fora.path()});

      const auto execução = executa();

      ASSERT_TRUE(execução.terminou);
      EXPECT_EQ(execução.código, 0);
      EXPECT_FALSE(QFileInfo::exists(file("Log de Ocorrências.Log")));
      EXPECT_EQ(readFile("Dados/Temp.Mdb"), mdb);
      EXPECT_FALSE(Existe_Entrada(file(nome)));
      const auto depois = Fotografia({dir_.path(), fora.path()});
      for (auto it = antes.begin(); it != antes.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        ASSERT_TRUE(depois.contains(it.key()));
        EXPECT_TRUE(depois.value(it.key()) == it.value());
      }
      if (Existe_Entrada(file(nome))) QFile::remove(file(nome));
    }
  }
}

// A folder at a work name whose inner folder another member swaps for a link while the run
// removes it: the run delivers, and every file of the user's folder behind the link stays.
TEST_F(RenovexProcessoTest, AWorkFolderSwappedForALinkWhileItIsRemovedReachesNothingBehindIt) {
  serve(Caminho_Versão, "124");
  const QByteArray mdb = citação();
  serveArquivo(mdb);
  for (const char* nome : {"Ajuda/Citando.Txt", "Ajuda/Citacao.Zip", "Dados/Temp.Mdb.parcial"}) {
    SCOPED_TRACE(nome);
    testsupport::Remove_Com_Troca(
        file(nome),
        [&] {
          QFile::remove(file("Dados/Temp.Mdb"));
          const auto execução = executa();
          EXPECT_TRUE(execução.terminou);
          EXPECT_EQ(execução.código, 0);
        },
        [&] {
          EXPECT_EQ(readFile("Dados/Temp.Mdb"), mdb);
          EXPECT_FALSE(QFileInfo::exists(file("Log de Ocorrências.Log")));
        });
  }
}

// Killed at any moment, the run leaves Dados.Mdb as it was and Temp.Mdb absent, old or whole.
TEST_F(RenovexProcessoTest, AKilledRunNeverLeavesAHalfCopiedTempMdb) {
  serve(Caminho_Versão, "124");
  QByteArray grande;
  {
    zipfixture::writeBytes(servidos_.filePath("grande.mdb"), citação());
    sqlite3* banco = nullptr;
    sqlite3_open(QFile::encodeName(servidos_.filePath("grande.mdb")).constData(), &banco);
    sqlite3_exec(banco, "CREATE TABLE tblEnchimento (b BLOB); INSERT INTO tblEnchimento VALUES (zeroblob(24000000));",
                 nullptr, nullptr, nullptr);
    sqlite3_close(banco);
    grande = zipfixture::readBytes(servidos_.filePath("grande.mdb"));
  }
  serveArquivo(grande, {}, 0);
  const QByteArray antiga = renovextest::Citação_Mdb(servidos_.path(), {{"antiga", 1, 1}});
  const QByteArray dados = readFile("Dados/Dados.Mdb");

  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.remove(QStringLiteral("QUIRIBO_UNIDADES"));
  ambiente.insert(QStringLiteral("RENOVEX_SITE"), servidor_->endereço());
  for (int espera = 0; espera <= 400; espera += 50) {
    SCOPED_TRACE(espera);
    for (const QString& nome : restantes(Arquivos_de_Trabalho)) QFile::remove(file(nome));
    writeFile("Dados/Temp.Mdb", antiga);
    QProcess processo;
    processo.setProcessEnvironment(ambiente);
    processo.start(file("Renovex"), {});
    ASSERT_TRUE(processo.waitForStarted());
    QThread::msleep(espera);
    processo.kill();  // SIGKILL
    processo.waitForFinished(30000);

    const QByteArray temp = readFile("Dados/Temp.Mdb");
    EXPECT_TRUE(temp == antiga || temp == grande) << "Temp.Mdb of " << temp.size() << " bytes";
    EXPECT_EQ(readFile("Dados/Dados.Mdb"), dados);
  }
}

// A start that takes in a waiting delivery X while Renovex hands over a newer one, Y, started together
// at random moments: Y is never the file the start removes. Each round ends with X taken in and Y
// waiting, or Y taken in (when it replaced X before the start came to it).
TEST_F(RenovexProcessoTest, AHandOverAndAStartAtTheSameTimeNeverLoseTheDelivery) {
  serve(Caminho_Versão, "124");
  const QByteArray y = citação();
  serveArquivo(y);
  std::vector<renovextest::Linha_Revelação> linhas;
  for (int i = 1; i <= 3000; ++i) linhas.push_back({QStringLiteral("entrega x %1").arg(i), i, 1});
  const QByteArray x = renovextest::Citação_Mdb(servidos_.path(), linhas);
  QRandomGenerator aleatório(4848);
  int x_tomada = 0, y_tomada = 0;
  for (int rodada = 0; rodada < 20; ++rodada) {
    SCOPED_TRACE(rodada);
    for (const QString& nome : restantes(Arquivos_de_Trabalho)) QFile::remove(file(nome));
    versãoLocal(123);
    writeFile("Dados/Temp.Mdb", x);

    const bool partida_antes = aleatório.bounded(2) == 0;
    const int atraso = static_cast<int>(aleatório.bounded(400));
    std::unique_ptr<QProcess> renovex, partida;
    if (!partida_antes) renovex = inicia();
    partida = testsupport::startChild(QStringLiteral("renovex-partida"), {dir_.path()});
    QThread::msleep(atraso);
    if (partida_antes) renovex = inicia();
    ASSERT_TRUE(renovex->waitForFinished(60000));
    EXPECT_EQ(renovex->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(renovex->exitCode(), 0);
    ASSERT_TRUE(testsupport::waitForLine(*partida, QStringLiteral("fim"), 60000))
        << partida->readAllStandardError().toStdString();
    partida->waitForFinished(30000);
    EXPECT_FALSE(QFileInfo::exists(file("Log de Ocorrências.Log")));

    const int índice = conta(QStringLiteral("tblRevelação"), var_Conexão_Principal);
    const bool esperando = QFileInfo::exists(file("Dados/Temp.Mdb"));
    if (índice == 3000) {
      ++x_tomada;
      ASSERT_TRUE(esperando) << "the delivery Y is neither taken in nor waiting";
      EXPECT_EQ(readFile("Dados/Temp.Mdb"), y);
    } else {
      ++y_tomada;
      EXPECT_EQ(índice, 3);
      EXPECT_FALSE(esperando);
    }
  }
  std::printf("X taken in %d times, Y taken in %d times\n", x_tomada, y_tomada);
}

// --- Leftovers, lock files and the hand-over ---------------------------------------------------------

// A journal left beside Citação.Mdb by a run that was killed (or anything else at that name) is
// removed as what it is before the next run unpacks: that run delivers, and nothing a link there
// points at changes.
TEST_F(RenovexProcessoTest, ALeftoverAtTheJournalsNameNeverStopsTheNextRun) {
  serve(Caminho_Versão, "124");
  const QByteArray mdb = citação();
  serveArquivo(mdb);
  QTemporaryDir fora;
  zipfixture::writeBytes(fora.filePath("Guardado.txt"), "de outro programa");
  ::chmod(QFile::encodeName(fora.filePath("Guardado.txt")).constData(), 0600);
  const QString diário = file("Ajuda/Citação.Mdb-journal");
  struct Caso {
    const char* nome;
    std::function<void()> planta;
  };
  const std::vector<Caso> casos = {
      {"a journal a killed run left",
       [&] {
         // A hot journal: a header with pages to roll back, which a read-only open cannot.
         QByteArray bytes("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
         bytes += QByteArray(4096 - 8, '\x01');
         writeFile("Ajuda/Citação.Mdb-journal", bytes);
       }},
      {"a link to a file outside",
       [&] { ::symlink(QFile::encodeName(fora.filePath("Guardado.txt")).constData(), QFile::encodeName(diário).constData()); }},
      {"a folder holding a link to a folder outside", [&] {
         QDir().mkpath(diário + QStringLiteral("/sub"));
         ::symlink(QFile::encodeName(fora.path()).constData(), QFile::encodeName(diário + QStringLiteral("/sub/fora")).constData());
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    for (const QString& nome : restantes(Arquivos_de_Trabalho + QStringList{"Log de Ocorrências.Log", "Dados/Temp.Mdb"}))
      QFile::remove(file(nome));
    caso.planta();

    const auto execução = executa();

    ASSERT_TRUE(execução.terminou);
    EXPECT_EQ(execução.código, 0);
    EXPECT_FALSE(QFileInfo::exists(file("Log de Ocorrências.Log"))) << registro().join(u'\n').toStdString();
    EXPECT_EQ(readFile("Dados/Temp.Mdb"), mdb);
    EXPECT_FALSE(Existe_Entrada(diário));
    EXPECT_EQ(zipfixture::readBytes(fora.filePath("Guardado.txt")), QByteArray("de outro programa"));
    EXPECT_EQ(QFileInfo(fora.filePath("Guardado.txt")).permissions() & QFileDevice::WriteOther, 0);
  }
}

// A link or another file's second name at a lock file's name is never used: the run ends with its
// record, and the file behind it keeps its bytes and its mode; nothing is made where a link to
// nothing points.
TEST_F(RenovexProcessoTest, APlantedLockFileEndsTheRunAndNothingBehindItChanges) {
  serve(Caminho_Versão, "124");
  serveArquivo(citação());
  QTemporaryDir fora;
  const QString privado = fora.filePath("privado");
  zipfixture::writeBytes(privado, "segredo");
  ASSERT_EQ(::chmod(QFile::encodeName(privado).constData(), 0600), 0);
  QDir().mkpath(fora.filePath("pasta"));
  struct Planta {
    const char* nome;
    std::function<int(const QByteArray&)> faz;
  };
  const std::vector<Planta> plantas = {
      {"a link to the user's file", [&](const QByteArray& em) { return ::symlink(QFile::encodeName(privado).constData(), em.constData()); }},
      {"a second name of it", [&](const QByteArray& em) { return ::link(QFile::encodeName(privado).constData(), em.constData()); }},
      {"a link to nothing",
       [&](const QByteArray& em) { return ::symlink(QFile::encodeName(fora.filePath("nada")).constData(), em.constData()); }},
      {"a link to a folder",
       [&](const QByteArray& em) { return ::symlink(QFile::encodeName(fora.filePath("pasta")).constData(), em.constData()); }},
  };
  struct Nome {
    const char* nome;
    int linha;
  };
  for (const Nome& nome : {Nome{"Dados/Dados.ldb", 260}, Nome{"Dados/Temp.ldb", 620}}) {
    for (const Planta& planta : plantas) {
      SCOPED_TRACE(std::string(nome.nome) + " / " + planta.nome);
      for (const QString& resto : restantes(Arquivos_de_Trabalho + QStringList{"Log de Ocorrências.Log", "Dados/Temp.Mdb"}))
        QFile::remove(file(resto));
      const QByteArray em = QFile::encodeName(file(nome.nome));
      ::unlink(em.constData());
      ASSERT_EQ(planta.faz(em), 0);

      const auto execução = executa();

      ASSERT_TRUE(execução.terminou);
      EXPECT_EQ(execução.código, 1);
      esperaRegistro(QStringLiteral("Form_Load"), nome.linha, QStringLiteral("75"));
      EXPECT_FALSE(QFileInfo::exists(file("Dados/Temp.Mdb")));
      EXPECT_EQ(restantes(Arquivos_de_Trabalho), QStringList());
      EXPECT_EQ(zipfixture::readBytes(privado), QByteArray("segredo"));
      struct stat st {};
      ASSERT_EQ(::stat(QFile::encodeName(privado).constData(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0600u);
      EXPECT_FALSE(Existe_Entrada(fora.filePath("nada")));
      EXPECT_EQ(QDir(fora.filePath("pasta")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
      ::unlink(em.constData());
    }
  }
  // The names free again, the next run delivers.
  QFile::remove(file("Log de Ocorrências.Log"));
  const auto execução = executa();
  ASSERT_TRUE(execução.terminou);
  EXPECT_EQ(execução.código, 0);
  EXPECT_TRUE(QFileInfo::exists(file("Dados/Temp.Mdb")));
}

// A start that holds the hand-over longer than the time-out: the run ends with its record and
// leaves nothing it made; the next run, the start gone, delivers.
TEST_F(RenovexProcessoTest, AHandOverHeldPastTheTimeOutEndsTheRunAndTheNextRunDelivers) {
  serve(Caminho_Versão, "124");
  const QByteArray mdb = citação();
  serveArquivo(mdb);
  auto partida = testsupport::startChild(QStringLiteral("renovex-segura-entrega"), {dir_.path()});
  ASSERT_TRUE(testsupport::waitForLine(*partida, QStringLiteral("segura"), 30000))
      << partida->readAllStandardError().toStdString();

  const auto execução = executa({{QStringLiteral("RENOVEX_TEMPO_LIMITE"), QStringLiteral("1")}});

  ASSERT_TRUE(execução.terminou);
  EXPECT_EQ(execução.código, 1);
  esperaRegistro(QStringLiteral("Form_Load"), 620);
  EXPECT_FALSE(QFileInfo::exists(file("Dados/Temp.Mdb")));
  EXPECT_FALSE(QFileInfo::exists(file("Ajuda/cit_0007.txt")));
  EXPECT_EQ(restantes(Arquivos_de_Trabalho), QStringList());

  partida->write("solta\n");
  partida->closeWriteChannel();
  ASSERT_TRUE(partida->waitForFinished(30000));
  QFile::remove(file("Log de Ocorrências.Log"));
  const auto seguinte = executa();
  ASSERT_TRUE(seguinte.terminou);
  EXPECT_EQ(seguinte.código, 0);
  EXPECT_EQ(readFile("Dados/Temp.Mdb"), mdb);
  EXPECT_EQ(restantes(Arquivos_de_Trabalho), QStringList());
}

// An archive over the entry cap is told as such, not as one too large.
TEST_F(RenovexProcessoTest, AnArchiveWithTooManyEntriesIsToldWithItsOwnWords) {
  serve(Caminho_Versão, "124");
  std::vector<Member> muitos;
  for (int i = 0; i < 12001; ++i) muitos.push_back({QByteArray("c") + QByteArray::number(i), "x"});
  serveArquivo(citação(), muitos, 0);

  const auto execução = executa();

  ASSERT_TRUE(execução.terminou);
  EXPECT_EQ(execução.código, 1);
  esperaRegistro(QStringLiteral("Form_Load"), 630, QStringLiteral("7"),
                 QStringLiteral("The archive holds 12003 entries, more than 12000"));
  EXPECT_FALSE(QFileInfo::exists(file("Dados/Temp.Mdb")));
  EXPECT_EQ(restantes(Arquivos_de_Trabalho), QStringList());
}

// --- What another user leaves at the run's fixed names -------------------------------------------------

// The user a run is given when the tests run as root, for a file it must not be able to read.
constexpr int Ninguém = 65534;

// Every fixed name the run reads or writes, with what another user of the folder may leave there: a
// link to a 0600 file outside the folder, a second name of it, a pipe nobody writes to, a folder
// holding a file, and a file the running user may not read. At the run's own work and marker names
// it is removed as what it is and the run delivers; at Temp.Mdb, its journal or its lock file (a
// delivery, or another user's export) it stays as it is and the run ends with its record, the
// waiting export untouched. Either way the run ends within seconds, nothing outside changes, and
// the next run is not stopped silently.
TEST_F(RenovexProcessoTest, WhatAnotherUserLeavesAtAFixedNameNeverHoldsTheRunNorLosesAnExport) {
  serve(Caminho_Versão, "124");
  const QByteArray mdb = citação();
  serveArquivo(mdb);
  QByteArray exportação;
  {
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath("Temp.Mdb");
    sqlite3* banco = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(caminho).constData(), &banco), SQLITE_OK);
    sqlite3_exec(banco, "CREATE TABLE tblPergunta (Texto TEXT); INSERT INTO tblPergunta VALUES ('exportada');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(banco);
    exportação = zipfixture::readBytes(caminho);
  }
  const bool root = ::geteuid() == 0;
  // A run as another user must be able to do everything in the program folder.
  if (root) {
    QDirIterator it(dir_.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString caminho = it.next();
      ::chmod(QFile::encodeName(caminho).constData(), QFileInfo(caminho).isDir() || caminho == file("Renovex") ? 0777 : 0666);
    }
    ::chmod(QFile::encodeName(dir_.path()).constData(), 0777);
    ::chmod(QFile::encodeName(servidos_.path()).constData(), 0755);
  }

  testsupport::Plantio plantio;
  struct Planta {
    std::string nome;
    std::function<bool(const QString& em, const QByteArray& conteúdo)> faz;
    bool ilegível = false;
  };
  std::vector<Planta> plantas;
  for (const auto& planta : plantio.Plantas()) {
    if (plantas.size() == 2) break;  // the link to the 0600 file and its second name
    plantas.push_back({planta.nome, [faz = planta.faz](const QString& em, const QByteArray&) { return faz(em); }});
  }
  for (const auto& planta : testsupport::Plantio::Plantas_Sem_Ligação())
    plantas.push_back({planta.nome, [faz = planta.faz](const QString& em, const QByteArray&) { return faz(em); }});
  plantas.push_back({"a file the running user may not read",
                     [&](const QString& em, const QByteArray& conteúdo) {
                       zipfixture::writeBytes(em, conteúdo);
                       return ::chmod(QFile::encodeName(em).constData(), root ? 0600 : 0) == 0;
                     },
                     true});

  struct Nome {
    const char* nome;
    bool termina;                 // the run ends with its record (else it delivers)
    bool com_exportação;          // an export waits at Temp.Mdb meanwhile
    QString número_ilegível = {}; // the record's number for a file that cannot be read ("": any)
  };
  const std::vector<Nome> nomes = {
      {"Ajuda/Citando.Txt", false, false},       {"Ajuda/Citacao.Tmp", false, false},
      {"Ajuda/Citacao.Zip", false, false},       {"Ajuda/Citação.Mdb", false, false},
      {"Ajuda/Citação.Mdb-journal", false, false}, {"Dados/Temp.Mdb.parcial", false, false},
      {"Dados/Temp.Mdb", true, false, QStringLiteral("70")},
      {"Dados/Temp.Mdb-journal", true, true, QString()},
      {"Dados/Temp.ldb", true, true, QStringLiteral("3050")},
  };
  QStringList todos = {"Log de Ocorrências.Log", "Dados/Temp.Mdb", "Ajuda/cit_0007.txt"};
  for (const Nome& nome : nomes) todos << QString::fromUtf8(nome.nome);
  const auto limpa = [&] {
    for (const QString& nome : todos) {
      ::chmod(QFile::encodeName(file(nome)).constData(), 0600);
      testsupport::Plantio::Remove(file(nome));
    }
    for (const QString& nome : restantes(Arquivos_de_Trabalho)) testsupport::Plantio::Remove(file(nome));
  };
  const auto como_está = [](const QString& caminho) {
    struct stat st {};
    if (::lstat(QFile::encodeName(caminho).constData(), &st) != 0) return QString();
    return QStringLiteral("%1 %2 %3 %4").arg(st.st_ino).arg(st.st_mode).arg(st.st_nlink).arg(st.st_uid);
  };

  for (const Nome& nome : nomes) {
    for (const Planta& planta : plantas) {
      SCOPED_TRACE(std::string(nome.nome) + " / " + planta.nome);
      limpa();
      const QString em = file(QString::fromUtf8(nome.nome));
      if (nome.com_exportação) writeFile("Dados/Temp.Mdb", exportação);
      const QString nome_temp = QString::fromUtf8(nome.nome) == u"Dados/Temp.Mdb" ? QStringLiteral("planted") : QString();
      ASSERT_TRUE(planta.faz(em, nome_temp.isEmpty() ? testsupport::Plantio::Conteúdo() : exportação));
      const QString antes = como_está(em);
      const int usuário = planta.ilegível && root ? Ninguém : -1;

      for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez == 1 ? "the run" : "the next run");
        testsupport::Plantio::Remove(file("Log de Ocorrências.Log"));
        const int pedidos = servidor_->pedidos().size();

        const auto execução = executa({{QStringLiteral("RENOVEX_TEMPO_LIMITE"), QStringLiteral("5")}}, 20000, usuário);

        if (!execução.terminou) {
          ADD_FAILURE() << "the run was still going after 20 seconds";
          break;
        }
        if (!nome.termina) {
          EXPECT_EQ(execução.código, 0);
          if (QFileInfo::exists(file("Log de Ocorrências.Log"))) ADD_FAILURE() << registro().join(u'\n').toStdString();
          EXPECT_EQ(servidor_->pedidos().mid(pedidos), QStringList({Caminho_Versão, Caminho_Arquivo}));
          EXPECT_EQ(readFile("Dados/Temp.Mdb"), mdb);
          EXPECT_FALSE(Existe_Entrada(em));
        } else {
          EXPECT_EQ(execução.código, 1);
          esperaRegistro(QStringLiteral("Form_Load"), 620, planta.ilegível ? nome.número_ilegível : QStringLiteral("75"));
          EXPECT_EQ(como_está(em), antes);
          EXPECT_FALSE(QFileInfo::exists(file("Ajuda/cit_0007.txt")));
          if (nome.com_exportação) EXPECT_EQ(readFile("Dados/Temp.Mdb"), exportação);
        }
        EXPECT_EQ(restantes(Arquivos_de_Trabalho), QStringList());
        EXPECT_FALSE(Existe_Entrada(file("Dados/Temp.Mdb.parcial")));
      }
      if (nome.termina && Existe_Entrada(em)) {
        if (planta.nome == "a folder holding a file")
          EXPECT_EQ(zipfixture::readBytes(em + QStringLiteral("/dentro")), testsupport::Plantio::Conteúdo());
        if (planta.ilegível) {
          ::chmod(QFile::encodeName(em).constData(), 0600);
          EXPECT_EQ(zipfixture::readBytes(em), nome_temp.isEmpty() ? testsupport::Plantio::Conteúdo() : exportação);
        }
      }
      plantio.Confere();
    }
  }
}

}  // namespace

// Ajuda renamed away by another member of the group and replaced by a link to a folder of the
// user's (holding files of the names the archive brings) once the archive is being unpacked into
// it: nothing appears or changes behind the link, and the run delivers nothing and records 75. The
// quotations are large enough for the member to act while the first of them is written; the run is
// tried again until it did.
TEST_F(RenovexProcessoTest, AjudaSwappedForALinkWhileTheArchiveIsUnpackedReachesNothingBehindIt) {
  serve(Caminho_Versão, "124");
  zipfixture::writeBytes(servidos_.filePath("grande.mdb"), citação());
  {
    sqlite3* banco = nullptr;
    sqlite3_open(QFile::encodeName(servidos_.filePath("grande.mdb")).constData(), &banco);
    sqlite3_exec(banco, "CREATE TABLE tblEnchimento (b BLOB); INSERT INTO tblEnchimento VALUES (zeroblob(16000000));",
                 nullptr, nullptr, nullptr);
    sqlite3_close(banco);
  }
  serveArquivo(zipfixture::readBytes(servidos_.filePath("grande.mdb")), {}, 96 * 1024);
  bool trocou = false;
  for (int tentativa = 0; tentativa < 5 && !trocou; ++tentativa) {
    SCOPED_TRACE("attempt " + std::to_string(tentativa + 1));
    for (const QString& nome : restantes(Arquivos_de_Trabalho)) QFile::remove(file(nome));
    QFile::remove(file("Dados/Temp.Mdb"));
    QFile::remove(file("Log de Ocorrências.Log"));
    testsupport::Troca_Em_Descompactação troca(
        {QStringLiteral("Citação.Mdb"), QStringLiteral("cit_0007.txt"), QStringLiteral("cit_9999.txt")});
    troca.Vigia_Primeiro_Membro(file("Ajuda"));
    EXPECT_TRUE(executa().terminou);
    troca.Para();
    trocou = troca.Trocou();
    troca.Confere();
    if (trocou) {
      EXPECT_FALSE(Existe_Entrada(file("Dados/Temp.Mdb")));
      esperaRegistro(QStringLiteral("Form_Load"), 630, QStringLiteral("75"));
    }
    if (HasFailure()) return;
  }
  EXPECT_TRUE(trocou) << "no unpack was under way when the member acted";
}
