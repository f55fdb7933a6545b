#include "platform/ado/database.h"

#include <sqlite3.h>

#include <dirent.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "platform/ado/constants.h"
#include "platform/ado/errors.h"
#include "platform/ado/failures.h"
#include "platform/ado/jet_sql.h"
#include "platform/ado/jet_text.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/own_file.h"

namespace ado::detail {
namespace {

constexpr int kHeaderSize = 100;  // SQLite's header: the file's first 100 bytes
constexpr size_t kHeaderMapping = 4096;  // the page that holds it

// A look at the mapped first page of a file that may have been cut below it meanwhile (a copy over
// it stopped half-way, a full disk): the system answers such a read with SIGBUS. Only while
// `guardedRead` reads does the handler below take the signal, and the read then reports that the
// page is gone; at any other moment the signal goes on to whoever had it before.
thread_local sigjmp_buf* volatile guardedJump = nullptr;
struct sigaction busBefore {};

void onBus(int signal, siginfo_t* info, void* context) {
  if (sigjmp_buf* jump = guardedJump) {
    guardedJump = nullptr;
    siglongjmp(*jump, 1);
  }
  if (busBefore.sa_flags & SA_SIGINFO) {
    busBefore.sa_sigaction(signal, info, context);
  } else if (busBefore.sa_handler != SIG_DFL && busBefore.sa_handler != SIG_IGN) {
    busBefore.sa_handler(signal);
  } else {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
  }
}

void takeBusSignal() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_sigaction = onBus;
    // Not blocked while handled: the jump out of the handler leaves the mask as it was.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &busBefore) == 0;
  }();
  (void)installed;
}

// Copies the header's bytes the look needs out of the mapping; false when the page is no longer
// the file's.
bool guardedRead(const unsigned char* page, unsigned char* header) {
  sigjmp_buf jump;
  if (sigsetjmp(jump, 0) != 0) return false;
  guardedJump = &jump;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const volatile unsigned char* from = page;
  for (int i = 0; i < kHeaderSize; ++i) header[i] = from[i];
  std::atomic_signal_fence(std::memory_order_seq_cst);
  guardedJump = nullptr;
  return true;
}

const QString kColumnsTable = QStringLiteral("\"~JetColumns\"");
const QString kIndexesTable = QStringLiteral("\"~JetIndexes\"");

// An open SQLite could not make because something else than the program's own file stood at the
// name at that moment (see guardSqliteOpens) is told as that name's error (75). `systemError`, when
// given, is the failed call's, which must be the refused open's.
void refuseIfGuardRefused(int systemError) {
  QString name;
  int error = 0;
  if (lastRefusedOpen(&name, &error) && (systemError == 0 || systemError == error))
    ownfile::fail(name, error);
}

// Lives as long as the process: a handle still held by a global connection is closed while the
// program's statics are destroyed at its exit, and leaves the registry then.
QHash<QString, std::weak_ptr<Database>>& registry() {
  static auto* map = new QHash<QString, std::weak_ptr<Database>>;
  return *map;
}

QString q(const QString& name) { return jet::quoteName(name); }

bool isText(int type) { return type == adWChar || type == adVarWChar || type == adLongVarWChar; }
bool isSizedText(int type) { return type == adWChar || type == adVarWChar; }

QString declaration(const ColumnDef& c) {
  switch (c.type) {
    case adInteger:
      return c.autoIncrement ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("INTEGER");
    case adDouble:
      return QStringLiteral("REAL");
    case adDate:
      return QStringLiteral("DATETEXT");
    case adBoolean:
      return QStringLiteral("BOOLEAN NOT NULL DEFAULT 0");
    default:
      return QStringLiteral("TEXT COLLATE JET");
  }
}

int inferType(const QString& declared) {
  const QString d = declared.toUpper();
  if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME"))) return adDate;
  if (d.contains(QLatin1String("INT"))) return adInteger;
  if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB")))
    return adDouble;
  if (d.contains(QLatin1String("BOOL"))) return adBoolean;
  return adLongVarWChar;
}

void validateColumn(ColumnDef& c) {
  if (c.name.trimmed().isEmpty()) failInvalidArgument();
  switch (c.type) {
    case adWChar:
    case adVarWChar:
      if (c.size <= 0) c.size = 255;
      if (c.size > 255) failInvalidArgument();
      break;
    case adLongVarWChar:
    case adInteger:
    case adDouble:
    case adDate:
    case adBoolean:
      c.size = 0;
      break;
    default:
      failNotSupported(text(Text::TypeNotSupported).arg(c.type));
  }
  if (c.autoIncrement && c.type != adInteger) failInvalidArgument();
  if (c.allowZeroLength && !isText(c.type)) c.allowZeroLength = false;
}

QString messageText(const QString& kind, const QString& tableColumn) {
  return jet::quoteText(QStringLiteral("jet:%1:%2").arg(kind, tableColumn));
}

}  // namespace

// --- TableInfo ----------------------------------------------------------------------------------

int TableInfo::column(const QString& name) const {
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].name == name) return static_cast<int>(i);
  const QString key = jet::nameKey(name);
  for (size_t i = 0; i < columns.size(); ++i)
    if (jet::nameKey(columns[i].name) == key) return static_cast<int>(i);
  return -1;
}

const IndexInfo* TableInfo::index(const QString& name) const {
  const QString key = jet::nameKey(name);
  for (const IndexInfo& i : indexes)
    if (jet::nameKey(i.name) == key) return &i;
  return nullptr;
}

// --- Statement ----------------------------------------------------------------------------------

struct Database::CacheEntry {
  sqlite3_stmt* stmt = nullptr;
  bool inUse = false;
  bool stale = false;
};

