#pragma once
// A second real process for tests: the test program started again with "--child NAME ARGS...".
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace testsupport {

using ChildRoutine = std::function<int(const QStringList& args)>;

// Registers a routine under a name; use CHILD_ROUTINE below at file scope.
bool registerChild(const QString& name, ChildRoutine routine);
int runChild(const QString& name, const QStringList& args);

// Starts the routine in a new process with its standard output and error readable.
std::unique_ptr<QProcess> startChild(const QString& name, const QStringList& args = {});
// Waits until the child has printed a line equal to `line` (true) or ended or timed out (false).
bool waitForLine(QProcess& child, const QString& line, int timeoutMs = 20000);

// Lets this process's address space grow by no more than `extraBytes` past what it has now, so
// that a read that would take all memory fails the child instead of the machine. 0 when set, else
// the child's exit status to return (3: the size now could not be read, 4: the limit was refused).
// Under AddressSanitizer, whose shadow memory needs the whole space, nothing is limited.
int limitAddressSpaceGrowth(qint64 extraBytes);

}  // namespace testsupport

#define CHILD_ROUTINE_CAT2(a, b) a##b
#define CHILD_ROUTINE_CAT(a, b) CHILD_ROUTINE_CAT2(a, b)
#define CHILD_ROUTINE(name)                                                                   \
  static int CHILD_ROUTINE_CAT(child_routine_, __LINE__)(const QStringList& args);            \
  static const bool CHILD_ROUTINE_CAT(child_registered_, __LINE__) =                          \
      testsupport::registerChild(name, CHILD_ROUTINE_CAT(child_routine_, __LINE__));           \
  static int CHILD_ROUTINE_CAT(child_routine_, __LINE__)(const QStringList& args)
