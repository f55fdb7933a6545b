#pragma once
// Catalog (ADOX): creating a database and building, changing and reading its tables.
//
// Catalog.Create(connection string) makes the file (0x80040E17 when it exists) and leaves the
// catalog on it; ActiveConnection points it at an open Connection. Tables lists the user tables in
// name order (Count, by position from 0, by name; Append a new Table, Delete by name).
//
// A new Table is named, given its ParentCatalog (before the provider's column properties can be
// set, as in ADOX), its Columns appended (name, type 130 text / 203 memo / 3 long / 5 double /
// 7 date / 11 yes/no, size for text), then "AutoIncrement" and "Jet OLEDB:Allow Zero Length" set
// through Columns(name).Properties(...), and is appended to the catalog's Tables. A Table taken
// from Tables(name) is the stored table: Columns.Append adds a column at once (a yes/no column
// gets False in every row), Columns.Delete drops one (not while an index uses it),
// Indexes.Append/Delete add and drop plain indexes, Keys.Append/Delete keys of kind 1 (primary) and
// 3 (unique); a key refuses duplicates (letter case and accented capitals do not count) and a
// primary key refuses Null. Index and key names belong to their table; a key is also an index of
// the same name (Indexes lists it with PrimaryKey or Unique set).
//
// What SQLite does not know (Jet type, size, zero-length rule, auto-increment, index and key names
// and kinds) is kept in two hidden tables of the same file ("~JetColumns", "~JetIndexes"), and the
// rules SQLite cannot hold are triggers on the table: a text no longer than its size, no empty text
// without Allow Zero Length, no Null in a primary key. An auto-increment column is SQLite's row id
// (INTEGER PRIMARY KEY AUTOINCREMENT) wherever it stands: it starts at 1 and never reuses a number.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/ado/connection.h"
#include "platform/ado/constants.h"

namespace ado {

class Catalog;
class Table;
class Column;
class Index;
class Key;
using CatalogPtr = std::shared_ptr<Catalog>;
using TablePtr = std::shared_ptr<Table>;
using IndexPtr = std::shared_ptr<Index>;
using KeyPtr = std::shared_ptr<Key>;

namespace detail {
class Database;
}

class Property {
 public:
  QString Name() const { return name_; }
  QVariant Value() const;
  void setValue(const QVariant& value);

 private:
  friend class Column;
  Property(Column* column, QString name) : column_(column), name_(std::move(name)) {}
  Column* column_;
  QString name_;
};

class Column {
 public:
  QString Name() const { return name_; }
  DataTypeEnum Type() const { return static_cast<DataTypeEnum>(type_); }
  long DefinedSize() const { return size_; }
  // "AutoIncrement" or "Jet OLEDB:Allow Zero Length"; 3265 for any other name, and before the
  // table has its ParentCatalog.
  Property& Properties(const QString& name);

 private:
  friend class Columns;
  friend class Property;
  friend class Table;
  friend class Tables;
  Column(Table* table, QString name, int type, int size);
  Table* table_;
  QString name_;
  int type_;
  int size_;
  bool autoIncrement_ = false;
  bool allowZeroLength_ = false;
  Property autoIncrementProperty_;
  Property allowZeroLengthProperty_;
};

class Columns {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  Column& Item(int index);
  Column& Item(const QString& name);
  Column& operator()(int index) { return Item(index); }
  Column& operator()(const QString& name) { return Item(name); }
  void Append(const QString& name, DataTypeEnum type = adVarWChar, long definedSize = 0);
  void Delete(const QString& name);

 private:
  friend class Table;
  friend class Tables;
  explicit Columns(Table* table) : table_(table) {}
  Table* table_;
  std::vector<std::unique_ptr<Column>> items_;
};

// The column names of an index or key.
class IndexColumns {
 public:
  int Count() const { return static_cast<int>(names_.size()); }
  QString Item(int index) const;
  QString operator()(int index) const { return Item(index); }
  void Append(const QString& name) { names_ << name; }
  QStringList names() const { return names_; }

 private:
  friend class Indexes;
  friend class Keys;
  QStringList names_;
};

class Index {
 public:
  QString Name() const { return name_; }
  void setName(const QString& name) { name_ = name; }
  IndexColumns& Columns() { return columns_; }
  bool PrimaryKey() const { return keyKind_ == adKeyPrimary; }
  bool Unique() const { return keyKind_ != 0; }

