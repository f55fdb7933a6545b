// The drives as the real mount table of this system gives them.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/desktop/drives.h"
#include "support/montagem_tmpfs.h"

namespace {

// The path goes through QFile::encodeName because stat takes bytes in the file system's own
// encoding. A failed stat gives device number 0 instead of an error.
dev_t Dispositivo(const QString& caminho) {
  struct stat st {};
  if (stat(QFile::encodeName(caminho).constData(), &st) != 0) return 0;
  return st.st_dev;
}

TEST(RealMountTable, AFolderLiesOnTheMountItsDeviceNumbersShow) {
  desktop::SetMountTable(QString());
  // /proc is a file system of its own wherever this table can be read.
  ASSERT_NE(Dispositivo(QStringLiteral("/proc")), Dispositivo(QStringLiteral("/")));
  EXPECT_EQ(desktop::MountOf(QStringLiteral("/proc/self/status")).point, QStringLiteral("/proc"));

  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  // Where the temporary folder is mounted differs between machines, so the check compares device
  // numbers instead of naming a mount point.
  const QString ponto = desktop::MountOf(pasta.path()).point;
  EXPECT_EQ(Dispositivo(ponto), Dispositivo(pasta.path())) << ponto.toStdString();
}

TEST(RealMountTable, AFolderMountedNowIsItsOwnDriveAndHoldsWhatLiesUnderIt) {
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  // The blank in the name is deliberate input: Linux writes a blank in its mount tables as \040,
  // so the point compares equal only once that is decoded.
  const QString ponto = QDir(pasta.path()).filePath(QStringLiteral("outra unidade"));
  testsupport::MontagemTmpfs montagem;
  if (!montagem.Monta(ponto)) GTEST_SKIP() << montagem.Motivo().toStdString();
  desktop::SetMountTable(QString());

  EXPECT_EQ(desktop::MountOf(ponto).point, ponto);
  // Nothing here creates Dados/Cópia.Zip, so the mount has to be found from the leading part of
  // the path.
  EXPECT_EQ(desktop::MountOf(ponto + QStringLiteral("/Dados/Cópia.Zip")).point, ponto);
  EXPECT_TRUE(desktop::MountOf(ponto).share.isEmpty());
  EXPECT_NE(desktop::MountOf(pasta.path()).point, ponto);
}

}  // namespace
