#pragma once
// The exit screen, opened by the main window's Sair: Sair ends the program at once (without the
// warning of the main window's close box); Cancelar commits any open transaction and returns to
// the main window.
#include "main/identificação.h"

class QPushButton;

class frmSair : public Janela_de_Identificação {
 public:
  explicit frmSair(QWidget* parent = nullptr);

  void Form_Load() override;
  void cmdSair_Click();
  void cmdCancelar_Click();

  QLabel* Label6;
  QPushButton* cmdSair;
  QPushButton* cmdCancelar;
};
