// The printout of one dynamic from its register, and the report of all dynamics: both written
// through the real report dialog and writer on databases installed by the start-up run, compared
// with golden reports and read back by unrtf.
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QEvent>
#include <chrono>
#include <thread>

#include "content/dinamica_fixture.h"
#include "content/frmImpressão_Dinâmica.h"
#include "platform/ado/ado.h"
#include "platform/text/cp1252.h"
#include "shared/estado.h"
#include "shared/frmImpressão.h"
#include "shared/relatório.h"
#include "support/janelas_modais.h"

namespace {

using namespace Funções_Públicas;
using Parágrafo = frmDinâmica::Parágrafo;

// The narrow literals hold UTF-8, so accented labels, file names and symbols such as Ω keep their
// code points only when they are decoded here.
QString L(const char* utf8) { return QString::fromUtf8(utf8); }

// Both paths are relative; file() turns them into the full path wherever Qt itself touches the
// disk, while readFile() takes them as they stand.
const QString Ficha = L("Relatórios/Impressão de Dinâmica.Rtf");
const QString Relatório = L("Relatórios/Impressão das Dinâmicas.Rtf");

// --- the paragraphs of the instructions ---------------------------------------------------------

struct Corte {
  const char* caso;
  const char* texto;
  // Each expected piece is its text and quebra, which is true when a line break ended the piece. A
  // break at the end of the text therefore sets the flag of the last piece and adds no empty one:
  // "abc\r\n" gives the single piece abc with true.
  std::vector<Parágrafo> parágrafos;
};

// A run of CR and LF characters, in any mixture, makes one cut, so blank lines between paragraphs
// leave no pieces of their own: the six breaks in "abc\r\n\r\n\n\rdef" still give just abc and
// def. Only a run at the very start yields an empty piece, and an empty text yields none.
TEST(ParagrafosDasInstrucoes, CutAtRunsOfLineBreaks) {
  const Corte casos[] = {
      {"CR LF", "abc\r\ndef", {{L("abc"), true}, {L("def"), false}}},
      {"LF alone", "abc\ndef", {{L("abc"), true}, {L("def"), false}}},
      {"CR alone", "abc\rdef", {{L("abc"), true}, {L("def"), false}}},
      {"break at the end", "abc\r\n", {{L("abc"), true}}},
      {"break at the start", "\r\nabc", {{QString(), true}, {L("abc"), false}}},
      {"several breaks in a row", "abc\r\n\r\n\n\rdef\r\n\r\n", {{L("abc"), true}, {L("def"), true}}},
      {"no break", "abc def.", {{L("abc def."), false}}},
      {"breaks alone", "\r\n\r\n", {{QString(), true}}},
      {"empty", "", {}},
  };
  for (const Corte& caso : casos) {
    SCOPED_TRACE(caso.caso);
    const std::vector<Parágrafo> obtidos = frmDinâmica::Parágrafos_das_Instruções(L(caso.texto));
    // The loop below indexes the expected list with the positions of the obtained one, so a
    // difference in length has to end the test before it reads past the end.
    ASSERT_EQ(obtidos.size(), caso.parágrafos.size());
    for (std::size_t i = 0; i < obtidos.size(); ++i) {
      EXPECT_EQ(obtidos[i].texto, caso.parágrafos[i].texto) << i;
      EXPECT_EQ(obtidos[i].quebra, caso.parágrafos[i].quebra) << i;
    }
  }
}

// --- shared by both reports ---------------------------------------------------------------------

class ImpressaoDinamica : public dinamicatest::DinamicaTest {
 protected:
  void SetUp() override {
    DinamicaTest::SetUp();
    // These are program-wide variables, set after the base fixture is ready. Fixed values keep a
    // test from inheriting what an earlier one left, which the byte comparison with the golden
    // files could not tolerate.
    var_Registra_Atividades = false;
    var_Razão_Social_Atual = L("Norvale Ruverovozod");
    var_Impressão_Retrato = true;
    var_Tamanho_Fonte = 0;
  }
  void TearDown() override {
    // The report channel is shared too. Closing it before the base fixture is torn down keeps a
    // report that was left half written from staying open into the next test.
    var_Canal_Relatório.close();
    DinamicaTest::TearDown();
  }

