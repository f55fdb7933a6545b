// The activity-log report window: the whole log printed with its summary, the log gone only once
// the report is whole, records written meanwhile kept, and Sair during a run.
#include "logs/frmImpressão_Log_De_Ocorrências.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <iostream>
#include <string>

#include "comum/log_ocorrencias.h"
#include "logs/leitura_log.h"
#include "platform/desktop/app.h"
#include "platform/text/cp1252.h"
#include "shared/estado.h"
#include "shared/frmImpressão.h"
#include "support/banco_instalado.h"
#include "support/child_process.h"
#include "support/janelas_modais.h"
#include "support/layout_check.h"
#include "support/nomes_plantados.h"
#include "support/usuario_comum.h"

using namespace Funções_Públicas;

namespace {

QString L(const char* utf8) { return QString::fromUtf8(utf8); }

// Another program appending to the log of the given program folder: one backup record when told
// "grava", then "gravado".
CHILD_ROUTINE("log-acrescenta-backup") {
  App::setPath(args.value(0));
  std::printf("PRONTO\n");
  std::fflush(stdout);
  std::string linha;
  while (std::getline(std::cin, linha)) {
    if (linha != "grava") continue;
    Log_de_Ocorrências::Grava_Backup_Cofrelo(QStringLiteral("Dados/Durante o relatório.Zip"));
    std::printf("gravado\n");
    std::fflush(stdout);
    break;
  }
  return 0;
}

// One report in a process of its own whose address space is bounded to what it holds at its start
// and 768 MB more, so that a report that would swallow the memory fails there instead of taking the
// machine with it. Prints each box it showed ("CAIXA " and its text on one line) and how many
// reports it opened ("ABERTOS n").
CHILD_ROUTINE("log-relatório-limitado") {
  App::setPath(args.value(0));
  testsupport::ScopedFakeDesktop desktop;
  if (const int falha = testsupport::limitAddressSpaceGrowth(768LL << 20)) return falha;
  testsupport::Imprime_Log_de_Ocorrências();
  for (const testsupport::BoxCall& caixa : desktop.fake.boxes)
    std::printf("CAIXA %s\n", QString(caixa.prompt).replace(u'\r', u' ').toUtf8().constData());
  std::printf("ABERTOS %d\n", int(desktop.fake.opened.size()));
  return 0;
}

const QString Relatório = L("Relatórios/Impressão do Log de Ocorrências.Rtf");
const QString Log = L("Log de Ocorrências.Log");

class RelatórioLog : public testsupport::BancoInstaladoTest {
 protected:
  void SetUp() override {
    BancoInstaladoTest::SetUp();
    var_Razão_Social_Atual = L("Norvale Ruverovozod");
    var_Impressão_Retrato = true;
    var_Tamanho_Fonte = 0;
  }
  void TearDown() override {
    var_Canal_Relatório.close();
    BancoInstaladoTest::TearDown();
  }

  // Opens the window as the menu does, presses OK, and answers the report dialog with the highlight
  // colour `cor` (OK) or leaves it with Sair; `depois` runs in the window after its OK returned.
  void executa(int cor, bool confirma = true,
               const std::function<void(frmImpressão_Log_De_Ocorrências&)>& depois = nullptr) {
    frmImpressão_Log_De_Ocorrências janela;
    atual_ = &janela;
    testsupport::Com_Janelas(
        [&] { janela.Show_Modal(); },
        {[&](QWidget& w) {
           auto& log = dynamic_cast<frmImpressão_Log_De_Ocorrências&>(w);
           QTest::mouseClick(log.cmdOk, Qt::LeftButton);
           if (depois) depois(log);
         },
         [&](QWidget& w) {
           auto& diálogo = dynamic_cast<frmImpressão&>(w);
           diálogo.optDestaca_Impressão[cor]->setChecked(true);
           QTest::mouseClick(confirma ? diálogo.cmdOk : diálogo.cmdSair, Qt::LeftButton);
         }});
    atual_ = nullptr;
  }
  frmImpressão_Log_De_Ocorrências* atual_ = nullptr;

