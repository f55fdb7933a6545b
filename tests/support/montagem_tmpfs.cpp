/*
 * Mounts a tmpfs for the life of one object: Monta() attaches it and the destructor detaches it.
 */
#include "support/montagem_tmpfs.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

bool MontagemTmpfs::Monta(const QString& pasta) {
  if (geteuid() != 0) {
    motivo_ = QStringLiteral("mounting a tmpfs needs root");
    return false;
  }
  QDir().mkpath(pasta);
  const QByteArray destino = QFile::encodeName(pasta);
  if (mount("tmpfs", destino.constData(), "tmpfs", 0, "size=64m,mode=0755") != 0) {
    motivo_ = QStringLiteral("mount of a tmpfs refused: ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  // Set only once the mount has succeeded, so the destructor never unmounts a folder this object
  // did not mount.
  pasta_ = pasta;
  return true;
}

MontagemTmpfs::~MontagemTmpfs() {
  if (pasta_.isEmpty()) return;
  // MNT_DETACH lets the unmount go through even while files there are still open.
  umount2(QFile::encodeName(pasta_).constData(), MNT_DETACH);
}

}  // namespace testsupport
