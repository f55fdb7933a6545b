#include "platform/ado/sqlite_opener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include <QFile>

#include "platform/ado/jet_text.h"
#include "platform/ado/jet_values.h"
#include "platform/ado/presence.h"
#include "platform/desktop/own_file.h"

namespace ado {
namespace {

int jetCollation(void*, int lengthA, const void* a, int lengthB, const void* b) {
  return jet::compareUtf8(static_cast<const char*>(a), lengthA, static_cast<const char*>(b), lengthB);
}

QString textArgument(sqlite3_value* v) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// like(pattern, text) is what SQLite calls for "text LIKE pattern".
void jetLike(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  if (argc == 3) {
    sqlite3_result_error(context, "jet:syntax:ESCAPE is not part of Jet's Like", -1);
    return;
  }
  sqlite3_result_int(context, jet::like(textArgument(argv[1]), textArgument(argv[0])) ? 1 : 0);
}

// CDate(text or number): a date as VB reads it (dd/MM/yyyy), given back as the stored date text.
void jetCDate(sqlite3_context* context, int, sqlite3_value** argv) {
  QDateTime when;
  switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
      sqlite3_result_null(context);
      return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      when = jet::fromOleDate(sqlite3_value_double(argv[0]));
      break;
    default: {
      const QString text = textArgument(argv[0]);
      when = jet::fromIso(text);
      if (!when.isValid() && !jet::parseVbDate(text, when)) {
        sqlite3_result_error(context, "jet:typemismatch", -1);
        return;
      }
    }
  }
  const QByteArray iso = jet::isoDateTime(when.date(), when.time()).toUtf8();
  sqlite3_result_text(context, iso.constData(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
}

int busyTimeout = 15000;

// Every handle the program has open (a handle leaves the list as it closes), so that a busy handle
// can tell a lock of the program's own from another program's. Lives as long as the process, as
// the handles of the program's global connections may.
std::mutex& handlesMutex() {
  static auto* m = new std::mutex;
  return *m;
}

std::vector<sqlite3*>& openHandles() {
  static auto* list = new std::vector<sqlite3*>;
  return *list;
}

thread_local sqlite3* busyHere = nullptr;  // the handle whose last wait met the program's own lock

void forgetHandle(void* handle) {
  if (busyHere == handle) busyHere = nullptr;
  const std::lock_guard<std::mutex> guard(handlesMutex());
  auto& list = openHandles();
  list.erase(std::remove(list.begin(), list.end(), static_cast<sqlite3*>(handle)), list.end());
}

// The files of a handle's databases (its main one and those attached), with or without a
// transaction open on them.
std::vector<std::pair<dev_t, ino_t>> filesOf(sqlite3* db, bool onlyInTransaction) {
  std::vector<std::pair<dev_t, ino_t>> files;
  for (int i = 0;; ++i) {
    const char* schema = sqlite3_db_name(db, i);
    if (!schema) break;
    if (onlyInTransaction && sqlite3_txn_state(db, schema) == SQLITE_TXN_NONE) continue;
    const char* file = sqlite3_db_filename(db, schema);
    struct stat st {};
    if (file && *file && ::stat(file, &st) == 0) files.emplace_back(st.st_dev, st.st_ino);
  }
  return files;
}

// Whether another handle of this program holds a transaction on a file of `db`. Only one thread
// of the program works on its databases: while it waits, that handle keeps its lock.
bool heldByAnotherHandle(sqlite3* db) {
  const std::lock_guard<std::mutex> guard(handlesMutex());
  const auto mine = filesOf(db, false);
  for (sqlite3* other : openHandles()) {
    if (other == db) continue;
    for (const auto& file : filesOf(other, true))
      if (std::find(mine.begin(), mine.end(), file) != mine.end()) return true;
  }
  return false;
}

// Waits for a busy database in short, even steps until the busy time-out has passed. SQLite's own
// wait lengthens its sleeps up to a tenth of a second, and a copy asleep that long keeps missing
// the moments other copies, saving one after another, leave the file free: it could wait out the
// whole time-out while they save.
int waitWhileBusy(void* handle, int attempt) {
  thread_local std::chrono::steady_clock::time_point since;
  const auto now = std::chrono::steady_clock::now();
  if (attempt == 0) {
    since = now;
    busyHere = nullptr;
    if (heldByAnotherHandle(static_cast<sqlite3*>(handle))) {
      busyHere = static_cast<sqlite3*>(handle);
      return 0;
    }
  }
  if (now - since >= std::chrono::milliseconds(busyTimeout)) return 0;
  sqlite3_sleep(2);
  return 1;
}

int run(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// --- SQLite's own opens --------------------------------------------------------------------------
// SQLite opens files by name long after the opener looked at them: a journal at every transaction
// (to see whether one was left behind), an attached file, the target of VACUUM INTO. Its unix VFS
// goes through one system call for all of them, replaced here so that each keeps the rule of the
// programs' own names at the very moment it opens: never through a link, never waiting on a pipe,
// only a regular file (and, at a journal's names, a file of one name only: a second name of a file
// would be written through). SQLite's opens of its files all ask not to follow a link; its other
// opens (the journal's folder, to sync it, and the system's random device) read a folder or a
// device, which is harmless, and keep working.

using OpenCall = int (*)(const char*, int, int);
OpenCall systemOpen = nullptr;

thread_local struct {
  QByteArray name;
  int error = 0;
} refusedOpen;

bool endsWith(const char* name, const char* suffix) {
  const std::size_t length = std::strlen(name), n = std::strlen(suffix);
  return length >= n && std::strcmp(name + length - n, suffix) == 0;
}

// A super-journal's name, as SQLite makes it for a transaction over several files: the main
// database's name followed by "-mj", six upper-case hex digits, a 9 and two more of them.
bool isSuperJournalName(const char* name) {
  const std::size_t length = std::strlen(name);
  if (length < 13) return false;
  const char* tail = name + length - 12;
  if (std::strncmp(tail, "-mj", 3) != 0 || tail[9] != '9' || tail[-1] == '/') return false;
  for (int i = 3; i < 12; ++i)
    if (i != 9 && !((tail[i] >= '0' && tail[i] <= '9') || (tail[i] >= 'A' && tail[i] <= 'F'))) return false;
  return true;
}

bool isCompanionName(const char* name) {
  return endsWith(name, "-journal") || endsWith(name, "-wal") || endsWith(name, "-shm") || isSuperJournalName(name);
}

int guardedOpen(const char* name, int flags, int mode) {
  const bool readingOnly = (flags & O_ACCMODE) == O_RDONLY && !(flags & O_CREAT);
  const bool fileOpen = (flags & O_NOFOLLOW) || !readingOnly;
  const int fd = systemOpen(name, flags | O_NONBLOCK | (fileOpen ? O_NOFOLLOW : 0), mode);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENXIO) refusedOpen = {QByteArray(name), errno};
    return fd;
  }
  struct stat st {};
  int refusal = 0;
  if (::fstat(fd, &st) != 0) {
    refusal = errno;
  } else if (S_ISREG(st.st_mode)) {
    if (fileOpen && st.st_nlink > 1 && isCompanionName(name)) refusal = EMLINK;
  } else if (fileOpen || !(S_ISDIR(st.st_mode) || S_ISCHR(st.st_mode))) {
    refusal = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
  }
  if (refusal) {
    ::close(fd);
    refusedOpen = {QByteArray(name), refusal};
    errno = refusal;
    return -1;
  }
  if (!(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// --- Names a journal gives ------------------------------------------------------------------------
// A rollback journal left behind by a transaction over several files names, at its end, the
// transaction's super-journal, and the super-journal lists the journals of all its files. When
// SQLite rolls such a journal back, it looks whether the super-journal exists, opens and reads it,
// opens each journal it lists to read that journal's end, and deletes the super-journal once none
// of them points back to it. Those names are whatever the files say: a journal anyone put in the
// data folder could have it read or delete any file of the user's. SQLite makes a super-journal
// only beside the transaction's main database, and the programs keep every file of a transaction
// in one folder (an export's Temp.Mdb and the Dados.Mdb attached to it): a name read from a
// journal is followed only when it is a super-journal's, or a journal's, in the folder of the
// journal being read, or beside a database the process opened (a commit's own super-journal).
// Otherwise the journal is refused, as a file of somebody's at its name would be, and stays as it is.
//
// The default VFS (the unix one) is wrapped by one that sees these calls with what SQLite means by
// them: its opens of a super-journal and of the journals it lists carry SQLITE_OPEN_SUPER_JOURNAL,
// and its checks of existence and its deletions come through xAccess and xDelete. Everything else
// is the wrapped VFS's own, its files included.

sqlite3_vfs* baseVfs = nullptr;
sqlite3_vfs guardingVfs;

// The journal this thread opened last (SQLite opens a database's journal before reading it, and a
// transaction's journals before writing its super-journal): the folder a name from it may be in.
thread_local std::string journalBeingRead;

std::string_view folderOf(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash);
}

// Every database file SQLite opened in this process, by the name it opened it under: a
// super-journal SQLite makes for a commit bears the name of the transaction's main database, and the
// thread may have opened a journal of another folder since the transaction's own.
std::mutex& openedMutex() {
  static auto* m = new std::mutex;
  return *m;
}

std::set<std::string>& openedDatabases() {
  static auto* names = new std::set<std::string>;
  return *names;
}

bool openedDatabase(std::string_view name) {
  const std::lock_guard<std::mutex> guard(openedMutex());
  return openedDatabases().count(std::string(name)) > 0;
}

// Whether SQLite may follow a name a journal (a super-journal's) or a super-journal (a journal's)
// gives: a super-journal's (or a journal's) name in the folder of the journal being read, or beside
// a database of the process's own.
bool followable(const char* name, bool journalToo) {
  const std::string_view text(name);
  std::string_view database;
  if (isSuperJournalName(name))
    database = text.substr(0, text.size() - 12);
  else if (journalToo && endsWith(name, "-journal"))
    database = text.substr(0, text.size() - 8);
  else
    return false;
  if (!journalBeingRead.empty() && folderOf(text) == folderOf(journalBeingRead)) return true;
  return openedDatabase(database);
}

// The refusal is told under the name of the journal that gave the name: that is the file at a name
// of the program's that is not what it must be.
int refuseJournalName(const char* name, int sqliteError) {
  refusedOpen = {QByteArray(journalBeingRead.empty() ? name : journalBeingRead.c_str()), EBADMSG};
  errno = EBADMSG;
  return sqliteError;
}

int guardingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  if (name && (flags & SQLITE_OPEN_MAIN_JOURNAL)) journalBeingRead = name;
  if (name && (flags & SQLITE_OPEN_MAIN_DB)) {
    const std::lock_guard<std::mutex> guard(openedMutex());
    openedDatabases().insert(name);
  }
  // A super-journal SQLite makes for a commit bears a name of its own making; one it opens to read
  // (or a journal listed in it) bears a name read from a file.
  if (name && (flags & SQLITE_OPEN_SUPER_JOURNAL) && !(flags & SQLITE_OPEN_CREATE) && !followable(name, true)) {
    file->pMethods = nullptr;
    return refuseJournalName(name, SQLITE_CANTOPEN);
  }
  return baseVfs->xOpen(baseVfs, name, file, flags, outFlags);
}

// SQLite looks whether a database's journals exist, whether a super-journal named in a journal
// exists and whether the journals a super-journal lists do; it deletes journals and super-journals.
// A name is one of a database's own when it is the name of a database the process opened followed
// by a journal's ending; any other name came from a file.
bool ownCompanion(const char* name) {
  const std::string_view text(name);
  for (const std::string_view suffix : {"-journal", "-wal", "-shm"})
    if (text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix)
      return openedDatabase(text.substr(0, text.size() - suffix.size()));
  return false;
}

int guardingAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
  if (!ownCompanion(name) && !followable(name, true)) {
    *result = 0;
    return refuseJournalName(name, SQLITE_CANTOPEN);
  }
  return baseVfs->xAccess(baseVfs, name, flags, result);
}

int guardingDelete(sqlite3_vfs*, const char* name, int syncFolder) {
  if (!ownCompanion(name) && !followable(name, false)) return refuseJournalName(name, SQLITE_IOERR_DELETE);
  return baseVfs->xDelete(baseVfs, name, syncFolder);
}

}  // namespace

void guardSqliteOpens() {
  static std::once_flag once;
  std::call_once(once, [] {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs || vfs->iVersion < 3 || !vfs->xSetSystemCall || !vfs->xGetSystemCall) return;
    systemOpen = reinterpret_cast<OpenCall>(vfs->xGetSystemCall(vfs, "open"));
    if (systemOpen) vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(guardedOpen));
    baseVfs = vfs;
    guardingVfs = *vfs;
    guardingVfs.pNext = nullptr;
    guardingVfs.zName = "quiribo";
    guardingVfs.xOpen = guardingOpen;
    guardingVfs.xAccess = guardingAccess;
    guardingVfs.xDelete = guardingDelete;
    sqlite3_vfs_register(&guardingVfs, 1);
  });
}

