// The window kit: keys, Validate, loading and controls by name, on real widgets.
#define QTEST_QPA_MOUSE_HANDLING  // clicks travel through the window, as the user's do
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/form.h"
#include "platform/desktop/numberbox.h"
#include "support/program_folder.h"

namespace {

using desktop::Form;
using testsupport::ProgramFolderTest;

void showActive(QWidget& w) {
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// A search-like window: a required text, a number, a note, and its buttons.
class frmJanela : public Form {
 public:
  frmJanela() : Form(QStringLiteral("frmJanela")) {
    auto* layout = new QVBoxLayout(this);
    auto add = [&](auto* w, const char* name) {
      w->setObjectName(QString::fromUtf8(name));
      layout->addWidget(w);
      return w;
    };
    txtPesquisa = add(new QLineEdit, "txtPesquisa");
    nbQuantidade = add(new desktop::NumberBox, "nbQuantidade");
    txtNota = add(new QPlainTextEdit, "txtNota");
    cmdOk = add(new QPushButton(QStringLiteral("&OK")), "cmdOk");
    cmdCancelar = add(new QPushButton(QStringLiteral("&Cancelar")), "cmdCancelar");
    cmdSair = add(new QPushButton(QStringLiteral("&Sair")), "cmdSair");
    desktop::SetCausesValidation(cmdCancelar, false);
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, [this] { ++okClicks; });
    connect(cmdCancelar, &QPushButton::clicked, [this] { ++cancelClicks; });
    connect(cmdSair, &QPushButton::clicked, [this] { ++exitClicks; });
    SetValidate(txtPesquisa, [this](bool& Cancel) {
      ++checks;
      exitPressedDuringCheck = desktop::ButtonValue(cmdSair);
      if (exitPressedDuringCheck) return;  // leaving the window: no check
      Cancel = txtPesquisa->text().trimmed().isEmpty();
    });
  }

  QLineEdit* txtPesquisa;
  desktop::NumberBox* nbQuantidade;
  QPlainTextEdit* txtNota;
  QPushButton *cmdOk, *cmdCancelar, *cmdSair;
  int okClicks = 0, cancelClicks = 0, exitClicks = 0, checks = 0;
  bool exitPressedDuringCheck = false;
};

class FormKit : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    saved_ = Form::hooks();
    showActive(w);
    w.txtPesquisa->setFocus();
  }
  void TearDown() override {
    Form::hooks() = saved_;
    ProgramFolderTest::TearDown();
  }
  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), mods);
  }
  QWidget* focus() const { return desktop::ControlOf(QApplication::focusWidget()); }

  Form::Hooks saved_;
  frmJanela w;
};

TEST_F(FormKit, EnterMovesToTheNextControlWithoutPressingTheDefaultButton) {
  w.txtPesquisa->setText(QStringLiteral("amor"));
  key(Qt::Key_Return);
  EXPECT_EQ(focus(), w.nbQuantidade);
  key(Qt::Key_Enter);  // the keypad's Enter alike
  EXPECT_EQ(focus(), w.txtNota);
  EXPECT_EQ(w.okClicks, 0);
  EXPECT_TRUE(w.isVisible());
}

TEST_F(FormKit, EnterIsKeptByAMultiLineBoxAndPressesAFocusedButton) {
  w.txtPesquisa->setText(QStringLiteral("amor"));
  w.txtNota->setFocus();
  QTest::keyClicks(w.txtNota, QStringLiteral("um"));
  key(Qt::Key_Return);
  QTest::keyClicks(w.txtNota, QStringLiteral("dois"));
  EXPECT_EQ(w.txtNota->toPlainText(), QStringLiteral("um\ndois"));
  EXPECT_EQ(focus(), w.txtNota);

  w.cmdSair->setFocus();
  key(Qt::Key_Return);
  EXPECT_EQ(w.exitClicks, 1);
  EXPECT_EQ(w.okClicks, 0);
}

TEST_F(FormKit, EscapeDoesNotCloseTheWindow) {
  key(Qt::Key_Escape);
  EXPECT_TRUE(w.isVisible());
}

