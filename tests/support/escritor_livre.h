#pragma once
// A plain SQLite writer, of no copy of the program: whether it can begin writing the file at once,
// without waiting, i.e. nobody holds the file's write lock.
#include <sqlite3.h>

#include <QFile>
#include <QString>

namespace testsupport {

inline bool Escritor_Livre(const QString& arquivo) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  const bool livre = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                     sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return livre;
}

}  // namespace testsupport
