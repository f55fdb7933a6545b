#pragma once
// The quotation of the moment: one quotation file drawn at random from Ajuda (cit_NNNN.txt, NNNN
// its number in four digits), shown wrapped in the main window's quotation pane or opened in the
// system's viewer. The F10 key of every window and the main window's menu open one; the login
// window fills the pane when it is still empty.
//
// The number drawn stays in var_Citação_Atual until an open: a display keeps it, so the F10 that
// follows opens the very quotation the pane shows, and the open sets it back to 0, so the next call
// draws anew. Quotation 1 is never shown in the pane (a display that draws it changes nothing).
// Each display also keeps the number of quotation files in tblConfigur.Versão_Revelações_de_Deus.
//
// With no quotation file, or the drawn one missing, nothing is shown or opened.
#include <QString>
#include <QStringList>

void Revelações_de_Deus(bool abrir);

// The folder of the quotation files: <program folder>/Ajuda, or Norvale/Ajuda on the maker's
// computer.
QString Pasta_das_Citações();

// The file of that name in the folder, found without regard to letter case; the exact path when
// there is none.
QString Arquivo_na_Pasta(const QString& pasta, const QString& nome);

// The lines of a text file (UTF-8 when its bytes are valid UTF-8, else Windows-1252) as a line input
// reads them: CR LF, CR or LF ends a line, and a line end at the very end opens no further line.
// vb::Error 53 when nothing stands at the name; only the program's own regular file is read (see
// own_file.h for the errors of anything else there), and one past Maior_Citação raises 321.
inline constexpr qint64 Maior_Citação = 1024 * 1024;
QStringList Linhas_do_Arquivo(const QString& caminho);
