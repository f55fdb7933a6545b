/*
 * Gives QDoubleSpinBox its own text rules: validate screens what is typed, fixup turns unfinished
 * or out-of-range input into a valid number, and valueFromText and textFromValue convert between
 * text and value.
 */
#include "platform/desktop/numberbox.h"

#include <QRegularExpression>
#include <algorithm>

#include "platform/text/vb.h"

namespace desktop {

NumberBox::NumberBox(QWidget* parent) : QDoubleSpinBox(parent) {
  setButtonSymbols(QAbstractSpinBox::NoButtons);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setDecimals(0);
  setRange(-999999999.0, 999999999.0);
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  setValue(0);
}

QString NumberBox::textFromValue(double value) const {
  return vb::FormatNumberBR(value, decimals(), false);
}

double NumberBox::valueFromText(const QString& text) const {
  QString t = text.trimmed();
  t.replace(u',', u'.');
  return t.toDouble();
}

QValidator::State NumberBox::validate(QString& input, int&) const {
  const QString t = input.trimmed();
  static const QRegularExpression form(QStringLiteral("^-?\\d*([.,]\\d*)?$"));
  if (!form.match(t).hasMatch()) return QValidator::Invalid;
  if (t.startsWith(u'-') && minimum() >= 0) return QValidator::Invalid;
  const qsizetype mark = std::max(t.indexOf(u','), t.indexOf(u'.'));
  // The pattern allows one mark at most, so the larger index finds it; with two decimals, "1,234"
  // has 5 - 1 - 1 = 3 digits after it and is refused.
  if (mark >= 0 && (decimals() == 0 || t.size() - mark - 1 > decimals())) return QValidator::Invalid;
  if (t.isEmpty() || t == QStringLiteral("-") || t.endsWith(u',') || t.endsWith(u'.'))
    return QValidator::Intermediate;
  const double v = valueFromText(t);
  // Out of range stays Intermediate: with a minimum of 10, "1" may still become "15".
  return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void NumberBox::fixup(QString& input) const {
  const QString t = input.trimmed();
  if (t.isEmpty() || t == QStringLiteral("-")) {
    // Empty input counts as zero, clamped: a range of 5 to 10 gives 5.
    input = textFromValue(std::clamp(0.0, minimum(), maximum()));
    return;
  }
  input = textFromValue(std::clamp(valueFromText(t), minimum(), maximum()));
}

}  // namespace desktop
