// The register-window helpers, driven on a small register window built from the kit.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/datebox.h"
#include "platform/desktop/form.h"
#include "platform/desktop/numberbox.h"
#include "platform/text/vb.h"
#include "shared/cadastro.h"
#include "shared/estado.h"
#include "shared/mensagens.h"
#include "support/program_folder.h"

namespace {

using namespace Funções_Públicas;
using testsupport::ProgramFolderTest;

// The order matters: enabledCommands() walks this list, and QStringList comparison is ordered, so
// each expected list in the tests names its buttons in this order.
const QStringList kCommands = {"cmdInclusão", "cmdAlteração", "cmdExclusão", "cmdLocaliza",
                               "cmdMovimenta_Registro(1)", "cmdMovimenta_Registro(2)", "cmdOk",
                               "cmdCancelar", "cmdSair"};

// A register window as the program's are: its fields, and its buttons in the browsing state.
class frmCadastro : public desktop::Form {
 public:
  frmCadastro() : Form(QStringLiteral("frmCadastro")) {
    auto* grid = new QGridLayout(this);
    int row = 0;
    // Takes the widget as auto so that the caller gets back its own type to store in a member. The
    // grid is the form's layout, so addWidget also makes the widget a child of the form, which
    // then deletes it.
    auto add = [&](auto* w, const char* name) {
      w->setObjectName(QString::fromUtf8(name));
      grid->addWidget(w, row++, 0);
      return w;
    };
    txtNome = add(new QLineEdit, "txtNome");
    dbData = add(new desktop::DateBox, "dbData");
    nbQuantidade = add(new desktop::NumberBox, "nbQuantidade");
    nbAno = add(new desktop::NumberBox, "nbAno");
    // Zero lies outside this range, so clearing this box cannot end on 0 as it does for
    // nbQuantidade; the clearing test expects 1900.
    nbAno->setRange(1900, 2100);
    cboCampo = add(new QComboBox, "cboCampo");
    cboCampo->addItems({QStringLiteral("Código_Pergunta"), QStringLiteral("Resposta_Correta")});
    cboCor = add(new QComboBox, "cboCor");
    // Editable, so it can hold text that is not in its list; cboCampo can only show one of its
    // items. The clearing and transforming tests treat the two differently for that reason.
    cboCor->setEditable(true);
    cboCor->addItems({QStringLiteral("azul"), QStringLiteral("verde")});
    lblSistema = add(new QLabel, "lblSistema");
    // Only this label gets a border. The tests expect its text to be emptied and capitalised like
    // a field's, while the borderless Label1 keeps its caption.
    desktop::SetBorderStyle(lblSistema, 1);
    Label1 = add(new QLabel(QStringLiteral("nome do sistema:")), "Label1");
    chkAtivo = add(new QCheckBox, "chkAtivo");
    optSim = add(new QRadioButton, "optSim");
    txtPasta = add(new QLineEdit, "txtPasta");
    // Without this mark the path would be capitalised with the other text boxes; the transforming
    // test puts a lower-case path here and expects it back unchanged.
    Marca_Sem_Transformação(txtPasta);

    // add() shares this counter, so it goes back to 0 to start the buttons at the top of column 1,
    // beside the fields.
    row = 0;
    for (const QString& name : kCommands) {
      auto* b = new QPushButton(name, this);
      b->setObjectName(name);
      grid->addWidget(b, row++, 1);
      // The name is copied into the handler, which outlives the loop. A disabled button emits no
      // click, so the list holds only the presses that really got through.
      connect(b, &QPushButton::clicked, [this, name] { clicks << name; });
    }
    // Habilitar_Comandos flips the buttons from the state they are in, so the window must start in
    // the browsing state, with OK and Cancelar off.
    button(QStringLiteral("cmdOk"))->setEnabled(false);
    button(QStringLiteral("cmdCancelar"))->setEnabled(false);
    // Moving to Cancelar skips the check of the field being left; otherwise a wrong date would
    // hold the user in a window that is being cancelled.
    desktop::SetCausesValidation(button(QStringLiteral("cmdCancelar")), false);
    setHelpTopic(QStringLiteral("Pergunta"));

    // A name made only of blanks counts as empty. Setting Cancel keeps the focus on the box, and
    // the early return leaves OK as it was; only a name that passes enables it.
    SetValidate(txtNome, [this](bool& Cancel) {
      if (vb::Trim(txtNome->text()).isEmpty()) {
        Mensagem(10);
        Cancel = true;
        return;
      }
      Habilitar_Botão_OK(*this);
    });
    // The 1 lets an empty date pass. Calendário shows message 18 itself, so a refusal only has to
    // set Cancel here.
    SetValidate(dbData, [this](bool& Cancel) {
      QString texto = dbData->text();
      if (!Calendário(texto, 1, *this)) Cancel = true;
      else Habilitar_Botão_OK(*this);
    });
  }

