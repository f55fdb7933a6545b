#pragma once
// The main window as the shared procedures reach it: the quotation pane, the background picture and
// the picture folder's file list are its controls.
//
// frmPrincipal registers itself when it is made:
//   Funções_Públicas::var_Janela_Principal = this;
// and sets var_Principal_Ativada = true the first time it becomes active. It carries, by name:
//   txtRevelações_de_Deus  a multi-line text box (QPlainTextEdit or QTextEdit), the quotation pane;
//   imgFundo               a QLabel, the background picture;
//   filImagens             a desktop::FileListBox, the picture folder's files (it may stay hidden).
#include <QString>

#include "platform/desktop/controls.h"

class QWidget;

// The registered main window; else the top-level window named "frmPrincipal"; else nullptr.
QWidget* Janela_Principal();

// A control of the main window by name; vb::Error 438 when there is no main window or it has no
// such control of kind T.
template <class T>
T& Controle_Principal(const QString& nome) {
  return desktop::Control<T>(Janela_Principal(), nome);
}
