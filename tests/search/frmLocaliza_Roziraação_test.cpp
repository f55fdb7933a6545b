// The search dialog: its query texts, its opening, its pages of fourteen and its lookup mode.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/ado/jet_text.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/datebox.h"
#include "platform/desktop/flexgrid.h"
#include "platform/desktop/numberbox.h"
#include "platform/desktop/sortedlist.h"
#include "platform/text/vb.h"
#include "search/itens_campo.h"
#include "search/pesquisa_fixture.h"
#include "shared/localiza.h"
#include "shared/tabelas.h"
#include "support/layout_check.h"

namespace {

using namespace Funções_Públicas;
using pesquisatest::PesquisaTest;

// Adds nothing to the base fixture. Its own name keeps these tests apart from the paging ones
// under Paginas, which derives from the same base.
class Pesquisa : public PesquisaTest {};

// Indexes into the optOpção buttons, as optOpção_Click takes them. Como is 6 and not 5, so the
// values follow the buttons' places and must move with them.
constexpr int Igual = 0, Diferente = 1, Maior = 2, MaiorIgual = 3, Menor = 4, Como = 6;

// Runs a table of searches, each in a fresh dialog, and checks the query, the status line and the
// row count. The handlers are called directly and the results read from globals such as
// var_Instrução_SQL, which is why the window is never shown here.
TEST_F(Pesquisa, EachChoiceGivesItsQueryTextAndStatusLineAndFindsItsRows) {
  pergunta(QStringLiteral("Quem foi Moisés?"));
  pergunta(QStringLiteral("Moisés subiu o monte?"));
  pergunta(QStringLiteral("D'Ávila escreveu?"));
  pergunta(QStringLiteral("Abraão saiu de Ur?"), true);
  pergunta(QStringLiteral("Qual é 100% certo?"), true);
  pergunta(QStringLiteral("50% de quê?"));
  pergunta(QStringLiteral("x' Or '1'='1"));
  // The same text goes in twice so that the search for it finds two rows. A single match would
  // close the dialog and replace the query with one on Código_Pergunta.
  pergunta(QStringLiteral("x' Or '1'='1"));
  // Only the date differs between these rows. A null QVariant leaves the date empty, which is what
  // the "is null" case looks for.
  auto adaptação = [&](const QVariant& data) {
    insere(QStringLiteral("tblAdaptação"), {{"Data_Solicitação", data},
                                            {"Adaptação", QStringLiteral("Pedido")},
                                            {"Código_Sistema", 1},
                                            {"Nome_Sistema", QStringLiteral("Quiribo")}});
  };
  // Three dates around the searched ones: before 5 March come the 1st and the 4th, and from 4
  // March on come the 4th and the 5th, so both cases find two. The undated rows match neither
  // comparison.
  for (const QDate& data : {QDate(2024, 3, 1), QDate(2024, 3, 4), QDate(2024, 3, 5)}) adaptação(data);
  adaptação(QVariant());
  adaptação(QVariant());

  struct Caso {
    const char* tabela;
    const char* campo;
    int operador;
    const char* valor;  // as typed; a yes/no field: "V" or "F"
    // Only the part after "Where "; the loop puts "Select * From <tabela> Where " in front of it.
    const char* depois_de_where;
    const char* status;
    int linhas;
  };
  // Every count is zero or at least two, because one match closes the dialog. Of the eight
  // questions, >= 'A' leaves out only the one starting with 50, giving 7; >= D'Ávila leaves out
  // Abraão as well, giving 6. A new question added above changes these counts.
  const Caso casos[] = {
      {"tblPergunta", "Pergunta", Como, "Moisés", "Pergunta Like '%Moisés%'", " Pergunta contém Moisés", 2},
      {"tblPergunta", "Pergunta", MaiorIgual, "A", "Pergunta >= 'A'", " Pergunta >= A", 7},
      // Typed text is searched for as typed and never changes the query.
      {"tblPergunta", "Pergunta", MaiorIgual, "D'Ávila", "Pergunta >= 'D''Ávila'", " Pergunta >= D'Ávila", 6},
      {"tblPergunta", "Pergunta", Como, "%", "Pergunta Like '%[%]%'", " Pergunta contém %", 2},
      {"tblPergunta", "Pergunta", Igual, "x' Or '1'='1", "Pergunta = 'x'' Or ''1''=''1'", " Pergunta = x' Or '1'='1", 2},
      {"tblPergunta", "Pergunta", Como, "' Or ''='", "Pergunta Like '%'' Or ''''=''%'", " Pergunta contém ' Or ''='", 0},
      // Numbers, plain; yes/no fields as True and False in the query, as Verdadeiro and Falso on screen.
      {"tblPergunta", "Código_Pergunta", Diferente, "0", "Código_Pergunta <> 0", " Código_Pergunta <> 0", 8},
      {"tblPergunta", "Código_Pergunta", Maior, "999999999", "Código_Pergunta > 999999999",
       " Código_Pergunta > 999999999", 0},
      {"tblPergunta", "Já_Comparada", Igual, "V", "Já_Comparada = True", " Já_Comparada = Verdadeiro", 2},
      {"tblPergunta", "Já_Comparada", Igual, "F", "Já_Comparada = False", " Já_Comparada = Falso", 6},
      // Dates glued to the operator, month first; an empty box searches for no date at all.
      {"tblAdaptação", "Data_Solicitação", Menor, "05/03/2024", "Data_Solicitação <#3/5/2024#",
       " Data_Solicitação < #05/03/2024#", 2},
      {"tblAdaptação", "Data_Solicitação", MaiorIgual, "4/3/2024", "Data_Solicitação >=#3/4/2024#",
       " Data_Solicitação >= #04/03/2024#", 2},
      {"tblAdaptação", "Data_Solicitação", Maior, "", "Data_Solicitação is null", " Data_Solicitação > is null", 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + " " + c.valor);
    auto janela = abre(QString::fromUtf8(c.tabela));
    // The field comes first because its type decides which value box appears, and the code below
    // fills whichever box it finds.
    escolhe(janela->cboCampo_de_Pesquisa, QString::fromUtf8(c.campo));
    janela->optOpção_Click(c.operador);
    const QString valor = QString::fromUtf8(c.valor);
    // isVisibleTo asks whether the box would appear once the dialog is shown. isVisible would be
    // false for all of them, as this test never shows the window.
    if (janela->txtConteúdo->isVisibleTo(janela.get())) janela->txtConteúdo->setText(valor);
    else if (janela->nbConteúdo->isVisibleTo(janela.get())) janela->nbConteúdo->setValue(vb::Val(valor));
    else if (janela->dbConteúdo->isVisibleTo(janela.get())) janela->dbConteúdo->setText(valor);
    else janela->optConteúdo[valor == QStringLiteral("V") ? 0 : 1]->click();
    janela->cmdOk_Click();
    EXPECT_EQ(var_Instrução_SQL, QStringLiteral("Select * From %1 Where ").arg(QString::fromUtf8(c.tabela)) +
                                     QString::fromUtf8(c.depois_de_where));
    EXPECT_EQ(janela->lblPesquisa->text(), QString::fromUtf8(c.status));
    // The recordset stays open after the search, even when it found no rows.
    EXPECT_EQ(var_Tabela_Dynaset->State(), ado::adStateOpen);
    EXPECT_EQ(var_Contador_Registros, c.linhas);
    // Row 1 is the first row under the headings, so the sentence takes the place of the first
    // result.
    if (c.linhas == 0) {
      EXPECT_EQ(janela->flxLocaliza->TextMatrix(1, 0), QStringLiteral("Nenhuma informação encontrada no banco de dados..."));
    }
    EXPECT_TRUE(janela->IsLoaded());
    // An ASSERT, so an entry here stops the whole test instead of letting later cases run after
    // it.
    ASSERT_TRUE(fake.ends.empty());
  }
  EXPECT_TRUE(fake.boxes.empty());
}

// A search that finds nothing says so in the grid, and a person reads the whole sentence in the
// grid's fixed face, however narrow the first column is; the next search that finds rows shows
// each in its own columns.
TEST_F(Pesquisa, ASearchThatFindsNothingShowsItsWholeSentenceInTheGrid) {
  // Both questions begin with "Quem", so the second search finds two rows and the dialog stays
  // open with its grid to be read.
  pergunta(QStringLiteral("Quem foi Moisés?"));
  pergunta(QStringLiteral("Quem foi Arão?"));
  auto janela = abre(QStringLiteral("tblPergunta"));
  janela->show();
  // The check for a cut cell measures what is laid out on screen, so the window has to be exposed
  // first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
  desktop::FlexGrid* grade = janela->flxLocaliza;

  pesquisatest::Pesquisa_Como_Usuário(*janela, Como, QStringLiteral("xyzzy"));
  QApplication::processEvents();
  EXPECT_EQ(var_Instrução_SQL, QStringLiteral("Select * From tblPergunta Where Pergunta Like '%xyzzy%'"));
  EXPECT_EQ(grade->TextMatrix(1, 0), QStringLiteral("Nenhuma informação encontrada no banco de dados..."));
  EXPECT_TRUE(desktop::IsFixedPitch(grade->font())) << grade->font().family().toStdString();
  // An empty string means the cell is not cut. Cells count from 0 below the headings here, while
  // TextMatrix calls the same row 1.
  EXPECT_EQ(testsupport::Célula_Cortada(*grade, 0, 0), QString());

  janela->txtConteúdo->clear();
  pesquisatest::Pesquisa_Como_Usuário(*janela, Como, QStringLiteral("Quem"));
  ASSERT_EQ(var_Contador_Registros, 2);
  // Back to one column: a span left over from the sentence would cover the other columns of the
  // first row found.
  EXPECT_EQ(grade->columnSpan(0, 0), 1);
  EXPECT_EQ(grade->TextMatrix(1, 0), QStringLiteral("Quem foi Moisés?"));
  EXPECT_TRUE(fake.boxes.empty());
}

// Covers the length limit of the text box, then a date box holding an impossible date, which must
// stop the search before it touches the query or the recordset.
TEST_F(Pesquisa, TheBoxesRefuseWhatWouldBreakTheSearch) {
  pergunta(QStringLiteral("Uma"));
  auto janela = abre(QStringLiteral("tblPergunta"));
  // Ten thousand characters pasted: the first hundred are kept.
  janela->txtConteúdo->setText(QString(10000, u'x'));
  // Here size() equals the character count, since each x is a single UTF-16 unit. The emoji case
  // below differs: its hundred characters are 101 units.
  EXPECT_EQ(janela->txtConteúdo->text().size(), 100);

  // The limit counts characters as the database does: ninety-nine letters and an emoji are a
  // hundred, pasted whole; a second emoji is cut whole, never in half. The search then runs.
  const QString emoji = QStringLiteral("\U0001F600");
  // The box is full with a hundred x's, so the paste would have no room without this.
  janela->txtConteúdo->clear();
  QApplication::clipboard()->setText(QString(99, u'a') + emoji + emoji);
  janela->txtConteúdo->paste();
  EXPECT_EQ(janela->txtConteúdo->text(), QString(99, u'a') + emoji);
  pesquisa(*janela, QStringLiteral("Pergunta"), Como, janela->txtConteúdo->text());
  EXPECT_TRUE(fake.ends.empty());
  EXPECT_TRUE(fake.boxes.empty());

  // A date box holding no date: message 18, the focus back in it, nothing searched.
  auto adaptações = abre(QStringLiteral("tblAdaptação"));
  adaptações->show();
  // Qt reports a focus widget only for the active window, and the focus is checked after the
  // click.
  QApplication::setActiveWindow(adaptações.get());
  escolhe(adaptações->cboCampo_de_Pesquisa, QStringLiteral("Data_Solicitação"));
  adaptações->dbConteúdo->setText(QStringLiteral("31/02/2024"));
  // A marker value: finding it unchanged after the click shows that no query text was built.
  var_Instrução_SQL = QStringLiteral("antes");
  QTest::mouseClick(adaptações->cmdOk, Qt::LeftButton);
  EXPECT_EQ(boxes(), QStringList{message(18)});
  EXPECT_EQ(QApplication::focusWidget(), adaptações->dbConteúdo);
  EXPECT_EQ(var_Instrução_SQL, QStringLiteral("antes"));
  EXPECT_NE(var_Tabela_Dynaset->State(), ado::adStateOpen);
}

// An item is the field name padded to 64 characters, then the field's ordinal. The names and
// ordinals read back from each item must agree with the open table, so the code that writes items
// and the code that reads them have to change together.
TEST_F(Pesquisa, TheListsHoldEveryFieldReadBackFromItsItem) {
  auto janela = abre(QStringLiteral("tblPergunta"));
  desktop::SortedList* lista = janela->cboCampo_de_Pesquisa;
  const int quantos = var_Tabela_Pesquisa->Fields().Count();
  ASSERT_EQ(lista->ListCount(), quantos);
  // The first field carries a leading space that sorts it to the top. That makes 1 + 8 + 56
  // characters before the ordinal, one more than in other items, and the readers must allow for
  // it.
  EXPECT_EQ(lista->List(0), u' ' + QStringLiteral("Pergunta") + QString(56, u' ') + u'0');
  // Fifteen letters and 49 spaces make the 64 of padding, and the ordinal is the 65th character.
  const QString código = QStringLiteral("Código_Pergunta") + QString(49, u' ') + u'1';
  EXPECT_EQ(código.size(), 65);
  for (desktop::SortedList* l : {janela->cboCampo_de_Pesquisa, janela->cboCampo_a_Ser_Mostrado, janela->cboCampo_a_Ser_Mostrado_2}) {
    QStringList itens;
    for (int i = 0; i < l->ListCount(); ++i) itens << l->List(i);
    EXPECT_TRUE(itens.contains(código));
    // Each item names its field and its place in the table; after the first field, name order.
    for (int i = 0; i < l->ListCount(); ++i) {
      const QString item = l->List(i);
      // Fields() takes the ordinal read from the item, so a wrong padding width would show up as
      // another field's name.
      EXPECT_EQ(var_Tabela_Pesquisa->Fields(Ordinal_Campo(item)).Name(), Nome_Campo_Pesquisa(item)) << item.toStdString();
      EXPECT_EQ(Nome_Campo_Mostrado(item), Nome_Campo_Pesquisa(item));
      // Starts at 2 because item 0 is out of name order on purpose. The database's own comparison
      // is used, since accented names could fall elsewhere under a plain character compare.
      // Strictly less also rules out duplicates.
      if (i >= 2) EXPECT_LT(ado::jet::compare(l->List(i - 1), item), 0) << item.toStdString();
    }
  }
  // The register of search defaults reads the same items at its own width.
  EXPECT_EQ(Item_Campo(QStringLiteral("Tipo"), 7, 60), QStringLiteral("Tipo") + QString(56, u' ') + u'7');
  // The width must be passed again when reading: the ordinal sits after 60 characters here and not
  // after the usual 64.
  EXPECT_EQ(Ordinal_Campo(Item_Campo(QStringLiteral("Tipo"), 7, 60), 60), 7);
  EXPECT_EQ(Nome_Campo_Pesquisa(Item_Campo(QStringLiteral("Tipo"), 0, 60), 60), QStringLiteral("Tipo"));
}

// Walks down the sources of the three default fields by adding rows to tblCritério_de_Consulta one
// step at a time. Each step relies on the rows left by the ones before, so their order matters.
TEST_F(Pesquisa, DefaultsComeFromTheUserThenTheFirstOtherUserThenTheTable) {
  auto escolhidos = [&](frmLocaliza_Roziraação& janela) {
    return QStringList{Nome_Campo_Pesquisa(janela.cboCampo_de_Pesquisa->Text()),
                       Nome_Campo_Mostrado(janela.cboCampo_a_Ser_Mostrado->Text()),
                       Nome_Campo_Mostrado(janela.cboCampo_a_Ser_Mostrado_2->Text())};
  };
  // Turns the ordinals stored in a row into field names, read from the freshly opened table, so
  // the expectations do not repeat the table's field order.
  auto nomes = [&](int a, int b, int c) {
    Abre_Tabela_Pesquisa(QStringLiteral("tblPergunta"));
    return QStringList{var_Tabela_Pesquisa->Fields(a).Name(), var_Tabela_Pesquisa->Fields(b).Name(),
                       var_Tabela_Pesquisa->Fields(c).Name()};
  };

  // No row: the first field, then the first two of the others in name order.
  EXPECT_EQ(escolhidos(*abre(QStringLiteral("tblPergunta"))),
            (QStringList{QStringLiteral("Pergunta"), QStringLiteral("Código_Pergunta"), QStringLiteral("Já_Comparada")}));
  // The loading flag is down once an opening has found all its defaults; the case of the missing
  // field below leaves it up.
  EXPECT_FALSE(abre(QStringLiteral("tblPergunta"))->var_Carregando);

  // The row added second comes first by user name, so taking the first row inserted would fail.
  // The Supervisor's row belongs to another table and must not be used for this one.
  critério(QStringLiteral("Pergunta"), QStringLiteral("Bia"), 3, 4, 5);
  critério(QStringLiteral("Pergunta"), QStringLiteral("Ana"), 2, 1, 6);
  critério(QStringLiteral("Pontuação"), QStringLiteral("Supervisor"), 1, 0, 0);
  EXPECT_EQ(escolhidos(*abre(QStringLiteral("tblPergunta"))), nomes(2, 1, 6));  // Ana's, first by name

  critério(QStringLiteral("Pergunta"), QStringLiteral("Supervisor"), 1, 7, 0);
  EXPECT_EQ(escolhidos(*abre(QStringLiteral("tblPergunta"))), nomes(1, 7, 0));

  // The audit table's register reads none.
  var_Tabela_Principal = ado::make_recordset();
  // The Supervisor's row for tblPergunta still exists at this point, so falling back to the
  // table's own order shows that the rows were skipped and not merely absent.
  var_Tabela_Principal->setSource(QStringLiteral("tblManutenção_Banco_de_Dados"));
  EXPECT_EQ(escolhidos(*abre(QStringLiteral("tblPergunta"))),
            (QStringList{QStringLiteral("Pergunta"), QStringLiteral("Código_Pergunta"), QStringLiteral("Já_Comparada")}));
  var_Tabela_Principal = ado::make_recordset();

  // A table of two fields shows its second in both lists.
  EXPECT_EQ(escolhidos(*abre(QStringLiteral("tblPontuação"))),
            (QStringList{QStringLiteral("Pontuação"), QStringLiteral("Jogador"), QStringLiteral("Jogador")}));
  var_Conexão_Principal->Execute(QStringLiteral("Delete From tblCritério_de_Consulta"));
  // The recordset was already open and would go on offering the deleted rows without a requery.
  var_Tabela_Critério_de_Consulta->Requery();
  EXPECT_EQ(escolhidos(*abre(QStringLiteral("tblPontuação"))),
            (QStringList{QStringLiteral("Jogador"), QStringLiteral("Pontuação"), QStringLiteral("Pontuação")}));

  // A row naming a field the table no longer has: no search field; OK asks for one.
  critério(QStringLiteral("Pergunta"), QStringLiteral("Supervisor"), 99, 98, 1);
  auto janela = abre(QStringLiteral("tblPergunta"));
  EXPECT_EQ(janela->cboCampo_de_Pesquisa->ListIndex(), -1);
  EXPECT_EQ(janela->cboCampo_a_Ser_Mostrado->ListIndex(), -1);
  EXPECT_TRUE(janela->var_Carregando);
  janela->show();
  QApplication::setActiveWindow(janela.get());
  // Two rows, so that the search at the end does not close the dialog on a single match.
  pergunta(QStringLiteral("Uma"));
  pergunta(QStringLiteral("Outra"));
  QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
  EXPECT_EQ(boxes(), QStringList{message(10)});
  EXPECT_EQ(QApplication::focusWidget(), janela->cboCampo_de_Pesquisa);
  // Once chosen, the search runs; the list left without a choice leaves its column empty.
  pesquisa(*janela, QStringLiteral("Pergunta"), MaiorIgual, QString());
  EXPECT_EQ(var_Contador_Registros, 2);
  EXPECT_EQ(janela->flxLocaliza->TextMatrix(1, 1), QString());
  EXPECT_FALSE(janela->flxLocaliza->TextMatrix(1, 2).isEmpty());
  EXPECT_TRUE(fake.ends.empty());
}

// Shows the same flag as the searched column and as a displayed one, because each column of the
// grid has to turn True and False into words.
TEST_F(Pesquisa, YesNoValuesReadVerdadeiroAndFalsoInEveryColumnOfTheGrid) {
  pergunta(QStringLiteral("Comparada"), true);
  pergunta(QStringLiteral("Outra comparada"), true);
  pergunta(QStringLiteral("Nova"), false);
  pergunta(QStringLiteral("Nova também"), false);
  auto janela = abre(QStringLiteral("tblPergunta"));
  // Searched by the flag itself: column 0; shown beside the question: column 1.
  escolhe(janela->cboCampo_a_Ser_Mostrado, QStringLiteral("Pergunta"));
  escolhe(janela->cboCampo_a_Ser_Mostrado_2, QStringLiteral("Já_Comparada"));
  escolhe(janela->cboCampo_de_Pesquisa, QStringLiteral("Já_Comparada"));
  janela->optOpção_Click(Diferente);
  // Button 1 stands for Falso and button 0 for Verdadeiro. "Different from False" then finds the
  // two compared questions.
  janela->optConteúdo[1]->click();
  janela->cmdOk_Click();
  EXPECT_EQ(var_Instrução_SQL, QStringLiteral("Select * From tblPergunta Where Já_Comparada <> False"));
  EXPECT_EQ(janela->lblPesquisa->text(), QStringLiteral(" Já_Comparada <> Falso"));
  ASSERT_EQ(var_Contador_Registros, 2);
  EXPECT_EQ(janela->flxLocaliza->TextMatrix(1, 0), QStringLiteral("Verdadeiro"));
  EXPECT_EQ(janela->flxLocaliza->TextMatrix(1, 1), QStringLiteral("Comparada"));
  EXPECT_EQ(janela->flxLocaliza->TextMatrix(1, 2), QStringLiteral("Verdadeiro"));

  // Searched by the question, the flag shown in the second column.
  pesquisa(*janela, QStringLiteral("Pergunta"), Como, QStringLiteral("Nova"));
  ASSERT_EQ(var_Contador_Registros, 2);
  EXPECT_EQ(janela->flxLocaliza->TextMatrix(1, 0), QStringLiteral("Nova"));
  EXPECT_EQ(janela->flxLocaliza->TextMatrix(1, 2), QStringLiteral("Falso"));
  EXPECT_TRUE(fake.ends.empty());
}

// The name has to match letter for letter: the same name in small letters gets the >= of any other
// user.
TEST_F(Pesquisa, TheDeveloperComparesAnywhereEveryoneElseFromTheValueOn) {
  for (const auto& [usuário, índice] : {std::pair{"Rezozadu Vodiri", 6}, std::pair{"rezozadu vodiri", 3}, std::pair{"Supervisor", 3}}) {
    SCOPED_TRACE(usuário);
    var_Usuário_Atual = QString::fromUtf8(usuário);
    auto janela = abre(QStringLiteral("tblPergunta"));
    // Checks all seven buttons, so a second one left checked would fail too.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(janela->optOpção[i]->isChecked(), i == índice);
    EXPECT_EQ(janela->var_Operador, índice == 6 ? QStringLiteral("Like") : QStringLiteral(">="));
  }
}

// Opens the dialog for each field type and compares the focus before and after the user's choice.
// The window must really be active, since visibility and focus are both read from the screen.
TEST_F(Pesquisa, EachFieldTypeShowsItsOwnBoxWithTheFocusOnlyWhenTheUserChose) {
  struct Caso {
    const char* tabela;
    const char* campo;
    const char* caixa;  // the one box shown, and the one with the focus
  };
  for (const Caso& c : {Caso{"tblPergunta", "Código_Pergunta", "nbConteúdo"}, Caso{"tblPergunta", "Pergunta", "txtConteúdo"},
                        Caso{"tblPergunta", "Já_Verificada", "optConteúdo(1)"},
                        Caso{"tblAdaptação", "Data_Solicitação", "dbConteúdo"}}) {
    SCOPED_TRACE(c.campo);
    auto janela = abre(QString::fromUtf8(c.tabela));
    janela->show();
    QApplication::setActiveWindow(janela.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    // The field chosen at the opening has its box, without the focus.
    const QWidget* aberta = nullptr;
    // One yes/no button is enough to look for here, because the two appear together.
    for (QWidget* caixa : {static_cast<QWidget*>(janela->txtConteúdo), static_cast<QWidget*>(janela->nbConteúdo),
                           static_cast<QWidget*>(janela->dbConteúdo), static_cast<QWidget*>(janela->optConteúdo[0])})
      if (caixa->isVisible()) aberta = caixa;
    ASSERT_NE(aberta, nullptr);
    EXPECT_NE(QApplication::focusWidget(), aberta);

    escolhe(janela->cboCampo_de_Pesquisa, QString::fromUtf8(c.campo));
    QStringList visíveis;
    for (QWidget* caixa : {static_cast<QWidget*>(janela->txtConteúdo), static_cast<QWidget*>(janela->nbConteúdo),
                           static_cast<QWidget*>(janela->dbConteúdo), static_cast<QWidget*>(janela->optConteúdo[0]),
                           static_cast<QWidget*>(janela->optConteúdo[1])})
      if (caixa->isVisible()) visíveis << caixa->objectName();
    const QString esperada = QString::fromUtf8(c.caixa);
    // A yes/no field shows its pair of buttons, and any other type exactly one box. The names are
    // compared in the order of the loop above.
    EXPECT_EQ(visíveis, esperada.startsWith(QStringLiteral("opt"))
                            ? (QStringList{QStringLiteral("optConteúdo(0)"), QStringLiteral("optConteúdo(1)")})
                            : QStringList{esperada});
    // Guards the next line, which would otherwise follow a null pointer.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), esperada);
  }

  // The value follows the box: its changes reach the status line.
  auto janela = abre(QStringLiteral("tblAdaptação"));
  escolhe(janela->cboCampo_de_Pesquisa, QStringLiteral("Data_Solicitação"));
  janela->dbConteúdo->setText(QStringLiteral("05/03/2024"));
  // Setting a date first makes the clearing a real change. The status line keeps the >= in front
  // of "is null", although the query text leaves the operator out for an empty date.
  janela->dbConteúdo->clear();
  EXPECT_EQ(janela->var_Conteúdo, QVariant(QStringLiteral("is null")));
  EXPECT_EQ(janela->lblPesquisa->text(), QStringLiteral(" Data_Solicitação >= is null"));
}

// ---- Pages of fourteen ----

class Paginas : public PesquisaTest {
 protected:
  // Adds the questions, opens the dialog and searches for a word they all contain, so every row is
  // found. With one question the dialog comes back already closed. códigos is replaced on each
  // call and counts from 0: question 15 has códigos[14].
  std::unique_ptr<frmLocaliza_Roziraação> busca(int quantas) {
    códigos = perguntas(quantas);
    auto janela = abre(QStringLiteral("tblPergunta"));
    pesquisa(*janela, QStringLiteral("Pergunta"), Como, QStringLiteral("Pergunta"));
    return janela;
  }
  // Moves to the row and then calls the click handler, which reads the current row. Rows count
  // from 1 below the headings.
  void escolhe_linha(frmLocaliza_Roziraação& janela, int linha) {
    janela.flxLocaliza->setRow(linha);
    janela.flxLocaliza_Click();
  }
  QList<int> códigos;
};

TEST_F(Paginas, AFirstPageOfUpToFourteenAndItsButtons) {
  struct Caso {
    int quantas;
    bool botões;
  };
  // Fourteen rows enable the buttons though no fifteenth exists: a full first page is what counts,
  // and the end is discovered only by paging on.
  for (const Caso& c : {Caso{0, false}, Caso{13, false}, Caso{14, true}, Caso{20, true}}) {
    SCOPED_TRACE(c.quantas);
    // Questions from the case before would otherwise add to this one's count.
    var_Conexão_Principal->Execute(QStringLiteral("Delete From tblPergunta"));
    auto janela = busca(c.quantas);
    EXPECT_TRUE(janela->IsLoaded());
    EXPECT_EQ(coluna0(*janela), c.quantas == 0 ? QStringList{QStringLiteral("Nenhuma informação encontrada no banco de dados...")} +
                                                     QStringList(13)
                                               : faixa(1, std::min(c.quantas, 14)));
    EXPECT_EQ(janela->cmdPróximos_14->isEnabled(), c.botões);
    EXPECT_EQ(janela->cmdÚltimos_14->isEnabled(), c.botões);
    if (c.quantas > 0) {
      // The code sits in a fourth column, which the format string below does not name; the choice
      // of a row depends on it.
      EXPECT_EQ(janela->flxLocaliza->TextMatrix(1, 3), QString::number(códigos[0]));
      EXPECT_EQ(janela->flxLocaliza->FormatString(),
                u'<' + QStringLiteral("Pergunta").leftJustified(48) + QStringLiteral("|<") +
                    QStringLiteral("Código_Pergunta").leftJustified(29) + QStringLiteral("|<") +
                    QStringLiteral("Já_Comparada").leftJustified(28));
      // The padded names size their columns in the cells' face: 48, 29 and 28 characters whole.
      const QFontMetrics celas(janela->flxLocaliza->font());
      EXPECT_GE(janela->flxLocaliza->ColWidth(0), celas.horizontalAdvance(QString(48, u'X')));
      EXPECT_GE(janela->flxLocaliza->ColWidth(1), celas.horizontalAdvance(QString(29, u'X')));
      EXPECT_GE(janela->flxLocaliza->ColWidth(2), celas.horizontalAdvance(QString(28, u'X')));
    }
  }
  EXPECT_TRUE(fake.boxes.empty());
}

// With exactly one full page both buttons start enabled and neither leads anywhere. Each press
// gives its message and disables its own button, and the forward press enables the backward one
// again. boxes() gathers the messages of the whole test, so the expected list grows.
TEST_F(Paginas, FourteenThenNothingMoreLeavesTheGridAsItWas) {
  auto janela = busca(14);
  janela->cmdÚltimos_14_Click();
  EXPECT_EQ(boxes(), QStringList{message(11)});
  EXPECT_FALSE(janela->cmdÚltimos_14->isEnabled());
  EXPECT_EQ(coluna0(*janela), faixa(1, 14));
  janela->cmdPróximos_14_Click();
  EXPECT_EQ(boxes(), (QStringList{message(11), message(12)}));
  EXPECT_FALSE(janela->cmdPróximos_14->isEnabled());
  EXPECT_TRUE(janela->cmdÚltimos_14->isEnabled());
  EXPECT_EQ(coluna0(*janela), faixa(1, 14));
}

// The second page takes 6 of the 20 rows and reaches the end, so message 12 comes together with
// the rows and not on a further press.
TEST_F(Paginas, TwentyShowFifteenToTwentyThenBackToTheFirstFourteen) {
  auto janela = busca(20);
  janela->cmdPróximos_14_Click();
  EXPECT_EQ(coluna0(*janela), faixa(15, 20));
  // Rows 7 to 14 must be blank in all four columns, the code included, or a click there could
  // choose a question from the previous page.
  for (int linha = 7; linha <= 14; ++linha)
    for (int coluna = 0; coluna < 4; ++coluna) EXPECT_EQ(janela->flxLocaliza->TextMatrix(linha, coluna), QString());
  EXPECT_EQ(boxes(), QStringList{message(12)});
  EXPECT_FALSE(janela->cmdPróximos_14->isEnabled());
  EXPECT_TRUE(var_Tabela_Dynaset->EOF_());
  escolhe_linha(*janela, 7);  // an empty row chooses nothing
  EXPECT_TRUE(janela->IsLoaded());
  EXPECT_EQ(var_Código_Escolhido, 0);

  janela->cmdÚltimos_14_Click();
  EXPECT_EQ(coluna0(*janela), faixa(1, 14));
  EXPECT_EQ(boxes(), (QStringList{message(12), message(11)}));
  EXPECT_FALSE(janela->cmdÚltimos_14->isEnabled());
  EXPECT_TRUE(janela->cmdPróximos_14->isEnabled());
}

// Forty rows make pages of 14, 14 and 12. Changing direction midway must neither skip nor repeat a
// row, and a row chosen must be the same record whichever way its page was reached.
TEST_F(Paginas, FortyPageAsTheyWereFoundWhateverIsPressed) {
  auto janela = busca(40);
  janela->cmdPróximos_14_Click();
  janela->cmdPróximos_14_Click();
  EXPECT_EQ(coluna0(*janela), faixa(29, 40));
  janela->cmdÚltimos_14_Click();
  EXPECT_EQ(coluna0(*janela), faixa(15, 28));
  EXPECT_EQ(janela->var_Navegação, QStringLiteral("Navegando Últimos 14"));
  janela->cmdPróximos_14_Click();
  EXPECT_EQ(coluna0(*janela), faixa(29, 40));
  // Message 12 comes each time the end is reached. Going back to 15–28 gives no message 11, as the
  // first page was not reached.
  EXPECT_EQ(boxes(), (QStringList{message(12), message(12)}));
  janela->cmdÚltimos_14_Click();

  // The same row chosen after a backward page and after a forward page.
  escolhe_linha(*janela, 3);
  EXPECT_FALSE(janela->IsLoaded());
  EXPECT_EQ(var_Código_Localizado, códigos[16]);
  EXPECT_EQ(var_Código_Escolhido, códigos[16]);
  EXPECT_EQ(var_Tabela_Dynaset->Fields(1).Value().toInt(), códigos[16]);
  const long depois_de_voltar = var_Tabela_Dynaset->AbsolutePosition();

  // Cleared so that the second choice has to set it again; the old value would pass the check by
  // itself.
  var_Código_Localizado = 0;
  janela = abre(QStringLiteral("tblPergunta"));
  pesquisa(*janela, QStringLiteral("Pergunta"), Como, QStringLiteral("Pergunta"));
  janela->cmdPróximos_14_Click();
  escolhe_linha(*janela, 3);
  EXPECT_EQ(var_Código_Localizado, códigos[16]);
  // Equal positions show that the recordset rests on the same record after paging back and after
  // paging straight forward.
  EXPECT_EQ(var_Tabela_Dynaset->AbsolutePosition(), depois_de_voltar);
  EXPECT_EQ(var_Instrução_SQL, QStringLiteral("Select * From tblPergunta Where Pergunta Like '%Pergunta%'"));
}

// A single match is chosen without a click: the dialog closes and the query is narrowed to that
// code. Leaving through cmdSair clears var_Código_Escolhido but keeps the code located earlier.
TEST_F(Paginas, OneMatchIsChosenAtOnceAndSairChoosesNothing) {
  auto janela = busca(1);
  EXPECT_FALSE(janela->IsLoaded());
  EXPECT_EQ(var_Instrução_SQL, QStringLiteral("Select * From tblPergunta Where Código_Pergunta = %1").arg(códigos[0]));
  EXPECT_EQ(var_Código_Localizado, códigos[0]);
  EXPECT_EQ(var_Tabela_Dynaset->Fields(1).Value().toInt(), códigos[0]);

  var_Código_Localizado = 77;
  // A second question keeps the dialog open, so there is something to leave.
  pergunta(QStringLiteral("Outra"));
  janela = abre(QStringLiteral("tblPergunta"));
  pesquisa(*janela, QStringLiteral("Pergunta"), MaiorIgual, QString());
  janela->show();
  QTest::mouseClick(janela->cmdSair, Qt::LeftButton);
  EXPECT_FALSE(janela->isVisible());
  EXPECT_EQ(var_Código_Escolhido, 0);
  EXPECT_EQ(var_Código_Localizado, 77);
}

TEST_F(Paginas, SairClosesFromAShownListItsCheckWouldHold) {
  auto janela = busca(2);
  janela->show();
  QApplication::setActiveWindow(janela.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
  // The focus must be in this list when cmdSair is clicked, since leaving the list is what could
  // hold the dialog open.
  janela->cboCampo_a_Ser_Mostrado->setFocus();
  QTest::mouseClick(janela->cmdSair, Qt::LeftButton);
  EXPECT_FALSE(janela->isVisible());
}

// ---- The lookup mode ----

TEST_F(Pesquisa, ALookupListsFourteenThenTheRestAndLeavesNothingForTheNextSearch) {
  const QList<int> códigos = perguntas(20);
  QLineEdit caixa;
  QLabel rótulo;
  QStringList primeira, segunda;
  bool próximos_ativo = false;
  // Encontrou_Roziraação blocks while its dialog is open, so the steps are queued first and run
  // inside the dialog's own event loop. What they see is copied into locals for checking after the
  // call returns.
  QTimer::singleShot(0, [&] {
    auto* janela = dynamic_cast<frmLocaliza_Roziraação*>(QApplication::activeModalWidget());
    ASSERT_NE(janela, nullptr);
    primeira = coluna0(*janela);
    próximos_ativo = janela->cmdPróximos_14->isEnabled();
    QTest::mouseClick(janela->cmdPróximos_14, Qt::LeftButton);
    segunda = coluna0(*janela);
    // The second row of page 15–20 is question 16, so the box must receive códigos[15].
    janela->flxLocaliza->setRow(2);
    janela->flxLocaliza_Click();
  });
  QString texto = QStringLiteral("perg");
  // A marker value: a lookup hands its code to the box alone and must leave this global as it was.
  var_Código_Localizado = 5;
  EXPECT_TRUE(Encontrou_Roziraação(texto, caixa, QStringLiteral("tblPergunta"), QStringLiteral("idxCódigo_Pergunta"),
                                   QStringLiteral("Pergunta"), rótulo, 0));
  EXPECT_EQ(primeira, faixa(1, 14));
  EXPECT_TRUE(próximos_ativo);
  EXPECT_EQ(segunda, faixa(15, 20));
  EXPECT_EQ(caixa.text(), QString::number(códigos[15]));
  EXPECT_EQ(var_Código_Localizado, 5);

  // The slots still hold the lookup's rows; an ordinary search lists none of them.
  auto janela = abre(QStringLiteral("tblPergunta"));
  // Fourteen blank cells: the grid shows nothing until this dialog has searched for itself.
  EXPECT_EQ(coluna0(*janela), QStringList(14));
  EXPECT_FALSE(janela->cmdPróximos_14->isEnabled());
  EXPECT_TRUE(fake.ends.empty());
}

}  // namespace