  QPushButton* button(const QString& name) { return &desktop::Control<QPushButton>(this, name); }
  QStringList enabledCommands() {
    QStringList on;
    for (const QString& name : kCommands)
      if (desktop::Enabled(button(name))) on << name;
    return on;
  }

  QLineEdit *txtNome, *txtPasta;
  desktop::DateBox* dbData;
  desktop::NumberBox *nbQuantidade, *nbAno;
  QComboBox *cboCampo, *cboCor;
  QLabel *lblSistema, *Label1;
  QCheckBox* chkAtivo;
  QRadioButton* optSim;
  QStringList clicks;
};

class Cadastro : public ProgramFolderTest {
 protected:
  // The current operation is a global that outlives each test, so it is put back to Consulta
  // before every one; otherwise the last operation of one test would steer the next.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    var_Operação_Atual = QStringLiteral("Consulta");
  }
  // Key presses go to the focused widget, and there is one only once the window is active, so
  // tests that type or move the focus call this first.
  void show() {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  }
  // ControlOf turns the focused widget into a control that can be compared directly with w.dbData
  // or w.txtNome.
  QWidget* focus() const { return desktop::ControlOf(QApplication::focusWidget()); }
  void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }
  // The boxes shown so far, to compare with message(n).
  QStringList boxes() const {
    QStringList prompts;
    for (const auto& box : fake.boxes) prompts << box.prompt;
    return prompts;
  }
  // The boxes show the system text followed by three exclamation marks, so message(10) equals the
  // whole prompt that Mensagem(10) leaves in fake.boxes.
  static QString message(int n) { return Mensagem_Sistema(n) + QStringLiteral("!!!"); }

  frmCadastro w;
};

TEST_F(Cadastro, AnInclusionRunsTheRegisterRoad) {
  show();
  const QStringList browsing = {"cmdInclusão", "cmdAlteração", "cmdExclusão", "cmdLocaliza",
                                "cmdMovimenta_Registro(1)", "cmdMovimenta_Registro(2)", "cmdSair"};
  ASSERT_EQ(w.enabledCommands(), browsing);

  // Set before the call because Habilitar_Comandos reads it: an alteration would switch OK on at
  // once, an inclusion leaves it off.
  var_Operação_Atual = QStringLiteral("Inclusão");
  Habilitar_Comandos(w);
  Limpar_Campos(w);
  EXPECT_EQ(w.enabledCommands(), QStringList{"cmdCancelar"});  // OK waits for a checked field

  // An empty required field keeps the focus, and OK cannot be reached.
  w.txtNome->setFocus();
  enter();
  EXPECT_EQ(focus(), w.txtNome);
  EXPECT_EQ(boxes(), QStringList{message(10)});

  // Filled, Enter moves on and the check enables OK; Enter does not press it.
  QTest::keyClicks(w.txtNome, QStringLiteral("maria da silva"));
  // Leaving the box runs its check, which passes now and enables OK. The focus goes to the date
  // box, so the same key press does not reach the button.
  enter();
  EXPECT_EQ(focus(), w.dbData);
  EXPECT_TRUE(w.button(QStringLiteral("cmdOk"))->isEnabled());
  EXPECT_TRUE(w.clicks.isEmpty());

  // A date that is not one: message 18, the click on OK does nothing.
  QTest::keyClicks(w.dbData, QStringLiteral("31/02/2005"));
  // February 2005 has 28 days. Pressing OK takes the focus from the date box, its check refuses,
  // and the click is dropped although the button is enabled.
  QTest::mouseClick(w.button(QStringLiteral("cmdOk")), Qt::LeftButton);
  EXPECT_EQ(focus(), w.dbData);
  EXPECT_TRUE(w.clicks.isEmpty());
  EXPECT_EQ(boxes(), (QStringList{message(10), message(18)}));

  // Corrected, the click goes through.
  w.dbData->clear();
  // keyClicks types at the cursor and replaces nothing, which is why the box was cleared first.
  QTest::keyClicks(w.dbData, QStringLiteral("28/02/2005"));
  QTest::mouseClick(w.button(QStringLiteral("cmdOk")), Qt::LeftButton);
  EXPECT_EQ(w.clicks, QStringList{"cmdOk"});
  EXPECT_EQ(fake.boxes.size(), 2u);
}

