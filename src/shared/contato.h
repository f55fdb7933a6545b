#pragma once
// The maker's addresses: the contact e-mail and the web site.
#include <QString>

inline const QString Endereço_Email_Tadeno = QStringLiteral("tadeno@norvale.com.br");
inline const QString Endereço_Site_Norvale = QStringLiteral("http://www.norvale.com.br");
