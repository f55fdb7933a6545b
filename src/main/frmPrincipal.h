#pragma once
// The main window: Quiribo's start-up window, open underneath every other window for the whole run.
// Loading it prepares the shared state, runs the database window, reads the configuration record,
// builds the title and draws a background picture; its first activation (or its first show, when no
// activation follows) shows the login. Its menu
// opens every other window modally; Sair opens the exit screen; closing it by its window box warns
// (message 34) and ends the program.
//
// The shared procedures reach three of its controls by name: the quotation pane
// txtRevelações_de_Deus, the background picture imgFundo and the picture list filImagens.
#include "platform/desktop/form.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
namespace desktop {
class FileListBox;
}

class frmPrincipal : public desktop::Form {
 public:
  explicit frmPrincipal(QWidget* parent = nullptr);

  void Form_Load() override;
  void Abre_Tabelas();
  void cmdSair_Click();

  // The menu, one handler per item.
  void mnuVerifica_Pergunta_Click();
  void mnuDinâmica_Click();
  void mnuPerguntas_Click();
  void mnuImpressão_Dinâmica_Click();
  void mnuNovo_Jogo_Click();
  void mnuHall_Click();
  void mnuSorteio_Click();
  void mnuBackup_Click();
  void mnuConfiguração_Click();
  void mnuFundo_Tela_Click();
  void mnuAdaptação_Click();
  void mnuCritério_de_Consulta_Click();
  void mnuManutenção_Banco_de_Dados_Click();
  void mnuUsuário_Click();
  void mnuImpressão_Log_De_Ocorrências_Click();
  void mnuImpressão_Manutenção_Banco_de_Dados_Click();
  void mnuRevelação_De_Deus_Click();
  void mnuManual_Click();
  void mnuSolução_Click();
  void mnuNovidades_Click();
  void mnuRevelações_De_Deus_Click();
  void mnuSobre_Click();

  // After the question checks: the secondary connection open on Dados.Mdb again, whatever database
  // the checks left it on (an open transaction is rolled back first, with message 28).
  void Reabre_Conexão_Secundária();

  // A panel of the status bar, from 1 as VB counted them.
  QLabel* Panels(int index) const;

  QLabel* imgFundo;
  desktop::FileListBox* filImagens;
  QPlainTextEdit* txtRevelações_de_Deus;
  QPushButton* cmdSair;
  QStatusBar* StatusBar1;

  QMenuBar* mnuBarra;
  QMenu* mnuCadastros;
  QAction* mnuVerifica_Pergunta;
  QMenu* mnuCadastro_Cadastro;
  QAction* mnuDinâmica;
  QAction* mnuPerguntas;
  QMenu* mnuRelatório_Cadastro;
  QAction* mnuImpressão_Dinâmica;
  QAction* mnuNovo_Jogo;
  QAction* mnuHall;
  QAction* mnuSorteio;
  QMenu* mnuUtilitários;
  QAction* mnuBackup;
  QAction* mnuConfiguração;
  QAction* mnuFundo_Tela;
  QMenu* mnuCadastro_Utilitário;
  QAction* mnuAdaptação;
  QAction* mnuCritério_de_Consulta;
  QAction* mnuManutenção_Banco_de_Dados;
  QAction* mnuUsuário;
  QMenu* mnuRelatório_Utilitário;
  QAction* mnuImpressão_Log_De_Ocorrências;
  QAction* mnuImpressão_Manutenção_Banco_de_Dados;
  QAction* mnuRevelação_De_Deus;
  QMenu* mnuAjuda;
  QAction* mnuManual;
  QAction* mnuSolução;
  QAction* mnuNovidades;
  QAction* mnuRevelações_De_Deus;
  QAction* mnuSobre;

 protected:
  // The first activation shows the login; later ones do nothing.
  void Form_Activate() override;
  // Where no activation follows the first show (no window manager to activate the window), the
  // login comes all the same, once.
  void showEvent(QShowEvent* event) override;
  // The window box (or any other close): message 34, then the end of the program. It cannot be
  // cancelled.
  void Form_Unload(bool& Cancel) override;

 private:
  void Monta_Menu();
  void Mostra_Data_Hora();
  QLabel* painéis_[4];
};
