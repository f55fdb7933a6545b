// The game board played as its players would: names, turns, answers, values, helps taken away,
// eliminations, the end of the game and the scores kept.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/text/vb.h"
#include "quiz/jogo_fixture.h"
#include "shared/estado.h"

namespace {

using namespace Funções_Públicas;
using jogotest::semBrancos;

class Jogo : public jogotest::JogoTest {
 protected:
  // The turn on screen: "name value score level".
  QString turno() const {
    return QStringList{jogo->lblJogador_Atual->text(), semBrancos(jogo->lblPontuação_2->text()),
                       semBrancos(jogo->lblPontuação_Atual->text()).chopped(4), jogo->lblNível_Atual->text()}
        .join(u' ');
  }
  // The helps shown this turn, as their numbers.
  QString ajudasVisíveis() const {
    QString mostradas;
    for (int j = 0; j < 6; ++j)
      if (!jogo->chkAjuda[j]->isHidden()) mostradas += QString::number(j);
    return mostradas;
  }
  QStringList painel() const {
    return {jogo->lblResposta_Usuário_1->text(), jogo->lblResposta_Usuário_2->text(),
            jogo->lblResposta_Usuário_3->text(), jogo->lblResposta_Usuário_4->text()};
  }
  static QString fora(const QString& nome) {
    return vb::UCase(nome) + QStringLiteral(", você errou e já utilizou todas as ajudas disponíveis!!! O jogo "
                                            "continuará para os demais competidores...");
  }
};

TEST_F(Jogo, ThreePlayersPlayAWholeGame) {
  perguntas(30);
  abreJogo();
  EXPECT_EQ(jogo->windowTitle(), QStringLiteral("Existem atualmente 30 perguntas cadastradas..."));
  próximaRodada();
  entraNomes({QStringLiteral("ana"), QStringLiteral("BIA"), QStringLiteral("caio")});
  ASSERT_EQ(var_Quantidade_Jogadores, 3);
  EXPECT_FALSE(jogo->fraJogadores->isEnabled());

  QStringList turnos{turno()};
  QStringList ajudas{ajudasVisíveis()};
  auto depois = [&] {
    turnos << turno();
    ajudas << ajudasVisíveis();
  };
  // A right answer, a wrong one (the help taken away at random), a skip, a help that keeps the turn.
  auto certa = [&] { próximaRodada(); responde(0); depois(); };
  auto errada = [&](std::initializer_list<float> tirada) {
    roteiro(tirada);
    próximaRodada();
    responde(1);
    depois();
  };
  auto pula = [&](int caixa) { próximaRodada(); ajuda(caixa); depois(); };

  // Round 1.
  EXPECT_EQ(jogo->lblPergunta->text(), QStringLiteral("Pergunta 1"));
  certa();                        // Ana 10
  errada({escolhe(5, 6)});        // Bia loses God
  EXPECT_EQ(fake.sounds, (QStringList{App::File(QStringLiteral("Sons\\acerto.wav")),
                                      App::File(QStringLiteral("Sons\\erro.wav"))}));
  pula(2);                        // Caio: the third box uses the first skip
  // Round 2.
  certa();                        // Ana 20
  errada({escolhe(0, 6)});        // Bia loses skip 1
  pula(1);                        // Caio's second skip
  // Round 3: Ana asks the apostles, then answers right.
  roteiro({escolhe(3, 4), escolhe(1, 4)});
  ajuda(4);
  EXPECT_EQ(painel(), (QStringList{"Sugestões de", "respostas que", "podem estar", "corretas:"}));
  EXPECT_EQ(botão(QStringLiteral("Errada 7 a")), -1);
  EXPECT_EQ(botão(QStringLiteral("Errada 7 c")), -1);
  EXPECT_FALSE(jogo->fraAjuda->isEnabled());
  certa();                        // Ana 40
  errada({escolhe(1, 6)});        // Bia loses skip 2
  pula(0);                        // Caio's third skip
  // Round 4: Ana asks God and still answers wrong.
  roteiro({escolhe(1, 4), escolhe(2, 4), escolhe(3, 4)});
  ajuda(5);
  EXPECT_EQ(botão(QString()), 1);  // the three wrong answers are gone
  EXPECT_EQ(botão(QStringLiteral("Certa 10")), 0);
  EXPECT_EQ(botão(QString()), 1);
  roteiro({escolhe(0, 6)});       // Ana loses skip 1
  próximaRodada();
  // An emptied answer cannot be chosen.
  responde(1);
  EXPECT_EQ(turno(), QStringLiteral("Ana 80 70 4"));
  jogo->optResposta[2]->setText(QStringLiteral("Errada 10 b"));  // the wrong answer, put back to pick it
  responde(2);
  depois();
  errada({escolhe(2, 6)});        // Bia loses skip 3
  // Caio asks the die: 6, then 0 (nothing shown), then 2 wrong answers go.
  roteiro({escolhe(6, 7), escolhe(0, 7), escolhe(2, 7), escolhe(1, 4), escolhe(3, 4)});
  ajuda(3);
  EXPECT_TRUE(desktop::Picture(jogo->imgDado).endsWith(QStringLiteral("Ícones/Dado 2.Ico")));
  EXPECT_EQ(painel(), (QStringList{"Respostas", "incorretas", "eliminadas:", "2"}));
  EXPECT_EQ(botão(QString()), 1);
  certa();                        // Caio 4
  // Round 5.
  certa();                        // Ana 40
  errada({escolhe(3, 6)});        // Bia loses the die
  errada({escolhe(4, 6)});        // Caio loses the apostles
  // Round 6.
  certa();                        // Ana 80
  errada({escolhe(5, 6), escolhe(4, 6)});  // God is already gone: the apostles go
  errada({escolhe(5, 6)});        // Caio loses God
  // Round 7: Bia and Caio answer wrong with no help left and leave the game.
  certa();                        // Ana 160
  errada({});
  errada({});
  // Ana alone: three wrong answers take her last helps, the fourth ends the game.
  errada({escolhe(1, 6)});
  errada({escolhe(2, 6)});
  errada({escolhe(3, 6)});
  ASSERT_TRUE(comHall([&] { responde(1); },
                      [&](frmHall& hall) {
                        EXPECT_EQ(hall.lblJogador_Jogo[0]->text(), QStringLiteral("Ana"));
                        EXPECT_EQ(hall.lblJogador_Jogo[1]->text(), QStringLiteral("Caio"));
                        EXPECT_EQ(hall.lblJogador_Jogo[2]->text(), QStringLiteral("Bia"));
                      }));

  EXPECT_EQ(turnos, (QStringList{
                        "Ana 10 0 1",   "Bia 10 0 1",   "Caio 10 0 1",   // round 1
                        "Ana 20 10 2",  "Bia 5 0 1",    "Caio 8 0 1",    // round 2
                        "Ana 40 30 3",  "Bia 2 0 1",    "Caio 6 0 1",    // round 3
                        "Ana 80 70 4",  "Bia 1 0 1",    "Caio 4 0 1",    // round 4
                        "Ana 40 70 4",  "Bia 1 0 1",    "Caio 8 4 2",    // round 5
                        "Ana 80 110 5", "Bia 1 0 1",    "Caio 4 4 2",    // round 6
                        "Ana 160 190 6", "Bia 1 0 1",   "Caio 2 4 2",    // round 7
                        "Ana 320 350 7", "Ana 160 350 7", "Ana 80 350 7", "Ana 40 350 7"}));
  EXPECT_EQ(ajudas, (QStringList{
                        "012345", "012345", "012345",  // round 1
                        "012345", "01234", "12345",    // round 2
                        "012345", "1234", "2345",      // round 3
                        "01235", "234", "345",         // round 4
                        "123", "34", "45",             // round 5
                        "123", "4", "5",               // round 6
                        "123", "", "",                 // round 7
                        "123", "23", "3", ""}));
  // Every turn began with its player's greeting; the two eliminations were told.
  QStringList esperadas;
  for (int rodada = 0; rodada < 7; ++rodada) esperadas << vez("Ana") << vez("Bia") << vez("Caio");
  esperadas.insert(esperadas.indexOf(vez("Caio"), 19), fora("Bia"));
  esperadas << fora("Caio") << vez("Ana") << vez("Ana") << vez("Ana") << vez("Ana") << fora("Ana");
  EXPECT_EQ(caixas(), esperadas);

  // The scores and levels on the board; every player's score kept with the day's date.
  EXPECT_EQ(semBrancos(jogo->lblPontuação[1]->text()), QStringLiteral("350 pts"));
  EXPECT_EQ(semBrancos(jogo->lblPontuação[2]->text()), QStringLiteral("0 pts"));
  EXPECT_EQ(semBrancos(jogo->lblPontuação[3]->text()), QStringLiteral("4 pts"));
  EXPECT_EQ(jogo->lblNível[1]->text(), QStringLiteral("7"));
  EXPECT_EQ(jogo->lblNível[3]->text(), QStringLiteral("2"));
  EXPECT_EQ(pontuações(), (QStringList{"12/12/2026 Ana|350", "12/12/2026 Caio|4", "12/12/2026 Bia|0"}));
  // 25 turns, 25 different questions, drawn in the scripted order and recorded as shown.
  QList<int> esperados;
  for (int n = 1; n <= 25; ++n) esperados << n;
  EXPECT_EQ(mostradas(), esperados);

  // After the hall: the board is finished, only its exit works.
  EXPECT_FALSE(jogo->fraResposta->isEnabled());
  EXPECT_FALSE(jogo->fraAjuda->isEnabled());
  EXPECT_FALSE(jogo->fraJogadores->isEnabled());
  EXPECT_EQ(painel(), (QStringList{"", "", "", ""}));
  EXPECT_EQ(jogo->lblPontuação_2->text(), QString());
  EXPECT_FALSE(var_Fim_de_Jogo);
  QTest::mouseClick(jogo->cmdSair, Qt::LeftButton);
  EXPECT_FALSE(jogo->isVisible());
  EXPECT_TRUE(fake.ends.empty());
}

}  // namespace
