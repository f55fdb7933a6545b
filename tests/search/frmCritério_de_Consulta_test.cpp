// The register of search defaults driven as a user would, on databases installed by the start-up
// run: who may do what, the table and field lists, saving by ordinal, duplicates, a search result,
// and another copy of the program holding or deleting a row.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <algorithm>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "main/usuario_fixture.h"
#include "platform/ado/ado.h"
#include "platform/ado/jet_text.h"
#include "platform/desktop/app.h"
#include "platform/desktop/sortedlist.h"
#include "search/frmCritério_de_Consulta.h"
#include "search/frmLocaliza_Roziraação.h"
#include "search/itens_campo.h"
#include "shared/janela_cadastro.h"
#include "shared/tabelas.h"
#include "shared/tabelas_fixture.h"
#include "support/child_process.h"
#include "support/janelas_modais.h"

using namespace Funções_Públicas;

namespace {

const QString Sem_Critérios = QStringLiteral(
    "Dúvidas como cadastrar novo Critério de Consulta no sistema? Tecle F1 para ler o manual on-line...");

QString Título(int código, const QString& operação = QStringLiteral("Consulta")) {
  return operação + QStringLiteral(" do Critério de Consulta ") + QString::number(código);
}

// Another copy of the program on the same Dados: "trava" holds the row of the given code and waits
// for "fim"; "exclui" deletes it and ends.
CHILD_ROUTINE("critério-outra-cópia") {
  auto conexão = ado::make_connection();
  // The arguments are the program folder, the action and the row's code.
  conexão->Open(tabelastest::connectionString(args.value(0), "Dados.Mdb"));
  auto tabela = ado::make_recordset();
  tabela->Open("tblCritério_de_Consulta", conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  // Seek looks the code up through the current index, so the index is set first.
  tabela->setIndex(QStringLiteral("idxCódigo_Critério_de_Consulta"));
  tabela->Seek(args.value(2).toInt());
  if (args.value(1) == QStringLiteral("exclui")) {
    tabela->Delete();
    return 0;
  }
  // Writing the field's own value back starts an edit, and with pessimistic locking that takes the
  // row. Update is not called, so the stored row stays as it was.
  tabela->Fields(0).setValue(tabela->Fields(0).Value());
  std::printf("READY\n");
  // Output to a pipe is buffered, so without the flush the waiting test would not see READY. The
  // line is sent only after the row is held.
  std::fflush(stdout);
  std::string linha;
  // End of input also ends the loop, so the child stops when the test closes the channel even if
  // "fim" never arrives.
  while (std::getline(std::cin, linha))
    if (linha == "fim") break;
  return 0;
}

// Starts each test with an empty register and two users, Ana with every right and Beto with none,
// and enters as Ana. Tests add rows with critério, open the window with abre and work through its
// controls. The window and a second copy of the program are members, so TearDown can end both even
// when an assertion leaves the test early.
class Critério : public usuariotest::UsuarioTest {
 protected:
  void SetUp() override {
    UsuarioTest::SetUp();
    // The tests compare the whole register and its row codes, so rows from the installation must
    // not remain.
    var_Conexão_Quaternária->Execute(QStringLiteral("Delete From tblCritério_de_Consulta"));
    inserePermissão(QStringLiteral("frmCritério_de_Consulta"), QStringLiteral("Ana"), "TTTT");
    inserePermissão(QStringLiteral("frmCritério_de_Consulta"), QStringLiteral("Beto"), "FFFF");
    entra(QStringLiteral("Ana"));
  }
  void TearDown() override {
    // The other copy ends first, which frees the row it may hold before the window and the
    // connections go.
    if (outra) {
      outra->write("fim\n");
      outra->waitForBytesWritten(5000);
      outra->closeWriteChannel();
      outra->waitForFinished(10000);
    }
    if (janela) janela->Unload();
    janela.reset();
    Finaliza_Transação();
    UsuarioTest::TearDown();
  }

  // The three numbers are column ordinals and are stored as given, without a check against the
  // table, so a test can also store one that no column has.
  int critério(const QString& tabela, const QString& usuário, int c, int p, int s) {
    return insere(QStringLiteral("tblCritério_de_Consulta"), {{"Tabela", tabela},
                                                              {"Usuário", usuário},
                                                              {"Campo_de_Pesquisa", c},
                                                              {"Primeiro_Campo_de_Consulta", p},
                                                              {"Segundo_Campo_de_Consulta", s}});
  }
  void abre() {
    janela = std::make_unique<frmCritério_de_Consulta>();
    janela->Load();
    mostraAtiva(*janela);
    // Boxes shown while opening are dropped, so a test sees just those its own actions cause.
    fake.boxes.clear();
  }
  // Chooses the first item that passes, then leaves the list with Tab, as a user does.
  void escolhe(desktop::SortedList* lista, const std::function<bool(const QString&)>& qual) {
    // Setting the index alone is not enough: the window reacts when focus leaves the list. The
    // focus is therefore placed here first and moved on with Tab.
    lista->setFocus();
    for (int i = 0; i < lista->ListCount(); ++i) {
      if (!qual(lista->List(i))) continue;
      lista->setListIndex(i);
      QTest::keyClick(lista, Qt::Key_Tab);
      return;
    }
    // Reached when no item passes. The failure is recorded but the test runs on, with the list's
    // choice unchanged.
    ADD_FAILURE() << "no such item in " << lista->objectName().toStdString();
  }
  void escolheTabela(const QString& tabela) {
    escolhe(janela->cboTabela, [&](const QString& item) { return item == tabela; });
  }
  void escolheOrdinal(desktop::SortedList* lista, int ordinal) {
    // The ordinal stands in the item's text after the padded name. Choosing by it keeps the tests
    // independent of the list's alphabetical order.
    escolhe(lista, [&](const QString& item) { return Ordinal_Campo(item, 60) == ordinal; });
  }
  // The three chosen ordinals, -1 for a list without a choice.
  QList<int> escolhidos() const {
    QList<int> ordinais;
    // The index is checked first, because without a choice there is no item text to take an
    // ordinal from.
    for (desktop::SortedList* l : {janela->cboCampo_de_Pesquisa, janela->cboPrimeiro_Campo_de_Consulta,
                                   janela->cboSegundo_Campo_de_Consulta})
      ordinais << (l->ListIndex() < 0 ? -1 : Ordinal_Campo(l->Text(), 60));
    return ordinais;
  }
  static QStringList itens(const desktop::SortedList* lista) {
    QStringList todos;
    for (int i = 0; i < lista->ListCount(); ++i) todos << lista->List(i);
    return todos;
  }
  void outraCópia(const QString& ação, int código) {
    // The child opens the same databases through the program folder passed to it. With "trava" it
    // stays alive in the member until TearDown; with "exclui" it has ended before this method
    // returns.
    outra = testsupport::startChild("critério-outra-cópia", {App::Path(), ação, QString::number(código)});
    if (ação == QStringLiteral("trava")) {
      // A failed ASSERT leaves just this helper, not the test that called it.
      ASSERT_TRUE(testsupport::waitForLine(*outra, "READY")) << outra->readAllStandardError().toStdString();
    } else {
      ASSERT_TRUE(outra->waitForFinished(20000));
      ASSERT_EQ(outra->exitCode(), 0) << outra->readAllStandardError().toStdString();
      outra.reset();
    }
  }

  std::unique_ptr<frmCritério_de_Consulta> janela;
  std::unique_ptr<QProcess> outra;
};

// ---- Who may do what ----

TEST_F(Critério, EachButtonAsksItsRightAndOnlyTheOwnerAltersOrDeletes) {
  critério(QStringLiteral("Pergunta"), QStringLiteral("Ana"), 0, 1, 2);
  critério(QStringLiteral("Estado"), QStringLiteral("Beto"), 0, 1, 2);
  // The owner's name differs from "Supervisor" in case and has a trailing blank, yet the third
  // case below expects it to count as the same user.
  critério(QStringLiteral("Usuário"), QStringLiteral("supervisor "), 0, 1, 2);
  const QString sem_direito = message(4);
  struct Caso {
    const char* usuário;
    int linha;  // 1 to 3, in code order
    int alteração, exclusão;  // the message, 0 when the operation starts
  };
  // Ownership binds the Supervisor too, who is refused on rows 1 and 2. Beto gets message 4 on
  // Ana's row rather than 31 or 32, so the missing right is reported before the ownership.
  const Caso casos[] = {
      {"Supervisor", 1, 31, 32}, {"Supervisor", 2, 31, 32}, {"Supervisor", 3, 0, 0},
      {"Ana", 1, 0, 0},          {"Ana", 2, 31, 32},        {"Ana", 3, 31, 32},
      {"Beto", 1, 4, 4},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.usuário) + " on row " + std::to_string(c.linha));
    entra(QString::fromUtf8(c.usuário));
    abre();
    // Rows are reached with the forward button: row 3 takes two clicks and row 1 none. Beto is
    // tested on row 1 alone, since moving is refused to him.
    for (int i = 1; i < c.linha; ++i) clica(janela->cmdMovimenta_Registro[2]);
    ASSERT_EQ(janela->windowTitle(), Título(c.linha));
    ASSERT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();

    clica(janela->cmdAlteração);
    if (c.alteração == 0) {
      EXPECT_EQ(janela->windowTitle(), Título(c.linha, QStringLiteral("Alteração")));
      EXPECT_TRUE(janela->cmdOk->isEnabled());
      // Cancelling must bring the window back to consultation without a box, and the title check
      // after the branches covers both outcomes.
      clica(janela->cmdCancelar);
      EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
    } else {
      EXPECT_EQ(boxes(), QStringList{message(c.alteração)});
      EXPECT_FALSE(janela->cmdCancelar->isEnabled());
    }
    EXPECT_EQ(janela->windowTitle(), Título(c.linha));

    fake.boxes.clear();
    // Answering No lets the confirmation prove that the deletion was allowed while the row stays
    // for the later cases. The count of 3 at the end depends on this.
    fake.boxAnswers = {desktop::vbNo};
    clica(janela->cmdExclusão);
    EXPECT_EQ(boxes(), QStringList{c.exclusão == 0 ? QStringLiteral("Confirma EXCLUSÃO?") : message(c.exclusão)});
    fake.boxAnswers.clear();
    EXPECT_EQ(janela->windowTitle(), Título(c.linha));

    // Message 4 is the lack of a right. Messages 31 and 32 concern a row of someone else, so those
    // users may still include, search and move.
    const bool livre = c.alteração != 4;
    fake.boxes.clear();
    clica(janela->cmdInclusão);
    if (livre) {
      EXPECT_EQ(janela->windowTitle(), QStringLiteral("Inclusão do Critério de Consultas"));
      EXPECT_EQ(QApplication::focusWidget(), janela->cboTabela);
      EXPECT_FALSE(janela->cmdOk->isEnabled());
      clica(janela->cmdCancelar);
      EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
      janela->Exibir_Campos();
    } else {
      EXPECT_EQ(boxes(), QStringList{sem_direito});
    }

    fake.boxes.clear();
    if (livre) {
      bool abriu = false;
      testsupport::Com_Janelas([&] { clica(janela->cmdLocaliza); },
                               {[&](QWidget& w) {
                                 // The cast gives null for a window of another type, so abriu
                                 // becomes true just for the search dialog. Closing the window
                                 // lets the click return.
                                 abriu = dynamic_cast<frmLocaliza_Roziraação*>(&w) != nullptr;
                                 w.close();
                               }});
      EXPECT_TRUE(abriu);
    } else {
      clica(janela->cmdLocaliza);
      EXPECT_EQ(boxes(), QStringList{sem_direito});
    }

    fake.boxes.clear();
    // Row 1 steps forward to 2, and the others step back, 3 to 2 or 2 to 1. A neighbour exists in
    // each case, so a refusal can come only from the rights.
    clica(janela->cmdMovimenta_Registro[c.linha == 1 ? 2 : 1]);
    if (livre) {
      EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'\n').toStdString();
      EXPECT_EQ(janela->windowTitle(), Título(c.linha == 1 ? 2 : c.linha - 1));
    } else {
      EXPECT_EQ(boxes(), QStringList{sem_direito});
      EXPECT_EQ(janela->windowTitle(), Título(c.linha));
    }
    // The next case enters as another user and needs a window opened under that name.
    janela->Unload();
    janela.reset();
  }
  EXPECT_EQ(critérios().size(), 3);
  EXPECT_TRUE(fake.ends.empty());
}

