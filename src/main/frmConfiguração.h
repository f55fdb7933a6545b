#pragma once
// The configuration window: shows the one configuration row (company name, database version) and
// switches the audit of saves on or off. Any right on the window lets a user look; changing the
// switch needs the alteration right. While a user who may change it has the window open, the row is
// locked against other copies of the program. OK saves the switch, which governs every later save of
// the run, brings the main window's title up to date and closes the window.
//
// The main menu shows it modally (Show_Modal).
#include "platform/desktop/form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmConfiguração : public desktop::Form {
 public:
  explicit frmConfiguração(QWidget* parent = nullptr);

  void Form_Load() override;
  void Abre_Tabelas();
  void cmdOk_Click();
  void cmdSair_Click();

  QGroupBox* fraConfiguração;
  QCheckBox* chkMonitora_Log_das_Atividades;
  QLineEdit* txtRazão_Social;
  QLabel* Label3;
  QLabel* lblVersão;
  QPushButton* cmdOk;
  QPushButton* cmdSair;

 protected:
  void Form_Unload(bool& Cancel) override;
};
