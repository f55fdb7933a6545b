#pragma once
// The file operations of the update run, each failing with the run-time error (number and
// description) the program records, as the platform's own-file routines tell it (own_file.h): 53
// nothing at a name that was to be read, 76 no such folder, 70 permission denied, 61 a full disk,
// 57 a failed read or write, 75 something else than the program's own file standing at the name (a
// link, a second name of some file, a folder, a pipe). No link is ever followed and no open ever
// waits on what stands at a name.
#include <QDateTime>
#include <QString>

namespace Arquivos_Renovex {

// The program's own regular file (one name, not a link) stands at the path.
bool Existe(const QString& caminho);
// Removes what stands at the path as what it is (a folder with what it holds); 53 when nothing does.
void Apaga(const QString& caminho);
// Removes whatever stands at the path as what it is, when it is anything but the program's own
// regular file: a link as a link, a second name as that name alone, a folder with what it holds, a
// pipe. Nothing there, or such a file, stays.
void Remove_Estranho(const QString& caminho);
// Removes whatever stands at the path as what it is; nothing there is fine.
void Remove_Como_Está(const QString& caminho);
QDateTime Data_Modificação(const QString& caminho);
qint64 Tamanho(const QString& caminho);

// Creates the file with one line (cp1252, CR LF) only when nothing stands there: false, and nothing
// written, when something does.
bool Cria_Exclusivo(const QString& caminho, const QString& linha);

// The text of the first line, up to the first carriage return (the whole text without one), read
// as cp1252; "" for an empty file.
QString Primeira_Linha(const QString& caminho);

// The entry of the folder whose name is `nome` without regard to letter case: the exact name
// first when anything stands there, whatever it is; "" when there is none.
QString Localiza(const QString& pasta, const QString& nome);

// Copies the file to the target through a work file beside it that is renamed into place at the
// end, so the target is at every moment absent, the old file or the whole new one. Whatever stood
// at the work file's name is removed as what it is first.
void Copia_Substituindo(const QString& origem, const QString& destino, const QString& arquivo_de_trabalho);

}  // namespace Arquivos_Renovex