// ---- The lists, an inclusion, and the search dialog that reads it ----

TEST_F(Critério, TheTablesComeFromTheCatalogAndAnInclusionSavesOrdinalsTheSearchDialogUses) {
  // The prefix is written in capitals to show that case does not matter: this table must be listed
  // as "Extra", while Avulsa, without the prefix, must be left out.
  var_Conexão_Quaternária->Execute(QStringLiteral("Create Table TBLExtra (Nome text(10))"));
  var_Conexão_Quaternária->Execute(QStringLiteral("Create Table Avulsa (Nome text(10))"));
  abre();
  EXPECT_EQ(janela->windowTitle(), Sem_Critérios);
  EXPECT_EQ(QApplication::focusWidget(), janela->cmdAlteração);
  EXPECT_EQ(janela->HelpTopic(), QStringLiteral("Critério de Consulta"));
  // The flag is on while this window is open; the end of the test checks that Sair turns it off.
  EXPECT_TRUE(var_Exibe_Duplicidade);

  QStringList esperadas;
  // The expected names are built from the catalog itself, so the test holds whatever tables are
  // installed. Dropping three characters turns "tblPergunta" into "Pergunta".
  for (int i = 0; i < var_Catálogo->Tables().Count(); ++i) {
    const QString nome = var_Catálogo->Tables(i)->Name();
    if (nome.startsWith(QStringLiteral("tbl"), Qt::CaseInsensitive)) esperadas << nome.mid(3);
  }
  const QStringList tabelas = itens(janela->cboTabela);
  EXPECT_TRUE(tabelas.contains(QStringLiteral("Extra")));
  EXPECT_FALSE(tabelas.contains(QStringLiteral("Avulsa")));
  for (const char* t : {"Configur", "Critério_de_Consulta", "Pergunta", "Pontuação", "Usuário"})
    EXPECT_TRUE(tabelas.contains(QString::fromUtf8(t))) << t;
  QStringList ordenadas = esperadas;
  // The order is that of Jet's comparison. Plain QString comparison goes by character code and
  // would put accented letters after z.
  std::sort(ordenadas.begin(), ordenadas.end(),
            [](const QString& a, const QString& b) { return ado::jet::compare(a, b) < 0; });
  EXPECT_EQ(tabelas, ordenadas);

  clica(janela->cmdInclusão);
  escolheTabela(QStringLiteral("Pergunta"));
  // Opened here to compare the lists with the table's real columns, through the shared
  // var_Tabela_Pesquisa.
  Abre_Tabela_Pesquisa(QStringLiteral("tblPergunta"));
  const int colunas = var_Tabela_Pesquisa->Fields().Count();
  QStringList campos = itens(janela->cboCampo_de_Pesquisa);
  ASSERT_EQ(campos.size(), colunas);
  // The leading blank makes this text one character longer than the others: 1 + 8 + 52 puts the 0
  // at index 61, not 60.
  EXPECT_EQ(campos[0], QStringLiteral(" Pergunta") + QString(52, u' ') + u'0');
  for (int i = 1; i < campos.size(); ++i) {
    const int ordinal = Ordinal_Campo(campos[i], 60);
    EXPECT_EQ(campos[i], Item_Campo(var_Tabela_Pesquisa->Fields(ordinal).Name(), ordinal, 60));
    // The search starts at index 59, beyond the name, so a digit in a column's name cannot match.
    // The ordinal must begin exactly at 60.
    EXPECT_EQ(campos[i].indexOf(QString::number(ordinal), 59), 60) << campos[i].toStdString();
    // The comparison starts with the second pair, leaving out the first item with its leading
    // blank.
    if (i >= 2) EXPECT_LT(ado::jet::compare(campos[i - 1], campos[i]), 0);
  }
  EXPECT_EQ(itens(janela->cboPrimeiro_Campo_de_Consulta), campos);
  EXPECT_EQ(itens(janela->cboSegundo_Campo_de_Consulta), campos);
  EXPECT_EQ(escolhidos(), (QList<int>{-1, -1, -1}));

  escolheOrdinal(janela->cboCampo_de_Pesquisa, 0);
  // One field is not enough for OK. It is enabled after the second list is left, while the third
  // still has no choice.
  EXPECT_FALSE(janela->cmdOk->isEnabled());
  escolheOrdinal(janela->cboPrimeiro_Campo_de_Consulta, 2);
  EXPECT_TRUE(janela->cmdOk->isEnabled());
  escolheOrdinal(janela->cboSegundo_Campo_de_Consulta, 1);
  fake.boxes.clear();
  clica(janela->cmdOk);
  EXPECT_EQ(boxes(), QStringList{QStringLiteral("Confirma INCLUSÃO?")});
  // Each entry reads table, user and the three ordinals in the order of the lists, so 0, 2 and 1
  // come back as chosen, not sorted.
  EXPECT_EQ(critérios(), QStringList{QStringLiteral("Pergunta|Ana|0|2|1")});
  EXPECT_EQ(manutenções().size(), 1);
  EXPECT_EQ(janela->windowTitle(), Título(1));
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Ana"));
  EXPECT_EQ(escolhidos(), (QList<int>{0, 2, 1}));

  // The search dialog on the questions opens with those choices.
  {
    // The dialog works on the table held in var_Tabela_Pesquisa, so the questions are opened again
    // just before it is built.
    Abre_Tabela_Pesquisa(QStringLiteral("tblPergunta"));
    frmLocaliza_Roziraação localiza;
    localiza.Load();
    EXPECT_EQ(Ordinal_Campo(localiza.cboCampo_de_Pesquisa->Text()), 0);
    EXPECT_EQ(Ordinal_Campo(localiza.cboCampo_a_Ser_Mostrado->Text()), 2);
    EXPECT_EQ(Ordinal_Campo(localiza.cboCampo_a_Ser_Mostrado_2->Text()), 1);
  }

  // A second row for the same table and user: the duplicate box once, nothing added.
  critério(QStringLiteral("Estado"), QStringLiteral("Beto"), 0, 1, 2);
  // Beto's row was inserted behind the window's back, so the register is read again before moving
  // to it.
  janela->Abre_Tabelas();
  // The inclusion starts from row 2 so that the title of row 1 afterwards shows that the window
  // has moved.
  clica(janela->cmdMovimenta_Registro[2]);
  ASSERT_EQ(janela->windowTitle(), Título(2));
  fake.boxes.clear();
  clica(janela->cmdInclusão);
  escolheTabela(QStringLiteral("Pergunta"));
  escolheOrdinal(janela->cboCampo_de_Pesquisa, 1);
  escolheOrdinal(janela->cboPrimeiro_Campo_de_Consulta, 1);
  escolheOrdinal(janela->cboSegundo_Campo_de_Consulta, 1);
  clica(janela->cmdOk);
  // The confirmation comes first and the duplicate is found when saving, so there are two boxes
  // and the second is the refusal.
  ASSERT_EQ(boxes().size(), 2) << boxes().join(u'\n').toStdString();
  EXPECT_EQ(boxes()[1], QStringLiteral("Roziraação já cadastrada no banco de dados."));
  EXPECT_EQ(critérios(), (QStringList{QStringLiteral("Pergunta|Ana|0|2|1"), QStringLiteral("Estado|Beto|0|1|2")}));
  // Still the single entry of the first inclusion: a refused one leaves no maintenance record.
  EXPECT_EQ(manutenções().size(), 1);
  EXPECT_EQ(janela->windowTitle(), Título(1));
  EXPECT_FALSE(var_Duplicidade_Exibida);
  EXPECT_TRUE(janela->cmdInclusão->isEnabled());
  EXPECT_TRUE(fake.ends.empty());

  clica(janela->cmdSair);
  EXPECT_FALSE(var_Exibe_Duplicidade);
}

