#include "platform/desktop/own_file.h"

#include <fcntl.h>
#include <dirent.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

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

// The deepest a removal goes into folders within folders: each level holds one descriptor.
constexpr int kDeepestFolder = 256;

// Removes the entry `name` of the folder open as `parent`, as what it is when it is looked at:
// anything but a folder by that name alone, a folder by entering the one this call opened itself
// (never a link, never by a path) and removing what it holds through its descriptor. Stays on the
// folder's file system. A folder swapped for a link meanwhile is removed as the link it has become.
bool removeEntryAt(int parent, const char* name, dev_t device, int depth) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT) return true;
    const int unlinking = errno;
    if (unlinking != EISDIR && unlinking != EPERM) return false;
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return true;
      if (errno == ENOTDIR && unlinking == EPERM) {  // a file this user may not remove
        errno = EPERM;
        return false;
      }
      if (errno == ELOOP || errno == ENOTDIR) continue;  // no folder any more: removed as what it is now
      return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_dev != device || depth >= kDeepestFolder) {
      ::close(fd);
      errno = depth >= kDeepestFolder ? ELOOP : EXDEV;
      return false;
    }
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return false;
    }
    bool emptied = true;
    int error = 0;
    while (const dirent* entry = ::readdir(folder)) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      if (!removeEntryAt(::dirfd(folder), entry->d_name, device, depth + 1)) {
        emptied = false;
        if (!error) error = errno;
      }
    }
    ::closedir(folder);
    if (!emptied) {
      errno = error;
      return false;
    }
    if (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT) return true;
    // Something was put in it meanwhile, or it was swapped for something else: look again.
    if (errno != ENOTEMPTY && errno != EEXIST && errno != ENOTDIR) return false;
  }
  return false;
}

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
  const int parent = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return errno == ENOENT;
  struct stat st {};
  bool removed = ::fstat(parent, &st) == 0 && removeEntryAt(parent, name.constData(), st.st_dev, 0);
  const int error = errno;
  ::close(parent);
  errno = error;
  return removed;
}

WorkFolder::WorkFolder(const QString& pattern) {
  QByteArray name = nameOf(pattern);
  if (::mkdtemp(name.data())) path_ = QFile::decodeName(name);
}

WorkFolder::~WorkFolder() {
  if (!path_.isEmpty()) removeAsItIs(path_);
}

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

int openForReading(const QString& path) {
  const QByteArray name = nameOf(path);
  // What stands there is looked at before it is opened: a device or a pipe is never opened at all.
  struct stat seen {};
  if (::lstat(name.constData(), &seen) != 0) return -1;
  const Kind kind = kindOf(seen);
  if (kind != Kind::Regular) {
    errno = errorOf(kind);
    return -1;
  }
  const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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
