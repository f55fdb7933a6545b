/*
 * Drives the report dialog and the RTF writer behind it, then inspects the file they leave. The
 * two halves share global state: title, company, orientation, colour and font size go in, while
 * the confirmation flag, the file name and the open channel come out. Tests therefore set the
 * title and orientation before building a window, because its constructor reads them and resets
 * others. A confirmed dialog leaves the channel open for the report body, so it must be closed
 * before the file is read.
 */
#include "shared/frmImpressão.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/text/vb.h"
#include "shared/relatório.h"
#include "shared/relatório_fixture.h"
#include "support/nomes_plantados.h"

namespace {

using namespace Funções_Públicas;
using testsupport::RelatórioTest;

QString L(const char* utf8) { return QString::fromUtf8(utf8); }

// The opening declares code page 1252, which is why a character outside it, such as the omega used
// below, has to be written as a Unicode escape.
const QString kAbertura =
    L("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl{\\f0\\fnil\\fcharset0 Courier New;}}");
// Measures are in twips, 1440 to the inch. Landscape swaps the two paper measures and adds its
// keyword; the comparison is textual, so the order of the control words counts.
const QString kPapelRetrato = L("\\paperh17010\\paperw12242\\margl437\\margr437\\margt102\\margb663");
const QString kPapelPaisagem =
    L("\\landscape\\paperh12242\\paperw17010\\margl232\\margr731\\margt936\\margb731");
// The fake clock stands at 12/12/2026 14:30:00.
const QString kImpressoEm = L("Impresso em 12/12/2026, às 14:30:00 hs");

class Impressão : public RelatórioTest {
 protected:
  // Names the report and presses OK, as the user would; gives back the lines of the file.
  QStringList gera(frmImpressão& janela, const QString& nome) {
    // Replaces the name that the constructor derived from the title.
    janela.txtCaminho->setText(nome);
    janela.cmdOk->click();
    // Closing hands the remaining bytes to the disk; reading earlier could miss the last lines.
    var_Canal_Relatório.close();
    return linhas(L("Relatórios/") + nome + L(".Rtf"));
  }
};

// --- the golden reports -----------------------------------------------------------------------

struct Golden {
  // Serves as report name, as golden file name and as test name, so it keeps to letters, digits
  // and underscores.
  const char* nome;
  bool retrato;
  // Index of the highlight option to click; 0 is the one that turns highlighting off.
  int cor;
};

class RelatórioGolden : public Impressão, public ::testing::WithParamInterface<Golden> {};

// What a report window writes once the dialog gave the go-ahead: a heading through the line buffer,
// highlighted rows with numbers, a title, a wrapped paragraph, a centred line and a page break.
void Escreve_Corpo() {
  // A reference to the shared line buffer, so every replace edits the line in place. Each text is
  // as long as the span it replaces (6, 9 and 5 characters), which keeps the later columns where
  // they are.
  QString& linha = var_Linha_Impressão;
  Destaca_Impressão(true);
  Configura_Impressora(false, true, false);
  linha.replace(0, 6, L("Código"));
  linha.replace(8, 9, L("Descrição"));
  linha.replace(50, 5, L("Valor"));
  Imprime(linha, 0, false);
  Configura_Impressora(false, false, false);
  struct Linha {
    int código;
    const char* descrição;
    double valor;
  };
  // The rows carry what an RTF writer can trip over: braces, a backslash, a letter outside code
  // page 1252 and a zero amount.
  for (const Linha& l : {Linha{1, "Cadeira {azul}", 1234.5}, Linha{22, "Mesa \\ banco", 0},
                         Linha{333, "\xCE\xA9mega e ma\xC3\xA7\xC3\xA3", 987654.321}}) {
    Destaca_Impressão(false);
    linha.replace(0, 6, Formata_Expressão(l.código, 6, 0, false));
    // Padding to 20 keeps the length of the span, so the amount still starts at column 40. The
    // buffer holds plain characters; escaping has to wait until the line is written, or a brace
    // would take two columns.
    linha.replace(8, 20, QString::fromUtf8(l.descrição).leftJustified(20));
    linha.replace(40, 15, Formata_Expressão(l.valor, 15, 2, true));
    Imprime(vb::RTrim(linha), 0, false);
  }
  Destaca_Impressão(true);
  Imprime(QString(), 0, false);
  Centraliza_Relatório(L("Observações"), true);
  // Wrapped at 30 characters. The long word fits on no line and is cut: two repetitions of 14
  // letters plus 2 more make 30, and the rest starts the next line, as the unrtf check below
  // expects.
  Edita_Parágrafo(L("O relatório mostra {chaves}, barras \\ e acentos:   ação, coração. "
                    "Uma palavra enorme: paralelepipedoparalelepipedoparalelepipedo e o fim."),
                  30, true, false);
  Centraliza_Relatório(L("Fim"), false);
  Imprime(L("Segunda página"), 1, true);
  Imprime(L("Última linha"), 5, false);
}

TEST_P(RelatórioGolden, MatchesByteForByteAndConverts) {
  const Golden g = GetParam();
  var_Razão_Social_Atual = L("Norvale Ruverovozod {Matriz}");
  var_Título_Relatório = L("Relatório de Teste");
  const QString nome = QString::fromLatin1(g.nome);

  // The dialog shown modally and driven with the mouse and keyboard.
  QTimer::singleShot(0, [&] {
    // Runs inside the event loop of exec(), which blocks the test body; the timer has to be queued
    // beforehand. A failed ASSERT leaves only this lambda, and the guard timer then ends the
    // dialog.
    auto* janela = dynamic_cast<frmImpressão*>(QApplication::activeModalWidget());
    ASSERT_NE(janela, nullptr);
    // An option takes a click on its round mark, at its left.
    auto clica = [](QRadioButton* opção) {
      QTest::mouseClick(opção, Qt::LeftButton, {}, QPoint(6, opção->height() / 2));
    };
    clica(janela->optOrientação_Relatório[g.retrato ? 1 : 0]);
    clica(janela->optDestaca_Impressão[g.cor]);
    // Selecting everything makes the typed name replace the suggested one instead of being added
    // to it.
    janela->txtCaminho->selectAll();
    QTest::keyClicks(janela->txtCaminho, nome);
    QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
  });
  QTimer guarda;
  // Without this guard a dialog that never closes would hang the whole run; after ten seconds it
  // is closed and the checks below fail instead.
  guarda.callOnTimeout([] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  guarda.start(10000);
  QWidget relatórios;
  relatórios.setWindowTitle(L("Relatórios"));
  {
    // The window is gone before the body is written, so everything the report still needs must
    // live in the globals and the open channel.
    frmImpressão janela(&relatórios);
    janela.exec();
  }
  ASSERT_TRUE(var_Impressão_Confirmada);
  Escreve_Corpo();
  // Finishes the document and hands it to the desktop, which the fake records in fake.opened.
  Fecha_Arquivo_Rtf(&relatórios);

  const QString gerado = file(L("Relatórios/") + nome + L(".Rtf"));
  EXPECT_EQ(fake.opened, QStringList{gerado});
  const QString golden = QStringLiteral(QUIRIBO_SOURCE_DIR "/tests/shared/golden/") + nome + L(".rtf");
  // Setting this variable records the current output as the new reference, so the comparison that
  // follows passes by construction. The old file is removed first because QFile::copy does not
  // overwrite.
  if (qEnvironmentVariableIsSet("QUIRIBO_GRAVA_GOLDEN")) {
    QFile::remove(golden);
    QFile::copy(gerado, golden);
  }
  QFile esperado(golden);
  ASSERT_TRUE(esperado.open(QIODevice::ReadOnly)) << golden.toStdString();
  EXPECT_EQ(readFile(L("Relatórios/") + nome + L(".Rtf")), esperado.readAll());

  // One document group, closed by the last character: no text opens or closes a group of its own.
  const QByteArray rtf = readFile(L("Relatórios/") + nome + L(".Rtf"));
  int profundidade = 0;
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      // Skips the character after a backslash, so an escaped brace counts as text and not as the
      // start or end of a group.
      ++i;
    } else if (rtf[i] == '{') {
      ++profundidade;
    } else if (rtf[i] == '}') {
      --profundidade;
      // The depth may reach zero only at the final brace, which is followed by two bytes of line
      // ending and hence sits at size() - 3.
      ASSERT_TRUE(profundidade > 0 || i == rtf.size() - 3) << "group closed early at " << i;
    }
  }
  EXPECT_EQ(profundidade, 0);

