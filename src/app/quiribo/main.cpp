#include <QApplication>
#include <QMainWindow>

#include "platform/desktop/app.h"
#include "shared/ajuda.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(App::Title());
  Instala_Ganchos_das_Janelas();
  QMainWindow window;
  window.setObjectName(QStringLiteral("frmPrincipal"));
  window.setWindowTitle(App::Title() + QStringLiteral(" v. ") + App::Version());
  window.resize(800, 600);
  window.show();
  return application.exec();
}
