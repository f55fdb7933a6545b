#pragma once
// The items of the field lists: the field's name padded with blanks to a fixed width, then its
// ordinal (its place in the table, from 0). The item of ordinal 0 gets one blank in front, so that
// in a sorted list the table's first field stays at the top. Names and ordinals are read back from
// an item's text, never from its place in a list. The search dialog uses the width 64, the
// register of search defaults 60.
#include <QString>

constexpr int Largura_Item_Pesquisa = 64;

QString Item_Campo(const QString& nome, int ordinal, int largura = Largura_Item_Pesquisa);

// The searched field's name: after the leading blank, if any, the next `largura` characters,
// trimmed.
QString Nome_Campo_Pesquisa(const QString& item, int largura = Largura_Item_Pesquisa);

// A shown field's name: the first `largura` characters, trimmed.
QString Nome_Campo_Mostrado(const QString& item, int largura = Largura_Item_Pesquisa);

// The ordinal: the number in the 10 characters from character `largura` on.
int Ordinal_Campo(const QString& item, int largura = Largura_Item_Pesquisa);
