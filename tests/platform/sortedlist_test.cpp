// The window kit's sorted drop-down list.
#include <QTest>
#include <gtest/gtest.h>

#include "platform/desktop/sortedlist.h"

namespace {

TEST(SortedListTest, ItemsKeepTheDatabasesOrderAndAddingChoosesNothing) {
  desktop::SortedList lista;
  int cliques = 0;
  lista.onClick = [&] { ++cliques; };
  for (const char* item : {"tipo", "Ávila", "Código", " Pergunta", "abc", "Zeta", "código_2", "Av"})
    lista.AddItem(QString::fromUtf8(item));
  QStringList itens;
  for (int i = 0; i < lista.ListCount(); ++i) itens << lista.List(i);
  EXPECT_EQ(itens, (QStringList{" Pergunta", "abc", "Av", "Ávila", "Código", "código_2", "tipo", "Zeta"}));
  EXPECT_EQ(lista.ListIndex(), -1);
  EXPECT_EQ(lista.Text(), QString());
  EXPECT_EQ(cliques, 0);

  // A choice from code clicks, also when the item was already chosen; an item added keeps it.
  lista.setListIndex(4);
  lista.setListIndex(4);
  EXPECT_EQ(cliques, 2);
  lista.AddItem(QStringLiteral("Aa"));
  EXPECT_EQ(lista.Text(), QStringLiteral("Código"));
  EXPECT_EQ(cliques, 2);
}

}  // namespace
