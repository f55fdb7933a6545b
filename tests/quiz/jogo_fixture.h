#pragma once
// The game on databases installed by the start-up run, and the board driven as its players would:
// names typed into the boxes, answers and helps clicked, chance scripted through the fake desktop.
#include <QDate>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>

#include "quiz/frmHall.h"
#include "quiz/frmJogo.h"
#include "support/banco_instalado.h"

namespace jogotest {

class JogoTest : public testsupport::BancoInstaladoTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds a question ("Pergunta n" with the answers "Certa n", "Errada n a", "Errada n b",
  // "Errada n c"); gives back its code.
  int pergunta(int n, const QString& tipo = QStringLiteral("G"));
  int pergunta(const QString& texto, const QStringList& respostas, const QString& tipo);
  void perguntas(int quantas, const QString& tipo = QStringLiteral("G"));
  void removePergunta(int código);
  // A question recorded as shown on a day.
  void mostrada(int código, const QDate& dia);
  // The codes in tblPergunta_Já_Mostrada, in the order they were recorded.
  QList<int> mostradas();
  // A stored score.
  void pontuação(const QString& jogador, double pontos);
  // The stored scores, best first (equal ones by name), as "Jogador|Pontuação".
  QStringList pontuações();

  // The board, open and active, with its questions counted and its names waiting.
  frmJogo& abreJogo();
  // Types the names into the boxes from the top, each followed by Enter; with fewer than five an
  // empty box ends the entry (the game starts there).
  void entraNomes(const QStringList& nomes);

  // The next turn's chance: the draw takes the question at `fração` of the codes not shown yet
  // (0: the lowest), and the four answers go to the buttons in stored order (the right one on the
  // first button).
  void próximaRodada(float fração = 0);
  // Rnd values that pick a whole number n among `de` choices.
  static float escolhe(int n, int de) { return (n + 0.5f) / de; }
  void roteiro(std::initializer_list<float> valores);
  // Clicks an answer button, or ticks a help box.
  void responde(int botão);
  void ajuda(int caixa);
  // The button that shows a text (-1 when none does).
  int botão(const QString& texto) const;

  // Plays a game to its end: player i answers right acertos[i] times, then wrong until out (each
  // wrong answer takes the lowest help shown). `dentro` runs on the hall that opens at the end.
  // The names are entered first; false when no hall opened.
  bool jogaAtéOFim(const QStringList& nomes, const QList<int>& acertos,
                   const std::function<void(frmHall&)>& dentro = [](frmHall&) {});

  // Runs `dentro` on the hall when it opens during `ação`, then closes it with its Sair button.
  // False when no hall opened.
  bool comHall(const std::function<void()>& ação, const std::function<void(frmHall&)>& dentro);

  // The prompts of the boxes shown so far; the greeting of a player's turn; message n as shown.
  QStringList caixas() const;
  static QString vez(const QString& nome);
  static QString mensagem(int n);

  std::unique_ptr<frmJogo> jogo;
};

// A label's text without the blanks Formata_Expressão pads it with.
QString semBrancos(const QString& texto);

}  // namespace jogotest
