#pragma once
// The database window: shown modally by the main window at every start, before any other window
// touches data. Its timer starts the start-up run once, right after the window is on screen:
//  - Dados.Mdb (with tblConfigur) and Manutenção.Mdb are created when missing, every connection of
//    the program is opened, the audit table too, and the configuration row is written when there
//    is none;
//  - when the database's version is older than the program's, or a Temp.Mdb waits in Dados, the
//    audit database is re-established and the chain of schema steps (atualizações.h) runs every
//    step above the stored version;
//  - after an upgrade the program's version is written, message 25 tells the user to start the
//    program again, and the program ends there; otherwise a waiting Temp.Mdb is imported;
//  - a waiting Temp.Zip is merged, and the window closes.
// When it has closed, the databases are at the program's version, every connection is open, and
// var_Tabela_Manutenção is open on the audit table.
//
// The run catches no error of its own: one raised by a catalog, connection or file operation of
// the run ends the program with the run-time error box, without a log record.
#include <QList>
#include <cstdint>
#include <exception>
#include <functional>

#include "platform/desktop/form.h"

class QLabel;
class QProgressBar;
class QTimer;

class frmAtualiza_Versão : public desktop::Form {
 public:
  explicit frmAtualiza_Versão(QWidget* parent = nullptr);

  void Form_Load() override;
  void tmrTempo_Timer();
  void Cria_Banco_de_Dados_Manutenção();
  void Finaliza_Instalação_da_Nova_Versão();

  // Shows the window as QDialog does; an end of the program reached inside the run (which only a
  // test's desktop lets return) comes out of it again here.
  int exec() override;

  QLabel* Label1;
  QLabel* Label2;
  QLabel* lblStatus;
  QProgressBar* pgbBarra_De_Progresso;
  QTimer* tmrTempo;
  QLabel* Label3;
  QLabel* Label5;
  QLabel* Image1;

  // The version this program is (its major, minor and revision): the one written into the database
  // and the newest step it runs; a step of a later version belongs to a later program.
  std::int32_t Versão_Maior, Versão_Menor, Versão_Revisão;

  // The thresholds of the schema steps the last run went through, in order.
  QList<std::int32_t> Passos_Executados() const { return passos_executados_; }
  // Called after each schema step with its threshold (for tests: a start stopped half-way).
  std::function<void(std::int32_t limiar)> Após_Passo;

 private:
  void Executa_Passos(qint64 código_banco, qint64 código_programa);

  bool iniciada_ = false;
  QList<std::int32_t> passos_executados_;
  std::exception_ptr fim_;
};
