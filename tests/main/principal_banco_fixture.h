#pragma once
// The main window, the login and the screens they open, tested on a program folder whose databases
// were installed by the start-up run and are open as it leaves them, with the settings file beside
// the program. The windows' keys and loading behave as in the program (its hooks are installed).
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

#include "support/banco_instalado.h"

namespace maintest {

class JanelasTest : public testsupport::BancoInstaladoTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `ação` and hands each window that opens modally meanwhile, in order, to the next step
  // (called from the event loop, with the window shown); then waits until every step has had its
  // window and no modal window is left. A window still open after 10 seconds is closed and fails
  // the test.
  using Passo = std::function<void(QWidget&)>;
  void comJanelas(const std::function<void()>& ação, const std::vector<Passo>& passos);

  // A column of a user's row, read afresh; the run counter set directly.
  QVariant doUsuário(const QString& usuário, const QString& coluna);
  void defineExecuções(const QString& usuário, int execuções);

  // The prompts of the boxes shown so far, and how message n shows.
  QStringList boxes() const;
  static QString message(int n);
};

}  // namespace maintest
