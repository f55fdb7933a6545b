/*
 * Builds the SQLite databases the Cofrelo tests start from, drives a run inside the test's process
 * and reads back what it left. Building, querying and damaging all go through
 * ado::openDatabaseFile, and each helper closes its connection before returning, so none of them
 * holds the file when a run or a child process opens it. CofreloTest resets the Funções_Sistema
 * state around each test and supplies the options that Executa takes. A typical test calls
 * Cria_Banco, then Executa, then compares through Consulta, Contagens or log().
 */
#include "backup/cofrelo_fixture.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "backup/funções_sistema.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "platform/text/cp1252.h"

namespace cofrelotest {
namespace {

// A failed ASSERT returns from this function alone: the test is marked failed, but the caller goes
// on to its next statement.
void exec(sqlite3* db, const QString& sql) {
  char* erro = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &erro), SQLITE_OK) << erro;
}

}  // namespace

// Cria_Tabela creates the file and closes it, which is why the second open here passes false: the
// database must already exist by then.
void Cria_Banco(const QString& caminho, int linhas, const QString& marca, bool apaga) {
  QFile::remove(caminho);
  Cria_Tabela(caminho, QStringLiteral("tblPergunta"), linhas, marca, apaga);
  sqlite3* db = nullptr;
  ASSERT_EQ(ado::openDatabaseFile(caminho, false, &db), SQLITE_OK);
  exec(db, QStringLiteral("CREATE TABLE tblConfigur (Razão_Social TEXT COLLATE JET)"));
  exec(db, QStringLiteral("INSERT INTO tblConfigur VALUES ('Á Empresa')"));
  // The database layer's records of its columns and indexes, as every database of the system has.
  exec(db, QStringLiteral("CREATE TABLE \"~JetColumns\" (TableName TEXT NOT NULL, ColumnName TEXT NOT NULL, "
                          "JetType INTEGER NOT NULL, DefinedSize INTEGER NOT NULL DEFAULT 0, AllowZeroLength INTEGER "
                          "NOT NULL DEFAULT 0, IsAutoIncrement INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (TableName, "
                          "ColumnName))"));
  exec(db, QStringLiteral("CREATE TABLE \"~JetIndexes\" (TableName TEXT NOT NULL, IndexName TEXT NOT NULL, "
                          "SqliteName TEXT NOT NULL, KeyKind INTEGER NOT NULL DEFAULT 0, Columns TEXT NOT NULL, "
                          "PRIMARY KEY (TableName, IndexName))"));
  exec(db, QStringLiteral("INSERT INTO \"~JetColumns\" (TableName, ColumnName, JetType, DefinedSize) "
                          "VALUES ('tblConfigur', 'Razão_Social', 202, 50)"));
  sqlite3_close(db);
}