Statement::Statement(Database* db, sqlite3_stmt* st, void* entry) : db_(db), st_(st), entry_(entry) {}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), st_(other.st_), entry_(other.entry_), texts_(std::move(other.texts_)) {
  other.st_ = nullptr;
  other.entry_ = nullptr;
}

Statement::~Statement() {
  if (!st_) return;
  sqlite3_reset(st_);
  sqlite3_clear_bindings(st_);
  auto* e = static_cast<Database::CacheEntry*>(entry_);
  if (!e) {
    sqlite3_finalize(st_);
    return;
  }
  e->inUse = false;
  if (e->stale) {
    sqlite3_finalize(e->stmt);
    delete e;
  }
}

void Statement::bindNull(int i) { sqlite3_bind_null(st_, i); }
void Statement::bind(int i, qint64 v) { sqlite3_bind_int64(st_, i, v); }
void Statement::bind(int i, double v) { sqlite3_bind_double(st_, i, v); }
void Statement::bind(int i, const QString& v) {
  // The text stays here, unmoved (a QByteArray keeps its buffer when the vector grows), until the
  // destructor has reset the statement and cleared its bindings.
  if (texts_.empty()) texts_.reserve(16);
  texts_.push_back(v.toUtf8());
  const QByteArray& u = texts_.back();
  sqlite3_bind_text(st_, i, u.constData(), static_cast<int>(u.size()), SQLITE_STATIC);
}

void Statement::bindStored(int i, const QVariant& v) {
  if (!v.isValid() || v.isNull()) return bindNull(i);
  switch (v.typeId()) {
    case QMetaType::Bool:
      return bind(i, static_cast<qint64>(v.toBool() ? 1 : 0));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
      return bind(i, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return bind(i, v.toDouble());
    default:
      return bind(i, v.toString());
  }
}

bool Statement::next() {
  forgetRefusedOpen();  // an open SQLite refuses in this step is told for it, and no older one
  const int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  db_->raise(rc, QString::fromUtf8(sqlite3_sql(st_)));
}

int Statement::columnCount() const { return sqlite3_column_count(st_); }
int Statement::type(int i) const { return sqlite3_column_type(st_, i); }
qint64 Statement::int64(int i) const { return sqlite3_column_int64(st_, i); }
double Statement::real(int i) const { return sqlite3_column_double(st_, i); }
QString Statement::text(int i) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
  return QString::fromUtf8(p, sqlite3_column_bytes(st_, i));
}
const char* Statement::utf8(int i, int& length) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
  length = sqlite3_column_bytes(st_, i);
  return p;
}

// --- Database: opening --------------------------------------------------------------------------

namespace {

// Every date read from a table becomes a local date and time, and the C library looks the zone
// file up again on each conversion unless TZ names it. TZ is set, once, to the zone the system
// uses (when TZ is already set, it is left as it is).
void fixLocalTimeZone() {
  static const bool fixed = [] {
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", ":/etc/localtime");
    tzset();
    return true;
  }();
  (void)fixed;
}

}  // namespace

Database::Database(QString path, sqlite3* db) : path_(std::move(path)), db_(db) { fixLocalTimeZone(); }

Database::~Database() {
  for (CacheEntry* e : std::as_const(statements_)) {
    if (e->inUse) {
      e->stale = true;  // its Statement finalizes it
      continue;
    }
    sqlite3_finalize(e->stmt);
    delete e;
  }
  if (sqliteTransaction_ && db_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db_);
  if (header_) ::munmap(const_cast<unsigned char*>(header_), kHeaderMapping);
  if (!inMemory_) {
    // A handle on a file that was replaced leaves the entry of the one opened since in place.
    auto it = registry().find(path_);
    if (it != registry().end() && it->expired()) registry().erase(it);
  }
}

std::shared_ptr<Database> Database::open(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) failGeneral(text(Text::FileNotFound).arg(path));
  // The folder is taken as it really is; the name in it is never followed when it is a link.
  const QString canonical = QFileInfo(info.absolutePath()).canonicalFilePath() + u'/' + info.fileName();
  // The program's handle serves only while its file is still the one at the path: a file put in its
  // place since (a rename over it) gets a handle of its own.
  if (auto live = registry().value(canonical).lock())
    if (!live->replaced()) return live;
  sqlite3* db = nullptr;
  const int rc = openDatabaseFile(canonical, false, &db);
  if (rc != SQLITE_OK) {
    switch (rc & 0xFF) {
      case SQLITE_NOTADB:
      case SQLITE_CORRUPT:
        failGeneral(text(Text::UnrecognizedFormat).arg(path));
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
        failDatabaseLocked();
      case SQLITE_CANTOPEN:
        refuseIfGuardRefused(0);
        [[fallthrough]];
      case SQLITE_READONLY:
      case SQLITE_PERM:
        failGeneral(text(Text::OpenedExclusively)
                        .arg(path));
      default:
        failGeneral(text(Text::CannotOpen).arg(path, QString::fromUtf8(sqlite3_errstr(rc))));
    }
  }
  std::shared_ptr<Database> database(new Database(canonical, db));
  // An SQLite file with tables of its own but none of this layer's column records was made by some
  // other program: it is refused rather than given this program's schema.
  bool foreign = false;
  try {
    Statement s = database->prepare(QStringLiteral(
        "SELECT count(*), coalesce(sum(name = '~JetColumns'), 0) FROM sqlite_schema "
        "WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_'"));
    foreign = s.next() && s.int64(0) > 0 && s.int64(1) == 0;
  } catch (const vb::Error&) {
    failGeneral(text(Text::UnrecognizedFormat).arg(path));
  }
  if (foreign)
    failGeneral(text(Text::ForeignSqliteFile)
                    .arg(path));
  database->noteOtherCommits();
  registry().insert(canonical, database);
  return database;
}

