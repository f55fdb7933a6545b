/*
 * Serves the files of a folder over HTTP on the loopback address, from a thread of its own, and
 * can be told to answer a given path badly. The constructor returns only once the port is known,
 * so the address can be used at once. Each request is gathered up to its blank line, its path is
 * recorded, and the fault set for that path decides the answer. The paths and faults are shared
 * between the test's thread and the server's, and are touched only under the mutex in the shared
 * state.
 */
#include "updater/servidor_http.h"

#include <QFile>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace renovextest {
namespace {

QByteArray Frase(int estado) {
  switch (estado) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// A negative size leaves out Content-Length, so the client learns where the body ends only from
// the closing of the connection.
QByteArray Cabeçalho(int estado, qint64 tamanho, const QByteArray& extra = {}) {
  QByteArray h = "HTTP/1.1 " + QByteArray::number(estado) + ' ' + Frase(estado) + "\r\n";
  if (tamanho >= 0) h += "Content-Length: " + QByteArray::number(tamanho) + "\r\n";
  h += extra;
  h += "Connection: close\r\n\r\n";
  return h;
}

void Responde(const std::shared_ptr<ServidorHttp::Estado>& estado, QTcpSocket* soquete, const QString& caminho) {
  Falha falha;
  {
    // The lock covers just the recording and a copy of the fault, so the test's thread is not held
    // up while the answer is written. A path with no entry gets a default Falha.
    QMutexLocker trava(&estado->trava);
    estado->pedidos << caminho;
    falha = estado->falhas.value(caminho);
  }
  const auto fecha = [soquete] { soquete->disconnectFromHost(); };
  switch (falha.tipo) {
    case Falha::Silêncio:
      return;  // the connection stays open with nothing said until the server stops
    case Falha::Estado: {
      const QByteArray corpo = "<html><body>" + Frase(falha.estado) + "</body></html>";
      soquete->write(Cabeçalho(falha.estado, corpo.size()) + corpo);
      return fecha();
    }
    case Falha::Redirecionamento_Circular:
      // Location names the path just asked for, so a client that follows it receives the same 302
      // until it gives up.
      soquete->write(Cabeçalho(302, 0, "Location: " + caminho.toUtf8() + "\r\n"));
      return fecha();
    case Falha::Corpo_Excessivo: {
      soquete->write(Cabeçalho(200, -1));
      const QByteArray bloco(64 * 1024, 'x');
      // The last block is cut to fit: for 100000 bytes, 65536 go out and then 34464.
      for (qint64 enviado = 0; enviado < falha.tamanho; enviado += bloco.size())
        soquete->write(bloco.left(qMin<qint64>(bloco.size(), falha.tamanho - enviado)));
      return fecha();
    }
    case Falha::Corpo_Sem_Fim: {
      soquete->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
      // A chunk starts with its length in hexadecimal, here "10000" for 65536 bytes. The
      // zero-length chunk that would end the body is never sent.
      const QByteArray pedaço = QByteArray::number(64 * 1024, 16) + "\r\n" + QByteArray(64 * 1024, 'x') + "\r\n";
      // Only as much waits in the socket as a few chunks: the server never runs out of memory itself.
      const auto envia = [soquete, pedaço] {
        while (soquete->state() == QAbstractSocket::ConnectedState && soquete->bytesToWrite() < 4 * pedaço.size())
          soquete->write(pedaço);
      };
      // Each time the socket drains a little, the sender tops it up again; this stops when the
      // connection is no longer open.
      QObject::connect(soquete, &QTcpSocket::bytesWritten, soquete, envia);
      return envia();
    }
    default:
      break;
  }
  QFile arquivo(estado->pasta + caminho);
  if (caminho.contains(QStringLiteral("..")) || !arquivo.open(QIODevice::ReadOnly)) {
    soquete->write(Cabeçalho(404, 0));
    return fecha();
  }
  const QByteArray corpo = arquivo.readAll();
  if (falha.tipo == Falha::Pausa_No_Meio) {
    // The header promises the full size but half follows: for a 5000-byte file, 2500 bytes arrive
    // and the client waits for the rest.
    soquete->write(Cabeçalho(200, corpo.size()) + corpo.left(corpo.size() / 2));
    return;  // nothing more, until the client gives up or the server stops
  }
  if (falha.tipo == Falha::Corpo_Cortado) {
    soquete->write(Cabeçalho(200, corpo.size()) + corpo.left(corpo.size() / 2));
    // abort discards whatever is still waiting in the socket, so the half body is pushed out
    // first.
    soquete->flush();
    return soquete->abort();
  }
  soquete->write(Cabeçalho(200, corpo.size()) + corpo);
  fecha();
}

}  // namespace

ServidorHttp::ServidorHttp(const QString& pasta) : estado_(std::make_shared<Estado>()) {
  estado_->pasta = pasta;
  QSemaphore pronto;
  auto* servidor = new QTcpServer;
  // The server must live in the thread whose event loop delivers its connections. It is created
  // without a parent because Qt does not move an object that has one.
  servidor->moveToThread(&linha_);
  QObject::connect(&linha_, &QThread::finished, servidor, &QObject::deleteLater);
  auto estado = estado_;
  // Taking the semaphore by reference holds up because the constructor waits on it until this has
  // run; the port is stored before the release.
  QObject::connect(&linha_, &QThread::started, servidor, [this, servidor, estado, &pronto] {
    servidor->listen(QHostAddress::LocalHost, 0);
    porta_ = servidor->serverPort();
    QObject::connect(servidor, &QTcpServer::newConnection, servidor, [servidor, estado] {
      while (QTcpSocket* soquete = servidor->nextPendingConnection()) {
        soquete->setParent(servidor);
        auto pedido = std::make_shared<QByteArray>();
        QObject::connect(soquete, &QTcpSocket::disconnected, soquete, &QObject::deleteLater);
        QObject::connect(soquete, &QTcpSocket::readyRead, soquete, [soquete, pedido, estado] {
          if (pedido->contains("\r\n\r\n")) return;  // one request per connection
          *pedido += soquete->readAll();
          // A request may arrive in several pieces, so nothing is answered before the blank line
          // that ends its headers.
          if (!pedido->contains("\r\n\r\n")) return;
          const QList<QByteArray> partes = pedido->left(pedido->indexOf("\r\n")).split(' ');
          const QString caminho = partes.size() >= 2 ? QUrl::fromPercentEncoding(partes[1]) : QString();
          Responde(estado, soquete, caminho);
        });
      }
    });
    pronto.release();
  });
  linha_.start();
  pronto.acquire();
}

ServidorHttp::~ServidorHttp() {
  // The thread ends only after its loop is told to quit, and waiting for it keeps the members
  // alive while it still uses them.
  linha_.quit();
  linha_.wait();
}

QString ServidorHttp::endereço() const { return QStringLiteral("http://127.0.0.1:%1").arg(porta_); }

void ServidorHttp::falha(const QString& caminho, const Falha& falha) {
  QMutexLocker trava(&estado_->trava);
  // Applies from the next request for this path on, and replaces an earlier fault for it.
  estado_->falhas[caminho] = falha;
}

QStringList ServidorHttp::pedidos() const {
  QMutexLocker trava(&estado_->trava);
  return estado_->pedidos;
}

quint16 Porta_Fechada() {
  QTcpServer servidor;
  // Port 0 lets the system pick a free one; after the close nothing listens there, so a connection
  // is refused unless another process takes the port.
  servidor.listen(QHostAddress::LocalHost, 0);
  const quint16 porta = servidor.serverPort();
  servidor.close();
  return porta;
}

}  // namespace renovextest
