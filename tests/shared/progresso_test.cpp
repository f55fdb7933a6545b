// The progress of a long loop: the bar and the caption of the window that runs it.
#include <QProgressBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/desktop/app.h"
#include "shared/estado.h"
#include "shared/progresso.h"
#include "support/program_folder.h"

namespace {

using namespace Funções_Públicas;
using testsupport::ProgramFolderTest;

QString L(const char* utf8) { return QString::fromUtf8(utf8); }

// The window is built with the fixture, before SetUp runs, so a QApplication must exist by then.
// It owns the bar, which goes with it at the end of the test.
class Progresso : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // The tested routines are handed the window and not the bar, so the bar has to be reachable as
    // its child.
    barra = new QProgressBar(&janela);
    barra->setObjectName(L("pgbBarra_De_Progresso"));
  }
  QWidget janela;
  QProgressBar* barra = nullptr;
};

TEST_F(Progresso, CaptionTellsTimeLeftItemAndShare) {
  struct Caso {
    const char* nome;
    const char* início;  // var_Início_Processamento; the clock stands at 14:30:00
    int de;
    double total, atual;
    // The bar's expected range and value. QProgressBar ignores a value outside its range, so an
    // item past the total has to arrive already cut to the maximum (12 of 10 shows 10), and item 0
    // raised to the minimum of 1.
    int mínimo, máximo, valor;
    const char* legenda;
  };
  // The time left is the time per item so far, times the items still to come. In "middle", 150
  // seconds for 50 items is 3 seconds each, and 150 items more give 7:30. In "days and thousands",
  // one hour for 3 items is 20 minutes each, and 1497 more give 499 hours, or 20 days and 19
  // hours. Past the total, or with a zero item or total, it stays at zero. Where the total is not
  // above the start, the maximum becomes the start plus one.
  const Caso casos[] = {
      {"start", "14:30:00", 1, 200, 1, 1, 200, 1,
       "Terminará em 0 dias e 00:00:00 hs    Processando 1 de 200    (0,50%)"},
      {"middle", "14:27:30", 1, 200, 50, 1, 200, 50,
       "Terminará em 0 dias e 00:07:30 hs    Processando 50 de 200    (25,00%)"},
      {"end", "14:20:00", 1, 200, 200, 1, 200, 200,
       "Terminará em 0 dias e 00:00:00 hs    Processando 200 de 200    (100,00%)"},
      {"days and thousands", "13:30:00", 1, 1500, 3, 1, 1500, 3,
       "Terminará em 20 dias e 19:00:00 hs    Processando 3 de 1.500    (0,20%)"},
      {"thousands of days", "13:30:00", 1, 100000, 1, 1, 100000, 1,
       "Terminará em 4.166 dias e 15:00:00 hs    Processando 1 de 100.000    (0,00%)"},
      {"total equal to the start", "14:29:00", 1, 1, 1, 1, 2, 1,
       "Terminará em 0 dias e 00:00:00 hs    Processando 1 de 1    (100,00%)"},
      {"past the total", "14:29:00", 1, 10, 12, 1, 10, 10,
       "Terminará em 0 dias e 00:00:00 hs    Processando 12 de 10    (120,00%)"},
      {"zero total", "14:29:00", 1, 0, 1, 1, 2, 1,
       "Terminará em 0 dias e 00:00:00 hs    Processando 1 de 0    (0,00%)"},
      {"zero item", "14:29:00", 1, 200, 0, 1, 200, 1,
       "Terminará em 0 dias e 00:00:00 hs    Processando 0 de 200    (0,00%)"},
  };
  for (const Caso& c : casos) {
    var_Início_Processamento = QTime::fromString(L(c.início), L("HH:mm:ss"));
    Barra_de_Progresso(c.de, c.total, c.atual, janela);
    EXPECT_EQ(janela.windowTitle(), L(c.legenda)) << c.nome;
    EXPECT_EQ(barra->minimum(), c.mínimo) << c.nome;
    EXPECT_EQ(barra->maximum(), c.máximo) << c.nome;
    EXPECT_EQ(barra->value(), c.valor) << c.nome;
  }
  EXPECT_TRUE(fake.boxes.empty());
  // Left by the last case, which began at 14:29 against a clock at 14:30.
  EXPECT_EQ(var_Tempo_Decorrido, QTime(0, 1));
  EXPECT_EQ(fake.pointers.first(), L("99 ") + App::Path() + L("/Ícones/Processamento.Ico"));
  EXPECT_EQ(fake.pointers.last(), L("0"));
}