// A person's choices are what is stored: going back to the table list and leaving it on the same
// table keeps the fields chosen; another table rebuilds the lists, and OK stores nothing, message 10
// and the focus on the first list without a choice, until fields are chosen again.
TEST_F(Critério, AnInclusionStoresTheFieldsChosenAndNothingForAListWithoutAChoice) {
  abre();
  clica(janela->cmdInclusão);
  escolheTabela(QStringLiteral("Dinâmica"));
  escolheOrdinal(janela->cboCampo_de_Pesquisa, 1);
  escolheOrdinal(janela->cboPrimeiro_Campo_de_Consulta, 4);
  escolheOrdinal(janela->cboSegundo_Campo_de_Consulta, 3);
  janela->cboTabela->setFocus();  // the table list clicked again, its table kept
  fake.boxes.clear();
  // The click takes the focus from the table list, which is where a rebuild could lose the three
  // choices. The table is unchanged, so they must reach the stored row.
  clica(janela->cmdOk);
  EXPECT_EQ(boxes(), QStringList{QStringLiteral("Confirma INCLUSÃO?")});
  EXPECT_EQ(critérios(), QStringList{QStringLiteral("Dinâmica|Ana|1|4|3")});
  EXPECT_EQ(escolhidos(), (QList<int>{1, 4, 3}));

  clica(janela->cmdInclusão);
  escolheTabela(QStringLiteral("Pergunta"));
  escolheOrdinal(janela->cboCampo_de_Pesquisa, 0);
  escolheOrdinal(janela->cboPrimeiro_Campo_de_Consulta, 2);
  escolheOrdinal(janela->cboSegundo_Campo_de_Consulta, 1);
  // Another table chosen, and OK clicked straight from the table list.
  janela->cboTabela->setFocus();
  // The index is set without Tab, so the list is left only by the click on OK. The lists must be
  // rebuilt before that click saves, or ordinals of Pergunta would be stored for Usuário.
  janela->cboTabela->setListIndex(janela->cboTabela->findText(QStringLiteral("Usuário")));
  fake.boxes.clear();
  clica(janela->cmdOk);
  EXPECT_EQ(boxes(), QStringList{message(10)});
  EXPECT_EQ(critérios(), QStringList{QStringLiteral("Dinâmica|Ana|1|4|3")});
  Abre_Tabela_Pesquisa(QStringLiteral("tblUsuário"));
  // The item count must match the columns of tblUsuário, which shows that the lists were rebuilt
  // and not just cleared.
  EXPECT_EQ(janela->cboSegundo_Campo_de_Consulta->ListCount(), var_Tabela_Pesquisa->Fields().Count());
  EXPECT_EQ(escolhidos(), (QList<int>{-1, -1, -1}));
  EXPECT_EQ(QApplication::focusWidget(), janela->cboCampo_de_Pesquisa);
  // The refusal keeps the inclusion open, so the fields can be chosen and OK clicked again without
  // starting over.
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Inclusão do Critério de Consultas"));

  escolheOrdinal(janela->cboCampo_de_Pesquisa, 1);
  escolheOrdinal(janela->cboPrimeiro_Campo_de_Consulta, 2);
  escolheOrdinal(janela->cboSegundo_Campo_de_Consulta, 3);
  fake.boxes.clear();
  clica(janela->cmdOk);
  EXPECT_EQ(boxes(), QStringList{QStringLiteral("Confirma INCLUSÃO?")});
  EXPECT_EQ(critérios(), (QStringList{QStringLiteral("Dinâmica|Ana|1|4|3"), QStringLiteral("Usuário|Ana|1|2|3")}));
  EXPECT_TRUE(fake.ends.empty());
}

