// Row locks between copies of the program: a pessimistic edit holds its row against every other
// Connection, in this program and in another one, until Update, CancelUpdate or Close (outside a
// transaction), the transaction's end, or the end of the holder, a killed holder included.
#include <QDeadlineTimer>
#include <QFileInfo>
#include <cstdio>
#include <iostream>
#include <string>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/ado/ado_fixture.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "support/child_process.h"

using namespace adotest;
using ado::adInteger;
using ado::adWChar;

namespace {

ado::RecordsetPtr openTable(const ado::ConnectionPtr& connection, const QString& table = "tblPergunta") {
  auto rs = ado::make_recordset();
  rs->Open(table, connection, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  return rs;
}

// Moves to the row with the code and puts it into editing the way the lock routine does: the first
// field written with its own value. Returns the error number, 0 when the row was taken.
int lockRow(const ado::RecordsetPtr& rs, int code) {
  rs->setIndex("idxCódigo_Pergunta");
  rs->Seek(code);
  return errorOf([&] { rs->Fields(0).setValue(rs->Fields(0).Value()); });
}

// Another copy of the program: takes the row given, says LOCKED, and holds it until told to quit
// (it then ends without saving) or until it is killed.
CHILD_ROUTINE("ado-row-holder") {
  auto db = ado::make_connection();
  db->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=") + args.value(0) +
           QStringLiteral(";Jet OLEDB:Database Password=pravo"));
  auto rs = openTable(db);
  const int error = lockRow(rs, args.value(1).toInt());
  std::printf("%s\n", error == 0 ? "LOCKED" : "REFUSED");
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line))
    if (line == "quit") break;
  std::_Exit(0);  // the end of the program, with the row still in editing
}

class RowLocksTest : public AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    principal = createDatabase();
    buildTable(catalog, "tblPergunta", {{"Pergunta", adWChar, 124}, {"Código_Pergunta", adInteger, 0, true}},
               {"idxCódigo_Pergunta:Código_Pergunta"});
    for (const char* p : {"um", "dois", "três"})
      principal->Execute(QStringLiteral("Insert Into tblPergunta (Pergunta) Values ('%1')").arg(p));
    secundária = openDatabase();
    mine = openTable(principal);
    theirs = openTable(secundária);
  }
  ado::ConnectionPtr principal, secundária;
  ado::RecordsetPtr mine, theirs;
};

// Two connections of one program conflict as two programs do, but the refusal says the holder is
// the program itself (3218): no wait could free the row.
TEST_F(RowLocksTest, AnEditHoldsItsRowAgainstAnotherConnectionUntilUpdate) {
  ASSERT_EQ(lockRow(mine, 1), 0);
  QString description;
  theirs->setIndex("idxCódigo_Pergunta");
  EXPECT_EQ(errorOf([&] { theirs->Seek(1); theirs->Fields(0).setValue("x"); }, &description), ado::errLockedByThisProgram);
  EXPECT_TRUE(description.contains("bloqueado")) << description.toStdString();
  EXPECT_EQ(theirs->EditMode(), ado::adEditNone);
  EXPECT_EQ(errorOf([&] { theirs->Delete(); }), ado::errLockedByThisProgram);
  EXPECT_EQ(lockRow(theirs, 2), 0);  // another row of the same table edits freely
  theirs->Fields(0).setValue("DOIS");
  theirs->Update();
  mine->Fields(0).setValue("UM");
  mine->Update();  // outside a transaction: the row goes free now
  EXPECT_EQ(lockRow(theirs, 1), 0);
  theirs->CancelUpdate();
  EXPECT_EQ(column(principal, "Select * From tblPergunta", "Pergunta"), (QStringList{"UM", "DOIS", "três"}));
}

// A row taken inside a transaction, saved or not, stays taken until the transaction ends.
TEST_F(RowLocksTest, InsideATransactionTheRowStaysLockedUntilCommitOrRollback) {
  struct Case {
    bool save, commit;
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    principal->BeginTrans();
    ASSERT_EQ(lockRow(mine, 1), 0);
    if (c.save) {
      mine->Fields(0).setValue(c.commit ? "salvo" : "desfeito");
      mine->Update();
    } else {
      mine->CancelUpdate();
    }
    EXPECT_EQ(lockRow(theirs, 1), ado::errLockedByThisProgram) << c.save << c.commit;
    ASSERT_EQ(lockRow(mine, 1), 0) << c.save << c.commit;  // its own holder takes it again
    mine->CancelUpdate();
    if (c.commit)
      principal->CommitTrans();
    else
      principal->RollbackTrans();
    EXPECT_EQ(lockRow(theirs, 1), 0) << c.save << c.commit;
    theirs->CancelUpdate();
  }
  EXPECT_EQ(scalar(principal, "Select Pergunta From tblPergunta Where Código_Pergunta = 1").toString(), "salvo");
}

