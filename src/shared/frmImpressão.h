#pragma once
// The report dialog: every report starts here. The report window sets var_Título_Relatório and shows
// the dialog modally; OK names the file Relatórios/<name>.Rtf, creates it, writes its opening (font
// and colour tables, the page header with the company, the date, the page number, the centred title
// and a rule, the paper) and leaves it open in var_Canal_Relatório with var_Impressão_Confirmada set;
// the window then writes its lines (relatório.h) and ends with Fecha_Arquivo_Rtf.
//
// Made, the window is loaded (Form_Load has run); Show_Modal shows it and returns Accepted when the
// report file was created. F1 opens the help page "Impressão"; Esc does nothing; the close box
// leaves as Sair does.
#include <array>

#include "platform/desktop/form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmImpressão : public desktop::Form {
 public:
  explicit frmImpressão(QWidget* parent = nullptr);

  // The window's handlers.
  void Form_Load() override;
  void txtCaminho_Change();
  void optOrientação_Relatório_Click(int Index);
  void optDestaca_Impressão_Click(int Index);
  void cmdOk_Click();
  void cmdSair_Click();

  // The highlight colours of the options 1 to 10 (0 is "Sem destaque"): caption and red, green, blue.
  struct Cor {
    const char* legenda;
    int vermelho, verde, azul;
  };
  static const std::array<Cor, 11> Cores;

  QLineEdit* txtCaminho;
  QLabel* Label1;
  QLabel* Label11;
  QLabel* lblCaminho;
  QGroupBox* fraDados;
  std::array<QRadioButton*, 2> optOrientação_Relatório;
  QGroupBox* fraDestaca_Impressão;
  std::array<QRadioButton*, 11> optDestaca_Impressão;
  QPushButton* cmdOk;
  QPushButton* cmdSair;
  QGroupBox* fraImpressão;
  QLabel* Image1;

 protected:
  // The window's close box leaves as Sair does.
  void reject() override;
};
