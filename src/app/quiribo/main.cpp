#include <QApplication>

#include "main/frmPrincipal.h"
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/system.h"
#include "shared/ajuda.h"
#include "shared/tabelas.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(App::Title());
  // Qt's own boxes, menus and pickers in Portuguese; without the file they stay in English.
  desktop::InstallPlatformTranslations();
  // The program ends through its own exits only (the exit screen, the login's Sair, the main
  // window's box, the error routine), never because a window closed.
  QApplication::setQuitOnLastWindowClosed(false);
  Instala_Ganchos_das_Janelas();
  // However the program ends, what is open in the databases is rolled back and closed first.
  desktop::setEndHook(Reinicia_Estado_Compartilhado);
  frmPrincipal principal;
  principal.Load();
  principal.show();
  return application.exec();
}