// Whatever size and place a window was given, it opens inside the screen's free area with its
// title bar on the screen; one whose controls need more than the screen keeps at least its title
// bar and its top left on it.
TEST_F(FormKit, AWindowOpensInsideTheScreen) {
  const QRect área = QApplication::primaryScreen()->availableGeometry();
  const int barra = desktop::TitleBarHeight();
  struct Caso {
    QSize tamanho;
    QPoint lugar;
    QSize mínimo;
  };
  for (const Caso& c : {Caso{{300, 200}, {área.right() - 100, área.bottom() - 50}, {}},
                        Caso{{300, 200}, {área.left() - 500, área.top() - 400}, {}},
                        Caso{área.size() + QSize(400, 300), {área.left() + 50, área.top() + 60}, {}},
                        Caso{área.size() + QSize(400, 300), {área.left() + 50, área.top() + 60}, área.size() + QSize(100, 100)}}) {
    Form janela(QStringLiteral("frmGrande"));
    janela.setMinimumSize(c.mínimo);
    janela.resize(c.tamanho);
    janela.move(c.lugar);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    const QRect moldura = janela.frameGeometry();
    EXPECT_GE(moldura.left(), área.left());
    EXPECT_GE(moldura.top(), área.top());
    if (c.mínimo.isEmpty()) {
      EXPECT_LE(janela.geometry().right(), área.right());
      EXPECT_LE(janela.geometry().bottom(), área.bottom());
      EXPECT_LE(janela.height() + std::max(barra, janela.geometry().top() - moldura.top()), área.height());
    }
    janela.hide();
  }
}

// A character with Alt belongs to the buttons: when the one it names is off, it types nothing into
// the focused box, and when it is on, it presses it.
TEST_F(FormKit, AnAccessKeyOfAButtonThatIsOffTypesNothing) {
  w.txtPesquisa->setText(QStringLiteral("Quatro"));
  w.cmdOk->setEnabled(false);
  w.cmdSair->setEnabled(false);
  for (Qt::Key k : {Qt::Key_O, Qt::Key_S, Qt::Key_X}) key(k, Qt::AltModifier);
  key(Qt::Key_O, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(w.txtPesquisa->text(), QStringLiteral("Quatro"));
  w.txtNota->setFocus();
  key(Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(w.txtNota->toPlainText(), QString());
  EXPECT_EQ(w.okClicks + w.exitClicks, 0);
  w.cmdSair->setEnabled(true);
  key(Qt::Key_S, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.exitClicks == 1; }, 5000));  // the button's pressing shows first
  // Plain letters still type.
  w.txtNota->setFocus();
  key(Qt::Key_O);
  EXPECT_EQ(w.txtNota->toPlainText(), QStringLiteral("o"));
}

TEST_F(FormKit, FunctionKeysRunTheHooks) {
  int quotations = 0;
  Form::hooks().quotation = [&](Form& form) {
    EXPECT_EQ(&form, &w);
    ++quotations;
  };
  key(Qt::Key_F1);  // no help topic: nothing
  EXPECT_TRUE(fake.opened.isEmpty());

  w.setHelpTopic(QStringLiteral("Sorteio de Contemplados"));
  key(Qt::Key_F1);
  EXPECT_EQ(fake.opened, QStringList{App::Path() + QStringLiteral("/Ajuda/Sorteio de Contemplados.Html")});

  key(Qt::Key_F10);
  w.setQuotationKey(false);
  key(Qt::Key_F10);
  EXPECT_EQ(quotations, 1);
  EXPECT_EQ(w.txtPesquisa->text(), QString());
}

TEST_F(FormKit, AFailedCheckKeepsTheFocusAgainstEveryWayOut) {
  // Enter, Tab, a click on OK, its access key, and focus moved from code.
  key(Qt::Key_Return);
  EXPECT_EQ(focus(), w.txtPesquisa);
  key(Qt::Key_Tab);
  EXPECT_EQ(focus(), w.txtPesquisa);
  QTest::mouseClick(w.cmdOk, Qt::LeftButton);
  EXPECT_EQ(focus(), w.txtPesquisa);
  key(Qt::Key_O, Qt::AltModifier);
  QTest::qWait(300);  // an access key clicks after a short animation
  EXPECT_EQ(focus(), w.txtPesquisa);
  w.nbQuantidade->setFocus();
  EXPECT_EQ(focus(), w.txtPesquisa);
  EXPECT_EQ(w.okClicks, 0);
  EXPECT_EQ(w.checks, 5);

  // Once the text is there the same click goes through, checked once.
  QTest::keyClicks(w.txtPesquisa, QStringLiteral("amor"));
  QTest::mouseClick(w.cmdOk, Qt::LeftButton);
  EXPECT_EQ(w.okClicks, 1);
  EXPECT_EQ(focus(), w.cmdOk);
  EXPECT_EQ(w.checks, 6);
}

TEST_F(FormKit, ACancelButtonPassesWithoutCheckAndDropsTheCheck) {
  QTest::mouseClick(w.cmdCancelar, Qt::LeftButton);
  EXPECT_EQ(w.cancelClicks, 1);
  EXPECT_EQ(w.checks, 0);
  QTest::mouseClick(w.cmdOk, Qt::LeftButton);
  EXPECT_EQ(w.okClicks, 1);
  EXPECT_EQ(w.checks, 0);
}

