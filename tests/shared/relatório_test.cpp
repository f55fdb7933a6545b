/*
 * Checks how a report is made, from single lines of RTF up to the whole run through the dialog and
 * the viewer. The writer works on shared state: an open channel, a line buffer, and settings for
 * font size, orientation and colour, which a test sets before it calls the writer. Tests of
 * written text open a report file, write, close the channel and read the file back. Paragraph
 * tests read the wrapped lines from shared arrays, and number tests compare the returned text.
 */
#include "shared/relatório.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <functional>

#include "platform/desktop/desktop.h"
#include "platform/text/vb.h"
#include "shared/frmImpressão.h"
#include "shared/relatório_fixture.h"
#include "support/janelas_modais.h"

namespace {

using namespace Funções_Públicas;
using testsupport::RelatórioTest;

QString L(const char* utf8) { return QString::fromUtf8(utf8); }

// Writes with the writer into a fresh report file and gives back the lines written.
class Escritor : public RelatórioTest {
 protected:
  void SetUp() override {
    RelatórioTest::SetUp();
    Abre_Arquivo_Rtf(file(QStringLiteral("Relatórios/t.Rtf")));
  }
  // Closes the channel before reading, so that everything written is on disk. The channel stays
  // closed afterwards, so a test that writes again has to open a file first.
  QStringList escrito(const std::function<void()>& escreve) {
    escreve();
    var_Canal_Relatório.close();
    return linhas(QStringLiteral("Relatórios/t.Rtf"));
  }
};

TEST_F(Escritor, ImprimeWritesOneLineAtItsColumnAndRefillsTheBuffer) {
  struct Caso {
    QString texto;
    int coluna;
    bool página;
    QString linha;
  };
  // Columns count from 1, so column 10 puts 9 blanks before the text, while 0 and negative columns
  // start at the margin like 1. The negative codes are the 16-bit value less 65536: U+FF01 is
  // 65281 and gives -255, and the two halves of the emoji, 55357 and 56832, give -10179 and -8704.
  // The text with control characters is given its length of 8, because its zero byte would
  // otherwise end it after the first letter.
  const Caso casos[] = {
      {L("Total"), 0, false, L("Total\\par")},
      {L("Total"), 1, false, L("Total\\par")},
      {L("Total"), 10, false, L("         Total\\par")},
      {L("Total"), -4, false, L("Total\\par")},
      {L("x"), 3, true, L("  x\\par \\page")},
      {L(""), 0, false, L("\\par")},
      // RTF's own characters are escaped, so the viewer shows them as typed.
      {L("C:\\Dados {novo}"), 0, false, L("C:\\\\Dados \\{novo\\}\\par")},
      // A character that Windows-1252 lacks goes as its Unicode code with "?" for older readers.
      {L("Ω ão €"), 0, false, L("\\u937? ão €\\par")},
      // Codes above 32767 are negative, and a character beyond 16 bits goes as its two halves.
      {L("！😀"), 0, false, L("\\u-255?\\u-10179?\\u-8704?\\par")},
      // Control characters of a damaged text, and the codes Windows-1252 leaves undefined, go as bytes.
      {QString::fromLatin1("a\0b\x1b\t\x7f\x81\x9d", 8), 0, false, L("a\\'00b\\'1b\\'09\\'7f\\'81\\'9d\\par")},
  };
  for (const Caso& c : casos) {
    // Dirties the buffer first, so that finding 137 blanks afterwards proves that Imprime refilled
    // it.
    var_Linha_Impressão = L("sujo");
    EXPECT_EQ(escrito([&] { Imprime(c.texto, c.coluna, c.página); }).value(0), c.linha)
        << c.texto.toStdString();
    EXPECT_EQ(var_Linha_Impressão, QString(137, u' '));
    Abre_Arquivo_Rtf(file(QStringLiteral("Relatórios/t.Rtf")));
    // Empties the reopened file, so that the first line read belongs to this case and not to the
    // one before.
    var_Canal_Relatório.resize(0);
  }
}

TEST_F(Escritor, LinesAreWindows1252WithCrLf) {
  escrito([] {
    Imprime(L("ação"), 0, false);
    Imprime(L("€"), 0, false);
  });
  // Compares raw bytes, because linhas() decodes the file and would hide the encoding. Each
  // accented letter and the euro sign has to be a single byte; UTF-8 would give two or three.
  EXPECT_EQ(readFile(QStringLiteral("Relatórios/t.Rtf")), QByteArray("a\xE7\xE3o\\par\r\n\x80\\par\r\n"));
}

TEST_F(Escritor, ConfiguraImpressoraWritesSizeBoldAndItalic) {
  var_Tamanho_Fonte = 14;
  // The arguments are title size, bold and italic. RTF counts font sizes in half points, so a
  // title's \fs32 is 16 points whatever var_Tamanho_Fonte holds, and other text takes the variable
  // as it stands.
  EXPECT_EQ(escrito([] {
              Configura_Impressora(true, true, false);
              Configura_Impressora(false, false, true);
              Configura_Impressora(false, true, true);
            }),
            (QStringList{L("\\fs32\\b\\i0"), L("\\fs14\\b0\\i"), L("\\fs14\\b\\i")}));
}

TEST_F(Escritor, CentralizaPlacesLinesOn66AndTitlesOn30Or38) {
  const QString vinte(20, u'x');
  var_Tamanho_Fonte = 18;
  var_Impressão_Retrato = false;
  const QStringList paisagem = escrito([&] {
    Centraliza_Relatório(vinte, false);
    Centraliza_Relatório(vinte, true);
    // Centred by its trimmed length, written as given.
    Centraliza_Relatório(L("  ") + vinte, false);
    // Too long to centre: starts at the margin.
    Centraliza_Relatório(QString(200, u'y'), false);
  });
  // The column is the centre less half the trimmed length: 66 - 10 = 56, so 55 blanks, and for the
  // title 38 - 10 = 28, so 27 blanks. The text with two blanks of its own gets the same 55 before
  // them, 57 in all. For 200 letters the column would be -34, which falls back to the margin. A
  // title is wrapped in two setting lines: the large bold size before it, the report's own size
  // after it.
  EXPECT_EQ(paisagem, (QStringList{QString(55, u' ') + vinte + L("\\par"), L("\\fs32\\b\\i0"),
                                   QString(27, u' ') + vinte + L("\\par"), L("\\fs18\\b0\\i0"),
                                   QString(57, u' ') + vinte + L("\\par"), QString(200, u'y') + L("\\par")}));

  Abre_Arquivo_Rtf(file(QStringLiteral("Relatórios/r.Rtf")));
  var_Impressão_Retrato = true;
  Centraliza_Relatório(L("abc"), true);  // Int(30 - 1.5) = 28
  var_Canal_Relatório.close();
  // The title is the second line, since its font setting comes first. The half left by an odd
  // length is dropped, not rounded up: 28.5 becomes column 28, so 27 blanks.
  EXPECT_EQ(linhas(QStringLiteral("Relatórios/r.Rtf")).value(1), QString(27, u' ') + L("abc\\par"));
}

TEST_F(Escritor, DestacaAlternatesPlainAndHighlightedLines) {
  var_Cor_Relatório = 3;
  var_Destaque_Ativo = true;
  const QString simples = L("\\cf0\\b0"), destaque = L("\\cf1\\b1");
  // A call with true writes a plain line and starts the alternation again, so the first call with
  // false after it is plain too and the second is highlighted. That is why two plain lines stand
  // together at the start and at the end.
  EXPECT_EQ(escrito([] {
              Destaca_Impressão(true);
              for (int i = 0; i < 4; ++i) Destaca_Impressão(false);
              Destaca_Impressão(true);
              Destaca_Impressão(false);
            }),
            (QStringList{simples, simples, destaque, simples, destaque, simples, simples}));
  // After a plain line the flag is false, and it is the next line that comes out highlighted.
  EXPECT_FALSE(var_Destaque_Ativo);
}

TEST_F(Escritor, DestacaWithoutColourWritesNothing) {
  var_Cor_Relatório = 0;
  EXPECT_TRUE(escrito([] {
                Destaca_Impressão(true);
                Destaca_Impressão(false);
              }).isEmpty());
  // With colour 0 the routine leaves before it touches even the pointer.
  EXPECT_TRUE(fake.pointers.isEmpty());
}

// Records the caption of the window at the moment the viewer is asked to open the report.
struct DesktopQueVêALegenda : testsupport::FakeDesktop {
  // Has to be set before a report is closed, since shellOpen reads its caption.
  QWidget* janela = nullptr;
  QStringList legendas;
  void shellOpen(const QString& alvo, std::function<void()> nãoAberto) override {
    // Reads the caption during the call, because Fecha_Arquivo_Rtf puts the old one back before it
    // returns.
    legendas << janela->windowTitle();
    FakeDesktop::shellOpen(alvo, std::move(nãoAberto));
  }
};

TEST_F(Escritor, FechaClosesOpensTheViewerAndResetsTheReport) {
  QLabel janela;
  janela.setWindowTitle(L("Impressão das Dinâmicas"));
  DesktopQueVêALegenda vigia;
  vigia.janela = &janela;
  // From here on vigia, not fake, records the pointers and the opened files, so the checks below
  // look there.
  desktop::install(&vigia);
  var_Arquivo_Relatório = file(QStringLiteral("Relatórios/t.Rtf"));
  var_Título_Relatório = L("Dinâmicas");
  var_Tamanho_Fonte = 18;
  var_Impressão_Retrato = false;
  var_Cor_Relatório = 4;

  Imprime(L("linha"), 0, false);
  Fecha_Arquivo_Rtf(&janela);
  // vigia is local to this test and was installed by its address, so the fixture's desktop has to
  // be back before it goes out of scope.
  desktop::install(&fake);

  EXPECT_FALSE(var_Canal_Relatório.isOpen());
  // The last line closes the brace group that encloses an RTF document. No header stands before
  // the text, since opening the file writes none.
  EXPECT_EQ(linhas(QStringLiteral("Relatórios/t.Rtf")), (QStringList{L("linha\\par"), L("}")}));
  EXPECT_EQ(vigia.opened, QStringList{var_Arquivo_Relatório});
  EXPECT_EQ(vigia.legendas,
            QStringList{L("Relatório GERADO!!!   Aguarde enquanto a VISUALIZAÇÃO do mesmo é carregada...")});
  EXPECT_EQ(janela.windowTitle(), L("Impressão das Dinâmicas"));
  EXPECT_TRUE(var_Título_Relatório.isEmpty());
  EXPECT_EQ(var_Tamanho_Fonte, 0);
  EXPECT_TRUE(var_Impressão_Retrato);
  EXPECT_EQ(var_Cor_Relatório, 4);  // the colour stays until the next dialog
  EXPECT_EQ(vigia.pointers.last(), L("0"));
  EXPECT_TRUE(vigia.pointers.contains(L("99 ") + file(QStringLiteral("Ícones/Processamento.Ico"))));
}

TEST_F(Escritor, WritingWithNoReportOpenGoesToTheErrorRoutine) {
  var_Canal_Relatório.close();
  EXPECT_THROW(Imprime(L("perdida"), 0, false), desktop::ProgramEnded);
  // The pointer is back to normal even so.
  EXPECT_EQ(fake.pointers.last(), L("0"));
}

// --- paragraphs -------------------------------------------------------------------------------

QStringList Linhas_do_Parágrafo() {
  // The paragraph arrays count from 1, and only the entries up to the quantity belong to the
  // latest text. The next Edita_Parágrafo overwrites them, so they have to be read before it.
  QStringList out;
  for (int i = 1; i <= var_Quantidade_Linhas_Parágrafo; ++i) out << var_Linhas_Parágrafo[i];
  return out;
}

TEST_F(RelatórioTest, EditaParágrafoWrapsAndJustifies) {
  struct Caso {
    const char* nome;
    QString texto;
    int largura;
    QStringList linhas;
    std::vector<bool> retornos;  // per line: ended at a carriage return
  };
  // A line breaks at the last blank that fits, and the missing blanks go into its gaps from the
  // right: "ghi jkl mno" has 11 characters, so at width 12 only its last gap grows. A line without
  // a gap stays short. A text that just fills the width still breaks, which is why "abcdefghijkl
  // mn" at width 5 ends in "kl" and "mn": the remaining "kl mn" is exactly 5 long. Width 0 gives
  // one character a line, so the loop still moves on.
  const Caso casos[] = {
      {"shorter than the width: one line, as it is", L("Deus é amor"), 20, {L("Deus é amor")}, {false}},
      {"blanks trimmed and collapsed", L("   a    b  c   "), 20, {L("a b c")}, {false}},
      {"lines but the last widened from the right",
       L("aaa bb c dddd eeee"),
       10,
       {L("aaa  bb  c"), L("dddd eeee")},
       {false, false}},
      {"a one-character last word stays on the last line",
       L("aaaa bbbb c"),
       10,
       {L("aaaa  bbbb"), L("c")},
       {false, false}},
      {"a full stop ends a line and is kept",
       L("Fim. Outro texto aqui"),
       8,
       {L("Fim."), L("Outro"), L("texto"), L("aqui")},
       {false, false, false, false}},
      {"a carriage return breaks and leaves its line alone",
       L("abc def\r\nghi jkl mno pqr"),
       12,
       {L("abc def"), L("ghi jkl  mno"), L("pqr")},
       {true, false, false}},
      {"a text of exactly the width breaks before its last word",
       L("aaaa bbbb"),
       9,
       {L("aaaa"), L("bbbb")},
       {false, false}},
      {"a full stop closing a later window gives a line one longer, left unwidened",
       L("aaaa bb cc. dd"),
       5,
       {L("aaaa"), L("bb cc."), L("dd")},
       {false, false, false}},
      {"a word longer than the width is cut at the width",
       L("abcdefghijkl mn"),
       5,
       {L("abcde"), L("fghij"), L("kl"), L("mn")},
       {false, false, false, false}},
      {"a full stop after a cut word starts the next line",
       L("abcde. fg"),
       5,
       {L("abcde"), L(". fg")},
       {false, false}},
      {"a carriage return at the start leaves no empty line", L("\r\nabc"), 10, {L("abc")}, {false}},
      {"no width still ends", L("ab"), 0, {L("a"), L("b")}, {false, false}},
      {"empty text, no lines", L(""), 10, {}, {}},
  };
  for (const Caso& c : casos) {
    Edita_Parágrafo(c.texto, c.largura, false, false);
    EXPECT_EQ(Linhas_do_Parágrafo(), c.linhas) << c.nome;
    for (std::size_t i = 0; i < c.retornos.size(); ++i)
      EXPECT_EQ(var_Quebra_Linha_Parágrafo[i + 1], c.retornos[i]) << c.nome << " line " << i + 1;
  }
}

TEST_F(RelatórioTest, EditaParágrafoOnAVeryLongTextKeepsEveryWord) {
  // Words of 1 to 60 letters (some longer than the width) in 600 lines' worth of text.
  QStringList palavras;
  // 37 and 60 share no factor, so each run of 60 words has every length from 1 to 60 once: 1, 38,
  // 15, 52 and so on. Words longer than 40 have to be cut.
  for (int i = 0; i < 6000; ++i) palavras << QString(1 + (i * 37) % 60, QChar(u'a' + i % 26));
  const QString texto = palavras.join(L("  "));
  const int largura = 40;

  Edita_Parágrafo(texto, largura, false, false);

  ASSERT_GT(var_Quantidade_Linhas_Parágrafo, 200);
  const QStringList linhas = Linhas_do_Parágrafo();
  QStringList lidas;
  for (int i = 0; i < linhas.size(); ++i) {
    // No line may pass the width here, because the text has no full stop, the one case that gives
    // a line one longer.
    EXPECT_LE(linhas[i].size(), largura) << i;
    // A line with a gap can be widened and so has to fill the width. A lone word or a cut piece
    // has no gap, and the last line is left as it is.
    if (i + 1 < linhas.size() && linhas[i].contains(u' ')) {
      EXPECT_EQ(linhas[i].size(), largura) << i;
    }
    lidas << linhas[i].split(u' ', Qt::SkipEmptyParts);
  }
  // Cut words are the only difference: glue the pieces back together and the words come back.
  QString juntas = lidas.join(u' ');
  QString esperado = palavras.join(u' ');
  // A cut puts a blank inside a word, so all blanks go from both sides. What remains still shows a
  // lost, doubled or misplaced letter.
  juntas.remove(u' ');
  esperado.remove(u' ');
  EXPECT_EQ(juntas, esperado);
}

TEST_F(Escritor, EditaParágrafoPrintsOrWritesItsLines) {
  const QStringList impressas = escrito([] { Edita_Parágrafo(L("um {dois} três quatro"), 12, true, false); });
  // Widening comes before escaping: "um {dois}" has 9 characters and gets 3 more blanks in its
  // only gap to reach 12, and the backslashes added to the braces do not count.
  EXPECT_EQ(impressas, (QStringList{L("um    \\{dois\\}\\par"), L("três quatro\\par")}));

  Abre_Arquivo_Rtf(file(QStringLiteral("Relatórios/g.Rtf")));
  // The last flag writes the line without escaping or \par, so RTF codes in the text keep working.
  // With both flags false the lines only go to the arrays.
  Edita_Parágrafo(L("\\fs20 um dois"), 20, false, true);  // written as it stands
  Edita_Parágrafo(L("nada escrito"), 20, false, false);
  var_Canal_Relatório.close();
  EXPECT_EQ(linhas(QStringLiteral("Relatórios/g.Rtf")), QStringList{L("\\fs20 um dois")});
}

// --- numbers ----------------------------------------------------------------------------------

TEST_F(RelatórioTest, FormataExpressãoRightAlignsBrazilianNumbers) {
  struct Caso {
    double valor;
    int largura, decimais;
    bool moeda;
    QString texto;
  };
  // The width counts the "R$", with the blanks between it and the number: 2 + 5 + 8 = 15 in the
  // first case. A number too long for its width is written whole, as 1.234.567 is at width 6. 12.5
  // is an exact half and has to become 13, where rounding to even would give 12.
  const Caso casos[] = {
      {1234.5, 15, 2, true, L("R$     1.234,50")},
      {1234567.891, 20, 2, true, L("R$      1.234.567,89")},
      {5, 10, 0, true, L("R$       5")},
      {987654, 12, 0, true, L("R$   987.654")},
      {0, 8, 2, false, L("    0,00")},
      {0.5, 6, 2, false, L("  0,50")},
      {0, 7, 0, false, L("      0")},
      {0, 9, 0, false, L("        0")},
      {42, 9, 0, false, L("       42")},
      {1234, 6, 0, false, L(" 1.234")},
      {12.5, 4, 0, false, L("  13")},
      {1234567, 6, 0, false, L("1.234.567")},
      {-1234.567, 10, 2, false, L(" -1.234,57")},
      {33.333333, 6, 2, false, L(" 33,33")},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(Formata_Expressão(c.valor, c.largura, c.decimais, c.moeda), c.texto)
        << c.valor << " " << c.largura << " " << c.decimais << " " << c.moeda;
  }
  EXPECT_EQ(fake.pointers.first(), L("99 ") + file(QStringLiteral("Ícones/Processamento.Ico")));
  EXPECT_EQ(fake.pointers.last(), L("0"));
}

// The road of a report: the title reaches the dialog, the lines are written only after its OK, and
// the file is closed and opened; leaving the dialog writes and opens nothing.
TEST_F(RelatórioTest, GeraRelatórioWritesTheLinesOnlyAfterTheDialogsGoAhead) {
  QWidget janela;
  janela.setWindowTitle(L("Dinâmicas"));
  int chamadas = 0;
  auto corpo = [&] {
    ++chamadas;
    Imprime(L("Primeira linha"), 0, false);
    Imprime(L("Segunda"), 10, false);
  };

  // Starts as true, so that the false below can only come from the call.
  bool feito = true;
  // The dialog is modal and holds up Gera_Relatório until it closes, so the clicks have to come
  // from the function given for that window.
  testsupport::Com_Janelas([&] { feito = Gera_Relatório(&janela, L("Relação de Teste"), corpo); },
                           {[](QWidget& w) {
                             auto& impressão = dynamic_cast<frmImpressão&>(w);
                             QTest::mouseClick(impressão.cmdSair, Qt::LeftButton);
                           }});
  EXPECT_FALSE(feito);
  EXPECT_EQ(chamadas, 0);
  EXPECT_TRUE(fake.opened.isEmpty());

  QString título_no_diálogo;
  testsupport::Com_Janelas([&] { feito = Gera_Relatório(&janela, L("Relação de Teste"), corpo); },
                           {[&](QWidget& w) {
                             // The cast to a reference throws if another window came up.
                             auto& impressão = dynamic_cast<frmImpressão&>(w);
                             // Read before the new name replaces it: the dialog offers the
                             // report's title as the file name.
                             título_no_diálogo = impressão.txtCaminho->text();
                             impressão.txtCaminho->setText(L("Teste"));
                             QTest::mouseClick(impressão.cmdOk, Qt::LeftButton);
                           }});
  EXPECT_TRUE(feito);
  EXPECT_EQ(chamadas, 1);
  EXPECT_EQ(título_no_diálogo, L("Relação de Teste"));
  const QString arquivo = file(L("Relatórios/Teste.Rtf"));
  // The name typed was only "Teste"; the folder and the extension are added to it. The list holds
  // both runs, so a single entry also shows that the cancelled one opened nothing.
  EXPECT_EQ(fake.opened, QStringList{arquivo});
  const QStringList l = linhas(L("Relatórios/Teste.Rtf"));
  // Guards the cut of the last three lines below; the lines before them are the report's heading,
  // checked only for the title, which stays although the file was renamed.
  ASSERT_GE(l.size(), 3);
  EXPECT_TRUE(l.join(u'\n').contains(L("Relação de Teste")));
  EXPECT_EQ(l.mid(l.size() - 3), (QStringList{L("Primeira linha\\par"), QString(9, u' ') + L("Segunda\\par"), L("}")}));
  // The report's settings are back as a new report finds them; the window keeps its caption.
  EXPECT_EQ(var_Título_Relatório, QString());
  EXPECT_EQ(janela.windowTitle(), L("Dinâmicas"));
}

}  // namespace
