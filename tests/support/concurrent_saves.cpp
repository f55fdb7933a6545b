/*
 * Checks that several copies saving to the same rows lose nothing. buildDatabase makes the table,
 * runSaver is the work of one copy, and verify compares the final file with the logs the copies
 * wrote. Each save raises the row's total and the copy's own counter and puts one token in two
 * fields, so a lost, torn or half-stored save leaves values that disagree. rowsNotFree looks for
 * rows that still cannot be locked.
 */
#include "support/concurrent_saves.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <functional>

#include "platform/ado/ado.h"
#include "platform/ado/sqlite_opener.h"

namespace concurrent {
namespace {

// The column holding one copy's saves, P0 for copy 0. The insert and the select below spell out P0
// to P3, so kCopies has to be 4 for them to match.
QString counter(int copy) { return QStringLiteral("P%1").arg(copy); }

ado::RecordsetPtr openAccounts(const ado::ConnectionPtr& connection) {
  auto rs = ado::make_recordset();
  rs->Open(QStringLiteral("tblConta"), connection, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  // Seek looks a row up by this index, so callers can pass the row number directly.
  rs->setIndex(QStringLiteral("idxCódigo_Conta"));
  return rs;
}

}  // namespace

ado::ConnectionPtr openAt(const QString& databasePath) {
  auto connection = ado::make_connection();
  connection->Open(connectionString(databasePath));
  return connection;
}

QString connectionString(const QString& databasePath) {
  return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=") + ado::quoteConnectionValue(databasePath) +
         QStringLiteral(";Jet OLEDB:Database Password=pravo");
}

void buildDatabase(const QString& databasePath) {
  auto catalog = ado::make_catalog();
  catalog->Create(connectionString(databasePath));
  auto table = ado::make_table();
  table->setName(QStringLiteral("tblConta"));
  table->setParentCatalog(catalog);
  table->Columns().Append(QStringLiteral("Conta"), ado::adWChar, 20);
  table->Columns().Append(QStringLiteral("Código_Conta"), ado::adInteger);
  // The inserts give no Código_Conta; the automatic numbers are expected to run from 1 to kRows,
  // the range the savers draw from and verify checks.
  table->Columns(QStringLiteral("Código_Conta")).Properties(QStringLiteral("AutoIncrement")).setValue(true);
  table->Columns().Append(QStringLiteral("Total"), ado::adInteger);
  table->Columns().Append(QStringLiteral("A"), ado::adWChar, 40);
  table->Columns().Append(QStringLiteral("B"), ado::adWChar, 40);
  for (int c = 0; c < kCopies; ++c) table->Columns().Append(counter(c), ado::adInteger);
  catalog->Tables().Append(table);
  auto index = ado::make_index();
  index->setName(QStringLiteral("idxCódigo_Conta"));
  index->Columns().Append(QStringLiteral("Código_Conta"));
  catalog->Tables(QStringLiteral("tblConta"))->Indexes().Append(index);
  auto connection = ado::make_connection();
  connection->Open(connectionString(databasePath));
  for (int r = 1; r <= kRows; ++r)
    connection->Execute(QStringLiteral("Insert Into tblConta (Conta, Total, A, B, P0, P1, P2, P3) "
                                       "Values ('Conta %1', 0, '-', '-', 0, 0, 0, 0)")
                            .arg(r));
}

// Every attempt ends as either succeeded or refused, and a refused one is not tried again. The
// same seed gives the same sequence of rows.
SaverResult runSaver(const QString& databasePath, int copy, int saves, std::uint32_t seed, const QString& logPath) {
  SaverResult result;
  auto connection = ado::make_connection();
  connection->Open(connectionString(databasePath));
  auto rs = openAccounts(connection);
  QFile log(logPath);
  log.open(QIODevice::Append | QIODevice::WriteOnly);
  QRandomGenerator random(seed);
  result.micros.reserve(static_cast<size_t>(saves));
  for (int i = 0; i < saves; ++i) {
    const int row = static_cast<int>(random.bounded(kRows)) + 1;
    QElapsedTimer clock;
    clock.start();
    ++result.attempted;
    try {
      rs->Seek(row);
      connection->BeginTrans();
      rs->Fields(0).setValue(rs->Fields(0).Value());  // the lock, taken as the program takes it
      // Read only once the lock is held: with values read earlier, another copy's save could come
      // in between and be overwritten by an outdated total.
      const int mine = rs->Fields(counter(copy)).Value().toInt() + 1;
      // Copy 2 saving a row for the fifth time writes "2-5" to both A and B.
      const QString token = QStringLiteral("%1-%2").arg(copy).arg(mine);
      rs->Fields(QStringLiteral("Total")).setValue(rs->Fields(QStringLiteral("Total")).Value().toInt() + 1);
      rs->Fields(counter(copy)).setValue(mine);
      rs->Fields(QStringLiteral("A")).setValue(token);
      rs->Fields(QStringLiteral("B")).setValue(token);
      rs->Update();
      connection->CommitTrans();
      ++result.succeeded;
      // Logged only after the commit, so the log never claims a save that was not confirmed. A
      // copy stopped between the two leaves the file ahead of its log, which verify accepts.
      log.write(QStringLiteral("%1 %2\n").arg(row).arg(mine).toUtf8());
      log.flush();
    } catch (const vb::Error& e) {
      // The edit and the transaction are dropped so the next attempt starts clean. An error while
      // undoing is swallowed, and the refusal is still counted.
      try {
        if (rs->EditMode() != ado::adEditNone) rs->CancelUpdate();
        if (connection->InTransaction()) connection->RollbackTrans();
      } catch (const vb::Error&) {
      }
      ++result.refused;
      ++result.refusals[e.description];
    }
    // The time covers refused attempts too, including any wait and the undoing; nanoseconds become
    // microseconds.
    result.micros.push_back(clock.nsecsElapsed() / 1000);
  }
  return result;
}

// Returns one text for each fault found, and an empty list when file and logs agree. It reads the
// file through SQLite directly, not through the recordsets that wrote it.
QStringList verify(const QString& databasePath, const QStringList& logPaths) {
  QStringList faults;
  // What the copies were told: the last counter each logged, per row.
  std::vector<std::vector<int>> logged(kCopies, std::vector<int>(kRows + 1, 0));
  for (int c = 0; c < logPaths.size() && c < kCopies; ++c) {
    QFile log(logPaths[c]);
    // A log that does not open leaves its copy's expected counters at 0, so nothing is demanded of
    // that copy.
    if (!log.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : log.readAll().split('\n')) {
      const QList<QByteArray> parts = line.split(' ');
      // Skips the empty piece after the last line break and any line cut short.
      if (parts.size() != 2) continue;
      const int row = parts[0].toInt(), value = parts[1].toInt();
      if (row >= 1 && row <= kRows) logged[c][row] = std::max(logged[c][row], value);
    }
  }
  sqlite3* db = nullptr;
  if (ado::openDatabaseFile(databasePath, false, &db) != SQLITE_OK) return {QStringLiteral("the file does not open")};
  auto rows = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& each) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      faults << QStringLiteral("%1: %2").arg(QString::fromUtf8(sql), QString::fromUtf8(sqlite3_errmsg(db)));
      return;
    }
    while (sqlite3_step(st) == SQLITE_ROW) each(st);
    sqlite3_finalize(st);
  };
  rows("PRAGMA integrity_check", [&](sqlite3_stmt* st) {
    const QString verdict = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    if (verdict != QLatin1String("ok")) faults << QStringLiteral("integrity: ") + verdict;
  });
  int seen = 0;
  rows("SELECT \"Código_Conta\", Total, A, B, P0, P1, P2, P3 FROM tblConta", [&](sqlite3_stmt* st) {
    ++seen;
    const int row = sqlite3_column_int(st, 0), total = sqlite3_column_int(st, 1);
    const QString a = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
    const QString b = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    int sum = 0;
    for (int c = 0; c < kCopies; ++c) {
      const int value = sqlite3_column_int(st, 4 + c);
      sum += value;
      if (row >= 1 && row <= kRows && value < logged[c][row])
        faults << QStringLiteral("row %1: copy %2 was told of save %3, the file has %4").arg(row).arg(c).arg(logged[c][row]).arg(value);
    }
    // Counters 3, 0, 2 and 1 require a total of 6; a smaller total means one save overwrote
    // another's.
    if (total != sum) faults << QStringLiteral("row %1: total %2, saves %3").arg(row).arg(total).arg(sum);
    if (a != b) faults << QStringLiteral("row %1 torn: %2 / %3").arg(row).arg(a, b);
    // "-" is the value the row was inserted with, so a row no copy saved has no token to check.
    if (a != QLatin1String("-")) {
      // "2-5" splits into copy 2 and value 5, so P2 must hold 5: a copy's counter changes only
      // together with its token.
      const int c = a.section(u'-', 0, 0).toInt(), value = a.section(u'-', 1).toInt();
      if (c >= 0 && c < kCopies && sqlite3_column_int(st, 4 + c) != value)
        faults << QStringLiteral("row %1: token %2 without its counter").arg(row).arg(a);
    }
  });
  if (seen != kRows) faults << QStringLiteral("%1 rows instead of %2").arg(seen).arg(kRows);
  sqlite3_close(db);
  return faults;
}

QStringList rowsNotFree(const QString& databasePath) {
  QStringList held;
  auto connection = ado::make_connection();
  connection->Open(connectionString(databasePath));
  auto rs = openAccounts(connection);
  for (int row = 1; row <= kRows; ++row) {
    try {
      rs->Seek(row);
      // Takes the lock as a saver does, by writing the first field back unchanged, then cancels,
      // so the row keeps its values. A refusal puts the row and its reason in the list.
      rs->Fields(0).setValue(rs->Fields(0).Value());
      rs->CancelUpdate();
    } catch (const vb::Error& e) {
      held << QStringLiteral("%1: %2").arg(row).arg(e.description);
    }
  }
  return held;
}

}  // namespace concurrent
