#pragma once
// Cofrelo's module of system functions: the program's state, its error routine and its help key.
// Cofrelo links the platform layers and the programs' common core only, so nothing here reaches
// Quiribo's state or its error routine.
#include <QString>
#include <cstdint>
#include <functional>

namespace Funções_Sistema {

// The program's state, one instance per running Cofrelo.
inline QString var_Pasta_Programas;   // folder of the maker's runtime package ("" when not set)
inline QString var_Operação_Atual;    // "Efetuando cofrelo do banco de dados" from the window's load
inline QString var_Usuário_Atual;     // always "": Cofrelo has no login
inline std::int16_t var_Retorno_Zip = 0;  // outcome of the last zip run (a zipkit::Status)

// A file error whose description reads "<path>: " + Marca_Explicação + words of the run's own is
// told with those words after the number's text and the file's name.
inline const QString Marca_Explicação = QStringLiteral("Explicação: ");

// The Portuguese text of an error number, or the description received when the number has none.
QString Texto_do_Erro(std::int32_t número, const QString& descrição);

// Cofrelo's error routine. 0x80040E21 is passed over; 3022 and 0x80004005 are told in a box; 3167 and
// 3197 are recorded in "Log de Ocorrências.Log" and told in the short box; every other number is
// recorded, told in the full box, and ends the program. The caller goes on after it returns.
void Trata_Erro(std::int32_t número, const QString& descrição, std::int32_t linha, const QString& módulo,
                const QString& rotina);

// Runs one statement; an error it raises goes to Trata_Erro with the caller's names. False when it
// failed (the caller decides whether to go on).
bool Prossegue(const QString& módulo, const QString& rotina, std::int32_t linha,
               const std::function<void()>& instrução);

// Opens the help page Ajuda/<tópico>.Html with the wait pointer shown meanwhile.
void Ajuda(const QString& tópico);

}  // namespace Funções_Sistema