  // The report dialog answered with the highlight `cor`, by OK or by Sair.
  static void responde(QWidget& w, int cor, bool confirma = true) {
    // The cast to a reference throws std::bad_cast when the window that opened is not the report
    // dialog, so a wrong window cannot be answered by mistake.
    auto& diálogo = dynamic_cast<frmImpressão&>(w);
    // The value is the index of the option button. In the report of all dynamics 0 leaves the rows
    // plain and 1 marks every second row.
    diálogo.optDestaca_Impressão[cor]->setChecked(true);
    QTest::mouseClick(confirma ? diálogo.cmdOk : diálogo.cmdSair, Qt::LeftButton);
  }

  // The report's body: what follows the dialog's opening.
  QStringList corpo(const QString& arquivo) const {
    // The report is CP1252 with CR LF after each line, so the split leaves one empty element after
    // the last terminator. It is dropped to make the closing brace the last line.
    QStringList linhas = text::fromCp1252(readFile(arquivo)).split(L("\r\n"));
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    // The line that starts with \paperh is the last one of the opening, and the body runs from the
    // next line to the closing brace. A text without such a line gives an empty list, which then
    // fails the comparison in the calling test.
    for (qsizetype i = 0; i < linhas.size(); ++i)
      if (linhas[i].startsWith(L("\\paperh"))) return linhas.mid(i + 1);
    return {};
  }

