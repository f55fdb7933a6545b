#include "platform/desktop/app.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>

namespace App {
namespace {
QString g_path;
QString g_title = QStringLiteral("Quiribo");
int g_arguments = -1;  // -1: read the real command line
}  // namespace

QString Path() {
  if (!g_path.isEmpty()) return g_path;
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QDir::currentPath();
}

void setPath(const QString& folder) { g_path = folder; }

QString Title() { return g_title; }
void setTitle(const QString& title) { g_title = title; }

int Major() { return QUIRIBO_VERSION_MAJOR; }
int Minor() { return QUIRIBO_VERSION_MINOR; }
int Revision() { return QUIRIBO_VERSION_PATCH; }
QString Version() {
  return QStringLiteral("%1.%2.%3").arg(Major()).arg(Minor()).arg(Revision());
}

bool StartedWithArguments() {
  if (g_arguments >= 0) return g_arguments == 1;
  return QCoreApplication::instance() && QCoreApplication::arguments().size() > 1;
}

void setStartedWithArguments(bool withArguments) { g_arguments = withArguments ? 1 : 0; }

QString File(const QString& relative) {
  // A loop asks for the same few files (its pointer's icon) item after item: the paths made under
  // the current folder are kept until the folder changes.
  thread_local QString folder;
  thread_local QHash<QString, QString> made;
  const QString path = Path();
  if (path != folder) {
    made.clear();
    folder = path;
  }
  if (auto known = made.constFind(relative); known != made.cend()) return *known;
  QString rel = relative;
  rel.replace(u'\\', u'/');
  while (rel.startsWith(u'/')) rel.remove(0, 1);
  const QString file = QDir::cleanPath(path + u'/' + rel);
  if (made.size() < 64) made.insert(relative, file);
  return file;
}

}  // namespace App
