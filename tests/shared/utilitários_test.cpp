// The number length and the network name of a path's share, on a mount table of our own.
#include <gtest/gtest.h>

#include "platform/desktop/app.h"
#include "platform/desktop/drives.h"
#include "shared/utilitários.h"
#include "support/program_folder.h"

namespace {

using testsupport::ProgramFolderTest;

class Utilitários : public ProgramFolderTest {
 protected:
  void TearDown() override {
    desktop::SetMountTable(QString());
    ProgramFolderTest::TearDown();
  }
  QString processamento() const { return QStringLiteral("99 ") + App::Path() + QStringLiteral("/Ícones/Processamento.Ico"); }
};

TEST_F(Utilitários, LennumCountsTheNumberWithoutItsSignPosition) {
  const std::pair<double, int> casos[] = {{0, 1},   {7, 1},     {15, 2},  {255, 3},    {-12, 3},       {1.5, 3},
                                          {0.5, 2}, {-0.5, 3},  {2026, 4}, {4014010, 7}, {123456.25, 9}};
  for (const auto& [número, tamanho] : casos) EXPECT_EQ(Lennum(número), tamanho) << número;
  EXPECT_EQ(fake.pointers.first(), processamento());
  EXPECT_EQ(fake.pointers.last(), QStringLiteral("0"));
}

// A machine with a local root, a separate /home, two Samba shares, two NFS exports, a local disk
// mounted inside a share, and a folder mounted twice (the later mount hides the earlier).
const char kMontagens[] =
    "/dev/sda1 / ext4 rw,relatime 0 0\n"
    "proc /proc proc rw,nosuid 0 0\n"
    "/dev/sda2 /home ext4 rw 0 0\n"
    "//servidor/fotos /mnt/rede cifs rw,vers=3.0,addr=10.0.0.2 0 0\n"
    "//servidor/minhas\\040fotos/ /mnt/Minhas\\040Fotos smb3 rw 0 0\n"
    "nas:/export/fotos/ /mnt/nas nfs rw,vers=3 0 0\n"
    "nas:/ /srv/raiz nfs4 rw 0 0\n"
    "/dev/sdb1 /mnt/rede/local ext4 rw 0 0\n"
    "/dev/sdc1 /mnt/dupla ext4 rw 0 0\n"
    "//outro/dupla /mnt/dupla cifs rw 0 0\n"
    "\n"
    "linha-quebrada\n";

TEST_F(Utilitários, NetworkNameComesFromTheMountTable) {
  writeFile(QStringLiteral("montagens"), kMontagens);
  desktop::SetMountTable(file(QStringLiteral("montagens")));
  struct Caso {
    const char* caminho;
    const char* unidade;  // what the caller's variable is cut to
    const char* rede;
  };
  const Caso casos[] = {
      {"/home/ana/Fotos", "/home", ""},
      {"/usr/share/pixmaps", "/", ""},
      {"/mnt/rede/Família/2020", "/mnt/rede", "//servidor/fotos"},
      {"/mnt/rede", "/mnt/rede", "//servidor/fotos"},
      {"/mnt/rede/", "/mnt/rede", "//servidor/fotos"},
      {"/mnt/rede/../rede/x", "/mnt/rede", "//servidor/fotos"},
      {"/mnt/redes/x", "/", ""},  // only a whole folder name matches
      {"/mnt/Minhas Fotos/Natal", "/mnt/Minhas Fotos", "//servidor/minhas fotos"},
      {"/mnt/nas/2019", "/mnt/nas", "//nas/export/fotos"},
      {"/srv/raiz/a/b", "/srv/raiz", "//nas"},
      {"/mnt/rede/local/Fotos", "/mnt/rede/local", ""},
      {"/mnt/dupla/x", "/mnt/dupla", "//outro/dupla"},
      {"Z:\\Fotos\\Casa", "Z:", ""},
      {"", "", ""},
  };
  for (const Caso& c : casos) {
    QString caminho = QString::fromUtf8(c.caminho);
    EXPECT_EQ(Obter_Formato_UNC(caminho), QString::fromUtf8(c.rede)) << c.caminho;
    EXPECT_EQ(caminho, QString::fromUtf8(c.unidade)) << c.caminho;
  }
  EXPECT_EQ(fake.pointers.first(), processamento());
  EXPECT_EQ(fake.pointers.last(), QStringLiteral("0"));
}

TEST_F(Utilitários, WithoutAMountTableEveryPathIsLocal) {
  desktop::SetMountTable(file(QStringLiteral("não existe")));
  QString caminho = QStringLiteral("/mnt/rede/Fotos");
  EXPECT_EQ(Obter_Formato_UNC(caminho), QString());
  EXPECT_EQ(caminho, QStringLiteral("/"));
}

}  // namespace
