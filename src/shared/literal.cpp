/*
 * Escapes a copy of the text; the Like form finishes through the plain one.
 */
#include "shared/literal.h"

QString Literal(const QString& texto) {
  QString escapado = texto;
  escapado.replace(u'\'', QStringLiteral("''"));
  return escapado;
}

QString Literal_Like(const QString& texto) {
  QString escapado;
  for (const QChar c : texto) {
    if (c == u'%' || c == u'_' || c == u'[') escapado += u'[' + QString(c) + u']';
    else escapado += c;
  }
  // For example, 50%'s becomes 50[%]''s.
  return Literal(escapado);
}
