// Renovex: the silent quotation update. No window and no box: the run is the load of frmRenovex;
// its only traces are the files it leaves and, after an error, one record in the log.
#include <QCoreApplication>

#include "platform/desktop/system.h"
#include "updater/frmRenovex.h"
#include "updater/funções_sistema_renovex.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Renovex"));
  // As in the other two programs, whatever Qt itself words is Portuguese; a missing file changes nothing.
  desktop::InstallPlatformTranslations();
  frmRenovex janela;
  janela.Form_Load();  // an error ends the program from within, with a non-zero status
  Funções_Sistema_Renovex::Fecha_Conexão();
  return 0;
}
