// The quotation search window on databases installed by the start-up run, with quotation files
// written here: the two searches and what they list, opening a hit, the grid's rows, the check of
// the search text, the developer's header, the maker's copy, progress, Sair during a search, and
// typed text or quotation rows and files that must not break it.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <algorithm>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "content/frmRevelações_De_Deus.h"
#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/flexgrid.h"
#include "platform/text/cp1252.h"
#include "platform/text/vb.h"
#include "shared/ajuda.h"
#include "shared/estado.h"
#include "support/banco_instalado.h"

namespace {

using namespace Funções_Públicas;

// Four lines, of which the expected preview below holds the first three only, each followed by one
// blank; "Tudo sofre..." never shows in the grid.
const QStringList Citação_7 = {"O amor é paciente, o amor é bondoso.", "Não inveja, não se vangloria, não se orgulha.",
                               "Não maltrata, não procura seus interesses.",
                               "Tudo sofre, tudo crê, tudo espera, tudo suporta."};
const QString Prévia_7 =
    "O amor é paciente, o amor é bondoso. Não inveja, não se vangloria, não se orgulha. Não maltrata, não procura "
    "seus interesses. ";
const QStringList Citação_12 = {"Agora, pois, permanecem a fé, a esperança e o amor,",
                                "estes três; mas o maior destes é o amor."};
const QString Prévia_12 = "Agora, pois, permanecem a fé, a esperança e o amor, estes três; mas o maior destes é o amor. ";
// The line break falls inside "é paciente", so only a search that joins the lines with a blank
// finds the phrase here. The text has no "amor", which keeps it out of the searches for that word.
const QStringList Citação_13 = {"Seja o vosso falar sim, sim; não, não. Quem é", "paciente vence."};
const QString Prévia_13 = "Seja o vosso falar sim, sim; não, não. Quem é paciente vence. ";

// The values are the indexes of the window's optPesquisa buttons and the argument of
// optPesquisa_Click, so they must keep these numbers.
enum Opção { Assunto = 0, Texto = 1 };

// Each test fills tblRevelação with revelação(), writes the matching files with citação(), opens
// the window with abre() and searches with pesquisa(). Results are read from the window's grid,
// while boxes, opened files and program ends are read from the fake platform.
class RevelacoesJanela : public testsupport::BancoInstaladoTest {
 protected:
  void SetUp() override {
    BancoInstaladoTest::SetUp();
    // An ordinary user, neither Supervisor nor the developer, so the rules tied to those names
    // stay out of a test unless it sets another user.
    var_Usuário_Atual = QStringLiteral("Fulano");
  }
  void TearDown() override {
    // The window goes first, while what the base fixture set up still stands.
    janela.reset();
    BancoInstaladoTest::TearDown();
  }

  // The row's own code is left to the database, which numbers the rows 1, 2, 3... in the order of
  // insertion; the tests name hits by that code, not by `número`, the number of the quotation
  // file. The default of 40 lines does not count as a short quotation. Apostrophes are doubled for
  // the SQL literal. Since `palavras` is filled in first, it must not hold a % followed by a
  // digit, which the next arg() would take as a place to fill.
  void revelação(const QString& palavras, qint64 número, int linhas = 40) {
    var_Conexão_Principal->Execute(
        QStringLiteral("Insert Into tblRevelação (Palavra_Chave, Código_Revelação_de_Deus, Quantidade_Linhas) "
                       "Values ('%1', %2, %3)")
            .arg(QString(palavras).replace(u'\'', QStringLiteral("''")))
            .arg(número)
            .arg(linhas));
  }
  // A quotation file of the program folder, in Windows-1252 with CR LF or in UTF-8 with LF.
  void citação(int número, const QStringList& linhas, bool utf8 = false) {
    // The number is padded to four digits: 7 gives cit_0007.txt. The path follows the current
    // program folder, so a test that moves it with App::setPath must write its quotations after
    // the move.
    QFile arquivo(App::File(QStringLiteral("Ajuda/cit_%1.txt").arg(número, 4, 10, QChar(u'0'))));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(utf8 ? (linhas.join(u'\n') + u'\n').toUtf8() : text::toCp1252(linhas.join("\r\n") + "\r\n"));
  }