TEST_F(Progresso, ALoopAcrossMidnightCountsTheTimeAcrossIt) {
  var_Início_Processamento = QTime(23, 59, 0);
  // The start is a bare time of day, so an end earlier than it has to be read as the next day: 2
  // minutes for 50 items leave 6 minutes for the other 150.
  fake.clock = QDateTime(QDate(2026, 12, 13), QTime(0, 1, 0));
  Barra_de_Progresso(1, 200, 50, janela);
  EXPECT_EQ(janela.windowTitle(), L("Terminará em 0 dias e 00:06:00 hs    Processando 50 de 200    (25,00%)"));
  EXPECT_EQ(var_Tempo_Decorrido, QTime(0, 2));
}

TEST_F(Progresso, ALoopCalledForEveryItemEndsShowingItsLastExactly) {
  var_Início_Processamento = QTime(14, 30, 0);
  // The clock does not move during these calls, so the last item has to be shown however little
  // time has passed since the one before it.
  for (int item = 1; item <= 5000; ++item) Barra_de_Progresso(1, 5000, item, janela);
  EXPECT_EQ(janela.windowTitle(), L("Terminará em 0 dias e 00:00:00 hs    Processando 5.000 de 5.000    (100,00%)"));
  EXPECT_EQ(barra->value(), 5000);
  // A new loop on the same window shows its first item at once.
  Barra_de_Progresso(1, 10, 1, janela);
  EXPECT_EQ(janela.windowTitle(), L("Terminará em 0 dias e 00:00:00 hs    Processando 1 de 10    (10,00%)"));
  EXPECT_EQ(barra->maximum(), 10);
}

TEST_F(Progresso, ALoopThatEndsShortOfItsTotalEndsAtItsLastStepAndAHundredPercent) {
  struct Caso {
    const char* nome;
    int de;
    int total, último;  // the loop's total and the last item it showed (rows skipped or left unread)
    const char* legenda;
    int mínimo, máximo;
  };
  const Caso casos[] = {
      {"an export that passed over three rows", 0, 257, 254,
       "Terminará em 0 dias e 00:00:00 hs    Processando 257 de 257    (100,00%)", 0, 257},
      {"a report that stopped at its last day", 1, 1200, 17,
       "Terminará em 0 dias e 00:00:00 hs    Processando 1.200 de 1.200    (100,00%)", 1, 1200},
      {"one item", 1, 1, 1, "Terminará em 0 dias e 00:00:00 hs    Processando 1 de 1    (100,00%)", 1, 2},
  };
  for (const Caso& c : casos) {
    var_Início_Processamento = QTime(14, 29, 0);
    for (int item = c.de; item <= c.último; ++item) Barra_de_Progresso(c.de, c.total, item, janela);
    // Only the start and the total are passed, not the last item shown: after item 254 of 257 the
    // caption still has to reach 257. With one item the range is 1 to 2, and the value goes to 2.
    Barra_de_Progresso_Concluída(c.de, c.total, janela);
    EXPECT_EQ(janela.windowTitle(), L(c.legenda)) << c.nome;
    EXPECT_EQ(barra->minimum(), c.mínimo) << c.nome;
    EXPECT_EQ(barra->maximum(), c.máximo) << c.nome;
    EXPECT_EQ(barra->value(), barra->maximum()) << c.nome;
  }
  // A loop with nothing to do leaves the window as it was.
  janela.setWindowTitle(L("Exportação"));
  Barra_de_Progresso_Concluída(1, 0, janela);
  EXPECT_EQ(janela.windowTitle(), L("Exportação"));
  EXPECT_TRUE(fake.boxes.empty());
}

TEST_F(Progresso, AWindowWithoutTheBarGoesToTheErrorRoutine) {
  delete barra;
  // The error routine ends the program by throwing ProgramEnded, which lets the test go on and
  // look at the pointer and the log.
  EXPECT_THROW(Barra_de_Progresso(1, 200, 50, janela), desktop::ProgramEnded);
  EXPECT_EQ(fake.pointers.last(), L("0"));
  EXPECT_TRUE(QString::fromLatin1(readFile(L("Log de Ocorrências.Log"))).contains(L("Barra_de_Progresso")));
}

}  // namespace
