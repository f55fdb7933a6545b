#pragma once
// The register of search defaults: for one table of the main database and one user, the field the
// search dialog searches by default and the two fields it shows beside each hit, kept as the
// fields' ordinals in tblCritério_de_Consulta. The tables come from the database's own catalog,
// the fields from the chosen table's columns. The window opens for every user; each button checks
// its own right, and a user alters or deletes only his own rows (the names compared trimmed and
// without regard to case). Every save writes the logged-in user into the row.
//
// A row whose table is no longer in the database shows empty field lists, and can still be altered
// or deleted. A row another copy of the program deleted is passed over.
//
// The main menu shows it modally (Show_Modal).
#include <QString>

#include "shared/janela_cadastro.h"

class QGroupBox;
class QLineEdit;

namespace desktop {
class SortedList;
}

class frmCritério_de_Consulta : public Janela_Cadastro {
 public:
  explicit frmCritério_de_Consulta(QWidget* parent = nullptr);

  void Form_Load() override;
  void Abre_Tabelas() override;
  void Exibir_Campos() override;

  void cmdInclusão_Click() override;
  void cmdAlteração_Click() override;
  void cmdExclusão_Click() override;
  void cmdOk_Click() override;
  void cmdCancelar_Click() override;

  void cboTabela_Validate(bool& Cancel);
  void cboCampo_de_Pesquisa_Validate(bool& Cancel);
  void cboPrimeiro_Campo_de_Consulta_Validate(bool& Cancel);
  void cboSegundo_Campo_de_Consulta_Validate(bool& Cancel);

  desktop::SortedList* cboTabela;
  desktop::SortedList* cboCampo_de_Pesquisa;
  desktop::SortedList* cboPrimeiro_Campo_de_Consulta;
  desktop::SortedList* cboSegundo_Campo_de_Consulta;
  QLineEdit* txtUsuário;
  QGroupBox* fraCritério_de_Consulta;

 private:
  // The three field lists made anew from the columns of "tbl" + `tabela`, none chosen; empty when
  // the database has no such table.
  void Monta_Campos(const QString& tabela);
  // The fields of var_Tabela_Principal's current row.
  void Mostra_Campos();
  QString Título_Operação() const;
  // The row on screen is another user's.
  bool De_Outro_Usuário() const;

  // The Tabela of the row last shown.
  QString var_Tabela_Exibida;
  // The table whose columns the field lists hold.
  QString Tabela_dos_Campos;
};
