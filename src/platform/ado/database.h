#pragma once
// Inside the layer: one open SQLite database file, shared by every Connection of the program on
// that file. It keeps the prepared statements, the Jet schema (types, sizes, properties, indexes
// and keys that SQLite does not know, kept in two hidden tables of the same file), and the one
// SQLite transaction that the Connections in a transaction share.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_file;

namespace ado::detail {

struct ColumnInfo {
  QString name;
  int type = 0;  // ADO type code
  int size = 0;  // characters of a text column, 0 otherwise
  bool allowZeroLength = false;
  bool autoIncrement = false;
  bool rowidAlias = false;  // the column is SQLite's row id (the auto-increment code)
};

struct IndexInfo {
  QString name;
  QString sqlName;  // the SQLite index behind it; empty for an index on the row id alone
  int keyKind = 0;  // 0 a plain index, 1 a primary key, 3 a unique key
  QStringList columns;
};

struct TableInfo {
  QString name;
  std::vector<ColumnInfo> columns;
  std::vector<IndexInfo> indexes;
  int rowidColumn = -1;

  int column(const QString& name) const;  // -1 when absent
  const IndexInfo* index(const QString& name) const;
};
using TableInfoPtr = std::shared_ptr<const TableInfo>;

struct ColumnDef {
  QString name;
  int type = 0;
  int size = 0;
  bool allowZeroLength = false;
  bool autoIncrement = false;
};

struct IndexDef {
  QString name;
  int keyKind = 0;
  QStringList columns;
};

class Database;

// A prepared statement lent from the cache; it is reset (and its read lock dropped) when it goes.
class Statement {
 public:
  Statement(Database* db, sqlite3_stmt* st, void* entry);
  Statement(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  void bindNull(int i);
  void bind(int i, qint64 v);
  void bind(int i, double v);
  void bind(int i, const QString& v);
  // A value already in its stored form: null, integer, real or text.
  void bindStored(int i, const QVariant& v);

  bool next();  // true with a row; raises the provider's error on failure
  int columnCount() const;
  int type(int i) const;  // SQLITE_INTEGER …
  qint64 int64(int i) const;
  double real(int i) const;
  QString text(int i) const;
  const char* utf8(int i, int& length) const;
  sqlite3_stmt* raw() const { return st_; }

 private:
  Database* db_;
  sqlite3_stmt* st_;
  void* entry_;
  // The texts bound, held here until the statement is reset rather than copied by SQLite.
  std::vector<QByteArray> texts_;
};

class Database {
 public:
  // The file's one handle in this program, opened on first use. Raises 0x80004005 for a file that
  // is missing or is no database.
  static std::shared_ptr<Database> open(const QString& path);
  // Makes a new database file with the hidden schema tables; 0x80040E17 when it exists.
  static std::shared_ptr<Database> create(const QString& path);
  // A private database, with the hidden schema tables, shared with nobody and gone when it closes.
  // Kept in memory up to its page cache; beyond it the pages go to a temporary file of its own, so
  // the memory it takes does not grow with what it holds.
  static std::shared_ptr<Database> createInMemory();
  // Called with a table's name when a statement or a lookup names a table the database does not
  // hold; it may create the table and answer true, and the statement or lookup is tried again.
  void setTableLoader(std::function<bool(const QString&)> loader) { loader_ = std::move(loader); }
  ~Database();

  const QString& path() const { return path_; }
  sqlite3* handle() const { return db_; }
  // True when the file at the path is no longer the one this handle holds (renamed, deleted or
  // replaced since it was opened).
  bool replaced() const;

  Statement prepare(const QString& sql);
  void execute(const QString& sql);  // a statement without rows
  [[noreturn]] void raise(int rc, const QString& sql = {});

