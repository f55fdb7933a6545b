#pragma once
// The password re-entry: the logged-in user types the password again before a sensitive change.
// Shown modally by Autentica_Senha, which sets var_Senha_Autenticada to False first; OK sets it to
// True when the password matches the user's stored code and closes the window; Sair (or the close
// box) leaves it as it is. Either way the window leaves tblUsuário open in var_Tabela_Principal,
// on the logged-in user's row. No help page on F1, no quotation on F10.
#include "platform/desktop/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmAutentica_Senha : public desktop::Form {
 public:
  explicit frmAutentica_Senha(QWidget* parent = nullptr);

  void Form_Load() override;
  void Abre_Tabelas();
  void cmdOk_Click();
  void cmdSair_Click();

  QLabel* Image1;
  QLabel* Label1;
  QLabel* Label2;
  QLineEdit* txtSenha;
  QPushButton* cmdOk;
  QPushButton* cmdSair;

 protected:
  // Every way out (Sair, a matching password, the close box) puts the user table back on the user.
  void Form_Unload(bool& Cancel) override;
};
