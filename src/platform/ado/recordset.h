#pragma once
// Recordset, Fields and Field: ADO's keyset recordset on a Jet table.
//
// Open(source, connection or connection string, 1 adOpenKeyset, 2 adLockPessimistic, options 512
// adCmdTableDirect / 2 adCmdTable / 1 adCmdText). The source is a table name or a SELECT; a SELECT
// over one table ("Select * From T Where … Order By …") can be updated like the table; other
// SELECTs (counts, joins, grouping) give read-only rows. A table runs in insertion order.
// The keyset (the rows' ids) is read at Open; values are read when a field is read, a block of rows
// at a time; nothing stays open inside SQLite between calls, so a table can be altered or dropped
// while recordsets on it exist (they then fail on their next read).
//
// Position: after Open the first row, or BOF and EOF both when there is none. Move* past either end
// raises 3021, as do field reads and writes, Update and Delete without a current row.
// Fields(i) / Fields("name"): Name, Value (a QVariant; Null is an invalid QVariant), Type (ADO's
// code: 130 text, 203 memo, 3 long, 5 double, 7 date, 11 yes/no), DefinedSize. Values read as:
// text QString, long int, double double, date QDateTime (local clock reading), yes/no bool
// (VB's True is -1 as a number; callers that need that number convert the bool themselves).
// setValue converts as VB does and refuses (0x80040E21, nothing assigned) a text longer than its
// column, a value that is no number for a number column, a long out of range.
//
// Editing: the first field write on a row puts it into editing and, under adLockPessimistic, takes
// the row's lock for the recordset's Connection (another Connection holding it: 0x80004005,
// "…currently locked…"). Update writes the row; the lock goes at Update when the Connection is in
// no transaction, else when the transaction ends; CancelUpdate and Close let it go too. A second
// Update with nothing pending does nothing. AddNew starts a new row, which stays current after
// Update. Delete removes the current row; it stays in the keyset marked deleted and MoveNext goes
// on from it. Moving, seeking or AddNew with an edit pending first saves it (ADO's implicit Update).
// Duplicate keys fail at Update with 0x80040E21, "The changes you requested…"; the edit stays
// pending for CancelUpdate.
//
// Index = an index or key name orders the rows by that index (Jet's collation); Seek(key or keys,
// adSeekFirstEQ / adSeekAfterEQ / …) finds a row through it: not found leaves EOF. Keys convert to
// the column's type ("12" seeks 12 on a long column). Requery reads the source again.
//
// RecordCount is the keyset's size; AbsolutePosition the current row's place in it, from 1
// (adPosBOF, adPosEOF at either end); setting it goes straight to that row. Resync: values read
// before another program's last change are read again at their next read; a row that program
// deleted then reads as 3021.
//
// EOF is a macro of the C library, so the member is EOF_().
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/ado/connection.h"
#include "platform/ado/constants.h"

namespace ado {

class Recordset;

class Field {
 public:
  QString Name() const;
  QVariant Value() const;
  void setValue(const QVariant& value);
  DataTypeEnum Type() const;
  long DefinedSize() const;

 private:
  friend class Recordset;
  Field(Recordset* owner, int index) : owner_(owner), index_(index) {}
  Recordset* owner_;
  int index_;
};

class Fields {
 public:
  int Count() const;
  Field& Item(int index);
  Field& Item(const QString& name);
  Field& Item(const char* name);  // UTF-8
  Field& operator()(int index) { return Item(index); }
  Field& operator()(const QString& name) { return Item(name); }
  Field& operator()(const char* name) { return Item(name); }

 private:
  friend class Recordset;
  explicit Fields(Recordset* owner) : owner_(owner) {}
  Recordset* owner_;
};

class Recordset {
 public:
  Recordset();
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  void Open(const QString& source, const ConnectionPtr& activeConnection, CursorTypeEnum cursorType = adOpenKeyset,
            LockTypeEnum lockType = adLockPessimistic, long options = adCmdUnspecified);
  // With a connection string the recordset opens a Connection of its own, closed with it.
  void Open(const QString& source, const QString& connectionString, CursorTypeEnum cursorType = adOpenKeyset,
            LockTypeEnum lockType = adLockPessimistic, long options = adCmdUnspecified);
  void Close();  // 3704 when closed
  ObjectStateEnum State() const;
  QString Source() const;                 // kept after Close
  void setSource(const QString& source);  // 3705 while open
  ConnectionPtr ActiveConnection() const;
  LockTypeEnum LockType() const;

  bool BOF() const;
  bool EOF_() const;
  void MoveFirst();
  void MoveNext();
  void MovePrevious();
  void MoveLast();
  long RecordCount() const;
  long AbsolutePosition() const;
  void setAbsolutePosition(long position);  // 1 … RecordCount; 3001 otherwise
  void Resync();

  ado::Fields& Fields();
  Field& Fields(int index);
  Field& Fields(const QString& name);
  Field& Fields(const char* name);  // UTF-8: a literal name, looked up without building a QString

  void AddNew();
  void Update();
  void CancelUpdate();
  void Delete();
  void Requery();
  EditModeEnum EditMode() const;

  QString Index() const;
  void setIndex(const QString& index);
  void Seek(const QVariant& key, SeekEnum option = adSeekFirstEQ);
  void Seek(const QVariantList& keys, SeekEnum option = adSeekFirstEQ);

  // Called by the Connection when it closes.
  void closeFromConnection();

 private:
  friend class Field;
  friend class ado::Fields;
  struct Impl;
  std::unique_ptr<Impl> d_;
};

inline RecordsetPtr make_recordset() { return std::make_shared<Recordset>(); }

}  // namespace ado
