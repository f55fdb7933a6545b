#pragma once
// The about window: the program's title and version, the version of the data-access library, and
// the maker's links. Sair closes it.
#include "main/identificação.h"

class QPushButton;

class frmSobre : public Janela_de_Identificação {
 public:
  explicit frmSobre(QWidget* parent = nullptr);

  void Form_Load() override;
  void cmdSair_Click();

  QLabel* Label6;
  QLabel* lblVersão_ADO;
  QPushButton* cmdSair;
};
