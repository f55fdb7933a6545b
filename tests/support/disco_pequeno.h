#pragma once
// A small file system of the test's own (a tmpfs), mounted when the test runs as root, as CI does;
// elsewhere montado() is false and PULA_SEM_DISCO skips the test with a message.
#include <QDir>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace testsupport {

class DiscoPequeno {
 public:
  DiscoPequeno() {
    if (geteuid() != 0) return;
    ponto_ = QDir::tempPath() + QStringLiteral("/quiribo-disco-%1").arg(getpid());
    QDir().mkpath(ponto_);
    if (mount("tmpfs", ponto_.toLocal8Bit().constData(), "tmpfs", 0, "size=32m") != 0) {
      QDir().rmdir(ponto_);
      ponto_.clear();
    }
  }
  ~DiscoPequeno() {
    if (ponto_.isEmpty()) return;
    umount2(ponto_.toLocal8Bit().constData(), MNT_DETACH);
    QDir().rmdir(ponto_);
  }
  bool montado() const { return !ponto_.isEmpty(); }
  // Fills the disk at the `vez`-th pass of the event loop (the loops yield once a row or more), so
  // that the refusal meets the batch about that row.
  std::function<void()> encheNaVez(int vez) {
    auto contador = std::make_shared<int>(0);
    return [this, vez, contador] {
      if (++*contador == vez) enche(0);
    };
  }
  const QString& ponto() const { return ponto_; }

  // Leaves `livres` bytes free (in whole pages), or frees the disk again with a negative number.
  void enche(qint64 livres) {
    const QString enchimento = ponto_ + QStringLiteral("/enchimento");
    QFile::remove(enchimento);
    if (livres < 0) return;
    struct statvfs estado {};
    ASSERT_EQ(statvfs(ponto_.toLocal8Bit().constData(), &estado), 0);
    const qint64 disponível = static_cast<qint64>(estado.f_bavail) * static_cast<qint64>(estado.f_frsize);
    const qint64 tamanho = disponível - livres;
    if (tamanho <= 0) return;
    const int fd = ::open(enchimento.toLocal8Bit().constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    posix_fallocate(fd, 0, tamanho);
    ::close(fd);
  }

 private:
  QString ponto_;
};

#define PULA_SEM_DISCO(disco)                                                                             \
  if (!(disco).montado())                                                                                 \
  GTEST_SKIP() << "the full-disk cases need a small tmpfs, which only root can mount: run the tests as " \
                  "root (as CI does) to see them"

}  // namespace testsupport
