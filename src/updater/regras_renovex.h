#pragma once
// The three rules of the update run, apart from any file or server.
#include <QDateTime>
#include <QString>

namespace Regras_Renovex {

// Whether a run marker last written at `marcador` is stale at `agora`: only a marker written on an
// earlier day can be, and one written yesterday only once the time of day (as "HH:mm:ss" text)
// has passed the time it was written; one written before yesterday always is.
bool Marcador_Vencido(const QDateTime& marcador, const QDateTime& agora);

// The site's version from the first line of its version file: the line without its surrounding
// blanks, read as a leading number ("abc" is 0), written back as the number's text (" 0124 " is
// "124").
QString Versão_do_Site(const QString& primeira_linha);

// Whether the site's version is newer than the local one, both compared as numbers.
bool Site_Mais_Nova(const QString& versão_site, const QString& versão_local);

}  // namespace Regras_Renovex
