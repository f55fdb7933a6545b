// The databases the programs make are shared by the group like the lock files: 0666 less the
// maker's umask, whichever way they are made (a new database, a compacted copy). SQLite gives a
// journal the mode of its database; a database that already stands keeps its mode.
#include <sqlite3.h>
#include <sys/stat.h>

#include <QFile>
#include <gtest/gtest.h>

#include "platform/ado/ado_fixture.h"
#include "platform/ado/compaction.h"
#include "platform/ado/sqlite_opener.h"

using namespace adotest;

namespace {

mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class GroupFiles : public AdoTest, public ::testing::WithParamInterface<mode_t> {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    before_ = ::umask(GetParam());
  }
  void TearDown() override {
    ::umask(before_);
    AdoTest::TearDown();
  }
  mode_t shared() const { return 0666 & ~GetParam(); }

  // The mode of the database's journal while a write is under way on it.
  mode_t journalModeDuringAWrite(const QString& path) {
    sqlite3* db = nullptr;
    EXPECT_EQ(ado::openDatabaseFile(path, false, &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "BEGIN; CREATE TABLE t (a); INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    const mode_t mode = modeOf(path + QStringLiteral("-journal"));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return mode;
  }

 private:
  mode_t before_ = 022;
};

TEST_P(GroupFiles, ANewDatabaseAndItsCompactedCopyAreTheGroups) {
  const QString path = file(QStringLiteral("Dados/Dados.Mdb"));
  createDatabase()->Close();
  EXPECT_EQ(modeOf(path), shared());
  EXPECT_EQ(journalModeDuringAWrite(path), shared());

  const QString copy = file(QStringLiteral("Dados/Compactado.Mdb"));
  ado::HeldDatabase(path, false).copyCompactedTo(copy);
  EXPECT_EQ(modeOf(copy), shared());

  // A database that stands is opened and written as it is: its mode is its owner's choice.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  openDatabase()->Execute(QStringLiteral("Create Table Outra (A Long)"));
  EXPECT_EQ(modeOf(path), 0640u);
  EXPECT_EQ(journalModeDuringAWrite(path), 0640u);
}

INSTANTIATE_TEST_SUITE_P(Umasks, GroupFiles, ::testing::Values(mode_t{002}, mode_t{007}),
                         [](const auto& info) { return "umask0" + std::to_string(info.param); });

}  // namespace
