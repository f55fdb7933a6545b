/*
 * Measures a number through its VB text and splits a path into mount point and share, with a busy
 * pointer up during each call.
 */
#include "shared/utilitários.h"

#include "platform/desktop/drives.h"
#include "platform/desktop/pointer.h"
#include "platform/text/vb.h"

namespace {
const QString Processamento = QStringLiteral("Ícones\\Processamento.Ico");
}

std::int32_t Lennum(double número) {
  desktop::BusyPointer ponteiro(Processamento);
  return static_cast<std::int32_t>(vb::Len(vb::Trim(vb::Str(número))));
}

QString Obter_Formato_UNC(QString& caminho) {
  desktop::BusyPointer ponteiro(Processamento);
  if (caminho.isEmpty()) return QString();
  // Handled before the mount lookup: "Z:\Fotos" leaves as "Z:" and never reaches MountOf.
  if (caminho.size() >= 2 && caminho.at(1) == u':' && caminho.at(0).isLetter()) {
    caminho = vb::Left(caminho, 2);
    return QString();
  }
  const desktop::Mount montagem = desktop::MountOf(caminho);
  caminho = montagem.point;
  return montagem.share;
}
