#pragma once
// The activity-log report: every line of "Log de Ocorrências.Log" printed as it stands, records
// alternating in the highlight, then a summary of the period the log covers and of its backups
// and restores; afterwards the log starts afresh.
//
// The log is first renamed to a work file beside it (Arquivo_de_Trabalho), so that what the
// programs append while the report runs starts a new log; the work file is deleted only once the
// report is closed whole. Work files a run left behind are printed first by the next report, and
// the log then goes to the next work name ("….Imprimindo.2", ".3", …), never read in place while
// others write to it. A log another member made, in a folder where only a name's owner may rename
// it, is copied into a work file of this user's instead and emptied, under the exclusive lock every
// writer of the log waits for (see Log_de_Ocorrências::Acrescenta); after a rename the report takes
// that lock once too, so that a record begun before the move is whole before the file is read. Only
// a log that can be neither moved nor copied is read where it stands, and kept. A printed work file
// this user may not remove (another member's) is emptied instead, and prints nothing again.
// The old error file a start takes in waits under the next work name too (see Último_Trabalho), so
// its records are printed before the log's.
// While the report runs the window is busy and OK is off, but Sair stays on: Sair or the close box
// stop the run at its next line. Nothing more is printed, the report is closed without being shown,
// the log is left for the next report (nothing is deleted), and the window closes once the run has
// returned.
//
// Every file of the run is read within the bounds of Leitor_de_Linhas (a line of a megabyte, a file
// of a gigabyte). A file past one is told once, with its name and the number of its line too long or
// its size, and nothing is printed or deleted: the log this run moved goes back under its own name,
// and the file refused goes there too when nothing stands there, or else aside under
// "….Log.Recusado" (".Recusado.2", …), never over a log the programs started meanwhile. The window
// then has Sair alone, as after a cancelled dialog. A file that cannot be read at all is told as
// before, with the log back under its name first.
#include <QString>
#include <QStringList>

#include "platform/desktop/form.h"

class QProgressBar;
class QPushButton;

class frmImpressão_Log_De_Ocorrências : public desktop::Form {
 public:
  explicit frmImpressão_Log_De_Ocorrências(QWidget* parent = nullptr);

  void Form_Load() override;
  void Abre_Tabelas();
  void cmdOk_Click();
  void cmdSair_Click();

  // The first work file the log is printed from.
  static QString Arquivo_de_Trabalho();
  // The work name of a number: Arquivo_de_Trabalho for 1, followed by ".2", ".3", … for the next.
  static QString Trabalho(int número);
  // The highest number of a work name that stands beside the log, whatever stands there; 0 when
  // none does. A file moved to the next one is printed by the next report before the log.
  static int Último_Trabalho();
  // Renames without replacing anything already there; false when the name is taken (errno EEXIST)
  // or the rename is refused (errno says why).
  static bool Renomeia(const QString& de, const QString& para);

  QPushButton* cmdOk;
  QPushButton* cmdSair;
  QProgressBar* pgbBarra_De_Progresso;

 private:
  // The body of the report: the log's files read twice (their lines counted, then printed with the
  // progress) and the summary. False when the user left the window before the end.
  bool Imprime_Log(const QStringList& arquivos, const desktop::Busy& ocupada);
};