// The table must not exist yet, since CREATE TABLE fails on a second call with the same name.
void Cria_Tabela(const QString& caminho, const QString& tabela, int linhas, const QString& marca, bool apaga) {
  sqlite3* db = nullptr;
  ASSERT_EQ(ado::openDatabaseFile(caminho, true, &db), SQLITE_OK);
  exec(db, QStringLiteral(
               "CREATE TABLE %1 (Pergunta TEXT COLLATE JET, Código_Pergunta INTEGER PRIMARY KEY "
               "AUTOINCREMENT, Resposta_Correta TEXT COLLATE JET, Resposta_Incorreta_1 TEXT COLLATE JET, "
               "Resposta_Incorreta_2 TEXT COLLATE JET, Resposta_Incorreta_3 TEXT COLLATE JET, Tipo TEXT COLLATE JET)").arg(tabela));
  exec(db, QStringLiteral("CREATE UNIQUE INDEX idx%1 ON %1 (Pergunta COLLATE JET)").arg(tabela));
  // One transaction around all the inserts spares a commit to disk per row, which counts with
  // tables of 60000 rows.
  exec(db, QStringLiteral("BEGIN"));
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     QStringLiteral("INSERT INTO %1 (Pergunta, Resposta_Correta, Resposta_Incorreta_1, "
                                    "Resposta_Incorreta_2, Resposta_Incorreta_3, Tipo) VALUES (?1, ?2, ?2, ?2, ?2, 'B')")
                         .arg(tabela).toUtf8().constData(),
                     -1, &st, nullptr);
  for (int i = 0; i < linhas; ++i) {
    // The row number keeps each Pergunta distinct, as the unique index requires.
    const QByteArray pergunta = (QStringLiteral("Pergunta número %1 sobre o tema de %2?").arg(i).arg(marca)).toUtf8();
    // Scatters the numbers instead of letting them rise with i: rows 0, 1 and 2 get 0, 7919 and
    // 5831. The int product holds up to i = 271181. The answer begins with `marca`, so its first
    // characters tell which database a row came from.
    const QByteArray resposta = (marca + QStringLiteral(" resposta ") + QString::number(i * 7919 % 10007)).toUtf8();
    // TRANSIENT makes SQLite copy the text, because the statement keeps its bindings after the
    // reset while these buffers die with the iteration.
    sqlite3_bind_text(st, 1, pergunta.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, resposta.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  exec(db, QStringLiteral("COMMIT"));
  // Codes start at 1, so 300 rows lose 4, 8, ... 300 and 225 remain.
  if (apaga) exec(db, QStringLiteral("DELETE FROM ") + tabela + QStringLiteral(" WHERE Código_Pergunta % 4 = 0"));
  sqlite3_close(db);
}

// An empty answer can also mean a NULL or an empty text, so it does not prove a failure.
QString Consulta(const QString& caminho, const QString& sql) {
  if (!QFileInfo::exists(caminho)) return {};
  sqlite3* db = nullptr;
  if (ado::openDatabaseFile(caminho, false, &db) != SQLITE_OK) return {};
  sqlite3_stmt* st = nullptr;
  QString valor;
  if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    valor = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return valor;
}

QStringList Contagens(const QString& caminho) {
  // Leaves out SQLite's own tables, such as the sqlite_sequence that AUTOINCREMENT brings, and the
  // "~Jet" records. A Cria_Banco of 300 rows with `apaga` gives "tblConfigur=1" and
  // "tblPergunta=225".
  const QStringList tabelas =
      Consulta(caminho, QStringLiteral("SELECT group_concat(name, '|') FROM (SELECT name FROM sqlite_schema WHERE "
                                       "type = 'table' AND name NOT LIKE 'sqlite%' AND name NOT LIKE '~%' ORDER BY name)"))
          .split(u'|', Qt::SkipEmptyParts);
  QStringList contagens;
  for (const QString& tabela : tabelas)
    contagens << tabela + u'=' + Consulta(caminho, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(tabela));
  return contagens;
}

void Corrompe_Índice(const QString& caminho) {
  sqlite3* db = nullptr;
  ASSERT_EQ(ado::openDatabaseFile(caminho, false, &db), SQLITE_OK);
  // The opener forbids writing the schema directly; this damage is done on purpose.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
  exec(db, QStringLiteral("PRAGMA writable_schema=ON"));
  // Changes the definition while the index entries still hold Pergunta texts. A later connection
  // reads the new text and looks for Tipo values that are not there, so the table needs rows for
  // the damage to show.
  exec(db, QStringLiteral("UPDATE sqlite_schema SET sql = 'CREATE INDEX idxtblPergunta ON tblPergunta (Tipo COLLATE JET)' "
                          "WHERE name = 'idxtblPergunta'"));
  sqlite3_close(db);
}

QString Integridade(const QString& caminho) { return Consulta(caminho, QStringLiteral("PRAGMA integrity_check")); }

// Both flags stay false when the run returns false without ending the program. Status texts
// received before a ProgramEnded are kept.
Resultado Executa(const Cofrelo::Opções& opções) {
  Resultado resultado;
  try {
    resultado.completo =
        Cofrelo::Executa_Cofrelo(opções, [&](const QString& texto) { resultado.status << texto; });
  } catch (const desktop::ProgramEnded&) {
    resultado.encerrou = true;
  }
  return resultado;
}

void CofreloTest::SetUp() {
  ProgramFolderTest::SetUp();
  // These variables outlive the fixture object, so a value left by an earlier test would reach
  // this one.
  Funções_Sistema::var_Pasta_Programas.clear();
  Funções_Sistema::var_Operação_Atual = QStringLiteral("Efetuando cofrelo do banco de dados");
  Funções_Sistema::var_Usuário_Atual.clear();
}

void CofreloTest::TearDown() {
  Funções_Sistema::var_Pasta_Programas.clear();
  ProgramFolderTest::TearDown();
}

// Leaves `cofrelo` at its default, which selects the backup; restauração() has to turn it off. The
// same archive is the target of one and the source of the other.
Cofrelo::Opções CofreloTest::backup() const {
  Cofrelo::Opções opções;
  opções.destino = cópia();
  return opções;
}

Cofrelo::Opções CofreloTest::restauração() const {
  Cofrelo::Opções opções;
  opções.cofrelo = false;
  opções.destino = cópia();
  return opções;
}

QString CofreloTest::log() const { return text::fromCp1252(readFile(QStringLiteral("Log de Ocorrências.Log"))); }

QStringList CofreloTest::conteúdo(const QString& pasta) const {
  // Hidden entries and subfolders are listed too, so a work file or folder left behind by a run
  // shows up in the comparison.
  QStringList nomes = QDir(file(pasta)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  // The lock files the programs keep beside the databases they open (written in this letter case).
  nomes.removeIf([](const QString& nome) { return nome.endsWith(QStringLiteral(".ldb")); });
  return nomes;
}

}  // namespace cofrelotest
