#pragma once
// A program folder for Cofrelo's tests: databases made through the programs' own opener (a text
// column and an index in the Jet collation, as the real tables have), archives, the run driven
// without its window, and the outcome read back.
#include <QString>
#include <QStringList>

#include "backup/cofrelo.h"
#include "support/program_folder.h"

namespace cofrelotest {

// Makes (or replaces) a database with `linhas` rows shaped like tblPergunta in tblPergunta, every
// text set to `marca`, then deletes every fourth row when `apaga` (so that compaction has work).
void Cria_Banco(const QString& caminho, int linhas, const QString& marca = QStringLiteral("velho"),
                bool apaga = false);
// Adds a table shaped like tblPergunta to a database (made when missing), filled the same way.
void Cria_Tabela(const QString& caminho, const QString& tabela, int linhas, const QString& marca = QStringLiteral("velho"),
                 bool apaga = false);
// "table=count" for every table, in name order; empty when the file cannot be read.
QStringList Contagens(const QString& caminho);
// The first column of the first row of `sql`, as text ("" on any failure).
QString Consulta(const QString& caminho, const QString& sql);
// Points tblPergunta's index at another column behind SQLite's back: the integrity check fails.
void Corrompe_Índice(const QString& caminho);
// PRAGMA integrity_check's answer.
QString Integridade(const QString& caminho);

// What one run did.
struct Resultado {
  bool completo = false;      // the run returned true
  bool encerrou = false;      // the error routine ended the program
  QStringList status;         // the status texts, in order
};

// Runs `opções` in this process with the test's fake desktop; the program's end is caught.
Resultado Executa(const Cofrelo::Opções& opções);

class CofreloTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  QString dados() const { return file(QStringLiteral("Dados/Dados.Mdb")); }
  QString cópia() const { return file(QStringLiteral("Dados/Cópia do Banco de Dados.Zip")); }
  Cofrelo::Opções backup() const;
  Cofrelo::Opções restauração() const;
  // The log as text (CR LF kept), decoded from Windows-1252.
  QString log() const;
  // What a folder holds, names only, in name order, but for the lock files (".ldb") the programs keep
  // beside the databases they open.
  QStringList conteúdo(const QString& pasta) const;
};

}  // namespace cofrelotest
