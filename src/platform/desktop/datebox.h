#pragma once
// The date box: a one-line box for a date typed as dd/MM/yyyy, with a drop-down calendar. It may be
// empty. What the user typed stays as typed (a text that is not a date included) until the window
// checks it; Value() gives the date, or a null date when the box is empty or holds no date.
// A typed date is rewritten as dd/MM/yyyy when the box loses the focus. textChanged is the
// Change event.
#include <QDate>
#include <QLineEdit>

namespace desktop {

class DateBox : public QLineEdit {
 public:
  explicit DateBox(QWidget* parent = nullptr);

  QDate Value() const { return parse(text()); }
  // A null date empties the box.
  void setValue(const QDate& date);
  QString Text() const { return text(); }
  bool IsEmpty() const { return text().trimmed().isEmpty(); }

  // d/M/yyyy or d/M/yy (00-29 are 2000-2029, 30-99 are 1930-1999); a null date otherwise.
  static QDate parse(const QString& text);

 private:
  void showCalendar();
};

}  // namespace desktop
