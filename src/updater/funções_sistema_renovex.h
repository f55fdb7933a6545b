#pragma once
// Renovex's own module: its error routine, the fetch of a web address into a file, and its table
// opener and row count on its one connection. Renovex shows nothing to anyone: every error becomes
// one record in "Log de Ocorrências.Log" and the end of the program.
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/ado/ado.h"

namespace Funções_Sistema_Renovex {

// The updater's own version, written in its error records.
inline constexpr int Versão_Maior = 1;
inline constexpr int Versão_Menor = 8;

// The connection on Dados.Mdb (opened by the run) and the table Abre_Tabela opens on it.
extern ado::ConnectionPtr var_Conexão_Principal;
extern ado::RecordsetPtr var_Tabela_Principal;

// Drops the table and the connection, as the end of the program does.
void Fecha_Conexão();

// The caption of frmRenovex, which the error record carries.
extern QString var_Título_Janela;

// Appends the six-line error record (the description as the platform gave it, the module and
// procedure with the statement number, the error number, date, time and version, the program
// folder and caption) and ends the program with a non-zero status. A log that cannot be written
// ends the program all the same, without a record. The run marker this run created goes with it,
// so that the next run is not kept waiting for a transfer that is over.
[[noreturn]] void Registra_Ocorrência(std::int32_t número, const QString& descrição, std::int32_t linha,
                                      const QString& título_módulo, const QString& procedimento);

// The run marker this run has just created (its name and the file as it stands now); "" once the
// run has removed it itself.
void Marcador_da_Execução(const QString& caminho);

// A work file this run has just made (the fetched files, the unpacked Citação.Mdb): an error that
// ends the run removes it with the marker, as long as the name still holds that very file.
void Arquivo_da_Execução(const QString& caminho);

// The most a fetch may bring: the version file and the quotation archive.
inline constexpr qint64 Limite_Arquivo_Versão = 64 * 1024;
inline constexpr qint64 Limite_Arquivo_Citações = 64 * 1024 * 1024;

// Fetches the address over HTTP into the local file. The file is made anew (whatever stood at its
// name, a link included, is removed as it is and never written through) before anything is asked,
// and the body is written into it as it arrives, the network layer holding no more than a few
// blocks of it. The fetch must end with a 2xx status, every byte its Content-Length promised, no
// more than `limite` bytes, each wait for data shorter than the time-out and the whole transfer
// shorter than ten times it. Anything else is an error recorded under this procedure at statement
// 20 (for a status, its number and reason phrase; a failed write of the file at 30), and the file
// is removed. Redirects are followed as Qt's default policy allows; an address on the loopback
// never goes through a proxy.
void Baixa_Nova_Versão(const QString& arquivo_local, const QString& endereço,
                       qint64 limite = Limite_Arquivo_Citações);

// The maker's web site, or the base address in RENOVEX_SITE, without a final "/".
QString Endereço_Site();
// The full address of a resource below the site, in lower case.
QString Endereço_Recurso(const QString& caminho);
// The time-out of a fetch in seconds: RENOVEX_TEMPO_LIMITE when it holds a positive whole number,
// otherwise 60.
int Tempo_Limite();

// Releases var_Tabela_Principal and opens it on var_Conexão_Principal (keyset, pessimistic, the
// source as a table name).
void Abre_Tabela(const QString& origem);

// The rows of a table or of a "select * from" statement on the connection, counted with
// "Select Count (*) From ".
std::int32_t Lastrec(const QString& instrução, const ado::ConnectionPtr& conexão);
// The count statement Lastrec runs.
QString Instrução_de_Contagem(const QString& instrução);

// Whether the computer is connected: 1 yes, 0 no. Only a network backend that reports the machine
// disconnected says no; without one the machine counts as connected. Tests may put another check
// in its place (an empty function restores the machine's own).
std::int32_t Estado_Conexão();
void Define_Verificação_Conexão(std::function<std::int32_t()> verificação);

}  // namespace Funções_Sistema_Renovex
