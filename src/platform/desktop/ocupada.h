#pragma once
// Holds a window busy while a loop lets events through: its push buttons are off for the guard's
// lifetime (those that were on come back on), and IsBusy tells the window to refuse closing.
#include <QList>
#include <QPointer>

class QPushButton;

namespace desktop {

class Form;

class Busy {
 public:
  explicit Busy(Form* form);
  ~Busy();
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

  static bool IsBusy(const Form* form);

 private:
  QPointer<Form> form_;
  QList<QPointer<QPushButton>> buttons_;
};

}  // namespace desktop
