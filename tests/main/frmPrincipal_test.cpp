// The main window: its start-up, size rule and status bar, the login on the first activation only,
// the ways out (the close box with message 34, the exit screen), the menu's items, and the about
// window.
#define QTEST_QPA_MOUSE_HANDLING
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "content/frmRevelações_De_Deus.h"
#include "content/frmImpressão_Dinâmica.h"
#include "logs/frmImpressão_Log_De_Ocorrências.h"
#include "logs/frmImpressão_Manutenção_Banco_de_Dados.h"
#include "logs/frmManutenção_Banco_de_Dados.h"
#include "main/frmConfiguração.h"
#include "main/frmLogin.h"
#include "main/frmPrincipal.h"
#include "main/frmSair.h"
#include "main/frmSobre.h"
#include "main/frmUsuário.h"
#include "search/frmCritério_de_Consulta.h"
#include "quiz/frmPergunta.h"
#include "quiz/frmSorteio.h"
#include "quiz/frmVerifica_Pergunta.h"
#include "main/principal_banco_fixture.h"
#include "platform/desktop/app.h"
#include "platform/desktop/filelist.h"
#include "platform/desktop/system.h"
#include "platform/text/cp1252.h"
#include "quiz/frmHall.h"
#include "quiz/frmInício_Jogo.h"
#include "quiz/frmJogo.h"
#include "content/frmAdaptação.h"
#include "content/frmDinâmica.h"
#include "search/frmLocaliza_Roziraação.h"
#include "shared/janela_cadastro.h"
#include "shared/estado.h"
#include "comum/fabricante.h"

namespace {

using namespace Funções_Públicas;

// Tests call carrega first, which builds and loads the window without showing it. Those that need
// it on screen then call mostraComLogin, since the first showing brings the login up.
class JanelaPrincipalTest : public maintest::JanelasTest {
 protected:
  void TearDown() override {
    principal.reset();
    JanelasTest::TearDown();
  }
  // The main window as the program makes it: its database window opens the connections anew.
  frmPrincipal& carrega() {
    // Load opens the shared connections itself, so the ones the base fixture left open are closed
    // first.
    testsupport::Fecha_Conexões();
    principal = std::make_unique<frmPrincipal>();
    principal->Load();
    return *principal;
  }
  // A picture among the program's default backgrounds.
  void figura() { ASSERT_TRUE(QImage(8, 6, QImage::Format_RGB32).save(file("Ícones/Amanhecer.jpg"))); }
  // The login as the first activation shows it, passed by the supervisor.
  static void passaLogin(QWidget& janela) {
    // The cast to a reference throws if the window that came up is not the login. The handlers are
    // called directly in the order a user would cause them: the name is validated on leaving its
    // box, then the password is set, then OK.
    auto& login = dynamic_cast<frmLogin&>(janela);
    login.cboUsuário->setEditText(QStringLiteral("Supervisor"));
    bool cancela = false;
    login.cboUsuário_Validate(cancela);
    login.txtSenha->setText(QStringLiteral("pravo"));
    login.cmdOk_Click();
  }
  // Needs carrega before it. The show blocks in the login until passaLogin has passed it. The
  // lists are emptied afterwards because a first login starts Renovex, and the tests want to see
  // only what they cause themselves.
  void mostraComLogin() {
    comJanelas([&] { principal->show(); }, {passaLogin});
    fake.boxes.clear();
    fake.started.clear();
  }

