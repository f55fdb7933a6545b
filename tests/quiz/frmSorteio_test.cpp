// The draw of winning numbers with chance scripted through the fake desktop: the animation, the
// choice that never repeats a number, the history of fourteen, the end of the range and clicks that
// arrive while a draw lets events through.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/desktop/numberbox.h"
#include "quiz/frmSorteio.h"
#include "shared/estado.h"
#include "shared/mensagens.h"
#include "support/registros.h"

using namespace Funções_Públicas;

namespace {

// Holds one draw window and the means to steer it. roteiro queues the random values a draw will
// use, fim sets the end of the range, sorteia runs the click handler to its end and returns the
// newest number, and histórico reads the boxes. Successive draws share the one queue, so each
// roteiro needs the same end as the draw that consumes it; a wrong count of values would shift
// what the later draws read.
class SorteioContemplados : public testsupport::EstadoLimpoTest {
 protected:
  void SetUp() override {
    EstadoLimpoTest::SetUp();
    janela = std::make_unique<frmSorteio>();
    janela->Load();
    fake.pointers.clear();
  }
  void TearDown() override {
    janela.reset();
    EstadoLimpoTest::TearDown();
  }

  // The animation's stages for an end of range: from 6 down to the first whose limit lies below it.
  static int estágios(int final) {
    // For an end of 100, s falls from 6 to 2 past 999999, 99999, 9999 and 999; then 99 lies below
    // the end and 7 - 2 gives five stages. An end of 99 passes the limit 99 too and gives six, the
    // ceiling, because s stops at 1.
    int s = 6;
    for (int limite = 999999; limite >= final && s > 1; limite /= 10) --s;
    return 7 - s;
  }
  // Scripts one draw: the animation's numbers, then one try of five numbers for each of `tentativas`
  // (the last of the five is the one that counts).
  void roteiro(int final, std::initializer_list<int> tentativas) {
    for (int i = 0; i < 50 * estágios(final); ++i) fake.rndValues.push_back(0.5f);
    for (int número : tentativas) {
      for (int i = 0; i < 4; ++i) fake.rndValues.push_back(0.0f);
      // The half puts the value in the middle of the number's slice of 0 to 1, away from rounding
      // at the edges: 2 out of 3 gives 1.5 / 3 = 0.5, and 0.5 * 3 = 1.5 lies inside the second
      // unit.
      fake.rndValues.push_back((número - 0.5f) / final);
    }
  }
  void fim(int final) { janela->nbNúmero_Final->setValue(final); }
  // A refused draw leaves the boxes as they were, so the result is then the previous number again.
  int sorteia() {
    janela->cmdSorteia_Click();
    return static_cast<int>(janela->nbNúmero_Contemplado[0]->Value());
  }
  QList<int> histórico() const {
    QList<int> números;
    for (auto* caixa : janela->nbNúmero_Contemplado) números << static_cast<int>(caixa->Value());
    return números;
  }
  QStringList boxes() const {
    QStringList textos;
    for (const auto& caixa : fake.boxes) textos << caixa.prompt;
    return textos;
  }
  static QString message(int n) { return Mensagem_Sistema(n) + QStringLiteral("!!!"); }

