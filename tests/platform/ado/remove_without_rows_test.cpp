// A database file given up only while it holds no row: the look and the removal under its write
// lock, so that a program writing it meanwhile keeps it, and a program that had it open writes
// nothing into it once it is gone.
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <thread>

#include "platform/ado/ado_fixture.h"
#include "platform/ado/compaction.h"
#include "platform/ado/presence.h"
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

// Whether another description holds a lock on the byte of the file open as `fd`.
bool byteLocked(int fd, off_t at) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// An empty export given up while Renovex puts a delivery in its place: Renovex, holding the
// hand-over of the name, renames its delivery (a database with rows) onto it as soon as the export
// is being looked at. Whichever comes first, the delivery stays at the name with its rows.
TEST_F(RemoveWithoutRowsTest, ADeliveryRenamedOntoTheNameWhileTheExportIsLookedAtStays) {
  const QString path = file("Dados/Temp.Mdb");
  const QString emptyExport = file("Dados/Vazio.Mdb"), delivery = file("Dados/Entrega.Mdb");
  const QString arriving = file("Dados/Temp.Mdb.parcial");
  // Many empty tables make the look last: a removal by name at its end finds the delivery there.
  concurrent::buildDatabase(emptyExport);
  {
    auto connection = openAt(emptyExport);
    connection->Execute("Delete From tblConta");
    for (int t = 0; t < 150; ++t) connection->Execute(QStringLiteral("Create Table tblVazia%1 (Texto Text (10))").arg(t));
  }
  concurrent::buildDatabase(delivery);
  const int lockFile = ::open(QFile::encodeName(ado::lockFileOf(path)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_GE(lockFile, 0);
  constexpr off_t kHandOverByte = (off_t{1} << 62) + 1;
  // Run again until Renovex came while the removal was under way in enough of them (a busy machine
  // lets many a removal end before Renovex looks).
  constexpr int kContended = 500;
  int trials = 0, contended = 0, lost = 0;
  for (; contended < kContended && trials < 40 * kContended && lost == 0; ++trials) {
    ASSERT_TRUE(QFile::copy(emptyExport, path));
    ASSERT_TRUE(QFile::copy(delivery, arriving));
    // The removal is under way while the file's write lock (SQLite's reserved byte) or the
    // hand-over byte of the lock file is held. The database file's description stays open until
    // the removal is over: closing one would drop the process's record locks on the file.
    const int database = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(database, 0);
    const auto underWay = [&] { return byteLocked(database, 0x40000001) || byteLocked(lockFile, kHandOverByte); };
    std::atomic<bool> watching{false}, sawTheRemoval{false}, done{false};
    std::thread renovex([&] {
      watching = true;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!done && !underWay() && std::chrono::steady_clock::now() < until) {
      }
      sawTheRemoval = !done && underWay();
      const ado::HandOver turn(path, 10000);
      ::rename(QFile::encodeName(arriving).constData(), QFile::encodeName(path).constData());
    });
    while (!watching) std::this_thread::yield();
    ado::removeDatabaseWithoutRows(path);
    done = true;
    renovex.join();
    ::close(database);
    if (sawTheRemoval) ++contended;
    if (!QFile::exists(path) || scalar(openAt(path), "Select Count (*) From tblConta").toInt() != concurrent::kRows) ++lost;
    QFile::remove(path);
    QFile::remove(arriving);
  }
  ::close(lockFile);
  ASSERT_EQ(lost, 0) << "a delivery was removed, in trial " << trials << " (" << contended << " contended)";
  EXPECT_EQ(contended, kContended) << "Renovex came while the removal was under way in only " << contended << " of "
                                   << trials << " trials";
}

}  // namespace
