// The audit browser on databases installed by the start-up run: paging the rows Grava wrote, its
// captions, the rights of its buttons, the deletion by user and period, a search through the search
// dialog, and the main connection given back to Dados.Mdb however the window closes.
#define QTEST_QPA_MOUSE_HANDLING
#include "logs/frmManutenção_Banco_de_Dados.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "comum/conexão.h"
#include "main/usuario_fixture.h"
#include "platform/ado/ado.h"
#include "platform/ado/jet_sql.h"
#include "platform/desktop/app.h"
#include "platform/desktop/datebox.h"
#include "platform/desktop/numberbox.h"
#include "platform/desktop/sortedlist.h"
#include "search/frmLocaliza_Roziraação.h"
#include "search/itens_campo.h"
#include "shared/cadastro.h"
#include "shared/janela_cadastro.h"
#include "shared/tabelas.h"
#include "support/janelas_modais.h"

using namespace Funções_Públicas;

namespace {

// The caption of the window when the audit table has no rows, in place of the code of the current
// one.
const QString Sem_Manutenções = QStringLiteral(
    "Dúvidas como cadastrar nova Manutenção do Banco de Dados no sistema? Tecle F1 para ler o manual on-line...");
// The values a Windows message box returns for Yes and No, queued in fake.boxAnswers.
constexpr int Sim = 6, Não = 7;

// Fixture for the browser window. The window is a member, not a local, so that TearDown can unload
// it even when a test stops early, and so that abre() can open a new one several times in a test.
class Manutencao : public usuariotest::UsuarioTest {
 protected:
  void SetUp() override {
    UsuarioTest::SetUp();
    entra(QStringLiteral("Supervisor"));
    // The rows each test writes are the only ones: opening the window writes none of its own.
    var_Registra_Atividades = false;
  }
  void TearDown() override {
    // The window may already be closed by the test, or may have failed to load, and is unloaded
    // here all the same. This comes before the base class tears down the databases it uses.
    if (janela) janela->Unload();
    janela.reset();
    UsuarioTest::TearDown();
  }

  // An audit row with its own code, written straight into Manutenção.Mdb.
  void audita(int código, const QString& usuário, const QString& dia, const QString& hora = QStringLiteral("10:00:00")) {
    // quoteText supplies its own quotes, so %2 has none around it. The code fills both %1 marks
    // first; the other three values are then replaced in one pass, so a percent sign in a user
    // name is not taken for a mark. The code is given explicitly so that tests can name the rows
    // that must remain.
    var_Conexão_Manutenção->Execute(
        QStringLiteral("Insert Into tblManutenção_Banco_de_Dados (Código_Manutenção_Banco_de_Dados, Manutenção, "
                       "Usuário, Data_Manutenção, Hora_Manutenção) Values (%1, 'Linha %1', %2, CDate('%3'), '%4')")
            .arg(código)
            .arg(ado::jet::quoteText(usuário), dia, hora));
  }
  // The codes left in the audit table, in order.
  QList<int> restantes() {
    QList<int> códigos;
    // Reads through a connection of its own, so the answer does not depend on where the window has
    // left the shared ones. An empty table gives an empty list.
    auto conexão = ado::make_connection();
    conexão->Open(Conexão_Dados(QStringLiteral("Manutenção.Mdb")));
    auto rs = conexão->Execute(
        QStringLiteral("Select * From tblManutenção_Banco_de_Dados Order By Código_Manutenção_Banco_de_Dados"));
    for (; !rs->EOF_(); rs->MoveNext()) códigos << rs->Fields("Código_Manutenção_Banco_de_Dados").Value().toInt();
    return códigos;
  }
  void abre() {
    // The new window is built before the assignment destroys the previous one, so a test that
    // reopens must call Unload first; otherwise two windows would share the main connection.
    janela = std::make_unique<frmManutenção_Banco_de_Dados>();
    janela->Load();
    mostraAtiva(*janela);
    // Drops any messages shown while opening, so boxes() lists only what the test's own clicks
    // bring up.
    fake.boxes.clear();
  }
  // The main connection is on Dados.Mdb with the search defaults open there, and tables open there.
  void esperaDadosDeVolta() {
    EXPECT_EQ(var_Conexão_Principal->ConnectionString(), Conexão_Dados(QStringLiteral("Dados.Mdb")));
    EXPECT_EQ(var_Conexão_Principal->State(), ado::adStateOpen);
    EXPECT_FALSE(Pesquisa_Ativa());
    EXPECT_EQ(var_Tabela_Critério_de_Consulta->State(), ado::adStateOpen);
    // The search defaults must hang on the present main connection itself, not merely be open on
    // some other one.
    EXPECT_EQ(var_Tabela_Critério_de_Consulta->ActiveConnection(), var_Conexão_Principal);
    EXPECT_EQ(var_Tabela_Critério_de_Consulta->Index(), QStringLiteral("idxTabela_Usuário"));
    // Goes beyond the connection string: a table of Dados.Mdb is really opened and read through
    // the main connection.
    Abre_Tabela(QStringLiteral("tblUsuário"));
    EXPECT_EQ(var_Tabela_Principal->State(), ado::adStateOpen);
    EXPECT_EQ(Lastrec(QStringLiteral("tblUsuário"), var_Conexão_Principal), 2);
  }

