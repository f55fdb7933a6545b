#pragma once
// The search result a register may have left active: the main window and the login close it as they
// load, so no window starts inside an old search.

// Closes var_Tabela_Dynaset and empties its source, when it has one.
void Fecha_Pesquisa_Ativa();