TEST_F(Cadastro, CancelPassesAFieldThatFailsItsCheck) {
  show();
  var_Operação_Atual = QStringLiteral("Alteração");
  Habilitar_Comandos(w);
  // A blank name would fail its own check and hold the focus before the date box is reached.
  w.txtNome->setText(QStringLiteral("Ana"));
  w.dbData->setFocus();
  QTest::keyClicks(w.dbData, QStringLiteral("99/99"));
  ASSERT_EQ(focus(), w.dbData);
  QTest::mouseClick(w.button(QStringLiteral("cmdCancelar")), Qt::LeftButton);
  EXPECT_EQ(w.clicks, QStringList{"cmdCancelar"});
  // An incomplete date such as 99/99 would bring up message 18 if it were checked, so no box at
  // all shows that the check was skipped.
  EXPECT_TRUE(fake.boxes.empty());
}

TEST_F(Cadastro, TheDateBoxsCalendarButtonDoesNotLeaveTheDateBox) {
  show();
  w.txtNome->setText(QStringLiteral("Ana"));
  w.dbData->setFocus();
  QTest::keyClicks(w.dbData, QStringLiteral("31/02/2005"));
  auto* calendarButton = w.dbData->findChild<QToolButton*>();
  ASSERT_NE(calendarButton, nullptr);
  // The button belongs to the date box, so focusing it does not count as leaving the field, and
  // the impossible date still inside is not checked yet.
  QTest::mouseClick(calendarButton, Qt::LeftButton);
  EXPECT_TRUE(fake.boxes.empty());
  auto* calendar = w.dbData->findChild<QCalendarWidget*>();
  ASSERT_NE(calendar, nullptr);
  // The signal is sent directly, which spares the test from finding the day's cell on the
  // calendar.
  emit calendar->clicked(QDate(2005, 2, 28));
  EXPECT_EQ(w.dbData->text(), QStringLiteral("28/02/2005"));
  EXPECT_EQ(focus(), w.dbData);
}

TEST_F(Cadastro, CommandsFlipAndASecondCallRestoresThem) {
  const QStringList browsing = w.enabledCommands();
  // The same window goes through all the operations, so each pass also depends on the one before
  // having brought the browsing state back.
  for (const char* operation : {"Alteração", "Inclusão", "Exclusão", "Consulta"}) {
    SCOPED_TRACE(operation);
    var_Operação_Atual = QString::fromUtf8(operation);
    Habilitar_Comandos(w);
    QStringList editing = {"cmdOk", "cmdCancelar"};
    if (var_Operação_Atual == QStringLiteral("Inclusão")) editing = {"cmdCancelar"};
    EXPECT_EQ(w.enabledCommands(), editing);
    // This may switch OK on between the two calls. The second Habilitar_Comandos must still end
    // with OK off, so it cannot simply rely on OK being as the first call left it.
    Habilitar_Botão_OK(w);  // a field was checked meanwhile
    Habilitar_Comandos(w);
    EXPECT_EQ(w.enabledCommands(), browsing);
  }
  // The first pointer set carries the processing icon and the last one is 0, so the busy pointer
  // does not stay after the work.
  EXPECT_EQ(fake.pointers.first(), QStringLiteral("99 ") + App::Path() + QStringLiteral("/Ícones/Processamento.Ico"));
  EXPECT_EQ(fake.pointers.last(), QStringLiteral("0"));
}

