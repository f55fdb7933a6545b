#pragma once
// The chain of schema steps that brings the main database from any older version up to the
// program's. A new Dados.Mdb holds only tblConfigur; the chain, run from version 0, builds every
// other table. Each step belongs to a version, written as its code (Versão_Numérica: 1.2.618 is
// 1002618), and runs for a database whose stored code is lower than that.
//
// The steps work on the open connections and var_Catálogo (its active connection on the main
// database) as the start-up run leaves them, and move the progress bar of the window they are given.
// Every step skips what the database already has (see esquema.h): a start that stopped half-way
// runs the steps again from the stored version and finishes them.
#include <QString>

#include "comum/versão.h"
#include <cstdint>
#include <vector>

class QWidget;

struct Passo_de_Atualização {
  std::int32_t limiar;
  void (*executa)(QWidget& janela);
};

// An old Erro.Txt that the installation's step had to keep (a log this account could not write) is
// taken into the log by a later start, as that step does; a start that still cannot leaves it as it
// is and says nothing more (the installation told why).
void Retoma_Erro_Txt();

// Every step, in running order.
const std::vector<Passo_de_Atualização>& Passos_de_Atualização();
