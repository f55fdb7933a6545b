// Transactions: the Connections on one file commit and roll back as one; a second program reads
// while the first writes, and waits instead of failing while the first holds or commits its writes.
#include <sqlite3.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>
#include <gtest/gtest.h>

#include "platform/ado/ado_fixture.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "support/child_process.h"

using namespace adotest;
using ado::adInteger;
using ado::adWChar;

namespace {

QString connectionFor(const QString& path) {
  return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=") + path +
         QStringLiteral(";Jet OLEDB:Database Password=pravo");
}

void say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

void waitFor(const char* word) {
  std::string line;
  while (std::getline(std::cin, line))
    if (line == word) return;
}

// Counts the rows, then (after "write") adds one outside any transaction and tells how long it
// waited for the other program.
CHILD_ROUTINE("ado-reader-writer") {
  auto db = ado::make_connection();
  db->Open(connectionFor(args.value(0)));
  say(QStringLiteral("COUNT %1").arg(db->Execute("Select Count (*) From tblUsuário")->Fields(0).Value().toInt()));
  waitFor("write");
  QElapsedTimer timer;
  timer.start();
  db->Execute("Insert Into tblUsuário (Usuário) Values ('Filho')");
  say(QStringLiteral("WROTE %1").arg(timer.elapsed()));
  return 0;
}

// Reads once "read" arrives and tells how long the read took.
CHILD_ROUTINE("ado-reader") {
  auto db = ado::make_connection();
  db->Open(connectionFor(args.value(0)));
  say("READY");
  waitFor("read");
  QElapsedTimer timer;
  timer.start();
  const int n = db->Execute("Select Count (*) From tblUsuário")->Fields(0).Value().toInt();
  say(QStringLiteral("READ %1 %2").arg(n).arg(timer.elapsed()));
  return 0;
}

QString readLine(QProcess& child, const QString& prefix) {
  QDeadlineTimer deadline(20000);
  while (!deadline.hasExpired()) {
    if (child.canReadLine() || child.waitForReadyRead(50)) {
      while (child.canReadLine()) {
        const QString line = QString::fromUtf8(child.readLine()).trimmed();
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed();
      }
    } else if (child.state() == QProcess::NotRunning) {
      break;
    }
  }
  return QStringLiteral("<none: %1>").arg(QString::fromUtf8(child.readAllStandardError()));
}

class TransactionsTest : public AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    principal = createDatabase();
    buildTable(catalog, "tblUsuário", {{"Usuário", adWChar, 20}, {"Código_Usuário", adInteger, 0, true}});
    secundária = ado::make_connection();
    secundária->Open(openString("Dados.Mdb"));
    path = App::File("Dados\\Dados.Mdb");
  }
  // Rows as another handle (another program) sees them: only what was committed.
  int committedRows() {
    sqlite3* raw = nullptr;
    EXPECT_EQ(ado::openDatabaseFile(path, false, &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, "SELECT count(*) FROM \"tblUsuário\"", -1, &st, nullptr);
    sqlite3_step(st);
    const int n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return n;
  }
  ado::ConnectionPtr principal, secundária;
  QString path;
};

TEST_F(TransactionsTest, TwoConnectionsOnOneFileCommitAsOne) {
  principal->BeginTrans();
  secundária->BeginTrans();
  principal->Execute("Insert Into tblUsuário (Usuário) Values ('a')");
  secundária->Execute("Insert Into tblUsuário (Usuário) Values ('b')");
  EXPECT_EQ(scalar(secundária, "Select Count (*) From tblUsuário").toInt(), 2);  // one handle sees it all
  principal->CommitTrans();
  EXPECT_EQ(committedRows(), 0);  // still open for the other connection
  secundária->CommitTrans();
  EXPECT_EQ(committedRows(), 2);
}

TEST_F(TransactionsTest, ARollbackOnAnyConnectionUndoesTheWholeTransaction) {
  principal->BeginTrans();
  secundária->BeginTrans();
  principal->Execute("Insert Into tblUsuário (Usuário) Values ('a')");
  principal->CommitTrans();
  secundária->Execute("Insert Into tblUsuário (Usuário) Values ('b')");
  secundária->RollbackTrans();
  EXPECT_EQ(scalar(principal, "Select Count (*) From tblUsuário").toInt(), 0);
  EXPECT_EQ(committedRows(), 0);
  // Outside a transaction every write stands at once.
  principal->Execute("Insert Into tblUsuário (Usuário) Values ('c')");
  EXPECT_EQ(committedRows(), 1);
}

TEST_F(TransactionsTest, ATransactionWithoutWritesHoldsNoLock) {
  principal->BeginTrans();
  sqlite3* raw = nullptr;
  ASSERT_EQ(ado::openDatabaseFile(path, false, &raw), SQLITE_OK);
  sqlite3_busy_timeout(raw, 0);
  EXPECT_EQ(sqlite3_exec(raw, "BEGIN IMMEDIATE; INSERT INTO \"tblUsuário\" (\"Usuário\") VALUES ('x'); COMMIT", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  principal->CommitTrans();
  EXPECT_EQ(committedRows(), 1);
}

TEST_F(TransactionsTest, ASecondProgramReadsWhileTheFirstWritesAndWaitsForItsCommit) {
  principal->Execute("Insert Into tblUsuário (Usuário) Values ('a')");
  principal->BeginTrans();
  principal->Execute("Insert Into tblUsuário (Usuário) Values ('b')");  // the write lock is held now
  auto child = testsupport::startChild("ado-reader-writer", {path});
  EXPECT_EQ(readLine(*child, "COUNT"), "1");  // read freely, without the uncommitted row
  child->write("write\n");
  child->waitForBytesWritten(5000);
  QThread::msleep(700);
  principal->CommitTrans();
  const QString waited = readLine(*child, "WROTE");
  EXPECT_GE(waited.toInt(), 500) << waited.toStdString();  // it waited for the commit, and did not fail
  child->waitForFinished(10000);
  EXPECT_EQ(child->exitCode(), 0);
  EXPECT_EQ(scalar(principal, "Select Count (*) From tblUsuário").toInt(), 3);
}

TEST_F(TransactionsTest, AReaderWaitsWhileAnotherProgramCommits) {
  principal->Execute("Insert Into tblUsuário (Usuário) Values ('a')");
  auto child = testsupport::startChild("ado-reader", {path});
  ASSERT_TRUE(testsupport::waitForLine(*child, "READY"));
  // The exclusive lock that a commit takes, held for a while.
  sqlite3* raw = nullptr;
  ASSERT_EQ(ado::openDatabaseFile(path, false, &raw), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "BEGIN EXCLUSIVE; INSERT INTO \"tblUsuário\" (\"Usuário\") VALUES ('x')", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  child->write("read\n");
  child->waitForBytesWritten(5000);
  QThread::msleep(700);
  sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(raw);
  const QStringList read = readLine(*child, "READ").split(' ');
  ASSERT_EQ(read.size(), 2) << read.join(' ').toStdString();
  EXPECT_EQ(read[0], "2");
  EXPECT_GE(read[1].toInt(), 500);
  child->waitForFinished(10000);
}

}  // namespace
