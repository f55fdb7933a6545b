#pragma once
// The import of the maker's support archive ("norvale2.arj") into the register of adaptation
// requests: the archive is unpacked by the arj program, its two dBase tables `Norvale` (one row per
// request) and `Memorand` (the request texts in pieces) are read, and every request with a client
// name is added to tblAdaptação in one transaction.
#include <QString>

class QWidget;

// Runs the whole import for the register window `janela` (its caption and its progress bar
// pgbBarra_De_Progresso show the work), with var_Tabela_Principal open on tblAdaptação and, on the
// maker's computer, var_Tabela_Secundária open on tblSistema with its index idxSistema, as the
// register leaves them. The archive is unpacked, under the cap of every unpack, into a work folder
// of its own inside the extraction folder (maker drive + "\Norvale\Dados"); only the two tables and
// the memo file move into the extraction folder, replacing what an earlier archive left there, and
// they are deleted again (with the program's Dados\Norvale.Dbf and Memorand.Dbf) however the import
// ends. var_Conexão_Dbf is left on the tables' folder and var_Conexão_Temporária back on Dados.Mdb.
// When the unpacker is missing, fails or times out, the archive passes the cap, or the tables are
// missing or damaged, a box titled "Atenção!!!" names the archive and what failed, and nothing is
// imported. Gives true when the
// requests were imported. The window's own ending follows it in every case.
bool Importa_Suporte_Arj(QWidget& janela, const QString& arquivo);

// How long the unpacker may run, in milliseconds.
inline constexpr int Tempo_Limite_Arj = 120000;
