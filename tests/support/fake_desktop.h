#pragma once
// A desktop for tests: boxes answer from a script, nothing opens or plays, the clock stands still
// unless moved, chance follows a script, and the end of the program throws instead of exiting.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "platform/desktop/desktop.h"

namespace testsupport {

struct BoxCall {
  QString prompt;
  int style;
  QString title;
};

// A file or folder picker: kind "open", "save" or "folder"; a folder picker has no filter.
struct PickerCall {
  QString kind;
  QString title;
  QString folder;
  QString filter;
};

class FakeDesktop : public desktop::Desktop {
 public:
  // Answers for the next boxes, in order; when they run out a box gets its first button.
  std::deque<int> boxAnswers;
  std::deque<QString> inputAnswers;
  std::deque<QString> fileAnswers;
  // Called at every box, after it is recorded (a test can act while a box is "open").
  std::function<void(const BoxCall&)> onBox;
  // Called at every DoEvents and Sleep.
  std::function<void()> onEvents;
  // Script for Rnd; when it runs out, VB's own sequence from a fixed seed.
  std::deque<float> rndValues;
  QDateTime clock = QDateTime(QDate(2026, 12, 12), QTime(14, 30, 0));
  bool advanceClockOnSleep = true;
  // False: nothing takes what the shell is asked to open, told at once.
  bool shellOpenResult = true;
  // When set, shell opens go to the real opener (and are still recorded).
  bool realShellOpen = false;
  // Outcomes for the next program runs, in order; when they run out a program runs for real.
  std::deque<desktop::RunResult> runResults;

  std::vector<BoxCall> boxes;
  QStringList inputPrompts;
  std::vector<PickerCall> pickers;
  QStringList opened;         // shell opens
  QStringList started;        // programs started ("program arg1 arg2")
  std::vector<QStringList> runs;  // programs run to their end: the program, then its arguments
  QStringList sounds;
  QStringList pointers;       // "99 <icon>" or "0"
  int beeps = 0;
  int sleptMs = 0;
  int events = 0;
  int randomizes = 0;          // both forms of Randomize
  std::vector<double> seeds;   // the numbers given to Randomize
  std::vector<int> ends;

  int msgBox(const QString& prompt, int style, const QString& title) override;
  QString inputBox(const QString& prompt, const QString& title, const QString& value) override;
  QString openFileName(const QString& title, const QString& folder, const QString& filter) override;
  QString saveFileName(const QString& title, const QString& folder, const QString& filter) override;
  QString folderName(const QString& title, const QString& folder) override;
  void shellOpen(const QString& target, std::function<void()> notTaken) override;
  bool startProgram(const QString& program, const QStringList& arguments) override;
  desktop::RunResult runProgram(const QString& program, const QStringList& arguments, int timeoutMs) override;
  void playSound(const QString& file) override;
  void beep() override;
  void sleep(int milliseconds) override;
  void doEvents() override;
  QDateTime now() override;
  void randomize() override;
  void randomize(double number) override;
  float rnd() override;
  void setMousePointer(int pointer, const QString& iconFile) override;
  [[noreturn]] void endProgram(int code) override;

 private:
  desktop::VbRandom random_;
};

// Installs a FakeDesktop for the lifetime of the object.
class ScopedFakeDesktop {
 public:
  ScopedFakeDesktop() { desktop::install(&fake); }
  ~ScopedFakeDesktop() { desktop::install(nullptr); }
  FakeDesktop fake;
};

}  // namespace testsupport
