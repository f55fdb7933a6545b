#include "platform/desktop/own_file.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace ownfile {
namespace {

QByteArray nameOf(const QString& path) { return QFile::encodeName(path); }

Kind kindOf(const struct stat& st) {
  if (S_ISLNK(st.st_mode)) return Kind::Link;
  if (S_ISDIR(st.st_mode)) return Kind::Folder;
  if (!S_ISREG(st.st_mode)) return Kind::Other;
  return st.st_nlink > 1 ? Kind::SecondName : Kind::Regular;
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
  errno = kind == Kind::Folder ? EISDIR : kind == Kind::SecondName ? EMLINK : EINVAL;
  return false;
}

int removeEntry(const char* path, const struct stat*, int type, struct FTW*) {
  const int done = type == FTW_DP ? ::rmdir(path) : ::unlink(path);
  return done == 0 || errno == ENOENT ? 0 : -1;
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
  const QByteArray name = nameOf(path);
  struct stat st {};
  if (::lstat(name.constData(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlink(name.constData()) == 0 || errno == ENOENT;
  // Depth first, on this file system only, links taken as the entries they are.
  ::nftw(name.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
  return ::lstat(name.constData(), &st) != 0 && errno == ENOENT;
}

int openForWriting(const QString& path, int flags, mode_t mode) {
  const QByteArray name = nameOf(path);
  const int extra = flags & ~(O_TRUNC | O_CREAT | O_EXCL | O_RDWR | O_WRONLY);
  for (int attempt = 0; attempt < 4; ++attempt) {
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | extra, mode);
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

int openLockFile(const QString& path, bool writing, bool* refused) {
  *refused = false;
  const QByteArray name = nameOf(path);
  int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0) {
    // Every program, whoever runs it, must be able to lock bytes in it, whatever the creator's umask.
    ::fchmod(fd, 0666);
    return fd;
  }
  if (errno == ENOENT || errno == ENOTDIR) return -1;
  const int creating = errno;
  fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && !writing && (errno == EACCES || errno == EPERM || errno == EROFS))
    fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP || errno == EISDIR) {
      *refused = true;
      errno = ELOOP;
    } else if (errno == ENOENT) {
      errno = creating;
    }
    return -1;
  }
  if (keepIfOwn(fd)) return fd;
  *refused = true;
  errno = ELOOP;
  return -1;
}

}  // namespace ownfile
