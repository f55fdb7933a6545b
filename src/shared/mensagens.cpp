#include "shared/mensagens.h"

#include "platform/desktop/desktop.h"

// Provisional texts; the full tables replace these.
QString Mensagem_Sistema(std::int32_t) { return QString(); }
QString Mensagem_Jogo(std::int32_t) { return QString(); }

void Mensagem(std::int32_t número) {
  const QString texto = número < 100 ? Mensagem_Sistema(número) : Mensagem_Jogo(número);
  desktop::MsgBox(texto + QStringLiteral("!!!"), desktop::vbExclamation, QStringLiteral("Atenção!!!"));
}
