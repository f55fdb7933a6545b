/*
 * Gives each test its own temporary program folder and points the application's path, settings and
 * wallpaper into it. SetUp must succeed before the test body runs, and TearDown withdraws the
 * three paths while dir_ still exists.
 */
#include "support/program_folder.h"

#include <QFile>
#include <QFileInfo>

#include "platform/desktop/app.h"
#include "platform/desktop/settings.h"
#include "platform/desktop/wallpaper.h"

namespace testsupport {

void ProgramFolderTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  QDir root(dir_.path());
  for (const char* folder : {"Dados", "Ajuda", "Relatórios", "Sons", "Ícones"})
    ASSERT_TRUE(root.mkpath(QString::fromUtf8(folder)));
  App::setPath(dir_.path());
  App::setStartedWithArguments(false);
  // Nothing a test does reaches the user's own settings or wallpaper.
  desktop::SetSettingsFile(dir_.filePath(QStringLiteral("Registro.ini")));
  desktop::setWallpaperFile(dir_.filePath(QStringLiteral("Wallpaper.bmp")));
}

void ProgramFolderTest::TearDown() {
  App::setPath(QString());
  desktop::SetSettingsFile(QString());
  desktop::setWallpaperFile(QString());
}

QString ProgramFolderTest::file(const QString& relative) const { return dir_.path() + u'/' + relative; }

// A file that cannot be opened reads as empty, just like one with no bytes; tests that care must
// check its existence themselves.
QByteArray ProgramFolderTest::readFile(const QString& relative) const {
  QFile f(file(relative));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void ProgramFolderTest::writeFile(const QString& relative, const QByteArray& bytes) const {
  const QString path = file(relative);
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  // A failed assertion leaves only this function: the test is marked failed, but its body goes on.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

}  // namespace testsupport