  std::unique_ptr<frmSorteio> janela;
};

TEST_F(SorteioContemplados, AFreshWindowDrawsOneAfterTheWholeAnimationThenHasNothingLeft) {
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Sorteio de Contemplados"));
  EXPECT_EQ(janela->HelpTopic(), QStringLiteral("Sorteio de Contemplados"));
  EXPECT_EQ(var_Rotina_Atual, QStringLiteral("frmSorteio"));
  EXPECT_EQ(janela->nbNúmero_Inicial->Value(), 1);
  EXPECT_EQ(janela->nbNúmero_Final->Value(), 1);
  EXPECT_EQ(janela->nbNúmero_Sorteado->Value(), 999999);
  EXPECT_EQ(janela->fraSorteio->title(), QStringLiteral("Números Já Contemplados:"));
  EXPECT_EQ(janela->cmdSorteia->text(), QStringLiteral("Novo Sorteio"));

  // The animation's first stage draws up to six times the largest number; the box shows it whole.
  fake.rndValues = {0.99999f};
  EXPECT_EQ(sorteia(), 1);
  // Six stages of 50 steps and the five numbers of one try let events through once each: 305 in
  // all.
  EXPECT_EQ(fake.events, 6 * 50 + 5);
  EXPECT_EQ(fake.randomizes, 1);
  EXPECT_EQ(janela->nbNúmero_Sorteado->Value(), 1);
  EXPECT_TRUE(janela->fraSorteio->isVisibleTo(janela.get()));
  EXPECT_EQ(fake.pointers.last(), QStringLiteral("0"));
  EXPECT_TRUE(fake.pointers.contains(QStringLiteral("99 ") + file(QStringLiteral("Ícones/Processamento.Ico"))));
  EXPECT_EQ(boxes(), QStringList());

  sorteia();
  EXPECT_EQ(boxes(), QStringList{message(24)});
  // The unchanged count shows that the refusal comes before any animation.
  EXPECT_EQ(fake.events, 6 * 50 + 5);
}

TEST_F(SorteioContemplados, TheAnimationStopsAtTheFirstStageBelowTheEnd) {
  for (auto [final, vistos] : std::initializer_list<std::pair<int, int>>{
           {99, 6}, {100, 5}, {99999, 3}, {100000, 2}, {999999, 2}}) {
    SCOPED_TRACE(final);
    // The counter adds up over draws, so each pass starts it from zero. The ends grow from pass to
    // pass, which leaves a free number for each draw.
    fake.events = 0;
    fim(final);
    sorteia();
    EXPECT_EQ(fake.events, 50 * vistos + 5);
  }
}

TEST_F(SorteioContemplados, EveryNumberOfTheRangeComesOnceAndTheChoiceRepeatsUntilItIsNew) {
  fim(3);
  roteiro(3, {2});
  roteiro(3, {2, 2, 3});
  roteiro(3, {3, 2, 1});
  EXPECT_EQ(sorteia(), 2);
  EXPECT_EQ(sorteia(), 3);
  EXPECT_EQ(sorteia(), 1);
  // Empty only if each rejected try used up exactly five values: the three draws take 305, 315 and
  // 315.
  EXPECT_TRUE(fake.rndValues.empty());
  EXPECT_EQ(boxes(), QStringList());
  sorteia();
  EXPECT_EQ(boxes(), QStringList{message(24)});
  EXPECT_EQ(histórico().mid(0, 4), (QList<int>{1, 3, 2, 0}));
}

TEST_F(SorteioContemplados, TheHistoryShowsTheLastFourteenNewestFirstAndTheStartOfTheRangeIsIgnored) {
  janela->nbNúmero_Inicial->setValue(50);
  fim(100);
  for (int k = 1; k <= 15; ++k) roteiro(100, {k});
  for (int k = 1; k <= 15; ++k) EXPECT_EQ(sorteia(), k);
  EXPECT_EQ(histórico(), (QList<int>{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
  // The first scrolled out of view but is still never drawn again.
  roteiro(100, {1, 16});
  // A search limited to the visible boxes would accept the 1 here.
  EXPECT_EQ(sorteia(), 16);
}

TEST_F(SorteioContemplados, MoreThanAThousandNumbersAreDrawnWithoutRepeating) {
  fim(2000);
  QSet<int> vistos;
  for (int i = 0; i < 1001; ++i) vistos.insert(sorteia());
  EXPECT_EQ(vistos.size(), 1001);
  EXPECT_FALSE(vistos.contains(0));
  EXPECT_LE(*std::max_element(vistos.begin(), vistos.end()), 2000);
  EXPECT_EQ(boxes(), QStringList());
}

TEST_F(SorteioContemplados, AnEndLoweredBelowTheNumbersDrawnEndsTheDrawInsteadOfLoopingForEver) {
  fim(5);
  roteiro(5, {1});
  roteiro(5, {2});
  roteiro(5, {3});
  for (int i = 0; i < 3; ++i) sorteia();
  // Three numbers are drawn against an end of 2, so comparing the count with the end for equality
  // would miss that 1 and 2 are both gone.
  fim(2);
  sorteia();
  EXPECT_EQ(boxes(), QStringList{message(24)});
  EXPECT_EQ(histórico()[0], 3);
  // One number of the lowered range is still free: the draw finds it.
  fim(4);
  fake.boxes.clear();
  roteiro(4, {2, 1, 3, 4});
  EXPECT_EQ(sorteia(), 4);
  sorteia();
  EXPECT_EQ(boxes(), QStringList{message(24)});
}

TEST_F(SorteioContemplados, ReopeningTheWindowForgetsTheHistory) {
  janela->nbNúmero_Final->setValue(9);
  EXPECT_NE(sorteia(), 0);
  janela->cmdSair_Click();
  EXPECT_FALSE(janela->IsLoaded());
  janela->Load();
  EXPECT_EQ(histórico(), QList<int>(14, 0));
  EXPECT_EQ(janela->nbNúmero_Final->Value(), 1);
  EXPECT_EQ(janela->nbNúmero_Sorteado->Value(), 999999);
  // With the end back at 1 only the number 1 can come; if an earlier 1 were still remembered,
  // message 24 would appear instead.
  EXPECT_EQ(sorteia(), 1);
  EXPECT_EQ(boxes(), QStringList());
}

TEST_F(SorteioContemplados, ClicksDuringADrawDoNothingAndTheWindowClosesOnlyAfterIt) {
  janela->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
  fim(10);
  roteiro(10, {7});
  // The 8 is bait: a click that started a second draw would put it in the history, where the
  // second box must still hold 0.
  roteiro(10, {8});
  bool clicou = false;
  fake.onEvents = [&] {
    if (clicou) return;
    clicou = true;
    EXPECT_FALSE(janela->fraSorteio->isVisibleTo(janela.get()));
    QTest::mouseClick(janela->cmdSorteia, Qt::LeftButton);
    QTest::mouseClick(janela->cmdSair, Qt::LeftButton);
    EXPECT_TRUE(janela->isVisible());
    janela->close();
    EXPECT_TRUE(janela->isVisible());
  };
  EXPECT_EQ(sorteia(), 7);
  EXPECT_EQ(histórico()[1], 0);
  EXPECT_FALSE(janela->isVisible());
}

TEST_F(SorteioContemplados, TheRangeBoxTakesOnlyWholeNumbersInItsRange) {
  desktop::NumberBox* final = janela->nbNúmero_Final;
  final->setFocus();
  for (auto [digitado, valor] : std::initializer_list<std::pair<const char*, double>>{
           {"250", 250}, {"1000000", 999999}, {"abc", 1}, {"12,5", 125}}) {
    SCOPED_TRACE(digitado);
    // Each case starts from 1, which is also what refused letters leave behind. The comma of 12,5
    // is dropped and the digits join into 125.
    final->setValue(1);
    final->selectAll();
    QTest::keyClicks(final, QString::fromUtf8(digitado));
    final->interpretText();
    EXPECT_EQ(final->Value(), valor);
  }
  // Pasted text is refused.
  final->setValue(7);
  QApplication::clipboard()->setText(QStringLiteral("muitos"));
  final->selectAll();
  QTest::keyClick(final, Qt::Key_V, Qt::ControlModifier);
  final->interpretText();
  EXPECT_EQ(final->Value(), 7);
}

}  // namespace
