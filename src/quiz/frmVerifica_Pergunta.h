#pragma once
// The maker's tool for cleaning the question collection. Two runs over the whole of tblPergunta,
// each resuming where the last one stopped:
//  - the duplicate check puts every question not yet compared beside the other questions with the
//    same correct answer that hold a word the user types; each pair is kept (Yes), the question
//    under check is deleted (No), or the check ends (Cancel). The whole check is one transaction;
//    Cancelar between two questions commits what was done and stops it. The end closes the window.
//  - the coherence review shows each question not yet reviewed in the edit panel; OK keeps the
//    question as typed, capitalises the answers, marks it reviewed and brings the next one; the
//    last one closes the window.
// Both runs need the maker's marker file on the first of the drives. Users without any right on
// the window see message 4 and can only leave.
//
// While a run lets events through, only Cancelar acts, and the window closes only after the run.
// The main menu shows it modally (Show_Modal).
#include <cstdint>

#include "platform/desktop/form.h"

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class frmVerifica_Pergunta : public desktop::Form {
 public:
  explicit frmVerifica_Pergunta(QWidget* parent = nullptr);

  void Abre_Tabelas();
  void Exibir_Campos();

  void cmdVerifica_Duplicidade_Click();
  void cmdVerifica_Coerência_Click();
  void cmdAlteração_Click();
  void cmdExclusão_Click();
  void cmdOk_Click();
  void cmdCancelar_Click();
  void cmdSair_Click();

  void txtPergunta_Validate(bool& Cancel);
  void txtResposta_Correta_Validate(bool& Cancel);
  void txtResposta_Incorreta_1_Validate(bool& Cancel);
  void txtResposta_Incorreta_2_Validate(bool& Cancel);
  void txtResposta_Incorreta_3_Validate(bool& Cancel);

  QPlainTextEdit* txtPergunta;
  QLineEdit* txtResposta_Correta;
  QLineEdit* txtResposta_Incorreta_1;
  QLineEdit* txtResposta_Incorreta_2;
  QLineEdit* txtResposta_Incorreta_3;
  QPushButton* cmdVerifica_Duplicidade;
  QPushButton* cmdVerifica_Coerência;
  QPushButton* cmdAlteração;
  QPushButton* cmdExclusão;
  QPushButton* cmdOk;
  QPushButton* cmdCancelar;
  QPushButton* cmdSair;
  QProgressBar* pgbBarra_De_Progresso;

 protected:
  void Form_Load() override;
  void Form_Unload(bool& Cancel) override;

 private:
  // The maker's marker file on the first drive, or the developer user: else message 2.
  bool Libera_Execução();
  // The buttons the runs, Alteração and Cancelar switch, in the table's order.
  void Comandos_Ociosos(bool ligados);
  // Waits for the question under check to be free and locks it; false when another copy deleted
  // it, or Cancelar (or closing the window) stopped the wait.
  bool Trava_Aguardando(desktop::Busy& ocupada);
  // One pass of the duplicate check on the first question not yet compared; false when the check
  // ends (all compared, Cancel in a pair box) and `parou` when Cancelar stopped it.
  bool Compara_Próxima(desktop::Busy& ocupada, bool& parou);
  void Mostra_Campos();
  QString Título_Operação() const;
  // Puts the table back on the question of that code, read again as the database holds it.
  static void Volta_à_Pergunta(const QVariant& código);

  QString var_Pergunta_Digitada;
  std::int32_t var_Contador_Revisão = 0;
  bool executando_ = false;
};