  // The window, loaded and shown (not modally), its options as the load left them.
  frmRevelações_De_Deus& abre() {
    // When a test opens a second window, the new one is constructed before the old one is
    // destroyed by the assignment.
    janela = std::make_unique<frmRevelações_De_Deus>();
    janela->Load();
    janela->show();
    return *janela;
  }
  // The handlers are called directly, not through a click, so the search has finished on return
  // and an exception thrown in it reaches the test.
  void pesquisa(Opção opção, const QString& texto) {
    janela->optPesquisa_Click(opção);
    janela->txtPesquisa->setText(texto);
    janela->cmdOk_Click();
  }
  // Only the rows of hits are read. With none found the list is empty, even though row 1 then
  // holds the not-found text; célula_1() reads that one.
  QStringList coluna(int c) const {
    QStringList textos;
    for (int i = 1; i <= janela->var_Quantidade_Encontrada; ++i) textos << janela->flxRevelações_de_Deus->TextMatrix(i, c);
    return textos;
  }
  QStringList prévias() const { return coluna(0); }
  QStringList códigos() const { return coluna(1); }
  QString célula_1() const { return janela->flxRevelações_de_Deus->TextMatrix(1, 0); }
  // A click on a grid row, as the user makes it.
  void clica(int linha) {
    desktop::FlexGrid& grade = *janela->flxRevelações_de_Deus;
    // Grid rows count the header as row 0 and the model does not, so grid row 1 is model row 0.
    const QRect célula = grade.visualRect(grade.model()->index(linha - 1, 0));
    QTest::mouseClick(grade.viewport(), Qt::LeftButton, {}, célula.center());
  }
  QString ajuda(const char* nome) const { return App::File(QStringLiteral("Ajuda/") + QString::fromUtf8(nome)); }
  void semFalhas() {
    EXPECT_TRUE(fake.ends.empty());
    EXPECT_TRUE(fake.boxes.empty());
  }

