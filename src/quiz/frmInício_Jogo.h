#pragma once
// The game's start dialog: which kind of questions the game uses (general, Bible, or both when
// nothing or "Ambas" is chosen), then the game board, shown modally; the dialog closes with the
// board. Every logged-in user may play. No help page on F1, no quotation on F10.
#include <array>

#include "platform/desktop/form.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

class frmInício_Jogo : public desktop::Form {
 public:
  explicit frmInício_Jogo(QWidget* parent = nullptr);

  void Form_Load() override;
  void cmdOk_Click();
  void cmdSair_Click();

  QGroupBox* Frame2;
  std::array<QRadioButton*, 3> optTipo_Pergunta{};
  QPushButton* cmdOk;
  QPushButton* cmdSair;
};
