#pragma once
// A member who, while a program removes a folder standing at one of its names, swaps an inner
// folder for a link: the folder at the name holds `x`, and `x` holds many files; as soon as the
// first of them is removed, `x` is renamed away and a link to a folder of the running user's (0700,
// holding files of the same names) is put in its place. A removal that goes by paths then deletes
// the files behind the link; one that goes by the folders it opened never reaches them.
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace testsupport {

class Troca_Em_Remoção {
 public:
  static constexpr int Arquivos = 1000;

  // Plants the folder at `nome` (nothing may stand there) and starts watching.
  explicit Troca_Em_Remoção(const QString& nome) : nome_(nome), interna_(nome + QStringLiteral("/x")) {
    EXPECT_TRUE(fora_.isValid());
    usuário_ = fora_.filePath(QStringLiteral("do usuário"));
    EXPECT_TRUE(QDir().mkpath(interna_));
    EXPECT_TRUE(QDir().mkpath(usuário_));
    ::chmod(QFile::encodeName(usuário_).constData(), 0700);
    for (int i = 0; i < Arquivos; ++i) {
      const QString arquivo = QStringLiteral("/arquivo%1.txt").arg(i, 3, 10, QLatin1Char('0'));
      for (const QString& pasta : {interna_, usuário_}) {
        QFile f(pasta + arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("conteúdo\n");
      }
    }
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(fd_, 0);
    EXPECT_GE(::inotify_add_watch(fd_, QFile::encodeName(interna_).constData(), IN_DELETE), 0);
    vigia_ = std::thread([this] { Vigia(); });
  }

  ~Troca_Em_Remoção() {
    fim_ = true;
    vigia_.join();
    ::close(fd_);
    QFile::remove(interna_);  // the link, when it stayed
    QDir(fora_.filePath(QStringLiteral("x"))).removeRecursively();
  }

  Troca_Em_Remoção(const Troca_Em_Remoção&) = delete;
  Troca_Em_Remoção& operator=(const Troca_Em_Remoção&) = delete;

  // Whether the removal began inside `x` and the swap was made.
  bool Trocou() const { return trocou_; }

  // How many of the user's files are still there.
  int Do_Usuário() const {
    return static_cast<int>(QDir(usuário_).entryList(QDir::Files | QDir::Hidden | QDir::System).size());
  }

 private:
  void Vigia() {
    while (!fim_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      alignas(inotify_event) char eventos[4096];
      if (::read(fd_, eventos, sizeof eventos) <= 0) continue;
      // The first file of `x` is gone: `x` goes aside, and a link takes its name.
      const QByteArray interna = QFile::encodeName(interna_);
      const QByteArray aside = QFile::encodeName(fora_.filePath(QStringLiteral("x")));
      if (std::rename(interna.constData(), aside.constData()) != 0) return;
      trocou_ = ::symlink(QFile::encodeName(usuário_).constData(), interna.constData()) == 0;
      return;
    }
  }

  QString nome_, interna_, usuário_;
  QTemporaryDir fora_;
  int fd_ = -1;
  std::atomic<bool> fim_{false};
  std::atomic<bool> trocou_{false};
  std::thread vigia_;
};

// Runs `remove` (which must remove what stands at `nome`) with the swap planted there, again until
// the swap happened during a removal (a busy machine may let a removal end before the member acts),
// at most five times; each time, the user's folder must keep every file. `verifica` checks what the
// program did, after each run.
template <typename Remove, typename Verifica>
void Remove_Com_Troca(const QString& nome, Remove remove, Verifica verifica) {
  bool trocou = false;
  for (int tentativa = 0; tentativa < 5 && !trocou; ++tentativa) {
    SCOPED_TRACE("attempt " + std::to_string(tentativa + 1));
    Troca_Em_Remoção troca(nome);
    remove();
    trocou = troca.Trocou();
    EXPECT_EQ(troca.Do_Usuário(), Troca_Em_Remoção::Arquivos);
    verifica();
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_TRUE(trocou) << "no removal was under way when the member acted";
}

}  // namespace testsupport
