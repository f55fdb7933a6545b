/*
 * Builds databases for the tests through the catalog and connection objects, and turns what they
 * hold into plain values a test can compare. A test creates or opens a file through the fixture
 * class, which leaves its shared catalog on the connection it returns. Tables are then built on
 * that catalog from short text definitions, and the schema is read back through it as text. The
 * query helpers take a connection instead, so they also work on one the catalog has since left.
 */
#include "platform/ado/ado_fixture.h"

#include "platform/desktop/app.h"

namespace adotest {

QString openString(const QString& file) {
  return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=") + App::Path() + QStringLiteral("\\Dados\\") +
         file + QStringLiteral(";Jet OLEDB:Database Password=pravo");
}

QString createString(const QString& file) {
  return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + App::Path() + QStringLiteral("\\Dados\\") +
         file + QStringLiteral(";Jet OLEDB:Database Password=pravo");
}

void buildTable(const ado::CatalogPtr& catalog, const QString& name, std::initializer_list<Col> columns,
                const QStringList& indexes, const QStringList& keys) {
  auto table = ado::make_table();
  table->setName(name);
  // The parent catalog is set before the columns because provider properties such as AutoIncrement
  // cannot be found on a table without one; the lookup raises adErrItemNotFound.
  table->setParentCatalog(catalog);
  for (const Col& c : columns) {
    table->Columns().Append(c.name, c.type, c.size);
    if (c.autoIncrement) table->Columns(c.name).Properties("AutoIncrement").setValue(true);
    if (c.allowZeroLength) table->Columns(c.name).Properties("Jet OLEDB:Allow Zero Length").setValue(true);
  }
  catalog->Tables().Append(table);
  // Fetched again by name, so that the indexes and keys below go onto the stored table.
  table = catalog->Tables(name);
  for (const QString& definition : indexes) {
    auto index = ado::make_index();
    // "idxPontuação:Pontuação" gives the name idxPontuação and the single column Pontuação; commas
    // separate further columns, whose order is kept.
    index->setName(definition.section(u':', 0, 0));
    for (const QString& c : definition.section(u':', 1).split(u',')) index->Columns().Append(c);
    table->Indexes().Append(index);
  }
  for (const QString& definition : keys) {
    auto key = ado::make_key();
    key->setName(definition.section(u':', 0, 0));
    // "idxTabela_Usuário:1:Tabela,Usuário" gives kind 1 on two columns. The number is cast
    // unchecked, and a kind that is not a number becomes 0.
    key->setType(static_cast<ado::KeyTypeEnum>(definition.section(u':', 1, 1).toInt()));
    for (const QString& c : definition.section(u':', 2).split(u',')) key->Columns().Append(c);
    table->Keys().Append(key);
  }
}

QString describe(const ado::CatalogPtr& catalog) {
  QString out;
  for (int t = 0; t < catalog->Tables().Count(); ++t) {
    auto table = catalog->Tables(t);
    out += QStringLiteral("%1\n").arg(table->Name());
    for (int c = 0; c < table->Columns().Count(); ++c) {
      auto& column = table->Columns(c);
      out += QStringLiteral("  %1 %2").arg(column.Name()).arg(column.Type());
      // A size of 0 is left out, so an integer column reads "Versão_Maior 3" and a text column
      // "Estado 130(20)".
      if (column.DefinedSize()) out += QStringLiteral("(%1)").arg(column.DefinedSize());
      if (column.Properties("AutoIncrement").Value().toBool()) out += QStringLiteral(" AI");
      if (column.Properties("Jet OLEDB:Allow Zero Length").Value().toBool()) out += QStringLiteral(" AZL");
      out += u'\n';
    }
    for (int i = 0; i < table->Indexes().Count(); ++i) {
      auto index = table->Indexes().Item(i);
      QStringList cols;
      for (int k = 0; k < index->Columns().Count(); ++k) cols << index->Columns().Item(k);
      // Primary is tested first, so a primary index is never marked unique as well.
      out += QStringLiteral("  index %1 (%2)%3\n")
                 .arg(index->Name(), cols.join(u','),
                      index->PrimaryKey() ? QStringLiteral(" primary") : index->Unique() ? QStringLiteral(" unique") : QString());
    }
    for (int k = 0; k < table->Keys().Count(); ++k) {
      auto key = table->Keys().Item(k);
      out += QStringLiteral("  key %1 kind %2 (%3)\n").arg(key->Name()).arg(key->Type()).arg(key->Columns().names().join(u','));
    }
  }
  return out;
}

// A query without rows gives an invalid QVariant, which toInt() turns into 0.
QVariant scalar(const ado::ConnectionPtr& connection, const QString& sql) {
  auto rs = connection->Execute(sql);
  if (rs->EOF_()) return {};
  return rs->Fields(0).Value();
}

QStringList column(const ado::ConnectionPtr& connection, const QString& sql, const QString& field) {
  QStringList out;
  auto rs = connection->Execute(sql);
  while (!rs->EOF_()) {
    const QVariant v = rs->Fields(field).Value();
    // Null arrives as an invalid QVariant; an empty text is valid and stays empty, so the two
    // remain distinct.
    out << (v.isValid() ? v.toString() : QStringLiteral("<null>"));
    rs->MoveNext();
  }
  return out;
}

ado::ConnectionPtr AdoTest::createDatabase(const QString& file) {
  catalog = ado::make_catalog();
  catalog->Create(createString(file));
  return openDatabase(file);
}

ado::ConnectionPtr AdoTest::openDatabase(const QString& file) {
  auto connection = ado::make_connection();
  connection->Open(openString(file), "", "", -1);
  // A catalog already there is reused and moved to the new connection. A test that wants one with
  // no earlier state resets it first.
  if (!catalog) catalog = ado::make_catalog();
  catalog->setActiveConnection(connection);
  return connection;
}

}  // namespace adotest
