#pragma once
// Serving the modal windows a test's action opens, as a user would answer them.
#include <QWidget>
#include <functional>
#include <vector>

namespace testsupport {

// Runs `ação` and hands each window that opens modally meanwhile, in order, to the next step
// (called from the event loop, with the window shown); then waits until every step has had its
// window and no modal window is left. A window still open after 10 seconds is closed and fails the
// test, as do fewer windows than steps.
using Passo_Janela = std::function<void(QWidget&)>;
void Com_Janelas(const std::function<void()>& ação, const std::vector<Passo_Janela>& passos);

// The print dialog's OK, pressed as the user presses it.
Passo_Janela Confirma_Impressão();

// The activity-log report run as a user runs it: OK on its window, then OK on the print dialog.
void Imprime_Log_de_Ocorrências();

}  // namespace testsupport
