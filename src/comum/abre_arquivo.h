#pragma once
// Opening a file or an address for the person, the same in the three programs.
#include <QString>

// Opens a file (a help page, a quotation, a report) or an address with its viewer through the
// shell. When nothing on the machine takes it (no viewer, no desktop opener, no such file) a box
// names it.
void Abre_Arquivo(const QString& caminho);