  std::unique_ptr<frmPrincipal> principal;
};

TEST_F(JanelaPrincipalTest, TheStartUpReadsTheConfigurationAndDrawsTheBackground) {
  figura();
  // The spaces around the name are there to be trimmed: the shared variable must read "Igreja do
  // Teste".
  var_Conexão_Quaternária->Execute(QStringLiteral("Update tblConfigur Set Razão_Social = '  Igreja do Teste  '"));
  // What an earlier run may have left in the shared state.
  Abre_Tabela_Dynaset(QStringLiteral("Select * From tblUsuário"), var_Conexão_Principal->ConnectionString());
  // These are set to values other than those a start must give, so the checks below prove that
  // Load resets them and does not merely find them right.
  var_Impressão_Retrato = false;
  var_Tamanho_Fonte = 12;
  var_Exibe_Duplicidade = var_Duplicidade_Tratada = var_Modo_Seleção = var_Fim_de_Jogo = true;
  var_Instrução_SQL = QStringLiteral("Select * From tblPergunta");

  frmPrincipal& janela = carrega();
  EXPECT_EQ(janela.windowTitle(), QStringLiteral("Quiribo v. 4.14.10"));
  EXPECT_EQ(var_Título_Sistema, QStringLiteral("Quiribo v. "));
  EXPECT_EQ(var_Versão_Sistema, QStringLiteral("4.14.10"));
  EXPECT_EQ(var_Razão_Social_Atual, QStringLiteral("Igreja do Teste"));
  EXPECT_EQ(var_Tabela_Dynaset->Source(), QString());
  EXPECT_EQ(var_Tabela_Dynaset->State(), ado::adStateClosed);
  EXPECT_TRUE(var_Impressão_Retrato);
  EXPECT_EQ(var_Tamanho_Fonte, 0);
  // One expression for five flags: it fails if a single one is still true. var_Principal_Ativada
  // must be false here, as it is what the first activation turns on.
  EXPECT_FALSE(var_Exibe_Duplicidade || var_Duplicidade_Tratada || var_Modo_Seleção || var_Principal_Ativada || var_Fim_de_Jogo);
  EXPECT_EQ(var_Instrução_SQL, QString());
  EXPECT_FALSE(janela.imgFundo->pixmap().isNull());
  EXPECT_EQ(janela.filImagens->Path(), App::File("Ícones"));
  EXPECT_FALSE(janela.isVisible());  // loading shows nothing
  EXPECT_TRUE(boxes().isEmpty());

  // Text and tooltip of each panel. Panels counts from 1 and this table from 0, hence the i - 1
  // below. The date and the time are those of the fixture's fixed clock.
  const char* painéis[4][2] = {{"!! Tecle F10 para ler o texto integral acima !!", "Revelações de Deus"},
                               {"Dúvidas no sistema? Tecle F1", "Mostra o Manual On-Line do sistema"},
                               {"12/12/2026", "Data atual do sistema"},
                               {"14:30", "Hora atual do sistema"}};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(janela.Panels(i)->text(), QString::fromUtf8(painéis[i - 1][0]));
    EXPECT_EQ(janela.Panels(i)->toolTip(), QString::fromUtf8(painéis[i - 1][1]));
  }
}

TEST_F(JanelaPrincipalTest, AWindowLargerThan12000By9000TwipsIsBroughtTo12100By8550) {
  struct Case {
    QSize antes, depois;  // pixels: 15 twips each
  };
  // At 15 twips a pixel the limits are 800 by 600 pixels, and a window exactly on them is left
  // alone. One pixel over on either side replaces both: 801x600 is 12015 twips wide and becomes
  // 807x570, so the height shrinks too, while 800x601 even grows in width.
  for (const Case& c : {Case{{1024, 768}, {807, 570}}, Case{{800, 600}, {800, 600}}, Case{{801, 600}, {807, 570}},
                        Case{{800, 601}, {807, 570}}, Case{{700, 500}, {700, 500}}}) {
    testsupport::Fecha_Conexões();
    principal = std::make_unique<frmPrincipal>();
    // The size is given before Load because Load is what applies the rule.
    principal->resize(c.antes);
    principal->Load();
    EXPECT_EQ(principal->size(), c.depois) << c.antes.width() << "x" << c.antes.height();
  }
  // 12100 / 15 is 806.67, rounded up to 807; 8550 / 15 is exactly 570.
  EXPECT_EQ(desktop::Pixels(12100), 807);
  EXPECT_EQ(desktop::Pixels(8550), 570);
}

TEST_F(JanelaPrincipalTest, TheLoginIsShownOnTheFirstActivationOnly) {
  carrega();
  mostraComLogin();
  EXPECT_TRUE(var_Principal_Ativada);
  EXPECT_EQ(var_Usuário_Atual, QStringLiteral("Supervisor"));

  // The main window is active again after every modal window; only the first time counts.
  comJanelas([&] { principal->mnuSobre->trigger(); },
             {[](QWidget& janela) { QTest::mouseClick(dynamic_cast<frmSobre&>(janela).cmdSair, Qt::LeftButton); }});
  // A second login would be modal, so after a short wait for it the absence of an active modal
  // widget shows that none came.
  principal->activateWindow();
  QTest::qWait(50);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(fake.ends.empty());
}

// A desktop without a window manager: the window is shown but never activated.
class SemAtivação : public QObject {
 public:
  using QObject::QObject;
  // Returning true stops the event before the window sees it. Only the activation is swallowed;
  // the show and everything else pass through.
  bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::WindowActivate; }
};