// ---- Showing and altering by ordinal ----

TEST_F(Critério, StoredOrdinalsAreChosenAndAnAlterationKeepsThemUnlessTheTableChanges) {
  // No column has ordinal 99, so the third list must show no choice, read as -1 below, while the
  // two valid ordinals are still chosen.
  critério(QStringLiteral("Pergunta"), QStringLiteral("Ana"), 0, 2, 99);
  // A table named in other letters and blanks is found all the same.
  critério(QStringLiteral(" pontuação "), QStringLiteral("Beto"), 1, 0, 1);
  abre();
  clica(janela->cmdMovimenta_Registro[2]);
  EXPECT_EQ(janela->cboTabela->Text(), QStringLiteral("Pontuação"));
  EXPECT_EQ(escolhidos(), (QList<int>{1, 0, 1}));
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Beto"));
  clica(janela->cmdMovimenta_Registro[1]);
  EXPECT_EQ(janela->cboTabela->Text(), QStringLiteral("Pergunta"));
  EXPECT_EQ(escolhidos(), (QList<int>{0, 2, -1}));

  // Keeping the table keeps the choices.
  clica(janela->cmdAlteração);
  ASSERT_EQ(janela->windowTitle(), Título(1, QStringLiteral("Alteração")));
  EXPECT_EQ(QApplication::focusWidget(), janela->cboTabela);
  // Leaving the table list without changing it must not rebuild the field lists, which would clear
  // the stored choices.
  QTest::keyClick(janela->cboTabela, Qt::Key_Tab);
  EXPECT_EQ(escolhidos(), (QList<int>{0, 2, -1}));
  escolheOrdinal(janela->cboSegundo_Campo_de_Consulta, 1);
  clica(janela->cmdOk);
  EXPECT_EQ(boxes(), QStringList{QStringLiteral("Confirma ALTERAÇÃO?")});
  // Only the altered row changes. The other keeps its blanks and small letters, although the
  // window showed it as "Pontuação".
  EXPECT_EQ(critérios(), (QStringList{QStringLiteral("Pergunta|Ana|0|2|1"), QStringLiteral(" pontuação |Beto|1|0|1")}));
  EXPECT_EQ(escolhidos(), (QList<int>{0, 2, 1}));

  // Another table clears them; back on the row's own table, its own columns, to be chosen again.
  clica(janela->cmdAlteração);
  escolheTabela(QStringLiteral("Pontuação"));
  EXPECT_EQ(escolhidos(), (QList<int>{-1, -1, -1}));
  // Pontuação has two columns, ordinals 0 and 1, so choosing 1 in the three lists below is valid.
  EXPECT_EQ(janela->cboCampo_de_Pesquisa->ListCount(), 2);
  for (desktop::SortedList* l : {janela->cboCampo_de_Pesquisa, janela->cboPrimeiro_Campo_de_Consulta,
                                 janela->cboSegundo_Campo_de_Consulta})
    escolheOrdinal(l, 1);
  // Returning to the row's own table does not restore 0, 2 and 1. The lists stay without a choice
  // until fields are chosen again or the alteration is cancelled.
  escolheTabela(QStringLiteral("Pergunta"));
  Abre_Tabela_Pesquisa(QStringLiteral("tblPergunta"));
  EXPECT_EQ(janela->cboCampo_de_Pesquisa->ListCount(), var_Tabela_Pesquisa->Fields().Count());
  EXPECT_EQ(escolhidos(), (QList<int>{-1, -1, -1}));
  // Leaving a list without a choice is refused.
  fake.boxes.clear();
  janela->cboCampo_de_Pesquisa->setFocus();
  QTest::keyClick(janela->cboCampo_de_Pesquisa, Qt::Key_Tab);
  EXPECT_EQ(boxes(), QStringList{message(10)});
  EXPECT_EQ(QApplication::focusWidget(), janela->cboCampo_de_Pesquisa);
  fake.boxes.clear();
  // The focus is on a list without a choice, which refused Tab just before. Cancelar must get
  // through without that box and bring back the stored choices.
  clica(janela->cmdCancelar);
  EXPECT_TRUE(boxes().isEmpty());
  EXPECT_EQ(escolhidos(), (QList<int>{0, 2, 1}));
  EXPECT_EQ(janela->windowTitle(), Título(1));
  EXPECT_TRUE(fake.ends.empty());
}