  std::unique_ptr<frmManutenção_Banco_de_Dados> janela;
};

// Rows are shown in the order Grava wrote them. Button 1 steps back and button 2 forward; at
// either end the row stays and a message appears, 11 at the first and 12 at the last.
TEST_F(Manutencao, PagesTheRowsGravaWroteInTheirOrderWithMessagesAtTheEnds) {
  // Grava writes an audit row only while this is on, and here those rows are the data under test.
  // It is turned off again before the window opens, so the count stays at 3.
  var_Registra_Atividades = true;
  for (const char* pergunta : {"Um?", "Dois?", "Três?"}) {
    Abre_Tabela(QStringLiteral("tblPergunta"));
    // The operation decides the wording of the audit row: with "Inclusão" the text starts with
    // "Incluindo".
    var_Operação_Atual = QStringLiteral("Inclusão");
    var_Tabela_Principal->AddNew();
    var_Tabela_Principal->Fields("Pergunta").setValue(QString::fromUtf8(pergunta));
    var_Tabela_Principal->Fields("Tipo").setValue(QStringLiteral("G"));
    Grava(var_Tabela_Principal, false);
  }
  var_Registra_Atividades = false;
  abre();
  // While the window is open the main connection itself points to the audit database, which is why
  // each way out has to give it back.
  EXPECT_EQ(var_Conexão_Principal->ConnectionString(), Conexão_Dados(QStringLiteral("Manutenção.Mdb")));
  EXPECT_EQ(janela->txtManutenção->text(), QStringLiteral("Incluindo Pergunta onde Pergunta = Um?"));
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Supervisor"));
  EXPECT_EQ(janela->dbData_Manutenção->Value(), QDate(2026, 12, 12));
  EXPECT_EQ(janela->txtHora_Manutenção->text(), QStringLiteral("14:30:00"));
  EXPECT_EQ(janela->nbQuantidade_Manutenções->Value(), 3);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta de Manutenção do Banco de Dados 1"));

  clica(janela->cmdMovimenta_Registro[1]);
  EXPECT_EQ(boxes(), QStringList{message(11)});
  // Two steps forward lead from row 1 to row 3; the third click below finds no further row and
  // gives message 12.
  clica(janela->cmdMovimenta_Registro[2]);
  clica(janela->cmdMovimenta_Registro[2]);
  EXPECT_EQ(janela->txtManutenção->text(), QStringLiteral("Incluindo Pergunta onde Pergunta = Três?"));
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta de Manutenção do Banco de Dados 3"));
  clica(janela->cmdMovimenta_Registro[2]);
  // The list was not cleared after the first message, so both appear in it, in order.
  EXPECT_EQ(boxes(), (QStringList{message(11), message(12)}));
  EXPECT_FALSE(janela->cmdOk->isEnabled());
}

TEST_F(Manutencao, AnEmptyTableShowsItsHintAndALargeCodeItsThousands) {
  abre();
  EXPECT_EQ(janela->windowTitle(), Sem_Manutenções);
  EXPECT_EQ(janela->txtUsuário->text(), QString());
  // The window must be gone before the row is written and another one opened, as abre() replaces
  // the pointer.
  janela->Unload();

  audita(1234, QStringLiteral("Ana"), QStringLiteral("05/03/2026"));
  abre();
  // The code is shown with a point for the thousands, so 1234 becomes "1.234".
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta de Manutenção do Banco de Dados 1.234"));
  EXPECT_EQ(janela->dbData_Manutenção->text(), QStringLiteral("05/03/2026"));
}

// Two rows are needed: with only one, the forward button would have nowhere to go and an unchanged
// caption would prove nothing. The back button is clicked on the first row, where message 4
// instead of 11 shows that the right is checked before the position.
TEST_F(Manutencao, EachButtonAsksForItsRight) {
  insereUsuário(QStringLiteral("Bia"), QStringLiteral("b"));
  inserePermissão(QStringLiteral("frmManutenção_Banco_de_Dados"), QStringLiteral("Bia"), "FFFF");
  audita(1, QStringLiteral("Ana"), QStringLiteral("05/03/2026"));
  audita(2, QStringLiteral("Ana"), QStringLiteral("06/03/2026"));
  entra(QStringLiteral("Bia"));
  abre();
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Ana"));
  for (QPushButton* botão : {janela->cmdExclusão, janela->cmdLocaliza, janela->cmdMovimenta_Registro[1],
                             janela->cmdMovimenta_Registro[2]}) {
    fake.boxes.clear();
    clica(botão);
    EXPECT_EQ(boxes(), QStringList{message(4)}) << botão->objectName().toStdString();
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta de Manutenção do Banco de Dados 1"));
    EXPECT_FALSE(janela->cmdOk->isEnabled());
  }
}

// One deletion: what is typed as user and period, the answer to the confirmation, and the codes
// that must remain.
struct Exclusão {
  const char* usuário;
  const char* primeiro;
  const char* último;
  int resposta;
  QList<int> restam;
};

TEST_F(Manutencao, DeletesTheRowsOfTheUserAndPeriodAndReturnsToQueryMode) {
  // With the six rows written below, Ana from 10/01 to 11/01 removes 1 and 2, whatever their hour.
  // Blanks around the name are ignored, and an empty user means all users: on 11/01 alone that
  // removes 2 and 4, and over the whole of 2026 everything but 6. A name containing quotes is
  // compared as plain text and matches nobody. A first day after the last removes nothing.
  const Exclusão casos[] = {
      {"Ana", "10/01/2026", "11/01/2026", Sim, {3, 4, 5, 6}},
      {"  Ana  ", "11/01/2026", "11/01/2026", Sim, {1, 3, 4, 5, 6}},
      {"", "11/01/2026", "11/01/2026", Sim, {1, 3, 5, 6}},
      {"", "01/01/2026", "31/12/2026", Sim, {6}},
      {"Ana", "10/01/2026", "12/01/2026", Não, {1, 2, 3, 4, 5, 6}},
      {"x' Or 'a'='a", "01/01/2026", "31/12/2026", Sim, {1, 2, 3, 4, 5, 6}},
      {"Ana", "12/01/2026", "10/01/2026", Sim, {1, 2, 3, 4, 5, 6}},
  };
  for (const Exclusão& caso : casos) {
    SCOPED_TRACE(std::string(caso.usuário) + " " + caso.primeiro + "-" + caso.último);
    // Each case starts from the same six rows with the same codes, whatever the case before it
    // deleted.
    var_Conexão_Manutenção->Execute(QStringLiteral("Delete From tblManutenção_Banco_de_Dados"));
    // The hours of rows 1 and 2 lie at the two ends of a day, so a limit that mixed the hour into
    // the comparison would lose one of them.
    audita(1, QStringLiteral("Ana"), QStringLiteral("10/01/2026"), QStringLiteral("23:59:59"));
    audita(2, QStringLiteral("Ana"), QStringLiteral("11/01/2026"), QStringLiteral("00:00:00"));
    audita(3, QStringLiteral("Ana"), QStringLiteral("12/01/2026"));
    audita(4, QStringLiteral("Bia"), QStringLiteral("11/01/2026"));
    audita(5, QStringLiteral("Bia"), QStringLiteral("12/01/2026"));
    audita(6, QStringLiteral("Caio"), QStringLiteral("01/01/2027"));
    abre();
    // A search before the deletion does not survive it.
    Abre_Tabela_Dynaset(QStringLiteral("Select * From tblManutenção_Banco_de_Dados Where Usuário = 'Bia'"),
                        var_Conexão_Principal->ConnectionString());
    // Sets the row the search has found, so Exibir_Campos shows row 4, Bia on 11/01/2026. The
    // deletion form then starts with those values, as checked below.
    var_Código_Localizado = 4;
    janela->Exibir_Campos();

    clica(janela->cmdExclusão);
    // The same window serves as the deletion form: the day becomes the first day, a second box
    // appears for the last day, and the hour is hidden.
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Exclusão da Manutenção do Banco de Dados"));
    EXPECT_EQ(janela->Label17->text(), QStringLiteral("Data Inicial:"));
    EXPECT_TRUE(janela->dbData_Manutenção_Final->isVisible());
    EXPECT_FALSE(janela->txtHora_Manutenção->isVisible());
    EXPECT_TRUE(janela->txtManutenção->font().bold());
    EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Bia"));
    EXPECT_EQ(janela->dbData_Manutenção_Final->text(), QStringLiteral("11/01/2026"));
    // The three fields come filled from the row shown, so each case overwrites all of them, an
    // empty user included.
    janela->txtUsuário->setText(QString::fromUtf8(caso.usuário));
    janela->dbData_Manutenção->setText(QString::fromUtf8(caso.primeiro));
    janela->dbData_Manutenção_Final->setText(QString::fromUtf8(caso.último));
    // The answer is queued before the click, because the confirmation is shown and answered inside
    // it.
    fake.boxAnswers = {caso.resposta};
    fake.boxes.clear();
    clica(janela->cmdOk);
    // The confirmation is asked exactly once in every case, even when the period matches no row.
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Confirma EXCLUSÃO?")});
    EXPECT_EQ(restantes(), caso.restam);

    // From here on the checks are the same for Sim and Não: in either case the search is dropped
    // and the window returns to query mode.
    EXPECT_FALSE(Pesquisa_Ativa());
    EXPECT_FALSE(janela->cmdOk->isEnabled());
    EXPECT_EQ(janela->Label17->text(), QStringLiteral("           Data:"));
    EXPECT_FALSE(janela->dbData_Manutenção_Final->isVisible());
    EXPECT_TRUE(janela->txtHora_Manutenção->isVisible());
    EXPECT_FALSE(janela->txtManutenção->font().bold());
    // The window stands on the lowest code left. No case here leaves the table empty, as first()
    // needs an item; that outcome has its own test.
    EXPECT_EQ(janela->windowTitle(),
              QStringLiteral("Consulta de Manutenção do Banco de Dados %1").arg(caso.restam.first()));
    EXPECT_EQ(janela->nbQuantidade_Manutenções->Value(), caso.restam.size());
    janela->Unload();
  }
}

TEST_F(Manutencao, ADeletionThatEmptiesTheTableShowsTheHint) {
  audita(1, QStringLiteral("Ana"), QStringLiteral("10/01/2026"));
  abre();
  clica(janela->cmdExclusão);
  // The period is left as filled from the only row, 10/01/2026, and no user means all users, so
  // the deletion empties the table.
  janela->txtUsuário->clear();
  fake.boxAnswers = {Sim};
  clica(janela->cmdOk);
  EXPECT_EQ(restantes(), QList<int>());
  EXPECT_EQ(janela->windowTitle(), Sem_Manutenções);
}

TEST_F(Manutencao, AnInvalidDayIsRefusedAndKeepsTheFocus) {
  audita(1, QStringLiteral("Ana"), QStringLiteral("10/01/2026"));
  abre();
  clica(janela->cmdExclusão);
  // The box has the focus before OK is clicked, so the last check shows that the refused day did
  // not let it go.
  janela->dbData_Manutenção_Final->setFocus();
  janela->dbData_Manutenção_Final->setText(QStringLiteral("31/02/2026"));
  QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
  // Message 18 is the only box, so an invalid day stops the deletion before the confirmation is
  // even asked.
  EXPECT_EQ(boxes(), QStringList{message(18)});
  EXPECT_TRUE(janela->dbData_Manutenção_Final->hasFocus());
  EXPECT_EQ(restantes(), QList<int>{1});
}

// A search through the search dialog (which reads no search defaults for the audit table: the
// built-in ones stand, whatever the user keeps in Dados.Mdb); then the window closes by Sair or by
// its close box.
class ManutencaoPesquisa : public Manutencao, public ::testing::WithParamInterface<bool> {};

// The parameter picks the way out: true clicks Sair, false uses the close box. Both must end in
// the same state.
TEST_P(ManutencaoPesquisa, ASearchShowsItsConditionAndLeavingGivesDadosBack) {
  audita(1, QStringLiteral("Ana"), QStringLiteral("10/01/2026"));
  audita(2, QStringLiteral("Bia"), QStringLiteral("11/01/2026"));
  audita(3, QStringLiteral("Ana"), QStringLiteral("12/01/2026"));
  // The user's search defaults for the audit table: the user's column first.
  insere(QStringLiteral("tblCritério_de_Consulta"), {{"Tabela", QStringLiteral("Manutenção_Banco_de_Dados")},
                                                     {"Usuário", QStringLiteral("Supervisor")},
                                                     {"Campo_de_Pesquisa", 2},
                                                     {"Primeiro_Campo_de_Consulta", 0},
                                                     {"Segundo_Campo_de_Consulta", 3}});
  abre();
  // Kept outside the handler, which runs while the dialog is open, so that it can be checked after
  // the dialog has closed.
  QString campo_padrão;
  testsupport::Com_Janelas([&] { QTest::mouseClick(janela->cmdLocaliza, Qt::LeftButton); },
                           {[&](QWidget& w) {
                             auto& pesquisa = dynamic_cast<frmLocaliza_Roziraação&>(w);
                             auto* lista = pesquisa.cboCampo_de_Pesquisa;
                             campo_padrão = Nome_Campo_Mostrado(lista->List(lista->ListIndex()));
                             // The field is looked up by the name shown, not by a fixed position,
                             // so the test does not depend on the order of the list.
                             for (int i = 0; i < lista->ListCount(); ++i)
                               if (Nome_Campo_Mostrado(lista->List(i)) == QStringLiteral("Usuário")) lista->setListIndex(i);
                             pesquisa.optOpção_Click(0);
                             pesquisa.txtConteúdo->setText(QStringLiteral("Bia"));
                             pesquisa.cmdOk_Click();
                           }});
  // The stored defaults put the user's column first, so finding it preselected would mean that
  // they had been read.
  EXPECT_NE(campo_padrão, QStringLiteral("Usuário")) << "the user's defaults were read for the audit table";
  EXPECT_TRUE(Pesquisa_Ativa());
  EXPECT_EQ(janela->txtUsuário->text(), QStringLiteral("Bia"));
  // The one row found is chosen at once: the search stands on its code.
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta de Manutenção do Banco de Dados 2 | Mostrando apenas "
                                                  "Código_Manutenção_Banco_de_Dados = 2"));

  if (GetParam())
    QTest::mouseClick(janela->cmdSair, Qt::LeftButton);
  else
    janela->close();
  EXPECT_FALSE(janela->isVisible());
  esperaDadosDeVolta();
}

INSTANTIATE_TEST_SUITE_P(SairOuFechar, ManutencaoPesquisa, ::testing::Bool());

TEST_F(Manutencao, AMissingAuditDatabaseLeavesTheMainConnectionOnDados) {
  // The open connection and the audit recordset are let go first, since Windows does not delete a
  // file that is still in use.
  var_Conexão_Manutenção->Close();
  var_Tabela_Manutenção = ado::make_recordset();
  ASSERT_TRUE(QFile::remove(App::File(QStringLiteral("Dados/Manutenção.Mdb"))));
  // Answers are queued ahead for up to three boxes; the test only requires that at least one was
  // shown.
  fake.boxAnswers = {1, 1, 1};
  janela = std::make_unique<frmManutenção_Banco_de_Dados>();
  // Load may throw or return here, and either is accepted. What counts is that the main connection
  // ends up open on Dados.Mdb.
  try {
    janela->Load();
  } catch (...) {
  }
  EXPECT_FALSE(fake.boxes.empty());
  EXPECT_EQ(var_Conexão_Principal->ConnectionString(), Conexão_Dados(QStringLiteral("Dados.Mdb")));
  EXPECT_EQ(var_Conexão_Principal->State(), ado::adStateOpen);
}

}  // namespace