  // --- transactions ---------------------------------------------------------------------------
  void connectionBegins();
  void connectionCommits();
  void connectionRollsBack();
  int connectionsInTransaction() const { return connectionsInTransaction_; }
  // The SQLite transaction of the Connections has begun: this program holds the file's write lock.
  bool writing() const { return sqliteTransaction_ && !autocommit(); }
  // Before any write: inside a transaction, the SQLite transaction begins here (BEGIN IMMEDIATE).
  void beginWrite();
  // After any write: cached rows are stale.
  void afterWrite();
  // Several statements as one write, inside or outside a transaction.
  template <class F>
  void atomically(F&& f) {
    beginWrite();
    const bool own = autocommit();
    execute(own ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT jet_write"));
    try {
      f();
      execute(own ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE jet_write"));
    } catch (...) {
      undo(own);
      throw;
    }
    afterWrite();
  }
  quint64 generation() const { return generation_; }
  // Rows cached before another program's commit are stale: asks SQLite whether one happened
  // since the last look (nothing can have happened while this program holds a write transaction).
  // Every move looks. On a local disk the file's header, read from the file, tells first whether
  // any commit at all happened since the last look (its change counter moves with each), so a
  // walk, a lock or a Resync asks SQLite only after one; where the system's copy of the file cannot
  // be trusted to show another computer's writes (a network share), a move asks at most once a
  // millisecond and taking a lock or a Resync (`always`) asks every time. A file cut below its
  // header since is an error (0x80004005, the format not recognised).
  void noteOtherCommits(bool always = false);
  // Looks at once, inside a transaction too: true when another program committed since the last
  // look (the generation then moves on), or when there was no earlier look. Inside the write
  // transaction of the Connections, which looked as it began, nobody else can have committed.
  bool otherCommitsSinceLastLook();

  // --- the Jet schema ---------------------------------------------------------------------------
  // Forgets what it knows when the file's schema changed since (another program's change).
  void refreshSchema();
  TableInfoPtr table(const QString& name);  // nullptr when there is no such table
  QStringList tableNames();                 // user tables, in name order

  void createTable(const QString& name, const std::vector<ColumnDef>& columns);
  void dropTable(const QString& name);
  void addColumn(const QString& table, const ColumnDef& column);
  void dropColumn(const QString& table, const QString& column);
  void setAllowZeroLength(const QString& table, const QString& column, bool allow);
  void setAutoIncrement(const QString& table, const QString& column, bool on);
  void alterColumn(const QString& table, const QString& column, int type, int size);
  void createIndex(const QString& table, const IndexDef& index);
  void dropIndex(const QString& table, const QString& index);
  // The triggers that hold a table's column rules, as this layer makes them from what it knows of
  // the table (empty when the table has no rule).
  QStringList ruleTriggers(const QString& table);
  // The file's triggers and views that this layer would not have made ("trigger name", "view
  // name"): every view, and every trigger that is not one of ruleTriggers of its table.
  QStringList foreignSchemaObjects();

 private:
  Database(QString path, sqlite3* db);
  bool autocommit() const;
  void undo(bool own);
  void schemaChanged();
  void ensureMetadata();
  void bumpUserVersion();
  TableInfoPtr requireTable(const QString& name);
  TableInfoPtr loadTable(const QString& actualName);
  void rebuildTriggers(const QString& table);
  void dropTriggers(const QString& table);
  void insertColumnMetadata(const QString& table, const ColumnDef& c);
  bool callLoader(const QString& name);

  QString path_;
  sqlite3* db_ = nullptr;
  struct CacheEntry;
  QHash<QString, CacheEntry*> statements_;
  friend class Statement;

  int connectionsInTransaction_ = 0;
  bool sqliteTransaction_ = false;
  quint64 generation_ = 1;

  qint64 schemaCookie_ = -1;
  bool namesLoaded_ = false;
  QStringList names_;
  QHash<QString, TableInfoPtr> tables_;  // by name key
  std::optional<bool> hasMetadata_;
  qint64 dataVersion_ = -1;
  qint64 lastLookNs_ = 0;
  // SQLite's file, through which the header is read once the file has one; the change counter it
  // held when SQLite was last asked.
  void findHeader();
  bool readHeader(unsigned char* header) const;
  [[noreturn]] void refuseCutShort();
  static bool headerTrusted(const unsigned char* header);
  static quint32 changeCounter(const unsigned char* header);
  bool lookNow();  // asks SQLite; true when another program committed since the last look
  void refuseIfReplaced();
  // The file's first page mapped, from a descriptor SQLite holds: every move looks at the counter
  // there without a call to the system. Null where the file could not be mapped.
  void mapHeader();
  bool mappedCounterUnchanged() const;
  sqlite3_file* file_ = nullptr;
  const unsigned char* header_ = nullptr;
  bool headerTried_ = false;
  bool counterKnown_ = false;
  quint32 counterAtLook_ = 0;
  quint64 transactions_ = 0;          // the SQLite transactions begun for Connections
  quint64 lookedInTransaction_ = 0;  // the one of them that looked at its start
  std::function<bool(const QString&)> loader_;
  bool inMemory_ = false;
  bool loading_ = false;
};

}  // namespace ado::detail
