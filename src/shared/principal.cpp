/*
 * Finds the main window, first from the registered pointer, then by object name among the
 * top-level windows.
 */
#include "shared/principal.h"

#include <QApplication>
#include <QWidget>

#include "shared/estado.h"

QWidget* Janela_Principal() {
  if (Funções_Públicas::var_Janela_Principal) return Funções_Públicas::var_Janela_Principal;
  for (QWidget* janela : QApplication::topLevelWidgets())
    if (janela->objectName() == QStringLiteral("frmPrincipal")) return janela;
  return nullptr;
}
