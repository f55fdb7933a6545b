// Every window as a person sees it, in the fonts of this machine: its caption, labels, buttons and
// boxes whole, no control over another.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "content/frmAdaptação.h"
#include "content/frmDinâmica.h"
#include "database/frmAtualiza_Versão.h"
#include "shared/frmAutentica_Senha.h"
#include "main/frmConfiguração.h"
#include "main/frmLogin.h"
#include "main/frmPrincipal.h"
#include "main/frmSair.h"
#include "main/frmSobre.h"
#include "main/frmUsuário.h"
#include "quiz/frmPergunta.h"
#include "search/frmCritério_de_Consulta.h"
#include "content/frmImpressão_Dinâmica.h"
#include "logs/frmImpressão_Manutenção_Banco_de_Dados.h"
#include "logs/frmManutenção_Banco_de_Dados.h"
#include "quiz/frmSorteio.h"
#include "quiz/frmVerifica_Pergunta.h"
#include "main/usuario_fixture.h"
#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/desktop.h"
#include "quiz/frmHall.h"
#include "quiz/frmInício_Jogo.h"
#include "quiz/frmJogo.h"
#include "search/frmLocaliza_Roziraação.h"
#include "shared/estado.h"
#include "shared/frmAutentica_Senha.h"
#include "shared/frmImpressão.h"
#include "shared/tabelas.h"
#include "support/janelas_modais.h"
#include "support/layout_check.h"

