#pragma once
// The Portuguese texts of the error numbers that have a fixed one, as the programs' error routines
// tell them to the user. A program whose routine words a number otherwise (or builds the text from
// the error) decides that before it asks here.
#include <QString>
#include <cstdint>

// The number's fixed text; a null QString when it has none.
QString Texto_Fixo_de_Erro(std::int32_t número);
