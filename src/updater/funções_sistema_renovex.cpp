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
#include <unistd.h>

#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/error.h"
#include "platform/text/vb.h"
#include "comum/fabricante.h"
#include "comum/log_ocorrencias.h"

namespace Funções_Sistema_Renovex {

ado::ConnectionPtr var_Conexão_Principal = ado::make_connection();
ado::RecordsetPtr var_Tabela_Principal = ado::make_recordset();
QString var_Título_Janela = QStringLiteral("Renovex");

namespace {

const QString Módulo = QStringLiteral("Funções_Sistema_Renovex");

std::function<std::int32_t()>& Verificação() {
  static std::function<std::int32_t()> verificação;
  return verificação;
}

[[noreturn]] void Falha_de_Arquivo(int erro, bool abrindo) {
  switch (erro) {
    case ENOENT: case ENOTDIR: throw vb::Error(76, QStringLiteral("Path not found"));
    case EACCES: case EPERM: case EROFS: throw vb::Error(70, QStringLiteral("Permission denied"));
    case ENOSPC: case EDQUOT: throw vb::Error(61, QStringLiteral("Disk full"));
    default:
      if (abrindo) throw vb::Error(75, QStringLiteral("Path/File access error"));
      throw vb::Error(57, QStringLiteral("Device I/O error"));
  }
}

bool No_Próprio_Computador(const QUrl& endereço) {
  const QString máquina = endereço.host();
  if (máquina.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress número(máquina);
  return !número.isNull() && número.isLoopback();
}

// The whole body of the address, or a vb::Error saying why not.
QByteArray Busca(const QString& endereço, qint64 limite) {
  const QUrl url(endereço);
  QNetworkAccessManager gerente;
  if (No_Próprio_Computador(url)) gerente.setProxy(QNetworkProxy::NoProxy);
  QNetworkRequest pedido(url);
  QNetworkReply* resposta = gerente.get(pedido);

  const int tempo_ms = Tempo_Limite() * 1000;
  QEventLoop laço;
  QTimer ociosa;  // no byte for the time-out
  ociosa.setSingleShot(true);
  ociosa.setInterval(tempo_ms);
  QTimer inteira;  // a server that trickles bytes is stopped too
  inteira.setSingleShot(true);
  inteira.setInterval(tempo_ms * 10);

  QByteArray corpo;
  bool falhou = false;
  vb::Error falha(0, QString());
  const auto interrompe = [&](std::int32_t número, const QString& descrição) {
    if (falhou) return;
    falhou = true;
    falha = vb::Error(número, descrição);
    resposta->abort();
  };
  const auto excesso = [&] {
    interrompe(QNetworkReply::UnknownContentError,
               QStringLiteral("The response is larger than %1 bytes").arg(limite));
  };

  QObject::connect(resposta, &QNetworkReply::metaDataChanged, &laço, [&] {
    ociosa.start();
    const QVariant prometido = resposta->header(QNetworkRequest::ContentLengthHeader);
    const int estado = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (estado >= 200 && estado < 300 && prometido.isValid() && prometido.toLongLong() > limite) excesso();
  });
  QObject::connect(resposta, &QNetworkReply::readyRead, &laço, [&] {
    ociosa.start();
    if (falhou) return;
    corpo += resposta->read(limite + 1 - corpo.size());
    if (corpo.size() > limite) excesso();
  });
  QObject::connect(resposta, &QNetworkReply::redirected, &laço, [&] { ociosa.start(); });
  QObject::connect(&ociosa, &QTimer::timeout, &laço, [&] {
    interrompe(QNetworkReply::TimeoutError,
               QStringLiteral("No data was received for %1 seconds").arg(Tempo_Limite()));
  });
  QObject::connect(&inteira, &QTimer::timeout, &laço, [&] {
    interrompe(QNetworkReply::TimeoutError,
               QStringLiteral("The transfer took longer than %1 seconds").arg(Tempo_Limite() * 10));
  });
  QObject::connect(resposta, &QNetworkReply::finished, &laço, &QEventLoop::quit);

  ociosa.start();
  inteira.start();
  if (!resposta->isFinished()) laço.exec();
  ociosa.stop();
  inteira.stop();

  if (falhou) {
    resposta->deleteLater();
    throw falha;
  }
  if (!resposta->isFinished()) {
    resposta->deleteLater();
    throw vb::Error(QNetworkReply::OperationCanceledError, QStringLiteral("The transfer did not finish"));
  }
  corpo += resposta->read(limite + 1 - corpo.size());

  const QVariant estado = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const QString frase = resposta->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  const QNetworkReply::NetworkError erro = resposta->error();
  const QString descrição = resposta->errorString();
  const QVariant prometido = resposta->header(QNetworkRequest::ContentLengthHeader);
  resposta->deleteLater();

  const int código = estado.isValid() ? estado.toInt() : 0;
  const bool redirecionamento = código >= 300 && código < 400;
  if (estado.isValid() && (código < 200 || código >= 300) && !(redirecionamento && erro != QNetworkReply::NoError))
    throw vb::Error(código, frase.isEmpty() ? QStringLiteral("HTTP status %1").arg(código) : frase);
  if (erro != QNetworkReply::NoError) throw vb::Error(erro, descrição);
  if (!estado.isValid()) throw vb::Error(QNetworkReply::ProtocolFailure, QStringLiteral("No HTTP response"));
  if (corpo.size() > limite) excesso();
  if (falhou) throw falha;
  if (prometido.isValid() && corpo.size() != prometido.toLongLong())
    throw vb::Error(QNetworkReply::ProtocolFailure,
                    QStringLiteral("The response ended after %1 of its %2 bytes").arg(corpo.size()).arg(prometido.toLongLong()));
  return corpo;
}

}  // namespace

void Fecha_Conexão() {
  var_Tabela_Principal = ado::make_recordset();
  if (var_Conexão_Principal->State() == ado::adStateOpen && !var_Conexão_Principal->InTransaction())
    var_Conexão_Principal->Close();
  var_Conexão_Principal = ado::make_connection();
}

void Registra_Ocorrência(std::int32_t número, const QString& descrição, std::int32_t linha,
                         const QString& título_módulo, const QString& procedimento) {
  try {
    Log_de_Ocorrências::Grava_Erro_Renovex(descrição, título_módulo, procedimento, linha, número, Versão_Maior,
                                           Versão_Menor, App::Path(), var_Título_Janela);
  } catch (const vb::Error&) {
    // Nothing more can be told: the program ends without a record.
  }
  desktop::End(1);
}

QString Endereço_Site() {
  QString base = qEnvironmentVariable("RENOVEX_SITE").trimmed();
  if (base.isEmpty()) base = Fabricante::Endereço_Site;
  while (base.endsWith(u'/')) base.chop(1);
  return base;
}

QString Endereço_Recurso(const QString& caminho) { return (Endereço_Site() + u'/' + caminho).toLower(); }

int Tempo_Limite() {
  bool número = false;
  const int segundos = qEnvironmentVariable("RENOVEX_TEMPO_LIMITE").trimmed().toInt(&número);
  return número && segundos > 0 && segundos <= 24 * 3600 ? segundos : 60;
}

void Baixa_Nova_Versão(const QString& arquivo_local, const QString& endereço, qint64 limite) {
  std::int32_t linha = 10;
  int arquivo = -1;
  try {
    arquivo = ::open(QFile::encodeName(arquivo_local).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (arquivo < 0) Falha_de_Arquivo(errno, true);

    linha = 20;
    const QByteArray corpo = Busca(endereço, limite);

    linha = 30;
    qint64 escritos = 0;
    while (escritos < corpo.size()) {
      const ssize_t n = ::write(arquivo, corpo.constData() + escritos, size_t(corpo.size() - escritos));
      if (n < 0) {
        if (errno == EINTR) continue;
        Falha_de_Arquivo(errno, false);
      }
      escritos += n;
    }

    linha = 40;
    const int fechado = ::close(arquivo);
    arquivo = -1;
    if (fechado != 0) Falha_de_Arquivo(errno, false);
  } catch (const vb::Error& erro) {
    if (arquivo >= 0) ::close(arquivo);
    Registra_Ocorrência(erro.number, erro.description, linha, Módulo, QStringLiteral("Baixa_Nova_Versão"));
  }
}

void Abre_Tabela(const QString& origem) {
  std::int32_t linha = 10;
  try {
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
