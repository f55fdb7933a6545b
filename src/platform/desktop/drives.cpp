#include "platform/desktop/drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

namespace desktop {

namespace {

QString& mountTable() {
  static QString file;
  return file;
}

// The table writes blanks, tabs, new lines and backslashes of its fields as octal escapes ("\040").
QString Unescape(const QByteArray& field) {
  QByteArray out;
  out.reserve(field.size());
  for (qsizetype i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const QByteArray digits = field.mid(i + 1, 3);
      bool ok = digits.size() == 3;
      for (char c : digits) ok = ok && c >= '0' && c <= '7';
      if (ok) {
        out += static_cast<char>(digits.toInt(nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return QString::fromUtf8(out);
}

bool IsNetwork(const QString& type) {
  static const QStringList kinds = {QStringLiteral("cifs"), QStringLiteral("smb3"), QStringLiteral("smbfs"),
                                    QStringLiteral("nfs"), QStringLiteral("nfs4")};
  return kinds.contains(type);
}

// The share's name as "//server/share".
QString ShareName(const QString& type, QString source) {
  if (type.startsWith(QStringLiteral("nfs"))) {
    // server:/export, or [v6 address]:/export
    const qsizetype colon = source.indexOf(QStringLiteral(":/"));
    if (colon <= 0) return QString();
    QString server = source.left(colon);
    QString exported = source.mid(colon + 1);
    while (exported.size() > 1 && exported.endsWith(u'/')) exported.chop(1);
    return QStringLiteral("//") + server + (exported == QStringLiteral("/") ? QString() : exported);
  }
  source.replace(u'\\', u'/');
  if (!source.startsWith(QStringLiteral("//")) || source.size() <= 2) return QString();
  while (source.size() > 2 && source.endsWith(u'/')) source.chop(1);
  return source;
}

// Whether `path` lies on or under the mount point `point`.
bool Under(const QString& path, const QString& point) {
  if (point == QStringLiteral("/")) return true;
  return path == point || (path.startsWith(point) && path.at(point.size()) == u'/');
}

// Each line of the mount table as (mount point, file system type, source); none when the table
// cannot be read.
template <class F>
void ForEachMount(F f) {
  QFile table(mountTable().isEmpty() ? QStringLiteral("/proc/self/mounts") : mountTable());
  if (!table.open(QIODevice::ReadOnly)) return;
  // The kernel's table reports a size of 0, so it is read whole rather than up to its "end".
  const QList<QByteArray> lines = table.readAll().split('\n');
  for (const QByteArray& line : lines) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 3) continue;
    const QString point = QDir::cleanPath(Unescape(fields[1]));
    if (!point.startsWith(u'/')) continue;
    f(point, QString::fromUtf8(fields[2]), Unescape(fields[0]));
  }
}

}  // namespace

void SetMountTable(const QString& file) { mountTable() = file; }

Mount MountOf(const QString& path) {
  const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  Mount found{QStringLiteral("/"), QString()};
  // The longest mount point that holds the path; of equal ones the later, mounted over the other.
  qsizetype best = -1;
  ForEachMount([&](const QString& point, const QString& type, const QString& source) {
    if (!Under(absolute, point) || point.size() < best) return;
    best = point.size();
    found = {point, IsNetwork(type) ? ShareName(type, source) : QString()};
  });
  return found;
}

QList<Mount> Drives() {
  QList<Mount> drives{{QStringLiteral("/"), QString()}};
  ForEachMount([&](const QString& point, const QString& type, const QString& source) {
    const bool network = IsNetwork(type);
    if (!network && !source.startsWith(QStringLiteral("/dev/"))) return;
    for (const Mount& known : drives)
      if (known.point == point) return;
    drives.append({point, network ? ShareName(type, source) : QString()});
  });
  return drives;
}

QString LocalPath(const QString& path) {
  if (!path.startsWith(QStringLiteral("//"))) return path;
  for (const Mount& drive : Drives()) {
    if (drive.share.isEmpty() || !path.startsWith(drive.share, Qt::CaseInsensitive)) continue;
    const QString rest = path.mid(drive.share.size());
    if (!rest.isEmpty() && !rest.startsWith(u'/')) continue;  // "//server/shares" is not "//server/share"
    return drive.point == QStringLiteral("/") ? (rest.isEmpty() ? drive.point : rest) : drive.point + rest;
  }
  return path;
}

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
