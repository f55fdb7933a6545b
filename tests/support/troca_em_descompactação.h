#pragma once
// A member who, while a program unpacks an archive into a folder standing at a name of a shared
// folder, renames that folder away and puts at its name a link to a folder of the running user's
// (0700, holding files of the names the archive brings, with contents of their own). An unpack that
// goes by the folder's name then writes into the user's folder; one that goes by the descriptor it
// opened never reaches it. Every entry that appears, changes or goes in the user's folder from the
// start is recorded.
//
// The swap is made either when the test says (Troca_Agora, from a point where the program is held
// at its first member), or by a watcher: as soon as the first member is being written into a folder
// that stands already (Vigia_Primeiro_Membro: an entry ".~zipkit-…" appears in it; the folder is
// put back at its name afterwards), or as soon as a work folder is made (Vigia_Criação).
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace testsupport {

class Troca_Em_Descompactação {
 public:
  static constexpr const char* Temporário = ".~zipkit-";

  explicit Troca_Em_Descompactação(const QStringList& nomes) : nomes_(nomes) {
    EXPECT_TRUE(fora_.isValid());
    usuário_ = fora_.filePath(QStringLiteral("do usuário"));
    EXPECT_TRUE(QDir().mkpath(usuário_));
    ::chmod(QFile::encodeName(usuário_).constData(), 0700);
    for (const QString& nome : nomes) {
      QFile f(usuário_ + u'/' + nome);
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(Conteúdo(nome));
    }
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(fd_, 0);
    wd_usuário_ = ::inotify_add_watch(fd_, QFile::encodeName(usuário_).constData(),
                                      IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                          IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF);
    EXPECT_GE(wd_usuário_, 0);
  }

  ~Troca_Em_Descompactação() {
    Para();
    ::close(fd_);
    struct stat st {};
    const QByteArray alvo = QFile::encodeName(alvo_);
    if (trocou_ && ::lstat(alvo.constData(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(alvo.constData());
    if (trocou_ && devolve_) std::rename(QFile::encodeName(afastada()).constData(), alvo.constData());
  }

  Troca_Em_Descompactação(const Troca_Em_Descompactação&) = delete;
  Troca_Em_Descompactação& operator=(const Troca_Em_Descompactação&) = delete;

  // The swap, now: `pasta` goes aside and the link takes its name.
  void Troca_Agora(const QString& pasta) {
    alvo_ = pasta;
    Troca();
  }

  // The swap of `pasta`, which stands already, as soon as its first member is being written; the
  // folder is put back at its name at the end.
  void Vigia_Primeiro_Membro(const QString& pasta) {
    alvo_ = pasta;
    devolve_ = true;
    wd_alvo_ = ::inotify_add_watch(fd_, QFile::encodeName(pasta).constData(), IN_CREATE | IN_MOVED_TO);
    EXPECT_GE(wd_alvo_, 0);
    vigia_ = std::thread([this] { Vigia(); });
  }

  // The swap of the work folder the program makes in `pai` under a name beginning with `prefixo`, as
  // soon as it is made.
  void Vigia_Criação(const QString& pai, const QString& prefixo) {
    pai_ = pai;
    prefixo_ = prefixo;
    wd_pai_ = ::inotify_add_watch(fd_, QFile::encodeName(pai).constData(), IN_CREATE | IN_ONLYDIR);
    EXPECT_GE(wd_pai_, 0);
    vigia_ = std::thread([this] { Vigia(); });
  }

  // Stops watching, once every event of the run has been read.
  void Para() {
    fim_ = true;
    if (vigia_.joinable()) vigia_.join();
    Lê();  // what the run did last; the swap is no longer made
  }

  // Whether the swap was made.
  bool Trocou() const { return trocou_; }
  // The folder swapped (its name), and where it went.
  QString Alvo() const { return alvo_; }
  QString afastada() const { return fora_.filePath(QStringLiteral("afastada")); }

  // What appeared, changed or went in the user's folder.
  QStringList Mudanças() {
    Lê();
    QMutexLocker trava(&mutex_);
    return mudanças_;
  }
  // Whether the user's folder holds its files and nothing else, each as it was.
  bool Intacta() const {
    const QStringList há = QDir(usuário_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (há.size() != nomes_.size()) return false;
    for (const QString& nome : nomes_) {
      QFile f(usuário_ + u'/' + nome);
      if (!f.open(QIODevice::ReadOnly) || f.readAll() != Conteúdo(nome)) return false;
    }
    return true;
  }

  // Nothing appeared, changed or went behind the link.
  void Confere() {
    EXPECT_EQ(Mudanças().join(QStringLiteral(", ")).toStdString(), "") << "the unpack reached the user's folder";
    EXPECT_TRUE(Intacta());
  }

 private:
  static QByteArray Conteúdo(const QString& nome) { return "do usuário: " + nome.toUtf8() + '\n'; }

  void Troca() {
    if (trocou_ || feito_) return;
    feito_ = true;
    const QByteArray alvo = QFile::encodeName(alvo_);
    if (std::rename(alvo.constData(), QFile::encodeName(afastada()).constData()) != 0) return;
    trocou_ = ::symlink(QFile::encodeName(usuário_).constData(), alvo.constData()) == 0;
  }

  void Lê() {
    QMutexLocker trava(&mutex_);
    alignas(inotify_event) char eventos[8192];
    for (;;) {
      const ssize_t n = ::read(fd_, eventos, sizeof eventos);
      if (n <= 0) return;
      for (ssize_t i = 0; i < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(eventos + i);
        i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        const QString nome = e->len ? QFile::decodeName(e->name) : QString();
        if (e->wd == wd_usuário_)
          mudanças_ << QStringLiteral("%1 (0x%2)").arg(nome).arg(e->mask, 0, 16);
        else if (e->wd == wd_alvo_ && !fim_ && nome.startsWith(QLatin1String(Temporário)))
          Troca();
        else if (e->wd == wd_pai_ && !fim_ && (e->mask & IN_ISDIR) && nome.startsWith(prefixo_))
          Troca_Agora(pai_ + u'/' + nome);
      }
    }
  }

  void Vigia() {
    while (!fim_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) Lê();
    }
  }

  QStringList nomes_;
  QString pai_, prefixo_;
  QString alvo_;
  bool devolve_ = false;
  QTemporaryDir fora_;
  QString usuário_;
  int fd_ = -1, wd_alvo_ = -1, wd_pai_ = -1, wd_usuário_ = -1;
  bool feito_ = false;
  std::atomic<bool> fim_{false};
  std::atomic<bool> trocou_{false};
  std::thread vigia_;
  QMutex mutex_;
  QStringList mudanças_;
};

// The entry of `pasta` whose name begins with `prefixo` (a work folder a program made there), or "".
inline QString Pasta_de_Trabalho(const QString& pasta, const QString& prefixo) {
  for (const QString& nome : QDir(pasta).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
    if (nome.startsWith(prefixo)) return pasta + u'/' + nome;
  return QString();
}

}  // namespace testsupport
