#pragma once
// Connection: ADO's Connection on a Jet database that is an SQLite file here.
//
// Open takes the program's connection strings ("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=
// <folder>\Dados\Dados.Mdb;Jet OLEDB:Database Password=pravo"): the Data Source is the file (a
// Windows path's "\" read as "/"), the password is accepted and ignored (SQLite has none), and
// "Extended Properties=Dbase IV" makes a dBase connection on a folder: a table is the folder's .dbf
// file of that name (any letter case), read on first use into a database in memory that the
// connection owns and drops at Close, so recordsets, counts and selects work on it as on any table.
// Field names match without regard to case; a logical field reads -1 (True), 0 or Null. It is read-only (recordsets open read-only, statements
// that write are refused with 0x80004005), and its transactions are no-ops. A damaged table is
// refused with 0x80004005 (see dbase.h). A missing or foreign file fails with 0x80004005.
//
// Every Connection on one file shares the program's one SQLite handle on it. BeginTrans,
// CommitTrans and RollbackTrans count per handle: the SQLite transaction begins at the first write
// (BEGIN IMMEDIATE, so a window that sits "in a transaction" holds no lock while its user types),
// is committed when the last Connection in it commits, and is rolled back by any rollback; two
// Connections on one file therefore commit and roll back as one. A second program reads freely
// meanwhile and waits (up to 15 s) rather than failing while this one commits.
//
// The Connection owns the row locks its recordsets take (see Recordset); they go at commit or
// rollback, at Close and when the program ends.
//
// Execute runs Jet SQL (see jet_sql.h), "Alter Table T Alter Column C text (n)" included; a SELECT
// gives a read-only recordset. Close closes the Connection's recordsets; it refuses (3246) while a
// transaction is open. The object can be opened again, on the same or another file.
#include <QString>
#include <memory>
#include <vector>

#include "platform/ado/constants.h"

namespace ado {

class Connection;
class Recordset;
using ConnectionPtr = std::shared_ptr<Connection>;
using RecordsetPtr = std::shared_ptr<Recordset>;

namespace detail {
class Database;
class RowLocks;
}  // namespace detail

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // An empty connection string uses ConnectionString(). 3705 when already open.
  void Open(const QString& connectionString = {}, const QString& userId = {}, const QString& password = {},
            long options = -1);
  void Close();  // 3704 when closed, 3246 inside a transaction
  ObjectStateEnum State() const;
  // The last connection string given; kept after Close (empty only before the first one).
  QString ConnectionString() const { return connectionString_; }
  void setConnectionString(const QString& connectionString);  // 3705 while open

  // Runs one statement. recordsAffected receives the rows a Delete/Update/Insert touched.
  RecordsetPtr Execute(const QString& commandText, long* recordsAffected = nullptr, long options = -1);

  // ADO's Version: the version of the data-access library underneath (SQLite's), open or not.
  QString Version() const;

  long BeginTrans();    // 1; 0x80004005 when this connection is already in one
  void CommitTrans();   // 0x8004D00E without a transaction
  void RollbackTrans();

  // Beyond ADO: the file the connection is on, and whether it is a dBase connection.
  QString DataSource() const { return dataSource_; }
  bool IsDbase() const { return dbase_; }
  bool InTransaction() const { return inTransaction_; }
  // Whether the connection holds anything another copy may wait for: a row lock, or (in its
  // transaction) the file's write lock.
  bool HoldsLocks() const;
  // Beyond ADO: the database file `path` reachable from this connection's statements under the
  // schema name `name` ("Update [name].T Set …"), on the handle of this connection's file. A
  // transaction that writes both files commits them as one: after a failure or a kill at any
  // moment both hold the whole transaction or neither does (SQLite's super-journal). Only outside
  // a transaction; Detach gives the name up (nothing when it is not attached).
  void AttachDatabase(const QString& path, const QString& name);
  void DetachDatabase(const QString& name);

  // For the layer's own objects.
  std::shared_ptr<detail::Database> database() const;  // 3704 when closed
  [[noreturn]] static void failDbaseReadOnly();
  detail::RowLocks& rowLocks();
  void attach(Recordset* recordset);
  void detach(Recordset* recordset);

 private:
  void closeRecordsets();

  QString connectionString_;
  QString dataSource_;
  bool open_ = false;
  bool dbase_ = false;
  bool inTransaction_ = false;
  std::shared_ptr<detail::Database> database_;
  mutable std::shared_ptr<detail::Database> dbaseTables_;
  std::unique_ptr<detail::RowLocks> locks_;
  std::vector<Recordset*> recordsets_;
};

inline ConnectionPtr make_connection() { return std::make_shared<Connection>(); }

// The parts of a connection string, by key (case-insensitive), values trimmed.
struct ConnectionStringParts {
  QString provider, dataSource, extendedProperties;
};
// A value quoted ("…" or '…') may hold ';' and blanks at its ends.
ConnectionStringParts parseConnectionString(const QString& connectionString);

// A value (a file name) ready to stand after "Data Source=": quoted, so that a ';' or a blank in it
// is read back as part of it. parseConnectionString gives the value back unchanged.
QString quoteConnectionValue(const QString& value);

}  // namespace ado
