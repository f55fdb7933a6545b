#pragma once
// The draw of winning numbers: each press of "Novo Sorteio" draws a whole number from 1 to the end
// of the range typed in nbNúmero_Final, never one drawn before while the window stays open, after a
// short animation of changing numbers. The last fourteen numbers drawn stay in view, newest first;
// every number drawn is remembered until the window closes. When no number of the range is left,
// message 24. The start of the range is shown but not used: the draw always starts at 1.
//
// The window checks no right and touches no table. While a draw runs its buttons do nothing and
// the window closes only after it. The main menu shows it modally (Show_Modal).
#include <cstdint>
#include <vector>

#include "platform/desktop/form.h"

class QGroupBox;
class QPushButton;
namespace desktop {
class NumberBox;
}

class frmSorteio : public desktop::Form {
 public:
  explicit frmSorteio(QWidget* parent = nullptr);

  void cmdSorteia_Click();
  void cmdSair_Click();

  desktop::NumberBox* nbNúmero_Inicial;
  desktop::NumberBox* nbNúmero_Final;
  desktop::NumberBox* nbNúmero_Sorteado;
  QGroupBox* fraSorteio;
  desktop::NumberBox* nbNúmero_Contemplado[14];
  QPushButton* cmdSorteia;
  QPushButton* cmdSair;

 protected:
  void Form_Load() override;

 private:
  // Shows one number of the animation or of the choice, and lets events through.
  void Mostra_Sorteado(double número);
  // Whether the number was drawn before in this opening.
  bool Já_Sorteado(std::int32_t número) const;
  // How many numbers from 1 to `final` are still to be drawn.
  std::int32_t Restantes(std::int32_t final) const;

  std::vector<std::int32_t> var_Números_Sorteados;  // in the order drawn
  std::vector<bool> sorteado_;                      // by number: drawn in this opening
  std::int32_t var_Limite_Animação = 0;
  bool sorteando_ = false;
};