std::shared_ptr<Database> Database::create(const QString& path) {
  const QFileInfo info(path);
  if (info.exists()) fail(errDatabaseExists, text(Text::DatabaseExists));
  if (!info.absoluteDir().exists())
    failGeneral(text(Text::InvalidPath).arg(info.absolutePath()));
  sqlite3* db = nullptr;
  const int rc = openDatabaseFile(info.absoluteFilePath(), true, &db);
  if (rc != SQLITE_OK)
    failGeneral(text(Text::CannotCreate).arg(path, QString::fromUtf8(sqlite3_errstr(rc))));
  std::shared_ptr<Database> database(new Database(info.absoluteFilePath(), db));
  database->ensureMetadata();  // writes the file's first pages
  database->path_ = QFileInfo(info.absolutePath()).canonicalFilePath() + u'/' + info.fileName();
  registry().insert(database->path_, database);
  return database;
}

std::shared_ptr<Database> Database::createInMemory() {
  sqlite3* db = nullptr;
  // The empty name is SQLite's private temporary database.
  const int rc = openDatabaseFile(QString(), true, &db);
  if (rc != SQLITE_OK) failGeneral(text(Text::CannotMakeInMemory).arg(QString::fromUtf8(sqlite3_errstr(rc))));
  std::shared_ptr<Database> database(new Database(QStringLiteral(":memory:"), db));
  database->inMemory_ = true;
  database->ensureMetadata();
  return database;
}

bool Database::callLoader(const QString& name) {
  loading_ = true;
  try {
    const bool loaded = loader_(name);
    loading_ = false;
    return loaded;
  } catch (...) {
    loading_ = false;
    throw;
  }
}

// --- statements and errors ----------------------------------------------------------------------

Statement Database::prepare(const QString& sql) {
  auto it = statements_.find(sql);
  if (it != statements_.end() && !(*it)->inUse) {
    (*it)->inUse = true;
    return Statement(this, (*it)->stmt, *it);
  }
  // SQLite would end the statement at a NUL and never see what follows it.
  if (sql.contains(QChar(0)))
    failSyntax(text(Text::SqlHoldsNul)
                   .arg(QString(sql).replace(QChar(0), QStringLiteral("\\0"))));
  if (jet::hasLoneSurrogate(sql)) failSyntax(text(Text::SqlInvalidText));
  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt* st = nullptr;
  const char* tail = nullptr;
  forgetRefusedOpen();
  int rc = sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st,
                              &tail);
  if (rc != SQLITE_OK && loader_ && !loading_) {
    static const QString kNoSuchTable = QStringLiteral("no such table: ");
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    if (message.startsWith(kNoSuchTable) && callLoader(message.mid(kNoSuchTable.size()).trimmed())) {
      schemaChanged();
      it = statements_.end();
      rc = sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st,
                              &tail);
    }
  }
  if (rc != SQLITE_OK) raise(rc, sql);
  if (!st) failSyntax(text(Text::InvalidStatement));
  if (tail) {
    const qsizetype rest = utf8.size() - (tail - utf8.constData());
    if (QByteArrayView(tail, rest).trimmed().size() > 0) {
      sqlite3_finalize(st);
      failSyntax(text(Text::CharactersAfterEnd));
    }
  }
  if (it != statements_.end()) return Statement(this, st, nullptr);  // the cached one is busy
  if (statements_.size() >= 256) {  // texts with literals in them: keep the cache small
    for (auto k = statements_.begin(); k != statements_.end();) {
      if ((*k)->inUse) {
        ++k;
        continue;
      }
      sqlite3_finalize((*k)->stmt);
      delete *k;
      k = statements_.erase(k);
    }
  }
  auto* e = new CacheEntry{st, true, false};
  statements_.insert(sql, e);
  return Statement(this, st, e);
}

void Database::execute(const QString& sql) {
  Statement st = prepare(sql);
  while (st.next()) {
  }
}

void Database::raise(int rc, const QString& sql) {
  const int extended = sqlite3_extended_errcode(db_);
  const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
  if (sqliteTransaction_ && sqlite3_get_autocommit(db_)) {
    sqliteTransaction_ = false;  // SQLite undid the transaction itself (I/O error, disk full)
    ++generation_;
  }
  if (message.startsWith(QLatin1String("jet:"))) {
    const QString kind = message.section(QLatin1Char(':'), 1, 1);
    const QString what = message.section(QLatin1Char(':'), 2);
    if (kind == QLatin1String("length"))
      failMultipleStep(text(Text::ValueTooLong).arg(what));
    if (kind == QLatin1String("zerolength"))
      failGeneral(text(Text::ZeroLengthString).arg(what));
    if (kind == QLatin1String("null"))
      failGeneral(text(Text::KeyNull));
    if (kind == QLatin1String("typemismatch")) failTypeMismatch();
    failSyntax(what);
  }
  switch (rc & 0xFF) {
    case SQLITE_CONSTRAINT:
      if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY) failDuplicateKey();
      if (extended == SQLITE_CONSTRAINT_NOTNULL)
        failGeneral(text(Text::FieldNull)
                        .arg(message.section(QLatin1String(": "), 1)));
      failGeneral(text(Text::EngineFailure).arg(message));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      failDatabaseLocked(busyByThisProgram(db_));
    case SQLITE_READONLY:
      failGeneral(text(Text::ReadOnly));
    case SQLITE_FULL:
      failGeneral(text(Text::DiskFull));
    case SQLITE_CANTOPEN:
      refuseIfGuardRefused(sqlite3_system_errno(db_));
      failGeneral(text(Text::EngineFailure).arg(message));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      failGeneral(text(Text::UnrecognizedFormat).arg(path_));
    case SQLITE_ERROR:
      if (message.startsWith(QLatin1String("no such table: "))) {
        QString table = message.mid(15);
        if (table.startsWith(QLatin1String("main."))) table = table.mid(5);
        failTableNotFound(table);
      }
      if (message.startsWith(QLatin1String("no such column: ")))
        fail(errMissingParameter, text(Text::NoValueForParameters));
      if (message.contains(QLatin1String("syntax error")) || message.startsWith(QLatin1String("near ")) ||
          message.contains(QLatin1String("incomplete input")) || message.contains(QLatin1String("unrecognized token")) ||
          message.startsWith(QLatin1String("no such function")) || message.contains(QLatin1String("wrong number of arguments")))
        failSyntax(text(Text::EngineSyntax).arg(message, sql));
      failGeneral(text(Text::EngineFailure).arg(message));
    default:
      failGeneral(text(Text::EngineFailure).arg(message));
  }
}

