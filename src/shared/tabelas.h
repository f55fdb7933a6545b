#pragma once
// The program's connections and table roles, record counting, transactions, record locks and the
// save with its audit row. Every window reads and writes the databases through these.
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/ado/ado.h"

namespace Funções_Públicas {

// The seven connections, one per role. "Releasing" an object puts a fresh, closed one in its place;
// code that still holds the old one keeps it.
inline ado::ConnectionPtr var_Conexão_Principal = ado::make_connection();
inline ado::ConnectionPtr var_Conexão_Secundária = ado::make_connection();
inline ado::ConnectionPtr var_Conexão_Terciária = ado::make_connection();
inline ado::ConnectionPtr var_Conexão_Quaternária = ado::make_connection();
inline ado::ConnectionPtr var_Conexão_Temporária = ado::make_connection();
inline ado::ConnectionPtr var_Conexão_Dbf = ado::make_connection();
inline ado::ConnectionPtr var_Conexão_Manutenção = ado::make_connection();

// One recordset per table opener, and the one a count uses.
inline ado::RecordsetPtr var_Tabela_Principal = ado::make_recordset();
inline ado::RecordsetPtr var_Tabela_Secundária = ado::make_recordset();
inline ado::RecordsetPtr var_Tabela_Terciária = ado::make_recordset();
inline ado::RecordsetPtr var_Tabela_Quaternária = ado::make_recordset();
inline ado::RecordsetPtr var_Tabela_Temporária = ado::make_recordset();
inline ado::RecordsetPtr var_Tabela_Dbf = ado::make_recordset();
inline ado::RecordsetPtr var_Tabela_Pesquisa = ado::make_recordset();
inline ado::RecordsetPtr var_Tabela_Dynaset = ado::make_recordset();
inline ado::RecordsetPtr var_Tabela_Critério_de_Consulta = ado::make_recordset();
inline ado::RecordsetPtr var_Tabela_Manutenção = ado::make_recordset();
inline ado::RecordsetPtr var_Tabela_Contagem = ado::make_recordset();

// The catalog and its working objects, for the schema steps.
inline ado::CatalogPtr var_Catálogo = std::make_shared<ado::Catalog>();
inline ado::TablePtr var_Catálogo_Tabela;
inline ado::IndexPtr var_Catálogo_Índice;
inline ado::KeyPtr var_Catálogo_Chave;

// The save's working values.
inline QVariant var_Chave_Registro;
inline QString var_Texto_Manutenção;

}  // namespace Funções_Públicas

// Table openers: each releases its role's recordset and opens a new one on its connection.
void Abre_Tabela(const QString& origem);
void Abre_Tabela_Secundária(const QString& origem);
void Abre_Tabela_Terciária(const QString& origem);
void Abre_Tabela_Quaternária(const QString& origem);
void Abre_Tabela_Temporária(const QString& origem);
void Abre_Tabela_Dbf(const QString& origem);
void Abre_Tabela_Pesquisa(const QString& origem);
void Abre_Tabela_Dynaset(const QString& instrução, const QString& conexão);
void Abre_Tabela_Critério_de_Consulta(const QString& origem);
void Abre_Tabela_Manutenção(const QString& origem);

// The number of rows of a table or of a search text, remembered for the same text until an opener
// runs or a row is saved or deleted. A count that fails is 0.
std::int32_t Lastrec(const QString& texto, const ado::ConnectionPtr& conexão);
// The count query Lastrec runs for a text: "Select Count (*) From " and the table, with the search
// text's where part but not its order.
QString Instrução_de_Contagem(const QString& texto);

// Closes a connection, rolling back an open transaction first (message 28).
void Fechar_Conexão(const ado::ConnectionPtr& conexão);

// One transaction over the six working connections (never the audit connection). Finaliza_Transação
// answers whether the commit went through (true when no transaction was open): a commit the
// database refuses rolls every connection back, leaves none inside its transaction, sets the state
// to "Desfez Transação" and is told once.
void Inicia_Transação();
bool Finaliza_Transação();
// The commit of a save outside the registers, as Finaliza_Transação makes it; when the commit is
// refused, the current row of `tabela` is read again as it is stored, so that what the caller
// reads from it afterwards, keeps in memory or shows is what is stored. Answers whether the commit
// went through: a caller goes on as if it had only when it did.
[[nodiscard]] bool Finaliza_Gravação(const ado::RecordsetPtr& tabela);
bool Transação_Recomeçada();
void Desfaz_Transação();

// Takes the row lock of the recordset's current row; the outcome is in var_Registro_Travado. In
// waiting mode a row another copy holds is tried once a second until it is free; meanwhile the
// transaction holds nothing: one that already holds a row or the write lock is undone and opened
// again, empty, and Transação_Recomeçada() is then true: every save is refused without a word and
// neither Finaliza_Transação nor Finaliza_Lote commits, until the work starts over from its
// beginning (Inicia_Transação or Inicia_Lote). Only another copy's hold is waited for: any other
// error (a lock file that cannot serve, a hold of this program's own) goes to the error routine
// once, the wait ends, the transaction is undone and var_Registro_Travado is false.
void Trava(const ado::RecordsetPtr& tabela, const ado::ConnectionPtr& conexão, bool aguardar);
void Trava_Registro(const ado::RecordsetPtr& tabela, const ado::ConnectionPtr& conexão, bool aguardar);
// The box that tells that other users hold the information this processing needs.
void Avisa_Informação_em_Uso();

// Saves the pending changes of the current row, or deletes it, and writes the audit row for a save
// or delete that happened. A save refused 10 times is given up: the row is dropped, the user told,
// and var_Mensagem_Erro keeps the last error's text (it is empty after a save that happened). A
// field of the row that refused its value (told by the error routine) leaves nothing to save: the
// row is dropped. Returns whether the row was saved or deleted.
bool Grava(const ado::RecordsetPtr& tabela, bool excluir);
// Grava's deletion of the current row, written by `exclusão` instead of the recordset's own Delete
// (through another connection of the same transaction, so that it commits with what that connection
// writes); the refusal, the batch and the audit row go as Grava's.
bool Grava_Exclusão(const ado::RecordsetPtr& tabela, const std::function<void()>& exclusão);

// A batch of saves (an export, an import, a content pack, an upgrade's pass over a table, the
// scores of a game) goes in whole or not at all. Inicia_Lote opens its one transaction; while it is
// open, a save that does not go in (a value a column refuses, a key already stored, a full disk)
// is told once, followed by `complemento` (empty: a sentence saying that nothing was stored), the
// whole batch is rolled back, and every later save of the batch is refused: Grava returns false and
// Lote_Recusado() is true, and the loop stops. Finaliza_Lote commits and returns true when the
// whole batch went in; a commit the database refuses rolls the batch back and is told the same way.
// Desfaz_Lote rolls an unfinished batch back without a word (the error was told where it was met).
void Inicia_Lote(const QString& complemento = {});
bool Lote_Recusado();
bool Finaliza_Lote();
void Desfaz_Lote();

// The box of a refusal that no retry cures, told once: the error's Portuguese text, the database's
// own words, and within a batch the batch's closing sentence.
void Exibe_Recusa(std::int32_t número, const QString& descrição);

// Puts the whole shared state back as a program finds it at start (closes what is open, rolling
// back open transactions). Tests run it between tests; Quiribo runs it as it ends.
void Reinicia_Estado_Compartilhado();
