/*
 * Writes rows into Dados.Mdb through ADO recordsets and supplies two child routines that hold a
 * lock from a second process. The Inicia_ functions start a child by its routine name, and their
 * arguments reach it by position in `args`. Each child takes its lock, prints READY and then
 * blocks on its input, so a test must wait for READY before it counts on the lock.
 */
#include "support/registros.h"

#include <sqlite3.h>

#include <QFile>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/ado/ado.h"
#include "platform/ado/ado_fixture.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "shared/tabelas_fixture.h"
#include "support/child_process.h"

CHILD_ROUTINE("leitor") {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(args.value(0)).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    return 2;
  // BEGIN alone takes no lock in SQLite; the SELECT after it takes the shared lock, which then
  // lasts until COMMIT.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
  std::printf("READY\n");
  // Output to a pipe is buffered, so without the flush the parent would not see READY while this
  // process waits for input.
  std::fflush(stdout);
  std::string linha;
  while (std::getline(std::cin, linha))
    if (linha == "fim") break;
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return 0;
}

namespace testsupport {

namespace {

// Args: the program folder, the table, and optionally the index and the key of the row.
CHILD_ROUTINE("trava-linha") {
  auto conexão = ado::make_connection();
  conexão->Open(tabelastest::connectionString(args.value(0), "Dados.Mdb"));
  auto tabela = ado::make_recordset();
  tabela->Open(args.value(1), conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  // Inicia_Cópia_Travando passes empty strings for an omitted index and key; the recordset then
  // stays on the row where Open left it.
  if (!args.value(2).isEmpty()) {
    tabela->setIndex(args.value(2));
    tabela->Seek(args.value(3));
  }
  // Assigning a field its own value begins an edit, which locks the row under adLockPessimistic.
  // Update is not called, so no change is stored.
  tabela->Fields(0).setValue(tabela->Fields(0).Value());
  std::printf("READY\n");
  std::fflush(stdout);
  std::string linha;
  while (std::getline(std::cin, linha))
    if (linha == "fim") break;
  return 0;
}

}  // namespace

void EstadoLimpoTest::SetUp() {
  ProgramFolderTest::SetUp();
  Reinicia_Estado_Compartilhado();
}

void EstadoLimpoTest::TearDown() {
  Reinicia_Estado_Compartilhado();
  ProgramFolderTest::TearDown();
}

int Insere_Linha(const QString& tabela, Valores valores, const ado::ConnectionPtr& conexão) {
  auto rs = ado::make_recordset();
  if (conexão)
    rs->Open(tabela, conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  else
    rs->Open(tabela, adotest::openString(QStringLiteral("Dados.Mdb")), ado::adOpenKeyset, ado::adLockPessimistic,
             ado::adCmdTableDirect);
  rs->AddNew();
  for (const auto& [coluna, valor] : valores) rs->Fields(QString::fromUtf8(coluna)).setValue(valor);
  rs->Update();
  // Fields count from 0, so this is the second one; it is read before Close ends access to the
  // row.
  const int código = rs->Fields(1).Value().toInt();
  rs->Close();
  return código;
}

void Acrescenta_Linhas(const QString& tabela, int quantas, const std::function<void(ado::Recordset&, int)>& preenche) {
  auto conexão = ado::make_connection();
  conexão->Open(adotest::openString(QStringLiteral("Dados.Mdb")));
  auto rs = ado::make_recordset();
  rs->Open(tabela, conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  conexão->BeginTrans();
  for (int n = 1; n <= quantas; ++n) {
    rs->AddNew();
    preenche(*rs, n);
    rs->Update();
  }
  conexão->CommitTrans();
  rs->Close();
  conexão->Close();
}

std::unique_ptr<QProcess> Inicia_Leitor(const QString& banco) { return startChild(QStringLiteral("leitor"), {banco}); }

std::unique_ptr<QProcess> Inicia_Cópia_Travando(const QString& pasta, const QString& tabela, const QString& índice,
                                                const QString& chave) {
  return startChild(QStringLiteral("trava-linha"), {pasta, tabela, índice, chave});
}

}  // namespace testsupport
