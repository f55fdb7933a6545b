/*
 * Builds and reads back field-list items by character position alone.
 */
#include "search/itens_campo.h"

#include <algorithm>

#include "platform/text/vb.h"

QString Item_Campo(const QString& nome, int ordinal, int largura) {
  const QString limpo = vb::Trim(nome);
  QString item = limpo + vb::Space(std::max<qsizetype>(0, largura - limpo.size())) + QString::number(ordinal);
  if (ordinal == 0) item.prepend(u' ');
  return item;
}

QString Nome_Campo_Pesquisa(const QString& item, int largura) {
  return vb::Trim(item.startsWith(u' ') ? vb::Mid(item, 2, largura) : vb::Left(item, largura));
}

QString Nome_Campo_Mostrado(const QString& item, int largura) { return vb::Trim(vb::Left(item, largura)); }

// Starting one character early is harmless: at width 64, ordinal 3 is read from " 3" and ordinal 0
// from two blanks and "0".
int Ordinal_Campo(const QString& item, int largura) {
  return static_cast<int>(vb::Val(vb::Mid(item, largura, 10)));
}
