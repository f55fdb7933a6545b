// The start dialog: the kind of questions chosen, the board shown over it, and both closing
// together; the game windows' keys.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "platform/desktop/app.h"
#include "quiz/frmInício_Jogo.h"
#include "quiz/jogo_fixture.h"

namespace {

// Drives the modal start dialog and the board it opens from timers, because Show_Modal holds the
// test until the dialog closes. The joga helper runs one callback on each window and clicks the
// button that moves on: cmdOk on the dialog, cmdSair on the board. The last test skips joga and
// shows each window by itself to send it keys.
class InícioJogo : public jogotest::JogoTest {
 protected:
  // Shows the start dialog; `escolhe` acts on it, `noJogo` on the board it opens, which is then
  // closed by its exit. False when the board never showed.
  bool joga(const std::function<void(frmInício_Jogo&)>& escolhe, const std::function<void(frmJogo&)>& noJogo) {
    // Each flag is set before its callback runs, so a watcher acts once even if its window becomes
    // the active modal one again.
    bool abriu = false, escolheu = false;
    // One watcher per window: a timer does not fire again inside its own handler.
    QTimer vigia_início, vigia_jogo;
    // With a zero interval the watcher fires on each pass of the event loop, including the loops
    // that the modal windows run.
    vigia_início.setInterval(0);
    vigia_início.callOnTimeout([&] {
      auto* início = dynamic_cast<frmInício_Jogo*>(QApplication::activeModalWidget());
      if (!início || escolheu) return;
      escolheu = true;
      escolhe(*início);
      QTest::mouseClick(início->cmdOk, Qt::LeftButton);
    });
    vigia_jogo.setInterval(0);
    vigia_jogo.callOnTimeout([&] {
      auto* tabuleiro = dynamic_cast<frmJogo*>(QApplication::activeModalWidget());
      if (!tabuleiro || abriu) return;
      abriu = true;
      noJogo(*tabuleiro);
      QTest::mouseClick(tabuleiro->cmdSair, Qt::LeftButton);
    });
    // Both must be running before Show_Modal, as nothing after that call executes until the dialog
    // has closed.
    vigia_início.start();
    vigia_jogo.start();
    frmInício_Jogo início;
    início.Show_Modal();
    EXPECT_FALSE(início.isVisible());
    return abriu;
  }
};

TEST_F(InícioJogo, TheChosenKindGoesToTheGameAndBothCloseTogether) {
  perguntas(2);
  for (int escolha : {-1, 0, 1, 2}) {
    SCOPED_TRACE(escolha);
    // Cleared so that a kind left by the pass before cannot satisfy the check.
    var_Tipo_Pergunta_Jogo.clear();
    EXPECT_TRUE(joga(
        [&](frmInício_Jogo& início) {
          EXPECT_EQ(início.windowTitle(), QStringLiteral("Início do Jogo"));
          for (QRadioButton* opção : início.optTipo_Pergunta) EXPECT_FALSE(opção->isChecked());
          if (escolha >= 0) início.optTipo_Pergunta[escolha]->setChecked(true);
        },
        [](frmJogo& jogo) { EXPECT_TRUE(jogo.fraJogadores->isEnabled()); }));
    // The index is shifted by one for the pass with no option: -1 gives A, 0 gives G, 1 gives B
    // and 2 gives A again, so choosing nothing equals choosing the third option.
    EXPECT_EQ(var_Tipo_Pergunta_Jogo, QString(QStringLiteral("AGBA")[escolha + 1]));
  }
  // Leaving the board before any name starts no game.
  EXPECT_TRUE(caixas().isEmpty());
  EXPECT_TRUE(mostradas().isEmpty());
}

TEST_F(InícioJogo, AGameWithoutQuestionsTellsSoAndOnlyLeaves) {
  EXPECT_TRUE(joga([](frmInício_Jogo&) {},
                   [&](frmJogo& jogo) {
                     // No question was added, so the message is already there when the board is
                     // seen. The same list after closing shows it is told only once.
                     EXPECT_EQ(caixas(), QStringList{mensagem(102)});
                     EXPECT_FALSE(jogo.fraJogadores->isEnabled());
                     EXPECT_FALSE(jogo.fraResposta->isEnabled());
                     EXPECT_FALSE(jogo.fraAjuda->isEnabled());
                   }));
  EXPECT_EQ(caixas(), QStringList{mensagem(102)});
}

TEST_F(InícioJogo, KeysOfTheGameWindows) {
  // The hooks are shared by the forms, so they are copied here and put back at the end; the
  // quotation hook refers to a local counter.
  const desktop::Form::Hooks guardados = desktop::Form::hooks();
  int citações = 0;
  desktop::Form::hooks().quotation = [&](desktop::Form&) { ++citações; };
  // One question keeps the board from opening with the empty-table message.
  perguntas(1);
  struct Caso {
    std::function<std::unique_ptr<desktop::Form>()> cria;
    QString página;  // "" for none
    bool citação;
  };
  for (const Caso& caso :
       {Caso{[] { return std::make_unique<frmInício_Jogo>(); }, QString(), false},
        Caso{[] { return std::make_unique<frmJogo>(); }, QStringLiteral("Ajuda/Novo Jogo.Html"), true},
        Caso{[] { return std::make_unique<frmHall>(); }, QStringLiteral("Ajuda/Hall da Fama.Html"), true}}) {
    auto janela = caso.cria();
    SCOPED_TRACE(janela->objectName().toStdString());
    fake.opened.clear();
    citações = 0;
    janela->Load();
    janela->show();
    janela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    // Keys go to the focused widget, as a user's would, or to the window itself when nothing in it
    // has the focus.
    QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : janela.get();
    QTest::keyClick(foco, Qt::Key_F1);
    QTest::keyClick(foco, Qt::Key_F10);
    // F1 opens the window's help page and F10 asks for one quotation; the start dialog answers
    // neither.
    EXPECT_EQ(fake.opened, caso.página.isEmpty() ? QStringList() : QStringList{App::File(caso.página)});
    EXPECT_EQ(citações, caso.citação ? 1 : 0);
    janela->close();
  }
  desktop::Form::hooks() = guardados;
}

}  // namespace
