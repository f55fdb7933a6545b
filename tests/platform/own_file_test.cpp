#include "platform/desktop/own_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/troca_em_remocao.h"

namespace {

bool Existe_Entrada(const QString& caminho) {
  struct stat st {};
  return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0;
}

}  // namespace

// A folder being removed whose inner folder becomes a link to a folder of the user's: the removal
// goes on inside the folder it opened, removes the link as a link and never touches what lies
// behind it; the name is free afterwards.
TEST(RemoçãoPorDescritoresTest, AnInnerFolderSwappedForALinkIsRemovedAsTheLink) {
  QTemporaryDir pasta;
  const QString nome = pasta.filePath(QStringLiteral("obra"));
  testsupport::Remove_Com_Troca(
      nome, [&] { EXPECT_TRUE(ownfile::removeAsItIs(nome)); }, [&] { EXPECT_FALSE(Existe_Entrada(nome)); });
}

// What stands at the name, each as what it is; a deep folder, and a name that is not there.
TEST(RemoçãoPorDescritoresTest, RemovesEachKindAsWhatItIs) {
  QTemporaryDir pasta, fora;
  const QString alvo = fora.filePath(QStringLiteral("guardado"));
  QFile(alvo).open(QIODevice::WriteOnly);
  const QString nome = pasta.filePath(QStringLiteral("nome"));
  const auto liga = [&](const QString& para) {
    return ::symlink(QFile::encodeName(para).constData(), QFile::encodeName(nome).constData()) == 0;
  };
  struct Caso {
    const char* o_que;
    std::function<bool()> planta;
  };
  const std::vector<Caso> casos = {
      {"a file", [&] { return QFile(nome).open(QIODevice::WriteOnly); }},
      {"a link to a file", [&] { return liga(alvo); }},
      {"a link to a folder", [&] { return liga(fora.path()); }},
      {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(nome).constData(), 0600) == 0; }},
      {"a folder 300 levels deep holding links",
       [&] {
         QString dentro = nome;
         for (int i = 0; i < 300; ++i) dentro += QStringLiteral("/d");
         return QDir().mkpath(dentro) &&
                ::symlink(QFile::encodeName(fora.path()).constData(), QFile::encodeName(dentro + "/l").constData()) == 0;
       }},
      {"nothing", [] { return true; }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.o_que);
    ASSERT_TRUE(caso.planta());
    const bool profunda = std::string(caso.o_que).find("deep") != std::string::npos;
    // Folders deeper than any the programs make are left, told as not removed.
    EXPECT_EQ(ownfile::removeAsItIs(nome), !profunda);
    if (profunda) {
      QDir(nome).removeRecursively();
    } else {
      EXPECT_FALSE(Existe_Entrada(nome));
    }
    EXPECT_TRUE(QFile::exists(alvo));
  }
}
