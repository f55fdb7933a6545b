// The configuration window: the audit switch and when it starts to count, the rights it needs, the
// row held against other copies, and the main window's title.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "main/frmConfiguração.h"
#include "main/usuario_fixture.h"
#include "platform/desktop/app.h"
#include "support/child_process.h"
#include "support/registros.h"
#include "shared/tabelas.h"

namespace {

using namespace Funções_Públicas;

// The audit row that the window's own save leaves. It ends with the Razão_Social of the stored
// row, the same text the second test reads in txtRazão_Social, so a change to that value has to be
// made in both places.
const QString Auditoria_da_Configuração =
    QStringLiteral("Alterando Configur onde Razão_Social = Colocar aqui a razão social da empresa!!!!!!");

class Configuracao : public usuariotest::UsuarioTest {
 protected:
  // A bare widget plays the main window here. Its title starts as "antes", which no test expects,
  // so finding the version in it later proves that the configuration window rewrote it.
  void SetUp() override {
    UsuarioTest::SetUp();
    principal = std::make_unique<QWidget>();
    principal->setObjectName(QStringLiteral("frmPrincipal"));
    var_Janela_Principal = principal.get();
    var_Título_Sistema = QStringLiteral("Quiribo v. ");
    principal->setWindowTitle(QStringLiteral("antes"));
  }
  void TearDown() override {
    janela.reset();
    principal.reset();
    UsuarioTest::TearDown();
  }

  // The user is logged in before the window loads, because Load applies that user's rights.
  // Assigning to janela builds the new window before the old one is destroyed, so a test that
  // opens several resets janela first.
  void abre(const QString& usuário) {
    entra(usuário);
    janela = std::make_unique<frmConfiguração>();
    janela->Load();
    mostraAtiva(*janela);
  }
  QVariant daConfiguração(const QString& coluna) {
    return adotest::scalar(var_Conexão_Principal, QStringLiteral("Select %1 From tblConfigur").arg(coluna));
  }
  // A save somewhere else in the program after the window has closed.
  void outraGravação(const QString& pergunta) {
    // Grava words the audit row by the current operation: "Inclusão" here gives the "Incluindo
    // Pergunta onde Pergunta = ..." expected below.
    var_Operação_Atual = QStringLiteral("Inclusão");
    Abre_Tabela(QStringLiteral("tblPergunta"));
    var_Tabela_Principal->AddNew();
    var_Tabela_Principal->Fields("Pergunta").setValue(pergunta);
    Grava(var_Tabela_Principal, false);
  }
  // Whether another copy of the program could take the configuration row now.
  bool linhaLivre() {
    // The probe needs a connection of its own to count as another copy. Under pessimistic locking
    // the first assignment to a field takes the row, so writing a field's own value back fails
    // exactly when someone else holds it.
    auto outra = ado::make_connection();
    outra->Open(adotest::openString(QStringLiteral("Dados.Mdb")));
    auto tabela = ado::make_recordset();
    tabela->Open(QStringLiteral("tblConfigur"), outra, ado::adOpenKeyset, ado::adLockPessimistic,
                 ado::adCmdTableDirect);
    const bool livre = adotest::errorOf([&] { tabela->Fields(0).setValue(tabela->Fields(0).Value()); }) == 0;
    // Dropping the edit releases the row and writes nothing; otherwise the probe itself would be
    // left holding it.
    if (livre) tabela->CancelUpdate();
    return livre;
  }

  std::unique_ptr<QWidget> principal;
  std::unique_ptr<frmConfiguração> janela;
};

TEST_F(Configuracao, TheAuditSwitchTakesEffectFromTheNextSave) {
  // Switching the audit off is itself audited, since the old setting is in force during that save,
  // and the next save is not. Switching it on goes the other way: the change leaves no row and the
  // next save leaves one.
  struct Case {
    bool ligada;       // the switch as stored and in force
    bool auditada;     // this save leaves an audit row
    bool depois;       // the next save does
  } cases[] = {{true, true, false}, {false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ligada ? "switched off" : "switched on");
    var_Conexão_Principal->Execute(
        QStringLiteral("Update tblConfigur Set Monitora_Log_das_Atividades = %1").arg(c.ligada ? "True" : "False"));
    abre(QStringLiteral("Supervisor"));
    // Emptied after the login and the load, so that manutenções() holds just what the two saves of
    // this pass write.
    var_Conexão_Manutenção->Execute(QStringLiteral("Delete From tblManutenção_Banco_de_Dados"));
    ASSERT_EQ(janela->chkMonitora_Log_das_Atividades->isChecked(), c.ligada);
    EXPECT_FALSE(linhaLivre()) << "held while the window is open";
    janela->chkMonitora_Log_das_Atividades->setChecked(!c.ligada);
    QTest::mouseClick(janela->cmdOk, Qt::LeftButton);

    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Confirma ALTERAÇÃO?")});
    EXPECT_EQ(daConfiguração(QStringLiteral("Monitora_Log_das_Atividades")).toBool(), !c.ligada);
    EXPECT_EQ(var_Registra_Atividades, !c.ligada);
    EXPECT_FALSE(janela->isVisible());
    EXPECT_TRUE(linhaLivre());
    EXPECT_EQ(principal->windowTitle(), QStringLiteral("Quiribo v. 4.14.10"));
    const QString pergunta = c.ligada ? QStringLiteral("Depois de desligar") : QStringLiteral("Depois de ligar");
    outraGravação(pergunta);
    // Each pass expects a single row: the configuration's own when switching off, the question's
    // when switching on.
    QStringList esperadas;
    if (c.auditada) esperadas << Auditoria_da_Configuração;
    if (c.depois) esperadas << QStringLiteral("Incluindo Pergunta onde Pergunta = ") + pergunta;
    EXPECT_EQ(manutenções(), esperadas);
    // The window goes before the next pass changes the stored row and opens another, and the boxes
    // are emptied because boxes() is compared whole.
    janela.reset();
    fake.boxes.clear();
  }
}

TEST_F(Configuracao, ShowsTheStoredRowAndNoLeavesItAsItWasButStillRenewsTheTitle) {
  // The stored version is made to differ from the program's, so the label (4.13.2) and the main
  // window's title (4.14.10) cannot be confused.
  var_Conexão_Principal->Execute(QStringLiteral("Update tblConfigur Set Versão_Menor = 13, Versão_Revisão = 2"));
  abre(QStringLiteral("Supervisor"));
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Alteração da Configuração do Quiribo"));
  EXPECT_EQ(janela->txtRazão_Social->text(), QStringLiteral("Colocar aqui a razão social da empresa!!!!!!"));
  EXPECT_TRUE(janela->chkMonitora_Log_das_Atividades->isChecked());
  EXPECT_EQ(janela->lblVersão->text(), QStringLiteral("4.13.2"));
  EXPECT_TRUE(janela->cmdOk->isEnabled());
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : janela.get(), Qt::Key_F1);
  EXPECT_EQ(fake.opened, QStringList{App::File(QStringLiteral("Ajuda\\Configuração do Sistema.Html"))});

