#include "updater/arquivos_renovex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/error.h"
#include "platform/text/cp1252.h"

namespace Arquivos_Renovex {
namespace {

[[noreturn]] void Falha(int erro, bool abrindo) {
  switch (erro) {
    case ENOENT: throw vb::Error(abrindo ? 53 : 76, abrindo ? QStringLiteral("File not found") : QStringLiteral("Path not found"));
    case ENOTDIR: throw vb::Error(76, QStringLiteral("Path not found"));
    case EACCES: case EPERM: case EROFS: throw vb::Error(70, QStringLiteral("Permission denied"));
    case ENOSPC: case EDQUOT: throw vb::Error(61, QStringLiteral("Disk full"));
    case EEXIST: throw vb::Error(58, QStringLiteral("File already exists"));
    default:
      if (abrindo) throw vb::Error(75, QStringLiteral("Path/File access error"));
      throw vb::Error(57, QStringLiteral("Device I/O error"));
  }
}

QByteArray Nome(const QString& caminho) { return QFile::encodeName(caminho); }

void Escreve_Tudo(int arquivo, const char* dados, qint64 tamanho) {
  qint64 escritos = 0;
  while (escritos < tamanho) {
    const ssize_t n = ::write(arquivo, dados + escritos, size_t(tamanho - escritos));
    if (n < 0) {
      if (errno == EINTR) continue;
      const int erro = errno;
      ::close(arquivo);
      Falha(erro, false);
    }
    escritos += n;
  }
}

}  // namespace

bool Existe(const QString& caminho) {
  struct stat st;
  return ::stat(Nome(caminho).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

void Apaga(const QString& caminho) {
  if (!Existe(caminho)) Falha(ENOENT, true);
  if (::unlink(Nome(caminho).constData()) != 0) Falha(errno, true);
}

void Remove_Ligação(const QString& caminho) {
  struct stat st;
  if (::lstat(Nome(caminho).constData(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(Nome(caminho).constData()) != 0 &&
      errno != ENOENT)
    Falha(errno, true);
}

QDateTime Data_Modificação(const QString& caminho) {
  struct stat st;
  if (::stat(Nome(caminho).constData(), &st) != 0) Falha(errno, true);
  return QFileInfo(caminho).lastModified();
}

qint64 Tamanho(const QString& caminho) {
  struct stat st;
  if (::stat(Nome(caminho).constData(), &st) != 0) Falha(errno, true);
  return static_cast<qint64>(st.st_size);
}

bool Cria_Exclusivo(const QString& caminho, const QString& linha) {
  const int arquivo = ::open(Nome(caminho).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (arquivo < 0) {
    if (errno == EEXIST) return false;
    Falha(errno, true);
  }
  const QByteArray bytes = text::toCp1252(linha) + "\r\n";
  Escreve_Tudo(arquivo, bytes.constData(), bytes.size());
  if (::close(arquivo) != 0) Falha(errno, false);
  return true;
}

QString Primeira_Linha(const QString& caminho) {
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly)) Falha(Existe(caminho) ? EACCES : ENOENT, true);
  // Only the first line matters, and it is read up to the most a version file may hold.
  const QByteArray bytes = arquivo.read(64 * 1024);
  if (arquivo.error() != QFileDevice::NoError) Falha(EIO, false);
  const qsizetype fim = bytes.indexOf('\r');
  return text::fromCp1252(fim < 0 ? bytes : bytes.left(fim));
}

QString Localiza(const QString& pasta, const QString& nome) {
  if (Existe(pasta + u'/' + nome)) return nome;
  const QString procurado = nome.normalized(QString::NormalizationForm_C).toCaseFolded();
  for (const QString& entrada : QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (entrada.normalized(QString::NormalizationForm_C).toCaseFolded() == procurado) return entrada;
  return QString();
}

void Copia_Substituindo(const QString& origem, const QString& destino, const QString& arquivo_de_trabalho) {
  // A work file left by a run that was stopped half-way is of no use to anyone.
  if (::unlink(Nome(arquivo_de_trabalho).constData()) != 0 && errno != ENOENT) Falha(errno, true);

  const int entrada = ::open(Nome(origem).constData(), O_RDONLY | O_CLOEXEC);
  if (entrada < 0) Falha(errno, true);
  const int saída = ::open(Nome(arquivo_de_trabalho).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (saída < 0) {
    const int erro = errno;
    ::close(entrada);
    Falha(erro, true);
  }
  const auto desiste = [&](int erro) {
    ::close(entrada);
    ::close(saída);
    ::unlink(Nome(arquivo_de_trabalho).constData());
    Falha(erro, false);
  };
  char bloco[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(entrada, bloco, sizeof bloco);
    if (n < 0) {
      if (errno == EINTR) continue;
      desiste(errno);
    }
    if (n == 0) break;
    qint64 escritos = 0;
    while (escritos < n) {
      const ssize_t m = ::write(saída, bloco + escritos, size_t(n - escritos));
      if (m < 0) {
        if (errno == EINTR) continue;
        desiste(errno);
      }
      escritos += m;
    }
  }
  if (::fsync(saída) != 0) desiste(errno);
  ::close(entrada);
  if (::close(saída) != 0) {
    const int erro = errno;
    ::unlink(Nome(arquivo_de_trabalho).constData());
    Falha(erro, false);
  }
  if (::rename(Nome(arquivo_de_trabalho).constData(), Nome(destino).constData()) != 0) {
    const int erro = errno;
    ::unlink(Nome(arquivo_de_trabalho).constData());
    Falha(erro, false);
  }
}

}  // namespace Arquivos_Renovex