TEST_F(JanelaPrincipalTest, WithoutAnActivationTheLoginComesAfterTheFirstShowOnce) {
  carrega();
  SemAtivação filtro;
  // Installed before the first show, since the activation it has to swallow comes with that show.
  principal->installEventFilter(&filtro);
  mostraComLogin();
  EXPECT_TRUE(var_Principal_Ativada);
  EXPECT_EQ(var_Usuário_Atual, QStringLiteral("Supervisor"));

  // Shown again, activated or not: no second login.
  principal->hide();
  principal->show();
  // With the filter gone the window can now receive a real activation. Half a second is left for a
  // late login, from either the show or the activation, to appear.
  principal->removeEventFilter(&filtro);
  principal->activateWindow();
  QTest::qWait(500);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(JanelaPrincipalTest, TheCloseBoxWarnsWithMessage34AndEndsTheProgram) {
  carrega();
  mostraComLogin();
  // Under the fake desktop the end of the program is an exception, with its exit code noted in
  // fake.ends, so the test can go on after it.
  EXPECT_THROW(principal->close(), desktop::ProgramEnded);
  EXPECT_EQ(boxes(), QStringList{message(34)});
  EXPECT_EQ(fake.ends, std::vector<int>{0});
}

TEST_F(JanelaPrincipalTest, SairOpensTheExitScreenWhichReturnsOrEndsWithoutMessage34) {
  carrega();
  mostraComLogin();
  // Cancelar commits what is open and returns to the main window.
  Inicia_Transação();
  // Written inside the open transaction, so the count of 1 below, with no transaction left open,
  // tells a commit from a rollback.
  var_Conexão_Principal->Execute(QStringLiteral("Insert Into tblPergunta (Pergunta, Tipo) Values ('Guardada?', 'G')"));
  // Set to something other than "Consulta", so that the check after Cancelar shows that the exit
  // screen put it back.
  var_Operação_Atual = QStringLiteral("Alteração");
  comJanelas([&] { QTest::mouseClick(principal->cmdSair, Qt::LeftButton); },
             {[](QWidget& janela) {
               auto& sair = dynamic_cast<frmSair&>(janela);
               EXPECT_EQ(sair.windowTitle(), QStringLiteral("Sair do sistema..."));
               EXPECT_EQ(sair.Label6->text(), QStringLiteral("Deseja realmente sair do sistema?"));
               EXPECT_EQ(sair.Label2->text(), QStringLiteral("versão 4.14.10"));
               EXPECT_EQ(var_Rotina_Atual, QStringLiteral("frmSair"));
               QTest::mouseClick(sair.cmdCancelar, Qt::LeftButton);
               EXPECT_FALSE(sair.isVisible());
             }});
  EXPECT_EQ(var_Operação_Atual, QStringLiteral("Consulta"));
  EXPECT_EQ(conta(QStringLiteral("tblPergunta"), var_Conexão_Principal), 1);
  EXPECT_FALSE(var_Conexão_Principal->InTransaction());
  EXPECT_TRUE(principal->isVisible());
  EXPECT_TRUE(fake.ends.empty());

  // Sair ends the program at once.
  comJanelas([&] { QTest::mouseClick(principal->cmdSair, Qt::LeftButton); },
             {[](QWidget& janela) {
               auto& sair = dynamic_cast<frmSair&>(janela);
               // The exception is caught here, inside the step, because it must not travel up
               // through Qt's event loop.
               EXPECT_THROW(QTest::mouseClick(sair.cmdSair, Qt::LeftButton), desktop::ProgramEnded);
               // The throw leaves the exit screen up where the real program would be gone. Hiding
               // it lets the modal call return and the test finish.
               sair.hide();
             }});
  EXPECT_EQ(fake.ends, std::vector<int>{0});
  EXPECT_EQ(boxes(), QStringList());
}

TEST_F(JanelaPrincipalTest, HelpItemsAndKeysOpenTheirPagesAndQuotations) {
  // Put in place before the window loads; the menu item and F10 must both open this quotation.
  writeFile(QStringLiteral("Ajuda/cit_0001.txt"), text::toCp1252(QStringLiteral("Amai-vos uns aos outros.")));
  carrega();
  mostraComLogin();
  struct Case {
    std::function<void()> ação;
    const char* aberto;  // below the program folder
  };
  // The inner lambda copies the pointer, because the outer one's parameter no longer exists when
  // the action runs. teclaF copies its key for the same reason.
  const auto item = [&](QAction* ação) { return [ação] { ação->trigger(); }; };
  const auto teclaF = [&](Qt::Key k) {
    return [this, k] {
      // The focus is looked up when the key is pressed, not when the table is built. With no
      // focused widget the key goes to the main window itself.
      QWidget* foco = QApplication::focusWidget();
      QTest::keyClick(foco ? foco : principal.get(), k);
    };
  };
  for (const Case& c : {Case{item(principal->mnuManual), "Ajuda/Index.Html"},
                        Case{teclaF(Qt::Key_F1), "Ajuda/Index.Html"},
                        Case{item(principal->mnuSolução), "Ajuda/Faq.Html"},
                        Case{item(principal->mnuNovidades), "Ajuda/Novidades.Html"},
                        Case{item(principal->mnuBackup), "Ajuda/Backup.Html"},  // the backup program is not started
                        Case{item(principal->mnuRevelações_De_Deus), "Ajuda/cit_0001.txt"},
                        Case{teclaF(Qt::Key_F10), "Ajuda/cit_0001.txt"}}) {
    SCOPED_TRACE(c.aberto);
    fake.opened.clear();
    c.ação();
    EXPECT_EQ(fake.opened, QStringList{file(QString::fromUtf8(c.aberto))});
  }
  EXPECT_TRUE(fake.started.isEmpty());
  EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(JanelaPrincipalTest, TheBackgroundItemTellsWhenThereIsNoPicture) {
  carrega();
  mostraComLogin();
  // No picture was written before this, so the background stays empty and message 21 tells it. The
  // same item succeeds below once figura has run, without loading the window again, so the folder
  // is read at the click.
  principal->mnuFundo_Tela->trigger();
  EXPECT_TRUE(principal->imgFundo->pixmap().isNull());
  EXPECT_EQ(boxes(), QStringList{message(21)});

  fake.boxes.clear();
  figura();
  principal->mnuFundo_Tela->trigger();
  EXPECT_FALSE(principal->imgFundo->pixmap().isNull());
  EXPECT_EQ(boxes(), QStringList());
}

TEST_F(JanelaPrincipalTest, EveryItemIsEnabled) {
  carrega();
  QStringList habilitados;
  // The search goes down through the submenus. The actions that merely open a submenu, the
  // separators and those without a name are left out, so what remains is the items a user can
  // choose.
  for (QAction* ação : principal->mnuBarra->findChildren<QAction*>())
    if (!ação->menu() && !ação->isSeparator() && ação->isEnabled() && !ação->objectName().isEmpty())
      habilitados << ação->objectName();
  // The children come in the order of the object tree, so they are sorted to compare with the list
  // below. A new menu item has to be entered there at its sorted place.
  habilitados.sort();
  EXPECT_EQ(habilitados, (QStringList{"mnuAdaptação", "mnuBackup", "mnuConfiguração", "mnuCritério_de_Consulta",
                                      "mnuDinâmica", "mnuFundo_Tela", "mnuHall", "mnuImpressão_Dinâmica",
                                      "mnuImpressão_Log_De_Ocorrências", "mnuImpressão_Manutenção_Banco_de_Dados",
                                      "mnuManual", "mnuManutenção_Banco_de_Dados", "mnuNovidades", "mnuNovo_Jogo",
                                      "mnuPerguntas", "mnuRevelação_De_Deus", "mnuRevelações_De_Deus", "mnuSobre",
                                      "mnuSolução", "mnuSorteio",
                                      "mnuUsuário", "mnuVerifica_Pergunta"}));
}

TEST_F(JanelaPrincipalTest, ItemsOpenTheirWindows) {
  carrega();
  // The window is loaded but not shown, so no login comes up, and the user whose rights the
  // windows check is set by hand.
  var_Usuário_Atual = QStringLiteral("Supervisor");
  // In each of these pairs the cast is the check: it throws if the item opened another window than
  // the one named. Sair then closes it, so the blocked trigger can return.
  comJanelas([&] { principal->mnuUsuário->trigger(); },
             {[](QWidget& janela) { QTest::mouseClick(dynamic_cast<frmUsuário&>(janela).cmdSair, Qt::LeftButton); }});
  comJanelas([&] { principal->mnuCritério_de_Consulta->trigger(); }, {[](QWidget& janela) {
               QTest::mouseClick(dynamic_cast<frmCritério_de_Consulta&>(janela).cmdSair, Qt::LeftButton);
             }});
  comJanelas([&] { principal->mnuConfiguração->trigger(); },
             {[](QWidget& janela) { QTest::mouseClick(dynamic_cast<frmConfiguração&>(janela).cmdSair, Qt::LeftButton); }});
  comJanelas([&] { principal->mnuNovo_Jogo->trigger(); },
             {[](QWidget& janela) { QTest::mouseClick(dynamic_cast<frmInício_Jogo&>(janela).cmdSair, Qt::LeftButton); }});
  comJanelas([&] { principal->mnuPerguntas->trigger(); },
             {[](QWidget& janela) { QTest::mouseClick(dynamic_cast<frmPergunta&>(janela).cmdSair, Qt::LeftButton); }});
  comJanelas([&] { principal->mnuVerifica_Pergunta->trigger(); }, {[](QWidget& janela) {
               QTest::mouseClick(dynamic_cast<frmVerifica_Pergunta&>(janela).cmdSair, Qt::LeftButton);
             }});
  comJanelas([&] { principal->mnuSorteio->trigger(); },
             {[](QWidget& janela) { QTest::mouseClick(dynamic_cast<frmSorteio&>(janela).cmdSair, Qt::LeftButton); }});
  comJanelas([&] { principal->mnuHall->trigger(); },
             {[](QWidget& janela) { QTest::mouseClick(dynamic_cast<frmHall&>(janela).cmdSair, Qt::LeftButton); }});
  // This item opens a window; mnuRevelações_De_Deus, one letter group away, opens a quotation file
  // instead, as the help test shows.
  comJanelas([&] { principal->mnuRevelação_De_Deus->trigger(); }, {[](QWidget& janela) {
               QTest::mouseClick(dynamic_cast<frmRevelações_De_Deus&>(janela).cmdSair, Qt::LeftButton);
               }});
  comJanelas([&] { principal->mnuImpressão_Log_De_Ocorrências->trigger(); },
             {[](QWidget& janela) {
               QTest::mouseClick(dynamic_cast<frmImpressão_Log_De_Ocorrências&>(janela).cmdSair, Qt::LeftButton);
             }});
  comJanelas([&] { principal->mnuManutenção_Banco_de_Dados->trigger(); },
             {[](QWidget& janela) {
               QTest::mouseClick(dynamic_cast<frmManutenção_Banco_de_Dados&>(janela).cmdSair, Qt::LeftButton);
             }});
  comJanelas([&] { principal->mnuImpressão_Dinâmica->trigger(); },
             {[](QWidget& janela) {
               QTest::mouseClick(dynamic_cast<frmImpressão_Dinâmica&>(janela).cmdSair, Qt::LeftButton);
             }});
  comJanelas([&] { principal->mnuImpressão_Manutenção_Banco_de_Dados->trigger(); },
             {[](QWidget& janela) {
               QTest::mouseClick(dynamic_cast<frmImpressão_Manutenção_Banco_de_Dados&>(janela).cmdSair, Qt::LeftButton);
             }});
}

// What a 1024×768 screen shows of a window at the size it opens with, less a title bar: all of
// it, at its minimum size too, and every button inside it. The problems found, one line each.
QStringList Fora_de_1024x768(const QWidget& janela) {
  // Taken off the height alone: 768 - 30 leaves 738 pixels for the window's contents.
  constexpr int Barra_de_Título = 30;
  const QSize tela(1024, 768 - Barra_de_Título);
  const QString nome = janela.objectName();
  QStringList problemas;
  auto cabe = [&](const char* qual, const QSize& tamanho) {
    if (tamanho.width() > tela.width() || tamanho.height() > tela.height())
      problemas << QStringLiteral("%1: %2 %3x%4").arg(nome, QString::fromUtf8(qual)).arg(tamanho.width()).arg(tamanho.height());
  };
  cabe("size", janela.size());
  // A window may open small enough and still be unable to stay so. The set minimum and the one its
  // layout asks for are therefore measured too; a window with no hint of its own reports -1 by -1,
  // which passes.
  cabe("minimum size", janela.minimumSize());
  cabe("minimum size hint", janela.minimumSizeHint());
  for (const QAbstractButton* botão : janela.findChildren<QAbstractButton*>()) {
    // isVisibleTo also accepts buttons that would be seen if the window were shown, so the window
    // need not be on screen. Buttons belonging to another top-level window under this one are
    // skipped, since their place says nothing about this one.
    if (!botão->isVisibleTo(&janela) || botão->window() != &janela) continue;
    // A button's position is relative to its own parent, so it is translated to the window's
    // coordinates before the comparison. contains wants the whole rectangle inside, not just a
    // corner.
    const QRect lugar(botão->mapTo(&janela, QPoint(0, 0)), botão->size());
    if (!janela.rect().contains(lugar))
      problemas << QStringLiteral("%1: %2 outside").arg(nome, botão->objectName().isEmpty() ? botão->text() : botão->objectName());
  }
  return problemas;
}

// Every window the menu opens, and the search dialog each register opens, fits a 1024×768 screen.
TEST_F(JanelaPrincipalTest, EveryWindowOfTheMenuAndEverySearchDialogFitsA1024By768Screen) {
  carrega();
  var_Usuário_Atual = QStringLiteral("Supervisor");
  // Problems are collected and compared once at the end, so one run names every window that does
  // not fit instead of stopping at the first.
  QStringList problemas;
  QStringList vistas;
  // The window is measured, its search dialog too when it is a register, and it is left by Sair.
  auto mede = [&](QWidget& janela) {
    // Lets pending layout work finish, so that the sizes measured are the final ones.
    QApplication::processEvents();
    vistas << janela.objectName();
    problemas << Fora_de_1024x768(janela);
    // The cast gives null for a window that is not a register, and then no search dialog is looked
    // for. A disabled search button is passed over too, as its click would open nothing.
    if (auto* cadastro = dynamic_cast<Janela_Cadastro*>(&janela); cadastro && cadastro->cmdLocaliza->isEnabled()) {
      // Set up before the click, because the click does not return while the dialog is open. The
      // timer fires inside the dialog's own loop, where it measures the dialog and closes it.
      QTimer::singleShot(0, [&] {
        auto* diálogo = dynamic_cast<frmLocaliza_Roziraação*>(QApplication::activeModalWidget());
        if (!diálogo) return;
        QApplication::processEvents();
        // Noted as, for example, "frmPergunta>frmLocaliza_Roziraação". The last loop of the test
        // looks for these names, so a dialog that did not open is caught there and not taken as
        // fitting.
        vistas << janela.objectName() + QStringLiteral(">") + diálogo->objectName();
        problemas << Fora_de_1024x768(*diálogo);
        QTest::mouseClick(diálogo->cmdSair, Qt::LeftButton);
      });
      QTest::mouseClick(cadastro->cmdLocaliza, Qt::LeftButton);
    }
    // The windows share no type that has the button, so it is found by its object name. Every
    // window in the list below must therefore have a cmdSair.
    auto* sair = janela.findChild<QPushButton*>(QStringLiteral("cmdSair"));
    ASSERT_NE(sair, nullptr) << janela.objectName().toStdString();
    QTest::mouseClick(sair, Qt::LeftButton);
  };
  for (QAction* item : {principal->mnuVerifica_Pergunta, principal->mnuDinâmica, principal->mnuPerguntas,
                        principal->mnuImpressão_Dinâmica, principal->mnuNovo_Jogo, principal->mnuHall,
                        principal->mnuSorteio, principal->mnuConfiguração, principal->mnuAdaptação,
                        principal->mnuCritério_de_Consulta, principal->mnuManutenção_Banco_de_Dados,
                        principal->mnuUsuário, principal->mnuImpressão_Log_De_Ocorrências,
                        principal->mnuImpressão_Manutenção_Banco_de_Dados, principal->mnuRevelação_De_Deus,
                        principal->mnuSobre}) {
    SCOPED_TRACE(item->objectName().toStdString());
    comJanelas([&] { item->trigger(); }, {mede});
  }
  // An empty list joins to an empty string; otherwise the failure shows one problem a line.
  EXPECT_EQ(problemas.join(u'\n'), QString());
  // Each register's search dialog was measured.
  for (const char* cadastro : {"frmDinâmica", "frmPergunta", "frmAdaptação", "frmCritério_de_Consulta",
                               "frmManutenção_Banco_de_Dados", "frmUsuário"})
    EXPECT_TRUE(vistas.contains(QString::fromUtf8(cadastro) + QStringLiteral(">frmLocaliza_Roziraação")))
        << cadastro << ": " << vistas.join(u' ').toStdString();
}

// Novo Jogo, Ambas, OK, then Sair on the board: both windows close, and the main window has the
// keyboard again: Alt+H opens the hall of fame from its menu at once.
TEST_F(JanelaPrincipalTest, AfterAGameLeftBySairTheMainWindowHasTheKeyboardBack) {
  carrega();
  mostraComLogin();
  // Two steps for two windows, in the order they open: OK on the first brings the board up, and
  // Sair on the board ends the game.
  comJanelas([&] { principal->mnuNovo_Jogo->trigger(); },
             {[](QWidget& janela) {
                auto& início = dynamic_cast<frmInício_Jogo&>(janela);
                início.optTipo_Pergunta[2]->setChecked(true);
                QTest::mouseClick(início.cmdOk, Qt::LeftButton);
              },
              [](QWidget& janela) { QTest::mouseClick(dynamic_cast<frmJogo&>(janela).cmdSair, Qt::LeftButton); }});
  // The window system hands the activation back in its own time, so it is waited for, up to five
  // seconds, instead of being read at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == principal.get(); }, 5000));
  bool abriu = false;
  comJanelas(
      [&] {
        // The key goes where a user's would: to the focused widget, or else the active window, or
        // else the main window.
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco ? foco : static_cast<QWidget*>(QApplication::activeWindow() ? QApplication::activeWindow()
                                                                                            : principal.get()),
                        Qt::Key_H, Qt::AltModifier);
        QTest::qWait(0);
      },
      {[&](QWidget& janela) {
        // A pointer cast, so another window gives false instead of throwing. Whatever came up is
        // hidden, the modal call returns, and the check after it reports the failure.
        abriu = dynamic_cast<frmHall*>(&janela) != nullptr;
        janela.hide();
      }});
  EXPECT_TRUE(abriu);
}

// Utilitários has C for Cofrelo and for Cadastros: C moves between the two, opening nothing, and
// Enter chooses the one highlighted.
TEST_F(JanelaPrincipalTest, ARepeatedAccessKeyMovesBetweenItsItemsAndEnterChooses) {
  carrega();
  mostraComLogin();
  QMenu* menu = principal->mnuUtilitários;
  principal->mnuBarra->setActiveAction(menu->menuAction());
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000));
  // Inside its parent menu a submenu is represented by its menuAction, which is what activeAction
  // returns when it is highlighted.
  QAction* cadastros = principal->mnuCadastro_Utilitário->menuAction();
  // Four presses go round twice: Cofrelo, Cadastros, Cofrelo, Cadastros. The second round shows
  // that the key wraps, and the loop ends with Cadastros highlighted, which the Enter below relies
  // on.
  for (QAction* esperado : {principal->mnuBackup, cadastros, principal->mnuBackup, cadastros}) {
    QTest::keyClick(menu, Qt::Key_C);
    EXPECT_EQ(menu->activeAction(), esperado) << (menu->activeAction() ? menu->activeAction()->text().toStdString() : "none");
    EXPECT_FALSE(principal->mnuCadastro_Utilitário->isVisible());
  }
  // Enter on Cadastros opens it; C there is its one item with that key.
  QTest::keyClick(menu, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return principal->mnuCadastro_Utilitário->isVisible(); }, 5000));
  // Escape closes the submenu and leaves Utilitários open with Cadastros highlighted, so the next
  // C moves on to mnuBackup.
  QTest::keyClick(principal->mnuCadastro_Utilitário, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !principal->mnuCadastro_Utilitário->isVisible(); }, 5000));
  QTest::keyClick(menu, Qt::Key_C);
  ASSERT_EQ(menu->activeAction(), principal->mnuBackup);
  fake.opened.clear();
  QTest::keyClick(menu, Qt::Key_Return);
  EXPECT_EQ(fake.opened, QStringList{file(QStringLiteral("Ajuda/Backup.Html"))});
  EXPECT_FALSE(menu->isVisible());
}

