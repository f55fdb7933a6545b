// Each error number of the layer, raised by the situation that causes it.
#include <sqlite3.h>

#include <QFile>

#include <gtest/gtest.h>

#include "platform/ado/ado_fixture.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"

using namespace adotest;
using ado::adInteger;
using ado::adWChar;

namespace {

// Both tests start from one open connection and a table holding the single row 'Supervisor'. The
// cases rely on that: the key on Usuário makes a second 'Supervisor' a duplicate, and the one row
// makes a second MoveNext go too far.
class AdoErrorsTest : public AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    db = createDatabase();
    // Usuário is the primary key and holds at most 20 characters. Código_Usuário is numbered by
    // the database, so the inserts name Usuário alone.
    buildTable(catalog, "tblUsuário", {{"Usuário", adWChar, 20}, {"Código_Usuário", adInteger, 0, true}},
               {"idxCódigo_Usuário:Código_Usuário"}, {"idxUsuário:1:Usuário"});
    db->Execute("Insert Into tblUsuário (Usuário) Values ('Supervisor')");
  }
  void TearDown() override {
    // The timeout is set by a free function and not on a connection, so the 200 ms of the lock
    // test would otherwise stay in force for tests that run later in the same process.
    ado::setBusyTimeoutMs(15000);
    AdoTest::TearDown();
  }
  ado::ConnectionPtr db;
};

TEST_F(AdoErrorsTest, EachSituationRaisesItsNumber) {
  // Written before the cases run, since one of them opens it as a database and must fail on its
  // content, not on its absence.
  writeFile("Dados/Texto.Mdb", "this is not a database, it is a text file that happens to be long enough");
  struct Case {
    const char* situation;
    std::function<void()> run;
    int number;
    // Matched with contains, so the rest of the message may vary.
    const char* description;  // a part of the description
  };
  // The cases run in this order on the same db, so each must leave the connection open, outside a
  // transaction, and the table with its one row. 'SUPERVISOR' differs from the stored key only in
  // case and still counts as a duplicate; the 26 letters of the alphabet exceed the column's 20.
  const std::vector<Case> cases = {
      {"a duplicate key", [&] { db->Execute("Insert Into tblUsuário (Usuário) Values ('SUPERVISOR')"); },
       ado::errMultipleStep, "As alterações solicitadas"},
      {"a text too long for its column",
       [&] { db->Execute("Insert Into tblUsuário (Usuário) Values ('abcdefghijklmnopqrstuvwxyz')"); },
       ado::errMultipleStep, "várias etapas"},
      {"a file that is not there", [&] { ado::make_connection()->Open(openString("Nada.Mdb")); }, ado::errGeneral,
       "Não foi possível localizar o arquivo"},
      {"a file that is no database", [&] { ado::make_connection()->Open(openString("Texto.Mdb")); }, ado::errGeneral,
       "Formato de banco de dados"},
      {"a primary key left Null", [&] { db->Execute("Insert Into tblUsuário (Usuário) Values (Null)"); },
       ado::errGeneral, "nulo"},
      {"no current row", [&] { db->Execute("Select * From tblUsuário Where Usuário = 'x'")->Fields(0).Value(); },
       ado::adErrNoCurrentRecord, "BOF ou EOF"},
      {"moving past the end",
       [&] {
         auto rs = db->Execute("Select * From tblUsuário");
         // With one row, this first move only reaches EOF, which is allowed; the second one, from
         // EOF, raises the error.
         rs->MoveNext();
         rs->MoveNext();
       },
       ado::adErrNoCurrentRecord, "registro atual"},
      {"an unknown field", [&] { db->Execute("Select * From tblUsuário")->Fields("Senha"); }, ado::adErrItemNotFound,
       "O item não pode ser encontrado"},
      {"an unknown table in the catalog", [&] { catalog->Tables("tblSenha"); }, ado::adErrItemNotFound, "item"},
      {"a closed recordset",
       [&] {
         auto rs = db->Execute("Select * From tblUsuário");
         rs->Close();
         rs->EOF_();
       },
       ado::adErrObjectClosed, "fechado"},
      {"a closed connection", [&] { ado::make_connection()->Execute("Select * From tblUsuário"); },
       ado::adErrObjectClosed, "fechado"},
      {"a transaction on a closed connection", [&] { ado::make_connection()->BeginTrans(); }, ado::adErrObjectClosed,
       "fechado"},
      {"opening an open connection", [&] { db->Open(openString("Dados.Mdb")); }, ado::adErrObjectOpen, "aberto"},
      {"opening an open recordset",
       [&] {
         // Execute returns a recordset that is already open, so the Open after it is refused.
         auto rs = db->Execute("Select * From tblUsuário");
         rs->Open("tblUsuário", db);
       },
       ado::adErrObjectOpen, "aberto"},
      {"a source set on an open recordset", [&] { db->Execute("Select * From tblUsuário")->setSource("x"); },
       ado::adErrObjectOpen, "aberto"},
      {"a missing table in SQL", [&] { db->Execute("Select * From tblSenha"); }, ado::errTableNotFound, "tblSenha"},
      {"a missing table opened by name", [&] { ado::make_recordset()->Open("tblSenha", db, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect); },
       ado::errTableNotFound, "tblSenha"},
      {"an apostrophe in typed text", [&] { db->Execute("Select * From tblUsuário Where Usuário >= 'D'Ávila'"); },
       ado::errSyntax, "Erro de sintaxe"},
      {"a misspelt column", [&] { db->Execute("Select * From tblUsuário Where Usuario = 'x'"); },
       ado::errMissingParameter, "Nenhum valor"},
      {"a text that is no date", [&] { db->Execute("Select * From tblUsuário Where CDate('abc') Is Null"); },
       ado::errTypeMismatch, "Tipo de dados incompatível"},
      {"a commit without a transaction", [&] { db->CommitTrans(); }, ado::errNoTransaction, "Nenhuma transação"},
      {"a second transaction on one connection",
       [&] {
         db->BeginTrans();
         try {
           db->BeginTrans();
         } catch (...) {
           // Ends the outer transaction, which the refused BeginTrans left running, so the next
           // cases find db outside one; the rethrow lets errorOf see the number.
           db->RollbackTrans();
           throw;
         }
       },
       ado::errGeneral, "aninhadas"},
      {"closing inside a transaction",
       [&] {
         db->BeginTrans();
         try {
           db->Close();
         } catch (...) {
           // The refused Close leaves the connection open with its transaction pending, so it can
           // still be rolled back here.
           db->RollbackTrans();
           throw;
         }
       },
       ado::adErrInTransaction, "transação"},
      {"another provider", [&] { ado::make_connection()->Open("Provider=SQLOLEDB;Data Source=x"); },
       ado::adErrProviderNotFound, "provedor"},
  };
  for (const Case& c : cases) {
    QString description;
    EXPECT_EQ(errorOf(c.run, &description), c.number) << c.situation << ": " << description.toStdString();
    EXPECT_TRUE(description.contains(c.description)) << c.situation << ": " << description.toStdString();
  }
  // None of the refused inserts left a row behind, and db outlived the refused Open and Close.
  EXPECT_EQ(scalar(db, "Select Count (*) From tblUsuário").toInt(), 1);
  EXPECT_EQ(db->State(), ado::adStateOpen);
}

