// The password re-entry, shown by Autentica_Senha and driven as the user would.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "shared/frmAutentica_Senha.h"
#include "platform/desktop/controls.h"
#include "shared/estado.h"
#include "shared/permissão.h"
#include "shared/registros_fixture.h"
#include "shared/senha.h"

namespace {

using namespace Funções_Públicas;

// Fixture with two tables in play: tblUsuário, where the password is looked up, and tblPergunta,
// which stands for the register that called the window. Both go through shared variables, so the
// tests check the password's outcome and also that the caller's table and search text come back
// untouched.
class AutenticaSenha : public testsupport::RegistrosTest {
 protected:
  void SetUp() override {
    RegistrosTest::SetUp();
    insere(QStringLiteral("tblUsuário"), {{"Usuário", QStringLiteral("Supervisor")}, {"Senha", Codifica_Senha("pravo")}});
    insere(QStringLiteral("tblUsuário"), {{"Usuário", QStringLiteral("Ana")}, {"Senha", Codifica_Senha("joão1")}});
    insere(QStringLiteral("tblUsuário"), {{"Usuário", QStringLiteral("Bia")}});  // no password stored
    var_Usuário_Atual = QStringLiteral("Ana");
    // The calling register's table, on its second row.
    insere(QStringLiteral("tblPergunta"), {{"Pergunta", QStringLiteral("Primeira")}});
    insere(QStringLiteral("tblPergunta"), {{"Pergunta", QStringLiteral("Segunda")}});
    Abre_Tabela(QStringLiteral("tblPergunta"));
    var_Tabela_Principal->MoveFirst();
    var_Tabela_Principal->MoveNext();
    // Keeps the recordset itself, so expectOnTheUser() can tell the caller's own object from
    // another one opened on the same table.
    do_chamador = var_Tabela_Principal;
    var_Instrução_SQL = QStringLiteral("Select * From tblPergunta Where Pergunta Like '%e%'");
  }

  // Runs Autentica_Senha while `user` acts on the window; a guard closes a window left open.
  void autentica(const std::function<void(frmAutentica_Senha&)>& user) {
    bool shown = false;
    // Queued before Autentica_Senha is called, because that call blocks until the window closes;
    // the timer fires inside the window's own event loop.
    QTimer::singleShot(0, [&] {
      auto* janela = dynamic_cast<frmAutentica_Senha*>(QApplication::activeModalWidget());
      // A failed ASSERT leaves only this lambda, not the test. shown then stays false, and the
      // guard closes whatever window is open so the run does not hang.
      ASSERT_NE(janela, nullptr);
      shown = true;
      user(*janela);
    });
    QTimer guard;
    guard.callOnTimeout([] {
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    guard.start(10000);
    Autentica_Senha();
    EXPECT_TRUE(shown);
  }
  // Adds to whatever the field already holds, and with an empty text just presses Ok. The second
  // attempt therefore relies on the window having cleared the wrong password.
  static void types(frmAutentica_Senha& janela, const QString& senha) {
    janela.txtSenha->setFocus();
    QTest::keyClicks(janela.txtSenha, senha);
    QTest::mouseClick(janela.cmdOk, Qt::LeftButton);
  }
  // The caller's table comes back on the row it stood on, and its search's text, whatever the outcome.
  void expectOnTheUser() {
    EXPECT_EQ(var_Tabela_Principal, do_chamador);
    ASSERT_FALSE(var_Tabela_Principal->EOF_());
    EXPECT_EQ(var_Tabela_Principal->Fields("Pergunta").Value().toString(), QStringLiteral("Segunda"));
    EXPECT_EQ(var_Instrução_SQL, QStringLiteral("Select * From tblPergunta Where Pergunta Like '%e%'"));
  }
  ado::RecordsetPtr do_chamador;
};

TEST_F(AutenticaSenha, AWrongPasswordAsksAgainAndTheRightOneInCapitalsPasses) {
  var_Senha_Autenticada = true;  // set False before the window shows
  autentica([&](frmAutentica_Senha& janela) {
    EXPECT_FALSE(var_Senha_Autenticada);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Autenticação do Usuário"));
    types(janela, QStringLiteral("pravo"));  // the Supervisor's, not Ana's
    EXPECT_EQ(boxes(), QStringList{message(1)});
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(janela.txtSenha->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), janela.txtSenha);

    types(janela, QStringLiteral("JOÃO1"));
    // The field itself turns what is typed into lower case, accented letters included, which is
    // why capitals match the stored "joão1".
    EXPECT_EQ(janela.txtSenha->text(), QStringLiteral("joão1"));
    EXPECT_FALSE(janela.isVisible());
  });
  EXPECT_TRUE(var_Senha_Autenticada);
  // Still the single box from the wrong attempt: the right password passes without a message.
  EXPECT_EQ(boxes(), QStringList{message(1)});
  EXPECT_EQ(var_Rotina_Atual, QStringLiteral("frmAutentica_Senha"));
  expectOnTheUser();
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(AutenticaSenha, LeavingWithoutTheRightPasswordRefuses) {
  enum Way { Sair, CloseBox };
  struct Case {
    const char* usuário;
    const char* typed;
    Way way;
  };
  // An empty entry is refused like a wrong one, even for Bia, who has no password to compare with,
  // and for Carlos, who has no row at all. Each row gets one message and is then left by the
  // button or by closing the window.
  for (const Case& c : {Case{"Ana", "errada", Sair}, Case{"Ana", "", CloseBox},
                        Case{"Bia", "", Sair},            // no stored password: nothing matches
                        Case{"Carlos", "", Sair}}) {      // not in the table
    SCOPED_TRACE(c.usuário);
    var_Usuário_Atual = QString::fromUtf8(c.usuário);
    // The fake desktop keeps its boxes from one row to the next, and each row expects exactly one.
    fake.boxes.clear();
    autentica([&](frmAutentica_Senha& janela) {
      types(janela, QString::fromUtf8(c.typed));
      EXPECT_EQ(boxes(), QStringList{message(1)});
      if (c.way == Sair) QTest::mouseClick(janela.cmdSair, Qt::LeftButton);
      else janela.close();
      EXPECT_FALSE(janela.isVisible());
    });
    EXPECT_FALSE(var_Senha_Autenticada);
    expectOnTheUser();
  }
  EXPECT_TRUE(fake.ends.empty());
}

}  // namespace