TEST_F(Cadastro, AWindowWithoutOneOfTheButtonsReachesTheErrorRoutine) {
  // Deleting a child removes it from its parent, so the lookup by name no longer finds it. The
  // error routine ends the program, which shows here as ProgramEnded, and the pointer is still set
  // back.
  delete w.button(QStringLiteral("cmdLocaliza"));
  EXPECT_THROW(Habilitar_Comandos(w), desktop::ProgramEnded);
  EXPECT_EQ(fake.pointers.last(), QStringLiteral("0"));
}

TEST_F(Cadastro, OkIsEnabledExceptInAQuery) {
  for (const char* operation : {"Consulta", "Inclusão", "Alteração"}) {
    var_Operação_Atual = QString::fromUtf8(operation);
    // Switched off in each pass; otherwise the button enabled by Inclusão would make Alteração
    // pass without anything being done.
    w.button(QStringLiteral("cmdOk"))->setEnabled(false);
    Habilitar_Botão_OK(w);
    EXPECT_EQ(w.button(QStringLiteral("cmdOk"))->isEnabled(), var_Operação_Atual != QStringLiteral("Consulta"))
        << operation;
  }
}

TEST_F(Cadastro, ClearingEmptiesEveryKindOfField) {
  w.txtNome->setText(QStringLiteral("Ana"));
  w.dbData->setText(QStringLiteral("01/02/2005"));
  w.nbQuantidade->setValue(7);
  w.nbAno->setValue(2005);
  // Starts on the second item so that -1, no choice, can only come from the clearing. The items
  // themselves stay, as the count of 2 checks.
  w.cboCampo->setCurrentIndex(1);
  w.cboCor->setEditText(QStringLiteral("roxo"));
  w.lblSistema->setText(QStringLiteral("Finanças"));
  w.chkAtivo->setChecked(true);
  w.optSim->setChecked(true);

  Limpar_Campos(w);
  EXPECT_EQ(w.txtNome->text(), QString());
  EXPECT_TRUE(w.dbData->IsEmpty());
  EXPECT_EQ(w.nbQuantidade->Value(), 0);
  EXPECT_EQ(w.nbAno->Value(), 1900);  // refuses 0: ends on its lowest value
  EXPECT_EQ(w.cboCampo->currentIndex(), -1);
  EXPECT_EQ(w.cboCampo->count(), 2);
  EXPECT_EQ(w.cboCor->currentText(), QString());
  EXPECT_EQ(w.cboCor->count(), 2);
  EXPECT_EQ(w.lblSistema->text(), QString());
  EXPECT_EQ(w.Label1->text(), QStringLiteral("nome do sistema:"));  // a caption, not a field
  EXPECT_FALSE(w.chkAtivo->isChecked());
  // The option button is the exception: clearing leaves it chosen.
  EXPECT_TRUE(w.optSim->isChecked());
}

