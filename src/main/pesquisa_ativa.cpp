/*
 * Drops a leftover search; an empty source means none, so it is emptied last.
 */
#include "main/pesquisa_ativa.h"

#include "shared/tabelas.h"

using namespace Funções_Públicas;

void Fecha_Pesquisa_Ativa() {
  if (var_Tabela_Dynaset->Source().isEmpty()) return;
  if (var_Tabela_Dynaset->State() == ado::adStateOpen) var_Tabela_Dynaset->Close();
  var_Tabela_Dynaset->setSource(QString());
}