// --- transactions -------------------------------------------------------------------------------

bool Database::autocommit() const { return sqlite3_get_autocommit(db_) != 0; }

void Database::undo(bool own) {
  if (own) {
    if (!autocommit()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  } else {
    sqlite3_exec(db_, "ROLLBACK TO jet_write", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "RELEASE jet_write", nullptr, nullptr, nullptr);
  }
  if (sqliteTransaction_ && autocommit()) sqliteTransaction_ = false;
  ++generation_;
  schemaChanged();
}

void Database::connectionBegins() { ++connectionsInTransaction_; }

void Database::connectionCommits() {
  if (connectionsInTransaction_ == 1 && sqliteTransaction_) {
    refuseIfReplaced();
    execute(QStringLiteral("COMMIT"));  // a failed commit leaves everything as it was
    sqliteTransaction_ = false;
  }
  if (connectionsInTransaction_ > 0) --connectionsInTransaction_;
}

void Database::connectionRollsBack() {
  if (sqliteTransaction_) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqliteTransaction_ = false;
    ++generation_;
    schemaChanged();
  }
  if (connectionsInTransaction_ > 0) --connectionsInTransaction_;
}

bool Database::replaced() const {
  if (inMemory_) return false;
  int moved = 0;
  return sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

void Database::refuseIfReplaced() {
  // What this handle would write would go into a file nobody else sees any more, and its journal,
  // named after the path, would stand beside the file now there.
  if (replaced()) failGeneral(text(Text::FileReplaced).arg(path_));
}

void Database::beginWrite() {
  // Inside a transaction of its own the handle looked when the transaction began and looks again
  // at its commit: its journal stands beside the path from the first write on, so a look at every
  // write between adds nothing.
  if (!sqliteTransaction_ || autocommit()) refuseIfReplaced();
  if (connectionsInTransaction_ > 0 && !sqliteTransaction_) {
    execute(QStringLiteral("BEGIN IMMEDIATE"));
    sqliteTransaction_ = true;
    // Holding the write lock from here on, this program is the only one that can commit: one look
    // now serves every save of the transaction.
    ++transactions_;
    lookNow();
    lookedInTransaction_ = transactions_;
  }
}

namespace {

qint64 steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// File systems on which another computer may change the file behind this one's page cache: a
// mapping of the file need not show its writes.
bool sharedOverNetwork(quint32 type) {
  switch (type) {
    case 0x6969u:      // NFS
    case 0x517Bu:      // SMB
    case 0xFE534D42u:  // SMB2
    case 0xFF534D42u:  // CIFS
    case 0x65735546u:  // FUSE (sshfs and the like)
    case 0x01021997u:  // 9P
    case 0x00C36400u:  // Ceph
    case 0x5346414Fu:  // AFS
    case 0x6B414653u:  // kAFS
    case 0x73757245u:  // Coda
    case 0x564Cu:      // NCP
    case 0x01161970u:  // GFS2
    case 0x7461636Fu:  // OCFS2
      return true;
    default:
      return false;
  }
}

}  // namespace

void Database::findHeader() {
  struct statfs fs {};
  if (::statfs(QFile::encodeName(path_).constData(), &fs) != 0 || sharedOverNetwork(static_cast<quint32>(fs.f_type))) {
    headerTried_ = true;
    return;
  }
  // The header is read through SQLite's own file, never through a descriptor of this layer's:
  // closing any descriptor of a file drops every lock the program holds on it, SQLite's among them.
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods) {
    headerTried_ = true;
    return;
  }
  // A file still without its header (a database just made) is looked at again later.
  sqlite3_int64 size = 0;
  if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || size < kHeaderSize) return;
  headerTried_ = true;
  file_ = file;
  mapHeader();
}

void Database::mapHeader() {
  const QByteArray name = QFile::encodeName(path_);
  struct stat file {};
  if (::stat(name.constData(), &file) != 0) return;
  // The mapping is made from a descriptor SQLite already has open on the file, never from one of
  // this layer's own: closing any descriptor of a file drops every lock the program holds on it,
  // SQLite's among them.
  DIR* descriptors = ::opendir("/proc/self/fd");
  if (!descriptors) return;
  while (const dirent* entry = ::readdir(descriptors)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == ::dirfd(descriptors)) continue;
    struct stat open {};
    if (::fstat(static_cast<int>(fd), &open) != 0 || open.st_dev != file.st_dev || open.st_ino != file.st_ino)
      continue;
    void* p = ::mmap(nullptr, kHeaderMapping, PROT_READ, MAP_SHARED, static_cast<int>(fd), 0);
    if (p == MAP_FAILED) continue;
    takeBusSignal();
    header_ = static_cast<const unsigned char*>(p);
    break;
  }
  ::closedir(descriptors);
}

// Whether the mapped header still holds the counter of the last look, in a whole header. Anything
// else (a commit, a file cut short, a page that reads as nothing) is left to the look through the
// file, which tells it.
bool Database::mappedCounterUnchanged() const {
  unsigned char header[kHeaderSize];
  if (!guardedRead(header_, header)) return false;
  // Bytes 96 to 99 hold the version of the SQLite that wrote the file last, never zero in a whole
  // header: a file cut within its header reads zeros there.
  const bool whole = header[96] | header[97] | header[98] | header[99];
  return whole && headerTrusted(header) && changeCounter(header) == counterAtLook_;
}

