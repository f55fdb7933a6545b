#pragma once
// The sequences the schema steps of the start-up run are written in. They work on var_Catálogo,
// whose active connection is the main database, and on var_Tabela_Principal.
//
// Each one skips what the database already has: a table that exists is not created again (but an
// index or key it lacks is added), a column that exists is not appended again, a column that is
// gone is not dropped again, an index that exists is not made again. A start that stopped half-way
// through the steps (the stored version is written only after the last one) therefore runs the
// same steps again at the next start and finishes them.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/ado/ado.h"

class QWidget;

struct Coluna_Nova {
  QString nome;
  ado::DataTypeEnum tipo;
  long tamanho = 0;  // characters of a text column; 0 for every other type
  bool autoincremento = false;
  bool aceita_texto_vazio = false;  // "Jet OLEDB:Allow Zero Length"
};

// A plain index, or a key when `chave` is adKeyPrimary or adKeyUnique.
struct Índice_Novo {
  QString nome;
  QStringList colunas;
  int chave = 0;
};

bool Tabela_Existe(const QString& tabela);
// The column's data type, or adEmpty when the table has no such column.
ado::DataTypeEnum Tipo_da_Coluna(const QString& tabela, const QString& coluna);
bool Índice_Existe(const QString& tabela, const QString& índice);

// The table-creation sequence: the table with its columns in order (each one's properties set right
// after its append), appended to the catalog; then its indexes and keys, in order. An index is
// added only when every column it names is there: a later step that rebuilds a column rebuilds
// its index too.
void Cria_Tabela(const QString& tabela, const std::vector<Coluna_Nova>& colunas,
                 const std::vector<Índice_Novo>& índices = {});

// The column-addition sequence: appends the column after the table's last one (a yes/no column is
// False in every row) and sets its property.
void Acrescenta_Coluna(const QString& tabela, const Coluna_Nova& coluna);
void Exclui_Coluna(const QString& tabela, const QString& coluna);
void Acrescenta_Índice(const QString& tabela, const Índice_Novo& índice);
void Exclui_Índice(const QString& tabela, const QString& índice);

// The every-row pass: opens the table with Abre_Tabela and walks it, moving the progress bar of
// `janela` for every row; a row that qualifies (every row, without `qualifica`) is locked, written
// by `escreve` (or deleted with `exclui`) and saved. The pass is one batch: it goes in whole, and a
// refusal (told once) rolls it back and ends the run before the version is written; a row another
// copy holds makes the pass start over once it is free. The event loop runs after every row. The
// recordset is closed and released at the end.
void Percorre_Registros(const QString& tabela, QWidget& janela, const std::function<void()>& escreve,
                        const std::function<bool()>& qualifica = nullptr, bool exclui = false);

// Copies every row of var_Tabela_Temporária (open, on the copy) into var_Tabela_Principal (open on
// the table to fill), the listed columns, moving the progress bar of `janela`; with
// `transação_por_linha` the copy is a batch of its own (whole or nothing, as Percorre_Registros),
// else it runs inside the caller's and stops at the first refused row. The event loop runs after
// every row; var_Contador_Progresso ends at the number of rows copied.
void Copia_Registros(const QStringList& colunas, QWidget& janela, bool transação_por_linha);

// Adds the rows of a fixed list that var_Tabela_Principal (open on the index of `chaves`) lacks:
// each key is looked up with Seek, and a missing one is added and written by `escreve` (given its
// position in the list). The additions are one batch, as a pass of Percorre_Registros: a refusal
// (told once) rolls them back and ends the run before the version is written. The event loop runs
// after every key.
void Acrescenta_Ausentes(const QStringList& chaves, const std::function<void(qsizetype)>& escreve);

// Releases a recordset: closed, with a fresh one in its place.
void Libera(ado::RecordsetPtr& tabela);
