#pragma once
// What a user who may write into the program folder can plant at a name the programs write: a link
// to a 0600 file of somebody's outside the folder, a second name (hard link) of it, a link to
// nothing, a link to a folder. After a program has used the name, everything outside must be as it
// was: the file byte for byte and at its mode, nothing where the dangling link points, the folder
// empty.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

class Plantio {
 public:
  Plantio() {
    EXPECT_TRUE(fora_.isValid());
    privado_ = fora_.filePath("privado");
    QFile f(privado_);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Conteúdo());
    f.close();
    ::chmod(QFile::encodeName(privado_).constData(), 0600);
    QDir().mkpath(fora_.filePath("pasta"));
  }

  static QByteArray Conteúdo() { return QByteArray("segredo de quem usa o computador\r\n"); }

  struct Planta {
    const char* nome;
    std::function<bool(const QString& em)> faz;
  };
  std::vector<Planta> Plantas() const {
    const auto liga = [](const QString& alvo, const QString& em) {
      return ::symlink(QFile::encodeName(alvo).constData(), QFile::encodeName(em).constData()) == 0;
    };
    const QString privado = privado_, nada = fora_.filePath("nada"), pasta = fora_.filePath("pasta");
    return {
        {"a link to a 0600 file outside", [=](const QString& em) { return liga(privado, em); }},
        {"a second name of that file",
         [=](const QString& em) { return ::link(QFile::encodeName(privado).constData(), QFile::encodeName(em).constData()) == 0; }},
        {"a link to nothing", [=](const QString& em) { return liga(nada, em); }},
        {"a link to a folder", [=](const QString& em) { return liga(pasta, em); }},
    };
  }

  // What else can stand at a name: a pipe (FIFO), which holds an open that waits for its other end
  // for ever, and a folder.
  static std::vector<Planta> Plantas_Especiais() {
    return {
        {"a FIFO", [](const QString& em) { return ::mkfifo(QFile::encodeName(em).constData(), 0666) == 0; }},
        {"a folder", [](const QString& em) { return QDir().mkdir(em); }},
    };
  }
  // Every plant: the links above, then the pipe and the folder.
  std::vector<Planta> Todas() const {
    std::vector<Planta> todas = Plantas();
    for (Planta& p : Plantas_Especiais()) todas.push_back(std::move(p));
    return todas;
  }
  // A pipe nobody writes to (an open for reading waits on it for ever) and a folder holding a file.
  static std::vector<Planta> Plantas_Sem_Ligação() {
    return {
        {"a FIFO", [](const QString& em) { return ::mkfifo(QFile::encodeName(em).constData(), 0666) == 0; }},
        {"a folder holding a file",
         [](const QString& em) {
           if (!QDir().mkdir(em)) return false;
           QFile f(em + QStringLiteral("/dentro"));
           return f.open(QIODevice::WriteOnly) && f.write(Conteúdo()) == Conteúdo().size();
         }},
    };
  }

  // Everything outside as it was.
  void Confere() const {
    QFile f(privado_);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), Conteúdo());
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(privado_).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_NE(::lstat(QFile::encodeName(fora_.filePath("nada")).constData(), &st), 0);
    EXPECT_EQ(QDir(fora_.filePath("pasta")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList());
  }

  // Whatever stands at the name, removed as the entry it is (a folder with what it holds).
  static void Remove(const QString& em) {
    const QByteArray nome = QFile::encodeName(em);
    struct stat st {};
    if (::lstat(nome.constData(), &st) == 0 && S_ISDIR(st.st_mode))
      QDir(em).removeRecursively();
    else
      ::unlink(nome.constData());
  }

  // A regular file with one name stands there.
  static bool Arquivo_Próprio(const QString& em) {
    struct stat st {};
    return ::lstat(QFile::encodeName(em).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
  }

 private:
  QTemporaryDir fora_;
  QString privado_;
};

// Turns a program that waits for ever on a pipe at one of the names into a failing test: once the
// limit has passed, it opens the other end of every pipe it watches, again and again, so that a
// blocked open goes on, and records that it had to. A write to a pipe then closed fails with
// EPIPE instead of ending the test program.
class Vigia_de_Fila {
 public:
  Vigia_de_Fila(QStringList filas, std::chrono::seconds limite) : filas_(std::move(filas)) {
    anterior_ = std::signal(SIGPIPE, SIG_IGN);
    vigia_ = std::thread([this, limite] {
      std::unique_lock<std::mutex> trava(m_);
      if (cv_.wait_for(trava, limite, [this] { return fim_; })) return;
      while (!fim_) {
        for (const QString& fila : filas_) {
          struct stat st {};
          if (::lstat(QFile::encodeName(fila).constData(), &st) != 0 || !S_ISFIFO(st.st_mode)) continue;
          const int fd = ::open(QFile::encodeName(fila).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
          if (fd < 0) continue;
          precisou_ = true;
          cv_.wait_for(trava, std::chrono::milliseconds(100), [this] { return fim_; });
          ::close(fd);
        }
        cv_.wait_for(trava, std::chrono::milliseconds(100), [this] { return fim_; });
      }
    });
  }
  ~Vigia_de_Fila() {
    {
      std::lock_guard<std::mutex> trava(m_);
      fim_ = true;
    }
    cv_.notify_all();
    vigia_.join();
    std::signal(SIGPIPE, anterior_);
  }
  Vigia_de_Fila(const Vigia_de_Fila&) = delete;
  Vigia_de_Fila& operator=(const Vigia_de_Fila&) = delete;

  // Whether something was still waiting on a pipe at the limit.
  bool Precisou() const { return precisou_; }

 private:
  QStringList filas_;
  std::mutex m_;
  std::condition_variable cv_;
  bool fim_ = false;
  std::atomic<bool> precisou_{false};
  std::thread vigia_;
  void (*anterior_)(int) = SIG_DFL;
};

}  // namespace testsupport
