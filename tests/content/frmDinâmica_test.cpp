// The dynamics register driven as a user would: an inclusion typed through every field, what a
// stored row shows, the field checks, who may do what, duplicates, another copy of the program,
// and the active search.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <cstdio>
#include <iostream>
#include <string>

#include "comum/conexão.h"
#include "content/dinamica_fixture.h"
#include "platform/desktop/app.h"
#include "platform/desktop/datebox.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "support/child_process.h"
#include "support/layout_check.h"

namespace {

using namespace Funções_Públicas;

// The tests compare the whole list of texts that boxes() returns with these constants, so a
// changed character, an extra box or a different order of boxes fails the test.
const QString Confirma_Inclusão = QStringLiteral("Confirma INCLUSÃO?");
const QString Confirma_Alteração = QStringLiteral("Confirma ALTERAÇÃO?");
const QString Confirma_Exclusão = QStringLiteral("Confirma EXCLUSÃO?");
const QString Duplicidade = QStringLiteral("Roziraação já cadastrada no banco de dados.");
const QString Caixa_de_Conflito = QStringLiteral(
    "Não foi possível concluir este processamento, pois neste exato momento há outros usuários utilizando esta "
    "mesma informação!!!\r\rTente refazer novamente este processamento dentro de alguns instantes...");

// Another copy of the program: takes the lock of the dynamic named in args[1] as an alteration
// does, and deletes it when told "exclui".
CHILD_ROUTINE("dinamica-outra-copia") {
  // The routine and its parent talk over the standard streams. It opens its own connection on the
  // database at args[0], goes to the row whose name is args[1], puts that row under edit and
  // prints READY. The parent must wait for that line before it touches the row. After that each
  // line read from stdin is an order.
  auto conexão = ado::make_connection();
  conexão->Open(tabelastest::connectionString(args.value(0), "Dados.Mdb"));
  conexão->BeginTrans();
  auto tabela = ado::make_recordset();
  // With pessimistic locking the row is locked as soon as an edit begins, not when it is saved,
  // which lets a row be held with nothing written.
  tabela->Open("tblDinâmica", conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  while (!tabela->EOF_() && tabela->Fields("Dinâmica").Value().toString() != args.value(1)) tabela->MoveNext();
  // Writing the value back over itself changes no data, but it starts the edit, and with it the
  // lock that the parent is to run into.
  tabela->Fields(0).setValue(tabela->Fields(0).Value());
  std::printf("READY\n");
  // Output to a pipe is buffered in blocks, so without the flush READY would stay here while the
  // parent waits for it.
  std::fflush(stdout);
  std::string linha;
  // The loop also ends when the parent closes the pipe, so the child does not depend on receiving
  // "fim".
  while (std::getline(std::cin, linha)) {
    if (linha == "exclui") {
      // The pending edit is dropped before the row is deleted. The commit comes before DELETED is
      // printed, so that when the parent reads that line the deletion already counts for other
      // connections.
      tabela->CancelUpdate();
      tabela->Delete();
      conexão->CommitTrans();
      std::printf("DELETED\n");
      std::fflush(stdout);
    }
    if (linha == "fim") break;
  }
  return 0;
}

// Adds to the base fixture an optional second process and a way to read the four kind options as
// one number.
class Dinamica : public dinamicatest::DinamicaTest {
 protected:
  // The child has the database open, so it is told to leave and given up to ten seconds to finish
  // before the base fixture tears down. Tests that started no child skip this part.
  void TearDown() override {
    if (outra) {
      outra->write("fim\n");
      outra->waitForBytesWritten(5000);
      outra->waitForFinished(10000);
      outra.reset();
    }
    DinamicaTest::TearDown();
  }
  // The order must end in a newline, because the child reads whole lines. A failed ASSERT here
  // leaves this helper and marks the test as failed, but the calling test goes on.
  void ordena(const char* linha) {
    outra->write(linha);
    ASSERT_TRUE(outra->waitForBytesWritten(5000));
  }
  QRadioButton* opção(int índice) { return janela->optTipo_Dinâmica[índice]; }
  // Gives the index of the first checked option: 0 Ar Livre, 1 Salão, 2 J.A., 3 Meditação. With
  // none checked it gives -1, so a form without a choice cannot pass for option 0.
  int opçãoMarcada() {
    for (int índice = 0; índice <= 3; ++índice)
      if (opção(índice)->isChecked()) return índice;
    return -1;
  }

  // Null until a test starts the second copy; TearDown relies on that.
  std::unique_ptr<QProcess> outra;
};

// ---- What a person sees ----

TEST_F(Dinamica, EveryControlShowsWholeAndNoneLiesOverAnother) {
  // W is among the widest letters, so fifty of them fill the name box to its limit and the longer
  // texts strain the other boxes.
  insereDinâmica(QString(50, u'W'), QStringLiteral("Ar Livre"), QStringLiteral("25/12/2025"),
                 QString(400, u'W'), QString(200, u'W'));
  abre();
  // Lets pending layout and paint events run, so that the positions measured next are the final
  // ones.
  QApplication::processEvents();
  // The problems are joined into one string so that a failure prints them in full, not just their
  // number.
  EXPECT_EQ(testsupport::Problemas_de_Layout(*janela).join(u'\n').toStdString(), "");
  EXPECT_EQ(janela->txtDinâmica->text().size(), 50);
}

// ---- Inclusion ----

TEST_F(Dinamica, AnInclusionStoresTheCapitalisedNameTheTextsAsTypedMeditationAndTheDate) {
  abre();
  clica(janela->cmdInclusão);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Inclusão de Dinâmicas"));
  EXPECT_FALSE(janela->cmdExportação->isEnabled());
  EXPECT_FALSE(janela->cmdImpressão->isEnabled());
  // This is an ASSERT because the typing that follows assumes the form has already put the focus
  // in the name box.
  ASSERT_EQ(QApplication::focusWidget(), janela->txtDinâmica);

  // Enter walks from field to field, through the two multi-line boxes too.
  digita(janela->txtDinâmica, QStringLiteral("teia da amizade"));
  QTest::keyClick(janela->txtDinâmica, Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), janela->txtMateriais);
  // Quotes, a percent sign, a semicolon, SQL words, a comment mark and a character outside the
  // basic Unicode plane must all come back unchanged as plain data. The ten thousand letters after
  // them show that a long text is not cut.
  const QString materiais = QStringLiteral("Um novelo d'água, \"50%\"; Drop Table tblDinâmica; -- Ω ✓ 😀 ") +
                            QString(10000, u'x');
  janela->txtMateriais->insertPlainText(materiais);
  QTest::keyClick(janela->txtMateriais, Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), janela->txtInstruções);
  digita(janela->txtInstruções, QStringLiteral("forme uma roda."));
  // Enter with Shift or Ctrl breaks the line inside the box, while Enter alone moves on. That is
  // why the stored instructions below hold two line breaks and three lines.
  QTest::keyClick(janela->txtInstruções, Qt::Key_Return, Qt::ShiftModifier);
  digita(janela->txtInstruções, QStringLiteral("passe o novelo."));
  QTest::keyClick(janela->txtInstruções, Qt::Key_Return, Qt::ControlModifier);
  digita(janela->txtInstruções, QStringLiteral("fim"));
  QTest::keyClick(janela->txtInstruções, Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), janela->dbData_Última_Realização);
  digita(janela->dbData_Última_Realização, QStringLiteral("25/12/2025"));
  QTest::keyClick(janela->dbData_Última_Realização, Qt::Key_Return);
  EXPECT_EQ(boxes(), QStringList());

  clica(janela->cmdOk);
  EXPECT_EQ(boxes(), QStringList{Confirma_Inclusão});
  // A row reads name|materials|instructions|date|kind. Only the name changes: "teia da amizade"
  // becomes "Teia da Amizade", with "da" left small, while "forme uma roda." keeps its small f.
  // The kind is Meditação although the test clicked no option.
  EXPECT_EQ(dinâmicas(), QStringList{QStringLiteral("Teia da Amizade|") + materiais +
                                     QStringLiteral("|forme uma roda.\npasse o novelo.\nfim|25/12/2025|Meditação")});
  EXPECT_EQ(manutenções(), QStringList{QStringLiteral("Incluindo Dinâmica onde Dinâmica = Teia da Amizade")});
  // Shown as stored, browsing again.
  EXPECT_EQ(janela->txtDinâmica->text(), QStringLiteral("Teia da Amizade"));
  EXPECT_EQ(janela->txtMateriais->toPlainText(), materiais);
  EXPECT_EQ(opçãoMarcada(), 3);
  // Only the start of the title is compared, since the code that follows it is not known to the
  // test.
  EXPECT_TRUE(janela->windowTitle().startsWith(QStringLiteral("Consulta da Dinâmica ")));
  EXPECT_TRUE(janela->cmdExportação->isEnabled());
  EXPECT_TRUE(janela->cmdInclusão->isEnabled());
  EXPECT_FALSE(janela->cmdOk->isEnabled());
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(Dinamica, ANameLongerThanItsColumnCannotBeTypedOrPasted) {
  abre();
  clica(janela->cmdInclusão);
  digita(janela->txtDinâmica, QString(60, u'a'));
  EXPECT_EQ(janela->txtDinâmica->text().size(), 50);
  // The box is still full from the typing. Without clearing it, the length of 50 below would hold
  // even if the insertion did nothing.
  janela->txtDinâmica->clear();
  janela->txtDinâmica->insert(QString(70, u'b'));
  EXPECT_EQ(janela->txtDinâmica->text().size(), 50);
}

