#pragma once
// The search dialog in its lookup mode: it lists the candidates a code lookup found (slots 1 to 14
// of var_Descrições_Encontradas and var_Códigos_Encontrados whose code is not 0), description in
// column 0 and code in column 3 of flxLocaliza, every second row shaded. A click on a listed row,
// or Enter on it, puts its code in var_Código_Escolhido and closes the dialog; Sair (or the close
// box) leaves var_Código_Escolhido at 0.
#include "platform/desktop/form.h"

class QPushButton;
namespace desktop {
class FlexGrid;
}

class frmLocaliza_Roziraação : public desktop::Form {
 public:
  explicit frmLocaliza_Roziraação(QWidget* parent = nullptr);

  void Form_Load() override;
  void flxLocaliza_Click();
  void flxLocaliza_KeyPress(int& KeyAscii);
  void cmdSair_Click();

  desktop::FlexGrid* flxLocaliza;
  QPushButton* cmdSair;
};
