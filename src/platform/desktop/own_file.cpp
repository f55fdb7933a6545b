#include "platform/desktop/own_file.h"

#include <fcntl.h>
#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"

namespace ownfile {
namespace {

QByteArray nameOf(const QString& path) { return QFile::encodeName(path); }

Kind kindOf(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return Kind::Link;
  if (S_ISDIR(st.st_mode)) return Kind::Folder;
  if (!S_ISREG(st.st_mode)) return Kind::Other;
  return st.st_nlink > 1 ? Kind::SecondName : Kind::Regular;
}

// The system's error that tells what stands at a name that is not the program's own file.
int errorOf(Kind kind) {
  switch (kind) {
    case Kind::None: return ENOENT;
    case Kind::Link: return ELOOP;
    case Kind::SecondName: return EMLINK;
    case Kind::Folder: return EISDIR;
    case Kind::Other: return ENXIO;
    case Kind::Regular: break;
  }
  return 0;
}

// An open description as the program's own regular file, or closed with errno set.
bool keepIfOwn(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  const Kind kind = kindOf(st);
  if (kind == Kind::Regular) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return true;
  }
  ::close(fd);
  errno = errorOf(kind);
  return false;
}

// The most folders of one removal kept open at once, however deep the tree: a folder further up is
// closed on the way down and opened again, through ".." of the folder below it, on the way back up.
constexpr std::size_t kOpenFolders = 16;

// How many times one name is looked at while what stands there keeps changing under the removal (a
// folder filled again, or swapped for something else).
constexpr int kLooks = 4;

// The removal of what stands at one name: a file or a link as that name alone, a folder by entering
// the one the removal opened itself (never a link, never by a path) and removing what it holds
// through its descriptor, on the folder's file system only. A folder swapped for a link meanwhile is
// removed as the link it has become. Goes down and up again without recursion: the depth of a tree
// costs memory for its names, not descriptors nor stack.
class Removal {
 public:
  // `top`: the folder that holds the name, open to act in it only.
  Removal(int top, dev_t device) : top_(top), device_(device) {}
  ~Removal() {
    const int error = errno;
    for (Level& level : levels_)
      if (level.listing) ::closedir(level.listing);
    errno = error;
  }
  Removal(const Removal&) = delete;
  Removal& operator=(const Removal&) = delete;

  // True when the name is free afterwards; false with the errno of the first call that failed.
  bool remove(const char* name) {
    const Step step = take(top_, name, 0);
    if (step != Step::Entered) return step == Step::Gone;
    while (!levels_.empty()) {
      errno = 0;
      if (const dirent* entry = ::readdir(levels_.back().listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || levels_.back().kept.count(name)) continue;
        const std::size_t here = levels_.size() - 1;
        if (take(::dirfd(levels_[here].listing), name, 0) == Step::Failed) keep(here, name);
        continue;
      }
      if (errno != 0) {  // the folder's entries could not be read: it stays
        note(errno);
        levels_.back().unread = true;
      }
      if (!leave()) return false;
    }
    errno = error_;
    return error_ == 0;
  }

 private:
  // A folder being emptied, on the way down from the name.
  struct Level {
    std::string name;  // its name in the folder above
    dev_t device = 0;
    ino_t inode = 0;
    DIR* listing = nullptr;  // its entries; null while it is closed to bound the descriptors
    int look = 0;            // which look at its name entered it
    bool unread = false;     // its entries could not all be read
    std::set<std::string> kept;  // entries that could not be removed
  };

  enum class Step { Gone, Entered, Failed };

  void note(int error) {
    if (!error_) error_ = error;
  }

  // The entry `name` of the folder at `level` stays: told with errno.
  void keep(std::size_t level, const std::string& name) {
    note(errno);
    levels_[level].kept.insert(name);
  }

