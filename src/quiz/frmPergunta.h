#pragma once
// The register of the quiz's questions: the question, its right answer and three wrong ones, and
// its kind (general or Bible knowledge), one question at a time in code order. Every user may add,
// change, delete, find and export questions: the window checks no right.
//
// The question is kept as typed; the answers are capitalised. OK checks the five texts first, so a
// blank one is never written. The export copies every question into the interchange database
// Dados/Temp.Mdb (its tblPergunta made anew, the codes numbered from 1 in code order) and stamps
// each question's Pergunta_Original with its text, in the register and in the pack, in one
// transaction; the window's commands are held until the copy ends.
//
// The main menu shows it modally (Show_Modal).
#include <cstdint>

#include "shared/janela_cadastro.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;

class frmPergunta : public Janela_Cadastro {
 public:
  explicit frmPergunta(QWidget* parent = nullptr);

  void Form_Load() override;
  void Abre_Tabelas() override;
  void Exibir_Campos() override;

  void cmdInclusão_Click() override;
  void cmdAlteração_Click() override;
  void cmdExclusão_Click() override;
  void cmdOk_Click() override;
  void cmdCancelar_Click() override;
  void cmdExportação_Click();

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
  QGroupBox* fraTipo_Pergunta;
  QRadioButton* optTipo[2];  // 0 general knowledge, 1 Bible knowledge
  QPushButton* cmdExportação;
  QProgressBar* pgbBarra_De_Progresso;

 private:
  // The copy of the register into the open interchange table, stamping each question; false when
  // it stopped on an error.
  bool Copia_Perguntas();
  QString Título_Operação() const;
  // The fields of var_Tabela_Principal's current row.
  void Mostra_Campos();
};