void forgetRefusedOpen() { refusedOpen = {}; }

bool lastRefusedOpen(QString* name, int* error) {
  if (refusedOpen.name.isEmpty()) return false;
  *name = QFile::decodeName(refusedOpen.name);
  *error = refusedOpen.error;
  refusedOpen = {};
  return true;
}

void refuseForeignJournals(const QString& path) {
  // A pipe there would hold the open for ever; a link or another name of somebody's file would be
  // read, rolled back into the database and removed.
  for (const char* companion : {"-journal", "-wal"}) ownfile::refuseUnlessOwn(path + QLatin1String(companion));
}

void createShared(const QString& path) {
  // SQLite would make the file 0644 whatever the umask; an empty file is an empty database to it.
  const int fd = ownfile::createExclusive(path);
  if (fd >= 0) ::close(fd);
}

namespace {

// Never called: the function only carries the handle's presence, given back when SQLite drops the
// function, which it does as the handle closes.
void presenceFunction(sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_null(context); }

}  // namespace

int holdPresence(sqlite3* db, const QString& path, const QString& schema) {
  void* presence = nullptr;
  const int taken = takePresence(path, &presence);
  if (taken != SQLITE_OK) return taken;
  const QByteArray name = "jet_presence_" + schema.toUtf8();
  return sqlite3_create_function_v2(db, name.constData(), 0, SQLITE_UTF8, presence, presenceFunction, nullptr,
                                    nullptr, releasePresence);  // a failed call gives it back at once
}

