/*
 * Implements the catalog objects, whose tables live in two states. A Table without a database is a
 * description in memory, gathering columns, indexes and keys in lists. Tables::Append writes that
 * description to the database and sets the table's database pointer; from then on the same calls
 * act on the stored table directly. The column list of a stored table is a copy that Table::reload
 * rebuilds after a column change made through it, while indexes and keys are read from the schema
 * at every call.
 */
#include "platform/ado/catalog.h"

#include "platform/ado/database.h"
#include "platform/ado/errors.h"
#include "platform/ado/failures.h"
#include "platform/ado/jet_text.h"

namespace ado {
namespace {

const QString kAutoIncrement = QStringLiteral("AutoIncrement");
const QString kAllowZeroLength = QStringLiteral("Jet OLEDB:Allow Zero Length");

// Refreshes the schema before looking, and fails when the table is gone, so callers can use the
// result without testing for null.
detail::TableInfoPtr storedInfo(const std::shared_ptr<detail::Database>& db, const QString& name) {
  db->refreshSchema();
  detail::TableInfoPtr info = db->table(name);
  if (!info) detail::failItemNotFound(name);
  return info;
}

}  // namespace

// --- Property and Column --------------------------------------------------------------------------

QVariant Property::Value() const {
  // An exact comparison is enough: Column builds its two properties from these same constants, and
  // Properties has already dealt with letter case.
  return name_ == kAutoIncrement ? column_->autoIncrement_ : column_->allowZeroLength_;
}

void Property::setValue(const QVariant& value) {
  const bool on = value.toBool();
  // The table pointer is copied first because reload destroys this property's column, and the
  // property with it. Nothing of this object may be used after reload, and callers must fetch the
  // column again.
  Table* table = column_->table_;
  if (table->stored()) {
    if (name_ == kAutoIncrement)
      table->database_->setAutoIncrement(table->name_, column_->name_, on);
    else
      table->database_->setAllowZeroLength(table->name_, column_->name_, on);
    table->reload();
    return;
  }
  if (name_ == kAutoIncrement) {
    // Only a long integer column can be switched on; switching off is accepted for any type.
    if (on && column_->type_ != adInteger) detail::failInvalidArgument();
    column_->autoIncrement_ = on;
  } else {
    column_->allowZeroLength_ = on;
  }
}

// Both properties keep a pointer to this column, so it must stay at one address. That is why
// Columns holds its items through unique_ptr: growing the list moves the pointers and not the
// columns.
Column::Column(Table* table, QString name, int type, int size)
    : table_(table),
      name_(std::move(name)),
      type_(type),
      size_(size),
      autoIncrementProperty_(this, kAutoIncrement),
      allowZeroLengthProperty_(this, kAllowZeroLength) {}

Property& Column::Properties(const QString& name) {
  // Tables::Item sets no ParentCatalog, so a stored table has to be let through by its own test.
  if (!table_->stored() && !table_->parent_) detail::failItemNotFound(name);
  if (name.compare(kAutoIncrement, Qt::CaseInsensitive) == 0) return autoIncrementProperty_;
  if (name.compare(kAllowZeroLength, Qt::CaseInsensitive) == 0) return allowZeroLengthProperty_;
  detail::failItemNotFound(name);
}

// --- Columns ----------------------------------------------------------------------------------

Column& Columns::Item(int index) {
  if (index < 0 || index >= Count()) detail::failItemNotFound(QString::number(index));
  return *items_[static_cast<size_t>(index)];
}

Column& Columns::Item(const QString& name) {
  const QString key = jet::nameKey(name);
  for (auto& c : items_)
    if (jet::nameKey(c->name_) == key) return *c;
  detail::failItemNotFound(name);
}

// On a stored table the column is added at once and the list rebuilt, so Column references taken
// earlier are no longer valid. On a table in memory they survive, since the list only grows.
void Columns::Append(const QString& name, DataTypeEnum type, long definedSize) {
  if (table_->stored()) {
    table_->database_->addColumn(table_->name_, detail::ColumnDef{name, type, static_cast<int>(definedSize), false, false});
    table_->reload();
    return;
  }
  const QString key = jet::nameKey(name);
  for (auto& c : items_)
    if (jet::nameKey(c->name_) == key) detail::fail(errColumnExists, detail::text(detail::Text::ColumnExists).arg(name));
  // The constructor is private and open to Columns as a friend, which make_unique could not use.
  items_.emplace_back(new Column(table_, name, type, static_cast<int>(definedSize)));
}

void Columns::Delete(const QString& name) {
  if (table_->stored()) {
    table_->database_->dropColumn(table_->name_, name);
    table_->reload();
    return;
  }
  const QString key = jet::nameKey(name);
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (jet::nameKey((*it)->name_) == key) {
      items_.erase(it);
      return;
    }
  }
  detail::failItemNotFound(name);
}

