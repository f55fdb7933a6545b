#include "platform/desktop/own_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "support/arvore_funda.h"
#include "support/child_process.h"
#include "support/troca_em_remocao.h"
#include "support/usuario_comum.h"

namespace {

using testsupport::Arquivo_Em;
using testsupport::Planta_Cadeia;
using testsupport::Planta_Funda;

bool Existe_Entrada(const QString& caminho) {
  struct stat st {};
  return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0;
}

// args: folder. Under a limit of 32 open descriptors, removes the folder: prints "REMOVED", or
// "LEFT <errno>".
CHILD_ROUTINE("remove-sob-limite") {
  const rlimit limite{32, 32};
  if (::setrlimit(RLIMIT_NOFILE, &limite) != 0) return 2;
  const bool removida = ownfile::removeAsItIs(args.value(0));
  if (removida) std::printf("REMOVED\n");
  else std::printf("LEFT %d (%s)\n", errno, std::strerror(errno));
  return 0;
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
    EXPECT_TRUE(ownfile::removeAsItIs(nome));
    EXPECT_FALSE(Existe_Entrada(nome));
    EXPECT_TRUE(QFile::exists(alvo));
  }
}

// A tree 1,000 folders deep, deeper than a path can name, goes whole, in this process and in one
// that may open no more than 32 descriptors; the links in it go as links.
TEST(RemoçãoPorDescritoresTest, ATreeOfAnyDepthGoesWithFewDescriptors) {
  QTemporaryDir pasta, fora;
  QFile(fora.filePath(QStringLiteral("guardado"))).open(QIODevice::WriteOnly);
  const QString nome = pasta.filePath(QStringLiteral("obra"));
  ASSERT_TRUE(Planta_Funda(nome, fora.path()));
  EXPECT_TRUE(ownfile::removeAsItIs(nome)) << std::strerror(errno);
  EXPECT_FALSE(Existe_Entrada(nome));

  ASSERT_TRUE(Planta_Funda(nome, fora.path()));
  auto filho = testsupport::startChild(QStringLiteral("remove-sob-limite"), {nome});
  ASSERT_TRUE(filho->waitForFinished(120000));
  EXPECT_EQ(filho->exitCode(), 0);
  EXPECT_EQ(filho->readAllStandardOutput().trimmed().toStdString(), "REMOVED") << filho->readAllStandardError().toStdString();
  EXPECT_FALSE(Existe_Entrada(nome));
  EXPECT_TRUE(QFile::exists(fora.filePath(QStringLiteral("guardado"))));
}

// Rights as they bind an ordinary user: the folder that holds the name need only be written to and
// entered (a folder of mode 0333, which rm empties too); what may not be removed stays, told with
// the reason of the call that refused it, however deep it lies.
TEST(RemoçãoPorDescritoresTest, RemovesWhatTheRightsAllowAndTellsTheTrueReasonOtherwise) {
  COMO_USUÁRIO_COMUM();
  QTemporaryDir pasta;
  const auto modo = [](const QString& caminho, mode_t m) { return ::chmod(QFile::encodeName(caminho).constData(), m) == 0; };
  const QString fechada = pasta.filePath(QStringLiteral("fechada"));
  const QString obra = pasta.filePath(QStringLiteral("obra"));
  QString funda = obra;
  for (int i = 1; i < 300; ++i) funda += QStringLiteral("/pasta");
  const auto com_arquivo = [&](const QString& caminho) {
    return QDir().mkpath(caminho) && QFile(caminho + QStringLiteral("/arquivo")).open(QIODevice::WriteOnly);
  };
  struct Caso {
    const char* o_que;
    std::function<bool()> planta;
    QString nome;
    int erro;          // 0: removed
    QString fechou;    // the folder whose mode the case changed
  };
  const std::vector<Caso> casos = {
      {"a file in a folder of mode 0333", [&] { return com_arquivo(fechada) && modo(fechada, 0333); },
       fechada + QStringLiteral("/arquivo"), 0, fechada},
      {"a folder with files in a folder of mode 0333",
       [&] { return com_arquivo(fechada + QStringLiteral("/obra/d")) && modo(fechada, 0333); },
       fechada + QStringLiteral("/obra"), 0, fechada},
      {"a folder of mode 0333 holding a file, inside the folder removed",
       [&] { return com_arquivo(obra + QStringLiteral("/fechada")) && modo(obra + QStringLiteral("/fechada"), 0333); },
       obra, EACCES, obra + QStringLiteral("/fechada")},
      {"a file 300 folders deep in a folder of mode 0555",
       [&] { return Planta_Cadeia(obra, 300) && com_arquivo(funda) && modo(funda, 0555); }, obra, EACCES, funda},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.o_que);
    ASSERT_TRUE(caso.planta());
    errno = 0;
    const bool removido = ownfile::removeAsItIs(caso.nome);
    const int erro = errno;
    EXPECT_EQ(removido, caso.erro == 0);
    if (caso.erro) {
      EXPECT_EQ(erro, caso.erro) << std::strerror(erro);
      EXPECT_TRUE(Existe_Entrada(caso.nome));
    } else {
      EXPECT_FALSE(Existe_Entrada(caso.nome));
    }
    // Back to folders this test may clear.
    modo(caso.fechou, 0755);
    ASSERT_TRUE(ownfile::removeAsItIs(obra) && ownfile::removeAsItIs(fechada));
  }
}

