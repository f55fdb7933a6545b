/*
 * Stands in for the desktop by recording each request in a public list or counter and answering
 * from queues the test fills beforehand. Answers are taken from the front, one per call, and an
 * empty queue falls back to a default. Program runs without a scripted result, and shell opens
 * when realShellOpen is set, reach the real system.
 */
#include "support/fake_desktop.h"

namespace testsupport {

int FakeDesktop::msgBox(const QString& prompt, int style, const QString& title) {
  boxes.push_back({prompt, style, title});
  // Runs before the answer is chosen, so the handler can still queue the answer for this very box.
  if (onBox) onBox(boxes.back());
  if (!boxAnswers.empty()) {
    const int answer = boxAnswers.front();
    boxAnswers.pop_front();
    return answer;
  }
  // The low four bits of the style select the button set; icon and default-button flags are masked
  // off.
  switch (style & 0x0F) {
    case desktop::vbYesNo:
    case desktop::vbYesNoCancel: return desktop::vbYes;
    case desktop::vbAbortRetryIgnore: return desktop::vbAbort;
    case desktop::vbRetryCancel: return desktop::vbRetry;
    default: return desktop::vbOK;
  }
}

QString FakeDesktop::inputBox(const QString& prompt, const QString&, const QString& value) {
  inputPrompts << prompt;
  if (inputAnswers.empty()) return value;
  QString answer = inputAnswers.front();
  inputAnswers.pop_front();
  return answer;
}

// Shared by the three pickers, so one queue serves them in call order; a null string comes back
// once it is empty.
static QString nextFile(std::deque<QString>& answers) {
  if (answers.empty()) return QString();
  QString answer = answers.front();
  answers.pop_front();
  return answer;
}

QString FakeDesktop::openFileName(const QString& title, const QString& folder, const QString& filter) {
  pickers.push_back({QStringLiteral("open"), title, folder, filter});
  return nextFile(fileAnswers);
}

QString FakeDesktop::saveFileName(const QString& title, const QString& folder, const QString& filter) {
  pickers.push_back({QStringLiteral("save"), title, folder, filter});
  return nextFile(fileAnswers);
}

QString FakeDesktop::folderName(const QString& title, const QString& folder) {
  pickers.push_back({QStringLiteral("folder"), title, folder, QString()});
  return nextFile(fileAnswers);
}

void FakeDesktop::shellOpen(const QString& target, std::function<void()> notTaken) {
  opened << target;
  if (realShellOpen) return desktop::ShellOpenForReal(target, std::move(notTaken));
  // The refusal is reported before shellOpen returns, not later from an event loop.
  if (!shellOpenResult && notTaken) notTaken();
}

desktop::RunResult FakeDesktop::runProgram(const QString& program, const QStringList& arguments, int timeoutMs) {
  runs.push_back(QStringList{program} + arguments);
  if (runResults.empty()) return desktop::RunProgramForReal(program, arguments, timeoutMs);
  desktop::RunResult r = runResults.front();
  runResults.pop_front();
  return r;
}

// Nothing is launched, yet the caller is told that it was.
bool FakeDesktop::startProgram(const QString& program, const QStringList& arguments) {
  started << (QStringList{program} + arguments).join(u' ');
  return true;
}

void FakeDesktop::playSound(const QString& file) { sounds << file; }
void FakeDesktop::beep() { ++beeps; }

// No real waiting: the clock moves first, so onEvents already sees the later time.
void FakeDesktop::sleep(int milliseconds) {
  sleptMs += milliseconds;
  if (advanceClockOnSleep) clock = clock.addMSecs(milliseconds);
  if (onEvents) onEvents();
}

void FakeDesktop::doEvents() {
  ++events;
  if (onEvents) onEvents();
}

QDateTime FakeDesktop::now() { return clock; }
void FakeDesktop::randomize() { ++randomizes; }

// The number is only recorded; random_ is not reseeded, so rnd's sequence does not depend on it.
void FakeDesktop::randomize(double number) {
  ++randomizes;
  seeds.push_back(number);
}

// Scripted values leave random_ untouched, so its sequence starts from the beginning once they run
// out.
float FakeDesktop::rnd() {
  if (!rndValues.empty()) {
    const float value = rndValues.front();
    rndValues.pop_front();
    return value;
  }
  return random_.next();
}

void FakeDesktop::setMousePointer(int pointer, const QString& iconFile) {
  pointers << (pointer == desktop::vbDefault ? QStringLiteral("0")
                                             : QString::number(pointer) + u' ' + iconFile);
}

// The code is recorded and the end hook run before the throw, which unwinds to the test in place
// of exiting the process.
void FakeDesktop::endProgram(int code) {
  ends.push_back(code);
  desktop::runEndHook();
  throw desktop::ProgramEnded{code};
}

}  // namespace testsupport
