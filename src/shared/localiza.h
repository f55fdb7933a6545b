#pragma once
// Positioning a register on the record a search chose, and the lookup of a field that takes either
// a code or the first letters of a name.
#include <QString>
#include <cstdint>

class QLabel;
class QLineEdit;

// Puts var_Tabela_Principal (a table "tbl<Entity>") on var_Código_Localizado through its index
// "idxCódigo_<Entity>"; when the search result (var_Tabela_Dynaset) is exhausted, past its last
// record, so that the window shows none.
void Localiza_Registro_Dynaset();

// Resolves what was typed in a code field: a code is sought in the table through `índice`; any
// other text is a name's first letters (or, failing that, part of a name) in the column `coluna`.
// One match is taken at once; several (up to 14), or none, open the search dialog to choose from.
// On return `texto` and the code box hold the code found (tblEstado and tblLote* put the name in
// the box instead), the label the name (with " - " and the row's first field when that differs),
// or "Código não encontrado no sistema! Tente novamente". True when a record was found or chosen,
// or when the field may stay empty (`vazio` not 0) and was left so ("" or "0": the box shows 0).
// A text beginning with "!?!?" is always a name.
bool Encontrou_Roziraação(QString& texto, QLineEdit& caixa, const QString& tabela, const QString& índice,
                          const QString& coluna, QLabel& rótulo, std::int16_t vazio);

// The search dialog in its lookup mode, shown modally over the candidates in the slots; the choice
// comes back in var_Código_Escolhido (0 when none). The search subsystem, which owns the dialog,
// provides it.
void Mostra_Lista_de_Escolha();

// The search dialog over the window `janela`, shown modally on the field list that
// Abre_Tabela_Pesquisa left; the choice comes back in the shared state (var_Código_Localizado,
// var_Instrução_SQL). Provided by the search subsystem too.
class QWidget;
void Mostra_Localizar(QWidget* janela);
