#include "platform/ado/compaction.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <optional>

#include "platform/ado/database.h"
#include "platform/ado/failures.h"
#include "platform/ado/presence.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/own_file.h"
#include "platform/error.h"

namespace ado {
namespace {

[[noreturn]] void fail(sqlite3* db, int rc, const QString& what) {
  const int primary = rc & 0xFF;
  const QString description =
      detail::text(detail::Text::CompactFailure).arg(what, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
  std::int32_t number = 75;
  switch (primary) {
    case SQLITE_BUSY: case SQLITE_LOCKED: number = 3260; break;
    case SQLITE_CORRUPT: case SQLITE_NOTADB: number = 321; break;
    case SQLITE_FULL: number = 61; break;
    case SQLITE_READONLY: case SQLITE_PERM: number = 70; break;
    case SQLITE_CANTOPEN: case SQLITE_IOERR:
      number = ownfile::errorNumber(db ? sqlite3_system_errno(db) : 0);
      break;
    default: break;
  }
  throw vb::Error(number, description);
}

void exec(sqlite3* db, const char* sql, const QString& what) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) fail(db, rc, what);
}

sqlite3* open(const QString& path, bool create) {
  if (!create && !QFileInfo::exists(path))
    throw vb::Error(53, detail::text(detail::Text::CompactFileMissing).arg(path));
  sqlite3* db = nullptr;
  const int rc = openDatabaseFile(path, create, &db);
  if (rc != SQLITE_OK) fail(nullptr, rc, path);
  return db;
}

void integrityCheck(sqlite3* db, const QString& path) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
  if (rc != SQLITE_OK) fail(db, rc, path);
  QString answer;
  rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(db, rc, path);
  if (answer != QStringLiteral("ok"))
    throw vb::Error(321, detail::text(detail::Text::CompactDamaged).arg(path, answer));
}

void removeFile(const QString& path) {
  QFile file(path);
  if (!file.exists() && !QFileInfo(path).isSymLink()) return;
  if (QFileInfo(path).isDir() || !file.remove())
    throw vb::Error(75, detail::text(detail::Text::CompactCannotRemove).arg(path));
}

}  // namespace

HeldDatabase::HeldDatabase(const QString& path, bool exclusive, bool create)
    : path_(path), db_(open(path, create)), exclusive_(exclusive) {
  if (!exclusive) return;
  try {
    // The lock is taken in the normal mode, which lets go of the read lock between its tries so that
    // a program in the middle of a commit can finish it; switched to exclusive mode inside the
    // transaction, the handle keeps the lock once the transaction ends.
    exec(db_, "BEGIN EXCLUSIVE", path);
    exec(db_, "PRAGMA locking_mode=EXCLUSIVE", path);
    exec(db_, "COMMIT", path);
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
}

HeldDatabase::~HeldDatabase() { sqlite3_close(db_); }

void HeldDatabase::check() { integrityCheck(db_, path_); }

void HeldDatabase::copyCompactedTo(const QString& target) {
  removeFile(target);
  // The copy is made for the group like every database the programs make (SQLite takes an empty
  // file as the place to write it).
  createShared(target);
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, "VACUUM INTO ?1", -1, &st, nullptr);
  if (rc != SQLITE_OK) {
    QFile::remove(target);
    fail(db_, rc, path_);
  }
  const QByteArray name = QFile::encodeName(target);
  sqlite3_bind_text(st, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  rc = sqlite3_step(st);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    const int error = sqlite3_system_errno(db_);
    QFile::remove(target);
    // The copy is what failed to be written: its system error says why.
    if ((rc & 0xFF) == SQLITE_IOERR || (rc & 0xFF) == SQLITE_CANTOPEN)
      throw vb::Error(ownfile::errorNumber(error),
                      detail::text(detail::Text::CompactFailure).arg(target, QString::fromUtf8(sqlite3_errmsg(db_))));
    fail(db_, rc, target);
  }
  try {
    sqlite3* copy = open(target, false);
    try {
      integrityCheck(copy, target);
    } catch (...) {
      sqlite3_close(copy);
      throw;
    }
    sqlite3_close(copy);
  } catch (...) {
    QFile::remove(target);
    QFile::remove(lockFileOf(target));  // the copy's own, which nobody else opens
    throw;
  }
}

void HeldDatabase::replaceContentWith(const QString& source) {
  if (!exclusive_) throw vb::Error(5, detail::text(detail::Text::CompactNotExclusive).arg(path_));
  sqlite3* from = open(source, false);
  sqlite3_backup* backup = sqlite3_backup_init(db_, "main", from, "main");
  if (!backup) {
    sqlite3_close(from);
    fail(db_, sqlite3_errcode(db_), path_);
  }
  const int step = sqlite3_backup_step(backup, -1);
  const int finish = sqlite3_backup_finish(backup);
  if (step != SQLITE_DONE) {
    const int fromError = sqlite3_errcode(from);
    if ((step & 0xFF) == SQLITE_CORRUPT || (step & 0xFF) == SQLITE_NOTADB || fromError == SQLITE_NOTADB) {
      sqlite3_close(from);
      throw vb::Error(321, detail::text(detail::Text::CompactDamagedSource).arg(source));
    }
    sqlite3_close(from);
    fail(db_, step, path_);
  }
  sqlite3_close(from);
  if (finish != SQLITE_OK) fail(db_, finish, path_);
}

