#pragma once
// The programs' presence on a database file, told to each other through the lock file beside it
// (the row locks' file: "Dados.ldb" beside "Dados.Mdb", see row_locks.h). Its bytes:
//   byte 0          presence: every handle the opener makes holds it shared for as long as the
//                   handle is open; a program that must be alone with the file (a restore) holds
//                   it exclusively, which it gets only while no other program holds the file;
//   1 to 2^62       the row locks;
//   2^62 + 1        the hand-over of the file: a program that puts a new file in its place, and one
//                   that takes a waiting file in and then removes it, each hold it for the whole step.
// They are open-file-description locks: the kernel drops them when the program ends, however it
// ends. Between computers they need a file system that passes byte-range locks on, as SQLite does.
// A program that finds no lock file and cannot make one (a folder it may not write to) goes on
// without telling its presence. A lock file that exists but that the program may not open for
// reading and writing is never taken as absent: every use of it fails with 3050. A lock file is only ever the programs' own regular file: a link,
// another name of a file, a folder or a special file at its name is neither opened nor removed,
// and every use of it (opening the database, a restore, a hand-over, a row lock) fails with 75.
#include <QString>

namespace ado {

// "<folder>/<name without its last extension>.ldb".
QString lockFileOf(const QString& databasePath);

// Raises 75 for a lock file whose name holds something else than the programs' own regular file.
[[noreturn]] void refuseLockFile(const QString& lockFile);

// For the opener: takes this program's presence on the file, waiting up to the busy timeout while
// another program is alone with it. SQLITE_OK with *hold set (nullptr when the presence could not
// be told), or SQLITE_BUSY; raises 75 for a lock file that is not the programs' own, 3050 for one
// that exists but cannot be opened for reading and writing. The hold is given back with releasePresence, once.
int takePresence(const QString& databasePath, void** hold);
void releasePresence(void* hold);

// This program alone with the database file for the object's lifetime: no other program holds it,
// and none can open it (an opener waits) until the object goes. This program's own handles on the
// file are not counted and may be opened meanwhile. Raises 3356 at once when another program holds
// the file, or the system's error (70, 75 …) when the lock file cannot be opened for writing.
class AloneWith {
 public:
  explicit AloneWith(const QString& databasePath);
  ~AloneWith();
  AloneWith(const AloneWith&) = delete;
  AloneWith& operator=(const AloneWith&) = delete;

 private:
  void* entry_ = nullptr;
};

// The hand-over of a database file, held for the object's lifetime: a program that holds it is the
// only one putting a file in that place or taking the file there in and away. Waits for another
// program's hold up to `limitMs` milliseconds, past which the database's lock error (0x80004005) is raised. When there is no lock
// file and none can be made, nothing is held (held() is false); one that exists but cannot be
// opened raises 3050, one that is not the programs' own 75.
class HandOver {
 public:
  HandOver(const QString& databasePath, int limitMs);
  ~HandOver();
  HandOver(const HandOver&) = delete;
  HandOver& operator=(const HandOver&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace ado
