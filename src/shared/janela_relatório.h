#pragma once
// What every report window has under its own fields: the progress bar pgbBarra_De_Progresso and the
// buttons "&OK" (cmdOk) and "&Sair" (cmdSair) on the right, the window wide enough for the progress
// its caption tells while it prints.
class QProgressBar;
class QPushButton;
class QWidget;

struct Controles_Relatório {
  QProgressBar* pgbBarra_De_Progresso;
  QPushButton* cmdOk;
  QPushButton* cmdSair;
};

// Makes the three controls on `janela` and lays the window out: `campos` (none for a window of
// buttons only), the progress bar, the buttons.
Controles_Relatório Monta_Janela_Relatório(QWidget& janela, QWidget* campos = nullptr);
