#pragma once
// The seam between the program and the desktop it runs on: boxes, dialogs, the shell, processes,
// sound, time, chance, the mouse pointer and the end of the program. The program calls the free
// functions below; tests install a double that scripts the answers and records the calls.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace desktop {

// MsgBox styles and answers, with VB's values.
enum : int {
  vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
  vbRetryCancel = 5, vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
  vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512
};
enum : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// Screen.MousePointer values the program uses.
enum : int { vbDefault = 0, vbHourglass = 11, vbCustom = 99 };

// Thrown by a double's endProgram so that nothing after the end runs in a test.
struct ProgramEnded {
  int code;
};

// How a program run to its end went: whether it started, and then either that it timed out (it
// was killed) or how it ended; `output` holds what it wrote on its standard output and error.
struct RunResult {
  bool started = false;
  bool timedOut = false;
  bool crashed = false;
  int exitCode = -1;
  QString output;
};

// Runs a program to its end for real: arguments as a list (no shell reads them), no input, waiting
// at most timeoutMs while events go on; a program still running then is killed.
RunResult RunProgramForReal(const QString& program, const QStringList& arguments, int timeoutMs);

// Opens a file with its viewer or an address with its handler through the desktop's opener
// (xdg-open, found on the path), without waiting for it: the windows take input while it works.
// When nothing takes the target, `notTaken` runs, once, on the program's thread: before the return
// for a file that is not there or an opener that cannot be run, and otherwise from the event loop
// when the opener ends with a failure (no viewer for the file, no handler for the address), however
// long it took to say so. An opener still running has become the viewer and is left to run on its
// own. Without xdg-open, Qt's own desktop services answer.
void ShellOpenForReal(const QString& target, std::function<void()> notTaken);

// While one lives, a program that RunProgramForReal starts may write no file larger than `bytes`:
// a write past it fails and the system ends the program (it then counts as crashed). Scopes nest;
// the innermost limit holds.
class ChildFileSizeLimit {
 public:
  explicit ChildFileSizeLimit(qint64 bytes);
  ~ChildFileSizeLimit();
  ChildFileSizeLimit(const ChildFileSizeLimit&) = delete;
  ChildFileSizeLimit& operator=(const ChildFileSizeLimit&) = delete;

 private:
  qint64 previous_;
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual int msgBox(const QString& prompt, int style, const QString& title) = 0;
  // VB's InputBox: "" when cancelled.
  virtual QString inputBox(const QString& prompt, const QString& title, const QString& value) = 0;
  // File and folder pickers: "" when cancelled.
  virtual QString openFileName(const QString& title, const QString& folder, const QString& filter) = 0;
  virtual QString saveFileName(const QString& title, const QString& folder, const QString& filter) = 0;
  virtual QString folderName(const QString& title, const QString& folder) = 0;
  // Opens a file with its viewer or an address (http:, mailto:) with its handler; `notTaken` runs
  // when nothing takes it, at once or later (see ShellOpenForReal).
  virtual void shellOpen(const QString& target, std::function<void()> notTaken) = 0;
  // Starts a program and does not wait for it.
  virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
  // Runs a program and waits for its end (see RunProgramForReal, which is what this does unless a
  // desktop says otherwise).
  virtual RunResult runProgram(const QString& program, const QStringList& arguments, int timeoutMs) {
    return RunProgramForReal(program, arguments, timeoutMs);
  }
  // Plays a wave file and does not wait for it.
  virtual void playSound(const QString& file) = 0;
  virtual void beep() = 0;
  // Waits while events go on (the windows keep painting).
  virtual void sleep(int milliseconds) = 0;
  virtual void doEvents() = 0;
  virtual QDateTime now() = 0;
  // VB's Randomize (seeded from the timer, or with a number) and Rnd.
  virtual void randomize() = 0;
  virtual void randomize(double number) = 0;
  virtual float rnd() = 0;
  // 0 restores the normal pointer; 99 shows the icon file.
  virtual void setMousePointer(int pointer, const QString& iconFile) = 0;
  [[noreturn]] virtual void endProgram(int code) = 0;
};

// The desktop in use; the real one unless a test installed another.
Desktop& current();
// Installs a desktop (not owned); nullptr returns to the real one.
void install(Desktop* desktop);

// Run just before the program ends (closing the databases, rolling back what is open).
void setEndHook(std::function<void()> hook);
void runEndHook();

// The calls as the program writes them.
inline int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString()) {
  return current().msgBox(prompt, style, title);
}
inline QString InputBox(const QString& prompt, const QString& title = QString(),
                        const QString& value = QString()) {
  return current().inputBox(prompt, title, value);
}
inline void ShellOpen(const QString& target, std::function<void()> notTaken = {}) {
  current().shellOpen(target, std::move(notTaken));
}
inline bool StartProgram(const QString& program, const QStringList& arguments = {}) {
  return current().startProgram(program, arguments);
}
inline RunResult RunProgram(const QString& program, const QStringList& arguments, int timeoutMs) {
  return current().runProgram(program, arguments, timeoutMs);
}
inline void PlaySound(const QString& file) { current().playSound(file); }
inline void Beep() { current().beep(); }

// The bytes of a file of the program folder that the program only shows or plays (an icon, a
// picture, a sound): any member of the group may have put something else under its name, so it is
// read through the door of the programs' own files (no link followed, never waiting on a pipe, a
// regular file of one name only) and only up to `limit` bytes. None when nothing stands there (a
// missing picture or sound was never told); anything else refused (a link, a pipe, a folder, a file
// beyond the bound) gives none and is told once per run, for what stands there, in a box naming
// the file and what stands there, followed by `consequence`.
std::optional<QByteArray> ReadProgramFile(const QString& file, qint64 limit, const QString& consequence);
inline void Sleep(int milliseconds) { current().sleep(milliseconds); }
inline void DoEvents() { current().doEvents(); }
inline QDateTime Now() { return current().now(); }
inline QDate Date() { return current().now().date(); }
inline QTime Time() { return current().now().time(); }
// Seconds since midnight, as VB's Timer.
double Timer();
// A box's text with its Windows line ends (CR LF, or a lone CR as the messages write them) turned
// into the line feeds the toolkit breaks lines at.
QString DisplayText(const QString& text);
inline void Randomize() { current().randomize(); }
inline void Randomize(double number) { current().randomize(number); }
// "Randomize Timer * Timer * Timer * Timer": seeded with the product of four successive readings of
// the seconds-since-midnight timer, each and the product in single precision.
void RandomizeFromTimer();
inline float Rnd() { return current().rnd(); }
inline void SetMousePointer(int pointer, const QString& iconFile = QString()) {
  current().setMousePointer(pointer, iconFile);
}
[[noreturn]] inline void End(int code = 0) {
  current().endProgram(code);
  std::abort();  // an end that returned would be a fault of the desktop in use
}

// VB's generator: a 24-bit linear congruence, so a seeded run repeats exactly.
class VbRandom {
 public:
  explicit VbRandom(unsigned seed = 0x50000) : seed_(seed & 0xFFFFFF) {}
  float next();
  // Randomize with a number: mixes its bits into the seed as VB does.
  void reseed(double number);

 private:
  unsigned seed_;
};

// The real desktop: Qt dialogs with Portuguese buttons, the system shell, QProcess, QSoundEffect.
std::unique_ptr<Desktop> makeRealDesktop();

}  // namespace desktop
