/*
 * Wraps the system's file calls so that a failure goes to ownfile::fail with the path and an errno
 * value. The public removals all end in Remove_Como_Está, while the copy unlinks its own
 * unfinished work file directly. Clean-up calls can change errno, so its value is saved or passed
 * on before they run.
 */
#include "updater/arquivos_renovex.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/desktop/own_file.h"
#include "platform/error.h"
#include "platform/text/cp1252.h"

namespace Arquivos_Renovex {
namespace {

QByteArray Nome(const QString& caminho) { return QFile::encodeName(caminho); }

}  // namespace

bool Existe(const QString& caminho) { return ownfile::at(caminho) == ownfile::Kind::Regular; }

void Apaga(const QString& caminho) {
  // Remove_Como_Está accepts an absent name silently, so absence has to be raised here first.
  if (ownfile::at(caminho) == ownfile::Kind::None) ownfile::fail(caminho, ENOENT, true);
  Remove_Como_Está(caminho);
}

void Remove_Como_Está(const QString& caminho) {
  errno = 0;
  if (ownfile::removeAsItIs(caminho)) return;
  // What kept it there: no right to remove it, a folder that could not be emptied.
  const int erro = errno;
  // With errno cleared beforehand, 0 means that no call gave a reason; that and ENOENT, which
  // would read as an absent file, are raised as ENOTEMPTY.
  ownfile::fail(caminho, erro != 0 && erro != ENOENT ? erro : ENOTEMPTY);
}

void Remove_Estranho(const QString& caminho) {
  const ownfile::Kind o_que = ownfile::at(caminho);
  if (o_que != ownfile::Kind::None && o_que != ownfile::Kind::Regular) Remove_Como_Está(caminho);
}

QDateTime Data_Modificação(const QString& caminho) {
  struct stat st {};
  if (::lstat(Nome(caminho).constData(), &st) != 0) ownfile::fail(caminho, errno, true);
  // Whole milliseconds: 5 s and 250000000 ns give 5250.
  return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

qint64 Tamanho(const QString& caminho) {
  const int arquivo = ownfile::openForReading(caminho);
  if (arquivo < 0) ownfile::fail(caminho, errno, true);
  struct stat st {};
  // Asking the open descriptor measures the very file that was opened, even if its name is
  // replaced meanwhile.
  const int visto = ::fstat(arquivo, &st);
  const int erro = errno;
  ::close(arquivo);
  if (visto != 0) ownfile::fail(caminho, erro, true);
  return static_cast<qint64>(st.st_size);
}

bool Cria_Exclusivo(const QString& caminho, const QString& linha) {
  const int arquivo = ownfile::createExclusive(caminho);
  if (arquivo < 0) {
    // The creation is itself the test for an existing file, so of two runs racing for the name
    // only one gets true.
    if (errno == EEXIST) return false;
    ownfile::fail(caminho, errno);
  }
  const QByteArray bytes = text::toCp1252(linha) + "\r\n";
  try {
    ownfile::writeAll(arquivo, caminho, bytes.constData(), bytes.size());
  } catch (...) {
    ::close(arquivo);
    throw;
  }
  if (::close(arquivo) != 0) ownfile::fail(caminho, errno);
  return true;
}

QString Primeira_Linha(const QString& caminho) {
  QFile arquivo;
  if (!ownfile::openForReading(arquivo, caminho)) ownfile::fail(caminho, errno, true);
  // Only the first line matters, and it is read up to the most a version file may hold.
  const QByteArray bytes = arquivo.read(64 * 1024);
  // A failed read can yield no bytes, just as an empty file does; the error state tells them
  // apart.
  if (arquivo.error() != QFileDevice::NoError) ownfile::fail(caminho, EIO, true);
  const qsizetype fim = bytes.indexOf('\r');
  return text::fromCp1252(fim < 0 ? bytes : bytes.left(fim));
}

QString Localiza(const QString& pasta, const QString& nome) {
  if (ownfile::at(pasta + u'/' + nome) != ownfile::Kind::None) return nome;
  // Composing before folding lets "ç" stored as one character match "c" with a combining cedilla.
  const QString procurado = nome.normalized(QString::NormalizationForm_C).toCaseFolded();
  for (const QString& entrada :
       QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    if (entrada.normalized(QString::NormalizationForm_C).toCaseFolded() == procurado) return entrada;
  return QString();
}

void Copia_Substituindo(const QString& origem, const QString& destino, const QString& arquivo_de_trabalho) {
  // A work file left by a run that was stopped half-way is of no use to anyone; whatever else
  // stands at its name is removed as what it is.
  Remove_Como_Está(arquivo_de_trabalho);

  const int entrada = ownfile::openForReading(origem);
  if (entrada < 0) ownfile::fail(origem, errno, true);
  const int saída = ownfile::createExclusive(arquivo_de_trabalho);
  if (saída < 0) {
    const int erro = errno;
    ::close(entrada);
    ownfile::fail(arquivo_de_trabalho, erro);
  }
  // The errno value arrives by copy, so the closes and the unlink cannot alter what is reported.
  const auto desiste = [&](int erro, const QString& caminho, bool lendo) {
    ::close(entrada);
    ::close(saída);
    ::unlink(Nome(arquivo_de_trabalho).constData());
    ownfile::fail(caminho, erro, lendo);
  };
  char bloco[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(entrada, bloco, sizeof bloco);
    if (n < 0) {
      if (errno == EINTR) continue;
      desiste(errno, origem, true);
    }
    if (n == 0) break;
    qint64 escritos = 0;
    // A write may take less than asked: if 40000 of 65536 bytes go in, the next starts at offset
    // 40000 with 25536 left.
    while (escritos < n) {
      const ssize_t m = ::write(saída, bloco + escritos, size_t(n - escritos));
      if (m < 0) {
        if (errno == EINTR) continue;
        desiste(errno, arquivo_de_trabalho, false);
      }
      escritos += m;
    }
  }
  // The data is flushed before the rename, so the target's name is not given to contents still
  // waiting to be written.
  if (::fsync(saída) != 0) desiste(errno, arquivo_de_trabalho, false);
  ::close(entrada);
  // Both descriptors have been given up by now, so desiste, which closes them, can no longer be
  // used.
  if (::close(saída) != 0) {
    const int erro = errno;
    ::unlink(Nome(arquivo_de_trabalho).constData());
    ownfile::fail(arquivo_de_trabalho, erro);
  }
  // The target is untouched until this succeeds; a failure costs only the work file.
  if (::rename(Nome(arquivo_de_trabalho).constData(), Nome(destino).constData()) != 0) {
    const int erro = errno;
    ::unlink(Nome(arquivo_de_trabalho).constData());
    ownfile::fail(destino, erro);
  }
}

}  // namespace Arquivos_Renovex
