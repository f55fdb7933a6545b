#pragma once
// The hall of fame: the ten best scores kept in tblPontuação, the best on top, and, when it opens
// at the end of a game, that game's players ranked by score (ties: the higher player number
// first). Shown modally from the main menu and by the game board when a game ends; it only reads
// the scores. Closing it after a game leaves the board with its panels off, its final scores on
// screen and only its exit of use. F1 opens the help page "Hall da Fama", F10 a quotation.
#include <array>
#include <cstdint>

#include "platform/desktop/form.h"

class QGroupBox;
class QLabel;
class QPushButton;
class frmJogo;

class frmHall : public desktop::Form {
 public:
  // `jogo`: the board whose game has just ended (it stays open underneath), or none from the menu.
  explicit frmHall(frmJogo* jogo = nullptr);

  void Form_Load() override;
  void Abre_Tabelas();
  void cmdSair_Click();

  // The ten lines of the best scores, 0 at the top.
  QGroupBox* fraHall;
  std::array<QLabel*, 10> lblColocação{};
  std::array<QLabel*, 10> lblJogador{};
  std::array<QLabel*, 10> lblPontuação{};
  // The five lines of the game's ranking, 0 at the top.
  QGroupBox* fraPontuação;
  std::array<QLabel*, 5> lblColocação_Jogo{};
  std::array<QLabel*, 5> lblJogador_Jogo{};
  std::array<QLabel*, 5> lblPontuação_Jogo{};
  QLabel* lblResposta_1;
  QLabel* lblResposta_2;
  QLabel* Image1;
  QLabel* Image2;
  QPushButton* cmdSair;

 protected:
  void Form_Unload(bool& Cancel) override;

 private:
  void Classifica_Jogadores();

  frmJogo* jogo_;
  // The rows of tblPontuação placed on the ten lines.
  std::int32_t var_Linhas_Colocadas = 0;
};