  // A reader of RTF takes it whole, and shows the escaped characters as typed.
  if (QStandardPaths::findExecutable(L("unrtf")).isEmpty()) GTEST_SKIP() << "unrtf is not installed";
  // Without unrtf the test is reported as skipped from here on, but the comparison of bytes and
  // the count of groups have already run.
  QProcess unrtf;
  unrtf.start(L("unrtf"), {L("--text"), gerado});
  ASSERT_TRUE(unrtf.waitForFinished(30000));
  EXPECT_EQ(unrtf.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(unrtf.exitCode(), 0);
  const QString texto = QString::fromUtf8(unrtf.readAllStandardOutput());
  EXPECT_TRUE(texto.contains(L("Cadeira {azul}"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(L("Mesa \\ banco")));
  EXPECT_TRUE(texto.contains(L("paralelepipedoparalelepipedopa\nralelepipedo e o fim.")));
  // Any complaint of the reader counts as a failure, even if the text came out right.
  EXPECT_TRUE(unrtf.readAllStandardError().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Relatórios, RelatórioGolden,
                         ::testing::Values(Golden{"retrato_destaque", true, 1},
                                           Golden{"retrato_sem_destaque", true, 0},
                                           Golden{"paisagem_destaque", false, 10},
                                           Golden{"paisagem_sem_destaque", false, 0}),
                         [](const auto& info) { return std::string(info.param.nome); });

// --- the dialog -------------------------------------------------------------------------------

TEST_F(Impressão, LoadingSetsTheDefaults) {
  // The globals start at values other than the defaults, so the test can tell which ones the
  // constructor resets (confirmation, query, duplicate flag, colour, highlight) and which it takes
  // over (title and orientation).
  var_Título_Relatório = L("Impressão das Dinâmicas");
  var_Impressão_Retrato = false;
  var_Cor_Relatório = 5;
  var_Destaque_Ativo = false;
  var_Impressão_Confirmada = true;
  var_Instrução_SQL = L("Select * From tblDinâmica");
  var_Exibe_Duplicidade = true;
  frmImpressão janela;
  EXPECT_EQ(janela.windowTitle(), L("Configuração da impressão dos relatórios"));
  EXPECT_EQ(var_Rotina_Atual, L("frmImpressão"));
  EXPECT_FALSE(var_Impressão_Confirmada);
  EXPECT_TRUE(var_Instrução_SQL.isEmpty());
  EXPECT_FALSE(var_Exibe_Duplicidade);
  EXPECT_TRUE(janela.optOrientação_Relatório[0]->isChecked());
  EXPECT_FALSE(var_Impressão_Retrato);
  // The highlight is blue at every opening, whatever was chosen before.
  EXPECT_TRUE(janela.optDestaca_Impressão[1]->isChecked());
  EXPECT_EQ(var_Cor_Relatório, 1);
  EXPECT_TRUE(var_Destaque_Ativo);
  EXPECT_EQ(janela.txtCaminho->text(), var_Título_Relatório);
  EXPECT_EQ(janela.lblCaminho->text(), App::Path() + L("/Relatórios/Impressão das Dinâmicas"));
  // The controls carry their array index in the object name, and index 10 must find the same
  // option as in the array.
  EXPECT_EQ(janela.findChild<QRadioButton*>(L("optDestaca_Impressão(10)"))->text(), L("Rosa"));
  EXPECT_EQ(janela.findChild<QRadioButton*>(L("optOrientação_Relatório(1)"))->text(), L("&Retrato"));

  // An empty title and one made of blanks both count as missing when a file name is suggested.
  for (const QString& título : {QString(), L("   ")}) {
    var_Título_Relatório = título;
    frmImpressão outra;
    EXPECT_EQ(outra.txtCaminho->text(), L("Nome do Relatório"));
  }
}

TEST_F(Impressão, OptionsSetOrientationAndHighlight) {
  frmImpressão janela;
  // Options act on the globals at the click, before OK. Index 0 is landscape and 1 is portrait.
  janela.optOrientação_Relatório[0]->click();
  EXPECT_FALSE(var_Impressão_Retrato);
  janela.optOrientação_Relatório[1]->click();
  EXPECT_TRUE(var_Impressão_Retrato);
  janela.optDestaca_Impressão[0]->click();
  EXPECT_EQ(var_Cor_Relatório, 0);
  EXPECT_FALSE(var_Destaque_Ativo);
  janela.optDestaca_Impressão[7]->click();
  EXPECT_EQ(var_Cor_Relatório, 7);
  EXPECT_TRUE(var_Destaque_Ativo);
}

TEST_F(Impressão, OkWritesTheOpeningAndHandsTheFileOver) {
  var_Título_Relatório = L("Dinâmicas");
  frmImpressão janela;
  janela.optDestaca_Impressão[6]->click();
  const QStringList l = gera(janela, L("Dinâmicas"));
  // The header fills 130 characters: 19 for the company, 38 for the date and 8 for the page label
  // leave 65 blanks, divided into 22 and 43.
  const QString cabeçalho =
      L("Norvale Ruverovozod") + QString(22, u' ') + kImpressoEm + QString(43, u' ') + L("Página: ");
  ASSERT_EQ(cabeçalho.size(), 130);
  // Colour 6 yields a table with a single entry. The title of 9 characters is centred in 58, so
  // (58 - 9) / 2 gives 24 blanks, and the paper line comes last.
  EXPECT_EQ(l, (QStringList{kAbertura, L("{\\colortbl ;\\red0\\green128\\blue128;}"),
                            L("\\viewkind4\\uc1\\pard\\f0\\fs14\\i0\\b0 {\\info}{\\header\\fs14{") +
                                cabeçalho + L(" }{\\chpgn}\\par"),
                            L("\\par"), L("\\fs32\\b ") + QString(24, u' ') + L("Dinâmicas\\b0\\par"),
                            L("\\fs14 ") + QString(135, u'_') + L("\\par"), L("\\par}"), kPapelRetrato}));
  EXPECT_TRUE(var_Impressão_Confirmada);
  EXPECT_EQ(janela.result(), QDialog::Accepted);
  // The buffer is left blank at its full width, ready for a report body that fills columns by
  // replacing them.
  EXPECT_EQ(var_Linha_Impressão, QString(137, u' '));
  EXPECT_EQ(var_Arquivo_Relatório, file(L("Relatórios/Dinâmicas.Rtf")));
  EXPECT_EQ(var_Tamanho_Fonte, 14);
}

TEST_F(Impressão, HeaderLineIsSpreadTo130Characters) {
  struct Caso {
    QString empresa;
    QString linha;
  };
  const QString cinquenta(50, u'E'), longa(130, u'E');
  const Caso casos[] = {
      {cinquenta, cinquenta + QString(12, u' ') + kImpressoEm + QString(22, u' ') + L("Página: ")},
      {L(""), QString(28, u' ') + kImpressoEm + QString(56, u' ') + L("Página: ")},
      {longa, longa + kImpressoEm + L("Página: ")},
      {L("A\\B {C}"),
       L("A\\\\B \\{C\\}") + QString(26, u' ') + kImpressoEm + QString(51, u' ') + L("Página: ")},
  };
  // The first gap takes a third of the free space, rounded up. For 50 characters 34 remain, giving
  // 12 and 22; with nothing left both gaps vanish and the line simply grows past 130. Escaped text
  // counts as shown: 7 characters leave 77, giving 26 and 51.
  for (const Caso& c : casos) {
    var_Razão_Social_Atual = c.empresa;
    var_Título_Relatório = L("T");
    frmImpressão janela;
    EXPECT_EQ(gera(janela, L("cabeçalho")).value(2),
              L("\\viewkind4\\uc1\\pard\\f0\\fs14\\i0\\b0 {\\info}{\\header\\fs14{") + c.linha +
                  L(" }{\\chpgn}\\par"))
        << c.empresa.size();
    // Removed because the next round uses the same name and would otherwise be asked about
    // replacing the report.
    QFile::remove(file(L("Relatórios/cabeçalho.Rtf")));
  }
}

TEST_F(Impressão, TitleIsCentredAndTooLongATitleStartsAtTheMargin) {
  struct Caso {
    int tamanho;
    bool retrato;
    int brancos;
  };
  const Caso casos[] = {{20, true, 19}, {20, false, 27}, {58, true, 0},   {59, true, 0},
                        {74, false, 0}, {80, true, 0},   {200, false, 0}, {1, true, 28}};
  // The title is centred in 58 characters in portrait and 74 in landscape, rounded down: 20
  // characters give 19 or 27 blanks, 1 gives 28. From the full width upwards no blanks are written
  // and the title is not cut.
  for (const Caso& c : casos) {
    var_Título_Relatório = QString(c.tamanho, u't');
    var_Impressão_Retrato = c.retrato;
    frmImpressão janela;
    const QStringList l = gera(janela, L("título"));
    EXPECT_EQ(l.value(4), L("\\fs32\\b ") + QString(c.brancos, u' ') + var_Título_Relatório + L("\\b0\\par"))
        << c.tamanho << " " << c.retrato;
    EXPECT_EQ(l.value(7), c.retrato ? kPapelRetrato : kPapelPaisagem);
    var_Impressão_Retrato = true;
    QFile::remove(file(L("Relatórios/título.Rtf")));
  }
  var_Título_Relatório = L("Preços {2026} \\ Ω");
  frmImpressão janela;
  // The title has 17 characters before escaping, hence 20 blanks. Omega is written by its decimal
  // code 937, followed by a question mark for readers without Unicode.
  EXPECT_EQ(gera(janela, L("título")).value(4),
            L("\\fs32\\b ") + QString(20, u' ') + L("Preços \\{2026\\} \\\\ \\u937?\\b0\\par"));
}

TEST_F(Impressão, EmptyTitleWritesNoHeaderGroupButABlankOneDoes) {
  var_Título_Relatório.clear();
  var_Cor_Relatório = 0;
  {
    frmImpressão janela;
    // Presetting the colour is not enough, since the constructor goes back to blue; the click is
    // what removes the colour table from the file.
    janela.optDestaca_Impressão[0]->click();
    EXPECT_EQ(gera(janela, L("sem")),
              (QStringList{kAbertura, L("\\viewkind4\\uc1\\pard\\f0\\fs14"), kPapelRetrato}));
  }
  var_Título_Relatório = L("   ");
  frmImpressão janela;
  janela.optDestaca_Impressão[0]->click();
  const QStringList l = gera(janela, L("brancos"));
  // One line fewer than in a highlighted report, because the colour table is absent; the title
  // therefore moves to index 3.
  ASSERT_EQ(l.size(), 7);
  EXPECT_TRUE(l[1].startsWith(L("\\viewkind4\\uc1\\pard\\f0\\fs14\\i0\\b0 {\\info}{\\header")));
  EXPECT_EQ(l[3], L("\\fs32\\b ") + QString(27, u' ') + L("   \\b0\\par"));
}

TEST_F(Impressão, FontSizeIsKeptInPortraitAndAlways18InLandscape) {
  var_Título_Relatório = L("T");
  // Sizes are in half-points, as RTF counts them. Portrait respects the value found here, while
  // landscape overwrites it with 18.
  var_Tamanho_Fonte = 16;
  {
    frmImpressão janela;
    const QStringList l = gera(janela, L("retrato"));
    EXPECT_TRUE(l.value(2).contains(L("\\fs16\\i0\\b0 {\\info}{\\header\\fs16{")));
    EXPECT_TRUE(l.value(5).startsWith(L("\\fs16 ___")));
  }
  frmImpressão janela;
  janela.optOrientação_Relatório[0]->click();
  const QStringList l = gera(janela, L("paisagem"));
  EXPECT_TRUE(l.value(2).contains(L("\\fs18\\i0\\b0 {\\info}{\\header\\fs18{")));
  EXPECT_EQ(var_Tamanho_Fonte, 18);
}

TEST_F(Impressão, EmptyNameDrawsEightDigitsAndCapitals) {
  // Draws of Int(Rnd * 90): codes that are no digit or capital letter are drawn again.
  fake.rndValues = {0.1f, 0.6f, 0.7f, 0.8f, 0.99f, 0.534f, 0.55f, 0.72f, 0.75f, 0.74f, 0.73f};
  // Traced through the draws: 0.1 gives 9 and is rejected, 0.6 gives 54, the digit 6, and 0.8
  // gives 72, the letter H. The values 0.7 and 0.72 fall between the digits and the capitals and
  // are rejected too, so eleven draws yield eight characters. The highest code is 89, so Z never
  // occurs.
  frmImpressão janela;
  janela.txtCaminho->clear();
  janela.cmdOk->click();
  EXPECT_EQ(fake.randomizes, 1);
  EXPECT_EQ(var_Arquivo_Relatório, file(L("Relatórios/6HY01CBA.Rtf")));
  EXPECT_TRUE(QFile::exists(var_Arquivo_Relatório));

  // With the generator's own sequence, only "0"-"9" and "A"-"Y" ever come out.
  QRegularExpression formato(L("/[0-9A-Y]{8}\\.Rtf$"));
  for (int i = 0; i < 20; ++i) {
    frmImpressão outra;
    outra.txtCaminho->clear();
    outra.cmdOk->click();
    var_Canal_Relatório.close();
    EXPECT_TRUE(formato.match(var_Arquivo_Relatório).hasMatch()) << var_Arquivo_Relatório.toStdString();
  }
}

TEST_F(Impressão, ExistingReportIsReplacedOnlyAfterYes) {
  writeFile(L("Relatórios/Antigo.Rtf"), "antigo");
  // Two boxes appear in turn: a notice that is merely acknowledged, then the question whose answer
  // decides.
  fake.boxAnswers = {desktop::vbOK, desktop::vbNo};
  {
    frmImpressão janela;
    gera(janela, L("Antigo"));
    EXPECT_FALSE(var_Impressão_Confirmada);
    // After No the dialog must not have touched the file: the channel stays closed and the old
    // content remains.
    EXPECT_FALSE(var_Canal_Relatório.isOpen());
    EXPECT_EQ(readFile(L("Relatórios/Antigo.Rtf")), QByteArray("antigo"));
    ASSERT_EQ(fake.boxes.size(), 2u);
    EXPECT_EQ(fake.boxes[0].title, L("Atenção!!!"));
    EXPECT_EQ(fake.boxes[1].prompt, L("Confirma EXCLUSÃO DO RELATÓRIO PARA A GERAÇÃO DE UM NOVO?"));
    EXPECT_EQ(fake.boxes[1].style, desktop::vbYesNo + desktop::vbQuestion);
    EXPECT_EQ(fake.boxes[1].title, L("Quiribo"));
    EXPECT_EQ(var_Operação_Atual, L("exclusão do relatório para a geração de um novo"));
  }
  fake.boxAnswers = {desktop::vbOK, desktop::vbYes};
  frmImpressão janela;
  const QStringList l = gera(janela, L("Antigo"));
  EXPECT_TRUE(var_Impressão_Confirmada);
  EXPECT_EQ(l.value(0), kAbertura);
}

// A link at the report's name, one pointing at nothing included, stands there as a file does: the
// user is asked, the name goes alone and the report is written into a file of its own; nothing
// behind the link is written.
TEST_F(Impressão, ALinkAtTheReportsNameIsReplacedAsALinkAfterYes) {
  testsupport::Plantio plantio;
  const QString nome = L("Impressão do Log de Ocorrências");
  const QString relatório = file(L("Relatórios/") + nome + L(".Rtf"));
  QDir().mkpath(file(L("Relatórios")));
  for (const auto& planta : plantio.Plantas()) {
    SCOPED_TRACE(planta.nome);
    testsupport::Plantio::Remove(relatório);
    ASSERT_TRUE(planta.faz(relatório));
    // Cleared in each round, since the count below must cover this round's two boxes only.
    fake.boxes.clear();
    fake.boxAnswers = {desktop::vbOK, desktop::vbYes};
    frmImpressão janela;
    const QStringList l = gera(janela, nome);
    EXPECT_EQ(fake.boxes.size(), 2u);
    EXPECT_TRUE(var_Impressão_Confirmada);
    EXPECT_EQ(l.value(0), kAbertura);
    EXPECT_TRUE(testsupport::Plantio::Arquivo_Próprio(relatório));
    plantio.Confere();
  }
}

// The writer itself never goes through a link, even one planted after the dialog looked.
TEST_F(Impressão, TheReportFileIsNeverWrittenThroughALink) {
  testsupport::Plantio plantio;
  const QString relatório = file(L("Relatórios/Tardio.Rtf"));
  QDir().mkpath(file(L("Relatórios")));
  for (const auto& planta : plantio.Plantas()) {
    SCOPED_TRACE(planta.nome);
    testsupport::Plantio::Remove(relatório);
    ASSERT_TRUE(planta.faz(relatório));
    // Called directly, without the dialog that would have removed the link first, so the
    // protection has to come from the opening itself.
    Abre_Arquivo_Rtf(relatório);
    Grava_Linha_Rtf(L("linha"));
    var_Canal_Relatório.close();
    EXPECT_TRUE(testsupport::Plantio::Arquivo_Próprio(relatório));
    EXPECT_EQ(readFile(L("Relatórios/Tardio.Rtf")), QByteArray("linha\r\n"));
    plantio.Confere();
  }
}

TEST_F(Impressão, SairOpensNothing) {
  var_Exibe_Duplicidade = true;
  frmImpressão janela;
  janela.cmdSair->click();
  // The constructor has already lowered this flag and the duplicate flag, so these checks say that
  // leaving does not raise them.
  EXPECT_FALSE(var_Impressão_Confirmada);
  EXPECT_FALSE(var_Exibe_Duplicidade);
  EXPECT_FALSE(var_Canal_Relatório.isOpen());
  EXPECT_EQ(janela.result(), QDialog::Rejected);
  EXPECT_TRUE(QDir(file(L("Relatórios"))).isEmpty());
}

TEST_F(Impressão, ReportNameCannotLeaveTheReportFolder) {
  // Covers both kinds of separator, a control character and a name too long for a file. Each is
  // refused with one warning, before any file is opened.
  const QString nomes[] = {L("../fora"), L("sub/relatório"), L("..\\fora"), L("a\tb"), QString(300, u'a')};
  for (const QString& nome : nomes) {
    fake.boxes.clear();
    frmImpressão janela;
    janela.txtCaminho->setText(nome);
    janela.cmdOk->click();
    EXPECT_FALSE(var_Impressão_Confirmada) << nome.toStdString();
    EXPECT_FALSE(var_Canal_Relatório.isOpen());
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].style, desktop::vbExclamation);
  }
  EXPECT_TRUE(QDir(file(L("Relatórios"))).isEmpty());
  EXPECT_FALSE(QFile::exists(file(L("fora.Rtf"))));
  // Dots alone are a name like any other, inside the folder.
  frmImpressão janela;
  gera(janela, L(".."));
  EXPECT_TRUE(var_Impressão_Confirmada);
  EXPECT_TRUE(QFile::exists(file(L("Relatórios/...Rtf"))));
}

TEST_F(Impressão, MissingReportFolderIsMade) {
  ASSERT_TRUE(QDir(file(L("Relatórios"))).removeRecursively());
  frmImpressão janela;
  EXPECT_EQ(gera(janela, L("novo")).value(0), kAbertura);
  EXPECT_TRUE(var_Impressão_Confirmada);
}

TEST_F(Impressão, AReportThatCannotBeCreatedGoesToTheErrorRoutine) {
  ASSERT_TRUE(QDir(file(L("Relatórios"))).removeRecursively());
  // A plain file under the folder's name makes it impossible to create the folder or anything
  // inside it.
  writeFile(L("Relatórios"), "um arquivo no lugar da pasta");
  frmImpressão janela;
  janela.txtCaminho->setText(L("novo"));
  // Called as a function and not through a click, because Qt does not support exceptions that
  // travel through signal delivery.
  EXPECT_THROW(janela.cmdOk_Click(), desktop::ProgramEnded);
  EXPECT_FALSE(var_Impressão_Confirmada);
  EXPECT_FALSE(var_Canal_Relatório.isOpen());
}

TEST_F(Impressão, EnterMovesToTheNextControl) {
  frmImpressão janela;
  janela.show();
  // A widget reports focus only while its window is active, so the checks on hasFocus depend on
  // this call.
  QApplication::setActiveWindow(&janela);
  janela.txtCaminho->setFocus();
  ASSERT_TRUE(janela.txtCaminho->hasFocus());
  QTest::keyClick(janela.txtCaminho, Qt::Key_Return);
  EXPECT_FALSE(janela.txtCaminho->hasFocus());
  EXPECT_TRUE(janela.isVisible());
  // Return in the text field moves on instead of pressing OK, so no report may be confirmed by it.
  EXPECT_FALSE(var_Impressão_Confirmada);
  janela.cmdSair->click();
}

TEST_F(Impressão, ShownModallyAnswersF1IgnoresEscAndClosesAsSair) {
  struct Caso {
    bool ok;  // leave by OK, else by the close box
    int resultado;
  };
  for (const Caso c : {Caso{false, QDialog::Rejected}, Caso{true, QDialog::Accepted}}) {
    fake.opened.clear();
    var_Exibe_Duplicidade = true;
    // Set inside the lambda while the window is open and checked after Show_Modal returns, when
    // the window is already hidden.
    bool aindaAberta = false;
    QTimer::singleShot(0, [&] {
      auto* janela = dynamic_cast<frmImpressão*>(QApplication::activeModalWidget());
      ASSERT_NE(janela, nullptr);
      janela->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
      janela->txtCaminho->setFocus();
      QTest::keyClick(janela->txtCaminho, Qt::Key_F1);
      QTest::keyClick(janela->txtCaminho, Qt::Key_Escape);
      aindaAberta = janela->isVisible();
      if (c.ok) {
        janela->txtCaminho->setText(L("modal"));
        // On the button itself Return does press OK, unlike in the text field.
        janela->cmdOk->setFocus();
        QTest::keyClick(janela->cmdOk, Qt::Key_Return);
      } else {
        janela->close();
      }
    });
    QTimer guarda;
    guarda.callOnTimeout([] {
      // Hiding a QDialog ends its modal loop, so a round that gets stuck fails instead of
      // blocking.
      if (QWidget* w = QApplication::activeModalWidget()) w->hide();
    });
    guarda.start(10000);
    frmImpressão janela;
    EXPECT_EQ(janela.Show_Modal(), c.resultado);
    EXPECT_TRUE(aindaAberta);
    EXPECT_FALSE(janela.isVisible());
    // value(0) yields an empty text when nothing was opened, so a missing help page fails the
    // comparison without reading past the list.
    EXPECT_EQ(fake.opened.value(0), file(L("Ajuda/Impressão.Html")));
    EXPECT_FALSE(var_Exibe_Duplicidade);
    EXPECT_EQ(var_Impressão_Confirmada, c.ok);
    EXPECT_EQ(var_Canal_Relatório.isOpen(), c.ok);
    // The round left by OK keeps the channel open; closing it here releases the file before the
    // final check.
    var_Canal_Relatório.close();
  }
  EXPECT_TRUE(QFile::exists(file(L("Relatórios/modal.Rtf"))));
}

}  // namespace
