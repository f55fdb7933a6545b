#include "shared/senha.h"

#include <limits>

#include "platform/error.h"
#include "platform/text/vb.h"

std::int32_t Codifica_Senha(const QString& senha) {
  const QString minúscula = vb::LCase(senha);
  std::int64_t soma = 0;
  for (qsizetype posição = 1; posição <= minúscula.size(); ++posição) {
    soma += (12 + posição) * vb::Asc(minúscula.mid(posição - 1, 1));
    // A 32-bit sum, as the stored column: past its limit VB stops with an overflow.
    if (soma > std::numeric_limits<std::int32_t>::max()) throw vb::Error(6, QStringLiteral("Overflow"));
  }
  return static_cast<std::int32_t>(soma);
}