// A deletion that fails inside a transaction keeps its row taken until the transaction ends, as a
// failed update does: another copy of the program finds it taken until then.
TEST_F(RowLocksTest, AFailedDeletionInsideATransactionKeepsItsRowUntilTheEnd) {
  {
    sqlite3* dados = nullptr;
    ASSERT_EQ(ado::openDatabaseFile(App::File(QStringLiteral("Dados/Dados.Mdb")), false, &dados), SQLITE_OK);
    const int rc = sqlite3_exec(dados,
                                "CREATE TRIGGER \"Recusa\" BEFORE DELETE ON \"tblPergunta\" "
                                "BEGIN SELECT RAISE(ABORT, 'recusada'); END",
                                nullptr, nullptr, nullptr);
    sqlite3_close(dados);
    ASSERT_EQ(rc, SQLITE_OK);
  }
  const QString path = App::File("Dados\\Dados.Mdb");
  // What another copy finds when it tries to take the row.
  auto outraCópia = [&] {
    auto holder = testsupport::startChild("ado-row-holder", {path, "2"});
    while (!holder->canReadLine() && holder->waitForReadyRead(20000)) {
    }
    const QString said = QString::fromUtf8(holder->readLine()).trimmed();
    holder->write("quit\n");
    holder->waitForBytesWritten(5000);
    holder->waitForFinished(10000);
    return said == QStringLiteral("LOCKED") ? QStringLiteral("livre")
           : said == QStringLiteral("REFUSED") ? QStringLiteral("tomada")
                                               : said;
  };
  for (bool commit : {true, false}) {
    principal->BeginTrans();
    mine->setIndex("idxCódigo_Pergunta");
    mine->Seek(2);
    EXPECT_NE(errorOf([&] { mine->Delete(); }), 0) << commit;
    EXPECT_EQ(outraCópia(), QStringLiteral("tomada")) << commit;
    if (commit)
      principal->CommitTrans();
    else
      principal->RollbackTrans();
    EXPECT_EQ(outraCópia(), QStringLiteral("livre")) << commit;
  }
  EXPECT_EQ(scalar(principal, "Select Count (*) From tblPergunta").toInt(), 3);
}

TEST_F(RowLocksTest, ATransactionsNeighbouringRowsGoFreeAtItsEndButTheOneStillInEditing) {
  principal->BeginTrans();
  for (int code : {1, 3}) {
    ASSERT_EQ(lockRow(mine, code), 0);
    mine->Fields(0).setValue("salvo");
    mine->Update();
  }
  auto other = openTable(principal);
  ASSERT_EQ(lockRow(other, 2), 0);  // in the middle, still in editing when the transaction ends
  for (int code : {1, 2, 3}) EXPECT_EQ(lockRow(theirs, code), ado::errLockedByThisProgram) << code;
  principal->CommitTrans();
  EXPECT_EQ(lockRow(theirs, 1), 0);
  theirs->CancelUpdate();
  EXPECT_EQ(lockRow(theirs, 3), 0);
  theirs->CancelUpdate();
  EXPECT_EQ(lockRow(theirs, 2), ado::errLockedByThisProgram);
  other->CancelUpdate();
  EXPECT_EQ(lockRow(theirs, 2), 0);
  theirs->CancelUpdate();

  // The same code in another table is another row.
  buildTable(catalog, "tblOutra", {{"Pergunta", adWChar, 124}, {"Código_Pergunta", adInteger, 0, true}},
             {"idxCódigo_Pergunta:Código_Pergunta"});
  principal->Execute("Insert Into tblOutra (Pergunta) Values ('um')");
  ASSERT_EQ(lockRow(mine, 1), 0);
  auto outra = openTable(secundária, "tblOutra");
  EXPECT_EQ(lockRow(outra, 1), 0);
}

TEST_F(RowLocksTest, CancelUpdateCloseAndReleaseFreeTheRow) {
  ASSERT_EQ(lockRow(mine, 3), 0);
  mine->CancelUpdate();
  ASSERT_EQ(lockRow(theirs, 3), 0);
  theirs->Close();
  ASSERT_EQ(lockRow(mine, 3), 0);
  mine = ado::make_recordset();  // the role released: the old recordset goes, and its lock
  theirs = openTable(secundária);
  EXPECT_EQ(lockRow(theirs, 3), 0);
  // A deletion waits for nobody's edit but its own.
  mine = openTable(principal);
  mine->setIndex("idxCódigo_Pergunta");
  mine->Seek(3);
  EXPECT_EQ(errorOf([&] { mine->Delete(); }), ado::errLockedByThisProgram);
  theirs->Update();
  mine->Delete();
  EXPECT_EQ(scalar(principal, "Select Count (*) From tblPergunta").toInt(), 2);
}

TEST_F(RowLocksTest, AnotherProgramsEditIsRefusedUntilItEndsOrIsKilled) {
  const QString path = App::File("Dados\\Dados.Mdb");
  for (bool kill : {false, true}) {
    auto holder = testsupport::startChild("ado-row-holder", {path, "2"});
    ASSERT_TRUE(testsupport::waitForLine(*holder, "LOCKED")) << QString::fromUtf8(holder->readAllStandardError()).toStdString();
    QString description;
    mine->setIndex("idxCódigo_Pergunta");
    mine->Seek(2);
    EXPECT_EQ(errorOf([&] { mine->Fields(0).setValue("dois"); }, &description), ado::errGeneral) << kill;
    EXPECT_TRUE(description.contains("bloqueado"));
    EXPECT_EQ(lockRow(mine, 1), 0);  // the other rows of the table edit freely
    mine->CancelUpdate();
    EXPECT_EQ(lockRow(mine, 3), 0);
    mine->CancelUpdate();
    if (kill) {
      holder->kill();
    } else {
      holder->write("quit\n");
      holder->waitForBytesWritten(5000);
    }
    ASSERT_TRUE(holder->waitForFinished(10000));
    EXPECT_EQ(lockRow(mine, 2), 0) << kill;
    mine->CancelUpdate();
  }
  EXPECT_TRUE(QFileInfo::exists(App::File("Dados\\Dados.ldb")));  // the lock file beside the database
}

}  // namespace
