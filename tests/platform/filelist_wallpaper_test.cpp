// The picture folder's file list and the wallpaper's picture file.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/desktop/filelist.h"
#include "platform/desktop/wallpaper.h"
#include "platform/error.h"

namespace {

// The ASSERT returns from this helper alone: a file that cannot be made is recorded as a failure,
// but the calling test runs on. Opening with WriteOnly also empties a file that already exists.
void touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Turns a thrown vb::Error into its number so that a test can compare it; 0 stands for no error.
// Other exception types are not caught and reach gtest.
int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const vb::Error& e) {
    return e.number;
  }
  return 0;
}

TEST(FileListBox, ListsTheFolderFilesInNameOrderWithoutRegardToCase) {
  QTemporaryDir dir;
  for (const char* name : {"b.jpg", "A.BMP", "c", ".oculto.jpg", "Ícone.Ico"}) touch(dir.path() + u'/' + QString::fromUtf8(name));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta.jpg")));

  desktop::FileListBox lista;
  EXPECT_EQ(lista.ListCount(), 0);
  lista.setPath(dir.path());
  EXPECT_EQ(lista.Path(), dir.path());
  QStringList nomes;
  for (int i = 0; i < lista.ListCount(); ++i) nomes << lista.List(i);
  // The hidden file and the folder named like a picture are both left out, so six entries on disk
  // give four names.
  EXPECT_EQ(nomes, (QStringList{"A.BMP", "b.jpg", "c", "Ícone.Ico"}));
  // The valid indexes are 0 to 3; one past the end gives an empty string instead of an error.
  EXPECT_EQ(lista.List(4), QString());

  // Refresh reads the same folder again without a new setPath. The new name lands at index 1:
  // after A.BMP, because '.' sorts before '0', and before b.jpg.
  touch(dir.path() + QStringLiteral("/a0.gif"));
  lista.Refresh();
  EXPECT_EQ(lista.List(1), QStringLiteral("a0.gif"));
}

TEST(FileListBox, AFolderThatIsNotThereIsRefusedAndTheListStays) {
  QTemporaryDir dir;
  touch(dir.path() + QStringLiteral("/a.jpg"));
  desktop::FileListBox lista;
  lista.setPath(dir.path());
  // Three refusals: a missing folder, a path that is a file, and an empty path. After each one the
  // old path and its single entry must still be there.
  for (const QString& pasta : {dir.path() + QStringLiteral("/não existe"), dir.path() + QStringLiteral("/a.jpg"), QString()}) {
    EXPECT_EQ(errorOf([&] { lista.setPath(pasta); }), 76) << pasta.toStdString();
    EXPECT_EQ(lista.Path(), dir.path());
    EXPECT_EQ(lista.ListCount(), 1);
  }
}

class Wallpaper : public ::testing::Test {
 protected:
  // The file setting belongs to the desktop functions and not to this fixture, so it would
  // otherwise carry over into the next test, and one of them expects the default location.
  void TearDown() override { desktop::setWallpaperFile(QString()); }
  QTemporaryDir dir;
};

TEST_F(Wallpaper, LivesInTheUsersConfigurationUnlessGivenAFile) {
  EXPECT_EQ(desktop::WallpaperFile(), QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                          QStringLiteral("/Quiribo/Wallpaper.bmp"));
  desktop::setWallpaperFile(dir.path() + QStringLiteral("/w.bmp"));
  EXPECT_EQ(desktop::WallpaperFile(), dir.path() + QStringLiteral("/w.bmp"));
}

TEST_F(Wallpaper, WritesTheBitmapMakingItsFolderAndReplacingTheOldOne) {
  // The parent folder does not exist yet, so the first SetWallpaper has to create it.
  const QString arquivo = dir.path() + QStringLiteral("/Área de trabalho/Wallpaper.bmp");
  desktop::setWallpaperFile(arquivo);
  QImage imagem(6, 2, QImage::Format_RGB32);
  imagem.fill(Qt::red);
  desktop::SetWallpaper(QPixmap::fromImage(imagem));
  // The second picture differs in size and colour, so reading back 3 by 5 in blue proves that the
  // 6 by 2 red one was replaced.
  imagem = QImage(3, 5, QImage::Format_RGB32);
  imagem.fill(Qt::blue);
  desktop::SetWallpaper(QPixmap::fromImage(imagem));

  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("BM"));
  const QImage lida = QImage::fromData(bytes);
  EXPECT_EQ(lida.size(), QSize(3, 5));
  EXPECT_EQ(lida.pixelColor(1, 1), QColor(Qt::blue));
}

TEST_F(Wallpaper, AFileThatCannotBeWrittenOrNoPictureIsError75AndTheOldOneStays) {
  // A regular file stands where the target's folder would have to be, so the write fails whatever
  // permissions the test runs with.
  touch(dir.path() + QStringLiteral("/arquivo"));
  QImage imagem(2, 2, QImage::Format_RGB32);
  imagem.fill(Qt::green);
  desktop::setWallpaperFile(dir.path() + QStringLiteral("/arquivo/Wallpaper.bmp"));
  EXPECT_EQ(errorOf([&] { desktop::SetWallpaper(QPixmap::fromImage(imagem)); }), 75);

  const QString arquivo = dir.path() + QStringLiteral("/Wallpaper.bmp");
  desktop::setWallpaperFile(arquivo);
  {
    // The inner block closes the file, which flushes the old bytes to disk before SetWallpaper
    // runs and they are read back.
    QFile antigo(arquivo);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("antigo");
  }
  // A null pixmap has to be refused before the target is truncated, or the old content would be
  // lost.
  EXPECT_EQ(errorOf([&] { desktop::SetWallpaper(QPixmap()); }), 75);
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("antigo"));
}

}  // namespace