// ---- What a stored row shows ----

TEST_F(Dinamica, EachStoredKindSelectsItsOptionAndAnyOtherMeditation) {
  // The table fixes how the kind is matched: a trailing space is ignored ("Ar Livre " gives 0),
  // letter case counts ("ar livre" gives 3), and blank, unknown or null values fall to 3.
  const struct {
    QVariant tipo;
    int opção;
  } casos[] = {{QStringLiteral("Ar Livre"), 0}, {QStringLiteral("Ar Livre "), 0}, {QStringLiteral("Salão"), 1},
               {QStringLiteral("J.A."), 2},     {QStringLiteral("Meditação"), 3},  {QStringLiteral("  "), 3},
               {QStringLiteral("ar livre"), 3}, {QStringLiteral("Outro"), 3},      {QVariant(), 3}};
  int n = 0;
  // Names the rows D1 to D9 in the order of the table; the loop below expects the form to show
  // them in that same order.
  for (const auto& caso : casos) insereDinâmica(QStringLiteral("D%1").arg(++n), caso.tipo);
  abre();
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.tipo.toString().toStdString());
    EXPECT_EQ(opçãoMarcada(), caso.opção);
    QTest::mouseClick(janela->cmdMovimenta_Registro[2], Qt::LeftButton);
  }
  // Nine rows get nine clicks on the button that moves forward. Eight of them reach another row,
  // and the ninth, on the last row, gives the single message.
  EXPECT_EQ(boxes(), QStringList{message(12)});
}

