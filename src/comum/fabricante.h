#pragma once
// The maker's addresses, as the program shows them to its users (error boxes, messages, the about
// and exit windows).
#include <QString>

namespace Fabricante {

// Where users write to report a problem or send exported content.
inline const QString Endereço_Email = QStringLiteral("suporte@norvale-roziraatica.com.br");
// The maker's web site.
inline const QString Endereço_Site = QStringLiteral("http://www.norvale-roziraatica.com.br");
// The runtime package the programs need, on the maker's web site.
inline const QString Endereço_Pacote_Runtime =
    QStringLiteral("http://www.norvale-roziraatica.com.br/downloads/DLLs_da_Norvale.exe");

}  // namespace Fabricante
