#include "platform/ado/presence.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ado/errors.h"
#include "platform/ado/failures.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/own_file.h"

namespace ado {
namespace {

constexpr off_t kPresenceByte = 0;
constexpr off_t kHandOverByte = (off_t{1} << 62) + 1;

// One lock file of this program: one description, shared by every handle of the program on the
// database beside it, so that they never stand in each other's way.
struct Entry {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
  int handles = 0;  // handles holding the presence shared
  int alone = 0;    // holds of AloneWith
};

// Both live as long as the process: a handle still open in a global connection is closed while
// the program's statics are destroyed at its exit, and gives its presence back then.
std::mutex& entriesMutex() {
  static auto* m = new std::mutex;
  return *m;
}

std::vector<Entry*>& entries() {
  static auto* list = new std::vector<Entry*>;
  return *list;
}

Entry* find(dev_t device, ino_t inode) {
  for (Entry* e : entries())
    if (e->device == device && e->inode == inode) return e;
  return nullptr;
}

void forget(Entry* entry) {
  auto& list = entries();
  for (auto it = list.begin(); it != list.end(); ++it)
    if (*it == entry) {
      list.erase(it);
      break;
    }
  ::close(entry->fd);  // the kernel drops the description's locks
  delete entry;
}

// The lock file, made readable and writable by all (as the row locks make it). -1 with errno when
// nothing stands there and none can be made. A name that holds anything but the programs' own
// regular file (a link, another name of a file, a folder) is never used: 75. A lock file that
// exists but cannot be opened for reading and writing is never taken as absent: 3050.
int openLockFile(const QString& databasePath) {
  ownfile::LockOpen outcome = ownfile::LockOpen::Opened;
  const QString lockFile = lockFileOf(databasePath);
  const int fd = ownfile::openLockFile(lockFile, &outcome);
  if (outcome == ownfile::LockOpen::Foreign) refuseLockFile(lockFile);
  if (outcome == ownfile::LockOpen::Unopenable) detail::failLockFileUnusable(lockFile, errno);
  return fd;
}

bool lockByte(int fd, short type, off_t at, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

void refuseLockFile(const QString& lockFile) {
  detail::fail(75, detail::text(detail::Text::LockFileNotOwn).arg(lockFile));
}

QString lockFileOf(const QString& databasePath) {
  const QFileInfo file(databasePath);
  return file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".ldb");
}

int takePresence(const QString& databasePath, void** hold) {
  *hold = nullptr;
  const int fd = openLockFile(databasePath);
  if (fd < 0) return SQLITE_OK;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return SQLITE_OK;
  }
  {
    std::lock_guard<std::mutex> guard(entriesMutex());
    if (Entry* known = find(st.st_dev, st.st_ino)) {
      ::close(fd);
      ++known->handles;
      *hold = known;
      return SQLITE_OK;
    }
  }
  // While another program is alone with the file (a restore writing it), the opener waits for it in
  // short steps, as SQLite waits for a busy database.
  const auto since = std::chrono::steady_clock::now();
  while (!lockByte(fd, F_RDLCK, kPresenceByte, false)) {
    if (errno != EAGAIN && errno != EACCES) {  // a file system without such locks: nothing to tell
      ::close(fd);
      return SQLITE_OK;
    }
    if (std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(busyTimeoutMs())) {
      ::close(fd);
      return SQLITE_BUSY;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::lock_guard<std::mutex> guard(entriesMutex());
  if (Entry* known = find(st.st_dev, st.st_ino)) {  // another thread of the program got there first
    ::close(fd);
    ++known->handles;
    *hold = known;
    return SQLITE_OK;
  }
  auto* entry = new Entry{fd, st.st_dev, st.st_ino, 1, 0};
  entries().push_back(entry);
  *hold = entry;
  return SQLITE_OK;
}

void releasePresence(void* hold) {
  if (!hold) return;
  std::lock_guard<std::mutex> guard(entriesMutex());
  auto* entry = static_cast<Entry*>(hold);
  if (--entry->handles == 0 && entry->alone == 0) forget(entry);
}

AloneWith::AloneWith(const QString& databasePath) {
  const int fd = openLockFile(databasePath);
  if (fd < 0) {
    const int error = errno;
    throw vb::Error(ownfile::errorNumber(error), lockFileOf(databasePath) + QStringLiteral(": ") +
                                                    QString::fromLocal8Bit(std::strerror(error)));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    throw vb::Error(ownfile::errorNumber(error), lockFileOf(databasePath));
  }
  std::lock_guard<std::mutex> guard(entriesMutex());
  Entry* entry = find(st.st_dev, st.st_ino);
  if (entry) {
    ::close(fd);
  } else {
    entry = new Entry{fd, st.st_dev, st.st_ino, 0, 0};
    entries().push_back(entry);
  }
  // A description of this program's own turns its shared hold into the exclusive one; any other
  // program's hold, shared or not, refuses it.
  if (entry->alone == 0 && !lockByte(entry->fd, F_WRLCK, kPresenceByte, false)) {
    if (entry->handles == 0) forget(entry);
    detail::fail(errOpenedByAnother, detail::text(detail::Text::OpenedByAnother).arg(databasePath));
  }
  ++entry->alone;
  entry_ = entry;
}

AloneWith::~AloneWith() {
  std::lock_guard<std::mutex> guard(entriesMutex());
  auto* entry = static_cast<Entry*>(entry_);
  if (--entry->alone > 0) return;
  if (entry->handles == 0) {
    forget(entry);
    return;
  }
  lockByte(entry->fd, F_RDLCK, kPresenceByte, false);  // back to the handles' shared hold
}

HandOver::HandOver(const QString& databasePath, int limitMs) {
  fd_ = openLockFile(databasePath);
  if (fd_ < 0) return;
  // Waited for in short steps up to the limit: a hold that lasts longer is told as a locked file.
  const auto since = std::chrono::steady_clock::now();
  while (!lockByte(fd_, F_WRLCK, kHandOverByte, false)) {
    const int error = errno;
    if ((error != EAGAIN && error != EACCES) ||
        std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(limitMs)) {
      ::close(fd_);
      fd_ = -1;
      if (error == EAGAIN || error == EACCES) detail::failDatabaseLocked();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

HandOver::~HandOver() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace ado
