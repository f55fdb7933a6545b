#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the updater's tests, on a thread of its own so that a
// test may block waiting for a Renovex process. It serves the files of a folder by path and, per
// path, scripted faults; it records the paths asked for. It stops when destroyed.
#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <memory>

namespace renovextest {

struct Falha {
  // Corpo_Sem_Fim: chunks of 64 KB without end, sent as fast as the client takes them;
  // Pausa_No_Meio: the file's Content-Length and half its bytes, then nothing, the connection open.
  enum Tipo { Nenhuma, Estado, Silêncio, Corpo_Cortado, Corpo_Excessivo, Redirecionamento_Circular, Corpo_Sem_Fim,
              Pausa_No_Meio };
  Tipo tipo = Nenhuma;
  int estado = 0;          // for Estado: 404, 500 …
  qint64 tamanho = 0;      // for Corpo_Excessivo: bytes sent without a Content-Length
};

class ServidorHttp {
 public:
  explicit ServidorHttp(const QString& pasta);
  ~ServidorHttp();

  quint16 porta() const { return porta_; }
  QString endereço() const;  // "http://127.0.0.1:<port>"

  void falha(const QString& caminho, const Falha& falha);  // "/norvale_citacao/citacao.zip"
  QStringList pedidos() const;                             // the paths asked for, in order

  // The state shared with the server's thread.
  struct Estado {
    QString pasta;
    mutable QMutex trava;
    QMap<QString, Falha> falhas;
    QStringList pedidos;
  };

 private:
  std::shared_ptr<Estado> estado_;
  QThread linha_;
  quint16 porta_ = 0;
};

// A port on 127.0.0.1 where nothing listens.
quint16 Porta_Fechada();

}  // namespace renovextest
