#pragma once
// The activity log of a program folder as its report reads it: the work files standing beside the
// log ("Log de Ocorrências.Log.Imprimindo", ".Imprimindo.2", …) in the order of their numbers, then
// the log itself. Records that wait in a work file are the log's as much as those in the log.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

// The names of the log's files in a folder, in the order the report prints them.
inline QStringList Arquivos_do_Log(const QString& pasta) {
  const QString log = QStringLiteral("Log de Ocorrências.Log");
  const QString trabalho = log + QStringLiteral(".Imprimindo");
  QMap<int, QString> trabalhos;
  for (const QString& nome : QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (nome == trabalho) {
      trabalhos.insert(1, nome);
      continue;
    }
    if (!nome.startsWith(trabalho + u'.')) continue;
    bool ok = false;
    const int número = nome.mid(trabalho.size() + 1).toInt(&ok);
    if (ok && número >= 2) trabalhos.insert(número, nome);
  }
  QStringList arquivos;
  for (const QString& nome : trabalhos) arquivos << pasta + u'/' + nome;
  if (QFile::exists(pasta + u'/' + log)) arquivos << pasta + u'/' + log;
  return arquivos;
}

// Their bytes, one after the other.
inline QByteArray Log_Lido(const QString& pasta) {
  QByteArray bytes;
  for (const QString& arquivo : Arquivos_do_Log(pasta)) {
    QFile f(arquivo);
    if (f.open(QIODevice::ReadOnly)) bytes += f.readAll();
  }
  return bytes;
}

// What a report that printed them leaves: none of them.
inline void Apaga_Log_Lido(const QString& pasta) {
  for (const QString& arquivo : Arquivos_do_Log(pasta)) QFile::remove(arquivo);
}

}  // namespace testsupport