  QStringList relatório() const {
    QStringList out = text::fromCp1252(readFile(Relatório)).split(L("\r\n"));
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
  }
  // The report's body: what follows the dialog's opening (header, title, rule, paper).
  QStringList corpo() const {
    const QStringList linhas = relatório();
    for (qsizetype i = 0; i < linhas.size(); ++i)
      if (linhas[i].startsWith(L("\\paperh"))) return linhas.mid(i + 1);
    return {};
  }

  static QString Resumo(const char* período, int b, int r, int e) {
    const QString cabeçalho = L("Resumo do Log de Ocorrências do Período de ") + L(período) + u':';
    auto conta = [](const char* rótulo, int n) {
      return (L(rótulo) + QStringLiteral("%1").arg(n, 7)).leftJustified(137) + L("\\par");
    };
    return QStringList{QString(int(66 - cabeçalho.size() / 2.0) - 1, u' ') + cabeçalho + L("\\par"), L("\\par"),
                       conta("QUANTIDADE DE BACKUP´S REALIZADOS .........:", b), L("\\par"),
                       conta("QUANTIDADE DE BACKUP´S RESTAURADOS ........:", r), L("\\par"),
                       conta("QUANTIDADE DE BACKUP´S EXTERNOS REALIZADOS :", e)}
        .join(u'\n');
  }
  // The summary's lines, from its heading to the last count.
  QString final() const {
    const QStringList linhas = relatório();
    const qsizetype cabeçalho = linhas.indexOf(QRegularExpression(L(" *Resumo do Log.*")));
    return cabeçalho < 0 ? QString() : linhas.mid(cabeçalho, 7).join(u'\n');
  }
};

// A log written by the three programs' own writers, with a damaged line among the records.
QByteArray Escreve_Log(testsupport::FakeDesktop& fake) {
  using namespace Log_de_Ocorrências;
  fake.clock = QDateTime(QDate(2004, 3, 1), QTime(9, 15, 0));
  Grava_Erro_Quiribo(L("Arquivo não encontrado"), L("frmPrincipal"), L("Form_Load"), 10, 53, L("Consulta"),
                     L("Supervisor"));
  fake.clock = QDateTime(QDate(2004, 2, 15), QTime(18, 0, 5));
  Grava_Backup_Cofrelo(L("Dados/Cópia do Banco de Dados.Zip"));
  fake.clock = QDateTime(QDate(2004, 3, 2), QTime(8, 0, 0));
  Grava_Backup_Cofrelo(L("\\\\servidor\\cópias\\Cópia do Banco de Dados.Zip"));
  QFile log(Arquivo());
  EXPECT_TRUE(log.open(QIODevice::Append));
  log.write(QByteArray("{chaves} \\barra\\ indefinidos:\x81\x8D\x8F\x90\x9D nulo:") + QByteArray(1, '\0') +
            " esc:\x1B utf8:\xC3( fim\r\n");
  log.close();
  fake.clock = QDateTime(QDate(2004, 3, 20), QTime(7, 30, 0));
  Grava_Restauração_Cofrelo();
  Grava_Erro_Cofrelo(L("Disco cheio"), L("frmCofrelo"), L("cmdOk_Click"), 0, 61, L("Efetuando cofrelo do banco de dados"),
                     QString());
  fake.clock = QDateTime(QDate(2004, 3, 10), QTime(23, 59, 59));
  Grava_Erro_Renovex(L("Host not found"), L("frmRenovex"), L("Form_Load"), 360, 12007, 1, 8,
                     L("C:\\Arquivos de Programas\\Quiribo"), L("Renovex"));
  fake.clock = QDateTime(QDate(2026, 12, 12), QTime(14, 30, 0));
  QFile lido(Arquivo());
  EXPECT_TRUE(lido.open(QIODevice::ReadOnly));
  return lido.readAll();
}

TEST_F(RelatórioLog, TheWholeLogIsPrintedWithItsSummaryAndThenRemoved) {
  const QByteArray log = Escreve_Log(fake);
  executa(1);

  const QString gerado = file(Relatório);
  EXPECT_EQ(fake.opened, QStringList{gerado});
  const QString golden = QStringLiteral(QUIRIBO_SOURCE_DIR "/tests/logs/golden/log_de_ocorrencias.rtf");
  if (qEnvironmentVariableIsSet("QUIRIBO_GRAVA_GOLDEN")) {
    QFile::remove(golden);
    QFile::copy(gerado, golden);
  }
  QFile esperado(golden);
  ASSERT_TRUE(esperado.open(QIODevice::ReadOnly));
  EXPECT_EQ(readFile(Relatório), esperado.readAll());

  // Every line of the log is in the report as it stood, each after the highlight its record has:
  // the first record plain, and every separator switching.
  const QStringList corpo = this->corpo();
  const QStringList linhas = text::fromCp1252(log).split(L("\r\n"));
  EXPECT_EQ(corpo.value(0), L("\\cf0\\b0"));
  EXPECT_EQ(corpo.value(1), L("Descrição do Erro: Arquivo não encontrado.\\par"));
  EXPECT_EQ(corpo.value(4), L("\\cf1\\b1"));
  EXPECT_EQ(corpo.value(5), QString(135, u'_') + L("\\par"));
  EXPECT_TRUE(corpo.contains(L("\\{chaves\\} \\\\barra\\\\ indefinidos:\\'81\\'8d\\'8f\\'90\\'9d nulo:\\'00 "
                               "esc:\\'1b utf8:") +
                             QChar(0xC3) + L("( fim\\par")));
  EXPECT_EQ(final(), Resumo("15/02/2004 a 20/03/2004", 2, 1, 1));
  EXPECT_FALSE(QFile::exists(file(Log)));
  EXPECT_FALSE(QFile::exists(frmImpressão_Log_De_Ocorrências::Arquivo_de_Trabalho()));
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_TRUE(fake.ends.empty());
  EXPECT_EQ(linhas.size() - 1, corpo.filter(L("\\par")).size() - 8);

  // A reader of RTF takes the report whole.
  if (QStandardPaths::findExecutable(L("unrtf")).isEmpty()) GTEST_SKIP() << "unrtf is not installed";
  QProcess unrtf;
  unrtf.start(L("unrtf"), {L("--text"), gerado});
  ASSERT_TRUE(unrtf.waitForFinished(30000));
  EXPECT_EQ(unrtf.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(unrtf.exitCode(), 0);
  const QString texto = QString::fromUtf8(unrtf.readAllStandardOutput());
  EXPECT_TRUE(texto.contains(L("{chaves} \\barra\\ indefinidos:"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(L("15/02/2004 a 20/03/2004:")));
  EXPECT_TRUE(texto.contains(L("Renovex")));
}

TEST_F(RelatórioLog, NoLogOrAnEmptyOneGivesTheSummaryAlone) {
  for (const bool vazio : {false, true}) {
    SCOPED_TRACE(vazio ? "empty log" : "no log");
    QFile::remove(file(Relatório));
    if (vazio) writeFile(Log, QByteArray());
    executa(0);
    EXPECT_EQ(corpo().value(0), L("\\par")) << "no line before the summary";
    EXPECT_EQ(final(), Resumo("00:00:00 a 00:00:00", 0, 0, 0));
    EXPECT_FALSE(QFile::exists(file(Log)));
    EXPECT_FALSE(QFile::exists(frmImpressão_Log_De_Ocorrências::Arquivo_de_Trabalho()));
  }
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(RelatórioLog, ACancelledDialogPrintsNothingAndLeavesTheLog) {
  const QByteArray log = Escreve_Log(fake);
  bool aberta = false, ok_habilitado = true;
  executa(1, false, [&](frmImpressão_Log_De_Ocorrências& janela) {
    EXPECT_EQ(janela.windowTitle(), L("Impressão do Log de Ocorrências"));
    EXPECT_EQ(janela.HelpTopic(), L("Impressão do Log de Ocorrências"));
    EXPECT_EQ(testsupport::Problemas_de_Layout(janela).join(u'\n'), QString());
    aberta = janela.isVisible();
    ok_habilitado = janela.cmdOk->isEnabled();
    QTest::mouseClick(janela.cmdSair, Qt::LeftButton);
  });
  EXPECT_TRUE(aberta);
  EXPECT_FALSE(ok_habilitado);
  EXPECT_EQ(readFile(Log), log);
  EXPECT_FALSE(QFile::exists(file(Relatório)));
  EXPECT_TRUE(fake.opened.isEmpty());
}

TEST_F(RelatórioLog, ALogWhoseWorkNameIsTakenByAFolderGoesToTheNextWorkName) {
  writeFile(Log, text::toCp1252(L("Cofrelo realizado em 05/05/2005, às 10:00:00 hs\r\nDestino do Backup: \r\n")));
  ASSERT_TRUE(QDir().mkpath(frmImpressão_Log_De_Ocorrências::Arquivo_de_Trabalho()));
  executa(0);
  EXPECT_EQ(corpo().mid(0, 2), (QStringList{L("Cofrelo realizado em 05/05/2005, às 10:00:00 hs\\par"),
                                            L("Destino do Backup: \\par")}));
  EXPECT_EQ(final(), Resumo("05/05/2005 a 05/05/2005", 1, 0, 1));
  EXPECT_FALSE(QFile::exists(file(Log)));
  EXPECT_TRUE(QFileInfo(frmImpressão_Log_De_Ocorrências::Arquivo_de_Trabalho()).isDir());
  EXPECT_FALSE(QFileInfo::exists(frmImpressão_Log_De_Ocorrências::Arquivo_de_Trabalho() + L(".2")));
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(RelatórioLog, AWorkFileLeftByAnEarlierRunIsPrintedFirst) {
  writeFile(L("Log de Ocorrências.Log.Imprimindo"), "Data: 01/01/2001 antes\r\n");
  writeFile(Log, "Data: 02/02/2002 depois\r\n");
  executa(0);
  EXPECT_EQ(corpo().mid(0, 2), (QStringList{L("Data: 01/01/2001 antes\\par"), L("Data: 02/02/2002 depois\\par")}));
  EXPECT_EQ(final(), Resumo("01/01/2001 a 02/02/2002", 0, 0, 0));
  EXPECT_FALSE(QFile::exists(file(Log)));
  EXPECT_FALSE(QFile::exists(frmImpressão_Log_De_Ocorrências::Arquivo_de_Trabalho()));
}

// A link at a work name is nobody's work file: it goes as a link, and the file behind it is neither
// printed nor removed.
TEST_F(RelatórioLog, ALinkAtAWorkNameGoesAsALinkAndWhatLiesBehindItStays) {
  writeFile(L("Alheio.txt"), "Data: 09/09/1999 alheio\r\n");
  for (const char* nome : {"Log de Ocorrências.Log.Imprimindo", "Log de Ocorrências.Log.Imprimindo.2"})
    ASSERT_EQ(::symlink(QFile::encodeName(file(L("Alheio.txt"))).constData(), QFile::encodeName(file(L(nome))).constData()), 0);
  writeFile(Log, "Data: 02/02/2002 log\r\n");
  executa(0);
  EXPECT_EQ(corpo().value(0), L("Data: 02/02/2002 log\\par"));
  EXPECT_FALSE(corpo().join(u' ').contains(L("alheio")));
  EXPECT_EQ(readFile(L("Alheio.txt")), QByteArray("Data: 09/09/1999 alheio\r\n"));
  EXPECT_EQ(QDir(App::Path()).entryList({L("Log de Ocorrências.Log.Imprimindo*")}, QDir::AllEntries | QDir::System),
            QStringList());
}

// Only the programs' own files are printed. A link or a second name of somebody's file at the log's
// name, or a second name, a link or a pipe at a leftover work name, goes as that name alone: the
// report never holds the bytes behind it, and the outside file keeps its bytes and its mode. A pipe
// or a folder at the log's name, which no program writes to, is error 75, told at once: never a
// report that waits for ever.
TEST_F(RelatórioLog, NothingBehindAForeignNameIsPrintedAndNoPipeHoldsTheReport) {
  testsupport::Plantio plantio;
  const QString segredo = QString::fromUtf8(testsupport::Plantio::Conteúdo()).trimmed();
  const QString trabalho = frmImpressão_Log_De_Ocorrências::Arquivo_de_Trabalho();
  for (const bool no_log : {true, false}) {
    for (const auto& planta : plantio.Todas()) {
      const std::string nome = planta.nome;
      if (!no_log && nome == "a folder") continue;  // passed over: see the folder test above
      SCOPED_TRACE(std::string(no_log ? "at the log / " : "at a work name / ") + nome);
      const QString onde = no_log ? file(Log) : trabalho;
      if (!no_log) writeFile(Log, "Data: 02/02/2002 log\r\n");
      ASSERT_TRUE(planta.faz(onde));
      fake.ends.clear();
      fake.boxes.clear();
      QFile::remove(file(Relatório));

      const bool recusado = no_log && (nome == "a FIFO" || nome == "a folder");
      {
        testsupport::Vigia_de_Fila vigia({file(Log), trabalho}, std::chrono::seconds(10));
        frmImpressão_Log_De_Ocorrências janela;
        janela.Form_Load();
        testsupport::Com_Janelas(
            [&] {
              if (recusado)
                EXPECT_THROW(janela.cmdOk_Click(), desktop::ProgramEnded);
              else
                janela.cmdOk_Click();
            },
            {testsupport::Confirma_Impressão()});
        EXPECT_FALSE(vigia.Precisou()) << "the report waited on the pipe";
      }

      EXPECT_FALSE(text::fromCp1252(readFile(Relatório)).contains(segredo));
      plantio.Confere();
      if (recusado) {
        ASSERT_FALSE(fake.boxes.empty());
        EXPECT_TRUE(fake.boxes.back().prompt.contains(L("(Código 75)"))) << fake.boxes.back().prompt.toStdString();
        testsupport::Plantio::Remove(onde);
      } else {
        EXPECT_TRUE(fake.ends.empty());
        struct stat st {};
        EXPECT_NE(::lstat(QFile::encodeName(onde).constData(), &st), 0) << "the foreign name is still there";
        if (!no_log) EXPECT_TRUE(corpo().join(u' ').contains(L("Data: 02/02/2002 log\\par")));
      }
      testsupport::Plantio::Remove(trabalho);
    }
  }
}

// A log this user may not read (another user's, at 0600) is told as what it is, 70, and kept.
TEST_F(RelatórioLog, ALogThisUserMayNotReadIsToldWith70AndKept) {
  COMO_USUÁRIO_COMUM();
  writeFile(Log, "Data: 02/02/2002 log\r\n");
  ASSERT_EQ(::chmod(QFile::encodeName(file(Log)).constData(), 0), 0);
  frmImpressão_Log_De_Ocorrências janela;
  janela.Form_Load();
  testsupport::Com_Janelas([&] { EXPECT_THROW(janela.cmdOk_Click(), desktop::ProgramEnded); },
                           {testsupport::Confirma_Impressão()});
  ASSERT_FALSE(fake.boxes.empty());
  EXPECT_TRUE(fake.boxes.back().prompt.contains(L("(Código 70)"))) << fake.boxes.back().prompt.toStdString();
  // Back under its own name, where the next report finds it as the log.
  EXPECT_TRUE(QFileInfo::exists(file(Log)));
  EXPECT_FALSE(QFileInfo::exists(frmImpressão_Log_De_Ocorrências::Arquivo_de_Trabalho()));
}

// With or without a work file an earlier run left, the log is moved aside before it is read: a
// record another program writes during the report is in the new log, never lost with the printed
// files.
TEST_F(RelatórioLog, ARecordAnotherProgramWritesDuringTheReportStaysInTheLog) {
  for (const bool sobra : {false, true}) {
    SCOPED_TRACE(sobra ? "with a work file left over" : "the log alone");
    QFile::remove(file(Log));
    if (sobra) writeFile(L("Log de Ocorrências.Log.Imprimindo"), "Data: 01/01/2001 antes\r\n");
    Escreve_Log(fake);
    auto outro = testsupport::startChild(L("log-acrescenta-backup"), {App::Path()});
    ASSERT_TRUE(testsupport::waitForLine(*outro, L("PRONTO")));
    bool gravado = false;
    fake.onEvents = [&] {
      if (gravado) return;
      gravado = true;
      outro->write("grava\n");
      EXPECT_TRUE(testsupport::waitForLine(*outro, L("gravado")));
    };
    executa(0);
    fake.onEvents = nullptr;
    outro->waitForFinished(10000);

    ASSERT_TRUE(gravado);
    const QStringList log = text::fromCp1252(readFile(Log)).split(L("\r\n"));
    ASSERT_EQ(log.size(), 5);
    EXPECT_TRUE(log[0].startsWith(L("Cofrelo realizado em ")));
    EXPECT_EQ(log[1], L("Destino do Backup: Dados/Durante o relatório.Zip"));
    EXPECT_FALSE(corpo().contains(L("Destino do Backup: Dados/Durante o relatório.Zip\\par")));
    if (sobra) EXPECT_EQ(corpo().value(0), L("Data: 01/01/2001 antes\\par"));
    EXPECT_EQ(final(), Resumo(sobra ? "01/01/2001 a 20/03/2004" : "15/02/2004 a 20/03/2004", 2, 1, 1));
    EXPECT_EQ(QDir(App::Path()).entryList({L("Log de Ocorrências.Log.Imprimindo*")}, QDir::AllEntries), QStringList());
  }
}

// Work files of earlier runs are printed oldest first; the log follows them under a new work name.
TEST_F(RelatórioLog, WorkFilesOfEarlierRunsArePrintedInTheirOrderAndTheLogAfterThem) {
  writeFile(L("Log de Ocorrências.Log.Imprimindo"), "Data: 01/01/2001 primeiro\r\n");
  writeFile(L("Log de Ocorrências.Log.Imprimindo.10"), "Data: 03/03/2003 terceiro\r\n");
  writeFile(L("Log de Ocorrências.Log.Imprimindo.2"), "Data: 02/02/2002 segundo\r\n");
  writeFile(L("Log de Ocorrências.Log.Imprimindo.x"), "não é de trabalho\r\n");
  writeFile(Log, "Data: 04/04/2004 log\r\n");
  executa(0);
  EXPECT_EQ(corpo().mid(0, 4), (QStringList{L("Data: 01/01/2001 primeiro\\par"), L("Data: 02/02/2002 segundo\\par"),
                                            L("Data: 03/03/2003 terceiro\\par"), L("Data: 04/04/2004 log\\par")}));
  EXPECT_EQ(final(), Resumo("01/01/2001 a 04/04/2004", 0, 0, 0));
  EXPECT_FALSE(QFile::exists(file(Log)));
  EXPECT_EQ(QDir(App::Path()).entryList({L("Log de Ocorrências.Log.Imprimindo*")}, QDir::AllEntries),
            QStringList{L("Log de Ocorrências.Log.Imprimindo.x")});
}

// Sair (or the close box) stays on while the report runs and stops it: nothing is shown, the log
// is kept whole for the next report, and the window closes once the run has returned.
TEST_F(RelatórioLog, SairDuringARunStopsItKeepsTheLogAndClosesAfterItAndASecondOkDoesNothing) {
  QByteArray log;
  for (int i = 0; i < 3; ++i) log += "Data: 03/03/2003\r\n" + QByteArray(135, '_') + "\r\n\r\n";
  for (const bool caixa : {false, true}) {
    SCOPED_TRACE(caixa ? "close box" : "Sair");
    writeFile(Log, log);
    fake.opened.clear();
    bool sair_ligado = false, ainda_aberta = false, fechada = false;
    int yields_após_sair = 0;
    QString problemas = L("never looked");
    fake.onEvents = [&] {
      if (fechada) ++yields_após_sair;
      if (!atual_ || var_Contador_Progresso != 2 || fechada) return;
      fechada = true;
      sair_ligado = atual_->cmdSair->isEnabled();
      problemas = testsupport::Problemas_de_Layout(*atual_).join(u'\n');  // with the progress in its caption
      if (caixa) atual_->close();
      else QTest::mouseClick(atual_->cmdSair, Qt::LeftButton);
      ainda_aberta = atual_->isVisible();
      atual_->cmdOk_Click();  // a click that reached it while it runs: no second dialog
    };
    executa(0, true, [&](frmImpressão_Log_De_Ocorrências& janela) { EXPECT_FALSE(janela.isVisible()); });
    fake.onEvents = nullptr;
    EXPECT_TRUE(fechada);
    EXPECT_TRUE(sair_ligado);
    EXPECT_TRUE(ainda_aberta);  // never closed under its own run
    EXPECT_EQ(yields_após_sair, 0);
    EXPECT_EQ(problemas, QString());
    EXPECT_EQ(corpo().value(0), L("Data: 03/03/2003\\par"));
    EXPECT_EQ(final(), QString());  // stopped before the summary
    EXPECT_TRUE(fake.opened.isEmpty());
    EXPECT_EQ(readFile(L("Log de Ocorrências.Log.Imprimindo")), log);

    // The next report prints what the stopped one left, and only then is it gone.
    executa(0);
    EXPECT_EQ(final(), Resumo("03/03/2003 a 03/03/2003", 0, 0, 0));
    EXPECT_EQ(fake.opened.size(), 1);
    EXPECT_FALSE(QFile::exists(file(Log)));
    EXPECT_FALSE(QFile::exists(frmImpressão_Log_De_Ocorrências::Arquivo_de_Trabalho()));
  }
}

// A line longer than any record, in the log or in a work file an earlier run left, is told once with
// the file's name and the line's number; nothing is printed or deleted. The log goes back under its
// own name; a refused file goes there too when the name is free, else aside under ".Recusado", never
// over a log the programs started during the report; the next report then prints what is left.
TEST_F(RelatórioLog, ALineTooLongIsToldOnceAndTheFileIsPutBackWhole) {
  const QString trabalho = frmImpressão_Log_De_Ocorrências::Arquivo_de_Trabalho();
  const QString recusado = file(Log) + L(".Recusado");
  const QByteArray longo = "Data: 01/01/2001 antes\r\nDescrição\r\n" +
                           QByteArray(Log_de_Ocorrências::Limite_Linha + 1, 'x') + "\r\nfim\r\n";
  const QByteArray curto = "Data: 02/02/2002 log\r\n";
  struct Caso {
    const char* nome;
    bool sobra;     // the long line is in a work file left over, the log is short
    bool durante;   // another program starts a new log while the report runs
    QString onde;   // where the refused file is afterwards
  };
  const Caso casos[] = {
      {"the log", false, false, file(Log)},
      {"the log, a new log started meanwhile", false, true, recusado},
      {"a work file left over", true, false, recusado},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    writeFile(c.sobra ? L("Log de Ocorrências.Log.Imprimindo") : Log, longo);
    if (c.sobra) writeFile(Log, curto);
    QFile::remove(file(Relatório));
    fake.boxes.clear();
    fake.opened.clear();
    bool gravado = false;
    fake.onEvents = [&] {
      if (!c.durante || gravado) return;
      gravado = true;
      Log_de_Ocorrências::Grava_Backup_Cofrelo(L("Dados/Durante o relatório.Zip"));
    };
    executa(0, true, [](frmImpressão_Log_De_Ocorrências& janela) {
      EXPECT_FALSE(janela.cmdOk->isEnabled());
      QTest::mouseClick(janela.cmdSair, Qt::LeftButton);
    });
    fake.onEvents = nullptr;

    ASSERT_EQ(fake.boxes.size(), 1u);
    const QString caixa = fake.boxes[0].prompt;
    EXPECT_TRUE(caixa.startsWith(L("O arquivo ") + c.onde + L(" não pôde ser impresso, pois a sua linha 3 tem mais de "
                                                              "1.048.576 bytes")))
        << caixa.toStdString();
    EXPECT_TRUE(caixa.contains(L("Nada foi impresso e nada do arquivo foi apagado")));
    EXPECT_EQ(caixa.contains(L("guardado com este nome")), c.onde == recusado);
    EXPECT_TRUE(fake.opened.isEmpty());
    EXPECT_TRUE(fake.ends.empty());
    EXPECT_EQ(readFile(c.onde == recusado ? L("Log de Ocorrências.Log.Recusado") : Log), longo);
    EXPECT_EQ(QDir(App::Path()).entryList({L("Log de Ocorrências.Log.Imprimindo*")}, QDir::AllEntries | QDir::System),
              QStringList());
    if (c.onde == recusado) {
      const QString log = text::fromCp1252(readFile(Log));
      EXPECT_TRUE(c.durante ? log.contains(L("Destino do Backup: Dados/Durante o relatório.Zip")) : log == curto);

      // The next report prints the log and leaves the file kept aside as it is.
      QFile::remove(file(Relatório));
      fake.boxes.clear();
      executa(0);
      EXPECT_TRUE(fake.boxes.empty());
      EXPECT_EQ(fake.opened.size(), 1);
      EXPECT_FALSE(QFile::exists(file(Log)));
      EXPECT_EQ(readFile(L("Log de Ocorrências.Log.Recusado")), longo);
      QFile::remove(recusado);
    }
    QFile::remove(file(Log));
    QFile::remove(trabalho);
  }
}

// A sparse log of 20 GB without a line end (one truncate by anyone who may write to the folder), at
// the log or as a work file an earlier run left, in a report whose memory is bounded: told with its
// size, put back whole, and the next report ends as well.
TEST_F(RelatórioLog, ASparseLogOfTwentyGigabytesIsToldAndPutBackAndTheNextReportRuns) {
  const qint64 vinte = 20LL << 30;
  const QString recusado = file(Log) + L(".Recusado");
  auto relatório = [&](QStringList& caixas) {
    QFile::remove(file(Relatório));
    auto filho = testsupport::startChild(L("log-relatório-limitado"), {App::Path()});
    EXPECT_TRUE(filho->waitForFinished(120000));
    EXPECT_EQ(filho->exitStatus(), QProcess::NormalExit) << filho->readAllStandardError().toStdString();
    EXPECT_EQ(filho->exitCode(), 0) << filho->readAllStandardError().toStdString();
    caixas.clear();
    int abertos = -1;
    for (const QString& linha : QString::fromUtf8(filho->readAllStandardOutput()).split(u'\n')) {
      if (linha.startsWith(L("CAIXA "))) caixas << linha.mid(6);
      if (linha.startsWith(L("ABERTOS "))) abertos = linha.mid(8).toInt();
    }
    return abertos;
  };
  for (const bool sobra : {false, true}) {
    SCOPED_TRACE(sobra ? "a work file left over" : "the log");
    writeFile(sobra ? L("Log de Ocorrências.Log.Imprimindo") : Log, QByteArray());
    ASSERT_TRUE(QFile::resize(sobra ? frmImpressão_Log_De_Ocorrências::Arquivo_de_Trabalho() : file(Log), vinte));
    if (sobra) writeFile(Log, "Data: 02/02/2002 log\r\n");
    const QString onde = sobra ? recusado : file(Log);

    QStringList caixas;
    EXPECT_EQ(relatório(caixas), 0);
    ASSERT_EQ(caixas.size(), 1);
    EXPECT_TRUE(caixas[0].startsWith(L("O arquivo ") + onde + L(" não pôde ser impresso, pois ele tem 21.474.836.480 "
                                                               "bytes, e o relatório não imprime um arquivo de mais de "
                                                               "1.073.741.824 bytes")))
        << caixas[0].toStdString();
    EXPECT_EQ(QFileInfo(onde).size(), vinte);
    EXPECT_EQ(QDir(App::Path()).entryList({L("Log de Ocorrências.Log.Imprimindo*")}, QDir::AllEntries | QDir::System),
              QStringList());

    if (sobra) {
      // The log went back under its name and the next report prints it.
      EXPECT_EQ(readFile(Log), QByteArray("Data: 02/02/2002 log\r\n"));
      EXPECT_EQ(relatório(caixas), 1);
      EXPECT_TRUE(caixas.isEmpty());
      EXPECT_FALSE(QFile::exists(file(Log)));
      EXPECT_EQ(QFileInfo(recusado).size(), vinte);
    } else {
      // The next report finds it again and tells it again: never stuck, nothing lost.
      EXPECT_EQ(relatório(caixas), 0);
      EXPECT_EQ(caixas.size(), 1);
      EXPECT_EQ(QFileInfo(file(Log)).size(), vinte);
    }
    QFile::remove(file(Log));
    QFile::remove(recusado);
  }
}

}  // namespace
