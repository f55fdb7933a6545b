// Copies of the program saving into one database at once, at full size, run by hand:
//   1. four copies × 1,000 random saves (lock, read-modify-write, commit): saves attempted,
//      succeeded, refused (by error), lost (must be 0), and the median, 99th percentile and worst
//      time of one save;
//   2. four copies saving while one of them is killed with SIGKILL, 20 times: after every kill
//      the file must be whole and hold every save a copy was told of, and a new copy must save.
//
//   build/bench/ado_stress [saves per copy] [kills]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "support/concurrent_saves.h"

namespace {

// The saving copy: runs its saves, writes the time of each attempt to `timesPath`, prints its counts.
int saver(const QStringList& a) {
  // The arguments come in the order main gives them: database, number of the copy, count of saves,
  // a number that differs from copy to copy and round to round, log, and file of times.
  const auto r = concurrent::runSaver(a[0], a[1].toInt(), a[2].toInt(), a[3].toUInt(), a[4]);
  QFile times(a[5]);
  times.open(QIODevice::WriteOnly);
  // The times are written after the last save, so a copy that is killed writes none. The second
  // part does not need them; it goes by the logs.
  for (const auto us : r.micros) times.write(QByteArray::number(static_cast<qint64>(us)) + '\n');
  std::printf("RESULT %d %d %d\n", r.attempted, r.succeeded, r.refused);
  // The count stands before the message because the message may hold spaces. From "REFUSAL 3
  // database is locked" main takes field 1 as 3 and everything from field 2 on as the message.
  for (auto it = r.refusals.begin(); it != r.refusals.end(); ++it)
    std::printf("REFUSAL %d %s\n", it.value(), qPrintable(it.key()));
  return 0;
}

// Starts this same program again, with --saver in front so that main takes the other path.
// Standard output stays readable for the parent, while errors go straight to its own error output.
// It returns once the process has started or the wait for it has ended.
std::unique_ptr<QProcess> start(const QStringList& args) {
  auto p = std::make_unique<QProcess>();
  p->setProgram(QCoreApplication::applicationFilePath());
  p->setArguments(QStringList{QStringLiteral("--saver")} + args);
  p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p->start();
  p->waitForStarted();
  return p;
}

// Counts line ends, so a last line cut short by a kill does not count. A log that does not exist
// yet gives 0.
qsizetype linesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  // Decided before the folder and the database are made, so a copy works on the parent's files and
  // makes none of its own.
  if (!args.isEmpty() && args[0] == QLatin1String("--saver")) return saver(args.mid(1));
  const int saves = args.value(0, QStringLiteral("1000")).toInt();
  const int kills = args.value(1, QStringLiteral("20")).toInt();

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Dados.Mdb"));
  concurrent::buildDatabase(path);
  QStringList logs, times;
  for (int c = 0; c < concurrent::kCopies; ++c) {
    logs << dir.filePath(QStringLiteral("copy%1.log").arg(c));
    times << dir.filePath(QStringLiteral("copy%1.times").arg(c));
  }

  // 1. The saves.
  std::printf("%d copies x %d saves on one database\n", concurrent::kCopies, saves);
  QElapsedTimer wall;
  wall.start();
  std::vector<std::unique_ptr<QProcess>> copies;
  for (int c = 0; c < concurrent::kCopies; ++c)
    copies.push_back(start({path, QString::number(c), QString::number(saves), QString::number(7 + c), logs[c], times[c]}));
  long attempted = 0, succeeded = 0, refused = 0;
  QMap<QString, long> refusals;
  for (auto& p : copies) {
    // No time limit. The copies run at the same time, so waiting for them one after another does
    // not change how they meet in the database.
    p->waitForFinished(-1);
    for (const QString& line : QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
      if (line.startsWith(QLatin1String("RESULT "))) {
        attempted += line.section(u' ', 1, 1).toLong();
        succeeded += line.section(u' ', 2, 2).toLong();
        refused += line.section(u' ', 3, 3).toLong();
      } else if (line.startsWith(QLatin1String("REFUSAL "))) {
        refusals[line.section(u' ', 2)] += line.section(u' ', 1, 1).toLong();
      }
    }
  }
  const double seconds = wall.nsecsElapsed() / 1e9;
  std::vector<qint64> us;
  for (const QString& t : times) {
    QFile f(t);
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
      if (!line.isEmpty()) us.push_back(line.toLongLong());
  }
  std::sort(us.begin(), us.end());
  // Checked once every copy has ended, so the logs and the database no longer change during the
  // comparison.
  const QStringList faults = concurrent::verify(path, logs);
  std::printf("  attempted %ld, succeeded %ld, refused %ld, lost %lld  (%.1f s, %.0f saves/s)\n", attempted, succeeded,
              refused, static_cast<long long>(faults.size()), seconds, succeeded / seconds);
  for (auto it = refusals.begin(); it != refusals.end(); ++it)
    std::printf("    refused %ld x: %s\n", it.value(), qPrintable(it.key()));
  for (const QString& f : faults) std::printf("    FAULT %s\n", qPrintable(f));
  // With 4,000 sorted times the median is us[2000] and the 99th percentile us[3960]. They are in
  // microseconds, hence the division by 1000.
  if (!us.empty())
    std::printf("  one save: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms\n", us[us.size() / 2] / 1000.0,
                us[std::min(us.size() - 1, us.size() * 99 / 100)] / 1000.0, us.back() / 1000.0);