// Rows can outlive the table they name. The window must still show their code and user, with no
// table chosen and empty field lists, and leave alteration and deletion possible.
TEST_F(Critério, ARowWhoseTableIsGoneShowsNoFieldsAndCanBeAlteredOrDeleted) {
  var_Conexão_Quaternária->Execute(QStringLiteral("Create Table tblSumida (Nome text(10))"));
  critério(QStringLiteral("Sumida"), QStringLiteral("Ana"), 0, 0, 0);
  critério(QStringLiteral("Sumida"), QStringLiteral("Beto"), 0, 0, 0);
  // Dropped after the rows are stored and before the window opens, so the table is already missing
  // when the list of tables is filled.
  var_Conexão_Quaternária->Execute(QStringLiteral("Drop Table tblSumida"));
  abre();
  EXPECT_EQ(janela->windowTitle(), Título(1));
  EXPECT_EQ(janela->cboTabela->ListIndex(), -1);
  EXPECT_EQ(janela->cboCampo_de_Pesquisa->ListCount(), 0);
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Ana"));

  clica(janela->cmdAlteração);
  ASSERT_EQ(janela->windowTitle(), Título(1, QStringLiteral("Alteração")));
  escolheTabela(QStringLiteral("Pontuação"));
  escolheOrdinal(janela->cboCampo_de_Pesquisa, 1);
  escolheOrdinal(janela->cboPrimeiro_Campo_de_Consulta, 0);
  escolheOrdinal(janela->cboSegundo_Campo_de_Consulta, 1);
  clica(janela->cmdOk);
  EXPECT_EQ(critérios(), (QStringList{QStringLiteral("Pontuação|Ana|1|0|1"), QStringLiteral("Sumida|Beto|0|0|0")}));

  // Beto owns row 2 but starts without rights. He needs the consultation right to move to the row
  // and the deletion right to remove it.
  entra(QStringLiteral("Beto"));
  var_Conexão_Quaternária->Execute(QStringLiteral(
      "Update tblPermissão Set Permissão_De_Exclusão = True, Permissão_De_Consulta = True Where Usuário = 'Beto'"));
  // The window opened under Ana is closed, and the new one starts with Beto as the user and his
  // changed rights.
  janela->Unload();
  abre();
  clica(janela->cmdMovimenta_Registro[2]);
  ASSERT_EQ(janela->windowTitle(), Título(2));
  clica(janela->cmdExclusão);
  EXPECT_EQ(boxes(), QStringList{QStringLiteral("Confirma EXCLUSÃO?")});
  EXPECT_EQ(critérios(), QStringList{QStringLiteral("Pontuação|Ana|1|0|1")});
  EXPECT_TRUE(fake.ends.empty());
}