TEST_F(Dinamica, TheCaptionsGroupTheCodeAndTheDeletionsReadDd) {
  // The row is inserted by direct SQL to give it a chosen code of four digits, since only from
  // 1000 up does the thousands point show: 1234 reads 1.234.
  var_Conexão_Quaternária->Execute(QStringLiteral(
      "Insert Into tblDinâmica (Dinâmica, Código_Dinâmica, Instruções, Tipo_Dinâmica) Values ('Roda', 1234, 'x', 'Salão')"));
  abre();
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Dinâmica 1.234"));
  QString título_na_pergunta;
  fake.boxAnswers = {desktop::vbNo};
  // The title is read while the question is open, because the deletion's caption is to be seen at
  // that moment and not after the answer.
  fake.onBox = [&](const testsupport::BoxCall&) { título_na_pergunta = janela->windowTitle(); };
  clica(janela->cmdExclusão);
  EXPECT_EQ(título_na_pergunta, QStringLiteral("Exclusão dd Dinâmica 1.234"));
  clica(janela->cmdAlteração);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Alteração da Dinâmica 1.234"));
}

TEST_F(Dinamica, AnEmptyRegisterInvitesToTheFirstDynamic) {
  abre();
  EXPECT_EQ(janela->windowTitle(),
            QStringLiteral("Dúvidas como cadastrar nova Dinâmica no sistema? Tecle F1 para ler o manual on-line..."));
  clica(janela->cmdAlteração);
  clica(janela->cmdExclusão);
  // With no row to act on, each button answers with its own message, 22 for the alteration and 23
  // for the deletion, and asks for no confirmation.
  EXPECT_EQ(boxes(), (QStringList{message(22), message(23)}));
}