  // 2. The kills.
  std::printf("%d copies saving, one killed with SIGKILL %d times\n", concurrent::kCopies, kills);
  copies.clear();
  // A million saves keep a copy busy until it is killed. It keeps its number and log in every
  // round, while the fourth argument changes: copy 2 gets 1002 at first and 1052 after the fifth
  // kill.
  auto run = [&](int c, int round) {
    return start({path, QString::number(c), QStringLiteral("1000000"), QString::number(round * 10 + c), logs[c],
                  times[c]});
  };
  for (int c = 0; c < concurrent::kCopies; ++c) copies.push_back(run(c, 100));
  int bad = 0, stalled = 0;
  for (int k = 1; k <= kills; ++k) {
    // A pause of 100 to 399 ms, so that the kills fall at different moments of a save.
    QThread::msleep(100 + QRandomGenerator::global()->bounded(300));
    const int victim = static_cast<int>(QRandomGenerator::global()->bounded(concurrent::kCopies));
    copies[victim]->kill();
    // The victim must be gone before the check, so that it writes no more to its log or the
    // database. The other copies go on saving during the check.
    copies[victim]->waitForFinished(-1);
    const QStringList after = concurrent::verify(path, logs);
    // Counts kills followed by a fault, not faults: three faults after one kill add 1.
    bad += after.isEmpty() ? 0 : 1;
    for (const QString& f : after) std::printf("    FAULT after kill %d: %s\n", k, qPrintable(f));
    // Taken after the victim's end and before its successor starts, so a change in the log can
    // only come from the new copy.
    const qsizetype before = linesOf(logs[victim]);
    copies[victim] = run(victim, 100 + k);
    int wait = 0;
    while (linesOf(logs[victim]) == before && wait++ < 400) QThread::msleep(25);
    // The wait ends at the first new line or after 400 pauses of 25 ms, about 10 seconds. The log
    // is read again to tell the two endings apart.
    if (linesOf(logs[victim]) == before) ++stalled;
  }
  // The copies still have most of their million saves to go, so they are killed too. The last
  // checks then run with nobody saving, and a row still locked was left so by a copy that died.
  for (auto& p : copies) {
    p->kill();
    p->waitForFinished(-1);
  }
  const QStringList end = concurrent::verify(path, logs);
  const QStringList held = concurrent::rowsNotFree(path);
  qsizetype told = 0;
  for (const QString& l : logs) told += linesOf(l);
  std::printf("  kills %d, files not whole or missing a save after a kill %d, new copies that could not save %d\n",
              kills, bad, stalled);
  std::printf("  saves told succeeded over the whole run %lld, lost %lld, rows left locked %lld\n",
              static_cast<long long>(told), static_cast<long long>(end.size()), static_cast<long long>(held.size()));
  // Refused saves do not make the run fail, as the copy was told of the refusal. Lost saves,
  // damage after a kill, rows left locked or a new copy that could not save give exit code 1.
  return faults.isEmpty() && end.isEmpty() && held.isEmpty() && bad == 0 && stalled == 0 ? 0 : 1;
}
