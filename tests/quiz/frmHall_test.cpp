// The hall of fame: the ten best scores from the menu and at the end of a game, the game's
// ranking, the scores kept across games, and the board left behind.
#define QTEST_QPA_MOUSE_HANDLING
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "quiz/jogo_fixture.h"
#include "shared/estado.h"

namespace {

using namespace Funções_Públicas;
using jogotest::semBrancos;

// Checks the hall's lines as whole strings, reading its labels through one helper for the ten best
// scores and another for the five lines of the game's ranking. Some tests load a hall directly
// over rows put into tblPontuação; others play a full game and look at the hall from a callback
// while it is up, then at the table or the board after it has gone. The score table,
// var_Fim_de_Jogo and the fake clock carry over between steps, so loops and repeated games reset
// or advance them first.
class Hall : public jogotest::JogoTest {
 protected:
  // The lines of a frame, top to bottom, as "place name score" ("" for an empty line).
  template <std::size_t N>
  static QStringList texto(const std::array<QLabel*, N>& lugares, const std::array<QLabel*, N>& nomes,
                           const std::array<QLabel*, N>& pontos) {
    // A line with three empty labels joins to two blanks, which trimmed() turns into "", so unused
    // lines compare equal to empty strings.
    QStringList todas;
    for (std::size_t k = 0; k < N; ++k)
      todas << QStringList{lugares[k]->text(), nomes[k]->text(), semBrancos(pontos[k]->text())}.join(u' ').trimmed();
    return todas;
  }
  // The ten-line and five-line frames have arrays of different sizes; N is deduced from them, so
  // both share texto.
  static QStringList linhas(const frmHall& hall) { return texto(hall.lblColocação, hall.lblJogador, hall.lblPontuação); }
  static QStringList linhasDoJogo(const frmHall& hall) {
    return texto(hall.lblColocação_Jogo, hall.lblJogador_Jogo, hall.lblPontuação_Jogo);
  }
};

TEST_F(Hall, FromTheMenuTheBestScoreIsFirstHoweverFewRowsThereAre) {
  struct Caso {
    QList<int> pontos;
    QStringList linhas;
  };
  // Ten empty strings, one for each line of the frame.
  const QStringList vazias(10);
  for (const Caso& caso :
       {Caso{{}, vazias},
        Caso{{20, 350, 70},
             {"", "", "", "", "", "", "", "1º. 01/02/2026 J350 350 pts", "2º. 01/02/2026 J70 70 pts",
              "3º. 01/02/2026 J20 20 pts"}},
        // Rows another copy left beyond ten: only the ten best are shown.
        Caso{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1200},
             {"1º. 01/02/2026 J1200 1.200 pts", "2º. 01/02/2026 J11 11 pts", "3º. 01/02/2026 J10 10 pts",
              "4º. 01/02/2026 J9 9 pts", "5º. 01/02/2026 J8 8 pts", "6º. 01/02/2026 J7 7 pts",
              "7º. 01/02/2026 J6 6 pts", "8º. 01/02/2026 J5 5 pts", "9º. 01/02/2026 J4 4 pts",
              "10º. 01/02/2026 J3 3 pts"}}}) {
    SCOPED_TRACE(caso.pontos.size());
    // Each case starts from an empty table, otherwise rows of the case before would join its
    // ranking.
    var_Conexão_Principal->Execute(QStringLiteral("Delete From tblPontuação"));
    // The date is part of the stored name, so it shows up in the middle of each expected line.
    // With three rows the lines fill from the bottom: seven stay empty and 350 takes the eighth as
    // 1º.
    for (int pontos : caso.pontos) pontuação(QStringLiteral("01/02/2026 J%1").arg(pontos), pontos);
    frmHall hall;
    hall.Load();
    EXPECT_EQ(hall.windowTitle(), QStringLiteral("Hall da Fama"));
    EXPECT_EQ(linhas(hall), caso.linhas);
    // No game was played, so the five ranking lines and both end-of-game labels stay blank.
    EXPECT_EQ(linhasDoJogo(hall), QStringList(5));
    EXPECT_EQ(hall.lblResposta_1->text(), QString());
    EXPECT_EQ(hall.lblResposta_2->text(), QString());
    hall.Unload();
  }
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(Hall, TheGameRankingPutsTheHigherPlayerFirstAmongEqualScores) {
  perguntas(3);
  abreJogo();
  próximaRodada();
  entraNomes({QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")});
  // Marker texts no real score would produce, so any rewrite of the board's labels by the hall
  // would show.
  for (int i = 1; i <= 3; ++i) jogo->lblPontuação[i]->setText(QStringLiteral("score %1").arg(i));
  // Indexed by player number, with entry 0 belonging to nobody: P1 has 30, P2 50 and P3 30. P3
  // therefore comes before P1 in the tie, and the zeros of 4 and 5 give no line because only three
  // names were entered.
  var_Pontuação_Jogadores = {0, 30, 50, 30, 0, 0};
  for (const bool vazia : {true, false}) {
    SCOPED_TRACE(vazia ? "empty table" : "stored scores");
    if (!vazia) pontuação(QStringLiteral("12/12/2026 P2"), 50);
    // Set again on each pass, since the flag is found cleared after the hall unloads.
    var_Fim_de_Jogo = true;
    frmHall hall(jogo.get());
    hall.Load();
    EXPECT_EQ(linhasDoJogo(hall), (QStringList{"1º. P2 50 pts", "2º. P3 30 pts", "3º. P1 30 pts", "", ""}));
    // The end-of-game lines only with stored scores.
    EXPECT_EQ(hall.lblResposta_1->text(), vazia ? QString() : QStringLiteral("Término do jogo!!!"));
    EXPECT_EQ(hall.lblResposta_2->text(), vazia ? QString() : QStringLiteral("Confira a classificação..."));
    hall.Unload();
    // The board keeps its players' scores.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(jogo->lblPontuação[i]->text(), QStringLiteral("score %1").arg(i));
    EXPECT_FALSE(var_Fim_de_Jogo);
  }
}

TEST_F(Hall, TheTenBestScoresAreKeptAcrossGames) {
  perguntas(10);
  // Eight rows leave room for two more before the limit of ten matters.
  for (int pontos : {100, 90, 80, 60, 50, 40, 20, 5}) pontuação(QStringLiteral("01/12/2026 R%1").arg(pontos), pontos);

  // A 50-character name is kept with the date in the 50 characters of the column.
  const QString longo = QStringLiteral("Abcdefghij").repeated(5);
  abreJogo();
  // The counts are right answers per player, worth 10, then 20, then 40: two give 30 points, none
  // gives 0, one gives 10. Eight old rows and three new ones make eleven, so Bia's 0 is the one
  // dropped and R5 stays tenth.
  ASSERT_TRUE(jogaAtéOFim({longo, QStringLiteral("Bia"), QStringLiteral("Caio")}, {2, 0, 1}, [&](frmHall& hall) {
    EXPECT_EQ(linhas(hall)[0], QStringLiteral("1º. 01/12/2026 R100 100 pts"));
    EXPECT_EQ(linhas(hall)[9], QStringLiteral("10º. 01/12/2026 R5 5 pts"));
    EXPECT_EQ(hall.lblResposta_1->text(), QStringLiteral("Término do jogo!!!"));
  }));
  // The date and its blank take 11 characters, leaving 39 of the 50 letters. The capitals inside
  // the typed name are lowered, so only the first A remains.
  const QString guardado = QStringLiteral("12/12/2026 Abcdefghijabcdefghijabcdefghijabcdefghi");
  EXPECT_EQ(guardado.size(), 50);
  EXPECT_EQ(pontuações(), (QStringList{"01/12/2026 R100|100", "01/12/2026 R90|90", "01/12/2026 R80|80",
                                       "01/12/2026 R60|60", "01/12/2026 R50|50", "01/12/2026 R40|40",
                                       guardado + "|30", "01/12/2026 R20|20", "12/12/2026 Caio|10",
                                       "01/12/2026 R5|5"}));

  // A day later, so rows of the second game carry 13/12/2026 and can be told from those of the
  // first.
  fake.clock = fake.clock.addDays(1);
  abreJogo();
  ASSERT_TRUE(jogaAtéOFim({QStringLiteral("Davi"), QStringLiteral("Eva"), QStringLiteral("Fabio")}, {3, 2, 0}));
  // Davi's three right answers make 10 + 20 + 40 = 70 and Eva's two make 30. Of thirteen
  // candidates the lowest three go: Caio's 10, R5 and Fabio's 0. Eva's 30 is listed after the
  // equal score kept from the day before.
  EXPECT_EQ(pontuações(), (QStringList{"01/12/2026 R100|100", "01/12/2026 R90|90", "01/12/2026 R80|80",
                                       "13/12/2026 Davi|70", "01/12/2026 R60|60", "01/12/2026 R50|50",
                                       "01/12/2026 R40|40", guardado + "|30", "13/12/2026 Eva|30",
                                       "01/12/2026 R20|20"}));
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(Hall, ClosingTheHallAfterAGameLeavesTheBoardFinished) {
  perguntas(3);
  abreJogo();
  ASSERT_TRUE(jogaAtéOFim({QStringLiteral("Ana")}, {1}, [&](frmHall& hall) {
    EXPECT_EQ(linhasDoJogo(hall)[0], QStringLiteral("1º. Ana 10 pts"));
    // The answers are still enabled while the hall is up; the board is locked only once it closes.
    EXPECT_TRUE(jogo->fraResposta->isEnabled());
  }));
  for (QGroupBox* painel : {jogo->fraJogadores, jogo->fraResposta, jogo->fraAjuda}) EXPECT_FALSE(painel->isEnabled());
  for (QLabel* rótulo : {jogo->lblResposta_Usuário_1, jogo->lblResposta_Usuário_2, jogo->lblResposta_Usuário_3,
                         jogo->lblResposta_Usuário_4, jogo->lblPontuação_1, jogo->lblPontuação_2, jogo->lblPontuação_3})
    EXPECT_EQ(rótulo->text(), QString()) << rótulo->objectName().toStdString();
  // lblPontuação[1] is the player's own score and survives, unlike lblPontuação_1 to
  // lblPontuação_3, which belong to the turn and are blanked.
  EXPECT_EQ(semBrancos(jogo->lblPontuação[1]->text()), QStringLiteral("10 pts"));
  EXPECT_FALSE(var_Fim_de_Jogo);
  EXPECT_TRUE(jogo->cmdSair->isEnabled());
}

}  // namespace
