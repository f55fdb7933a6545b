/*
 * Plays a test's answers to modal windows from inside the event loop those windows run.
 * Com_Janelas polls for the active modal window and pairs each newly seen one with the next step,
 * while a second timer limits the whole run. The other two functions supply a ready step and a run
 * built on it.
 */
#include "support/janelas_modais.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "logs/frmImpressão_Log_De_Ocorrências.h"
#include "shared/frmImpressão.h"

namespace testsupport {

void Com_Janelas(const std::function<void()>& ação, const std::vector<Passo_Janela>& passos) {
  size_t próximo = 0;
  QPointer<QWidget> atendida;
  QTimer vigia;
  vigia.callOnTimeout([&] {
    QWidget* janela = QApplication::activeModalWidget();
    // A window still open after its step is not given the next one; `atendida` turns null when
    // that window is destroyed.
    if (!janela || janela == atendida || !janela->isVisible() || próximo >= passos.size()) return;
    atendida = janela;
    // Run apart from the watch, so that a step may open further windows and have them served.
    QTimer::singleShot(0, janela, [passo = passos[próximo++], alvo = QPointer<QWidget>(janela)] {
      if (alvo) passo(*alvo);
    });
  });
  vigia.start(5);
  bool esgotado = false;
  QTimer guarda;
  guarda.setSingleShot(true);
  guarda.callOnTimeout([&] {
    esgotado = true;
    while (QWidget* janela = QApplication::activeModalWidget()) janela->hide();
  });
  guarda.start(10000);

  // May block in a modal window's own loop, so both timers must already be running.
  ação();
  (void)QTest::qWaitFor([&] { return esgotado || (próximo == passos.size() && !QApplication::activeModalWidget()); }, 10000);
  EXPECT_FALSE(esgotado) << "a window was left open";
  EXPECT_EQ(próximo, passos.size()) << "fewer windows opened than expected";
}

Passo_Janela Confirma_Impressão() {
  return [](QWidget& w) { QTest::mouseClick(dynamic_cast<frmImpressão&>(w).cmdOk, Qt::LeftButton); };
}

void Imprime_Log_de_Ocorrências() {
  frmImpressão_Log_De_Ocorrências janela;
  Com_Janelas([&] { janela.cmdOk_Click(); }, {Confirma_Impressão()});
}

}  // namespace testsupport
