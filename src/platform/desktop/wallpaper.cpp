#include "platform/desktop/wallpaper.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/desktop/app.h"
#include "platform/error.h"

namespace desktop {

namespace {
QString g_file;
}

QString WallpaperFile() {
  if (!g_file.isEmpty()) return g_file;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + App::Title() +
         QStringLiteral("/Wallpaper.bmp");
}

void setWallpaperFile(const QString& file) { g_file = file; }

void SetWallpaper(const QPixmap& picture) {
  const QString file = WallpaperFile();
  const vb::Error failed(75, QStringLiteral("Path/File access error"));
  if (picture.isNull() || !QDir().mkpath(QFileInfo(file).path())) throw failed;
  // Written beside and then put in place, so a failed write leaves the old wallpaper whole.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || !picture.save(&out, "BMP") || !out.commit()) throw failed;
}

}  // namespace desktop
