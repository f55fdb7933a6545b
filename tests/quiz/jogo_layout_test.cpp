// The board holds still under the players' hands: a help used, an answer shown in bold or a help
// taken away moves no answer and no help box, and the long texts of a turn show whole.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "quiz/jogo_fixture.h"
#include "support/layout_check.h"

namespace {

class JogoLayout : public jogotest::JogoTest {
 protected:
  // Where every answer and help box is, and the frames around them.
  QStringList lugares() const {
    QStringList mapa;
    QList<QWidget*> controles{jogo->fraResposta, jogo->fraAjuda, jogo->fraPergunta};
    controles << jogo->lblPergunta << jogo->imgDado;
    for (auto* r : jogo->optResposta) controles << r;
    for (auto* c : jogo->chkAjuda) controles << c;
    for (QWidget* c : controles) {
      const QRect r = testsupport::Lugar(*c);
      mapa << QStringLiteral("%1 %2,%3 %4x%5").arg(c->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return mapa;
  }
};

TEST_F(JogoLayout, AnswersAndHelpsKeepTheirPlacesAndLongTextsShowWhole) {
  pergunta(QStringLiteral("Qual destes personagens bíblicos foi lançado na cova dos leões por ter continuado a orar "
                          "três vezes ao dia ao seu Deus?"),
           {QStringLiteral("Daniel, o profeta que servia na corte de Dario"), QStringLiteral("Jonas"),
            QStringLiteral("Sadraque, Mesaque e Abede-Nego, os três amigos"), QStringLiteral("Elias")},
           QStringLiteral("B"));
  perguntas(3);
  abreJogo();
  EXPECT_EQ(testsupport::Problemas_de_Layout(*jogo).join(u'\n'), QString());
  const QStringList antes = lugares();

  próximaRodada();
  entraNomes({QStringLiteral("Maria das Gracas de Albuquerque e Vasconcelos Lima"), QStringLiteral("Bia")});
  ASSERT_EQ(jogo->txtJogador[1]->text().size(), 50);
  EXPECT_EQ(testsupport::Problemas_de_Layout(*jogo).join(u'\n'), QString());
  EXPECT_EQ(lugares(), antes) << "the turn's texts";

  // The apostles: their box goes and two wrong answers empty.
  roteiro({escolhe(1, 4), escolhe(2, 4)});
  ajuda(4);
  ASSERT_TRUE(jogo->chkAjuda[4]->isHidden());
  EXPECT_EQ(lugares(), antes) << "a help used";

  // The right answer in bold while the next player is greeted; then a wrong answer.
  bool visto = false;
  fake.onBox = [&](const testsupport::BoxCall&) {
    visto = true;
    EXPECT_TRUE(jogo->optResposta[0]->font().bold());
    EXPECT_EQ(lugares(), antes) << "the right answer in bold";
    EXPECT_EQ(testsupport::Problemas_de_Layout(*jogo).join(u'\n'), QString());
  };
  próximaRodada();
  responde(0);
  EXPECT_TRUE(visto);
  fake.onBox = nullptr;
  roteiro({escolhe(0, 6)});
  próximaRodada();
  responde(1);
  // Back to the first player, whose apostles are gone.
  ASSERT_TRUE(jogo->chkAjuda[4]->isHidden());
  EXPECT_EQ(lugares(), antes) << "a help taken away, the next turn";
}

}  // namespace
