#pragma once
// Several copies of the program saving into one database at once, as a group on one shared Dados
// folder does: the table they share, one copy's saving loop and the check of the file afterwards.
// Used by the tests (small) and by the stress benchmark (full size).
//
// tblConta has kRows rows; each save locks a random row the way the program does (its first field
// written with its own value, inside a transaction), adds one to the row's Total and to the saving
// copy's own counter P<copy>, writes the same token into A and B, and commits. After every commit
// the copy appends "row counter" to its log. So the file must always hold, per row: Total equal to
// the sum of the counters (no save lost or doubled), A equal to B (no torn row), and every counter
// at least the last one its copy logged (every save it was told succeeded is there).
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "platform/ado/ado.h"

namespace concurrent {

constexpr int kRows = 8;
constexpr int kCopies = 4;

QString connectionString(const QString& databasePath);
// A connection open on the database, as a copy of the program opens it.
ado::ConnectionPtr openAt(const QString& databasePath);
// Makes the database with its table and rows.
void buildDatabase(const QString& databasePath);

struct SaverResult {
  int attempted = 0;
  int succeeded = 0;
  int refused = 0;
  QMap<QString, int> refusals;        // by the error's description
  std::vector<std::int64_t> micros;  // the time of every attempt
};

// One copy's saves; `copy` is 0 … kCopies - 1.
SaverResult runSaver(const QString& databasePath, int copy, int saves, std::uint32_t seed, const QString& logPath);

// What is wrong with the file against the logs; empty when nothing is.
QStringList verify(const QString& databasePath, const QStringList& logPaths);

// Every row taken and let go again by a new connection of this process; the rows it could not take.
QStringList rowsNotFree(const QString& databasePath);

}  // namespace concurrent
