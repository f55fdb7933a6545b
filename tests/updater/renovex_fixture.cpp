/*
 * Builds the bytes of databases and zip archives in a work folder. Each builder writes a file
 * under a fixed name, reads it back and removes it, so calls that share a folder must not overlap.
 * Membro_Citação wraps a database's bytes as a member for Arquivo_Zip.
 */
#include "updater/renovex_fixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "database/pacote_fixture.h"

namespace renovextest {

QByteArray Citação_Mdb(const QString& pasta_de_trabalho, const std::vector<Linha_Revelação>& linhas) {
  const QString caminho = pasta_de_trabalho + QStringLiteral("/montagem/Citação.Mdb");
  QDir().mkpath(pasta_de_trabalho + QStringLiteral("/montagem"));
  QFile::remove(caminho);
  std::vector<pacote::Revelação> revelações;
  for (const Linha_Revelação& l : linhas) revelações.push_back({l.palavras, l.citação, l.linhas});
  {
    // The inner block destroys `arquivo` before the file is read back and removed.
    pacote::Arquivo arquivo(caminho);
    arquivo.revelações(revelações);
  }
  const QByteArray bytes = zipfixture::readBytes(caminho);
  QFile::remove(caminho);
  return bytes;
}

QByteArray Arquivo_Zip(const QString& pasta_de_trabalho, std::vector<zipfixture::Member> membros, qint64 tamanho) {
  const QString caminho = pasta_de_trabalho + QStringLiteral("/montagem.zip");
  if (tamanho > 0) {
    // The empty member is added first so that its headers count in the measured size: if that
    // archive takes 1000 bytes and 24576 are wanted, the filler is 23576 bytes.
    membros.push_back({"cit_9999.txt", QByteArray(), zipfixture::Member::File, false});
    zipfixture::makeZip(caminho, membros);
    const qint64 falta = tamanho - QFile(caminho).size();
    EXPECT_GE(falta, 0) << "the members alone pass the size asked for";
    // Stored bytes that do not repeat, so the archive grows by exactly as many.
    QByteArray enchimento(falta, '\0');
    // A fixed seed makes the filler the same on every run.
    quint32 semente = 12345;
    for (char& c : enchimento) c = static_cast<char>((semente = semente * 1103515245u + 12345u) >> 24);
    membros.back().data = enchimento;
  }
  zipfixture::makeZip(caminho, membros);
  const QByteArray bytes = zipfixture::readBytes(caminho);
  if (tamanho > 0) EXPECT_EQ(bytes.size(), tamanho);
  QFile::remove(caminho);
  return bytes;
}

zipfixture::Member Membro_Citação(const QByteArray& bytes) { return {QStringLiteral("Citação.Mdb").toUtf8(), bytes}; }

}  // namespace renovextest