  // The report byte for byte as its golden file (QUIRIBO_GRAVA_GOLDEN writes the golden anew).
  void confereGolden(const QString& arquivo, const char* nome) {
    const QString golden = QStringLiteral(QUIRIBO_SOURCE_DIR "/tests/content/golden/") + L(nome);
    // With the variable set, the golden is replaced by the report just written and the comparison
    // below then holds by construction, so such a run checks nothing about the bytes.
    if (qEnvironmentVariableIsSet("QUIRIBO_GRAVA_GOLDEN")) {
      // QFile::copy does not overwrite an existing file, so the old golden has to go first.
      QFile::remove(golden);
      QFile::copy(file(arquivo), golden);
    }
    QFile esperado(golden);
    // A failed ASSERT leaves only this helper. The calling test carries on with its remaining
    // checks.
    ASSERT_TRUE(esperado.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(readFile(arquivo), esperado.readAll()) << nome;
  }

  // What unrtf makes of the report (--text or --html); empty when unrtf is not installed.
  QString unrtf(const QString& arquivo, const QString& formato = L("--text")) {
    // An empty result tells the caller to skip or pass over its reader checks, so the tests still
    // run on a machine without the program.
    if (QStandardPaths::findExecutable(L("unrtf")).isEmpty()) return {};
    QProcess leitor;
    leitor.start(L("unrtf"), {formato, file(arquivo)});
    // A reader that hangs, crashes, returns an error code or writes to its error stream is a
    // failure in itself, whatever text it produced.
    EXPECT_TRUE(leitor.waitForFinished(30000));
    EXPECT_EQ(leitor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(leitor.exitCode(), 0);
    EXPECT_TRUE(leitor.readAllStandardError().isEmpty());
    // The text reader writes the report's own code page, the HTML one ASCII.
    return text::decodeTextFile(leitor.readAllStandardOutput());
  }
};

// --- the printout of one dynamic ----------------------------------------------------------------

class FichaDinamica : public ImpressaoDinamica {
 protected:
  // I&mprime, the dialog answered with OK (or Sair).
  void imprime(bool confirma = true) {
    // The click does not return while the modal dialog is open, so the answer has to be handed
    // over beforehand as the handler of the window that will appear. Highlight 1 is chosen
    // although the expected printout of one dynamic carries no colour or bold marks.
    testsupport::Com_Janelas([&] { QTest::mouseClick(janela->cmdImpressão, Qt::LeftButton); },
                             {[&](QWidget& w) { responde(w, 1, confirma); }});
  }
  // The \par is appended after the escaping; passed through Texto_Rtf, its backslash would be
  // escaped and printed as text.
  static QString linha(const QString& texto) { return Texto_Rtf(texto) + L("\\par"); }
};

TEST_F(FichaDinamica, PrintsTheDynamicOnScreenAndClosesTheRegister) {
  insereDinâmica(L("Fila Indiana"), L("J.A."));
  // The kind is stored with blanks around it and must still be recognised as Salão. The
  // instructions hold a double and a single line break, and both must print as one blank line
  // between paragraphs, while the single break in the materials merely starts a new line. The date
  // is stored but not printed.
  const int roda = insereDinâmica(L("Roda de Conversa"), L(" Salão "), L("25/12/2025"),
                                  L("Forme uma roda com todos.\r\n\r\nCada um diz seu nome.\r\nO último começa de novo."),
                                  L("Cadeiras\nUm apito"));
  abre();
  // Two dynamics are registered, so the one to print is chosen explicitly. The printout must
  // follow the screen and not the first row.
  mostra(roda);
  imprime();

  const QStringList esperado = {linha(L("DINÂMICA ............: Roda de Conversa")),
                                L("\\par"),
                                linha(L("MATERIAIS NECESSÁRIOS: Cadeiras")),
                                linha(L("Um apito")),
                                L("\\par"),
                                linha(L("TIPO DA DINÂMICA ....: Realizar APENAS em salão fechado")),
                                L("\\par"),
                                QString(59, u' ') + linha(L("INSTRUÇÕES:")),
                                linha(L("Forme uma roda com todos.")),
                                L("\\par"),
                                linha(L("Cada um diz seu nome.")),
                                L("\\par"),
                                linha(L("O último começa de novo.")),
                                L("}")};
  EXPECT_EQ(corpo(Ficha).join(u'\n').toStdString(), esperado.join(u'\n').toStdString());
  confereGolden(Ficha, "ficha_dinamica.rtf");
  EXPECT_TRUE(text::fromCp1252(readFile(Ficha)).contains(L("Impressão de Dinâmica")));
  // Exactly one file is handed over for opening, by its full path.
  EXPECT_EQ(fake.opened, QStringList{file(Ficha)});
  EXPECT_FALSE(janela->isVisible());
  EXPECT_TRUE(janela->cmdImpressão->isEnabled());
  EXPECT_EQ(boxes(), QStringList());

  const QString texto = unrtf(Ficha);
  if (texto.isEmpty()) GTEST_SKIP() << "unrtf is not installed";
  EXPECT_TRUE(texto.contains(L("Forme uma roda com todos.\n\nCada um diz seu nome."))) << texto.toStdString();
}

TEST_F(FichaDinamica, TheKindSentenceAndEmptyMaterials) {
  struct Caso {
    const char* tipo;
    const char* frase;
  };
  // Kinds are compared with case: "salão" in small letters is not the closed hall and falls to the
  // meditation sentence, as do Null and the kind Meditação itself.
  const Caso casos[] = {{"Ar Livre", "Realizar APENAS ao ar livre"},
                        {"J.A.", "Realizar APENAS em programas J.A."},
                        {"", "Realizar APENAS como tema para meditação"},
                        {"salão", "Realizar APENAS como tema para meditação"},
                        {"Meditação", "Realizar APENAS como tema para meditação"}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.tipo);
    // Emptying the table leaves the new row as the only one that abre() can show.
    var_Conexão_Quaternária->Execute(L("Delete From tblDinâmica"));
    // An empty kind is stored as Null.
    insereDinâmica(L("Eco"), *caso.tipo ? QVariant(L(caso.tipo)) : QVariant(), QVariant(), L("Repita."));
    abre();
    imprime();
    const QStringList linhas = corpo(Ficha);
    // The positions follow from a single line of materials: 0 name, 2 materials, 4 kind, 6 the
    // INSTRUÇÕES heading and 7 the first instruction, with bare \par lines at 1, 3 and 5. value()
    // gives an empty string for a missing line, so a short report fails the check instead of
    // stopping the program.
    EXPECT_EQ(linhas.value(2), linha(L("MATERIAIS NECESSÁRIOS:")));
    EXPECT_EQ(linhas.value(4), linha(L("TIPO DA DINÂMICA ....: ") + L(caso.frase)));
    EXPECT_EQ(linhas.value(7), linha(L("Repita.")));
    // Without the removal, a round that wrote nothing could read the report of the round before.
    QFile::remove(file(Ficha));
  }
}

TEST_F(FichaDinamica, ACancelledDialogWritesNothingAndNoDynamicMeansNoDialog) {
  insereDinâmica(L("Roda"));
  abre();
  imprime(false);
  EXPECT_FALSE(QFile::exists(file(Ficha)));
  EXPECT_TRUE(janela->isVisible());
  EXPECT_TRUE(janela->cmdImpressão->isEnabled());

  // Another copy deleted the dynamic on screen, then the register is empty: no dialog opens.
  var_Conexão_Quaternária->Execute(L("Delete From tblDinâmica"));
  // The empty list of handlers says that no window is expected. At this click the screen still
  // shows the deleted dynamic; after Exibir_Campos the second click finds the register redrawn as
  // empty.
  testsupport::Com_Janelas([&] { QTest::mouseClick(janela->cmdImpressão, Qt::LeftButton); }, {});
  janela->Exibir_Campos();
  testsupport::Com_Janelas([&] { QTest::mouseClick(janela->cmdImpressão, Qt::LeftButton); }, {});
  EXPECT_FALSE(QFile::exists(file(Ficha)));
  EXPECT_TRUE(janela->isVisible());
  EXPECT_TRUE(fake.ends.empty());
  EXPECT_EQ(boxes(), QStringList());
}

TEST_F(FichaDinamica, LongInstructionsArePrintedWholeWrappedAt135) {
  for (const int tamanho : {10000, 40000}) {
    SCOPED_TRACE(tamanho);
    QString instruções;
    // The loop stops at the first word that reaches the wanted size. For 10000 that is palavra918,
    // at 10005 characters, with line breaks after words 149, 299, 449, 599, 749 and 899, hence
    // seven paragraphs.
    for (int i = 0; instruções.size() < tamanho; ++i) {
      instruções += QStringLiteral("palavra%1").arg(i);
      // The shorter text in paragraphs, the longer one in a single one (far more than 200 lines).
      instruções += tamanho == 10000 && i % 150 == 149 ? L("\r\n") : L(" ");
    }
    var_Conexão_Quaternária->Execute(L("Delete From tblDinâmica"));
    insereDinâmica(L("Longa"), L("Salão"), QVariant(), instruções);
    abre();
    imprime();
    const QStringList linhas = corpo(Ficha);
    // indexOf with a regular expression needs the whole line to match. A missing heading gives -1,
    // which the added 1 turns into the 0 refused below.
    const qsizetype início = linhas.indexOf(QRegularExpression(L(" *INSTRUÇÕES:\\\\par"))) + 1;
    ASSERT_GT(início, 0);
    QStringList palavras;
    // The last line is the closing brace and not text, so the loop ends before it.
    for (qsizetype i = início; i < linhas.size() - 1; ++i) {
      ASSERT_TRUE(linhas[i].endsWith(L("\\par")));
      // Four characters are cut, the length of \par. The words hold nothing that RTF escapes, so
      // the remaining length is the printed width.
      const QString texto = linhas[i].chopped(4);
      EXPECT_LE(texto.size(), 135) << i;
      palavras += texto.split(u' ', Qt::SkipEmptyParts);
    }
    // Comparing the words in order shows that none was lost, repeated or split where a line wraps.
    // Blank lines between paragraphs add nothing, since empty parts are skipped on both sides.
    EXPECT_EQ(palavras, instruções.split(QRegularExpression(L("[ \r\n]+")), Qt::SkipEmptyParts));
    QFile::remove(file(Ficha));
  }
}

TEST_F(FichaDinamica, CharactersRtfEscapesOrCp1252LacksShowInTheReader) {
  const QString estranho = L("a{b}c \\ 'd' Ω 😀");
  insereDinâmica(L("Nome ") + estranho, L("Salão"), QVariant(), L("Passo ") + estranho,
                 L("Material ") + estranho);
  abre();
  imprime();
  const QStringList linhas = corpo(Ficha);
  // RTF writes a character outside the code page as a signed 16-bit number followed by a
  // substitute. Ω is 937. The emoji is the surrogate pair 55357 and 56832, and subtracting 65536
  // from each gives -10179 and -8704.
  EXPECT_EQ(linhas.value(0), L("DINÂMICA ............: Nome a\\{b\\}c \\\\ 'd' \\u937? \\u-10179?\\u-8704?\\par"));

  const QString texto = unrtf(Ficha);
  if (texto.isEmpty()) GTEST_SKIP() << "unrtf is not installed";
  for (const char* rótulo : {"Nome ", "Passo ", "Material "})
    EXPECT_TRUE(texto.contains(L(rótulo) + L("a{b}c \\ 'd' "))) << rótulo << texto.toStdString();
  // The text reader has no glyphs beyond its code page; the HTML one gives their codes back.
  const QString html = unrtf(Ficha, L("--html"));
  // The count is 3 because the same text stands in the name, the instructions and the materials.
  // Here the surrogates come back as unsigned numbers.
  EXPECT_EQ(html.count(L("&Omega; &#55357;&#56832;")), 3) << html.toStdString();
}

// --- the report of all dynamics -----------------------------------------------------------------

// Counts the times a window is shown.
class Espia_Exibição : public QObject {
 public:
  int exibições = 0;
  // Returning false lets the event go on to the window, so watching does not change its behaviour.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Show) ++exibições;
    return false;
  }
};

class RelatorioDinamicas : public ImpressaoDinamica {
 protected:
  // Opened as the menu opens it, OK, the dialog answered with `cor`.
  void executa(int cor, frmImpressão_Dinâmica* janela_ = nullptr) {
    frmImpressão_Dinâmica própria;
    frmImpressão_Dinâmica& relatório = janela_ ? *janela_ : própria;
    // The user is signed in before the window opens, because Show_Modal refuses to show it to a
    // user without the right.
    entra(L("Supervisor"));
    // The handlers follow the order in which the windows appear: first the report window, whose OK
    // opens the dialog, then the dialog itself.
    testsupport::Com_Janelas([&] { relatório.Show_Modal(); },
                             {[&](QWidget&) { QTest::mouseClick(relatório.cmdOk, Qt::LeftButton); },
                              [&](QWidget& w) { responde(w, cor); }});
  }

