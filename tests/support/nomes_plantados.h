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
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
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

}  // namespace testsupport
