#include "comum/log_ocorrencias.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/own_file.h"
#include "platform/error.h"
#include "platform/text/cp1252.h"
#include "platform/text/vb.h"

namespace Log_de_Ocorrências {
namespace {

QString Sublinhado(int quantidade) { return QString(quantidade, u'_'); }

// The date and time of one record, read from the clock once.
struct Momento {
  Momento() : agora(desktop::Now()) {}
  QString data() const { return vb::FormatDate(agora.date()); }
  QString hora() const { return vb::FormatTime(agora.time()); }
  QDateTime agora;
};

QString Linha_Código_Fonte(const QString& título_módulo, const QString& procedimento, std::int32_t linha) {
  return QStringLiteral("Código-Fonte: ") + título_módulo + QStringLiteral("   Sub-Rotina: ") + procedimento +
         QStringLiteral("()   Nº. da Linha: ") + QString::number(linha);
}

QString Linha_Operação(const QString& operação, std::int32_t número, const QString& usuário,
                       const Momento& momento) {
  return QStringLiteral("Operação: ") + operação + QStringLiteral("   Código: ") + QString::number(número) +
         QStringLiteral("   Usuário: ") + usuário + QStringLiteral("   Data: ") + momento.data() +
         QStringLiteral("   Hora: ") + momento.hora() + QStringLiteral(" hs");
}

}  // namespace

QString Arquivo() { return App::File(QStringLiteral("Log de Ocorrências.Log")); }

namespace {

// The failure names the log, so that the person told reads which file refused the record.
[[noreturn]] void Falha(int erro_sistema, bool abrindo) {
  throw vb::Error(ownfile::errorNumber(erro_sistema, false, abrindo ? 75 : 57),
                  Arquivo() + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(erro_sistema)));
}

}  // namespace

namespace {

// How many times a record follows the log to its name again when a report moved it between the open
// and the lock; after the last, the record goes into the file it holds.
constexpr int Tentativas = 8;

// How long a record waits for a report that holds the log to copy and empty it.
constexpr int Espera_Máxima_ms = 60 * 1000;

// Whether the open file is still the one at the log's name (no link followed).
bool No_Nome(int arquivo) {
  struct stat aberto {}, nome {};
  return ::fstat(arquivo, &aberto) == 0 && ::lstat(QFile::encodeName(Arquivo()).constData(), &nome) == 0 &&
         aberto.st_dev == nome.st_dev && aberto.st_ino == nome.st_ino;
}

// The log opened for appending, held by a shared lock: the report takes it exclusively before it
// copies and empties the log, or after it moved the log, so that it never reads a file while a
// record is being written into it. Once the lock is held, the file must still be the log: a record
// never goes into a file the report has taken.
int Abre_Travado() {
  for (int tentativa = 1;; ++tentativa) {
    // A link or another file's second name at the log's name is removed as that name alone: a
    // record never lands in a file behind it.
    const int arquivo = ownfile::openForWriting(Arquivo(), O_APPEND, 0666);
    if (arquivo < 0) Falha(errno, true);
    // A file system without locks still takes the record, and so does a lock held past any report's
    // copy of the largest log it reads: nobody's lock keeps a program waiting without end.
    const bool travado = ownfile::lockWithin(arquivo, LOCK_SH, Espera_Máxima_ms);
    if (!travado || tentativa == Tentativas || No_Nome(arquivo)) return arquivo;
    ::close(arquivo);
  }
}

}  // namespace

void Acrescenta(const QStringList& linhas) {
  QByteArray bytes;
  for (const QString& linha : linhas) bytes += text::toCp1252(linha) + "\r\n";

  // One append of the whole record, so that records of programs writing at the same time do not
  // interleave.
  const int arquivo = Abre_Travado();
  qsizetype escritos = 0;
  while (escritos < bytes.size()) {
    const ssize_t n = ::write(arquivo, bytes.constData() + escritos, size_t(bytes.size() - escritos));
    if (n < 0) {
      if (errno == EINTR) continue;
      const int erro = errno;
      ::close(arquivo);
      Falha(erro, false);
    }
    escritos += n;
  }
  // Closing releases the lock.
  if (::close(arquivo) != 0) Falha(errno, false);
}

QStringList Registro_Erro_Quiribo(const QString& texto, const QString& título_módulo,
                                  const QString& procedimento, std::int32_t linha, std::int32_t número,
                                  const QString& operação, const QString& usuário) {
  return {QStringLiteral("Descrição do Erro: ") + texto + u'.',
          Linha_Código_Fonte(título_módulo, procedimento, linha),
          Linha_Operação(operação, número, usuário, Momento()), Sublinhado(135), QString()};
}

void Grava_Erro_Quiribo(const QString& texto, const QString& título_módulo, const QString& procedimento,
                        std::int32_t linha, std::int32_t número, const QString& operação,
                        const QString& usuário) {
  Acrescenta(Registro_Erro_Quiribo(texto, título_módulo, procedimento, linha, número, operação, usuário));
}

void Grava_Erro_Cofrelo(const QString& texto, const QString& título_módulo, const QString& procedimento,
                        std::int32_t linha, std::int32_t número, const QString& operação,
                        const QString& usuário) {
  Acrescenta({QStringLiteral("Descrição do erro: ") + texto + u'.',
              Linha_Código_Fonte(título_módulo, procedimento, linha),
              Linha_Operação(operação, número, usuário, Momento()), Sublinhado(133), QString()});
}

void Grava_Backup_Cofrelo(const QString& destino) {
  const Momento momento;
  Acrescenta({QStringLiteral("Cofrelo realizado em ") + momento.data() + QStringLiteral(", às ") + momento.hora() +
                  QStringLiteral(" hs"),
              QStringLiteral("Destino do Backup: ") + destino, Sublinhado(133), QString()});
}

void Grava_Restauração_Cofrelo() {
  const Momento momento;
  Acrescenta({QStringLiteral("Restauração do Cofrelo foi efetuado em ") + momento.data() + QStringLiteral(", às ") +
                  momento.hora() + QStringLiteral(" hs"),
              Sublinhado(133), QString()});
}

void Grava_Erro_Renovex(const QString& texto, const QString& título_módulo, const QString& procedimento,
                        std::int32_t linha, std::int32_t número, int versão_maior, int versão_menor,
                        const QString& pasta, const QString& título_janela) {
  const Momento momento;
  Acrescenta({QStringLiteral("Descrição do erro: ") + texto + u'.',
              Linha_Código_Fonte(título_módulo, procedimento, linha),
              QStringLiteral("Código: ") + QString::number(número) + QStringLiteral("   Data: ") + momento.data() +
                  QStringLiteral("   Hora: ") + momento.hora() + QStringLiteral(" hs   Versão: ") +
                  QString::number(versão_maior) + u'.' + QString::number(versão_menor),
              pasta + QStringLiteral(" - ") + título_janela, Sublinhado(135), QString()});
}

}  // namespace Log_de_Ocorrências