  // Counted after the login and the load, whose own audit rows must not be taken for a result of
  // the refused change.
  const int antes = static_cast<int>(manutenções().size());
  janela->chkMonitora_Log_das_Atividades->setChecked(false);
  // Queued before the click, because the box is answered while the click is still being handled.
  fake.boxAnswers = {desktop::vbNo};
  QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
  EXPECT_TRUE(daConfiguração(QStringLiteral("Monitora_Log_das_Atividades")).toBool());
  EXPECT_TRUE(var_Registra_Atividades);
  EXPECT_EQ(manutenções().size(), antes);
  EXPECT_FALSE(janela->isVisible());
  // The title carries the program's own version, not the database's.
  EXPECT_EQ(principal->windowTitle(), QStringLiteral("Quiribo v. 4.14.10"));
  EXPECT_TRUE(linhaLivre());
}

TEST_F(Configuracao, ChangingTheSwitchNeedsTheAlterationRight) {
  struct Case {
    // A T in the last place is enough to show the row. The second place is F in all three cases,
    // and in none of them does the change go through.
    const char* direitos;  // Ana's rights on the window
    bool valores;          // the row is shown
    QStringList caixas_ao_abrir;
  } cases[] = {
      {"FFFF", false, {message(4)}},
      {"FFFT", true, {}},
      {"TFTT", true, {}},
  };
  insereUsuário(QStringLiteral("Ana"), QStringLiteral("a"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direitos);
    var_Conexão_Principal->Execute(QStringLiteral("Delete From tblPermissão"));
    inserePermissão(QStringLiteral("frmConfiguração"), QStringLiteral("Ana"), c.direitos);
    abre(QStringLiteral("Ana"));
    EXPECT_EQ(boxes(), c.caixas_ao_abrir);
    EXPECT_EQ(janela->lblVersão->text(), c.valores ? QStringLiteral("4.14.10") : QString());
    EXPECT_EQ(janela->cmdOk->isEnabled(), c.valores);
    // Only who may change the row holds it.
    EXPECT_TRUE(linhaLivre());

    fake.boxes.clear();
    janela->chkMonitora_Log_das_Atividades->setChecked(false);
    QTest::mouseClick(janela->cmdOk, Qt::LeftButton);
    // Without values OK is disabled and the click does nothing, so no box comes. With them OK is
    // enabled and the refusal comes at the click, as message 4, leaving the window open.
    EXPECT_EQ(boxes(), c.valores ? QStringList{message(4)} : QStringList{});
    EXPECT_TRUE(daConfiguração(QStringLiteral("Monitora_Log_das_Atividades")).toBool());
    EXPECT_TRUE(janela->isVisible());
    QTest::mouseClick(janela->cmdSair, Qt::LeftButton);
    EXPECT_FALSE(janela->isVisible());
    janela.reset();
    fake.boxes.clear();
  }
}

TEST_F(Configuracao, ARowHeldByAnotherCopyLeavesTheWindowWithoutValues) {
  // The other copy must report READY before the window loads; otherwise the window could take the
  // row first and the test would prove nothing.
  auto outra = testsupport::Inicia_Cópia_Travando(App::Path(), QStringLiteral("tblConfigur"));
  ASSERT_TRUE(testsupport::waitForLine(*outra, "READY")) << outra->readAllStandardError().toStdString();

  abre(QStringLiteral("Supervisor"));
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_TRUE(fake.boxes[0].prompt.startsWith(QStringLiteral("Não foi possível concluir este processamento")));
  EXPECT_EQ(var_Estado_Transação, QStringLiteral("Desfez Transação"));
  EXPECT_FALSE(janela->cmdOk->isEnabled());
  EXPECT_EQ(janela->txtRazão_Social->text(), QString());
  outra->write("fim\n");
  outra->closeWriteChannel();
  outra->waitForFinished(10000);
}

TEST_F(Configuracao, AnEmptyConfigurationTableIsTold) {
  var_Conexão_Principal->Execute(QStringLiteral("Delete From tblConfigur"));
  abre(QStringLiteral("Supervisor"));
  EXPECT_EQ(boxes(), QStringList{message(22)});
  EXPECT_FALSE(janela->cmdOk->isEnabled());
  EXPECT_TRUE(fake.ends.empty());
}

}  // namespace