  std::unique_ptr<frmRevelações_De_Deus> janela;
};

// A subject hit needs more than the letters being there. The rows get codes 1 to 5; "amor" is
// expected to list 1 and 4, but neither 2, whose first word is "amoroso", nor 3, where no blank
// follows the comma.
TEST_F(RevelacoesJanela, SubjectAndTextSearchesListPreviewsCodesAndShading) {
  revelação("amor, fé", 7);
  revelação("amoroso, amor", 8);
  revelação("fé,amor", 9);
  revelação("esperança, AMOR", 12);
  revelação("paz, sim", 13);
  citação(7, Citação_7);
  citação(8, {"amor"});
  citação(9, {"amor"});
  citação(12, Citação_12);
  citação(13, Citação_13);
  abre();
  EXPECT_EQ(janela->Caption(), " ");
  EXPECT_TRUE(janela->optPesquisa[Assunto]->isChecked());

  // The blanks around the word and the mixed case check that the text is trimmed and compared
  // without regard to case: row 4 stores "AMOR".
  pesquisa(Assunto, "  Amor ");
  EXPECT_EQ(prévias(), (QStringList{Prévia_7, Prévia_12}));
  EXPECT_EQ(códigos(), (QStringList{"1", "4"}));
  desktop::FlexGrid& grade = *janela->flxRevelações_de_Deus;
  // Rows 3 and 4 lie below the two hits: the shading of even rows does not depend on how many were
  // found. CellBackColor reads the current cell, so row and column are set first.
  for (int linha : {1, 2, 3, 4}) {
    SCOPED_TRACE(linha);
    grade.setRow(linha);
    grade.setCol(0);
    if (linha % 2 == 0) EXPECT_EQ(grade.CellBackColor(), desktop::VbColor(0xFFFFC0));
    else EXPECT_NE(grade.CellBackColor(), desktop::VbColor(0xFFFFC0));
  }
  EXPECT_EQ(grade.TextMatrix(0, 0), "Revelação de Deus" + QString(90, u' '));

  // By text: a phrase broken over two lines is found with one blank at the break.
  pesquisa(Texto, "É PACIENTE");
  // Quotation 7 has the phrase within its first line, quotation 13 across its break.
  EXPECT_EQ(prévias(), (QStringList{Prévia_7, Prévia_13}));
  EXPECT_EQ(códigos(), (QStringList{"1", "5"}));

  for (Opção opção : {Assunto, Texto}) {
    pesquisa(opção, "ódio");
    EXPECT_EQ(janela->var_Quantidade_Encontrada, 0);
    EXPECT_EQ(célula_1(), "Expressão \"ÓDIO\" não encontrada entre as Revelações de Deus...");
  }
  semFalhas();
}

// Opening a hit marks it as read for this window. The subject search then skips it, while the text
// search goes on listing it.
TEST_F(RevelacoesJanela, AnOpenedHitTurnsBlueAndIsLeftOutOfLaterSearchesBySubjectOnly) {
  revelação("amor, fé", 7);
  revelação("fé, amor", 12);
  citação(7, Citação_7);
  citação(12, Citação_12);
  abre();

  // The not-found row opens nothing.
  pesquisa(Assunto, "ódio");
  clica(1);
  EXPECT_TRUE(fake.opened.isEmpty());

  pesquisa(Assunto, "amor");
  // The clicks below go by row, so the test stops here if the hits are not in the expected rows.
  ASSERT_EQ(códigos(), (QStringList{"1", "2"}));
  clica(1);
  EXPECT_EQ(fake.opened, QStringList{ajuda("cit_0007.txt")});
  desktop::FlexGrid& grade = *janela->flxRevelações_de_Deus;
  grade.setRow(1);
  grade.setCol(0);
  EXPECT_EQ(grade.CellForeColor(), QColor(0, 0, 255));
  // A row below the last hit opens nothing.
  clica(3);
  // The count is still the one from the first click.
  EXPECT_EQ(fake.opened.size(), 1);

  pesquisa(Assunto, "amor");
  EXPECT_EQ(prévias(), QStringList{Prévia_12});
  pesquisa(Texto, "amor");
  EXPECT_EQ(prévias(), (QStringList{Prévia_7, Prévia_12}));
  semFalhas();
}

// The grid starts with 26 rows, the header and 25 others. With 30 hits it grows to 31, and the
// next search cuts it back to 26; with 26 hits it grows to 27 and stays so, because 26 is not more
// than 26.
TEST_F(RevelacoesJanela, TheGridGrowsOneRowPerExtraHitAndIsCutBackTo26AfterMoreThan26) {
  citação(7, Citação_7);
  revelação("fé", 7);
  // These rows get codes 2 to 31, after "fé" with code 1. All share one quotation file.
  for (int i = 0; i < 30; ++i) revelação("amor", 7);
  abre();
  EXPECT_EQ(janela->flxRevelações_de_Deus->Rows(), 26);
  struct Caso {
    int acertos;
    int linhas;   // after the search
    int depois;   // after the next search, of one hit
  };
  for (const Caso& caso : {Caso{30, 31, 26}, Caso{26, 27, 27}}) {
    SCOPED_TRACE(caso.acertos);
    // For 30 hits this deletes codes above 31, which is none; for 26 it deletes codes above 27 and
    // leaves 2 to 27.
    var_Conexão_Principal->Execute(QStringLiteral("Delete From tblRevelação Where Palavra_Chave = 'amor' And "
                                                  "Código_Revelação > %1").arg(1 + caso.acertos));
    // The window opened its tables before the delete, so they are opened again to start from the
    // rows that are left.
    janela->Abre_Tabelas();
    pesquisa(Assunto, "amor");
    EXPECT_EQ(janela->var_Quantidade_Encontrada, caso.acertos);
    EXPECT_EQ(janela->flxRevelações_de_Deus->Rows(), caso.linhas);
    EXPECT_EQ(janela->flxRevelações_de_Deus->TextMatrix(caso.acertos, 0), Prévia_7);
    pesquisa(Assunto, "fé");
    EXPECT_EQ(janela->flxRevelações_de_Deus->Rows(), caso.depois);
    EXPECT_EQ(prévias(), QStringList{Prévia_7});
    // The second hit of the earlier search must not linger below the single new one.
    EXPECT_EQ(janela->flxRevelações_de_Deus->TextMatrix(2, 0), QString());
  }
  semFalhas();
}

TEST_F(RevelacoesJanela, AnEmptyTextGivesMessage10AndKeepsTheFocusWhileSairStillCloses) {
  revelação("amor", 7);
  abre();
  janela->activateWindow();
  // Without an active window focusWidget() would be null and the focus check below would mean
  // nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
  janela->txtPesquisa->setFocus();
  QTest::keyClicks(janela->txtPesquisa, "   ");
  // A real click, unlike pesquisa(), lets the focus move to the button, so the check below shows
  // it back in the text field.
  QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_EQ(fake.boxes[0].prompt, "Campo com preenchimento obrigatório!!!");
  EXPECT_EQ(fake.boxes[0].title, "Atenção!!!");
  EXPECT_EQ(QApplication::focusWidget(), janela->txtPesquisa);
  EXPECT_EQ(célula_1(), QString());  // no search ran
  // The text search yields to the event loop once an item; no yield at all shows that nothing was
  // started.
  EXPECT_EQ(fake.events, 0);

  // At most 50 characters, typed or pasted.
  janela->txtPesquisa->clear();
  QTest::keyClicks(janela->txtPesquisa, QString(60, u'a'));
  EXPECT_EQ(janela->txtPesquisa->text().size(), 50);
  janela->txtPesquisa->clear();
  QGuiApplication::clipboard()->setText(QString(70, u'b'));
  janela->txtPesquisa->paste();
  EXPECT_EQ(janela->txtPesquisa->text(), QString(50, u'b'));

  janela->txtPesquisa->clear();
  QTest::mouseClick(janela->cmdSair, Qt::LeftButton);
  EXPECT_FALSE(janela->isVisible());
  // Still the one box from OK: leaving through Sair with the field empty does not run the check.
  EXPECT_EQ(fake.boxes.size(), 1u);
}

// A quotation is short below 30 lines: of 10, 40, 29 and 30 two count, giving 2 of 4 and 50,00%.
// One of seven gives 14,29%, and an empty table must give 0,00% rather than a division by zero.
// The user name is compared with its letter case.
TEST_F(RevelacoesJanela, TheDevelopersHeaderCountsTheShortQuotations) {
  const QString título = "Revelação de Deus" + QString(34, u' ') + "Quantidade de Citações com Texto Pequeno: ";
  struct Caso {
    QString usuário;
    QList<int> linhas;  // one row per quotation, its line count
    QString cabeçalho;
  };
  for (const Caso& caso : {Caso{"Rezozadu Vodiri", {10, 40, 29, 30}, título + "   2 ( 50,00%)"},
                           Caso{"Rezozadu Vodiri", {40, 40, 40, 40, 40, 40, 5}, título + "   1 ( 14,29%)"},
                           Caso{"Rezozadu Vodiri", {}, título + "   0 (  0,00%)"},
                           Caso{"rezozadu vodiri", {10, 40}, "Revelação de Deus" + QString(90, u' ')},
                           Caso{"Supervisor", {10}, "Revelação de Deus" + QString(90, u' ')}}) {
    citação(7, Citação_7);
    SCOPED_TRACE(caso.usuário.toStdString() + " " + std::to_string(caso.linhas.size()));
    var_Conexão_Principal->Execute(QStringLiteral("Delete From tblRevelação"));
    for (int linhas : caso.linhas) revelação("amor", 7, linhas);
    // The user is set before the window opens, because the counting header is made during the
    // load.
    var_Usuário_Atual = caso.usuário;
    abre();
    EXPECT_EQ(janela->flxRevelações_de_Deus->TextMatrix(0, 0), caso.cabeçalho);
    // Both forms have the same width: 17 + 90 for the plain one, and 17 + 34 + 42 + 14 for the one
    // with the count.
    EXPECT_EQ(caso.cabeçalho.size(), 107);  // 108 with the alignment mark
    EXPECT_EQ(janela->var_Total_Revelações, caso.linhas.size());
    // The first search puts the plain header in its place.
    janela->txtPesquisa->setText("amor");
    janela->cmdOk_Click();
    EXPECT_EQ(janela->flxRevelações_de_Deus->TextMatrix(0, 0), "Revelação de Deus" + QString(90, u' '));
  }
  semFalhas();
}

// The rule combines folder and user. On the maker's copy a subject search lists both rows for
// Supervisor, only the 10-line one for the developer, since 30 lines is not short, and none for
// others, including "supervisor" in small letters.
TEST_F(RevelacoesJanela, OnTheMakersCopyOnlySupervisorGetsEveryHitAndTheDeveloperTheShortOnes) {
  // The program folder is the Norvale folder of the maker's drive.
  const QString unidade = file("unidade");
  const QString pasta = unidade + "/Norvale";
  ASSERT_TRUE(QDir().mkpath(pasta + "/Ajuda"));
  revelação("amor", 7, 10);
  revelação("amor", 12, 30);
  // The drive alone is not enough: the program folder must also be its Norvale folder, and here it
  // is still the test's own.
  var_Unidade_Norvale = unidade;
  EXPECT_FALSE(Cópia_do_Fabricante());
  App::setPath(unidade + "/norvale");
  EXPECT_FALSE(Cópia_do_Fabricante());  // letter case counts
  App::setPath(pasta);
  EXPECT_TRUE(Cópia_do_Fabricante());
  // Written only now, since citação() writes into the program folder set just above.
  citação(7, Citação_7);
  citação(12, Citação_12);

  struct Caso {
    QString usuário;
    QStringList prévias;
  };
  for (const Caso& caso : {Caso{"Supervisor", {Prévia_7, Prévia_12}}, Caso{"Rezozadu Vodiri", {Prévia_7}},
                           Caso{"Fulano", {}}, Caso{"supervisor", {}}}) {
    SCOPED_TRACE(caso.usuário.toStdString());
    var_Usuário_Atual = caso.usuário;
    abre();
    // The maker's computer starts on the search by text.
    EXPECT_TRUE(janela->optPesquisa[Texto]->isChecked());
    pesquisa(Assunto, "amor");
    EXPECT_EQ(prévias(), caso.prévias);
    if (caso.prévias.isEmpty()) EXPECT_EQ(célula_1(), "Expressão \"AMOR\" não encontrada entre as Revelações de Deus...");
    // The search by text knows no such rule.
    pesquisa(Texto, "amor");
    EXPECT_EQ(prévias(), (QStringList{Prévia_7, Prévia_12}));
  }
  // Any other folder is no maker's copy: every user gets every hit.
  var_Usuário_Atual = "Fulano";
  App::setPath(dir_.path());
  // The program folder has moved back, so the quotations are needed here as well.
  citação(7, Citação_7);
  citação(12, Citação_12);
  abre();
  pesquisa(Assunto, "amor");
  EXPECT_EQ(prévias(), (QStringList{Prévia_7, Prévia_12}));
  semFalhas();
}

// The hook runs at each yield of the search and notes what the caption shows at that moment. Four
// rows give four yields; a nested search started by the click on OK would add more, so the count
// also proves that the click was ignored.
TEST_F(RevelacoesJanela, TheCaptionShowsTheProgressAtTheYieldsAndKeepsTheLastOne) {
  for (int i = 0; i < 4; ++i) revelação("paz", 13);
  citação(13, Citação_13);
  abre();
  QStringList vistos;
  int ok_durante = 0;
  fake.onEvents = [&] {
    static const QRegularExpression progresso(QStringLiteral("Processando (\\d+) de (\\d+)"));
    const QRegularExpressionMatch m = progresso.match(janela->Caption());
    vistos << (m.hasMatch() ? m.captured(1) + " de " + m.captured(2) : janela->Caption());
    // OK does nothing while the search runs.
    if (ok_durante++ == 0) QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
  };
  pesquisa(Texto, "vence");
  // One yield an item; the caption is refreshed at most about 20 times a second, so between the
  // first item and the last one it may still show an earlier item, never a later one.
  ASSERT_EQ(vistos.size(), 4);
  EXPECT_EQ(vistos.front(), "1 de 4");
  EXPECT_EQ(vistos.back(), "4 de 4");
  // Comparing the entries as text gives the order of the numbers only because all of them have one
  // digit.
  EXPECT_TRUE(std::is_sorted(vistos.begin(), vistos.end())) << vistos.join(", ").toStdString();
  EXPECT_EQ(prévias(), QStringList(4, Prévia_13));
  EXPECT_TRUE(janela->Caption().endsWith("Processando 4 de 4    (100,00%)")) << janela->Caption().toStdString();
  EXPECT_EQ(janela->pgbBarra_De_Progresso->value(), 4);
  semFalhas();
}

// A quotation that nothing on the machine opens is told in the box that names it.
TEST_F(RevelacoesJanela, AQuotationNothingOpensIsToldByName) {
  revelação("amor, fé", 7);
  citação(7, Citação_7);
  abre();
  // The fake now reports that the file could not be opened, as when no program is installed for
  // it.
  fake.shellOpenResult = false;
  pesquisa(Assunto, "amor");
  clica(1);
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_EQ(fake.boxes[0].prompt, QStringLiteral("Não foi possível abrir o arquivo \"") + ajuda("cit_0007.txt") +
                                      QStringLiteral("\".\r\nVerifique se há um programa instalado para abri-lo."));
}

// The button is pressed inside the second of five possible yields. The search must stop there, so
// the count stays at 2, and the window may close only once the search has returned. The second
// pass starts after the first left the cancel flag set, so reaching two yields again shows that an
// old cancel does not stop a new search.
TEST_F(RevelacoesJanela, SairDuringASearchByTextStopsItAndClosesTheWindowAfterIt) {
  for (int i = 0; i < 5; ++i) revelação("paz", 13);
  citação(13, Citação_13);
  for (const bool caixa : {false, true}) {
    SCOPED_TRACE(caixa ? "close box" : "Sair");
    abre();
    int yields = 0;
    bool aberta_após_sair = false;
    fake.onEvents = [&] {
      if (++yields != 2) return;
      if (caixa) janela->close();
      else QTest::mouseClick(janela->cmdSair, Qt::LeftButton);
      // Read while the search is still on the stack, right after the request to close.
      aberta_após_sair = janela->isVisible();
    };
    pesquisa(Texto, "ódio");
    // The hook refers to variables of this pass, so it is removed before they go out of scope.
    fake.onEvents = nullptr;
    EXPECT_EQ(yields, 2);
    EXPECT_TRUE(aberta_após_sair);  // never closed under its own search
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(célula_1(), QString());  // no not-found text
    EXPECT_TRUE(var_Cancelar_Processamento);
  }
  semFalhas();
}

// The search text is plain text, neither a pattern nor SQL. By subject "%" finds nothing, as no
// subject consists of it alone, while by text it finds the "50%" of row 2. The text with "Or"
// would match every row if it became part of a condition.
TEST_F(RevelacoesJanela, TypedTextIsSearchedForAsTypedInAnyAlphabet) {
  revelação("d'ávila, paz", 7);
  revelação("50%, paz", 8);
  revelação("aspas \"x\", paz", 9);
  revelação("fé, ω, ✓", 10);
  citação(7, {"Texto de d'Ávila."});
  citação(8, {"Leve 50% a mais."});
  citação(9, {"Disse \"x\" e saiu."});
  // Written in UTF-8, because Windows-1252 has no place for Ω, ✓ or the emoji.
  citação(10, {"Ω é o fim; ✓ 😀 e a FÉ."}, true);
  abre();
  struct Caso {
    Opção opção;
    QString texto;
    QStringList códigos;
  };
  for (const Caso& caso : {
           Caso{Assunto, "D'ÁVILA", {"1"}}, Caso{Assunto, "50%", {"2"}}, Caso{Assunto, "aspas \"x\"", {"3"}},
           Caso{Assunto, "%", {}}, Caso{Assunto, "_", {}}, Caso{Assunto, "[", {}}, Caso{Assunto, "'", {}},
           Caso{Assunto, "x' Or 'a'='a", {}}, Caso{Assunto, "FÉ", {"4"}}, Caso{Assunto, "Ω", {"4"}},
           Caso{Texto, "d'ávila", {"1"}}, Caso{Texto, "50%", {"2"}}, Caso{Texto, "\"X\"", {"3"}},
           Caso{Texto, "%", {"2"}}, Caso{Texto, "x' Or 'a'='a", {}}, Caso{Texto, "fé.", {"4"}},
           Caso{Texto, "ω é", {"4"}}, Caso{Texto, "✓ 😀", {"4"}},
       }) {
    SCOPED_TRACE((caso.opção == Assunto ? "subject " : "text ") + caso.texto.toStdString());
    pesquisa(caso.opção, caso.texto);
    EXPECT_EQ(códigos(), caso.códigos);
    if (caso.códigos.isEmpty())
      EXPECT_EQ(célula_1(), "Expressão \"" + vb::UCase(caso.texto) + "\" não encontrada entre as Revelações de Deus...");
  }
  semFalhas();
}

// The file numbers 12345 and -1 do not fit the four digits of a file name; their rows are skipped
// without a box, unlike a number in range whose file is missing. Binary content is still listed,
// as row 3.
TEST_F(RevelacoesJanela, BadNumbersOddFilesAndVanishedRowsArePassedOver) {
  revelação("amor", 12345);
  revelação("amor", -1);
  revelação("amor", 41);  // binary bytes
  revelação("amor", 42);  // a short file
  QByteArray binário;
  // Every byte value once, so zero bytes, line ends and sequences that are not valid UTF-8 all
  // occur.
  for (int b = 0; b < 256; ++b) binário += static_cast<char>(b);
  writeFile("Ajuda/cit_0041.txt", binário + binário);
  citação(42, {"Curto."});
  abre();

  pesquisa(Assunto, "amor");
  EXPECT_EQ(códigos(), (QStringList{"3", "4"}));
  EXPECT_EQ(prévias().value(1), "Curto. ");
  pesquisa(Texto, "curto");
  EXPECT_EQ(códigos(), QStringList{"4"});
  // Being listed does not mark a hit as read; none has been opened here.
  EXPECT_EQ(janela->var_Revelações_Lidas.count(), 0u);

  // Another copy's start rebuilt the index meanwhile: the rows gone are passed over, a hit whose
  // row is gone opens nothing.
  pesquisa(Assunto, "amor");
  // Code 4 is the second hit in the grid, which goes on showing it after its row is gone. The
  // tables are not reopened, so the searches below meet the gap themselves.
  var_Conexão_Principal->Execute("Delete From tblRevelação Where Código_Revelação In (4)");
  clica(2);
  EXPECT_TRUE(fake.opened.isEmpty());
  pesquisa(Texto, "curto");
  EXPECT_EQ(célula_1(), "Expressão \"CURTO\" não encontrada entre as Revelações de Deus...");
  pesquisa(Assunto, "amor");
  EXPECT_EQ(códigos(), (QStringList{"3"}));
  semFalhas();
}

// A quotation file that is missing, or that cannot be read (a folder at its name), goes to the
// error routine under the search's handler, in either search: its box, its record in the log, and
// the end of the program.
TEST_F(RevelacoesJanela, AQuotationFileThatCannotBeReadGoesToTheErrorRoutine) {
  revelação("amor", 7);
  // Quotation 40 is the one that fails; the row before it has a good file, so the error comes
  // after a readable item.
  revelação("amor", 40);
  citação(7, Citação_7);
  struct Caso {
    const char* nome;
    Opção opção;
    bool pasta;  // a folder stands at the file's name
    const char* número;
  };
  for (const Caso& caso : {Caso{"subject, missing", Assunto, false, "53"}, Caso{"text, missing", Texto, false, "53"},
                           Caso{"subject, a folder", Assunto, true, "75"}, Caso{"text, a folder", Texto, true, "75"}}) {
    SCOPED_TRACE(caso.nome);
    // A folder left by an earlier case would turn "missing" into "cannot be read".
    QDir(file("Ajuda/cit_0040.txt")).removeRecursively();
    if (caso.pasta) ASSERT_TRUE(QDir().mkpath(file("Ajuda/cit_0040.txt/dentro")));
    // With the old log gone, the first lines read below belong to this case.
    QFile::remove(file("Log de Ocorrências.Log"));
    fake.boxes.clear();
    fake.ends.clear();
    abre();

    // The fake ends the program by throwing, which stops the search where the error routine was
    // called.
    EXPECT_THROW(pesquisa(caso.opção, "amor"), desktop::ProgramEnded);

    EXPECT_EQ(fake.ends, std::vector<int>{1});
    ASSERT_EQ(fake.boxes.size(), 1u);
    // The wording of the error and the line number are left open, but the code, the source name
    // and the routine are fixed. The box separates its lines with a bare CR, whereas the log uses
    // CR LF.
    const QRegularExpression caixa(
        QStringLiteral("^Ocorrência de erro\\.\\.\\.\r\r\\(Código %1\\) -> [^\r]+\\.\r\rCódigo-Fonte: frmRevelações_De_Deus"
                       "\r\rSub-Rotina \\.\\.: cmdOk_Click\\(\\)\r\rNº\\. da Linha \\.: \\d+\r")
            .arg(QString::fromLatin1(caso.número)));
    EXPECT_TRUE(caixa.match(fake.boxes[0].prompt).hasMatch()) << fake.boxes[0].prompt.toStdString();
    if (!caso.pasta)
      EXPECT_TRUE(fake.boxes[0].prompt.contains("(Código 53) -> O arquivo informado não existe no local informado."));
    const QStringList registro = text::fromCp1252(readFile("Log de Ocorrências.Log")).split("\r\n");
    ASSERT_GE(registro.size(), 3);
    EXPECT_TRUE(registro[0].startsWith("Descrição do Erro: ")) << registro[0].toStdString();
    EXPECT_TRUE(QRegularExpression("^Código-Fonte: frmRevelações_De_Deus   Sub-Rotina: cmdOk_Click\\(\\)   Nº\\. da Linha: \\d+$")
                    .match(registro[1])
                    .hasMatch())
        << registro[1].toStdString();
    EXPECT_TRUE(registro[2].contains(QStringLiteral("Código: ") + caso.número + "   Usuário: Fulano"))
        << registro[2].toStdString();
    // The window whose search was cut off goes before the next case changes the files.
    janela.reset();
  }
}

}  // namespace