TEST_F(Dinamica, AStoredDateTextIsShownAsStoredAndRefusedOnlyWhenLeftInAnAlteration) {
  // The stored text is no date and ends in a space, so the tests below also notice if it is
  // trimmed or converted on the way.
  insereDinâmica(QStringLiteral("Roda"), QStringLiteral("J.A."), QStringLiteral("ontem "));
  abre();
  EXPECT_EQ(janela->dbData_Última_Realização->text(), QStringLiteral("ontem "));
  clica(janela->cmdAlteração);
  janela->dbData_Última_Realização->setFocus();
  // The check runs when Enter leaves the box, so text that came from the table is refused here
  // just as typed text would be.
  QTest::keyClick(janela->dbData_Última_Realização, Qt::Key_Return);
  EXPECT_EQ(boxes(), QStringList{message(18)});
  EXPECT_EQ(QApplication::focusWidget(), janela->dbData_Última_Realização);
  // Saved without touching the box, the text stays as it was; an emptied box stores nothing.
  clica(janela->cmdCancelar);
  clica(janela->cmdAlteração);
  clica(janela->cmdOk);
  EXPECT_EQ(dinâmicas().join(u'\n').toStdString(), "Roda||Siga em roda.|ontem |J.A.");
  clica(janela->cmdAlteração);
  preenche(janela->dbData_Última_Realização, QString());
  janela->dbData_Última_Realização->clear();
  clica(janela->cmdOk);
  // The emptied date is stored as null, which the row shows as <null>, while the empty materials
  // show as nothing between the bars.
  EXPECT_EQ(dinâmicas(), QStringList{QStringLiteral("Roda||Siga em roda.|<null>|J.A.")});
}

// ---- Field checks ----

TEST_F(Dinamica, RequiredFieldsAndTheDateKeepTheFocusAndOnlyTheInstructionsEnableOK) {
  abre();
  clica(janela->cmdInclusão);
  QTest::keyClick(janela->txtDinâmica, Qt::Key_Return);
  EXPECT_EQ(boxes(), QStringList{message(10)});
  EXPECT_EQ(QApplication::focusWidget(), janela->txtDinâmica);

  digita(janela->txtDinâmica, QStringLiteral("roda"));
  QTest::keyClick(janela->txtDinâmica, Qt::Key_Return);
  // Materials may stay empty: this Enter gives no box, so the second message 10 in the list below
  // comes from the empty instructions.
  QTest::keyClick(janela->txtMateriais, Qt::Key_Return);
  EXPECT_FALSE(janela->cmdOk->isEnabled());
  QTest::keyClick(janela->txtInstruções, Qt::Key_Return);
  EXPECT_EQ(boxes(), (QStringList{message(10), message(10)}));
  EXPECT_EQ(QApplication::focusWidget(), janela->txtInstruções);
  EXPECT_FALSE(janela->cmdOk->isEnabled());

  digita(janela->txtInstruções, QStringLiteral("em roda"));
  QTest::keyClick(janela->txtInstruções, Qt::Key_Return);
  EXPECT_TRUE(janela->cmdOk->isEnabled());

  // An empty date passes; a day that does not exist does not.
  QTest::keyClick(janela->dbData_Última_Realização, Qt::Key_Return);
  EXPECT_EQ(boxes().size(), 2);
  janela->dbData_Última_Realização->setFocus();
  digita(janela->dbData_Última_Realização, QStringLiteral("31/02/2025"));
  QTest::keyClick(janela->dbData_Última_Realização, Qt::Key_Return);
  EXPECT_EQ(boxes().last(), message(18));
  EXPECT_EQ(QApplication::focusWidget(), janela->dbData_Última_Realização);

  // Cancelar runs no check, and the inclusion leaves nothing.
  clica(janela->cmdCancelar);
  // The impossible date is still in the box, yet the count stays at three: two empty fields and
  // one bad date.
  EXPECT_EQ(boxes().size(), 3);
  EXPECT_EQ(dinâmicas(), QStringList());
  EXPECT_EQ(var_Operação_Atual, QStringLiteral("Consulta"));
}

// ---- Rights and duplicates ----

