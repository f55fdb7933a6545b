#pragma once
// In place of JRO's CompactDatabase: compacting a database file, taking a consistent copy of it, and
// writing a copy back into it, all through the one opener (so every handle has the Jet collation and
// functions) and never by copying or renaming a file over a database another program may hold open.
//
// Every failure raises vb::Error with a run-time number:
//   53  the database file does not exist
//   321 the file is no database, or a database that fails SQLite's integrity check
//   3260 another program kept the database busy beyond the busy timeout
//   61  the disk is full or the file grew beyond what the system allows
//   70  permission denied
//   76  a folder on the way does not exist
//   75  any other failure to reach or write a file
#include <QString>

struct sqlite3;

namespace ado {

// One database file opened through the opener and held against other programs for the object's
// lifetime: with `exclusive`, SQLite's exclusive lock is taken at once (a program in the middle of a
// commit is waited for, up to the busy timeout) and kept, so nobody reads or writes until the object
// goes; without it, a read transaction keeps a consistent view while others may still read.
class HeldDatabase {
 public:
  // `create` makes a missing file; otherwise a missing file is 53.
  HeldDatabase(const QString& path, bool exclusive, bool create = false);
  ~HeldDatabase();
  HeldDatabase(const HeldDatabase&) = delete;
  HeldDatabase& operator=(const HeldDatabase&) = delete;

  const QString& path() const { return path_; }

  // PRAGMA integrity_check; 321 unless it answers "ok".
  void check();
  // Writes a compacted copy to `target` (a file left there by an earlier run is removed first) and
  // checks the copy; on failure no copy is left.
  void copyCompactedTo(const QString& target);
  // Replaces the whole content of this database with that of the database `source` through
  // SQLite's backup interface, under the rollback journal: a crash at any moment leaves the old
  // content or the new one. Needs the exclusive hold.
  void replaceContentWith(const QString& source);

 private:
  QString path_;
  sqlite3* db_ = nullptr;
  bool exclusive_ = false;
};

// Checks a database file on its own (321 when it is not sound, 53 when it is missing). With
// `requiredTable`, the file must also be one of this layer's databases (its column and index
// records present) holding that table, recorded in them, with at least one row, and no trigger or
// view this layer would not have made (see Database::foreignSchemaObjects); anything else is 321 as
// well.
void checkDatabaseFile(const QString& path, const QString& requiredTable = QString());

// The whole compaction of one database: holds it exclusively, checks it, writes the compacted copy to
// `scratch`, checks the copy, writes it back into the database and releases it. With keepScratch the
// checked copy stays at `scratch` for the caller (a consistent snapshot of what was written back);
// otherwise it is removed.
void compactDatabase(const QString& path, const QString& scratch, bool keepScratch = false);

// Removes the database file at `path` when none of its tables holds a row, deciding and removing
// while this program holds the file's write lock: no other program is in the middle of writing it
// then, and none writes into it once it is gone (SQLite, like this layer, refuses to write a file
// removed under its handle). The file's hand-over (see HandOver in presence.h) is held around the
// look and the removal, so a file another program puts in its place meanwhile is never the one
// removed. A file another program keeps busy, or whose hand-over another program holds, beyond the
// busy timeout, one that cannot be opened or read, one that is no longer the file at that name, or
// one with a row in any table stays. Answers whether the file was removed; raises nothing.
bool removeDatabaseWithoutRows(const QString& path);

}  // namespace ado
