#pragma once
// The audit report: the rows of tblManutenção_Banco_de_Dados of one user within a period of days
// (date and time of each saved change and what it was), then how many were printed.
//
// The main connection stays on Dados.Mdb (the list of users); the secondary connection is lent to
// Manutenção.Mdb while the window is open, and each OK points it there again, so that a report
// after a cancelled report dialog still reads the audit table. However the window closes (Sair,
// the close box, the end of a report), the secondary connection is back on Dados.Mdb. While a
// report is written, OK is off and Sair or the close box wait for its end.
//
// The rows read are the chosen user's from the first day on, in the order of the index on user,
// day and time; they end at the first row past the last day.
#include <QString>

#include "platform/desktop/form.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
namespace desktop {
class DateBox;
}  // namespace desktop

class frmImpressão_Manutenção_Banco_de_Dados : public desktop::Form {
 public:
  explicit frmImpressão_Manutenção_Banco_de_Dados(QWidget* parent = nullptr);
  ~frmImpressão_Manutenção_Banco_de_Dados() override;

  void Form_Load() override;
  void cboUsuário_Validate(bool& Cancel);
  void dbData_Inicial_Validate(bool& Cancel);
  void dbData_Final_Validate(bool& Cancel);
  void cmdOk_Click();
  void cmdSair_Click();

  QGroupBox* fraImpressão_Manutenção_Banco_de_Dados;
  QLabel* Label4;
  QComboBox* cboUsuário;
  QLabel* Label1;
  QLabel* lblCampo_de_Consulta;
  QLabel* Label5;
  desktop::DateBox* dbData_Inicial;
  QLabel* Label3;
  desktop::DateBox* dbData_Final;
  QProgressBar* pgbBarra_De_Progresso;
  QPushButton* cmdOk;
  QPushButton* cmdSair;

 protected:
  void Form_Unload(bool& Cancel) override;

 private:
  void Abre_Tabelas();
  // The secondary connection on the audit database with the audit table open on its index.
  void Abre_Manutenções();
  // The secondary connection back on Dados.Mdb (once per lending).
  void Devolve_Conexão_Secundária();
  // The body of the report.
  void Imprime_Manutenções();

  bool secundária_emprestada_ = false;
};
