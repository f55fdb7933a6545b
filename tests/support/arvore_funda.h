#pragma once
// Trees of folders deeper than a path can name, made through descriptors, for the tests of removals
// that must go whole however deep a tree is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <functional>

namespace testsupport {

// A new file holding one byte, as the entry `nome` of the folder open as `pasta`.
inline bool Arquivo_Em(int pasta, const char* nome) {
  const int fd = ::openat(pasta, nome, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool escrito = ::write(fd, "x", 1) == 1;
  return ::close(fd) == 0 && escrito;
}

// Plants at `raiz` (a new folder) a chain of `níveis` folders "pasta" within each other, made through
// descriptors: its paths grow past what a path may hold. `em_cada` is given every folder of the
// chain (the deepest too) with its level, 1 being `raiz`, to put more in it.
inline bool Planta_Cadeia(const QString& raiz, int níveis, const std::function<bool(int pasta, int nível)>& em_cada = nullptr) {
  if (::mkdir(QFile::encodeName(raiz).constData(), 0755) != 0) return false;
  int pasta = ::open(QFile::encodeName(raiz).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int nível = 1; pasta >= 0; ++nível) {
    if (em_cada && !em_cada(pasta, nível)) break;
    if (nível == níveis) return ::close(pasta) == 0;
    const int dentro = ::mkdirat(pasta, "pasta", 0755) == 0 ? ::openat(pasta, "pasta", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    ::close(pasta);
    pasta = dentro;
  }
  if (pasta >= 0) ::close(pasta);
  return false;
}

// A tree 1,000 folders deep, its paths longer than a path may be: a file in every folder, a link to
// `fora` in every tenth, and in every hundredth a side chain 40 folders deep holding a file at its
// end (the removal goes back up past the folders it keeps open, and down again).
inline bool Planta_Funda(const QString& raiz, const QString& fora) {
  const QByteArray alvo = QFile::encodeName(fora);
  return Planta_Cadeia(raiz, 1000, [&](int pasta, int nível) {
    if (!Arquivo_Em(pasta, "arquivo.txt")) return false;
    if (nível % 10 == 0 && ::symlinkat(alvo.constData(), pasta, "ligação") != 0) return false;
    if (nível % 100 != 50) return true;
    if (::mkdirat(pasta, "lado", 0755) != 0) return false;
    int lado = ::openat(pasta, "lado", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; lado >= 0 && i < 40; ++i) {
      const int dentro = ::mkdirat(lado, "d", 0755) == 0 ? ::openat(lado, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
      ::close(lado);
      lado = dentro;
    }
    const bool feito = lado >= 0 && Arquivo_Em(lado, "fim.txt");
    if (lado >= 0) ::close(lado);
    return feito;
  });
}

}  // namespace testsupport