// The header as the file holds it now, read through SQLite's file. False when the file no longer
// holds a whole header.
bool Database::readHeader(unsigned char* header) const {
  return file_->pMethods->xRead(file_, header, kHeaderSize, 0) == SQLITE_OK;
}

void Database::refuseCutShort() {
  // The file was cut below its header (a copy over it stopped half-way, a full disk): what the
  // program holds of it is no longer the file's.
  failGeneral(text(Text::UnrecognizedFormat).arg(path_));
}

// The counter is trusted in the rollback-journal format only (a WAL file does not move it).
bool Database::headerTrusted(const unsigned char* header) { return header[18] == 1 && header[19] == 1; }

quint32 Database::changeCounter(const unsigned char* header) { return qFromBigEndian<quint32>(header + 24); }

bool Database::lookNow() {
  if (!headerTried_ && !inMemory_) findHeader();
  // The counter is read before SQLite is asked: a commit after the question moves it again.
  counterKnown_ = false;
  if (file_) {
    unsigned char header[kHeaderSize];
    if (!readHeader(header)) refuseCutShort();
    counterKnown_ = headerTrusted(header);
    if (counterKnown_) counterAtLook_ = changeCounter(header);
  }
  qint64 version = 0;
  {
    Statement s = prepare(QStringLiteral("PRAGMA data_version"));
    if (s.next()) version = s.int64(0);
  }
  lastLookNs_ = steadyNs();
  const bool known = dataVersion_ >= 0;
  const bool changed = version != dataVersion_;
  if (known && changed) ++generation_;
  dataVersion_ = version;
  return !known || changed;  // without an earlier look, nothing is known
}

void Database::noteOtherCommits(bool always) {
  if (inMemory_ || !autocommit()) return;
  if (dataVersion_ >= 0) {
    if (counterKnown_) {
      if (header_ && mappedCounterUnchanged()) return;
      unsigned char header[kHeaderSize];
      if (!readHeader(header)) refuseCutShort();
      // No commit at all since the last look.
      if (headerTrusted(header) && changeCounter(header) == counterAtLook_) return;
    } else if (!always && steadyNs() - lastLookNs_ < 1000000) {
      return;
    }
  }
  lookNow();
}

bool Database::otherCommitsSinceLastLook() {
  if (sqliteTransaction_ && !autocommit() && lookedInTransaction_ == transactions_) return false;
  return lookNow();
}

void Database::afterWrite() {
  ++generation_;
  if (sqliteTransaction_ && autocommit()) sqliteTransaction_ = false;
}

// --- schema -------------------------------------------------------------------------------------

void Database::schemaChanged() {
  for (auto it = statements_.begin(); it != statements_.end();) {
    CacheEntry* e = *it;
    if (e->inUse) {
      e->stale = true;
    } else {
      sqlite3_finalize(e->stmt);
      delete e;
    }
    it = statements_.erase(it);
  }
  tables_.clear();
  names_.clear();
  namesLoaded_ = false;
  hasMetadata_.reset();
  schemaCookie_ = -1;
}

void Database::refreshSchema() {
  qint64 cookie = 0;
  {
    Statement s = prepare(QStringLiteral("PRAGMA schema_version"));
    if (s.next()) cookie = s.int64(0) << 32;
  }
  {
    Statement u = prepare(QStringLiteral("PRAGMA user_version"));
    if (u.next()) cookie |= (u.int64(0) & 0xFFFFFFFF);
  }
  if (cookie != schemaCookie_) {
    schemaChanged();
    schemaCookie_ = cookie;
  }
}

QStringList Database::tableNames() {
  if (!namesLoaded_) {
    names_.clear();
    Statement s = prepare(QStringLiteral(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' "
        "AND substr(name, 1, 1) <> '~'"));
    while (s.next()) names_ << s.text(0);
    std::sort(names_.begin(), names_.end(), [](const QString& a, const QString& b) {
      const int c = jet::compare(a, b);
      return c != 0 ? c < 0 : a < b;
    });
    namesLoaded_ = true;
  }
  return names_;
}

TableInfoPtr Database::table(const QString& name) {
  const QString key = jet::nameKey(name);
  if (auto it = tables_.find(key); it != tables_.end()) return *it;
  for (const QString& actual : tableNames()) {
    if (jet::nameKey(actual) == key) {
      TableInfoPtr info = loadTable(actual);
      tables_.insert(key, info);
      return info;
    }
  }
  if (loader_ && !loading_ && callLoader(name)) {
    schemaChanged();
    for (const QString& actual : tableNames()) {
      if (jet::nameKey(actual) == key) {
        TableInfoPtr info = loadTable(actual);
        tables_.insert(key, info);
        return info;
      }
    }
  }
  return nullptr;
}

TableInfoPtr Database::requireTable(const QString& name) {
  TableInfoPtr t = table(name);
  if (!t) failItemNotFound(name);
  return t;
}

