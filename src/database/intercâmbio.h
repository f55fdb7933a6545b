#pragma once
// Temp.Mdb, the interchange database in Dados that carries content between installations: the
// question, dynamics and adaptation-request exports write it, Renovex delivers one with the
// quotation index, and the start-up run takes in what it holds. Its tables have the shape the
// main database's tables of the same names have (the question table without the main table's two
// indexes on its check flags).
#include <QString>
#include <vector>

#include "database/esquema.h"

struct Tabela_Intercâmbio {
  QString nome;
  std::vector<Coluna_Nova> colunas;
  std::vector<Índice_Novo> índices;
};

// The shape of `tblPergunta`, `tblDinâmica`, `tblAdaptação` or `tblRevelação` (any letter case);
// raises vb::Error 3265 for any other name.
const Tabela_Intercâmbio& Forma_Intercâmbio(const QString& tabela);

// Builds the table in its shape on var_Catálogo's active connection, through the schema's
// table-creation sequence.
void Cria_Tabela_Intercâmbio(const QString& tabela);

// The interchange file's name in Dados, and its path under the spelling the folder holds.
inline const QString Arquivo_Intercâmbio = QStringLiteral("Temp.Mdb");
QString Caminho_Intercâmbio();

// Creates the database file at `caminho` when it does not exist yet (through the catalog, with the
// creation form of the connection string); an existing file is left as it is. The catalog given is
// left on the new file's connection, which the caller closes.
void Cria_Banco_Intercâmbio(const QString& caminho);
