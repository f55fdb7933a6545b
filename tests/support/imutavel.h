#pragma once
// The immutable attribute an administrator sets with `chattr +i`: nobody, root included, may then
// write, rename, remove or replace the file until it is cleared.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <cerrno>

namespace testsupport {

// Turns the attribute on or off; false with errno where the file system or the rights refuse it.
inline bool Imutável(const QString& caminho, bool liga) {
  const int fd = ::open(QFile::encodeName(caminho).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  int bandeiras = 0;
  bool feito = ::ioctl(fd, FS_IOC_GETFLAGS, &bandeiras) == 0;
  if (feito) {
    bandeiras = liga ? bandeiras | FS_IMMUTABLE_FL : bandeiras & ~FS_IMMUTABLE_FL;
    feito = ::ioctl(fd, FS_IOC_SETFLAGS, &bandeiras) == 0;
  }
  const int erro = errno;
  ::close(fd);
  errno = erro;
  return feito;
}

}  // namespace testsupport
