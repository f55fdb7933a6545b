/*
 * Fetches an HTTP body into a newly created file under a size cap and two time limits, opens and
 * counts database tables, and turns each failure caught here into one log record and the end of
 * the program. Failures travel as vb::Error to the public function that began the work, whose
 * `linha` says which step was under way. That function hands them to Registra_Ocorrência, which
 * does not return. Files the run creates are noted by device and inode as they appear, so this
 * last step can remove them without touching a later file of the same name.
 */
#include "updater/funções_sistema_renovex.h"

#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <vector>
#include <unistd.h>

#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/own_file.h"
#include "platform/error.h"
#include "platform/text/vb.h"
#include "comum/fabricante.h"
#include "comum/log_ocorrencias.h"
#include "updater/arquivos_renovex.h"

namespace Funções_Sistema_Renovex {

// Both pointers hold an object from the start and are replaced, not emptied, so State() can be
// asked before anything has been opened.
ado::ConnectionPtr var_Conexão_Principal = ado::make_connection();
ado::RecordsetPtr var_Tabela_Principal = ado::make_recordset();
QString var_Título_Janela = QStringLiteral("Renovex");

namespace {

const QString Módulo = QStringLiteral("Funções_Sistema_Renovex");

// An empty function means that no substitute check is set. The static lives inside the function so
// that it exists at the first call.
std::function<std::int32_t()>& Verificação() {
  static std::function<std::int32_t()> verificação;
  return verificação;
}

bool No_Próprio_Computador(const QUrl& endereço) {
  const QString máquina = endereço.host();
  if (máquina.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress número(máquina);
  return !número.isNull() && número.isLoopback();
}

// The most the network layer holds for a fetch before it waits for the run to take it.
constexpr qint64 Memória_da_Busca = 256 * 1024;

// Writes the address's body into the open file (at `caminho`) as it arrives, never holding more
// than a few blocks of it, or raises a vb::Error saying why not; `linha` becomes 30 when it is the
// file that failed.
void Busca(const QString& endereço, qint64 limite, int arquivo, const QString& caminho, std::int32_t& linha) {
  const QUrl url(endereço);
  QNetworkAccessManager gerente;
  if (No_Próprio_Computador(url)) gerente.setProxy(QNetworkProxy::NoProxy);
  QNetworkRequest pedido(url);
  QNetworkReply* resposta = gerente.get(pedido);
  // With this bound the reply stops taking data from the network until recebe empties it, so
  // memory stays small even for an archive near the cap.
  resposta->setReadBufferSize(Memória_da_Busca);

  // With the default of 60 seconds this gives 60000 ms of silence at most, and 600000 ms for the
  // whole transfer.
  const int tempo_ms = Tempo_Limite() * 1000;
  QEventLoop laço;
  QTimer ociosa;  // no byte for the time-out
  ociosa.setSingleShot(true);
  ociosa.setInterval(tempo_ms);
  QTimer inteira;  // a server that trickles bytes is stopped too
  inteira.setSingleShot(true);
  inteira.setInterval(tempo_ms * 10);

  std::vector<char> bloco(64 * 1024);
  qint64 recebidos = 0;
  bool falhou = false;
  vb::Error falha(0, QString());
  // The first failure wins. The flag is set before abort() because abort() emits finished at once
  // and leaves its own "cancelled" error in the reply, which must not replace the real reason.
  const auto interrompe = [&](const vb::Error& erro) {
    if (falhou) return;
    falhou = true;
    falha = erro;
    resposta->abort();
  };
  const auto excesso = [&] {
    interrompe(vb::Error(QNetworkReply::UnknownContentError,
                         QStringLiteral("The response is larger than %1 bytes").arg(limite)));
  };
  // Everything the reply holds goes to the file now; a byte beyond the cap stops the transfer.
  const auto recebe = [&] {
    while (!falhou && resposta->bytesAvailable() > 0) {
      // Asking for one byte past the cap tells a body of exactly the limit from a longer one. With
      // a limit of 65536 and 65536 bytes received, the next read asks for 1 byte: if it comes, the
      // transfer is refused, and if not, the body fits.
      const qint64 n = resposta->read(bloco.data(), qMin<qint64>(qint64(bloco.size()), limite + 1 - recebidos));
      if (n <= 0) break;
      if (recebidos + n > limite) return excesso();
      // An exception must not pass through Qt's event loop, so it is kept in `falha` here and
      // thrown again once the loop has ended.
      try {
        ownfile::writeAll(arquivo, caminho, bloco.data(), n);
      } catch (const vb::Error& erro) {
        linha = 30;
        return interrompe(erro);
      }
      recebidos += n;
    }
  };

  QObject::connect(resposta, &QNetworkReply::metaDataChanged, &laço, [&] {
    ociosa.start();
    const QVariant prometido = resposta->header(QNetworkRequest::ContentLengthHeader);
    const int estado = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A success that announces too much is stopped before its body is taken. Other statuses are
    // left to the status test after the loop, which reports their own number.
    if (estado >= 200 && estado < 300 && prometido.isValid() && prometido.toLongLong() > limite) excesso();
  });
  QObject::connect(resposta, &QNetworkReply::readyRead, &laço, [&] {
    ociosa.start();
    recebe();
  });
  QObject::connect(resposta, &QNetworkReply::redirected, &laço, [&] { ociosa.start(); });
  QObject::connect(&ociosa, &QTimer::timeout, &laço, [&] {
    interrompe(vb::Error(QNetworkReply::TimeoutError,
                         QStringLiteral("No data was received for %1 seconds").arg(Tempo_Limite())));
  });
  QObject::connect(&inteira, &QTimer::timeout, &laço, [&] {
    interrompe(vb::Error(QNetworkReply::TimeoutError,
                         QStringLiteral("The transfer took longer than %1 seconds").arg(Tempo_Limite() * 10)));
  });
  // abort() emits finished too, so this one connection ends the wait for success, failure and
  // time-out alike.
  QObject::connect(resposta, &QNetworkReply::finished, &laço, &QEventLoop::quit);

  ociosa.start();
  inteira.start();
  // A reply that had already finished would send no further signal to end the loop.
  if (!resposta->isFinished()) laço.exec();
  ociosa.stop();
  inteira.stop();

  if (falhou) {
    resposta->deleteLater();
    throw falha;
  }
  // The loop can also return because the application is quitting, with the transfer still under
  // way.
  if (!resposta->isFinished()) {
    resposta->deleteLater();
    throw vb::Error(QNetworkReply::OperationCanceledError, QStringLiteral("The transfer did not finish"));
  }
  // Takes bytes still in the buffer when finished arrived. This can fail on the cap or on a write,
  // which is why `falhou` is tested a second time below.
  recebe();

  const QVariant estado = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const QString frase = resposta->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  const QNetworkReply::NetworkError erro = resposta->error();
  const QString descrição = resposta->errorString();
  const QVariant prometido = resposta->header(QNetworkRequest::ContentLengthHeader);
  resposta->deleteLater();

  if (falhou) throw falha;
  const int código = estado.isValid() ? estado.toInt() : 0;
  const bool redirecionamento = código >= 300 && código < 400;
  // The status goes before Qt's error: a 404 is reported as 404 with its phrase, not as Qt's own
  // code. A 3xx that Qt refused to follow is the exception, since there Qt's error tells more than
  // the status.
  if (estado.isValid() && (código < 200 || código >= 300) && !(redirecionamento && erro != QNetworkReply::NoError))
    throw vb::Error(código, frase.isEmpty() ? QStringLiteral("HTTP status %1").arg(código) : frase);
  if (erro != QNetworkReply::NoError) throw vb::Error(erro, descrição);
  if (!estado.isValid()) throw vb::Error(QNetworkReply::ProtocolFailure, QStringLiteral("No HTTP response"));
  // A cut connection can look like a normal end, so 900 bytes of a promised 1000 are an error.
  // Without a Content-Length there is nothing to compare.
  if (prometido.isValid() && recebidos != prometido.toLongLong())
    throw vb::Error(QNetworkReply::ProtocolFailure,
                    QStringLiteral("The response ended after %1 of its %2 bytes").arg(recebidos).arg(prometido.toLongLong()));
}

// The local file, made anew: whatever stands at its name (a file of an earlier run, a link, a
// folder, a pipe) is removed as what it is, and nothing is ever written through it.
int Cria_Arquivo_Novo(const QString& caminho) {
  // Three attempts at most, numbered 0 to 2. Exclusive creation fails with EEXIST if the name was
  // taken again after the removal.
  for (int tentativa = 0;; ++tentativa) {
    Arquivos_Renovex::Remove_Como_Está(caminho);
    const int arquivo = ownfile::createExclusive(caminho);
    if (arquivo >= 0) {
      // Noted as soon as it exists, so that an error during the transfer already finds it in the
      // list.
      Arquivo_da_Execução(caminho);
      return arquivo;
    }
    // Another name put there in between is removed once more.
    if (errno != EEXIST || tentativa == 2) ownfile::fail(caminho, errno);
  }
}

// A file this run made, as it stood then: an error ends the run without leaving it.
struct Feito {
  // The name in the file system's own encoding, ready for lstat and unlink. Device and inode
  // together identify the file whatever its name.
  QByteArray nome;
  dev_t dispositivo = 0;
  ino_t nó = 0;
};
Feito& Marcador_Atual() {
  static Feito marcador;
  return marcador;
}
std::vector<Feito>& Arquivos_Feitos() {
  static std::vector<Feito> feitos;
  return feitos;
}

// The file as it stands at the name now; an empty name when nothing regular stands there.
Feito Como_Está(const QString& caminho) {
  Feito feito;
  struct stat st;
  // lstat does not follow links, so a link at the name is not mistaken for the file it points to.
  if (caminho.isEmpty() || ::lstat(QFile::encodeName(caminho).constData(), &st) != 0 || !S_ISREG(st.st_mode))
    return feito;
  feito.nome = QFile::encodeName(caminho);
  feito.dispositivo = st.st_dev;
  feito.nó = st.st_ino;
  return feito;
}

// Removed only while the name still holds the very file the run made.
void Remove_Se_Feito(const Feito& feito) {
  struct stat st;
  if (!feito.nome.isEmpty() && ::lstat(feito.nome.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
      st.st_dev == feito.dispositivo && st.st_ino == feito.nó)
    ::unlink(feito.nome.constData());
}

void Remove_Marcador_da_Execução() { Remove_Se_Feito(Marcador_Atual()); }

}  // namespace

// The table goes before the connection it was opened on. A connection still inside a transaction
// is not closed explicitly, only let go when the pointer is replaced.
void Fecha_Conexão() {
  var_Tabela_Principal = ado::make_recordset();
  if (var_Conexão_Principal->State() == ado::adStateOpen && !var_Conexão_Principal->InTransaction())
    var_Conexão_Principal->Close();
  var_Conexão_Principal = ado::make_connection();
}

// Call it after the marker has been created, because the file is identified as it stands now. An
// empty path clears the note, and the error routine then has no marker to remove.
void Marcador_da_Execução(const QString& caminho) { Marcador_Atual() = Como_Está(caminho); }

void Arquivo_da_Execução(const QString& caminho) {
  const Feito feito = Como_Está(caminho);
  if (!feito.nome.isEmpty()) Arquivos_Feitos().push_back(feito);
}

void Registra_Ocorrência(std::int32_t número, const QString& descrição, std::int32_t linha,
                         const QString& título_módulo, const QString& procedimento) {
  try {
    Log_de_Ocorrências::Grava_Erro_Renovex(descrição, título_módulo, procedimento, linha, número, Versão_Maior,
                                           Versão_Menor, App::Path(), var_Título_Janela);
  } catch (const vb::Error&) {
    // Nothing more can be told: the program ends without a record.
  }
  // Reached even when the log could not be written, so the clean-up does not depend on the record.
  Remove_Marcador_da_Execução();
  for (const Feito& feito : Arquivos_Feitos()) Remove_Se_Feito(feito);
  Arquivos_Feitos().clear();
  desktop::End(1);
}

QString Endereço_Site() {
  // A value of blanks only counts as unset.
  QString base = qEnvironmentVariable("RENOVEX_SITE").trimmed();
  if (base.isEmpty()) base = Fabricante::Endereço_Site;
  while (base.endsWith(u'/')) base.chop(1);
  return base;
}

// The base is lowered together with the path: "Base/" and "Citação.Zip" give "base/citação.zip".
QString Endereço_Recurso(const QString& caminho) { return (Endereço_Site() + u'/' + caminho).toLower(); }

int Tempo_Limite() {
  bool número = false;
  const int segundos = qEnvironmentVariable("RENOVEX_TEMPO_LIMITE").trimmed().toInt(&número);
  // "90" gives 90, while "0", "-5", "90s" and "90000" give 60. The ceiling of 86400 seconds also
  // keeps Busca's product in range: 86400 * 1000 * 10 is 864000000, which fits an int.
  return número && segundos > 0 && segundos <= 24 * 3600 ? segundos : 60;
}

void Baixa_Nova_Versão(const QString& arquivo_local, const QString& endereço, qint64 limite) {
  std::int32_t linha = 10;
  int arquivo = -1;
  try {
    // The inner try turns a lack of memory into a vb::Error, the only type the outer handler
    // catches, so that it is recorded as well.
    try {
      arquivo = Cria_Arquivo_Novo(arquivo_local);

      linha = 20;
      Busca(endereço, limite, arquivo, arquivo_local, linha);

      linha = 40;
      const int fechado = ::close(arquivo);
      // Cleared before the result is tested, so the handler does not close the same descriptor
      // twice. The close is checked because a delayed write error may show only there.
      arquivo = -1;
      if (fechado != 0) ownfile::fail(arquivo_local, errno);
    } catch (const std::bad_alloc&) {
      throw vb::Error(7, QStringLiteral("Out of memory"));
    }
  } catch (const vb::Error& erro) {
    // What came before the failure is never taken for a good file: the file stays, empty.
    if (arquivo >= 0) {
      // Emptied through the descriptor, which reaches the created file even if its name now holds
      // another one.
      [[maybe_unused]] const int esvaziado = ::ftruncate(arquivo, 0);
      ::close(arquivo);
    }
    Registra_Ocorrência(erro.number, erro.description, linha, Módulo, QStringLiteral("Baixa_Nova_Versão"));
  }
}

void Abre_Tabela(const QString& origem) {
  std::int32_t linha = 10;
  try {
    // `linha` stays 10 while the old table is released and becomes 20 for the opening, so the
    // record tells the two failures apart.
    if (var_Tabela_Principal->State() == ado::adStateOpen) var_Tabela_Principal->Close();
    var_Tabela_Principal = ado::make_recordset();
    linha = 20;
    var_Tabela_Principal->Open(origem, var_Conexão_Principal, ado::adOpenKeyset, ado::adLockPessimistic,
                               ado::adCmdTableDirect);
  } catch (const vb::Error& erro) {
    Registra_Ocorrência(erro.number, erro.description, linha, Módulo, QStringLiteral("Abre_Tabela"));
  }
}

QString Instrução_de_Contagem(const QString& instrução) {
  // The search is on a lower-case copy, but the text is cut from the original. The phrase has 13
  // characters and one space follows, so "Select * From Autores" is found at 1, read from 15, and
  // becomes "Select Count (*) From Autores". At most 150 characters are kept, and anything before
  // the phrase is dropped.
  const qsizetype posição = vb::InStr(vb::LCase(instrução), QStringLiteral("select * from"));
  if (posição > 0)
    return QStringLiteral("Select Count (*) From ") + vb::Trim(vb::Mid(instrução, posição + 14, 150));
  return QStringLiteral("Select Count (*) From ") + instrução;
}

std::int32_t Lastrec(const QString& instrução, const ado::ConnectionPtr& conexão) {
  std::int32_t linha = 10;
  try {
    linha = 40;
    const QString contagem = Instrução_de_Contagem(instrução);
    linha = 80;
    auto tabela = ado::make_recordset();
    linha = 90;
    tabela->Open(contagem, conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
    linha = 100;
    // The count statement yields one row with one field, so no row has to be walked.
    const std::int32_t quantidade = tabela->Fields(0).Value().toInt();
    linha = 110;
    tabela->Close();
    return quantidade;
  } catch (const vb::Error& erro) {
    Registra_Ocorrência(erro.number, erro.description, linha, Módulo, QStringLiteral("Lastrec"));
  }
}

std::int32_t Estado_Conexão() {
  if (Verificação()) return Verificação()();
  // instance() stays null until a backend is loaded, and afterwards if none is available. An
  // unknown or merely local reachability also counts as connected, leaving a real failure to show
  // in the fetch.
  if (!QNetworkInformation::instance())
    QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
  const QNetworkInformation* informação = QNetworkInformation::instance();
  if (informação && informação->reachability() == QNetworkInformation::Reachability::Disconnected) return 0;
  return 1;
}

void Define_Verificação_Conexão(std::function<std::int32_t()> verificação) {
  Verificação() = std::move(verificação);
}

}  // namespace Funções_Sistema_Renovex
