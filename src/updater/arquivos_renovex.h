#pragma once
// The file operations of the update run, each failing with the run-time error (number and
// description) the program records: 53 a file that is not there, 70 permission denied, 76 a path
// that is not there, 61 a full disk, 75 or 57 anything else.
#include <QDateTime>
#include <QString>

namespace Arquivos_Renovex {

// A regular file stands at the path (a link is followed).
bool Existe(const QString& caminho);
void Apaga(const QString& caminho);
// Removes a link standing at the path, as a link (nothing behind it is touched); anything else stays.
void Remove_Ligação(const QString& caminho);
QDateTime Data_Modificação(const QString& caminho);
qint64 Tamanho(const QString& caminho);

// Creates the file with one line (cp1252, CR LF) only when no file stands there: false, and nothing
// written, when one does.
bool Cria_Exclusivo(const QString& caminho, const QString& linha);

// The text of the first line, up to the first carriage return (the whole text without one), read
// as cp1252; "" for an empty file.
QString Primeira_Linha(const QString& caminho);

// The entry of the folder whose name is `nome` without regard to letter case (the exact name
// first); "" when there is none.
QString Localiza(const QString& pasta, const QString& nome);

// Copies the file to the target through a work file beside it that is renamed into place at the
// end, so the target is at every moment absent, the old file or the whole new one.
void Copia_Substituindo(const QString& origem, const QString& destino, const QString& arquivo_de_trabalho);

}  // namespace Arquivos_Renovex
