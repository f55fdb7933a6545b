#pragma once
// The number box: a number between MinValue and MaxValue, with a fixed number of decimals, written
// the Brazilian way ("1234,5"; a '.' typed counts as the decimal comma; no thousands separators).
// A value outside the range, from code or typed, is brought to the nearer end of the range.
// valueChanged is the Change event.
#include <QDoubleSpinBox>

namespace desktop {

class NumberBox : public QDoubleSpinBox {
 public:
  // Whole numbers from -999999999 to 999999999, showing 0.
  explicit NumberBox(QWidget* parent = nullptr);

  double Value() const { return value(); }
  QString Text() const { return text(); }
  double MinValue() const { return minimum(); }
  void setMinValue(double v) { setMinimum(v); }
  double MaxValue() const { return maximum(); }
  void setMaxValue(double v) { setMaximum(v); }

 protected:
  QString textFromValue(double value) const override;
  double valueFromText(const QString& text) const override;
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
};

}  // namespace desktop
