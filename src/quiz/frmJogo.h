#pragma once
// The game board: up to five players at one computer take turns answering multiple-choice
// questions. The board takes the players' names, starts every turn with a question drawn at random
// (Nova_Rodada), judges the answer, keeps each player's score, question value, level, helps and
// whether the player is still in the game, and at the end of the game writes every player's score
// into the hall of fame (tblPontuação), keeps only the ten best rows there and shows the hall.
//
// Values: a right answer doubles the player's next value (10, 20, 40 …), a wrong one halves it
// (10, 5, 2, 1, 1 …) and takes one of the player's helps away at random; a wrong answer with no
// help left puts the player out of the game. Skips divide the value by 1.25 (10, 8, 6, 4, 3, 2, 1).
//
// Shown modally by the start dialog (frmInício_Jogo). F1 opens the help page "Novo Jogo", F10 a
// quotation.
#include <QString>
#include <array>
#include <cstdint>

#include "platform/desktop/form.h"

class QCheckBox;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The game's shared variables. The kind of questions ("G" general, "B" Bible, "A" both) is set by
// the start dialog and read by the draw; the number of players and their scores (1 to 5) are
// written by the board and read by the hall of fame.
inline QString var_Tipo_Pergunta_Jogo;
inline std::int32_t var_Quantidade_Jogadores = 0;
inline std::array<double, 6> var_Pontuação_Jogadores{};

class frmJogo : public desktop::Form {
 public:
  explicit frmJogo(QWidget* parent = nullptr);

  void Form_Load() override;
  void Abre_Tabelas();
  // Starts the turn of var_Competidor_Atual: the greeting, the player's state on screen, the
  // question drawn and its answers in random order, the question recorded as shown.
  void Nova_Rodada();
  // Hands the turn to the next player still in the game, or ends the game.
  void Próximo_Competidor();

  void txtJogador_GotFocus(int Index);
  void txtJogador_Validate(int Index);
  void txtJogador_LostFocus(int Index);
  void optResposta_Click(int Index);
  void chkAjuda_Click(int Index);
  void cmdSair_Click();

  // The turn on screen.
  std::int32_t var_Competidor_Atual = 1;
  QString var_Jogador_Atual;
  double var_Pontuação_Atual = 0;
  std::int32_t var_Nível_Atual = 0;
  double var_Valor_Pontos = 0;
  std::int32_t var_Número_Ajudas_Disponíveis = 0;
  std::int32_t var_Número_Jogadores_Que_Continuam_Jogando = 0;
  std::int32_t var_Quantidade_Perguntas_Já_Mostradas = 0;

  // The controls; the arrays of players run from 1 to 5 (slot 0 unused).
  QGroupBox* fraJogadores;
  std::array<QLineEdit*, 6> txtJogador{};
  std::array<QLabel*, 6> lblPontuação{};
  std::array<QLabel*, 6> lblNível{};
  QGroupBox* fraJogador;
  QLabel* lblJogador_Atual;
  QLabel* lblPontuação_Atual;
  QLabel* lblNível_Atual;
  QGroupBox* fraPergunta;
  QLabel* lblPergunta;
  QLabel* lblPontuação_1;
  QLabel* lblPontuação_2;
  QLabel* lblPontuação_3;
  QGroupBox* fraResposta;
  std::array<QRadioButton*, 4> optResposta{};
  QGroupBox* fraAjuda;
  std::array<QCheckBox*, 6> chkAjuda{};
  QLabel* imgDado;
  QLabel* lblResposta_Usuário_1;
  QLabel* lblResposta_Usuário_2;
  QLabel* lblResposta_Usuário_3;
  QLabel* lblResposta_Usuário_4;
  QPushButton* cmdSair;

 protected:
  // The name boxes' GotFocus and LostFocus.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The board stays open while the die rolls.
  void Form_Unload(bool& Cancel) override;

 private:
  // Draws a question of the game's kind not shown before and leaves the question recordset on it
  // and the secondary recordset ready to record it; false when there is no question at all.
  bool Sorteia_Pergunta();
  // Forgets the shown questions of the kind (a filter on tblPergunta, "" for every kind) that
  // were shown on the oldest day.
  void Esquece_Mais_Antigas(const QString& filtro);
  // The rows of the shown-question table beyond 500 go, the oldest first: one per turn.
  void Descarta_Mostrada_Mais_Antiga();
  void Distribui_Respostas();
  // The ten best scores stay in tblPontuação.
  void Grava_Pontuações();
  // Wrong answers of the question on screen taken off, at most `quantidade` of them.
  void Elimina_Respostas_Incorretas(int quantidade);
  void Destaca_Resposta_Correta();
  void Mostra_Painel(const QString& linha1, const QString& linha2, const QString& linha3,
                     const QString& linha4);
  int Jogador_da_Caixa(const QObject* caixa) const;

  std::array<double, 6> var_Valor_Pontos_Jogadores{};
  std::array<std::array<bool, 7>, 6> var_Ajudas_Jogadores{};
  std::array<bool, 6> var_Continua_Jogando{};
  // True from the opening with questions until the names are entered.
  bool entrando_nomes_ = false;
  // The correct answer of the question on screen, as it was drawn: the answer is judged on it even
  // when another copy of the program deletes the question meanwhile.
  QString resposta_correta_;
};
