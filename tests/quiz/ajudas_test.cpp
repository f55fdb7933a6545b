// The helps that keep the turn: the die, the apostles and God take wrong answers off the question.
#define QTEST_QPA_MOUSE_HANDLING
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/desktop/controls.h"
#include "quiz/jogo_fixture.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

class Ajudas : public jogotest::JogoTest {
 protected:
  // A one-player game on one question.
  void começa(const QStringList& respostas) {
    pergunta(QStringLiteral("Quem?"), respostas, QStringLiteral("G"));
    abreJogo();
    próximaRodada();
    entraNomes({QStringLiteral("Ana")});
  }
  QStringList respostas() const {
    QStringList textos;
    for (const QRadioButton* resposta : jogo->optResposta) textos << resposta->text();
    return textos;
  }
  QStringList painel() const {
    return {jogo->lblResposta_Usuário_1->text(), jogo->lblResposta_Usuário_2->text(),
            jogo->lblResposta_Usuário_3->text(), jogo->lblResposta_Usuário_4->text()};
  }
};

TEST_F(Ajudas, TheDieRollsUntilOneToThreeAndTheBoardWaitsForIt) {
  começa({"Certa", "Errada a", "Errada b", "Errada c"});
  // Faces 4, none, 5, then 1; one wrong answer goes.
  roteiro({escolhe(4, 7), escolhe(0, 7), escolhe(5, 7), escolhe(1, 7), escolhe(2, 4)});
  QStringList faces;
  fake.onEvents = [&] {
    faces << desktop::Picture(jogo->imgDado).section(u'/', -1);
    // Closing the board, or answering, while the die rolls is refused.
    EXPECT_FALSE(jogo->cmdSair->isEnabled());
    jogo->close();
    EXPECT_TRUE(jogo->isVisible());
    EXPECT_FALSE(jogo->fraResposta->isEnabled());
    responde(0);
  };
  ajuda(3);
  fake.onEvents = nullptr;
  EXPECT_EQ(faces, (QStringList{"Dado 4.Ico", "Dado 4.Ico", "Dado 4.Ico", "Dado 4.Ico", "Dado 5.Ico", "Dado 5.Ico",
                                "Dado 1.Ico", "Dado 1.Ico"}));
  EXPECT_EQ(fake.sleptMs, 4 * 250);
  EXPECT_EQ(painel(), (QStringList{"Respostas", "incorretas", "eliminadas:", "1"}));
  EXPECT_EQ(respostas(), (QStringList{"Certa", "Errada a", "", "Errada c"}));
  EXPECT_TRUE(jogo->chkAjuda[3]->isHidden());
  EXPECT_FALSE(jogo->fraAjuda->isEnabled());
  EXPECT_TRUE(jogo->cmdSair->isEnabled());
  EXPECT_TRUE(jogo->fraResposta->isEnabled());
  // The same player answers.
  EXPECT_EQ(caixas().size(), 1);
  // The next turn starts with a blank die.
  próximaRodada();
  responde(0);
  EXPECT_EQ(desktop::Picture(jogo->imgDado), QString());
}

TEST_F(Ajudas, RemovalStopsWhenNoWrongAnswerIsLeftToRemove) {
  struct Caso {
    int ajuda;
    QStringList respostas, restam;
  };
  for (const Caso& caso : {Caso{5, {"Sim", "Sim", "", "Talvez"}, {"Sim", "Sim", "", ""}},
                           Caso{5, {"Sim", "Não", "Não", "Sim"}, {"Sim", "", "", "Sim"}},
                           Caso{4, {"Sim", "Não", "", ""}, {"Sim", "", "", ""}},
                           Caso{5, {"Sim", "Não", "Talvez", "Nunca"}, {"Sim", "", "", ""}}}) {
    SCOPED_TRACE(caso.respostas.join(u',').toStdString());
    var_Conexão_Principal->Execute(QStringLiteral("Delete From tblPergunta"));
    começa(caso.respostas);
    ajuda(caso.ajuda);
    EXPECT_EQ(respostas(), caso.restam);
    // The player still answers among what is left.
    próximaRodada();
    responde(0);
    EXPECT_EQ(fake.sounds.last().section(u'/', -1), QStringLiteral("acerto.wav"));
    fake.rndValues.clear();
  }
}

}  // namespace
