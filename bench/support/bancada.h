#pragma once
// What the benchmarks share: a desktop on which nothing waits for a person, and the program's
// start in the program folder App::Path().
#include <QString>
#include <memory>

#include "platform/desktop/desktop.h"

namespace bancada {

// The real desktop for the pointer, the events, the clock, sleeping and random numbers; a box
// waits for nobody (it is counted, its text written on stderr, and OK is its answer), an input box
// keeps its value, nothing is opened or started, and the program's end comes back as
// desktop::ProgramEnded.
class Mesa : public desktop::Desktop {
 public:
  Mesa();
  int caixas = 0;
  int msgBox(const QString& texto, int, const QString&) override;
  QString inputBox(const QString&, const QString&, const QString& value) override { return value; }
  QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString folderName(const QString&, const QString&) override { return {}; }
  void shellOpen(const QString&, std::function<void()>) override {}
  bool startProgram(const QString&, const QStringList&) override { return true; }
  void playSound(const QString&) override {}
  void beep() override {}
  void sleep(int milliseconds) override { real_->sleep(milliseconds); }
  void doEvents() override { real_->doEvents(); }
  QDateTime now() override { return real_->now(); }
  void randomize() override { real_->randomize(); }
  void randomize(double número) override { real_->randomize(número); }
  float rnd() override { return real_->rnd(); }
  void setMousePointer(int pointer, const QString& icon) override { real_->setMousePointer(pointer, icon); }
  [[noreturn]] void endProgram(int code) override;

 private:
  std::unique_ptr<desktop::Desktop> real_;
};

// One start of the program at this version, the shared state reset first: true when the program
// ended (the first start of a folder installs the databases and ends).
bool Executa_Início();

}  // namespace bancada
