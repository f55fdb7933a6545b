#pragma once
// The login, shown by the main window on its first activation. It opens the tables that stay open
// for the rest of the run, imports the settings file beside the program, records the folder of the
// maker's runtime package, and lists the users. A right password makes the user the current one,
// advances the user's run counter (starting Renovex when it reads 0: the first login and every
// seventeenth after), sets the program's short-date format and closes. Leaving any other way (Sair
// or the close box) ends the program.
#include "platform/desktop/form.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public desktop::Form {
 public:
  explicit frmLogin(QWidget* parent = nullptr);

  void Form_Load() override;
  void Abre_Tabelas();
  void cboUsuário_Validate(bool& Cancel);
  void txtSenha_Validate(bool& Cancel);
  void cmdOk_Click();
  void cmdSair_Click();

  QGroupBox* fraLogin;
  QLabel* Image1;
  QLabel* Label3;
  QComboBox* cboUsuário;
  QLabel* Label4;
  QLineEdit* txtSenha;
  QPushButton* cmdOk;
  QPushButton* cmdSair;

 protected:
  void Form_Unload(bool& Cancel) override;

 private:
  void Importa_Configurações();
  void Grava_Pasta_Programas();
  bool logado_ = false;
};
