#include "comum/abre_arquivo.h"

#include "platform/desktop/desktop.h"

void Abre_Arquivo(const QString& caminho) {
  if (desktop::ShellOpen(caminho)) return;
  desktop::MsgBox(QStringLiteral("Não foi possível abrir o arquivo \"") + caminho +
                      QStringLiteral("\".\r\nVerifique se há um programa instalado para abri-lo."),
                  desktop::vbExclamation, QStringLiteral("Atenção!!!"));
}