void checkDatabaseFile(const QString& path, const QString& requiredTable) {
  sqlite3* db = open(path, false);
  try {
    integrityCheck(db, path);
    if (!requiredTable.isEmpty()) {
      // Each question answers one number; 0 (or a failed read) means the file is not ours.
      const auto answer = [&](const QString& sql, const QString& parameter) -> qint64 {
        sqlite3_stmt* st = nullptr;
        qint64 value = 0;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
          const QByteArray bytes = parameter.toUtf8();
          if (!parameter.isNull()) sqlite3_bind_text(st, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
          if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
        return value;
      };
      const QString quoted = QLatin1Char('"') + QString(requiredTable).replace(u'"', QStringLiteral("\"\"")) + QLatin1Char('"');
      if (answer(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN "
                                "('~JetColumns', '~JetIndexes')"),
                 QString()) != 2)
        throw vb::Error(321, path + QStringLiteral(": not a database of this program (no column records)"));
      if (answer(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE"),
                 requiredTable) != 1 ||
          answer(QStringLiteral("SELECT count(*) FROM \"~JetColumns\" WHERE TableName = ?1 COLLATE NOCASE"),
                 requiredTable) == 0)
        throw vb::Error(321, path + QStringLiteral(": not a database of this program (no table ") + requiredTable +
                                 QStringLiteral(")"));
      if (answer(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + quoted + QLatin1Char(')'), QString()) != 1)
        throw vb::Error(321, path + QStringLiteral(": the table ") + requiredTable + QStringLiteral(" has no row"));
    }
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  sqlite3_close(db);
  if (!requiredTable.isEmpty()) {
    // Only this system's data: no trigger or view the schema's own steps would not have made.
    QStringList foreign;
    try {
      foreign = detail::Database::open(path)->foreignSchemaObjects();
    } catch (const vb::Error& error) {
      throw vb::Error(321, path + QStringLiteral(": ") + error.description);
    }
    if (!foreign.isEmpty())
      throw vb::Error(321, path + QStringLiteral(": not a database of this program (") + foreign.join(QStringLiteral(", ")) +
                               QStringLiteral(")"));
  }
}

void compactDatabase(const QString& path, const QString& scratch, bool keepScratch) {
  {
    HeldDatabase database(path, true);
    database.check();
    database.copyCompactedTo(scratch);
    try {
      database.replaceContentWith(scratch);
    } catch (...) {
      QFile::remove(scratch);
      throw;
    }
  }
  if (!keepScratch) {
    removeFile(scratch);
    QFile::remove(lockFileOf(scratch));  // the copy's own, which nobody else opens
  }
}

namespace {

// Whether no table of the database holds a row (the layer's own tables of columns and indexes and
// SQLite's are not the database's rows). False when a table cannot be read.
bool withoutRows(sqlite3* db) {
  sqlite3_stmt* names = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT name FROM sqlite_schema WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' "
                         "AND substr(name, 1, 1) <> '~'",
                         -1, &names, nullptr) != SQLITE_OK)
    return false;
  QStringList tables;
  int rc;
  while ((rc = sqlite3_step(names)) == SQLITE_ROW)
    tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(names, 0)));
  sqlite3_finalize(names);
  if (rc != SQLITE_DONE) return false;
  for (const QString& table : tables) {
    const QString sql = QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"") + QString(table).replace(u'"', QStringLiteral("\"\"")) +
                        QStringLiteral("\")");
    sqlite3_stmt* st = nullptr;
    bool empty = false;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      empty = sqlite3_column_int(st, 0) == 0;
    sqlite3_finalize(st);
    if (!empty) return false;
  }
  return true;
}

}  // namespace

bool removeDatabaseWithoutRows(const QString& path) {
  // The hand-over of the name, held around the look and the removal: Renovex holds it while it
  // renames a delivery onto the name, so a delivery is either there before the look (it has rows,
  // or it is no longer the file that was opened, and stays) or arrives after the removal. It is
  // waited for as a database is; when it cannot be had (Renovex is still at it, or its lock file
  // is unusable), the export is left where it is: removing nothing is the safe side.
  std::optional<HandOver> turn;
  try {
    turn.emplace(path, busyTimeoutMs());
  } catch (const vb::Error&) {
    return false;
  }
  sqlite3* db = nullptr;
  try {
    if (openDatabaseFile(path, false, &db) != SQLITE_OK) {
      if (db) sqlite3_close(db);
      return false;
    }
  } catch (const vb::Error&) {
    return false;
  }
  bool removed = false;
  // The write lock: a program that is writing the file is waited for (up to the busy timeout), and
  // none begins to write it until the lock goes.
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
    int moved = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved == 0 && withoutRows(db))
      removed = QFile::remove(path);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
  return removed;
}

}  // namespace ado
