#pragma once
// The Portuguese texts of the error numbers that have a fixed one, as the programs' error routines
// tell them to the user. A program whose routine words a number otherwise (or builds the text from
// the error) decides that before it asks here.
#include <QString>
#include <cstdint>

// The number's fixed text; a null QString when it has none.
QString Texto_Fixo_de_Erro(std::int32_t número);

// The file a file error names. The programs raise a failure to read, write or reach a file with a
// description that begins with the file's path and ": " (then why, as the system words it); empty
// when the description names no file.
QString Arquivo_do_Erro(const QString& descrição);

// The text of an error about a file: the number's fixed text followed by the file the error names,
// so that a person reads which file was refused ("A permissão foi negada: …/Dados/Dados.Mdb").
// The fixed text alone when the description names no file or the number is no error of a file.
QString Texto_com_Arquivo(std::int32_t número, const QString& texto, const QString& descrição);
