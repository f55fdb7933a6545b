/*
 * Decides from its arguments alone whether a run marker is stale and whether the site's version
 * number is larger.
 */
#include "updater/regras_renovex.h"

#include "platform/text/vb.h"

namespace Regras_Renovex {

bool Marcador_Vencido(const QDateTime& marcador, const QDateTime& agora) {
  const QDateTime hoje(agora.date(), QTime(0, 0));
  if (!(hoje > marcador)) return false;
  const QString hora_marcador = vb::Mid(vb::FormatDateTime(marcador), 12, 8);
  const QString hora_agora = vb::FormatTime(agora.time());
  // A marker from yesterday 10:00:00 is still fresh today at 10:00:00 and stale at 10:00:01.
  return !(marcador.addDays(1) > hoje && hora_agora <= hora_marcador);
}

QString Versão_do_Site(const QString& primeira_linha) { return vb::CStr(vb::Val(vb::Trim(primeira_linha))); }

bool Site_Mais_Nova(const QString& versão_site, const QString& versão_local) {
  return vb::Val(versão_site) > vb::Val(versão_local);
}

}  // namespace Regras_Renovex
