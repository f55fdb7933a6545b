#pragma once
// What the updater's tests serve: a Citação.Mdb as the maker delivers it, and quotation archives of
// an exact size.
#include <QByteArray>
#include <QString>
#include <vector>

#include "platform/zip/zip_fixture.h"

namespace renovextest {

// A database holding tblRevelação with the given (keywords, quotation, lines) rows; its bytes.
struct Linha_Revelação {
  QString palavras;
  int citação;
  int linhas;
};
QByteArray Citação_Mdb(const QString& pasta_de_trabalho, const std::vector<Linha_Revelação>& linhas);

// An archive of the members, padded with a stored member "cit_9999.txt" to exactly `tamanho`
// bytes (0: no padding).
QByteArray Arquivo_Zip(const QString& pasta_de_trabalho, std::vector<zipfixture::Member> membros, qint64 tamanho = 0);

// The member "Citação.Mdb" with the bytes.
zipfixture::Member Membro_Citação(const QByteArray& bytes);

}  // namespace renovextest
