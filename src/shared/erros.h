#pragma once
// The error routine of the main program and the "resume at the next statement" helper.
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/error.h"

// Logs the error in "Log de Ocorrências.Log", tells the user and ends the program, or returns for
// the recoverable cases; the caller then goes on with its next statement.
void Trata_Erro(std::int32_t número, const QString& descrição, std::int32_t linha,
                const QString& título_módulo, const QString& procedimento);

// Runs one statement; an error it raises goes to Trata_Erro with the caller's names, and the caller
// carries on after it. Returns false when the statement failed.
bool Prossegue(const QString& título_módulo, const QString& procedimento, std::int32_t linha,
               const std::function<void()>& instrução);