struct Direito {
  // The object name under which the button is looked up in the form, including the index for the
  // buttons of an array.
  const char* botão;
  // One letter for each right, T granted and F denied: "FTTT" lacks only the inclusion.
  const char* direitos;  // inclusion, alteration, deletion, query
  // Whether message 4, the refusal, must be among the boxes shown.
  bool recusado;
};

class Direitos : public Dinamica, public ::testing::WithParamInterface<Direito> {};

TEST_P(Direitos, EachButtonAsksForItsOwnRight) {
  insereDinâmica(QStringLiteral("Roda"));
  insereDinâmica(QStringLiteral("Teia"));
  insereUsuário(QStringLiteral("Ana"), QStringLiteral("ana"));
  inserePermissão(QStringLiteral("frmDinâmica"), QStringLiteral("Ana"), GetParam().direitos);
  abre(QStringLiteral("Ana"));
  // Looking the button up by name lets one test body serve all the cases. A name that matches
  // nothing stops the test at the ASSERT, before the null pointer is used.
  auto* botão = janela->findChild<QPushButton*>(QString::fromUtf8(GetParam().botão));
  ASSERT_TRUE(botão);
  // Where the deletion is allowed its confirmation is answered No, so both rows are still there at
  // the final count.
  fake.boxAnswers = {desktop::vbNo};
  clica(botão);
  // Only the presence of the refusal is compared, because an allowed button may show boxes of its
  // own, such as a confirmation.
  EXPECT_EQ(boxes().contains(message(4)), GetParam().recusado) << boxes().join(u'\n').toStdString();
  EXPECT_EQ(dinâmicas().size(), 2);
}

// For most buttons the first case denies just the right in question and the second grants just
// that one. Together they show that the button depends on that right and on no other.
const Direito Casos_Direitos[] = {
    {"cmdInclusão", "FTTT", true},  {"cmdInclusão", "TFFF", false},
    {"cmdAlteração", "TFTT", true}, {"cmdAlteração", "FTFF", false},
    {"cmdExclusão", "TTFT", true},  {"cmdExclusão", "FFTF", false},
    {"cmdMovimenta_Registro(2)", "TTTF", true}, {"cmdMovimenta_Registro(2)", "FFFT", false},
    {"cmdMovimenta_Registro(1)", "TTTF", true},
};
INSTANTIATE_TEST_SUITE_P(Dinamica, Direitos, ::testing::ValuesIn(Casos_Direitos));

TEST_F(Dinamica, ANameStoredInAnotherLetterCaseIsToldOnceAndNothingIsSaved) {
  insereDinâmica(QStringLiteral("Teia da Amizade"));
  abre();
  clica(janela->cmdInclusão);
  digita(janela->txtDinâmica, QStringLiteral("TEIA DA AMIZADE"));
  preenche(janela->txtInstruções, QStringLiteral("outra"));
  // Enter on filled instructions is what enables OK; without it the click below would reach a
  // disabled button.
  QTest::keyClick(janela->txtInstruções, Qt::Key_Return);
  clica(janela->cmdOk);
  // The duplicate is found after the user has confirmed, hence the order of the two boxes, and it
  // is told once.
  EXPECT_EQ(boxes(), (QStringList{Confirma_Inclusão, Duplicidade}));
  EXPECT_EQ(dinâmicas(), QStringList{QStringLiteral("Teia da Amizade||Siga em roda.|<null>|J.A.")});
  EXPECT_EQ(manutenções(), QStringList());
  EXPECT_EQ(var_Operação_Atual, QStringLiteral("Consulta"));
  EXPECT_TRUE(janela->cmdInclusão->isEnabled());
  EXPECT_FALSE(janela->cmdOk->isEnabled());
  // The flag must be left false, so that this refusal does not carry over into the next operation.
  EXPECT_FALSE(var_Duplicidade_Exibida);
  EXPECT_TRUE(fake.ends.empty());
}

// ---- Another copy of the program ----

