#pragma once
// What every register window has in common: the confirmation, the buttons between browsing and
// editing, clearing and capitalising the fields, the date check, the hint of an empty register,
// the OK button and the lookup field. Each takes the window and reaches its controls by name
// (cmdInclusão, cmdAlteração, cmdExclusão, cmdLocaliza, cmdMovimenta_Registro(1) and (2), cmdOk,
// cmdCancelar, cmdSair); a control the window lacks goes to Trata_Erro.
//
// The field kinds: text box (QLineEdit, QPlainTextEdit, QTextEdit), combo box (QComboBox; not
// editable is VB's drop-down list, Style 2), label (QLabel; a field only with a border, BorderStyle
// 1), check box (QCheckBox), date box (desktop::DateBox) and number box (desktop::NumberBox). Option
// buttons, frames, grids and pictures are never touched.
#include <QString>
#include <initializer_list>
#include <cstdint>

#include "platform/ado/connection.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

// "Confirma <OPERAÇÃO>?" with Yes and No; True on Yes. A confirmed deletion first plays the
// explosion on cmdExclusão.
bool Confirma(QWidget& janela);
// The picture the delete button shows from the window's load on, and where the explosion ends: the
// button keeps one face and one size.
void Figura_Exclusão(QAbstractButton& cmdExclusão);

// Turns every command button of the window to the opposite state (cmdOk stays off in an inclusion).
void Habilitar_Comandos(QWidget& janela);

// Empties every field of the window.
void Limpar_Campos(QWidget& janela);

// Steps the window's records: direction 1 to the previous one, any other to the next. Moves the
// search result when one is active (and sets var_Código_Localizado to the code of its row), else
// var_Tabela_Principal; `tabela` is the one whose rows are counted. Messages 9 (nothing to step
// through), 11 (already on the first), 12 (already on the last) and 26 (the search result has run
// out: it is closed and the next step works on the window's table).
void Movimenta_Registro(const ado::RecordsetPtr& tabela, std::int16_t direção);

// Whether the recordset's current row can be read: false at either end, and on a row another copy
// of the program deleted after the recordset was opened.
bool Registro_Legível(const ado::RecordsetPtr& tabela);

// What var_Tabela_Principal is editing (an addition or a change) is dropped; nothing when it is
// closed or not editing.
void Descarta_Edição();
// Whether the current row of a table (not a search text) is still stored: asked of the database,
// which another copy of the program may have changed since the recordset read its rows.
bool Registro_Existe(const ado::RecordsetPtr& tabela);
// Passes over rows another copy of the program deleted: the rows are read afresh, then from the
// current row on to the next row that is still stored, else back to the previous one. True when the
// recordset stands on a row, false when none is left (it then stands before its first row). A
// recordset with no current row (closed, or at either end) stays where it is: false.
bool Passa_Registro_Excluído(const ado::RecordsetPtr& tabela);

// What a register's Exibir_Campos calls before it reads its fields: inside a search result, the
// result's row (passing over deleted ones; var_Código_Localizado follows it) and var_Tabela_Principal
// sought on it through Localiza_Registro_Dynaset; outside one, var_Tabela_Principal's own row,
// passing over a deleted one. False when there is no row to show: the register's empty state.
bool Posiciona_Registro_Exibido();

// Capitalises the words of every field of the window, with the connectives e, da, de, do, das and
// dos in small letters. Drop-down lists and fields marked with Marca_Sem_Transformação (folders,
// file names: Linux tells their letter case apart) are left as they are.
void Transformar_Campos(QWidget& janela);
// The capitalisation of one text.
QString Capitaliza_Texto(const QString& texto);
// Keeps a field out of Transformar_Campos.
void Marca_Sem_Transformação(QWidget* campo);

// True when the text is a date (or empty, when `vazio` is not 0), or while cmdCancelar is being
// pressed; otherwise message 18 and False.
bool Calendário(QString& texto, std::int16_t vazio, QWidget& janela);

// The window's caption invites to register the first record of the entity.
void Auxílio_Novo_Cadastro(QWidget& janela, const QString& entidade, std::int16_t masculino);

// The check of a field that may not be left blank (blanks alone count as blank): message 10 and
// Cancel, which keeps the focus in the field.
void Campo_Obrigatório(const QString& texto, bool& Cancel);
// OK's check of the fields that may not be blank (line and multi-line boxes), in their order: the
// first blank one gets message 10 and the focus, and False comes back.
bool Campos_Preenchidos(std::initializer_list<QWidget*> campos);

// Enables cmdOk, except in a query.
void Habilitar_Botão_OK(QWidget& janela);

// In an inclusion, empties a code box that also takes a name's first letters and tells so in its
// label.
void Facilita_Preenchimento(QWidget& janela, QLineEdit& caixa, QLabel& rótulo);