QString IndexColumns::Item(int index) const {
  if (index < 0 || index >= names_.size()) detail::failItemNotFound(QString::number(index));
  return names_.at(index);
}

// --- Indexes and Keys ----------------------------------------------------------------------------

std::vector<IndexPtr> Indexes::list() const {
  std::vector<IndexPtr> out;
  if (!table_->stored()) return table_->pendingIndexes_;
  for (const auto& info : storedInfo(table_->database_, table_->name_)->indexes) {
    auto index = std::make_shared<Index>();
    index->name_ = info.name;
    index->columns_.names_ = info.columns;
    index->keyKind_ = info.keyKind;
    out.push_back(index);
  }
  return out;
}

int Indexes::Count() const { return static_cast<int>(list().size()); }

IndexPtr Indexes::Item(int index) const {
  const auto all = list();
  if (index < 0 || index >= static_cast<int>(all.size())) detail::failItemNotFound(QString::number(index));
  return all[static_cast<size_t>(index)];
}

IndexPtr Indexes::Item(const QString& name) const {
  const QString key = jet::nameKey(name);
  for (const auto& i : list())
    if (jet::nameKey(i->Name()) == key) return i;
  detail::failItemNotFound(name);
}

// A pending index is kept as the caller's own object, so columns added to it before the table is
// appended still count. A new Index has kind 0, a plain one; an Index read from a stored table
// carries its kind along.
void Indexes::Append(const IndexPtr& index) {
  if (!index) detail::failInvalidArgument();
  if (table_->stored()) {
    table_->database_->createIndex(table_->name_, detail::IndexDef{index->name_, index->keyKind_, index->columns_.names_});
    return;
  }
  table_->pendingIndexes_.push_back(index);
}

void Indexes::Delete(const QString& name) {
  if (table_->stored()) {
    table_->database_->dropIndex(table_->name_, name);
    return;
  }
  auto& pending = table_->pendingIndexes_;
  const QString key = jet::nameKey(name);
  for (auto it = pending.begin(); it != pending.end(); ++it) {
    if (jet::nameKey((*it)->Name()) == key) {
      pending.erase(it);
      return;
    }
  }
  detail::failItemNotFound(name);
}

// Keys are the indexes whose kind is not 0, so positions differ between the two lists. With stored
// kinds 0, 1 and 3, Keys counts 2 and its item 0 is item 1 of Indexes.
std::vector<KeyPtr> Keys::list() const {
  if (!table_->stored()) return table_->pendingKeys_;
  std::vector<KeyPtr> out;
  for (const auto& info : storedInfo(table_->database_, table_->name_)->indexes) {
    if (info.keyKind == 0) continue;
    auto key = std::make_shared<Key>();
    key->setName(info.name);
    key->setType(static_cast<KeyTypeEnum>(info.keyKind));
    for (const QString& c : info.columns) key->Columns().Append(c);
    out.push_back(key);
  }
  return out;
}

int Keys::Count() const { return static_cast<int>(list().size()); }

KeyPtr Keys::Item(int index) const {
  const auto all = list();
  if (index < 0 || index >= static_cast<int>(all.size())) detail::failItemNotFound(QString::number(index));
  return all[static_cast<size_t>(index)];
}

KeyPtr Keys::Item(const QString& name) const {
  const QString k = jet::nameKey(name);
  for (const auto& key : list())
    if (jet::nameKey(key->Name()) == k) return key;
  detail::failItemNotFound(name);
}

void Keys::Append(const KeyPtr& key) {
  if (!key) detail::failInvalidArgument();
  // Tested before the two paths part, so an unsupported key is refused at once and not only when
  // the table is stored.
  if (key->Type() != adKeyPrimary && key->Type() != adKeyUnique)
    detail::failNotSupported(detail::text(detail::Text::OnlyPrimaryAndUnique));
  if (table_->stored()) {
    // The key's type becomes the index kind, which is what lets list recognise it as a key later.
    table_->database_->createIndex(table_->name_, detail::IndexDef{key->Name(), key->Type(), key->Columns().names()});
    return;
  }
  table_->pendingKeys_.push_back(key);
}