TableInfoPtr Database::loadTable(const QString& actual) {
  auto info = std::make_shared<TableInfo>();
  info->name = actual;
  struct Raw {
    QString name, declared;
    int pk;
  };
  std::vector<Raw> raw;
  int pkCount = 0;
  {
    Statement s = prepare(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1)"));
    s.bind(1, actual);
    while (s.next()) {
      raw.push_back({s.text(0), s.text(1), static_cast<int>(s.int64(2))});
      if (raw.back().pk > 0) ++pkCount;
    }
  }
  if (!hasMetadata_) {
    Statement s = prepare(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = '~JetColumns'"));
    hasMetadata_ = s.next() && s.int64(0) > 0;
  }
  QHash<QString, ColumnInfo> meta;
  if (*hasMetadata_) {
    Statement s = prepare(QStringLiteral("SELECT ColumnName, JetType, DefinedSize, AllowZeroLength, IsAutoIncrement FROM ") +
                          kColumnsTable + QStringLiteral(" WHERE TableName = ?1"));
    s.bind(1, actual);
    while (s.next()) {
      ColumnInfo c;
      c.name = s.text(0);
      c.type = static_cast<int>(s.int64(1));
      c.size = static_cast<int>(s.int64(2));
      c.allowZeroLength = s.int64(3) != 0;
      c.autoIncrement = s.int64(4) != 0;
      meta.insert(c.name, c);
    }
  }
  for (const Raw& r : raw) {
    ColumnInfo c;
    if (auto it = meta.find(r.name); it != meta.end()) {
      c = *it;
    } else {
      c.type = inferType(r.declared);
      c.autoIncrement = false;
    }
    c.name = r.name;
    c.rowidAlias = r.pk == 1 && pkCount == 1 && r.declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    if (c.rowidAlias) info->rowidColumn = static_cast<int>(info->columns.size());
    info->columns.push_back(c);
  }
  if (*hasMetadata_) {
    Statement s = prepare(QStringLiteral("SELECT IndexName, SqliteName, KeyKind, Columns FROM ") + kIndexesTable +
                          QStringLiteral(" WHERE TableName = ?1 ORDER BY rowid"));
    s.bind(1, actual);
    while (s.next()) {
      IndexInfo i;
      i.name = s.text(0);
      i.sqlName = s.text(1);
      i.keyKind = static_cast<int>(s.int64(2));
      i.columns = s.text(3).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      info->indexes.push_back(i);
    }
  }
  return info;
}

void Database::ensureMetadata() {
  if (!hasMetadata_) {
    Statement s = prepare(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = '~JetColumns'"));
    hasMetadata_ = s.next() && s.int64(0) > 0;
  }
  if (*hasMetadata_) return;
  atomically([&] {
    execute(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + kColumnsTable +
            QStringLiteral(" (TableName TEXT NOT NULL, ColumnName TEXT NOT NULL, JetType INTEGER NOT NULL, "
                           "DefinedSize INTEGER NOT NULL DEFAULT 0, AllowZeroLength INTEGER NOT NULL DEFAULT 0, "
                           "IsAutoIncrement INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (TableName, ColumnName))"));
    execute(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + kIndexesTable +
            QStringLiteral(" (TableName TEXT NOT NULL, IndexName TEXT NOT NULL, SqliteName TEXT NOT NULL, "
                           "KeyKind INTEGER NOT NULL DEFAULT 0, Columns TEXT NOT NULL, "
                           "PRIMARY KEY (TableName, IndexName))"));
  });
  schemaChanged();
  hasMetadata_ = true;
}

void Database::bumpUserVersion() {
  qint64 v = 0;
  {
    Statement s = prepare(QStringLiteral("PRAGMA user_version"));
    if (s.next()) v = s.int64(0);
  }
  execute(QStringLiteral("PRAGMA user_version = %1").arg((v + 1) & 0x7FFFFFFF));
}

void Database::insertColumnMetadata(const QString& table, const ColumnDef& c) {
  Statement s = prepare(QStringLiteral("INSERT OR REPLACE INTO ") + kColumnsTable +
                        QStringLiteral(" (TableName, ColumnName, JetType, DefinedSize, AllowZeroLength, IsAutoIncrement) "
                                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
  s.bind(1, table);
  s.bind(2, c.name);
  s.bind(3, static_cast<qint64>(c.type));
  s.bind(4, static_cast<qint64>(c.size));
  s.bind(5, static_cast<qint64>(c.allowZeroLength ? 1 : 0));
  s.bind(6, static_cast<qint64>(c.autoIncrement ? 1 : 0));
  s.next();
}

void Database::dropTriggers(const QString& table) {
  execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + q(QStringLiteral("~JetInsert_") + table));
  execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + q(QStringLiteral("~JetUpdate_") + table));
}

// The rules SQLite cannot hold by itself, as triggers: a text no longer than its column, no
// zero-length text where the column does not allow it, no Null in a primary key.
QStringList Database::ruleTriggers(const QString& tableName) {
  TableInfoPtr t = requireTable(tableName);
  QStringList onInsert, onUpdate;
  for (const ColumnInfo& c : t->columns) {
    const QString col = QStringLiteral("NEW.") + q(c.name);
    const QString changed = QStringLiteral(" AND ") + col + QStringLiteral(" IS NOT OLD.") + q(c.name);
    const QString where = t->name + QLatin1Char('.') + c.name;
    if (isSizedText(c.type) && c.size > 0) {
      const QString rule = QStringLiteral("SELECT RAISE(ABORT, %1) WHERE length(%2) > %3")
                               .arg(messageText(QStringLiteral("length"), where), col)
                               .arg(c.size);
      onInsert << rule;
      onUpdate << rule + changed;
    }
    if (isText(c.type) && !c.allowZeroLength) {
      const QString rule = QStringLiteral("SELECT RAISE(ABORT, %1) WHERE typeof(%2) = 'text' AND length(%2) = 0")
                               .arg(messageText(QStringLiteral("zerolength"), where), col);
      onInsert << rule;
      onUpdate << rule + changed;
    }
  }
  for (const IndexInfo& i : t->indexes) {
    if (i.keyKind != adKeyPrimary) continue;
    for (const QString& name : i.columns) {
      const QString rule = QStringLiteral("SELECT RAISE(ABORT, %1) WHERE NEW.%2 IS NULL")
                               .arg(messageText(QStringLiteral("null"), t->name + QLatin1Char('.') + name), q(name));
      onInsert << rule;
      onUpdate << rule;
    }
  }
  if (onInsert.isEmpty()) return {};
  return {QStringLiteral("CREATE TRIGGER ") + q(QStringLiteral("~JetInsert_") + t->name) +
              QStringLiteral(" BEFORE INSERT ON ") + q(t->name) + QStringLiteral(" BEGIN ") +
              onInsert.join(QStringLiteral("; ")) + QStringLiteral("; END"),
          QStringLiteral("CREATE TRIGGER ") + q(QStringLiteral("~JetUpdate_") + t->name) +
              QStringLiteral(" BEFORE UPDATE ON ") + q(t->name) + QStringLiteral(" BEGIN ") +
              onUpdate.join(QStringLiteral("; ")) + QStringLiteral("; END")};
}

void Database::rebuildTriggers(const QString& tableName) {
  dropTriggers(tableName);
  tables_.remove(jet::nameKey(tableName));
  for (const QString& sql : ruleTriggers(tableName)) execute(sql);
}

QStringList Database::foreignSchemaObjects() {
  struct Objeto {
    QString type, name, table, sql;
  };
  std::vector<Objeto> objects;
  {
    Statement s = prepare(QStringLiteral(
        "SELECT type, name, tbl_name, sql FROM sqlite_schema WHERE type IN ('trigger', 'view') ORDER BY name"));
    while (s.next()) objects.push_back({s.text(0), s.text(1), s.text(2), s.text(3)});
  }
  QStringList foreign;
  for (const Objeto& o : objects) {
    // The layer makes no view; a trigger must be, word for word, one it makes for its table from
    // the column records the file holds.
    const bool own = o.type == QLatin1String("trigger") && table(o.table) && ruleTriggers(o.table).contains(o.sql);
    if (!own) foreign << o.type + u' ' + o.name;
  }
  return foreign;
}

void Database::createTable(const QString& name, const std::vector<ColumnDef>& columnsIn) {
  refreshSchema();
  if (name.trimmed().isEmpty()) failInvalidArgument();
  if (table(name)) fail(errTableExists, text(Text::TableExists).arg(name));
  if (columnsIn.empty()) failGeneral(text(Text::TableWithoutColumns).arg(name));
  std::vector<ColumnDef> columns = columnsIn;
  QStringList seen, parts;
  int autoIncrements = 0;
  for (ColumnDef& c : columns) {
    validateColumn(c);
    const QString key = jet::nameKey(c.name);
    if (seen.contains(key)) fail(errColumnExists, text(Text::ColumnExistsInTable).arg(c.name, name));
    seen << key;
    if (c.autoIncrement) ++autoIncrements;
    parts << q(c.name) + QLatin1Char(' ') + declaration(c);
  }
  if (autoIncrements > 1) failInvalidArgument();
  ensureMetadata();
  atomically([&] {
    execute(QStringLiteral("CREATE TABLE ") + q(name) + QStringLiteral(" (") + parts.join(QStringLiteral(", ")) +
            QLatin1Char(')'));
    schemaChanged();
    for (const ColumnDef& c : columns) insertColumnMetadata(name, c);
    rebuildTriggers(name);
  });
  schemaChanged();
}

void Database::dropTable(const QString& nameIn) {
  refreshSchema();
  const QString name = requireTable(nameIn)->name;
  ensureMetadata();
  atomically([&] {
    execute(QStringLiteral("DROP TABLE ") + q(name));
    for (const QString& meta : {kColumnsTable, kIndexesTable}) {
      Statement s = prepare(QStringLiteral("DELETE FROM ") + meta + QStringLiteral(" WHERE TableName = ?1"));
      s.bind(1, name);
      s.next();
    }
  });
  schemaChanged();
}

void Database::addColumn(const QString& tableIn, const ColumnDef& columnIn) {
  refreshSchema();
  TableInfoPtr t = requireTable(tableIn);
  ColumnDef c = columnIn;
  validateColumn(c);
  if (t->column(c.name) >= 0)
    fail(errColumnExists, text(Text::ColumnExistsInTable).arg(c.name, t->name));
  if (c.autoIncrement) failNotSupported(text(Text::AutoIncrementWithTable));
  ensureMetadata();
  const QString name = t->name;
  atomically([&] {
    execute(QStringLiteral("ALTER TABLE ") + q(name) + QStringLiteral(" ADD COLUMN ") + q(c.name) + QLatin1Char(' ') +
            declaration(c));
    schemaChanged();
    insertColumnMetadata(name, c);
    rebuildTriggers(name);
  });
  schemaChanged();
}

void Database::dropColumn(const QString& tableIn, const QString& columnIn) {
  refreshSchema();
  TableInfoPtr t = requireTable(tableIn);
  const int i = t->column(columnIn);
  if (i < 0) failItemNotFound(columnIn);
  const ColumnInfo c = t->columns[i];
  bool indexed = c.rowidAlias;
  for (const IndexInfo& x : t->indexes)
    for (const QString& name : x.columns)
      if (jet::nameKey(name) == jet::nameKey(c.name)) indexed = true;
  if (indexed)
    failGeneral(text(Text::CannotDeleteIndexedField));
  if (t->columns.size() == 1) failGeneral(text(Text::CannotDeleteOnlyField).arg(t->name));
  const QString name = t->name;
  ensureMetadata();
  atomically([&] {
    dropTriggers(name);
    execute(QStringLiteral("ALTER TABLE ") + q(name) + QStringLiteral(" DROP COLUMN ") + q(c.name));
    schemaChanged();
    {
      Statement s = prepare(QStringLiteral("DELETE FROM ") + kColumnsTable +
                            QStringLiteral(" WHERE TableName = ?1 AND ColumnName = ?2"));
      s.bind(1, name);
      s.bind(2, c.name);
      s.next();
    }
    rebuildTriggers(name);
  });
  schemaChanged();
}

void Database::setAllowZeroLength(const QString& tableIn, const QString& columnIn, bool allow) {
  refreshSchema();
  TableInfoPtr t = requireTable(tableIn);
  const int i = t->column(columnIn);
  if (i < 0) failItemNotFound(columnIn);
  ColumnInfo c = t->columns[i];
  if (!isText(c.type) || c.allowZeroLength == allow) return;
  ensureMetadata();
  const QString name = t->name;
  atomically([&] {
    insertColumnMetadata(name, ColumnDef{c.name, c.type, c.size, allow, c.autoIncrement});
    bumpUserVersion();
    rebuildTriggers(name);
  });
  schemaChanged();
}

void Database::setAutoIncrement(const QString& tableIn, const QString& columnIn, bool on) {
  refreshSchema();
  TableInfoPtr t = requireTable(tableIn);
  const int i = t->column(columnIn);
  if (i < 0) failItemNotFound(columnIn);
  if (t->columns[i].autoIncrement != on)
    failNotSupported(text(Text::AutoIncrementBeforeAppend));
}

void Database::alterColumn(const QString& tableIn, const QString& columnIn, int type, int size) {
  refreshSchema();
  TableInfoPtr t = requireTable(tableIn);
  const int i = t->column(columnIn);
  if (i < 0) failItemNotFound(columnIn);
  ColumnInfo c = t->columns[i];
  if (!isText(c.type) || !isText(type))
    failNotSupported(text(Text::AlterTextSizeOnly));
  ColumnDef d{c.name, type, size, c.allowZeroLength, false};
  validateColumn(d);
  const QString name = t->name;
  if (isSizedText(d.type)) {
    Statement s = prepare(QStringLiteral("SELECT max(length(") + q(c.name) + QStringLiteral(")) FROM ") + q(name));
    if (s.next() && s.int64(0) > d.size)
      failGeneral(text(Text::ValuesTooLongForSize).arg(name, c.name).arg(d.size));
  }
  ensureMetadata();
  atomically([&] {
    insertColumnMetadata(name, d);
    bumpUserVersion();
    rebuildTriggers(name);
  });
  schemaChanged();
}

void Database::createIndex(const QString& tableIn, const IndexDef& def) {
  refreshSchema();
  TableInfoPtr t = requireTable(tableIn);
  if (def.name.trimmed().isEmpty()) failInvalidArgument();
  if (t->index(def.name)) failGeneral(text(Text::IndexExists).arg(def.name));
  if (def.columns.isEmpty()) failGeneral(text(Text::IndexWithoutFields).arg(def.name));
  if (def.keyKind != 0 && def.keyKind != adKeyPrimary && def.keyKind != adKeyUnique)
    failNotSupported(text(Text::OnlyPrimaryAndUnique));
  if (def.keyKind == adKeyPrimary)
    for (const IndexInfo& x : t->indexes)
      if (x.keyKind == adKeyPrimary) failGeneral(text(Text::PrimaryKeyExists));
  QStringList columns, quoted, nullTests;
  for (const QString& name : def.columns) {
    const int i = t->column(name);
    if (i < 0) failItemNotFound(name);
    columns << t->columns[i].name;
    quoted << q(t->columns[i].name);
    nullTests << q(t->columns[i].name) + QStringLiteral(" IS NULL");
  }
  const bool unique = def.keyKind != 0;
  const bool onRowid = columns.size() == 1 && t->columns[t->column(columns.first())].rowidAlias;
  const QString sqlName = onRowid ? QString() : t->name + QLatin1Char('.') + def.name;
  if (def.keyKind == adKeyPrimary) {
    Statement s = prepare(QStringLiteral("SELECT 1 FROM ") + q(t->name) + QStringLiteral(" WHERE ") +
                          nullTests.join(QStringLiteral(" OR ")) + QStringLiteral(" LIMIT 1"));
    if (s.next()) failGeneral(text(Text::KeyNull));
  }
  ensureMetadata();
  const QString name = t->name;
  atomically([&] {
    if (!sqlName.isEmpty())
      execute(QStringLiteral("CREATE ") + (unique ? QStringLiteral("UNIQUE ") : QString()) + QStringLiteral("INDEX ") +
              q(sqlName) + QStringLiteral(" ON ") + q(name) + QStringLiteral(" (") + quoted.join(QStringLiteral(", ")) +
              QLatin1Char(')'));
    Statement s = prepare(QStringLiteral("INSERT INTO ") + kIndexesTable +
                          QStringLiteral(" (TableName, IndexName, SqliteName, KeyKind, Columns) VALUES (?1, ?2, ?3, ?4, ?5)"));
    s.bind(1, name);
    s.bind(2, def.name);
    s.bind(3, sqlName);
    s.bind(4, static_cast<qint64>(def.keyKind));
    s.bind(5, columns.join(QLatin1Char('\n')));
    s.next();
    schemaChanged();
    if (def.keyKind == adKeyPrimary) rebuildTriggers(name);
  });
  schemaChanged();
}

void Database::dropIndex(const QString& tableIn, const QString& indexName) {
  refreshSchema();
  TableInfoPtr t = requireTable(tableIn);
  const IndexInfo* x = t->index(indexName);
  if (!x) failItemNotFound(indexName);
  const IndexInfo index = *x;
  const QString name = t->name;
  atomically([&] {
    if (!index.sqlName.isEmpty()) execute(QStringLiteral("DROP INDEX IF EXISTS ") + q(index.sqlName));
    Statement s = prepare(QStringLiteral("DELETE FROM ") + kIndexesTable +
                          QStringLiteral(" WHERE TableName = ?1 AND IndexName = ?2"));
    s.bind(1, name);
    s.bind(2, index.name);
    s.next();
    schemaChanged();
    if (index.keyKind == adKeyPrimary) rebuildTriggers(name);
  });
  schemaChanged();
}

}  // namespace ado::detail