 private:
  friend class Indexes;
  QString name_;
  IndexColumns columns_;
  int keyKind_ = 0;
};

class Key {
 public:
  QString Name() const { return name_; }
  void setName(const QString& name) { name_ = name; }
  KeyTypeEnum Type() const { return type_; }
  void setType(KeyTypeEnum type) { type_ = type; }
  IndexColumns& Columns() { return columns_; }

 private:
  QString name_;
  KeyTypeEnum type_ = adKeyPrimary;
  IndexColumns columns_;
};

class Indexes {
 public:
  int Count() const;
  IndexPtr Item(int index) const;
  IndexPtr Item(const QString& name) const;
  IndexPtr operator()(int index) const { return Item(index); }
  IndexPtr operator()(const QString& name) const { return Item(name); }
  void Append(const IndexPtr& index);
  void Delete(const QString& name);

 private:
  friend class Table;
  explicit Indexes(Table* table) : table_(table) {}
  std::vector<IndexPtr> list() const;
  Table* table_;
};

class Keys {
 public:
  int Count() const;
  KeyPtr Item(int index) const;
  KeyPtr Item(const QString& name) const;
  KeyPtr operator()(int index) const { return Item(index); }
  KeyPtr operator()(const QString& name) const { return Item(name); }
  void Append(const KeyPtr& key);
  void Delete(const QString& name);

 private:
  friend class Table;
  explicit Keys(Table* table) : table_(table) {}
  std::vector<KeyPtr> list() const;
  Table* table_;
};

class Table {
 public:
  Table();
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  QString Name() const { return name_; }
  void setName(const QString& name);  // before the table is appended
  CatalogPtr ParentCatalog() const { return parent_; }
  void setParentCatalog(const CatalogPtr& catalog) { parent_ = catalog; }
  ado::Columns& Columns() { return columns_; }
  Column& Columns(int index) { return columns_.Item(index); }
  Column& Columns(const QString& name) { return columns_.Item(name); }
  ado::Indexes& Indexes() { return indexes_; }
  ado::Keys& Keys() { return keys_; }

 private:
  friend class Tables;
  friend class Columns;
  friend class Column;
  friend class Property;
  friend class Indexes;
  friend class Keys;
  bool stored() const { return database_ != nullptr; }
  void reload();

  QString name_;
  CatalogPtr parent_;
  std::shared_ptr<detail::Database> database_;  // set once the table is stored
  ado::Columns columns_;
  ado::Indexes indexes_;
  ado::Keys keys_;
  std::vector<IndexPtr> pendingIndexes_;  // appended before the table itself
  std::vector<KeyPtr> pendingKeys_;
};

inline TablePtr make_table() { return std::make_shared<Table>(); }
inline IndexPtr make_index() { return std::make_shared<Index>(); }
inline KeyPtr make_key() { return std::make_shared<Key>(); }

class Tables {
 public:
  int Count() const;
  TablePtr Item(int index) const;
  TablePtr Item(const QString& name) const;  // 3265 when there is no such table
  TablePtr operator()(int index) const { return Item(index); }
  TablePtr operator()(const QString& name) const { return Item(name); }
  void Append(const TablePtr& table);
  void Delete(const QString& name);

 private:
  friend class Catalog;
  explicit Tables(Catalog* catalog) : catalog_(catalog) {}
  Catalog* catalog_;
};

class Catalog {
 public:
  Catalog();
  ~Catalog();
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;

  void Create(const QString& connectionString);
  ConnectionPtr ActiveConnection() const { return connection_; }
  void setActiveConnection(const ConnectionPtr& connection);
  void setActiveConnection(const QString& connectionString);

  ado::Tables& Tables() { return tables_; }
  TablePtr Tables(int index) { return tables_.Item(index); }
  TablePtr Tables(const QString& name) { return tables_.Item(name); }

 private:
  friend class ado::Tables;
  std::shared_ptr<detail::Database> database() const;  // 3704 without an open connection
  ConnectionPtr connection_;
  ado::Tables tables_;
};

inline CatalogPtr make_catalog() { return std::make_shared<Catalog>(); }

}  // namespace ado