void Keys::Delete(const QString& name) {
  if (table_->stored()) {
    detail::TableInfoPtr info = storedInfo(table_->database_, table_->name_);
    const detail::IndexInfo* index = info->index(name);
    // A plain index of that name is reported as not found, so this call cannot drop it.
    if (!index || index->keyKind == 0) detail::failItemNotFound(name);
    table_->database_->dropIndex(table_->name_, name);
    return;
  }
  auto& pending = table_->pendingKeys_;
  const QString k = jet::nameKey(name);
  for (auto it = pending.begin(); it != pending.end(); ++it) {
    if (jet::nameKey((*it)->Name()) == k) {
      pending.erase(it);
      return;
    }
  }
  detail::failItemNotFound(name);
}

// --- Table ----------------------------------------------------------------------------------------

Table::Table() : columns_(this), indexes_(this), keys_(this) {}
Table::~Table() = default;

void Table::setName(const QString& name) {
  if (stored()) detail::failNotSupported(detail::text(detail::Text::StoredTableRename));
  name_ = name;
}

// Takes over the name as the schema spells it and replaces every Column object. The name and the
// database must be set before the call, because both are used to find the table.
void Table::reload() {
  detail::TableInfoPtr info = storedInfo(database_, name_);
  name_ = info->name;
  columns_.items_.clear();
  for (const auto& c : info->columns) {
    auto* column = new Column(this, c.name, c.type, c.size);
    column->autoIncrement_ = c.autoIncrement;
    column->allowZeroLength_ = c.allowZeroLength;
    columns_.items_.emplace_back(column);
  }
}

// --- Tables and Catalog ---------------------------------------------------------------------------

int Tables::Count() const {
  auto db = catalog_->database();
  db->refreshSchema();
  return static_cast<int>(db->tableNames().size());
}

// The position is looked up anew at each call, so deleting tables while counting upwards skips
// some: after item 0 of three goes, the old item 1 is item 0.
TablePtr Tables::Item(int index) const {
  auto db = catalog_->database();
  db->refreshSchema();
  const QStringList names = db->tableNames();
  if (index < 0 || index >= names.size()) detail::failItemNotFound(QString::number(index));
  return Item(names.at(index));
}

// Two calls for the same name give separate objects. A column added through one does not show in
// the other's column list until that one reloads.
TablePtr Tables::Item(const QString& name) const {
  auto db = catalog_->database();
  detail::TableInfoPtr info = storedInfo(db, name);
  auto table = std::make_shared<Table>();
  table->name_ = info->name;
  table->database_ = db;
  table->reload();
  return table;
}

void Tables::Append(const TablePtr& table) {
  if (!table) detail::failInvalidArgument();
  // Refuses a table that was taken from a catalog or already appended to one.
  if (table->stored()) detail::failGeneral(detail::text(detail::Text::TableInCatalog).arg(table->name_));
  auto db = catalog_->database();
  std::vector<detail::ColumnDef> columns;
  for (const auto& c : table->columns_.items_)
    columns.push_back(detail::ColumnDef{c->name_, c->type_, c->size_, c->allowZeroLength_, c->autoIncrement_});
  db->createTable(table->name_, columns);
  // From here the table counts as stored, so the appends below create real indexes and keys. Set
  // any later, they would only put them back in the pending lists.
  table->database_ = db;
  table->reload();
  for (const IndexPtr& index : std::exchange(table->pendingIndexes_, {})) table->Indexes().Append(index);
  for (const KeyPtr& key : std::exchange(table->pendingKeys_, {})) table->Keys().Append(key);
}

void Tables::Delete(const QString& name) { catalog_->database()->dropTable(name); }

Catalog::Catalog() : tables_(this) {}
Catalog::~Catalog() = default;

// Tables asks for the database at each operation, so pointing the catalog elsewhere takes effect
// at the next call. A Table already obtained keeps the database it came from.
std::shared_ptr<detail::Database> Catalog::database() const {
  if (!connection_) detail::failClosed();
  return connection_->database();
}

void Catalog::Create(const QString& connectionString) {
  QString path = parseConnectionString(connectionString).dataSource;
  // Windows separators in the data source become forward slashes before the file is made.
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (path.isEmpty()) detail::failInvalidArgument();
  auto db = detail::Database::create(path);
  auto connection = make_connection();
  connection->Open(connectionString);
  connection_ = connection;
}

void Catalog::setActiveConnection(const ConnectionPtr& connection) { connection_ = connection; }

// The new connection is opened before it replaces the old one, so a failed Open leaves the catalog
// where it was.
void Catalog::setActiveConnection(const QString& connectionString) {
  auto connection = make_connection();
  connection->Open(connectionString);
  connection_ = connection;
}

}  // namespace ado
