#pragma once
// The report dialog: every report starts here. The report window sets var_Título_Relatório and shows
// the dialog modally; OK names the file Relatórios/<name>.Rtf, creates it, writes its opening (font
// and colour tables, the page header with the company, the date, the page number, the centred title
// and a rule, the paper) and leaves it open in var_Canal_Relatório with var_Impressão_Confirmada set;
// the window then writes its lines (relatório.h) and ends with Fecha_Arquivo_Rtf.
#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmImpressão : public QDialog {
 public:
  explicit frmImpressão(QWidget* parent = nullptr);

  // The window's handlers. Form_Load runs when the window is made.
  void Form_Load();
  void txtCaminho_Change();
  void optOrientação_Relatório_Click(int Index);
  void optDestaca_Impressão_Click(int Index);
  void Form_KeyPress(int& KeyAscii);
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
  // Esc and the window's close box leave as Sair does.
  void reject() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
};