TEST(Capitaliza_Texto, WordsGetCapitalsAndConnectivesStaySmall) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  // A connective stays small only with a blank on both sides: in "festa das flores e" the last one
  // has none after it and becomes "E", and in "de volta" the first has none before it. Capitals
  // typed elsewhere are lowered, and a line break or a tab also starts a new word.
  for (const Case& c : {
           Case{"josé dos santos", "José dos Santos"},
           Case{"ANA E PAULO", "Ana e Paulo"},
           Case{"rio de janeiro", "Rio de Janeiro"},
           Case{"casa de da vila", "Casa de da Vila"},
           Case{"MARIA DA SILVA E SOUZA", "Maria da Silva e Souza"},
           Case{"de volta", "De Volta"},          // no blank before it: a word like any other
           Case{"festa das flores e", "Festa das Flores E"},
           Case{"joão-paulo d'ávila", "João-paulo D'ávila"},  // only blanks part words
           Case{"linha um\nlinha\tdois", "Linha Um\nLinha\tDois"},
       })
    EXPECT_EQ(Capitaliza_Texto(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
  // The function works with this global position and must leave it at 0 when done.
  EXPECT_EQ(var_Posição_Texto, 0);
}

TEST_F(Cadastro, TransformingLeavesListsPathsCaptionsAndNumbersAlone) {
  w.txtNome->setText(QStringLiteral("MARIA DA SILVA"));
  w.cboCor->setEditText(QStringLiteral("azul claro"));
  w.lblSistema->setText(QStringLiteral("controle de estoque"));
  w.cboCampo->setCurrentIndex(0);
  w.txtPasta->setText(QStringLiteral("/home/joão/Imagens"));
  w.dbData->setText(QStringLiteral("01/02/2005"));
  w.nbQuantidade->setValue(42);

  Transformar_Campos(w);
  EXPECT_EQ(w.txtNome->text(), QStringLiteral("Maria da Silva"));
  EXPECT_EQ(w.cboCor->currentText(), QStringLiteral("Azul Claro"));
  EXPECT_EQ(w.lblSistema->text(), QStringLiteral("Controle de Estoque"));
  EXPECT_EQ(w.Label1->text(), QStringLiteral("nome do sistema:"));
  // Both the shown text and the stored item are checked, since a chosen list entry must go on
  // matching the name it stands for.
  EXPECT_EQ(w.cboCampo->currentText(), QStringLiteral("Código_Pergunta"));
  EXPECT_EQ(w.cboCampo->itemText(0), QStringLiteral("Código_Pergunta"));
  EXPECT_EQ(w.txtPasta->text(), QStringLiteral("/home/joão/Imagens"));
  EXPECT_EQ(w.dbData->text(), QStringLiteral("01/02/2005"));
  EXPECT_EQ(w.nbQuantidade->Value(), 42);
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(Cadastro, CalendarioAcceptsDatesAndRefusesTheRest) {
  struct Case {
    const char* text;
    std::int16_t emptyAllowed;
    bool cancelPressed;
    bool accepted;
  };
  // The 1 excuses only an empty or blank text: "abc" is still refused with it. With Cancelar
  // pressed everything is accepted, even 31/02/2005, and no box appears.
  for (const Case& c : {Case{"31/02/2005", 0, false, false}, Case{"", 0, false, false},
                        Case{"  ", 1, false, true}, Case{"", 1, false, true}, Case{"28/02/2005", 0, false, true},
                        Case{"1/2/05", 0, false, true}, Case{"abc", 1, false, false},
                        Case{"31/02/2005", 0, true, true}, Case{"", 0, true, true}}) {
    SCOPED_TRACE(c.text);
    fake.boxes.clear();
    // setDown only makes the button look pressed; it emits no click, so nothing else in the window
    // changes.
    w.button(QStringLiteral("cmdCancelar"))->setDown(c.cancelPressed);
    QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(Calendário(text, c.emptyAllowed, w), c.accepted);
    EXPECT_EQ(boxes(), c.accepted ? QStringList{} : QStringList{message(18)});
  }
  // A window without cmdCancelar has its dates checked all the same.
  QWidget bare;
  QString text = QStringLiteral("31/02/2005");
  fake.boxes.clear();
  EXPECT_FALSE(Calendário(text, 0, bare));
  EXPECT_EQ(boxes(), QStringList{message(18)});
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(Cadastro, ConfirmaAsksWithTheOperationInCapitals) {
  struct Case {
    const char* operation;
    int answer;
    bool confirmed;
  };
  for (const Case& c : {Case{"Inclusão", desktop::vbYes, true}, Case{"Alteração", desktop::vbNo, false},
                        Case{"Exclusão", desktop::vbNo, false}}) {
    var_Operação_Atual = QString::fromUtf8(c.operation);
    fake.boxes.clear();
    fake.boxAnswers = {c.answer};
    EXPECT_EQ(Confirma(w), c.confirmed) << c.operation;
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].prompt, QStringLiteral("Confirma ") + vb::UCase(var_Operação_Atual) + u'?');
    EXPECT_EQ(fake.boxes[0].style, desktop::vbYesNo + desktop::vbQuestion);
    EXPECT_EQ(fake.boxes[0].title, QStringLiteral("Quiribo"));
  }
  // The boxes are cleared at the start of each pass, so the box of the last case, the refused
  // deletion, is still here.
  EXPECT_EQ(fake.boxes[0].prompt, QStringLiteral("Confirma EXCLUSÃO?"));
  // Neither an inclusion nor a refused deletion plays the explosion.
  EXPECT_EQ(fake.sleptMs, 0);
  EXPECT_TRUE(desktop::Picture(w.button(QStringLiteral("cmdExclusão"))).isEmpty());
}

TEST_F(Cadastro, AConfirmedDeletionExplodesTheDeleteButton) {
  var_Operação_Atual = QStringLiteral("Exclusão");
  // What each pass of the event loop paints, and how long the animation has paused by then.
  QStringList frames;
  int events = 0;
  auto* deleteButton = w.button(QStringLiteral("cmdExclusão"));
  // The hook runs both for pauses and for passes of the event loop; comparing the counter with the
  // last one seen keeps one entry for each pass.
  fake.onEvents = [&] {
    if (fake.events == events) return;  // a pause, not a pass of the event loop
    events = fake.events;
    frames << desktop::Picture(deleteButton).section(u'/', -1) + u'@' + QString::number(fake.sleptMs);
  };
  EXPECT_TRUE(Confirma(w));
  QStringList expected;
  // Each picture is painted after its own pause of 70 ms: the first entry is "Explosão 1.ico@70"
  // and the last "Explosão 8.ico@560".
  for (int i = 1; i <= 8; ++i) expected << QStringLiteral("Explosão %1.ico@%2").arg(i).arg(i * 70);
  EXPECT_EQ(frames.join(u' ').toStdString(), expected.join(u' ').toStdString());
  EXPECT_EQ(fake.sleptMs, 8 * 70);
  EXPECT_EQ(desktop::Picture(deleteButton), App::Path() + QStringLiteral("/Ícones/Exclusão.ico"));
}

TEST_F(Cadastro, AnEmptyRegisterInvitesToTheFirstRecord) {
  // The last argument picks the gender of the adjective: 0 gives "nova Pergunta", 1 gives "novo
  // Usuário".
  Auxílio_Novo_Cadastro(w, QStringLiteral("Pergunta"), 0);
  EXPECT_EQ(w.windowTitle(),
            QStringLiteral("Dúvidas como cadastrar nova Pergunta no sistema? Tecle F1 para ler o manual on-line..."));
  Auxílio_Novo_Cadastro(w, QStringLiteral("Usuário"), 1);
  EXPECT_EQ(w.windowTitle(),
            QStringLiteral("Dúvidas como cadastrar novo Usuário no sistema? Tecle F1 para ler o manual on-line..."));
}

TEST_F(Cadastro, ALookupFieldIsPreparedOnlyInAnInclusion) {
  // Both passes write the same values first, and the inclusion comes last, so the checks after the
  // loop see its effect. The alteration is then repeated alone to show that it leaves the typed
  // code in place.
  for (const char* operation : {"Alteração", "Inclusão"}) {
    var_Operação_Atual = QString::fromUtf8(operation);
    w.txtNome->setText(QStringLiteral("12"));
    w.lblSistema->setText(QStringLiteral("Finanças"));
    Facilita_Preenchimento(w, *w.txtNome, *w.lblSistema);
  }
  EXPECT_EQ(w.txtNome->text(), QString());
  EXPECT_EQ(w.lblSistema->text(), QStringLiteral("Digite as iniciais p/ pesquisar no banco de dados"));

  var_Operação_Atual = QStringLiteral("Alteração");
  w.txtNome->setText(QStringLiteral("12"));
  Facilita_Preenchimento(w, *w.txtNome, *w.lblSistema);
  EXPECT_EQ(w.txtNome->text(), QStringLiteral("12"));
}

}  // namespace
