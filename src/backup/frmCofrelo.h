/*
 * Declares a desktop::Form whose handlers share a set of raw widget pointers and one private flag.
 * The pointers get no initial value here, so each has to be assigned before a handler or an
 * override reads it.
 */
#pragma once
// Cofrelo's only window: the destination of the archive, the compactions, the choice between a
// backup and a restore, the sizes and free space, and the run's status and zip progress.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/desktop/dirlist.h"
#include "platform/desktop/form.h"
#include "platform/desktop/numberbox.h"

class frmCofrelo : public desktop::Form {
 public:
  explicit frmCofrelo(QWidget* parent = nullptr);
  ~frmCofrelo() override;

  void optOpção_Click(int Index);
  void drvImagens_Change();
  void DirImagens_Change();
  void chkCompactar_DLL´s_MDB_Click();
  void cmdOk_Click();
  void cmdSair_Click();
  void txtZip_Change();

  QGroupBox* fraCofrelo;
  QLineEdit* txtNome_Do_Arquivo;
  desktop::DriveListBox* drvImagens;
  desktop::DirListBox* DirImagens;
  QGroupBox* fraDados;
  QCheckBox* chkCompactar_Dados_MDB;
  QCheckBox* chkCompactar_Manutenção_MDB;
  QCheckBox* chkCompactar_DLL´s_MDB;
  desktop::NumberBox* nbEspaço_Ocupado_Banco_de_Dados;
  desktop::NumberBox* nbEspaço_Ocupado_Manutenção_Banco_de_Dados;
  desktop::NumberBox* nbEspaço_Ocupado_DLL´s;
  QLabel* Label1;
  QLabel* lblEspaço_Ocupado_Manutenção_Banco_de_Dados;
  QLabel* lblEspaço_Ocupado_Anti_Vírus;
  QGroupBox* fraOpções;
  // Two buttons, so 0 and 1 are the valid subscripts, while optOpção_Click takes its Index as a
  // plain int.
  QRadioButton* optOpção[2];
  desktop::NumberBox* nbEspaço_Livre;
  QLabel* lblEspaço_Disponível;
  desktop::NumberBox* nbEspaço_Necessário;
  QLabel* lblEspaço_Necessário;
  QLabel* lblProgresso;
  QLabel* lblStatus;
  QPushButton* cmdOk;
  QPushButton* cmdSair;
  QLineEdit* txtZip;
  QLabel* Label3;
  QLabel* Image1;
  QLabel* Image2;

 protected:
  void Form_Load() override;
  // Cancel comes by reference, so a value written to it reaches the caller.
  void Form_Unload(bool& Cancel) override;

 private:
  // Starts false in each new window through this initializer, unlike the pointers above.
  bool executando_ = false;
};
