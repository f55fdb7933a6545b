#pragma once
// Numbered messages to the user: system messages 1 to 40, game messages 101 to 105.
#include <QString>
#include <cstdint>

void Mensagem(std::int32_t número);
QString Mensagem_Sistema(std::int32_t número);
QString Mensagem_Jogo(std::int32_t número);