// ---- An empty register and a search result ----

TEST_F(Critério, AnEmptyRegisterRefusesWithItsMessages) {
  abre();
  // Each button has its own refusal: 22 for altering, 23 for deleting, and 9 for moving in either
  // direction.
  const std::pair<QPushButton*, int> casos[] = {{janela->cmdAlteração, 22},
                                                {janela->cmdExclusão, 23},
                                                {janela->cmdMovimenta_Registro[1], 9},
                                                {janela->cmdMovimenta_Registro[2], 9}};
  for (const auto& [botão, mensagem] : casos) {
    fake.boxes.clear();
    clica(botão);
    EXPECT_EQ(boxes(), QStringList{message(mensagem)}) << botão->objectName().toStdString();
    EXPECT_EQ(janela->windowTitle(), Sem_Critérios);
    // Cancelar disabled shows that the refused click left no operation half started.
    EXPECT_FALSE(janela->cmdCancelar->isEnabled());
  }
  EXPECT_TRUE(fake.ends.empty());
}

// Deletion must stay within the rows found: after row 3 comes row 4, and after row 4 the empty
// state, although rows 1 and 2 are still in the register.
TEST_F(Critério, DeletingInsideASearchResultShowsItsNextRowThenTheEmptyState) {
  for (const char* t : {"Pergunta", "Estado", "Pontuação", "Usuário"}) critério(QString::fromUtf8(t), QStringLiteral("Ana"), 0, 1, 1);
  abre();
  // The state of a search result is set by hand: the SQL text, the dynaset opened from it and the
  // code of the row found. Exibir_Campos then shows that row.
  var_Instrução_SQL = QStringLiteral(
      "Select * From tblCritério_de_Consulta Where Código_Critério_de_Consulta >= 3 Order By "
      "Código_Critério_de_Consulta");
  Abre_Tabela_Dynaset(var_Instrução_SQL, var_Conexão_Principal->ConnectionString());
  var_Código_Localizado = 3;
  janela->Exibir_Campos();
  // The title shows the first 50 characters after "Where", which cuts the second column name to
  // "Código_C".
  const QString condição = QStringLiteral(" | Mostrando apenas Código_Critério_de_Consulta >= 3 Order By Código_C");
  EXPECT_EQ(janela->windowTitle(), Título(3) + condição);
  EXPECT_EQ(janela->cboTabela->Text(), QStringLiteral("Pontuação"));

  clica(janela->cmdExclusão);
  EXPECT_EQ(janela->windowTitle(), Título(4) + condição);
  EXPECT_EQ(janela->cboTabela->Text(), QStringLiteral("Usuário"));
  clica(janela->cmdExclusão);
  EXPECT_EQ(janela->windowTitle(), Sem_Critérios);
  EXPECT_EQ(janela->cboTabela->ListIndex(), -1);
  EXPECT_EQ(critérios().size(), 2);
  EXPECT_TRUE(fake.ends.empty());
}