  // The padding to 137 columns comes before the escaping, so a brace or backslash that takes two
  // bytes in the file still counts as one printed column. leftJustified does not cut here, so
  // longer text would stay whole.
  static QString linha(const QString& texto) { return Texto_Rtf(texto.leftJustified(137)) + L("\\par"); }
  // A dynamic's line: name 1-50, kind 54-73, date 75-84, materials 87-133.
  static QString dinâmica(const QString& nome, const char* tipo, const QString& data = {}, const QString& materiais = {}) {
    // The pieces are 53, 21, 12 and at most 47 wide, 133 together, and linha() pads the rest. Name
    // and date are cut to their width; the kind is only padded.
    return linha(nome.leftJustified(53, u' ', true) + L(tipo).leftJustified(21) + data.leftJustified(12, u' ', true) +
                 materiais.left(47));
  }
  static QStringList cabeçalho() {
    return {linha(L("DINÂMICA ") + QString(40, u'.') + L(":  FORMA DE REALIZÁ-LA:  REALIZADA:  ") +
                  L("MATERIAIS NECESSÁRIOS ........................:"))};
  }
  static QStringList totais(int total, int ar_livre, int salão, int ja, int meditações, bool destaque = true) {
    QStringList t;
    // With highlighting on, the last row may have left colour and bold switched on, so they are
    // reset before the totals. A plain report has nothing to reset.
    if (destaque) t << L("\\cf0\\b0");
    t << L("\\par") << L("\\fs14\\b\\i0");
    const std::pair<const char*, int> linhas[] = {{"QUANTIDADE TOTAL DE DINÂMICAS .........:", total},
                                                  {"QUANTIDADE DE DINÂMICAS \"AO AR LIVRE\" .:", ar_livre},
                                                  {"QUANTDADE DE DINÂMICAS \"SALÃO FECHADO\" :", salão},
                                                  {"QUANTIDADE DE DINÂMICAS \"PROGRAMA J.A.\":", ja},
                                                  {"QUANTIDADE DE \"MEDITAÇÕES\" ............:", meditações}};
    for (const auto& [rótulo, n] : linhas) {
      t << linha(L(rótulo) + QStringLiteral("%1").arg(n, 6));
      // The comparison is between the pointers of the labels, enough to recognise the last entry
      // of this array. Blank lines stand between the totals but not after the last one.
      if (rótulo != linhas[4].first) t << L("\\par");
    }
    t << L("\\fs14\\b0\\i0") << L("}");
    return t;
  }
};

TEST_F(RelatorioDinamicas, OneLinePerDynamicInNameOrderThenTheTotalsByKind) {
  const QString longo = L("Grande Roda de Conversa sobre a Vida em Comunidade");
  const QString materiais = L("Mapa, pistas, caixa {tesouro}, barbante \\ fita e cola azul!!");
  // The lengths are part of the case: 50 fills the name column exactly, and 60 forces the
  // materials to be cut at 47, just after "fita ". The asserts guard against an edit of the texts
  // that would lose these limits.
  ASSERT_EQ(longo.size(), 50);
  ASSERT_EQ(materiais.size(), 60);
  // The rows go in out of order and with awkward kinds. " J.A. " counts once trimmed, while
  // "salão" and Null join the two Meditação rows, which makes the totals 7 = 1 + 1 + 1 + 4.
  insereDinâmica(L("Fogueira"), L("salão"));
  insereDinâmica(L("Caça ao Tesouro"), L(" J.A. "), L("01/02/2026"), L("Siga."), materiais);
  insereDinâmica(longo, L("Meditação"));
  insereDinâmica(L("Amigo Secreto"), L("Ar Livre"), L("25/12/2025"), L("Siga."), L("Papel e caneta"));
  insereDinâmica(L("Eco"), QVariant());
  insereDinâmica(L("Bolo de Caneca"), L("Salão"));
  insereDinâmica(L("Dança das Cadeiras"), L("Meditação"), L("03/03/2026 às 10 horas"));

  const QStringList linhas = {
      dinâmica(L("Amigo Secreto"), "   Ao ar livre", L("25/12/2025"), L("Papel e caneta")),
      dinâmica(L("Bolo de Caneca"), "Em salão fechado"),
      dinâmica(L("Caça ao Tesouro"), "Em programa J.A.", L("01/02/2026"), materiais),
      dinâmica(L("Dança das Cadeiras"), " Como meditação", L("03/03/2026")),
      dinâmica(L("Eco"), " Como meditação"),
      dinâmica(L("Fogueira"), " Como meditação"),
      dinâmica(longo, " Como meditação")};
  for (const int cor : {1, 0}) {
    SCOPED_TRACE(cor);
    executa(cor);
    QStringList esperado = cabeçalho();
    for (qsizetype i = 0; i < linhas.size(); ++i) {
      // Each row is preceded by its own mark, plain for the 1st, 3rd, 5th and 7th and highlighted
      // for the others. With cor 0 there are no mark lines at all.
      if (cor != 0) esperado << (i % 2 == 0 ? L("\\cf0\\b0") : L("\\cf1\\b1"));
      esperado << linhas[i];
    }
    esperado << totais(7, 1, 1, 1, 4, cor != 0);
    EXPECT_EQ(corpo(Relatório).join(u'\n').toStdString(), esperado.join(u'\n').toStdString());
    confereGolden(Relatório, cor != 0 ? "relatorio_dinamicas_destaque.rtf" : "relatorio_dinamicas_sem_destaque.rtf");
    EXPECT_EQ(fake.opened.size(), 1);
    // Cleared so that the next round again expects exactly one opened file.
    fake.opened.clear();

    const QString texto = unrtf(Relatório);
    // A skip here would end the test before the round without highlight, so only the reader checks
    // are passed over.
    if (texto.isEmpty()) continue;
    EXPECT_TRUE(texto.contains(L("Mapa, pistas, caixa {tesouro}, barbante \\ fita"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression(L("FECHADO\" : +1 *\n"))));
    QFile::remove(file(Relatório));
  }
}

TEST_F(RelatorioDinamicas, AnEmptyRegisterGivesTheHeadingAndZeroTotals) {
  executa(1);
  QStringList esperado = cabeçalho();
  // No rows means that the totals follow the heading directly, yet the reset mark is still written
  // because highlighting was chosen.
  esperado << totais(0, 0, 0, 0, 0);
  EXPECT_EQ(corpo(Relatório).join(u'\n').toStdString(), esperado.join(u'\n').toStdString());
  confereGolden(Relatório, "relatorio_dinamicas_vazio.rtf");
  if (unrtf(Relatório).isEmpty()) GTEST_SKIP() << "unrtf is not installed";
}

TEST_F(RelatorioDinamicas, ACharacterBeyond16BitsTakesOneColumn) {
  insereDinâmica(L("Ω😀 fim"), L("Salão"), L("😀1/01/2026"), L("Siga."), L("😀") + QString(50, u'x'));
  executa(0);
  // The row is spelled out because leftJustified counts UTF-16 units, of which the emoji has two,
  // and would pad one blank too few. In columns the name is 6 + 47 = 53, the kind 16 + 5 = 21, the
  // date 10 + 2 = 12 and the materials 1 + 46 = 47, with 4 blanks to reach 137.
  const QString esperada = L("Ω😀 fim") + QString(47, u' ') + L("Em salão fechado") + QString(5, u' ') +
                           L("😀1/01/2026") + QString(2, u' ') + L("😀") + QString(46, u'x') + QString(4, u' ');
  EXPECT_EQ(corpo(Relatório).value(1), Texto_Rtf(esperada) + L("\\par"));
}

// Materials typed on several lines (Shift+Enter stores a line feed) stay on their dynamic's row,
// each break a blank, so that every reader keeps one row per dynamic under the columns.
TEST_F(RelatorioDinamicas, MaterialsOnSeveralLinesStayOnTheirRow) {
  // CR LF counts as one break and gives one blank, whereas two line feeds give two, as seen before
  // Cola. The Unicode line separator in the next row is treated in the same way.
  insereDinâmica(L("Caça ao Tesouro"), L("Ar Livre"), L("01/02/2026"), L("Siga."), L("Mapa\nPistas\r\nCaixa\rFita\n\nCola"));
  insereDinâmica(L("Eco"), L("Salão"), QString(), L("Siga."), L("Nada\u2028além"));
  executa(1);
  QStringList esperado = cabeçalho();
  esperado << L("\\cf0\\b0") << dinâmica(L("Caça ao Tesouro"), "   Ao ar livre", L("01/02/2026"), L("Mapa Pistas Caixa Fita  Cola"))
           << L("\\cf1\\b1") << dinâmica(L("Eco"), "Em salão fechado", QString(), L("Nada além"));
  esperado << totais(2, 1, 1, 0, 0);
  EXPECT_EQ(corpo(Relatório).join(u'\n').toStdString(), esperado.join(u'\n').toStdString());
  confereGolden(Relatório, "relatorio_dinamicas_materiais_em_linhas.rtf");

  const QString texto = unrtf(Relatório);
  if (texto.isEmpty()) GTEST_SKIP() << "unrtf is not installed";
  // unrtf drops what ASCII lacks and folds runs of blanks.
  EXPECT_TRUE(texto.contains(QRegularExpression(L("\\n[^\\n]*ao Tesouro +Ao ar livre +01/02/2026 +Mapa Pistas Caixa Fita +Cola *\\n"))))
      << texto.toStdString();
  EXPECT_TRUE(texto.contains(QRegularExpression(L("\\nEco +Em sal[^\\n]*fechado +Nada al[^\\n]* *\\n")))) << texto.toStdString();
}

TEST_F(RelatorioDinamicas, TheCaptionCountsTheRowsAndTheCloseBoxWaitsForTheEnd) {
  for (const char* nome : {"Roda", "Teia", "Vela"}) insereDinâmica(L(nome), L("Salão"));
  frmImpressão_Dinâmica janela_;
  QStringList legendas;
  bool fechou = false;
  fake.onEvents = [&] {
    // The hook also runs outside the processing of the rows, and captions from those moments would
    // spoil the count of three.
    if (!janela_.IsBusy()) return;
    legendas << janela_.windowTitle();
    if (!fechou) {
      // The flag is raised before the window is touched, so that a pass through the hook from
      // within the click would not repeat it. While the report is being written, neither the close
      // box nor Sair may hide the window.
      fechou = true;
      janela_.close();
      QTest::mouseClick(janela_.cmdSair, Qt::LeftButton);
      EXPECT_TRUE(janela_.isVisible());
      EXPECT_FALSE(janela_.cmdOk->isEnabled());
    }
    // The progress is shown at every row when the rows come slower than the screen refreshes.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  };
  executa(0, &janela_);
  fake.onEvents = nullptr;
  // The next line indexes three captions, so their number has to be certain first.
  ASSERT_EQ(legendas.size(), 3);
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(legendas[k - 1].contains(QStringLiteral("Processando %1 de 3 ").arg(k)));
  EXPECT_FALSE(janela_.isVisible());
  EXPECT_EQ(janela_.pgbBarra_De_Progresso->value(), 3);
  EXPECT_TRUE(corpo(Relatório).contains(linha(L("QUANTIDADE TOTAL DE DINÂMICAS .........:     3"))));
  EXPECT_EQ(fake.opened.size(), 1);
}

TEST_F(RelatorioDinamicas, AfterACancelledDialogOnlySairWorks) {
  insereDinâmica(L("Roda"));
  entra(L("Supervisor"));
  frmImpressão_Dinâmica janela_;
  // Three handlers for two windows: the report window, the dialog left by Sair, and then the
  // report window again, still open after the refusal.
  testsupport::Com_Janelas([&] { janela_.Show_Modal(); },
                           {[&](QWidget&) {
                              EXPECT_EQ(janela_.windowTitle(), L("Relatório de Dinâmicas"));
                              QTest::mouseClick(janela_.cmdOk, Qt::LeftButton);
                            },
                            [&](QWidget& w) { responde(w, 1, false); },
                            [&](QWidget&) {
                              EXPECT_FALSE(janela_.cmdOk->isEnabled());
                              // A disabled button ignores the mouse, so the direct call is what
                              // shows that the method itself refuses a second run.
                              janela_.cmdOk_Click();  // no second dialog
                              QTest::mouseClick(janela_.cmdSair, Qt::LeftButton);
                            }});
  EXPECT_FALSE(janela_.isVisible());
  EXPECT_FALSE(QFile::exists(file(Relatório)));
  EXPECT_TRUE(fake.opened.isEmpty());
}

TEST_F(RelatorioDinamicas, NoRightGivesMessage4AndTheWindowIsNeverShown) {
  insereUsuário(L("Bia"), L("b"));
  inserePermissão(L("frmImpressão_Dinâmica"), L("Bia"), "FFFF");
  entra(L("Bia"));
  // Kept to show that a refused window leaves the shared main recordset as it found it.
  const ado::RecordsetPtr anterior = var_Tabela_Principal;
  frmImpressão_Dinâmica janela_;
  Espia_Exibição espia;
  // Checking isVisible() afterwards would miss a window that was shown and hidden again, so the
  // events are counted from before the call.
  janela_.installEventFilter(&espia);
  EXPECT_EQ(janela_.Show_Modal(), 0);
  EXPECT_EQ(espia.exibições, 0);
  EXPECT_EQ(boxes(), QStringList{message(4)});
  EXPECT_EQ(var_Tabela_Principal, anterior);
}

}  // namespace
