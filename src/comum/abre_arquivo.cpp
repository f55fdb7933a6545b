#include "comum/abre_arquivo.h"

#include "platform/desktop/desktop.h"

void Abre_Arquivo(const QString& caminho) {
  // The box comes when the opener says it found nothing, however long it takes to say so; the
  // windows go on taking input meanwhile.
  desktop::ShellOpen(caminho, [caminho] {
    desktop::MsgBox(QStringLiteral("Não foi possível abrir o arquivo \"") + caminho +
                        QStringLiteral("\".\r\nVerifique se há um programa instalado para abri-lo."),
                    desktop::vbExclamation, QStringLiteral("Atenção!!!"));
  });
}
