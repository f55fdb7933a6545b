/*
 * Keeps the text itself as the only state: each read parses it afresh, and both a finished edit
 * and a calendar click write back through the same formatting. A text that does not parse is left
 * alone.
 */
#include "platform/desktop/datebox.h"

#include <QAction>
#include <QCalendarWidget>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>

#include "platform/text/vb.h"

namespace desktop {

DateBox::DateBox(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(10);
  // Any mix of digits and slashes passes, even 99/99 or an empty text, since QLineEdit holds back
  // editingFinished while its validator is not satisfied.
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]{0,10}")), this));
  QAction* calendar = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
  connect(calendar, &QAction::triggered, this, [this] { showCalendar(); });
  connect(this, &QLineEdit::editingFinished, this, [this] {
    const QDate date = Value();
    if (date.isValid() && text() != vb::FormatDate(date)) setText(vb::FormatDate(date));
  });
}

void DateBox::setValue(const QDate& date) { setText(date.isValid() ? vb::FormatDate(date) : QString()); }

QDate DateBox::parse(const QString& text) {
  static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return QDate();
  int year = m.captured(3).toInt();
  if (m.captured(3).size() == 2) year += year < 30 ? 2000 : 1900;
  // The pattern checks only the shape: 31/02/24 matches and gives year 2024, but QDate rejects the
  // day, so the result is invalid.
  return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

void DateBox::showCalendar() {
  auto* calendar = new QCalendarWidget(this);
  calendar->setWindowFlags(Qt::Popup);
  // Each opening builds a new calendar, which closing destroys.
  calendar->setAttribute(Qt::WA_DeleteOnClose);
  if (Value().isValid()) calendar->setSelectedDate(Value());
  connect(calendar, &QCalendarWidget::clicked, this, [this, calendar](QDate date) {
    setValue(date);
    calendar->close();
    setFocus(Qt::PopupFocusReason);
  });
  calendar->move(mapToGlobal(QPoint(0, height())));
  calendar->show();
}

}  // namespace desktop
