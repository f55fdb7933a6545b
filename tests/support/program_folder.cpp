#include "support/program_folder.h"

#include <QFile>
#include <QFileInfo>

#include "platform/desktop/app.h"

namespace testsupport {

void ProgramFolderTest::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  QDir root(dir_.path());
  for (const char* folder : {"Dados", "Ajuda", "Relatórios", "Sons", "Ícones"})
    ASSERT_TRUE(root.mkpath(QString::fromUtf8(folder)));
  App::setPath(dir_.path());
  App::setStartedWithArguments(false);
}

void ProgramFolderTest::TearDown() { App::setPath(QString()); }

QString ProgramFolderTest::file(const QString& relative) const { return dir_.path() + u'/' + relative; }

QByteArray ProgramFolderTest::readFile(const QString& relative) const {
  QFile f(file(relative));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void ProgramFolderTest::writeFile(const QString& relative, const QByteArray& bytes) const {
  const QString path = file(relative);
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

}  // namespace testsupport
