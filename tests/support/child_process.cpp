/*
 * Lets the test program play a second process: startChild launches the same executable with
 * "--child" and a name, and runChild looks that name up among the routines registerChild stored.
 * The parent then follows the child through waitForLine. A child can cap its own memory with
 * limitAddressSpaceGrowth.
 */
#include "support/child_process.h"

#include <QCoreApplication>
#include <QFile>
#include <sys/resource.h>
#include <QDeadlineTimer>
#include <QMap>
#include <cstdio>

namespace testsupport {
namespace {
QMap<QString, ChildRoutine>& routines() {
  // Registrations run while file-scope variables are initialised, in no fixed order between files;
  // a map made on first use is there for whichever comes first.
  static QMap<QString, ChildRoutine> map;
  return map;
}
}  // namespace

bool registerChild(const QString& name, ChildRoutine routine) {
  routines().insert(name, std::move(routine));
  return true;
}

int runChild(const QString& name, const QStringList& args) {
  auto it = routines().find(name);
  if (it == routines().end()) {
    std::fprintf(stderr, "no child routine named %s\n", qPrintable(name));
    return 127;
  }
  return (*it)(args);
}

std::unique_ptr<QProcess> startChild(const QString& name, const QStringList& args) {
  auto child = std::make_unique<QProcess>();
  child->setProgram(QCoreApplication::applicationFilePath());
  child->setArguments(QStringList{QStringLiteral("--child"), name} + args);
  child->setProcessChannelMode(QProcess::SeparateChannels);
  child->start();
  child->waitForStarted();
  return child;
}

bool waitForLine(QProcess& child, const QString& line, int timeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  QByteArray seen;
  while (!deadline.hasExpired()) {
    // Waits in 50 ms slices to recheck the deadline. An ended child counts as failure only once no
    // output is left, so a last line printed before exit is still found.
    if (child.canReadLine() || child.waitForReadyRead(50)) {
      while (child.canReadLine()) {
        const QString got = QString::fromUtf8(child.readLine()).trimmed();
        if (got == line) return true;
      }
    } else if (child.state() == QProcess::NotRunning) {
      return false;
    }
  }
  return false;
}

int limitAddressSpaceGrowth(qint64 extraBytes) {
#if defined(__SANITIZE_ADDRESS__)
  (void)extraBytes;
  return 0;
#else
  QFile estado(QStringLiteral("/proc/self/status"));
  qint64 espaço = 0;
  if (estado.open(QIODevice::ReadOnly))
    for (const QByteArray& linha : estado.readAll().split('\n'))
      if (linha.startsWith("VmSize:")) espaço = linha.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
  if (espaço <= 0) return 3;
  const rlimit limite{rlim_t(espaço + extraBytes), rlim_t(espaço + extraBytes)};
  return ::setrlimit(RLIMIT_AS, &limite) == 0 ? 0 : 4;
#endif
}

}  // namespace testsupport