namespace {

using namespace Funções_Públicas;

// Shows the program's windows one at a time and hands each to `Problemas_de_Layout`, whose list of
// problems must come back empty. Each test first sets up what its windows draw on (a login through
// `entra`, rows, shared variables), then builds a window, loads it where it needs loading and
// passes it to `verifica`. A window is checked again when a mode change alters its labels. The
// windows share the fixture's database and the program's global state, so each one is unloaded,
// hidden or destroyed before the next is built.
class JanelasLayout : public usuariotest::UsuarioTest {
 protected:
  // Shown as the program shows it (loaded, at the size it takes), and checked.
  void verifica(QWidget& janela, const testsupport::Sobreposições_Permitidas& permitidas = {}) {
    janela.show();
    // A failed ASSERT leaves `verifica` alone: the calling test goes on to its next window, and
    // this one is not measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    // Moves and resizes still queued by the showing are carried out here; without this the check
    // could measure positions about to change.
    QApplication::processEvents();
    // The problems are joined one to a line and compared with an empty text, so a failure prints
    // the whole list and not just a count.
    EXPECT_EQ(testsupport::Problemas_de_Layout(janela, permitidas).join(u'\n'), QString()) << janela.objectName().toStdString();
  }
  // `Janela` needs a default constructor and a `Load()`. The window lives for this call alone and
  // is hidden, not unloaded, before it is destroyed; a window that must go through `Unload` is
  // written out in its test instead.
  template <class Janela>
  void carregaEVerifica(const testsupport::Sobreposições_Permitidas& permitidas = {}) {
    SCOPED_TRACE(typeid(Janela).name());
    Janela janela;
    janela.Load();
    verifica(janela, permitidas);
    janela.hide();
  }
  // Must run before the windows load. The name is 11 characters of date and space plus 39 of W, a
  // wide letter in proportional fonts: 11 + 39 = 50.
  void insereLongos() {
    // The longest texts the windows show: a 50-character name in the hall, a question.
    const QString nome = QStringLiteral("12/12/2026 ") + QString(39, u'W');
    insere(QStringLiteral("tblPontuação"), {{"Jogador", nome}, {"Pontuação", 123456789}});
    insere(QStringLiteral("tblPergunta"),
           {{"Pergunta", QStringLiteral("Quem foi o primeiro rei de Israel?")},
            {"Resposta_Correta", QStringLiteral("Saul")},
            {"Resposta_Incorreta_1", QStringLiteral("Davi")},
            {"Resposta_Incorreta_2", QStringLiteral("Salomão")},
            {"Resposta_Incorreta_3", QStringLiteral("Roboão")},
            {"Tipo", QStringLiteral("B")}});
  }
};

TEST_F(JanelasLayout, TheLoginAndTheSmallScreensShowEverythingWhole) {
  entra(QStringLiteral("Supervisor"));
  carregaEVerifica<frmAutentica_Senha>();
  carregaEVerifica<frmSobre>();
  carregaEVerifica<frmSair>();
  carregaEVerifica<frmInício_Jogo>();
}

// Each register has a block of its own, so it is unloaded and destroyed before the next one is
// built.
TEST_F(JanelasLayout, TheRegistersShowEverythingWhole) {
  entra(QStringLiteral("Supervisor"));
  {
    frmConfiguração janela;
    janela.Load();
    verifica(janela);
    janela.Unload();
  }
  {
    frmUsuário janela;
    janela.Load();
    verifica(janela);
    janela.Unload();
  }
  {
    frmPergunta janela;
    janela.Load();
    verifica(janela);
    janela.Unload();
  }
  {
    frmCritério_de_Consulta janela;
    janela.Load();
    verifica(janela);
    janela.Unload();
  }
  {
    frmVerifica_Pergunta janela;
    janela.Load();
    verifica(janela);
    janela.Unload();
  }
  {
    frmAdaptação janela;
    janela.Load();
    verifica(janela);
    janela.Unload();
  }
  Finaliza_Transação();
}

// The delete button shows the picture its explosion ends on from the window's load on, in every
// register that has one; a deletion then changes neither the button's size nor the window's.
TEST_F(JanelasLayout, TheDeleteButtonKeepsOneFaceAndTheRegisterOneSize) {
  entra(QStringLiteral("Supervisor"));
  const QDir ícones(QStringLiteral(QUIRIBO_PROGRAM_DIR "/Ícones"));
  // `QFile::copy` never overwrites: an icon already in the program's folder stays as it is.
  for (const QString& nome : ícones.entryList(QDir::Files))
    QFile::copy(ícones.filePath(nome), App::Path() + QStringLiteral("/Ícones/") + nome);
  const QString figura = App::File(QStringLiteral("Ícones\\Exclusão.ico"));
  // The path alone could match while the picture failed to load, so the icon must also not be
  // null.
  auto mostraFigura = [&](QWidget& janela) {
    auto& botão = desktop::Control<QPushButton>(&janela, QStringLiteral("cmdExclusão"));
    EXPECT_EQ(desktop::Picture(&botão), figura) << janela.objectName().toStdString();
    EXPECT_FALSE(botão.icon().isNull()) << janela.objectName().toStdString();
  };
  // Leaves the window loaded and shown; the caller unloads it.
  auto abre = [&](desktop::Form& janela) {
    janela.Load();
    verifica(janela);
    mostraFigura(janela);
  };
  { frmUsuário j; abre(j); j.Unload(); }
  { frmCritério_de_Consulta j; abre(j); j.Unload(); }
  { frmAdaptação j; abre(j); j.Unload(); }
  { frmVerifica_Pergunta j; abre(j); j.Unload(); }
  { frmManutenção_Banco_de_Dados j; abre(j); j.Unload(); }
  Finaliza_Transação();

  // Two rows go into each table, so that deleting one still leaves a record for the register.
  for (const QString& nome : {QStringLiteral("Roda"), QStringLiteral("Ciranda")}) {
    insere(QStringLiteral("tblPergunta"), {{"Pergunta", QStringLiteral("Quem dançou a %1?").arg(nome)},
                                          {"Resposta_Correta", QStringLiteral("Davi")},
                                          {"Resposta_Incorreta_1", QStringLiteral("Saul")},
                                          {"Resposta_Incorreta_2", QStringLiteral("Salomão")},
                                          {"Resposta_Incorreta_3", QStringLiteral("Roboão")},
                                          {"Tipo", QStringLiteral("B")}});
    insere(QStringLiteral("tblDinâmica"), {{"Dinâmica", nome},
                                          {"Instruções", QStringLiteral("Siga em roda.")},
                                          {"Tipo_Dinâmica", QStringLiteral("J.A.")}});
  }
  auto exclui = [&](Janela_Cadastro& janela) {
    SCOPED_TRACE(janela.objectName().toStdString());
    abre(janela);
    mostraAtiva(janela);
    QApplication::processEvents();
    // Both sizes are taken once the window is shown and its events have run, so a difference later
    // comes from the deletion and not from the opening.
    const QSize tamanho = janela.size(), botão = janela.cmdExclusão->size();
    fake.boxes.clear();
    // The answer is queued before the click, because the confirmation box asks for it while the
    // click is still being handled.
    fake.boxAnswers = {desktop::vbYes};
    clica(janela.cmdExclusão);
    QApplication::processEvents();
    // The lists must be equal, so a second box, such as an error message, fails the test too.
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Confirma EXCLUSÃO?")});
    mostraFigura(janela);
    EXPECT_EQ(janela.cmdExclusão->size(), botão);
    EXPECT_EQ(janela.size(), tamanho);
    janela.Unload();
  };
  { frmPergunta j; exclui(j); }
  { frmDinâmica j; exclui(j); }
}

TEST_F(JanelasLayout, TheAuditWindowsShowEverythingWhole) {
  entra(QStringLiteral("Supervisor"));
  // The row is there before either window loads. Day 28 cannot be taken for a month, whichever
  // order the date is read in.
  var_Conexão_Manutenção->Execute(QStringLiteral(
      "Insert Into tblManutenção_Banco_de_Dados (Manutenção, Usuário, Data_Manutenção, Hora_Manutenção) Values ('"
      "Alterando Configuração onde Caminho_Banco_de_Dados = /home/usuário/Documentos/Quiribo/Dados/Dados', "
      "'WWWWWWWWWWWWWWWWWWWW', CDate('28/12/2026'), '23:59:59')"));
  {
    frmManutenção_Banco_de_Dados janela;
    janela.Load();
    verifica(janela);
    // Deletion mode shows other labels and the last day.
    janela.cmdExclusão_Click();
    // The same window is measured a second time, since the labels of the first check are no longer
    // the ones shown.
    verifica(janela);
    janela.Unload();
  }
  carregaEVerifica<frmImpressão_Manutenção_Banco_de_Dados>();
}

TEST_F(JanelasLayout, TheDynamicsReportShowsEverythingWhole) {
  entra(QStringLiteral("Supervisor"));
  carregaEVerifica<frmImpressão_Dinâmica>();
}

TEST_F(JanelasLayout, TheGameWindowsShowEverythingWhole) {
  entra(QStringLiteral("Supervisor"));
  insereLongos();
  carregaEVerifica<frmJogo>();
  carregaEVerifica<frmHall>();
  carregaEVerifica<frmSorteio>();
}

TEST_F(JanelasLayout, TheSharedDialogsShowEverythingWhole) {
  {
    frmImpressão janela;  // loads itself
    verifica(janela);
  }
  // The search dialog as a lookup opens it, on its table, with fourteen candidates.
  for (int vaga = 1; vaga <= 14; ++vaga) {
    // Slots count from 1, and the codes run from 100001 to 100014, six digits each.
    var_Descrições_Encontradas[vaga] = QString(20, u'W');
    var_Códigos_Encontrados[vaga] = 100000 + vaga;
  }
  Abre_Tabela_Pesquisa(QStringLiteral("tblPergunta"));
  var_Instrução_SQL = QStringLiteral("Select * From tblPergunta Where Pergunta >= 'W'");
  var_Modo_Seleção = true;
  carregaEVerifica<frmLocaliza_Roziraação>();
  // The flag is global and would otherwise stay set for whatever runs next.
  var_Modo_Seleção = false;
  {
    // The database window as its run shows it, without the run.
    frmAtualiza_Versão janela;
    janela.setWindowTitle(QStringLiteral(" "));
    // Without a `Load`, the labels get their texts here, so that the check measures them filled.
    janela.Label1->setText(App::Title());
    janela.Label2->setText(QStringLiteral("versão ") + App::Version());
    verifica(janela);
  }
}

TEST_F(JanelasLayout, TheMainWindowAndItsLoginShowEverythingWhole) {
  testsupport::Fecha_Conexões();
  frmPrincipal janela;
  janela.Load();
  // Showing the main window brings up the login, which the second function receives. It is
  // measured before its fields are filled, then answered with OK so that `show` can return and the
  // main window be checked.
  testsupport::Com_Janelas([&] { janela.show(); },
                           {[&](QWidget& login) {
                              verifica(login);
                              // The cast to a reference throws if a window other than the login
                              // turns up.
                              auto& l = dynamic_cast<frmLogin&>(login);
                              l.cboUsuário->setEditText(QStringLiteral("Supervisor"));
                              bool cancela = false;
                              // Setting the text from code is not leaving the field, so the
                              // validation is called by hand, before the password and OK.
                              l.cboUsuário_Validate(cancela);
                              l.txtSenha->setText(QStringLiteral("pravo"));
                              l.cmdOk_Click();
                            }});
  // Sair stands on the background picture.
  verifica(janela, {{QStringLiteral("cmdSair"), QStringLiteral("imgFundo")}});
  janela.hide();
}

}  // namespace
