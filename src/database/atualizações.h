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
#include <cstdint>
#include <vector>

class QWidget;

struct Passo_de_Atualização {
  std::int32_t limiar;
  void (*executa)(QWidget& janela);
};

// Every step, in running order.
const std::vector<Passo_de_Atualização>& Passos_de_Atualização();

// The version code: each part written with three digits (left-padded with "0"), the three joined
// and read back as a number, written without leading zeros. 4.14.10 gives "4014010", 0.0.0 "0".
QString Versão_Numérica(std::int32_t maior, std::int32_t menor, std::int32_t revisão);
