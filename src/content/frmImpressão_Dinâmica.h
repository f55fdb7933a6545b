#pragma once
// The report of all dynamics: a heading, one line per dynamic in the order of their names (name,
// where it may be run, the date it was last run, the first of its materials), then how many there
// are in all and of each kind.
//
// The user needs one of the four rights on this window, or it tells message 4 and does not open.
// OK prints once: it goes off at its first click and stays off, so after a report dialog that was
// left only Sair remains. While the report is written the window is busy; Sair and the close box
// then close it once the report is done. At the end of a report the window closes by itself.
#include <QString>

#include "platform/desktop/form.h"

class QProgressBar;
class QPushButton;

class frmImpressão_Dinâmica : public desktop::Form {
 public:
  explicit frmImpressão_Dinâmica(QWidget* parent = nullptr);

  void Form_Load() override;
  void cmdOk_Click();
  void cmdSair_Click();

  // The text of the kind column for a stored kind (blanks around it ignored, letter case
  // compared); anything else, an empty kind included, is a meditation. Its index: 0 "Ar Livre",
  // 1 "Salão", 2 "J.A.", 3 the rest.
  static int Índice_do_Tipo(const QString& tipo);
  static QString Texto_do_Tipo(int índice);

  QPushButton* cmdOk;
  QPushButton* cmdSair;
  QProgressBar* pgbBarra_De_Progresso;

 protected:
  void Form_Unload(bool& Cancel) override;

 private:
  void Abre_Tabelas();
  // The body of the report.
  void Imprime_Dinâmicas();
};