TEST_F(FormKit, TheCheckSeesTheButtonBeingPressed) {
  QTest::mouseClick(w.cmdSair, Qt::LeftButton);
  EXPECT_TRUE(w.exitPressedDuringCheck);
  EXPECT_EQ(w.exitClicks, 1);
  EXPECT_FALSE(w.cmdSair->isDown());
}

TEST_F(FormKit, AClickDeliveredStraightToTheButtonIsDroppedToo) {
  // Without the window in between, Qt moves the focus first; the check then puts it back.
  auto press = [&](QEvent::Type type) {
    const QPoint at = w.cmdOk->rect().center();
    QMouseEvent e(type, at, w.cmdOk->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QSpontaneKeyEvent::setSpontaneous(&e);
    qApp->notify(w.cmdOk, &e);
  };
  press(QEvent::MouseButtonPress);
  press(QEvent::MouseButtonRelease);
  EXPECT_EQ(w.okClicks, 0);
  EXPECT_EQ(focus(), w.txtPesquisa);
  EXPECT_EQ(w.checks, 1);
}

class frmCarrega : public Form {
 public:
  explicit frmCarrega(bool unloadAtLoad) : Form(QStringLiteral("frmCarrega")), unloadAtLoad_(unloadAtLoad) {}
  int loads = 0;
  bool refuseUnload = false;

 protected:
  void Form_Load() override {
    ++loads;
    if (unloadAtLoad_) Unload();
  }
  void Form_Unload(bool& Cancel) override { Cancel = refuseUnload; }

 private:
  bool unloadAtLoad_;
};

TEST_F(FormKit, LoadingRunsTheHookFirstAndAWindowMayRefuseToShow) {
  QStringList seen;
  Form::hooks().load = [&](Form& form) { seen << form.Name(); };
  frmCarrega refusing(true);
  EXPECT_EQ(refusing.Show_Modal(), QDialog::Rejected);  // returns at once: never shown
  EXPECT_EQ(refusing.loads, 1);
  EXPECT_EQ(seen, QStringList{QStringLiteral("frmCarrega")});
  EXPECT_FALSE(refusing.IsLoaded());

  frmCarrega window(false);
  window.Load();
  window.Load();
  EXPECT_EQ(window.loads, 1);
  showActive(window);
  window.refuseUnload = true;
  window.Unload();
  EXPECT_TRUE(window.isVisible());
  window.refuseUnload = false;
  window.Unload();
  EXPECT_FALSE(window.isVisible());
  window.Load();
  EXPECT_EQ(window.loads, 2);  // unloaded windows load afresh
}

TEST(Controls, FoundByNameInCreationOrder) {
  QWidget form;
  auto* frame = new QGroupBox(&form);
  frame->setObjectName(QStringLiteral("fraGrupo"));
  auto* inFrame = new QLineEdit(frame);
  inFrame->setObjectName(QStringLiteral("txtDentro"));
  auto* number = new desktop::NumberBox(&form);
  number->setObjectName(QStringLiteral("nbValor"));
  auto* combo = new QComboBox(&form);
  combo->setEditable(true);
  combo->setObjectName(QStringLiteral("cboLista"));
  for (int i = 1; i <= 2; ++i) {
    auto* b = new QPushButton(&form);
    b->setObjectName(desktop::ArrayName(QStringLiteral("cmdMovimenta_Registro"), i));
  }
  new QLabel(&form);  // no name: not a control of the window

  QStringList names;
  for (QWidget* c : desktop::Controls(&form)) names << c->objectName();
  EXPECT_EQ(names, (QStringList{"fraGrupo", "txtDentro", "nbValor", "cboLista", "cmdMovimenta_Registro(1)",
                                "cmdMovimenta_Registro(2)"}));
  EXPECT_EQ(desktop::FindControl(&form, QStringLiteral("cmdMovimenta_Registro"), 2)->objectName(),
            QStringLiteral("cmdMovimenta_Registro(2)"));
  EXPECT_EQ(&desktop::Control<QLineEdit>(&form, QStringLiteral("txtDentro")), inFrame);
  EXPECT_EQ(desktop::ControlOf(number->findChild<QLineEdit*>()), number);
  EXPECT_EQ(desktop::ControlOf(combo->lineEdit()), combo);

  for (const char* wrong : {"txtAusente", "fraGrupo"}) {
    try {
      desktop::Control<QLineEdit>(&form, QString::fromUtf8(wrong));
      ADD_FAILURE() << wrong;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number, 438);
    }
  }
}