// ---- Another copy of the program ----

// Another copy's commit to the row on screen shows once this window takes the row for alteration,
// and is kept beside what this window changes.
TEST_F(Critério, AnotherCopysSaveOfTheRowOnScreenIsKeptThroughThisWindowsAlteration) {
  critério(QStringLiteral("Pergunta"), QStringLiteral("Ana"), 0, 1, 2);
  abre();
  EXPECT_EQ(escolhidos(), (QList<int>{0, 1, 2}));
  // This local variable hides the member of the same name, so TearDown does not handle this child.
  // It is waited for here instead.
  auto outra = testsupport::startChild(QStringLiteral("cenário-outra-cópia"),
                                       {App::Path(), QStringLiteral("altera"), QStringLiteral("tblCritério_de_Consulta"),
                                        QStringLiteral("Código_Critério_de_Consulta"), QStringLiteral("1"),
                                        QStringLiteral("Primeiro_Campo_de_Consulta"), QStringLiteral("3")});
  ASSERT_TRUE(testsupport::waitForLine(*outra, QStringLiteral("GRAVOU"))) << outra->readAll().toStdString();
  // The other copy has ended before the alteration starts, so the row is free and only its new
  // value matters.
  outra->waitForFinished(10000);

  clica(janela->cmdAlteração);
  ASSERT_EQ(janela->windowTitle(), Título(1, QStringLiteral("Alteração")));
  // The middle ordinal goes from 1 to 3 because taking the row for alteration reads it again.
  // Saving the values first shown would undo the other copy's change.
  EXPECT_EQ(escolhidos(), (QList<int>{0, 3, 2}));
  escolheOrdinal(janela->cboSegundo_Campo_de_Consulta, 4);
  clica(janela->cmdOk);
  EXPECT_EQ(critérios(), QStringList{QStringLiteral("Pergunta|Ana|0|3|4")});
  EXPECT_TRUE(fake.ends.empty());
}

