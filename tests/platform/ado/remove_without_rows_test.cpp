// A database file given up only while it holds no row: the look and the removal under its write
// lock, so that a program writing it meanwhile keeps it, and a program that had it open writes
// nothing into it once it is gone.
#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

#include "platform/ado/ado_fixture.h"
#include "platform/ado/compaction.h"
#include "support/child_process.h"
#include "support/concurrent_saves.h"
#include "support/vigia.h"

using namespace adotest;
using concurrent::openAt;

namespace {

// args: database. Deletes every row in a transaction it keeps open (the file's write lock held),
// says READY, and undoes it at "fim".
CHILD_ROUTINE("ado-writes-and-waits") {
  auto connection = openAt(args.value(0));
  connection->BeginTrans();
  connection->Execute("Delete From tblConta");
  std::printf(connection->HoldsLocks() ? "READY\n" : "NO LOCK\n");
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line) && line != "fim") {
  }
  connection->RollbackTrans();
  return 0;
}

class RemoveWithoutRowsTest : public AdoTest {};

TEST_F(RemoveWithoutRowsTest, OnlyAFileWithoutARowNobodyIsWritingGoes) {
  const QString path = file("Dados/Temp.Mdb");
  const struct {
    const char* name;
    bool rows;
    bool anotherWriting;
    bool removed;
  } cases[] = {{"rows", true, false, false},
               {"no row", false, false, true},
               {"no row stored, another program writing", false, true, false},
               {"rows, another program writing", true, true, false}};
  testsupport::Espera_Curta wait(300);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(path);
    concurrent::buildDatabase(path);
    // Rows in one table of two are rows.
    openAt(path)->Execute("Create Table tblOutra (Texto Text (10))");
    if (!c.rows) openAt(path)->Execute("Delete From tblConta");
    std::unique_ptr<QProcess> other;
    if (c.anotherWriting) {
      other = testsupport::startChild("ado-writes-and-waits", {path});
      ASSERT_TRUE(testsupport::waitForLine(*other, "READY")) << other->readAllStandardError().toStdString();
    }
    EXPECT_EQ(ado::removeDatabaseWithoutRows(path), c.removed);
    EXPECT_EQ(QFile::exists(path), !c.removed);
    if (other) {
      other->write("fim\n");
      other->waitForBytesWritten(5000);
      EXPECT_TRUE(other->waitForFinished(10000));
    }
    if (QFile::exists(path)) EXPECT_EQ(scalar(openAt(path), "Select Count (*) From tblConta").toInt(), c.rows ? concurrent::kRows : 0);
  }
  EXPECT_FALSE(ado::removeDatabaseWithoutRows(file("Dados/Nenhum.Mdb")));
}

// A program that opened the file before it went saves nothing afterwards: its save is refused, and
// no file, journal or row appears at the name.
TEST_F(RemoveWithoutRowsTest, AProgramThatHadTheFileOpenWritesNothingIntoItOnceItIsGone) {
  const QString path = file("Dados/Temp.Mdb");
  concurrent::buildDatabase(path);
  auto before = openAt(path);
  before->Execute("Delete From tblConta");
  ASSERT_TRUE(ado::removeDatabaseWithoutRows(path));
  EXPECT_NE(errorOf([&] {
              before->BeginTrans();
              before->Execute("Insert Into tblConta (Conta, Total, A, B, P0, P1, P2, P3) Values ('x', 1, '-', '-', 0, 0, 0, 0)");
              before->CommitTrans();
            }),
            0);
  if (before->InTransaction()) before->RollbackTrans();
  before->Close();
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(QFile::exists(path + "-journal"));
}

}  // namespace