  // Removes the entry `name` of the folder open as `folder` when it is no folder, or enters it:
  // the folder is opened by this call itself, relative to the folder above, and becomes the level
  // being emptied.
  Step take(int folder, const std::string& name, int look) {
    for (; look < kLooks; ++look) {
      if (::unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT) return Step::Gone;
      const int unlinking = errno;
      if (unlinking != EISDIR && unlinking != EPERM) return Step::Failed;
      const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) {
        if (errno == ENOENT) return Step::Gone;
        if (errno == ENOTDIR && unlinking == EPERM) {  // a file this user may not remove
          errno = EPERM;
          return Step::Failed;
        }
        if (errno == ELOOP || errno == ENOTDIR) continue;  // no folder any more: removed as what it is now
        return Step::Failed;
      }
      struct stat st {};
      int error = 0;
      if (::fstat(fd, &st) != 0)
        error = errno;
      else if (st.st_dev != device_)
        error = EXDEV;
      else if (!onTheWay_.insert({st.st_dev, st.st_ino}).second)
        error = ELOOP;  // a folder within itself (mounted into its own tree): never entered again
      DIR* listing = error ? nullptr : ::fdopendir(fd);
      if (!listing) {
        if (!error) {
          error = errno;
          onTheWay_.erase({st.st_dev, st.st_ino});
        }
        ::close(fd);
        errno = error;
        return Step::Failed;
      }
      levels_.push_back(Level{name, st.st_dev, st.st_ino, listing, look, false, {}});
      if (levels_.size() > kOpenFolders) {
        Level& far = levels_[levels_.size() - kOpenFolders - 1];
        if (far.listing) {
          ::closedir(far.listing);
          far.listing = nullptr;
        }
      }
      return Step::Entered;
    }
    return Step::Failed;
  }

