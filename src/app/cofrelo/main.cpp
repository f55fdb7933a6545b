#include <QApplication>

#include "backup/frmCofrelo.h"
#include "backup/funções_sistema.h"
#include "platform/desktop/app.h"
#include "platform/desktop/form.h"
#include "platform/desktop/system.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  App::setTitle(QStringLiteral("Cofrelo"));
  QApplication::setApplicationName(App::Title());
  // Qt's own boxes, menus and pickers in Portuguese; without the file they stay in English.
  desktop::InstallPlatformTranslations();
  // F1 opens the window's page through Cofrelo's own help routine; there is no quotation key.
  desktop::Form::hooks().help = [](desktop::Form& janela) { Funções_Sistema::Ajuda(janela.HelpTopic()); };
  desktop::Form::hooks().quotation = nullptr;
  frmCofrelo janela;
  janela.setAttribute(Qt::WA_QuitOnClose, true);
  janela.Load();
  janela.show();
  // The program ends with its window.
  return application.exec();
}
