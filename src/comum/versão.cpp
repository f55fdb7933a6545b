/*
 * Builds fixed-width version codes that compare in version order as long as each part is 0 to 999.
 */
#include "comum/versão.h"

#include <algorithm>

#include "platform/text/vb.h"

QString Versão_Numérica(std::int32_t maior, std::int32_t menor, std::int32_t revisão) {
  QString código;
  for (const std::int32_t parte : {maior, menor, revisão}) {
    const QString dígitos = vb::Trim(vb::Str(static_cast<double>(parte)));
    // max keeps the count from going negative: 1234 has four digits and gets no zeros.
    código += vb::String(std::max<int>(0, 3 - static_cast<int>(vb::Len(dígitos))), u'0') + dígitos;
  }
  return QString::number(código.toLongLong());
}

qint64 Código_Versão(std::int32_t maior, std::int32_t menor, std::int32_t revisão) {
  return Versão_Numérica(maior, menor, revisão).toLongLong();
}
