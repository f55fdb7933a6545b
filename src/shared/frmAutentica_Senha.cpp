/*
 * Checks a retyped password against the code stored in the current user's tblUsuário row and
 * reports the outcome through var_Senha_Autenticada alone. Loading opens the table in the shared
 * var_Tabela_Principal and selects its index, which the Seek calls of the OK and unload handlers
 * both need. A match raises the flag and leaves by way of the Sair handler; a mismatch keeps the
 * window open for another try.
 */
#include "shared/frmAutentica_Senha.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/desktop/controls.h"
#include "platform/text/vb.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/mensagens.h"
#include "shared/senha.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {
const QString Nome_Janela = QStringLiteral("frmAutentica_Senha");
}

frmAutentica_Senha::frmAutentica_Senha(QWidget* parent) : desktop::Form(Nome_Janela, parent) {
  setQuotationKey(false);
  // Takes and returns the control's own type, so creating, naming and storing it fit in one
  // assignment without a cast.
  auto nomeia = [](auto* controle, const char* nome) {
    controle->setObjectName(QString::fromUtf8(nome));
    return controle;
  };
  Image1 = nomeia(new QLabel(this), "Image1");
  Label1 = nomeia(new QLabel(QStringLiteral("Esta rotina necessita da autenticação do usuário. "), this), "Label1");
  Label2 = nomeia(new QLabel(QStringLiteral("Rozirae sua senha pessoal para obter autorização:"), this), "Label2");
  txtSenha = nomeia(new QLineEdit(this), "txtSenha");
  txtSenha->setFont(desktop::FixedFont());
  txtSenha->setEchoMode(QLineEdit::Password);
  txtSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // '*'
  desktop::SetMaxLength(txtSenha, 8);
  cmdOk = nomeia(new QPushButton(QStringLiteral("&OK"), this), "cmdOk");
  cmdSair = nomeia(new QPushButton(QStringLiteral("&Sair"), this), "cmdSair");
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
  connect(cmdSair, &QPushButton::clicked, this, [this] { cmdSair_Click(); });

  auto* grade = new QGridLayout(this);
  grade->addWidget(Image1, 0, 0, 3, 1);
  grade->addWidget(Label1, 0, 1);
  grade->addWidget(Label2, 1, 1);
  grade->addWidget(txtSenha, 2, 1);
  auto* botões = new QHBoxLayout;
  botões->addStretch();
  botões->addWidget(cmdOk);
  botões->addWidget(cmdSair);
  grade->addLayout(botões, 3, 0, 1, 2);
}

void frmAutentica_Senha::Form_Load() {
  try {
    var_Rotina_Atual = Nome_Janela;
    setWindowIcon(QIcon());
    setWindowTitle(QStringLiteral("Autenticação do Usuário"));
    var_Exibe_Duplicidade = false;
    var_Instrução_SQL.clear();
    Abre_Tabelas();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Form_Load"));
  }
}

void frmAutentica_Senha::Abre_Tabelas() {
  try {
    // A new recordset replaces the one other procedures may have left in var_Tabela_Principal, so
    // their position in it is not kept.
    var_Tabela_Principal = ado::make_recordset();
    Abre_Tabela(QStringLiteral("tblUsuário"));
    var_Tabela_Principal->setIndex(QStringLiteral("idxUsuário"));
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Abre_Tabelas"));
  }
}

void frmAutentica_Senha::cmdOk_Click() {
  try {
    if (!cmdOk->isEnabled()) return;
    // Folded to lower case before it is coded: ABC1 and abc1 lead to the same comparison.
    txtSenha->setText(vb::LCase(txtSenha->text()));
    var_Tabela_Principal->Seek(var_Usuário_Atual, ado::adSeekFirstEQ);
    // A user missing from the table, or without a stored password, has no password that could match.
    QVariant senha;
    if (!var_Tabela_Principal->EOF_()) senha = var_Tabela_Principal->Fields("Senha").Value();
    // An unset QVariant converts to 0, so validity is tested first; otherwise a missing row would
    // be compared as if its code were 0.
    const bool confere = senha.isValid() && senha.toInt() == Codifica_Senha(txtSenha->text());
    if (!confere) {
      Mensagem(1);
      txtSenha->clear();
      txtSenha->setFocus();
      return;
    }
    var_Senha_Autenticada = true;
    cmdSair_Click();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdOk_Click"));
  }
}

void frmAutentica_Senha::cmdSair_Click() { Unload(); }

// The Cancel argument is ignored, so nothing here holds the window open: a failed Seek is reported
// and the closing goes on.
void frmAutentica_Senha::Form_Unload(bool&) {
  try {
    var_Tabela_Principal->Seek(var_Usuário_Atual, ado::adSeekFirstEQ);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdSair_Click"));
  }
  var_Exibe_Duplicidade = false;
}
