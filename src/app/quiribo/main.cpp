#include <QApplication>

#include "main/frmPrincipal.h"
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/system.h"
#include "platform/desktop/threads.h"
#include "shared/ajuda.h"
#include "shared/tabelas.h"

namespace {

int Executa(int argc, char** argv) {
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

}  // namespace

int main(int argc, char** argv) {
  const int status = Executa(argc, argv);
  // The threads Qt started (its pool's, for the pictures) have ended wholly before the process exits.
  desktop::AwaitOtherThreads(2000);
  return status;
}
