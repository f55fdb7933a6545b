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
#include <functional>
#include <initializer_list>
#include <string>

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

  // Round 1. The verdict stays in the panel while the next player's greeting waits.
  QStringList veredictos;
  fake.onBox = [&](const testsupport::BoxCall&) { veredictos << painel().join(u'|'); };
  EXPECT_EQ(jogo->lblPergunta->text(), QStringLiteral("Pergunta 1"));
  certa();                        // Ana 10
  errada({escolhe(5, 6)});        // Bia loses God
  fake.onBox = nullptr;
  EXPECT_EQ(veredictos, (QStringList{"|PARABÉNS!!!|Resposta|correta...", "|ERRADO!!!|Eliminada uma|das Ajudas!!!"}));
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
  pula(2);                        // Caio's third skip, in the one skip box left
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

TEST_F(Jogo, ValuesAfterRightAnswersWrongAnswersAndSkips) {
  // One player; C right, E wrong (taking God, then the apostles, then the die), P a skip.
  struct Caso {
    const char* jogadas;
    QStringList valores;  // the value shown at every turn
  };
  perguntas(10);
  for (const Caso& caso : {Caso{"CCC", {"10", "20", "40", "80"}},
                           Caso{"EEEE", {"10", "5", "2", "1", "1"}},
                           Caso{"PPP", {"10", "8", "6", "4"}},
                           Caso{"EPPP", {"10", "5", "4", "3", "2"}},
                           Caso{"EEPPP", {"10", "5", "2", "1", "1", "1"}}}) {
    SCOPED_TRACE(caso.jogadas);
    abreJogo();
    próximaRodada();
    entraNomes({QStringLiteral("Dan")});
    QStringList valores{semBrancos(jogo->lblPontuação_2->text())};
    int erros = 0;
    for (const char jogada : std::string(caso.jogadas)) {
      if (jogada == 'E') roteiro({escolhe(5 - erros++, 6)});
      próximaRodada();
      if (jogada == 'P') ajuda(2);  // whichever box: the lowest skip left goes
      else responde(jogada == 'C' ? 0 : 1);
      valores << semBrancos(jogo->lblPontuação_2->text());
    }
    EXPECT_EQ(valores, caso.valores);
    EXPECT_TRUE(fake.rndValues.empty());
    fake.rndValues.clear();
  }
}

TEST_F(Jogo, TheRightAnswerStaysHighlightedWhileTheNextPlayerIsGreeted) {
  perguntas(5);
  abreJogo();
  próximaRodada();
  entraNomes({QStringLiteral("Ana"), QStringLiteral("Bia")});
  for (const bool pula : {false, true}) {
    SCOPED_TRACE(pula ? "skip" : "wrong answer");
    bool visto = false;
    fake.onBox = [&](const testsupport::BoxCall& caixa) {
      if (!caixa.prompt.contains(QStringLiteral("agora é a sua vez"))) return;
      visto = true;
      EXPECT_EQ(caixa.style, desktop::vbInformation);
      EXPECT_EQ(caixa.title, App::Title());
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(jogo->optResposta[k]->font().pointSize(), k == 0 ? 12 : 8) << k;
        EXPECT_EQ(jogo->optResposta[k]->font().bold(), k == 0) << k;
      }
    };
    if (!pula) roteiro({escolhe(5, 6)});
    próximaRodada();
    if (pula) ajuda(1);
    else responde(2);
    fake.onBox = nullptr;
    EXPECT_TRUE(visto);
    // The new turn starts plain.
    EXPECT_EQ(jogo->optResposta[0]->font().pointSize(), 8);
    EXPECT_FALSE(jogo->optResposta[0]->font().bold());
    EXPECT_FALSE(jogo->optResposta[2]->isChecked());
  }
}

TEST_F(Jogo, NamesAreCapitalisedAndEachPlayerCountsOnce) {
  perguntas(5);
  abreJogo();
  QLineEdit* primeira = jogo->txtJogador[1];
  primeira->setFocus();
  EXPECT_EQ(painel(), (QStringList{"", "Rozirae o nome", "dos jogadores...", ""}));
  QTest::keyClicks(primeira, QStringLiteral("mARIA sILVA"));
  QTest::keyClick(primeira, Qt::Key_Return);
  EXPECT_EQ(primeira->text(), QStringLiteral("Maria silva"));
  // Going back and forth between the two boxes never counts a player twice.
  QTest::keyClicks(jogo->txtJogador[2], QStringLiteral("jOAO"));
  for (int vez = 0; vez < 3; ++vez) {
    primeira->setFocus();
    jogo->txtJogador[2]->setFocus();
  }
  EXPECT_EQ(var_Quantidade_Jogadores, 2);
  EXPECT_TRUE(jogo->fraJogadores->isEnabled());
  EXPECT_TRUE(caixas().isEmpty());
  QTest::keyClick(jogo->txtJogador[2], Qt::Key_Return);
  // A name of blanks is no name: the entry ends there.
  próximaRodada();
  jogo->txtJogador[3]->setFocus();
  QTest::keyClicks(jogo->txtJogador[3], QStringLiteral("   "));
  QTest::keyClick(jogo->txtJogador[3], Qt::Key_Return);
  EXPECT_EQ(jogo->txtJogador[3]->text(), QString());
  EXPECT_EQ(var_Quantidade_Jogadores, 2);
  EXPECT_FALSE(jogo->fraJogadores->isEnabled());
  EXPECT_EQ(caixas(), QStringList{vez(QStringLiteral("Maria silva"))});
  // The two players take turns.
  roteiro({escolhe(5, 6)});
  próximaRodada();
  responde(1);
  próximaRodada();
  responde(0);
  EXPECT_EQ(caixas(), (QStringList{vez(QStringLiteral("Maria silva")), vez(QStringLiteral("Joao")),
                                   vez(QStringLiteral("Maria silva"))}));
}