TEST_F(Dinamica, ADynamicHeldOrDeletedByAnotherCopyIsRefusedAndNeverEndsTheProgram) {
  const int roda = insereDinâmica(QStringLiteral("Roda"));
  const int teia = insereDinâmica(QStringLiteral("Teia"));
  // A third row gives the form somewhere to go when Teia disappears.
  insereDinâmica(QStringLiteral("Trilha"));
  outra = testsupport::startChild("dinamica-outra-copia", {App::Path(), QStringLiteral("Teia")});
  // Without this wait the alteration could begin before the other copy holds the row, and no
  // conflict would appear. On failure the child's error output is printed.
  ASSERT_TRUE(testsupport::waitForLine(*outra, "READY")) << outra->readAllStandardError().toStdString();

  abre();
  mostra(teia);
  clica(janela->cmdAlteração);
  clica(janela->cmdExclusão);
  // The deletion is refused before its confirmation is asked, so both clicks leave the same single
  // box.
  EXPECT_EQ(boxes(), (QStringList{Caixa_de_Conflito, Caixa_de_Conflito}));
  EXPECT_EQ(var_Operação_Atual, QStringLiteral("Consulta"));
  EXPECT_TRUE(janela->cmdAlteração->isEnabled());

  // Another dynamic alters freely.
  mostra(roda);
  clica(janela->cmdAlteração);
  preenche(janela->txtInstruções, QStringLiteral("Em pé."));
  QTest::keyClick(janela->txtInstruções, Qt::Key_Return);
  clica(janela->cmdOk);
  EXPECT_EQ(dinâmicas().first(), QStringLiteral("Roda||Em pé.|<null>|J.A."));

  // The other copy deletes the dynamic this one shows.
  mostra(teia);
  fake.boxes.clear();
  ordena("exclui\n");
  ASSERT_TRUE(testsupport::waitForLine(*outra, "DELETED"));
  clica(janela->cmdAlteração);
  // Altering the vanished row gives the same message 22 as an empty register, and the form goes on
  // to Trilha, the row after it.
  EXPECT_EQ(boxes(), QStringList{message(22)});
  EXPECT_EQ(janela->txtDinâmica->text(), QStringLiteral("Trilha"));
  EXPECT_EQ(var_Operação_Atual, QStringLiteral("Consulta"));
  EXPECT_TRUE(fake.ends.empty());
}

// ---- The active search ----

TEST_F(Dinamica, ADeletionInsideASearchMovesOnInItAndANoAtOKStillDropsIt) {
  insereDinâmica(QStringLiteral("Roda"), QStringLiteral("Salão"));
  const int teia = insereDinâmica(QStringLiteral("Teia"), QStringLiteral("J.A."));
  insereDinâmica(QStringLiteral("Trilha"), QStringLiteral("Salão"));
  const int vela = insereDinâmica(QStringLiteral("Vela"), QStringLiteral("J.A."));
  abre();
  // What the search dialog leaves when the user chose the first of the J.A. dynamics.
  var_Instrução_SQL = QStringLiteral("Select * From tblDinâmica Where Tipo_Dinâmica = 'J.A.'");
  Abre_Tabela_Dynaset(var_Instrução_SQL, Conexão_Dados(QStringLiteral("Dados.Mdb")));
  var_Código_Localizado = teia;
  var_Contador_Registros = 2;
  janela->Exibir_Campos();
  EXPECT_EQ(janela->windowTitle(),
            QStringLiteral("Consulta da Dinâmica %1 | Mostrando apenas Tipo_Dinâmica = 'J.A.'").arg(teia));

  clica(janela->cmdExclusão);
  EXPECT_EQ(boxes(), QStringList{Confirma_Exclusão});
  // Trilha comes next in the table but is of kind Salão, so the form must pass over it and show
  // Vela, the remaining row of the search.
  EXPECT_EQ(janela->txtDinâmica->text(), QStringLiteral("Vela"));
  EXPECT_EQ(janela->windowTitle(),
            QStringLiteral("Consulta da Dinâmica %1 | Mostrando apenas Tipo_Dinâmica = 'J.A.'").arg(vela));
  EXPECT_EQ(manutenções(), QStringList{QStringLiteral("Excluindo Dinâmica onde Dinâmica = Teia")});

  // No refuses the confirmation at OK, so the alteration is not saved. The search ends all the
  // same: the recordset has no source and the title loses its condition.
  fake.boxAnswers = {desktop::vbNo};
  clica(janela->cmdAlteração);
  clica(janela->cmdOk);
  EXPECT_EQ(var_Tabela_Dynaset->Source(), QString());
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Dinâmica %1").arg(vela));
  // Four rows less the deleted Teia.
  EXPECT_EQ(dinâmicas().size(), 3);
}

}  // namespace
