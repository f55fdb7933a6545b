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
#include "support/janelas_modais.h"

namespace maintest {

class JanelasTest : public testsupport::BancoInstaladoTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // testsupport::Com_Janelas.
  using Passo = testsupport::Passo_Janela;
  void comJanelas(const std::function<void()>& ação, const std::vector<Passo>& passos);

  // A column of a user's row, read afresh; the run counter set directly.
  QVariant doUsuário(const QString& usuário, const QString& coluna);
  void defineExecuções(const QString& usuário, int execuções);

  // The prompts of the boxes shown so far, and how message n shows.
  QStringList boxes() const;
  static QString message(int n);
};

}  // namespace maintest
