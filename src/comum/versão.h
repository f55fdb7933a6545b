#pragma once
// Version codes, as Quiribo's start-up run and Renovex compare them: each part written with three
// digits (left-padded with "0"), the three joined and read back as one number. 1.2.618 is 1002618.
#include <QString>
#include <QtGlobal>
#include <cstdint>

// The code as text, without leading zeros: 4.14.10 gives "4014010", 0.0.0 "0".
QString Versão_Numérica(std::int32_t maior, std::int32_t menor, std::int32_t revisão);

// The same code as a number, the form in which two versions are compared.
qint64 Código_Versão(std::int32_t maior, std::int32_t menor, std::int32_t revisão);
