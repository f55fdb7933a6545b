#pragma once
// The run of Cofrelo, apart from its window: the backup of the main database into a zip archive (with
// the compactions asked for) or its restore from Dados/Cópia do Banco de Dados.Zip, with the run
// record in "Log de Ocorrências.Log".
//
// What the run guarantees:
//  - a database is compacted through SQLite under its exclusive lock and written back through the
//    rollback journal, so another program's commit is waited for and never lost, and a crash leaves
//    the old database or the compacted one;
//  - the archive holds a consistent copy made by SQLite and checked, never the live file; it is
//    written under a temporary name, read back and only then put in the old archive's place;
//  - a restore runs only while no other program holds the database (error 3356 otherwise, nothing
//    touched), unpacks into a folder of its own, checks the database found there and only then
//    writes it into the live one; an archive never plants the audit database, journals or lock files;
//  - a failure is told through Cofrelo's error routine, leaves the database and the old archive as
//    they were, and writes no run record.
#include <QString>
#include <functional>

namespace Cofrelo {

struct Opções {
  bool cofrelo = true;                // optOpção(0): backup; false: restore
  QString destino;                    // txtNome_Do_Arquivo, as typed
  bool compactar_dados = true;        // chkCompactar_Dados_MDB
  bool compactar_manutenção = false;  // chkCompactar_Manutenção_MDB
  bool compactar_dlls = false;        // chkCompactar_DLL´s_MDB
};

// The files of the run.
QString Banco_de_Dados();        // <program folder>/Dados/Dados.Mdb
QString Banco_Manutenção();      // <program folder>/Dados/Manutenção.Mdb
QString Cópia_Padrão();          // <program folder>/Dados/Cópia do Banco de Dados.Zip
// <program folder>/Dados/Cofrelo.Tmp: a restore unpacks into a new folder of this name followed by
// "-" and six characters of its own, made for the run and removed after it.
QString Pasta_Restauração();
// The most a restore unpacks: the largest database the format allows (a backup of any database this
// system can hold comes back), and never more than the disk has free.
inline constexpr qint64 Limite_Restauração = 2LL * 1024 * 1024 * 1024;
// The package's database and marker, below var_Pasta_Programas.
QString Banco_DLLs();
QString Marcador_DLLs();

// The status texts of a run, in order, go to `status` (which lets the window repaint).
using Exibe_Status = std::function<void(const QString& texto)>;

// Runs a backup or a restore. Errors go to Funções_Sistema::Trata_Erro with "frmCofrelo" and
// "cmdOk_Click" and stop the run. True when the run was completed and its record written.
bool Executa_Cofrelo(const Opções& opções, const Exibe_Status& status);

// Removes what a killed run left: Compactado.Mdb beside each database, the restore's folders, and
// the temporary archive beside `destino`. A link left at one of these names goes as a link: nothing
// behind it is touched.
void Remove_Sobras(const QString& destino);

}  // namespace Cofrelo