// A held row must refuse both alteration and deletion with one box each, and leave the window in
// consultation with nothing started.
TEST_F(Critério, ARowAnotherCopyHoldsIsNeitherChangedNorDeleted) {
  critério(QStringLiteral("Pergunta"), QStringLiteral("Ana"), 0, 1, 2);
  abre();
  // The child keeps the row through both clicks; it is released in TearDown.
  outraCópia(QStringLiteral("trava"), 1);
  for (QPushButton* botão : {janela->cmdAlteração, janela->cmdExclusão}) {
    fake.boxes.clear();
    clica(botão);
    ASSERT_EQ(boxes().size(), 1) << botão->objectName().toStdString();
    // Only a fragment of the text is compared, so the test does not depend on the rest of the
    // message.
    EXPECT_TRUE(boxes()[0].contains(QStringLiteral("outros usuários"))) << boxes()[0].toStdString();
    EXPECT_EQ(janela->windowTitle(), Título(1));
    EXPECT_TRUE(janela->cmdInclusão->isEnabled());
    EXPECT_FALSE(janela->cmdOk->isEnabled());
  }
  EXPECT_EQ(critérios(), QStringList{QStringLiteral("Pergunta|Ana|0|1|2")});
  EXPECT_TRUE(fake.ends.empty());
}

// The window still shows a row that is already gone. The click must tell so and move to a row that
// exists: the next one, or an earlier one when none follows.
TEST_F(Critério, ARowAnotherCopyDeletedIsPassedOver) {
  for (const char* t : {"Pergunta", "Estado", "Pontuação"}) critério(QString::fromUtf8(t), QStringLiteral("Ana"), 0, 1, 1);
  abre();
  clica(janela->cmdMovimenta_Registro[2]);
  ASSERT_EQ(janela->windowTitle(), Título(2));
  // The child has ended before the click below, so the row is really deleted and not merely held.
  outraCópia(QStringLiteral("exclui"), 2);
  clica(janela->cmdAlteração);
  // The message is the same one that an empty register gives for alteration, although other rows
  // remain.
  EXPECT_EQ(boxes(), QStringList{message(22)});
  EXPECT_EQ(janela->windowTitle(), Título(3));
  EXPECT_EQ(janela->cboTabela->Text(), QStringLiteral("Pontuação"));

  outraCópia(QStringLiteral("exclui"), 3);
  fake.boxes.clear();
  clica(janela->cmdExclusão);
  EXPECT_EQ(boxes(), QStringList{message(23)});
  // Row 3 was the last and row 2 is already gone, so the window falls back to row 1.
  EXPECT_EQ(janela->windowTitle(), Título(1));
  EXPECT_EQ(critérios(), QStringList{QStringLiteral("Pergunta|Ana|0|1|1")});
  EXPECT_TRUE(fake.ends.empty());
}

}  // namespace