TEST(Controls, EnabledIsTheControlsOwnSetting) {
  QWidget form;
  auto* frame = new QGroupBox(&form);
  auto* button = new QPushButton(frame);
  frame->setEnabled(false);
  EXPECT_FALSE(button->isEnabled());
  EXPECT_TRUE(desktop::Enabled(button));
  button->setEnabled(false);
  frame->setEnabled(true);
  EXPECT_FALSE(desktop::Enabled(button));
}

TEST(Controls, VbColoursAreBlueGreenRed) {
  EXPECT_EQ(desktop::VbColor(16777152), QColor(192, 255, 255));
  EXPECT_EQ(desktop::VbColor(0xFF0000), QColor(0, 0, 255));
  EXPECT_EQ(desktop::ToVbColor(QColor(192, 255, 255)), 16777152);
}

}  // namespace

namespace {

// A loop that lets events through holds the window busy: it paints, but nothing typed or clicked
// reaches it, its buttons are off, and a close asked for meanwhile happens when the loop ends.
TEST_F(FormKit, ABusyWindowTakesNoInputAndClosesOnlyAfterTheLoop) {
  w.txtPesquisa->setText(QStringLiteral("ab"));
  w.cmdCancelar->setEnabled(false);
  {
    const desktop::Busy busy(w);
    EXPECT_EQ(desktop::ActiveForm(), &w);
    {
      const desktop::Busy inner(desktop::ActiveForm());
      QTest::keyClicks(w.txtPesquisa, QStringLiteral("zz"));
      QTest::mouseClick(w.cmdOk, Qt::LeftButton);
      w.cmdOk->click();
      w.close();
      w.Unload();
    }
    // The inner guard's end is not the loop's end.
    EXPECT_TRUE(w.IsBusy());
    EXPECT_TRUE(w.isVisible());
    for (QPushButton* b : {w.cmdOk, w.cmdCancelar, w.cmdSair}) EXPECT_FALSE(b->isEnabled());
  }
  EXPECT_EQ(w.txtPesquisa->text(), QStringLiteral("ab"));
  EXPECT_EQ(w.okClicks, 0);
  EXPECT_FALSE(w.IsBusy());
  EXPECT_FALSE(w.isVisible());
  // Back as they were: the button that was off stays off.
  EXPECT_TRUE(w.cmdOk->isEnabled());
  EXPECT_TRUE(w.cmdSair->isEnabled());
  EXPECT_FALSE(w.cmdCancelar->isEnabled());
}

// A guard can keep a button on (a Sair that stops the loop): only that button takes clicks, and the
// loop learns of a close asked for by it or by the close box, which still waits for the guard's end.
TEST_F(FormKit, ABusyGuardKeepsItsNamedButtonsClickableAndTellsTheLoopOfAClose) {
  QObject::connect(w.cmdSair, &QPushButton::clicked, &w, [this] { w.Unload(); });
  for (const bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Sair");
    showActive(w);
    w.txtPesquisa->setText(QStringLiteral("ab"));
    w.txtPesquisa->setFocus();
    w.okClicks = w.exitClicks = 0;
    {
      const desktop::Busy busy(w, {w.cmdSair});
      EXPECT_TRUE(w.cmdSair->isEnabled());
      EXPECT_FALSE(w.cmdOk->isEnabled());
      QTest::mouseClick(w.cmdOk, Qt::LeftButton);
      QTest::keyClicks(w.txtPesquisa, QStringLiteral("zz"));
      EXPECT_FALSE(busy.CloseRequested());
      if (closeBox) w.close();
      else QTest::mouseClick(w.cmdSair, Qt::LeftButton);
      EXPECT_EQ(w.exitClicks, closeBox ? 0 : 1);
      EXPECT_TRUE(busy.CloseRequested());
      EXPECT_TRUE(w.isVisible());
    }
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.okClicks, 0);
    EXPECT_EQ(w.txtPesquisa->text(), QStringLiteral("ab"));
    EXPECT_TRUE(w.cmdOk->isEnabled());
    EXPECT_TRUE(w.cmdSair->isEnabled());
  }
  // The next guard keeps nothing on unless it says so.
  showActive(w);
  const desktop::Busy busy(w);
  EXPECT_FALSE(w.cmdSair->isEnabled());
  EXPECT_FALSE(busy.CloseRequested());
}

TEST_F(FormKit, ABusyWindowWithNoCloseAskedStaysOpenAndTakesInputAgain) {
  { const desktop::Busy busy(w); }
  EXPECT_TRUE(w.isVisible());
  w.txtPesquisa->setFocus();
  QTest::keyClicks(w.txtPesquisa, QStringLiteral("ok"));
  EXPECT_EQ(w.txtPesquisa->text(), QStringLiteral("ok"));
  const desktop::Busy nothing(nullptr);  // no window: a guard that does nothing
}

}  // namespace