TEST_F(AdoErrorsTest, ADatabaseLockedByAnotherHandleFailsAfterTheTimeout) {
  ado::setBusyTimeoutMs(200);
  auto other = ado::make_connection();  // the program's handle on the file waits only 0.2 s now
  db->Close();
  other->Open(openString("Dados.Mdb"));
  // Another program's handle: a plain one, which is none of this program's.
  sqlite3* raw = nullptr;
  // Without the create flag, a wrong path fails here instead of making an empty file and locking
  // that.
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(App::File("Dados/Dados.Mdb")).constData(), &raw, SQLITE_OPEN_READWRITE,
                            nullptr),
            SQLITE_OK);
  // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first statement.
  ASSERT_EQ(sqlite3_exec(raw, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  QString description;
  EXPECT_EQ(errorOf([&] { other->Execute("Insert Into tblUsuário (Usuário) Values ('Ana')"); }, &description),
            ado::errGeneral);
  // errGeneral also covers a missing file and a Null key, so the text is what tells a lock apart.
  EXPECT_TRUE(description.contains("bloqueado")) << description.toStdString();
  sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(raw);
  // The same insert now succeeds on the same connection: the failed attempt left it usable and
  // stored no 'Ana', which would have been a duplicate key.
  EXPECT_EQ(errorOf([&] { other->Execute("Insert Into tblUsuário (Usuário) Values ('Ana')"); }), 0);
}

}  // namespace