TEST_F(JanelaPrincipalTest, TheSecondaryConnectionIsOpenedOnDadosAgainAfterTheQuestionChecks) {
  const QString dados = adotest::openString(QStringLiteral("Dados.Mdb"));
  carrega();
  // Left on the audit database, inside a transaction.
  var_Conexão_Secundária->Close();
  // Pointed at the other database so that the comparison of DataSource below shows a real change
  // back to Dados.Mdb.
  var_Conexão_Secundária->Open(adotest::openString(QStringLiteral("Manutenção.Mdb")));
  Inicia_Transação();
  var_Conexão_Principal->Execute(QStringLiteral("Insert Into tblPergunta (Pergunta, Tipo) Values ('Desfeita', 'G')"));
  principal->Reabre_Conexão_Secundária();
  // With a transaction open the reopening is told with message 28 and the work is undone: the
  // question inserted just above is not in the table afterwards.
  EXPECT_EQ(boxes(), QStringList{message(28)});
  EXPECT_EQ(conta(QStringLiteral("tblPergunta"), var_Conexão_Principal), 0);
  EXPECT_EQ(var_Conexão_Secundária->State(), ado::adStateOpen);
  EXPECT_EQ(var_Conexão_Secundária->DataSource(), var_Conexão_Principal->DataSource());

  // After the question checks' window, on whatever connection its work left open.
  fake.boxes.clear();
  var_Usuário_Atual = QStringLiteral("Supervisor");
  comJanelas([&] { principal->mnuVerifica_Pergunta->trigger(); }, {[](QWidget& janela) {
               auto& verifica = dynamic_cast<frmVerifica_Pergunta&>(janela);
               // Closed while the question checks' window is still up, so finding it open
               // afterwards shows that the menu item reopens it once the window has closed. No
               // transaction is open this time, and no box comes.
               var_Conexão_Secundária->Close();
               QTest::mouseClick(verifica.cmdSair, Qt::LeftButton);
             }});
  EXPECT_EQ(var_Conexão_Secundária->State(), ado::adStateOpen);
  EXPECT_EQ(var_Conexão_Secundária->DataSource(), var_Conexão_Principal->DataSource());
  EXPECT_EQ(boxes(), QStringList());

  // A connection never opened is simply opened.
  fake.boxes.clear();
  // A new connection object is closed, not null, and the reopening must cope with having nothing
  // to close.
  var_Conexão_Secundária = ado::make_connection();
  principal->Reabre_Conexão_Secundária();
  EXPECT_EQ(var_Conexão_Secundária->State(), ado::adStateOpen);
  EXPECT_EQ(var_Conexão_Secundária->DataSource(), var_Conexão_Principal->DataSource());
  EXPECT_EQ(boxes(), QStringList());
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(JanelaPrincipalTest, TheAboutWindowShowsTheVersionsAndOpensTheMakersLinks) {
  carrega();
  // The handler is called directly rather than through the menu, with the main window loaded but
  // not shown, so no login comes first.
  comJanelas([&] { principal->mnuSobre_Click(); },
             {[&](QWidget& janela) {
               auto& sobre = dynamic_cast<frmSobre&>(janela);
               EXPECT_EQ(sobre.windowTitle(), QStringLiteral("Sobre o sistema Quiribo"));
               EXPECT_TRUE(sobre.windowIcon().isNull());
               EXPECT_EQ(sobre.Label1->text(), QStringLiteral("Quiribo"));
               EXPECT_EQ(sobre.Label2->text(), QStringLiteral("versão 4.14.10"));
               EXPECT_EQ(sobre.Label6->text(), QStringLiteral("Versão do Banco de Dados:"));
               // Only the start is compared, so the rest of the version may change without
               // breaking the test.
               EXPECT_TRUE(sobre.lblVersão_ADO->text().startsWith(QStringLiteral("ADO 3.")));
               EXPECT_TRUE(sobre.Label3->text().endsWith(QStringLiteral("2026")));  // the clock's year
               QTest::mouseClick(sobre.lblEmail, Qt::LeftButton);
               QTest::mouseClick(sobre.lblSite, Qt::LeftButton);
               // The order matters: the list holds the e-mail first and the site second, as they
               // were clicked. The e-mail gets its "mailto:" in front, while the site is opened as
               // it stands.
               EXPECT_EQ(fake.opened, (QStringList{QStringLiteral("mailto:") + Fabricante::Endereço_Email,
                                                   Fabricante::Endereço_Site}));
               QTest::mouseClick(sobre.cmdSair, Qt::LeftButton);
             }});
  // The about window's name stays as the current routine after it has closed; nothing puts the
  // previous one back.
  EXPECT_EQ(var_Rotina_Atual, QStringLiteral("frmSobre"));
  EXPECT_FALSE(var_Exibe_Duplicidade);
  EXPECT_TRUE(fake.ends.empty());
}

}  // namespace
