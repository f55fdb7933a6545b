#pragma once
// The code a password is stored as: the sum over its characters, lower-cased first, of
// (12 + position) × the character's Windows-1252 code, positions from 1, as a 32-bit signed number.
// The login, the password re-entry and the user register all compare and store it.
#include <QString>
#include <cstdint>

std::int32_t Codifica_Senha(const QString& senha);
