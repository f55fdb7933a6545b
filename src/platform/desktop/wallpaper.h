#pragma once
// The desktop wallpaper. Windows took a bitmap file and made it the wallpaper; here the picture is
// written to its file and nothing more: the user's desktop may take that file as its wallpaper.
#include <QString>

class QPixmap;

namespace desktop {

// The wallpaper's file: Wallpaper.bmp in the program's folder of the user's configuration
// (~/.config/Quiribo/Wallpaper.bmp), unless one was given.
QString WallpaperFile();
void setWallpaperFile(const QString& file);  // "" goes back to the default

// Writes the picture as a bitmap file, replacing the one there (its folder is made when missing).
// vb::Error 75 ("Path/File access error") when it cannot be written; nothing is replaced then.
void SetWallpaper(const QPixmap& picture);

}  // namespace desktop
