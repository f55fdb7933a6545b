#include "platform/desktop/drives.h"

#include <QtGlobal>

namespace desktop {

QStringList DriveRoots() {
  const QString listed = qEnvironmentVariable("QUIRIBO_UNIDADES");
  QStringList roots;
  for (const QString& root : listed.split(u':', Qt::SkipEmptyParts))
    if (!root.trimmed().isEmpty()) roots << root;
  return roots;
}

QString OnDrive(const QString& root, const QString& windowsPath) {
  QString rest = windowsPath;
  rest.replace(u'\\', u'/');
  while (rest.startsWith(u'/')) rest.remove(0, 1);
  QString base = root;
  while (base.size() > 1 && base.endsWith(u'/')) base.chop(1);
  if (base == QStringLiteral("/")) return base + rest;
  return base + u'/' + rest;
}

}  // namespace desktop
