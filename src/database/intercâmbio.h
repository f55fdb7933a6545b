#pragma once
// Temp.Mdb, the interchange database in Dados that carries content between installations: the
// question, dynamics and adaptation-request exports write it, Renovex delivers one with the
// quotation index, and the start-up run takes in what it holds. Its tables have the shape the
// main database's tables of the same names have (the question table without the main table's two
// indexes on its check flags).
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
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

// A file an export made for itself and filled with nothing of its own (a register emptied meanwhile,
// a refused export): it goes, unless another copy's export has written into it meanwhile (a row in
// any of its tables) or is writing it now; that export's rows stay where that copy put them. The
// look and the removal are made under the file's write lock, which every export holds from its
// first write into the file to its commit, and a copy that opened the file before it went cannot
// write into it afterwards: whatever it would move stays where it was.
void Descarta_Intercâmbio_Criado(const QString& caminho);

// What every export does to the interchange file, around its own copy of the rows:
//
// Whether an export may write the file at `caminho`: true when it is absent (the export creates
// it) or a sound database this program can write. Otherwise (not a database, cut short, damaged,
// read-only, held by another program) a box titled "Atenção!!!" names the file, nothing in it is
// touched, and the answer is false; a file this account's rights refuse is told as
// Intercâmbio_Negado tells it, under the export's module title and procedure.
bool Intercâmbio_Utilizável(const QString& caminho, const QString& título_módulo, const QString& procedimento);

// Whether the interchange file standing at `caminho` is one this account's rights do not let it
// write (another member's, made with a umask that leaves the group out, or one in a folder this
// account may not write, where its journal would go). Such a file is told as a
// refused file is told, 70 with its name, in the box and in the log record, and nothing in it is
// touched. False when nothing stands there or the file may be written.
bool Intercâmbio_Negado(const QString& caminho, const QString& título_módulo, const QString& procedimento);

// Rebuilding one table: var_Conexão_Temporária (closed with Fechar_Conexão when open) and
// var_Catálogo are pointed at the file, the first table named `tabela` is deleted, the table is
// built anew in its shape (empty, numbered from 1 again), and the temporary connection is opened
// on the file again, ready for Abre_Tabela_Temporária. The file must exist.
void Recria_Tabela_Intercâmbio(const QString& caminho, const QString& tabela);

// The same rebuilding as the first save of a batch: the temporary connection is opened on the file,
// the batch begins (Inicia_Lote), and the table is deleted and built anew inside it, ready for
// Abre_Tabela_Temporária. A batch that is refused or undone gives the file back with the table it
// held before, rows and all. The catalog is left on the main connection. The file must exist.
// With `com_dados`, Dados.Mdb is reachable from the temporary connection as [Dados] (Esquema_Dados),
// so that what the batch writes into the register through it and the copy commit as one, even
// against a kill between the two files; giving the connection back lets it go.
void Inicia_Lote_Recriando(const QString& caminho, const QString& tabela, bool com_dados = false);
inline const QString Esquema_Dados = QStringLiteral("Dados");

// The conditions that pick the rows of these codes in the column, for the writes an export makes in
// the register once every row is copied: a run of consecutive codes is one range, and each
// condition holds a few hundred ranges, so that no statement grows with the register.
QStringList Condições_por_Códigos(const QString& coluna, QList<std::int32_t> códigos);

// The register an export walks, read again as it stands now (by an export that writes the
// register, once its batch holds the register's write lock): the window's recordset held the rows
// it read before and stood on the row on screen, which another copy may have deleted since. It is
// put on its first row, and its rows are counted afresh into var_Total_Registros. False when the
// register is empty by then.
bool Registro_Desde_o_Início(const ado::RecordsetPtr& registro);

// The temporary connection (closed with Fechar_Conexão when open) opened on the file, its tables
// as they are, ready for Abre_Tabela_Temporária.
void Temporária_no_Intercâmbio(const QString& caminho);

// Giving back: the catalog returns to the main connection, and the temporary connection to
// Dados.Mdb (its recordset released), where the rest of the program expects them.
void Devolve_Conexões_Intercâmbio();
void Temporária_em_Dados();
