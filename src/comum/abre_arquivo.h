#pragma once
// Opening a file or an address for the person, the same in the three programs.
#include <QString>

// Opens a file (a help page, a quotation, a report) or an address with its viewer through the
// shell, and returns without waiting for the viewer. When nothing on the machine takes it (no
// viewer, no desktop opener, no such file) a box names it, at once or when the opener ends.
void Abre_Arquivo(const QString& caminho);