TEST_F(Jogo, TheFifthNameStartsTheGame) {
  perguntas(5);
  abreJogo();
  próximaRodada();
  entraNomes({"Ana", "Bia", "Caio", "Davi", "Eva"});
  EXPECT_EQ(var_Quantidade_Jogadores, 5);
  EXPECT_FALSE(jogo->fraJogadores->isEnabled());
  EXPECT_TRUE(jogo->fraResposta->isEnabled());
  EXPECT_TRUE(jogo->fraAjuda->isEnabled());
  EXPECT_EQ(caixas(), QStringList{vez(QStringLiteral("Ana"))});
  EXPECT_EQ(painel(), (QStringList{"Selecione uma", "das respostas,", "ou peça alguma", "das ajudas..."}));
  EXPECT_EQ(jogo->lblPontuação_1->text(), QStringLiteral("Valendo"));
  EXPECT_EQ(jogo->lblPontuação_2->text(), QStringLiteral("       10"));
  EXPECT_EQ(jogo->lblPontuação_3->text(), QStringLiteral("pontos..."));
  EXPECT_EQ(jogo->lblPontuação[1]->text(), QStringLiteral("        0 pts"));
}

TEST_F(Jogo, AGameStartsOnlyWithAPlayer) {
  perguntas(3);
  abreJogo();
  // Enter, Tab or a click elsewhere in the empty first box: the focus stays there, nothing starts.
  for (const auto& sai : std::initializer_list<std::function<void(QLineEdit*)>>{
           [](QLineEdit* caixa) { QTest::keyClick(caixa, Qt::Key_Return); },
           [](QLineEdit* caixa) { QTest::keyClick(caixa, Qt::Key_Tab); },
           [this](QLineEdit*) { QTest::mouseClick(jogo->txtJogador[3], Qt::LeftButton); }}) {
    jogo->txtJogador[1]->setFocus();
    QTest::keyClicks(jogo->txtJogador[1], QStringLiteral("   "));
    sai(jogo->txtJogador[1]);
    EXPECT_EQ(QApplication::focusWidget(), jogo->txtJogador[1]);
    jogo->txtJogador[1]->clear();
    EXPECT_TRUE(jogo->fraJogadores->isEnabled());
    EXPECT_FALSE(jogo->fraResposta->isEnabled());
    EXPECT_TRUE(caixas().isEmpty());
    EXPECT_TRUE(mostradas().isEmpty());
  }
  // With a name the game starts as usual.
  próximaRodada();
  entraNomes({QStringLiteral("Ana")});
  EXPECT_EQ(var_Quantidade_Jogadores, 1);
  EXPECT_EQ(caixas(), QStringList{vez(QStringLiteral("Ana"))});
  // The exit still closes a board with no player.
  abreJogo();
  jogo->txtJogador[1]->setFocus();
  QTest::mouseClick(jogo->cmdSair, Qt::LeftButton);
  EXPECT_FALSE(jogo->isVisible());
}

TEST_F(Jogo, AnEmptyQuestionTableLeavesOnlyTheExit) {
  abreJogo();
  EXPECT_EQ(caixas(), QStringList{mensagem(102)});
  EXPECT_EQ(fake.boxes[0].title, QStringLiteral("Atenção!!!"));
  EXPECT_EQ(jogo->windowTitle(), QStringLiteral("Existem atualmente  perguntas cadastradas..."));
  for (QGroupBox* painel : {jogo->fraJogadores, jogo->fraResposta, jogo->fraAjuda}) EXPECT_FALSE(painel->isEnabled());
  // Nothing to type into; the exit closes the board.
  jogo->txtJogador[1]->setFocus();
  QTest::keyClicks(jogo->txtJogador[1], QStringLiteral("Ana"));
  EXPECT_EQ(jogo->txtJogador[1]->text(), QString());
  QTest::mouseClick(jogo->cmdSair, Qt::LeftButton);
  EXPECT_FALSE(jogo->isVisible());
  EXPECT_EQ(caixas(), QStringList{mensagem(102)});
  EXPECT_TRUE(mostradas().isEmpty());
}

}  // namespace
