/*
 * Checks the folder the programs run from, both as the build leaves it and as a script run lays it
 * out elsewhere. The first test only reads the built folder, while the others work in temporary
 * folders that vanish with them, so the build itself stays untouched.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the layout script through cmake and gives its exit code. QProcess::execute answers with a
// negative number when cmake cannot start or crashes, so 0 means success alone. The -D definitions
// must stand before -P, or the script would not see them.
int layOut(const QString& destination) {
  return QProcess::execute(QStringLiteral("cmake"),
                           {QStringLiteral("-DSRC=" QUIRIBO_SOURCE_DIR "/assets"),
                            QStringLiteral("-DDST=") + destination, QStringLiteral("-P"),
                            QStringLiteral(QUIRIBO_SOURCE_DIR "/cmake/LayOutProgramFolder.cmake")});
}

TEST(ProgramFolderLayout, BuiltFolderHoldsTheProgramsBesideTheirFolders) {
  const QDir folder(QStringLiteral(QUIRIBO_PROGRAM_DIR));
  for (const char* name : {"Quiribo", "Cofrelo", "Renovex"})
    EXPECT_TRUE(QFileInfo(folder.filePath(QString::fromUtf8(name))).isExecutable()) << name;
  for (const char* name : {"Dados", "Ajuda", "Relatórios", "Sons", "Ícones"})
    EXPECT_TRUE(QFileInfo(folder.filePath(QString::fromUtf8(name))).isDir()) << name;
}

TEST(ProgramFolderLayout, LayingOutAgainKeepsTheUsersData) {
  QTemporaryDir dir;
  ASSERT_EQ(layOut(dir.path()), 0);
  QFile data(dir.filePath(QStringLiteral("Dados/Dados.Mdb")));
  ASSERT_TRUE(data.open(QIODevice::WriteOnly));
  data.write("dados do usuário");
  data.close();
  // The second run meets a database that already has contents; it must succeed and leave those
  // bytes alone.
  ASSERT_EQ(layOut(dir.path()), 0);
  ASSERT_TRUE(data.open(QIODevice::ReadOnly));
  EXPECT_EQ(data.readAll(), QByteArray("dados do usuário"));
}

// A copy of its own, in a folder where another run is under way: nothing to do, and nothing asked of
// any server.
TEST(ProgramFolderLayout, RenovexWithoutWorkEndsCleanly) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Ajuda")));
  // QFile::copy carries the permissions over, so the copy can be started.
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUIRIBO_PROGRAM_DIR "/Renovex"), dir.filePath(QStringLiteral("Renovex"))));
  for (const char* name : {"Ajuda/Citando.Txt", "Ajuda/Citacao.Tmp"}) {
    QFile file(dir.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QProcess renovex;
  renovex.start(dir.filePath(QStringLiteral("Renovex")), {});
  ASSERT_TRUE(renovex.waitForFinished(30000));
  EXPECT_EQ(renovex.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(renovex.exitCode(), 0);
}

}  // namespace