void dropPresence(sqlite3* db, const QString& schema) {
  const QByteArray name = "jet_presence_" + schema.toUtf8();
  sqlite3_create_function_v2(db, name.constData(), 0, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
}

int busyTimeoutMs() { return busyTimeout; }

bool busyByThisProgram(sqlite3* handle) {
  const bool here = handle && busyHere == handle;
  busyHere = nullptr;
  return here;
}
void setBusyTimeoutMs(int milliseconds) { busyTimeout = milliseconds; }

void protectFromSchema(sqlite3* db) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

void installJetFunctions(sqlite3* db) {
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_collation(db, "JET", SQLITE_UTF8, nullptr, jetCollation);
  sqlite3_create_function(db, "like", 2, flags, nullptr, jetLike, nullptr, nullptr);
  sqlite3_create_function(db, "like", 3, flags, nullptr, jetLike, nullptr, nullptr);
  sqlite3_create_function(db, "CDate", 1, flags, nullptr, jetCDate, nullptr, nullptr);
}

void checkBeforeOpening(const QString& path) {
  // Only a regular file is opened under a database's name: never a pipe, which would hold the
  // open for ever, nor a link, written through to whatever lies behind it. Other names of the
  // file (a snapshot of the folder made of hard links) are the same file: it is opened.
  ownfile::refuseUnlessOwn(path, true);
  refuseForeignJournals(path);
}

int openDatabaseFile(const QString& path, bool create, sqlite3** handle) {
  *handle = nullptr;
  guardSqliteOpens();
  refusedOpen = {};
  // The program tells the others it holds the file before it reads a byte of it, and for as long
  // as the handle stays open (a private database, without a name, concerns nobody).
  void* presence = nullptr;
  if (!path.isEmpty()) {
    checkBeforeOpening(path);
    const int taken = takePresence(path, &presence);
    if (taken != SQLITE_OK) return taken;
  }
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
  if (create) {
    flags |= SQLITE_OPEN_CREATE;
    if (!path.isEmpty()) createShared(path);
  }
  int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function_v2(db, "jet_presence", 0, SQLITE_UTF8, presence, presenceFunction, nullptr, nullptr,
                                    releasePresence);
  else
    releasePresence(presence);
  // The handle is in the program's list until it closes (SQLite drops the function then).
  if (rc == SQLITE_OK) {
    {
      const std::lock_guard<std::mutex> guard(handlesMutex());
      openHandles().push_back(db);
    }
    rc = sqlite3_create_function_v2(db, "jet_handle", 0, SQLITE_UTF8, db, presenceFunction, nullptr, nullptr,
                                    forgetHandle);  // a failed call forgets it at once
  }
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    return rc;
  }
  sqlite3_extended_result_codes(db, 1);
  protectFromSchema(db);
  sqlite3_busy_handler(db, waitWhileBusy, db);
  installJetFunctions(db);
  // Reading the journal mode reads the file's header: a file that is no database fails here.
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
  bool wal = false;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      wal = sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal") == 0;
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(st);
  if (rc == SQLITE_OK && wal) rc = run(db, "PRAGMA journal_mode=DELETE");
  if (rc == SQLITE_OK) rc = run(db, "PRAGMA cache_size=-8192");
  if (rc != SQLITE_OK) {
    rc = sqlite3_extended_errcode(db) ? sqlite3_extended_errcode(db) : rc;
    sqlite3_close(db);
    return rc;
  }
  *handle = db;
  return SQLITE_OK;
}

}  // namespace ado
