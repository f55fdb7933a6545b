#pragma once
// The error routine of the main program and the "resume at the next statement" helper.
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/error.h"

// The numbers the routine treats on their own.
inline constexpr std::int32_t Erro_Múltiplas_Etapas = vb::hresult(0x80040E21);  // duplicate key among them
inline constexpr std::int32_t Erro_Índices_em_Excesso = vb::hresult(0x80040E25);
inline constexpr std::int32_t Erro_Não_Especificado = vb::hresult(0x80004005);
inline constexpr std::int32_t Erro_Informação_Já_Cadastrada = 3022;

// The text of a duplicate key met while saving.
inline const QString Texto_Duplicidade = QStringLiteral("Roziraação já cadastrada no banco de dados");

// Logs the error in "Log de Ocorrências.Log", tells the user and ends the program, or returns for
// the recoverable cases; the caller then goes on with its next statement.
void Trata_Erro(std::int32_t número, const QString& descrição, std::int32_t linha,
                const QString& título_módulo, const QString& procedimento);

// The Portuguese text the routine gives an error: the table's text for the number, or the error's
// own description when the number has none. Some texts depend on the description or on the name of
// the procedure where the error happened.
QString Texto_do_Erro(std::int32_t número, const QString& descrição, const QString& procedimento);

// A value a column refuses (too long, not a date, not a number, an invalid character): an error no
// later attempt clears, unlike a lock or a busy database. The duplicate key is not among them.
bool Valor_Recusado(std::int32_t número, const QString& descrição);

// The Portuguese text of a refused value, naming the field the database names in its description.
QString Texto_Valor_Recusado(const QString& descrição);

// Runs one statement; an error it raises goes to Trata_Erro with the caller's names, and the caller
// carries on after it. Returns false when the statement failed.
bool Prossegue(const QString& título_módulo, const QString& procedimento, std::int32_t linha,
               const std::function<void()>& instrução);

// A file the program needs refused it (a file of another account it may not write, a folder it may
// not write into) and the work goes on without it: told once, as the error routine words the error
// (the number and the file's name), in the log record (unless the log itself is the file refused)
// and in one box followed by `complemento`. The program is not ended.
void Avisa_Falha_de_Arquivo(const vb::Error& erro, const QString& complemento, const QString& título_módulo,
                            const QString& procedimento);
