#pragma once
// dBase tables written by the tests (and the benchmark), byte by byte as dBase III and IV write
// them, and ARJ archives made of them by the real arj program.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace testsupport {

struct CampoDbf {
  QByteArray nome;
  char tipo = 'C';
  int tamanho = 10;
  int decimais = 0;
};

struct TabelaDbf {
  std::vector<CampoDbf> campos;
  // Values: QString (encoded by the language driver), QByteArray (written as it is), numbers,
  // QDate, bool, or Null (a blank field).
  std::vector<std::vector<QVariant>> linhas;
  std::vector<int> excluídas;          // indexes of rows written with the deletion mark
  unsigned char driver = 0x02;         // language-driver byte: 0x02 cp850, 0x57 cp1252, 0x01 cp437
  bool memoDbase4 = true;              // memo layout (and version byte 0x8B or 0x83)
  int blocoMemo = 512;                 // the dBase IV memo file's block size
};

// Writes `caminho` (.dbf) and, when a field is a memo, the .dbt beside it (same base name; ".DBT"
// beside an upper-case ".DBF").
void Grava_Dbf(const QString& caminho, const TabelaDbf& tabela);

// The two tables of a support archive. Each request: client, date, text code; each piece: code, text.
struct Solicitação_Dbf {
  QString cliente;
  QDate data;
  int código = 0;
};
struct Pedaço_Dbf {
  int código = 0;
  QString texto;
};
TabelaDbf Tabela_Norvale(const std::vector<Solicitação_Dbf>& solicitações);
TabelaDbf Tabela_Memorand(const std::vector<Pedaço_Dbf>& pedaços);

// Runs `arj a -y <arquivo> <membros…>` in `pasta` with extra switches before the archive; true when
// arj ended with status 0.
bool Cria_Arj(const QString& pasta, const QString& arquivo, const QStringList& membros,
              const QStringList& opções = {});

// Makes the member `membro` of an arj archive state `tamanho` as its unpacked size (its header's
// checksum made to match), as a hostile archive can; true when the member was found.
bool Declara_Tamanho_Arj(const QString& arquivo, const QByteArray& membro, quint32 tamanho);

}  // namespace testsupport
