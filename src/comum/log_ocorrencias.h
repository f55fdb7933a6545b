#pragma once
// "Log de Ocorrências.Log": the activity and error log beside the programs, appended by Quiribo,
// Cofrelo and Renovex. Windows-1252 text, every line ended by CR LF; every record ends with a line
// of underscores and an empty line. Each writer opens the file for appending (creating it when
// missing), takes a shared lock on it (flock), opens it again when a report moved the log in the
// meantime, writes one whole record and closes it: the report locks the log exclusively before it
// reads or empties a file the programs write to. The date and time of a record come from the
// desktop's clock, as dd/MM/yyyy and HH:mm:ss.
//
// A file that cannot be opened or written raises vb::Error with the run-time number of the
// failure (70 permission denied, 76 path not found, 61 disk full, 75 or 57 otherwise).
#include <QString>
#include <QStringList>
#include <cstdint>

namespace Log_de_Ocorrências {

// The log's path in the program folder.
QString Arquivo();

// Appends the lines, each followed by CR LF, as one write.
void Acrescenta(const QStringList& linhas);

// Quiribo's error record: "Descrição do Erro: …", the source line, the operation line, 135
// underscores. Registro_Erro_Quiribo gives its lines without writing them.
QStringList Registro_Erro_Quiribo(const QString& texto, const QString& título_módulo,
                                  const QString& procedimento, std::int32_t linha, std::int32_t número,
                                  const QString& operação, const QString& usuário);
void Grava_Erro_Quiribo(const QString& texto, const QString& título_módulo, const QString& procedimento,
                        std::int32_t linha, std::int32_t número, const QString& operação,
                        const QString& usuário);

// Cofrelo's error record: "Descrição do erro: …" (small "e"), the same source and operation lines,
// 133 underscores.
void Grava_Erro_Cofrelo(const QString& texto, const QString& título_módulo, const QString& procedimento,
                        std::int32_t linha, std::int32_t número, const QString& operação,
                        const QString& usuário);

// Cofrelo's backup record: "Cofrelo realizado em …", "Destino do Backup: " and the destination as
// the user gave it, 133 underscores.
void Grava_Backup_Cofrelo(const QString& destino);

// Cofrelo's restore record: "Restauração do Cofrelo foi efetuado em …", 133 underscores.
void Grava_Restauração_Cofrelo();

// Renovex's error record: "Descrição do erro: …", the source line, "Código: … Versão: major.minor",
// the updater's folder and window caption, 135 underscores.
void Grava_Erro_Renovex(const QString& texto, const QString& título_módulo, const QString& procedimento,
                        std::int32_t linha, std::int32_t número, int versão_maior, int versão_menor,
                        const QString& pasta, const QString& título_janela);

}  // namespace Log_de_Ocorrências
