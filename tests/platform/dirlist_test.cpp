// The folder list and the drive list of the window kit.
#define QTEST_QPA_MOUSE_HANDLING
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/desktop/dirlist.h"
#include "platform/desktop/drives.h"
#include "platform/error.h"

namespace {

// Trimming drops the blanks around each text, so the comparisons below check names and order, not
// how far an entry is set in.
QStringList Entradas(const QListWidget& lista) {
  QStringList textos;
  for (int i = 0; i < lista.count(); ++i) textos << lista.item(i)->text().trimmed();
  return textos;
}

TEST(DirListBox, ShowsTheWayDownAndTheSubfoldersAndADoubleClickOpensOne) {
  QTemporaryDir raiz;
  for (const char* pasta : {"a/b", "a/B2", "a/.oculta", "a/c/d"}) ASSERT_TRUE(QDir(raiz.path()).mkpath(pasta));
  // Neither this plain file nor the hidden folder .oculta may turn up among the entries expected
  // below.
  QFile(raiz.filePath("a/arquivo.txt")).open(QIODevice::WriteOnly);
  desktop::DirListBox lista;
  int mudanças = 0;
  lista.onChange = [&] { ++mudanças; };
  lista.resize(300, 400);
  lista.show();

  // The roundabout path must come back cleaned: a/../a is reported as a.
  lista.setPath(raiz.filePath("a/../a"));
  EXPECT_EQ(lista.Path(), raiz.filePath("a"));
  const QStringList caminho = raiz.path().split(u'/', Qt::SkipEmptyParts);
  // The way down comes first, from the root to the open folder, then its direct subfolders sorted
  // without regard to case: b, B2, c, where plain character order would put B2 first. The deeper d
  // stays out.
  EXPECT_EQ(Entradas(lista), (QStringList{"/"} + caminho + QStringList{"a", "b", "B2", "c"}));
  EXPECT_EQ(lista.currentItem()->text().trimmed(), "a");
  EXPECT_EQ(mudanças, 1);

  // The subfolders end the list, so its last entry is c.
  QListWidgetItem* c = lista.item(lista.count() - 1);
  QTest::mouseDClick(lista.viewport(), Qt::LeftButton, {}, lista.visualItemRect(c).center());
  EXPECT_EQ(lista.Path(), raiz.filePath("a/c"));
  // Skips the root's entry and one for each part of the temporary path. What is left is the way
  // through a to c, then d; b and B2, beside the way, are gone.
  EXPECT_EQ(Entradas(lista).mid(caminho.size() + 1), (QStringList{"a", "c", "d"}));
  EXPECT_EQ(mudanças, 2);

  // The way up: the root's entry opens the root.
  QTest::mouseDClick(lista.viewport(), Qt::LeftButton, {}, lista.visualItemRect(lista.item(0)).center());
  EXPECT_EQ(lista.Path(), "/");

  try {
    lista.setPath(raiz.filePath("nenhuma"));
    FAIL() << "a missing folder was opened";
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number, 76);
  }
  // The failed call changes nothing: the path stays at the root, and the count stays at one
  // setPath plus two double clicks.
  EXPECT_EQ(lista.Path(), "/");
  EXPECT_EQ(mudanças, 3);
}

TEST(DriveListBox, OffersTheRootDisksAndSharesAndChoosesThePathsDrive) {
  QTemporaryDir pasta;
  QFile tabela(pasta.filePath("mounts"));
  ASSERT_TRUE(tabela.open(QIODevice::WriteOnly));
  // In a mount table a blank inside a name is written as octal \040, so the second disk must be
  // offered as "/media/pen drive". The proc and tmpfs lines must not be offered at first.
  tabela.write("/dev/sda1 / ext4 rw 0 0\n"
               "proc /proc proc rw 0 0\n"
               "/dev/sdb1 /media/pen\\040drive vfat rw 0 0\n"
               "//srv/fotos /mnt/fotos cifs rw 0 0\n"
               "tmpfs /run tmpfs rw 0 0\n");
  tabela.close();
  desktop::SetMountTable(tabela.fileName());
  {
    desktop::DriveListBox unidades;
    auto* lista = unidades.findChild<QComboBox*>();
    ASSERT_NE(lista, nullptr);
    QStringList textos;
    for (int i = 0; i < lista->count(); ++i) textos << lista->itemText(i);
    EXPECT_EQ(textos, (QStringList{"/", "/media/pen drive", "/mnt/fotos [//srv/fotos]"}));
    EXPECT_EQ(unidades.Drive(), "/");

    int mudanças = 0;
    unidades.onChange = [&] { ++mudanças; };
    // The path lies below a mount point, and that mount point becomes the drive. The next path is
    // on the same drive, so onChange stays at 1.
    unidades.setDrive("/mnt/fotos/viagem/dia 1");
    EXPECT_EQ(unidades.Drive(), "/mnt/fotos");
    unidades.setDrive("/mnt/fotos/outra");
    EXPECT_EQ(mudanças, 1);
    // A drive the list did not offer is added when a path lies on it.
    unidades.setDrive("/run/user");
    EXPECT_EQ(unidades.Drive(), "/run");
    EXPECT_EQ(lista->count(), 4);
    EXPECT_EQ(mudanças, 2);
  }
  desktop::SetMountTable(QString());
}

TEST(LocalPath, ANetworkNameLeadsToWhereItsShareIsMounted) {
  QTemporaryFile tabela;
  ASSERT_TRUE(tabela.open());
  tabela.write("/dev/sda1 / ext4 rw 0 0\n//servidor/fotos /mnt/fotos cifs rw 0 0\n"
               "arquivo:/export/casa /home/grupo nfs4 rw 0 0\n");
  // Closing writes out the buffered text, while the file itself lasts until tabela is destroyed,
  // so it can still be read by name.
  tabela.close();
  desktop::SetMountTable(tabela.fileName());
  // The mount point replaces the share's part of the name and the rest is kept. An NFS source is
  // written host:/path, so arquivo:/export/casa answers to //arquivo/export/casa, and Ana below it
  // becomes /home/grupo/Ana. Server and share match whatever their case.
  const std::pair<const char*, const char*> casos[] = {
      {"//servidor/fotos/Viagem", "/mnt/fotos/Viagem"},
      {"//SERVIDOR/Fotos", "/mnt/fotos"},
      {"//arquivo/export/casa/Ana", "/home/grupo/Ana"},
      {"//servidor/fotografias/x", "//servidor/fotografias/x"},  // another share of that server
      {"//outro/fotos", "//outro/fotos"},                        // not mounted here
      {"/home/ana/Fotos", "/home/ana/Fotos"},
      {"", ""},
  };
  for (const auto& [guardada, local] : casos)
    EXPECT_EQ(desktop::LocalPath(QString::fromUtf8(guardada)), QString::fromUtf8(local)) << guardada;
  desktop::SetMountTable(QString());
}

}  // namespace
