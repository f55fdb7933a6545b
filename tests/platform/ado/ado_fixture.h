#pragma once
// A program folder with databases made the way the program makes them: connection strings with
// the program folder and Windows separators, catalogs, tables built column by column.
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <ostream>

#include "platform/ado/ado.h"
#include "support/program_folder.h"

// Readable QStrings in the failure messages of these tests.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace adotest {

// "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=<folder>\Dados\<file>;Jet OLEDB:Database Password=pravo"
QString openString(const QString& file);
// The creation form, without the blank after the first ';'.
QString createString(const QString& file);

struct Col {
  QString name;
  ado::DataTypeEnum type;
  long size = 0;
  bool autoIncrement = false;
  bool allowZeroLength = false;
};

// A table built by ADOX's sequence: name, parent catalog, columns with their properties right after
// each, appended, then the indexes (plain) and keys given as "name:kind:col1,col2".
void buildTable(const ado::CatalogPtr& catalog, const QString& name, std::initializer_list<Col> columns,
                const QStringList& indexes = {}, const QStringList& keys = {});

// The schema as text: one line per table, column, index and key.
QString describe(const ado::CatalogPtr& catalog);

// The first field of the first row of a query.
QVariant scalar(const ado::ConnectionPtr& connection, const QString& sql);
// One field of every row of a query, as text ("<null>" for Null).
QStringList column(const ado::ConnectionPtr& connection, const QString& sql, const QString& field);

// Runs a statement and reports the error number it raised, 0 when none.
template <class F>
int errorOf(F&& f, QString* description = nullptr) {
  try {
    f();
  } catch (const vb::Error& e) {
    if (description) *description = e.description;
    return e.number;
  }
  return 0;
}

class AdoTest : public testsupport::ProgramFolderTest {
 protected:
  // Creates Dados/<file> and returns a connection open on it (the catalog is left on it too).
  ado::ConnectionPtr createDatabase(const QString& file = QStringLiteral("Dados.Mdb"));
  ado::ConnectionPtr openDatabase(const QString& file = QStringLiteral("Dados.Mdb"));
  ado::CatalogPtr catalog;
};

}  // namespace adotest