  // The folder at the deepest level is done with: removed when it was emptied, from the folder
  // above, which goes on being emptied. False when the removal must stop (errno told).
  bool leave() {
    Level done = std::move(levels_.back());
    levels_.pop_back();
    onTheWay_.erase({done.device, done.inode});
    int above = top_;
    int reopened = -1;
    if (!levels_.empty()) {
      Level& up = levels_.back();
      if (up.listing) {
        above = ::dirfd(up.listing);
      } else {
        // Opened again through ".." of the folder just emptied, to act in it only, and only while
        // it is still the folder this removal came down from: a tree moved meanwhile ends the
        // removal, which never acts anywhere else.
        reopened = ::openat(::dirfd(done.listing), "..", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        int error = reopened < 0 || ::fstat(reopened, &st) != 0 ? errno : 0;
        if (!error && (st.st_dev != up.device || st.st_ino != up.inode)) error = ESTALE;
        if (error) {
          if (reopened >= 0) ::close(reopened);
          ::closedir(done.listing);
          note(error);
          errno = error_;
          return false;
        }
        above = reopened;
      }
    }
    ::closedir(done.listing);
    const std::size_t above_level = levels_.size();  // the level of the folder above, plus one (0: the top)
    const auto stays = [&] {
      if (above_level > 0) levels_[above_level - 1].kept.insert(done.name);
    };
    if (done.unread || !done.kept.empty()) {
      stays();  // what it kept was told
    } else if (::unlinkat(above, done.name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
      // Something was put in it meanwhile, or it was swapped for something else: look again.
      const bool again = (errno == ENOTEMPTY || errno == EEXIST || errno == ENOTDIR) && done.look + 1 < kLooks;
      if (!again || take(above, done.name, done.look + 1) == Step::Failed) {
        note(errno);
        stays();
      }
    }
    if (reopened >= 0) {
      // The folder above is listed again from its start (what went is no longer there) when no
      // folder was entered from it meanwhile.
      if (levels_.size() == above_level) {
        const int fd = ::openat(reopened, ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        DIR* listing = fd < 0 ? nullptr : ::fdopendir(fd);
        if (!listing) {
          note(errno);
          if (fd >= 0) ::close(fd);
          ::close(reopened);
          errno = error_;
          return false;
        }
        levels_[above_level - 1].listing = listing;
      }
      ::close(reopened);
    }
    return true;
  }

  const int top_;
  const dev_t device_;
  std::vector<Level> levels_;
  std::set<std::pair<dev_t, ino_t>> onTheWay_;  // the folders entered and not yet left
  int error_ = 0;
};

}  // namespace

Kind at(const QString& path) {
  struct stat st {};
  if (::lstat(nameOf(path).constData(), &st) != 0) return Kind::None;
  return kindOf(st);
}

bool clearForeign(const QString& path) {
  const QByteArray name = nameOf(path);
  struct stat seen {};
  if (::lstat(name.constData(), &seen) != 0) return errno == ENOENT;
  const Kind kind = kindOf(seen);
  if (kind == Kind::Regular) return true;
  if (kind != Kind::Link && kind != Kind::SecondName) return false;
  // Another program may have put its own file in the link's place meanwhile: that one stays.
  struct stat now {};
  if (::lstat(name.constData(), &now) == 0 && (now.st_dev != seen.st_dev || now.st_ino != seen.st_ino))
    return kindOf(now) == Kind::Regular;
  return ::unlink(name.constData()) == 0 || errno == ENOENT;
}

bool removeAsItIs(const QString& path) {
  const QFileInfo info(path);
  const QByteArray folder = nameOf(info.absolutePath());
  const QByteArray name = nameOf(info.fileName());
  if (name.isEmpty() || name == "." || name == "..") {
    errno = EINVAL;
    return false;
  }
  // Opened only to act in it: a folder one may write to and enter, but not list, is enough.
  const int parent = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return errno == ENOENT;
  struct stat st {};
  bool removed = ::fstat(parent, &st) == 0 && Removal(parent, st.st_dev).remove(name.constData());
  const int error = errno;
  ::close(parent);
  errno = error;
  return removed;
}

WorkFolder::WorkFolder(const QString& pattern) {
  QByteArray name = nameOf(pattern);
  if (!::mkdtemp(name.data())) return;
  path_ = QFile::decodeName(name);
  const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
      (st.st_mode & 077) == 0) {
    fd_ = fd;
    return;
  }
  int error = fd >= 0 || errno == ENOTDIR || errno == ENOENT ? EEXIST : errno;
  if (fd >= 0) ::close(fd);
  else if (at(path_) == Kind::Link) error = ELOOP;
  errno = error;
}

WorkFolder::~WorkFolder() {
  if (fd_ >= 0) ::close(fd_);
  if (!path_.isEmpty()) removeAsItIs(path_);
}

bool sameFolder(const QString& path, int fd) {
  const int now = ::open(nameOf(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat held {}, found {};
  const bool same = now >= 0 && ::fstat(fd, &held) == 0 && ::fstat(now, &found) == 0 &&
                    held.st_dev == found.st_dev && held.st_ino == found.st_ino;
  if (now >= 0) ::close(now);
  return same;
}

bool WorkFolder::atItsName() const { return fd_ >= 0 && sameFolder(path_, fd_); }

int createExclusive(const QString& path, int access, mode_t mode) {
  return ::open(nameOf(path).constData(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

void writeAll(int fd, const QString& path, const char* data, qint64 size) {
  qint64 written = 0;
  while (written < size) {
    const ssize_t n = ::write(fd, data + written, size_t(size - written));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(path, errno);
    }
    written += n;
  }
}

int openForWriting(const QString& path, int flags, mode_t mode) {
  const QByteArray name = nameOf(path);
  const int extra = flags & ~(O_TRUNC | O_CREAT | O_EXCL | O_RDWR | O_WRONLY);
  for (int attempt = 0; attempt < 4; ++attempt) {
    int fd = createExclusive(path, O_WRONLY | extra, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -1;
    // Opened without truncation: a second name of somebody's file is looked at before a byte of
    // it could change.
    fd = ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | extra);
    if (fd >= 0) {
      if (keepIfOwn(fd)) {
        if ((flags & O_TRUNC) && ::ftruncate(fd, 0) != 0) {
          const int error = errno;
          ::close(fd);
          errno = error;
          return -1;
        }
        return fd;
      }
      if (errno != EMLINK) return -1;
    } else if (errno != ELOOP && errno != ENOENT) {
      return -1;
    }
    if (!clearForeign(path)) {
      errno = EEXIST;
      return -1;
    }
  }
  errno = EEXIST;
  return -1;
}

int openForReading(const QString& path) { return openOwn(path, O_RDONLY); }

bool lockWithin(int fd, int operation, int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    if (::flock(fd, operation | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || clock.elapsed() >= milliseconds) return false;
    ::usleep(5000);
  }
}

int openOwn(const QString& path, int access) {
  const QByteArray name = nameOf(path);
  // What stands there is looked at before it is opened: a device or a pipe is never opened at all.
  struct stat seen {};
  if (::lstat(name.constData(), &seen) != 0) return -1;
  const Kind kind = kindOf(seen);
  if (kind != Kind::Regular) {
    errno = errorOf(kind);
    return -1;
  }
  const int fd = ::open(name.constData(), (access & O_ACCMODE) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (!keepIfOwn(fd)) return -1;
  return fd;
}

bool openForReading(QFile& file, const QString& path) {
  const int fd = openForReading(path);
  if (fd < 0) return false;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    errno = EIO;
    return false;
  }
  return true;
}

QByteArray readAll(const QString& path, qint64 limit) {
  const int fd = openForReading(path);
  if (fd < 0) fail(path, errno, true);
  const auto tooLarge = [&](qint64 size) {
    ::close(fd);
    throw vb::Error(321, path + QStringLiteral(": o arquivo tem %1 bytes ou mais, e o programa não lê dele mais de %2")
                                   .arg(size)
                                   .arg(limit));
  };
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > limit) tooLarge(st.st_size);
  QByteArray bytes;
  char block[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      fail(path, error, true);
    }
    if (n == 0) break;
    if (bytes.size() + n > limit) tooLarge(bytes.size() + n);  // it grew while it was read
    bytes.append(block, n);
  }
  ::close(fd);
  return bytes;
}

std::int32_t errorNumber(int systemError, bool reading, std::int32_t otherwise) {
  switch (systemError) {
    case ENOENT: return reading ? 53 : 76;
    case ENOTDIR: return 76;
    case EACCES: case EPERM: case EROFS: case ETXTBSY: return 70;
    case ENOSPC: case EDQUOT: case EFBIG: return 61;
    case EIO: return 57;
    default: return otherwise;
  }
}

void fail(const QString& path, int systemError, bool reading) {
  QString why;
  switch (systemError) {
    case ELOOP: why = QStringLiteral("há uma ligação simbólica com este nome"); break;
    case EMLINK: why = QStringLiteral("este nome é uma ligação física (hard link): o arquivo tem outros nomes"); break;
    case EISDIR: why = QStringLiteral("há uma pasta com este nome"); break;
    case ENXIO: why = QStringLiteral("há um arquivo especial (pipe nomeado, soquete ou dispositivo) com este nome"); break;
    case EBADMSG: why = QStringLiteral("este diário de transação (journal) aponta para um arquivo que não é um diário da pasta do banco de dados"); break;
    default: why = QString::fromLocal8Bit(std::strerror(systemError)); break;
  }
  throw vb::Error(errorNumber(systemError, reading), path + QStringLiteral(": ") + why);
}

void refuseUnlessOwn(const QString& path, bool secondNames) {
  const Kind kind = at(path);
  if (kind == Kind::None || kind == Kind::Regular || (secondNames && kind == Kind::SecondName)) return;
  fail(path, errorOf(kind));
}

int openLockFile(const QString& path, LockOpen* outcome) {
  *outcome = LockOpen::Opened;
  const QByteArray name = nameOf(path);
  int fd = createExclusive(path, O_RDWR, 0666);
  if (fd >= 0) {
    // Every program, whoever runs it, must be able to lock bytes in it, whatever the creator's umask.
    ::fchmod(fd, 0666);
    return fd;
  }
  const int creating = errno;
  struct stat seen {};
  if (::lstat(name.constData(), &seen) != 0) {
    // Nothing there, and nothing can be made (a folder this user may not write to, no folder).
    *outcome = LockOpen::Missing;
    errno = errno == ENOENT ? creating : errno;
    return -1;
  }
  if (kindOf(seen) != Kind::Regular) {
    *outcome = LockOpen::Foreign;
    errno = errorOf(kindOf(seen));
    return -1;
  }
  fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // On a file system mounted read-only nobody can write the database beside it either: reading
  // suffices to hold it shared.
  if (fd < 0 && errno == EROFS) fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) {  // gone meanwhile: as if it had never been there
      *outcome = LockOpen::Missing;
      errno = creating;
    } else {
      *outcome = error == ELOOP ? LockOpen::Foreign : LockOpen::Unopenable;
      errno = error;
    }
    return -1;
  }
  if (keepIfOwn(fd)) return fd;
  *outcome = LockOpen::Foreign;
  return -1;
}

}  // namespace ownfile