// A folder of the tree moved elsewhere while the removal is below it: the removal empties what it
// entered, and when it comes back up, the folder it would act in is no longer the one it came down
// from. It stops there, told as ESTALE, and nothing in the folder the tree went to is touched.
TEST(RemoçãoPorDescritoresTest, ATreeMovedElsewhereWhileItIsEmptiedEndsTheRemoval) {
  bool moveu = false;
  for (int tentativa = 0; tentativa < 5 && !moveu; ++tentativa) {
    SCOPED_TRACE("attempt " + std::to_string(tentativa + 1));
    QTemporaryDir pasta, fora;
    for (const char* guardado : {"guardado1", "guardado2", "pasta"})
      QFile(fora.filePath(QString::fromLatin1(guardado))).open(QIODevice::WriteOnly);
    const QString obra = pasta.filePath(QStringLiteral("obra"));
    // 40 levels, 1,000 files in the deepest: the removal keeps the deepest 16 open.
    ASSERT_TRUE(Planta_Cadeia(obra, 40, [](int p, int nível) {
      for (int i = 0; nível == 40 && i < 1000; ++i)
        if (!Arquivo_Em(p, QByteArray::number(i).constData())) return false;
      return true;
    }));
    QString décimo = obra, funda = obra;
    for (int i = 1; i < 40; ++i) {
      if (i <= 10) décimo += QStringLiteral("/pasta");
      funda += QStringLiteral("/pasta");
    }
    const int vigia = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(vigia, 0);
    ASSERT_GE(::inotify_add_watch(vigia, QFile::encodeName(funda).constData(), IN_DELETE), 0);
    // At the first file removed below, the eleventh level goes into the other folder.
    std::atomic<bool> movida{false};
    std::thread outro([&] {
      pollfd p{vigia, POLLIN, 0};
      if (::poll(&p, 1, 20000) <= 0) return;
      // Counted only while the removal is still below the moved folder (its next level is there).
      movida = ::rename(QFile::encodeName(décimo).constData(), QFile::encodeName(fora.filePath(QStringLiteral("movida"))).constData()) == 0 &&
               Existe_Entrada(fora.filePath(QStringLiteral("movida/pasta")));
    });
    errno = 0;
    const bool removida = ownfile::removeAsItIs(obra);
    const int erro = errno;
    outro.join();
    ::close(vigia);
    moveu = movida;
    if (!moveu) continue;
    EXPECT_FALSE(removida);
    EXPECT_EQ(erro, ESTALE) << std::strerror(erro);
    EXPECT_TRUE(QFileInfo(fora.filePath(QStringLiteral("movida"))).isDir());
    for (const char* guardado : {"guardado1", "guardado2", "pasta"})
      EXPECT_TRUE(QFileInfo(fora.filePath(QString::fromLatin1(guardado))).isFile()) << guardado;
    EXPECT_TRUE(QFileInfo(obra).isDir());
  }
  EXPECT_TRUE(moveu) << "the removal was over before the tree was moved";
}
