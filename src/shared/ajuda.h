#pragma once
// Help pages, the maker's contact links, and the recognition of the maker's own computer.
#include <QString>

#include "comum/abre_arquivo.h"

class QWidget;

// Opens <program folder>/Ajuda/<tópico>.Html through the shell (Abre_Arquivo); the window's caption shows a wait
// text meanwhile and is left as one blank.
void Ajuda(const QString& tópico, QWidget& janela);

// Opens a new mail message to the maker (the window's lblEmail shows a wait text); when nothing
// takes the address, Abre_Arquivo's box names it.
void Envia_Email_ao_Tadeno(QWidget& janela);
// Opens the maker's web site (the window's lblSite shows a wait text), told as the mail is.
void Visita_Site_da_Norvale_Roziraática(QWidget& janela);

// True when the maker's marker picture is on one of the drives; var_Unidade_Norvale then holds the
// root of the last drive that has it (it is never cleared here).
bool Micro_da_Norvale();

// The maker's computer: the maker's marker was found at start (var_Unidade_Norvale is not empty).
bool Computador_do_Fabricante();

// The maker's folder: the program folder's path, after the root of its drive (the mount point it
// lies on, where the dBase connection stands), begins with "norvale" in any letter case.
bool Pasta_do_Fabricante();
// The program folder's path after the root of its drive, cut to 50 characters: what a register
// shows as the installation's name.
QString Pasta_Sem_Unidade();

// The maker's own copy of the program: the program folder is exactly the Norvale folder on the
// maker's drive (letter case counts). Never on a computer that is not the maker's.
bool Cópia_do_Fabricante();

// What every window does on F1 (Ajuda with its help topic), on F10 (Revelações_de_Deus(true), a
// quotation opened) and when it loads (its name becomes var_Rotina_Atual). Run once at the
// program's start.
void Instala_Ganchos_das_Janelas();
