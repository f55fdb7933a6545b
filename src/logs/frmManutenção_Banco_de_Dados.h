#pragma once
// The audit table browser: the rows of tblManutenção_Banco_de_Dados (what was saved, by whom and
// when) one at a time in the order they were written, the search dialog over them, and the deletion
// of the rows of one user, or of every user, within a period of days.
//
// While the window is open the program's main connection points at Manutenção.Mdb, so that the
// table openers, the counts and the search dialog work on the audit table. The search defaults stay
// open on a connection of the window's own on Dados.Mdb, where they live. However the window
// closes (Sair, the close box), the main connection is put back on Dados.Mdb with the search
// defaults reopened there.
//
// The main menu shows it modally (Show_Modal).
#include "platform/ado/ado.h"
#include "shared/janela_cadastro.h"

class QGroupBox;
class QLabel;
class QLineEdit;
namespace desktop {
class DateBox;
class NumberBox;
}  // namespace desktop

class frmManutenção_Banco_de_Dados : public Janela_Cadastro {
 public:
  explicit frmManutenção_Banco_de_Dados(QWidget* parent = nullptr);
  ~frmManutenção_Banco_de_Dados() override;

  void Form_Load() override;
  void Abre_Tabelas() override;
  void Exibir_Campos() override;

  void cmdExclusão_Click() override;
  void cmdOk_Click() override;
  void cmdSair_Click() override;

  void dbData_Manutenção_Validate(bool& Cancel);
  void dbData_Manutenção_Final_Validate(bool& Cancel);

  QGroupBox* fraManutenção_Banco_de_Dados;
  QLabel* Label1;
  QLineEdit* txtManutenção;
  QLabel* Label10;
  QLineEdit* txtUsuário;
  QLabel* Label17;
  desktop::DateBox* dbData_Manutenção;
  QLabel* Label31;
  QLineEdit* txtHora_Manutenção;
  QLabel* Label30;
  QLabel* Label2;
  desktop::DateBox* dbData_Manutenção_Final;
  desktop::NumberBox* nbQuantidade_Manutenções;
  QLabel* Label13;

 protected:
  void Form_Unload(bool& Cancel) override;

 private:
  // This window neither includes nor alters, and has no Cancelar.
  void cmdInclusão_Click() override {}
  void cmdAlteração_Click() override {}
  void cmdCancelar_Click() override {}

  // Back to query mode: the fields as they show a row, OK off.
  void Modo_Consulta();
  // The main connection back on Dados.Mdb with the search defaults reopened there; once, whichever
  // way the window closes.
  void Devolve_Conexão_Principal();

  // The window's own connection on Dados.Mdb, holding the search defaults while the main
  // connection is on the audit database.
  ado::ConnectionPtr conexão_critérios_;
  bool conexão_emprestada_ = false;
};
