#pragma once
// The progress of a long loop, shown on the window that runs it: its progress bar
// pgbBarra_De_Progresso (a QProgressBar) moves, and its caption tells how long the loop still
// needs, which item it is on and the share done. Called once per item, before the item is worked
// on, with var_Início_Processamento set to the time of day right before the loop.
#include <cstdint>

class QWidget;

// Called for every item, it refreshes the screen at most about 20 times a second: an item that
// follows the last one shown within 50 ms leaves bar and caption as they are, the last item of the
// loop (atual at the total) is always shown.
// The bar runs from `início` to `total` (to início + 1 when the total is 0 or less, or equals
// início) and stands at `atual` (at most the end). The caption reads, for instance,
//   Terminará em 0 dias e 00:07:30 hs    Processando 50 de 200    (25,00%)
// An item or a total of 0 shows 0 % and no time left. A loop that runs across midnight measures
// its time across it.
void Barra_de_Progresso(std::int32_t início, double total, double atual, QWidget& janela);

// The loop's work is done: the bar stands at its end and the caption at its last item, 100 % and no
// time left, whatever items the refresh limit passed over or the loop skipped or left unread (rows
// another copy deleted, rows past the last one a report wants). Nothing happens for a total of 0.
void Barra_de_Progresso_Concluída(std::int32_t início, double total, QWidget& janela);
