/*
 * Works on text with positions counted from 1, converts between numbers and text, and reads and
 * writes dates, all in fixed formats. Positions are turned into QString's 0-based indexes inside
 * each function, and most bad input yields an empty text, 0 or an invalid date; SetMid throws
 * instead. Str builds on CStr, FormatDateTime on FormatDate and FormatTime, and those two on
 * putDigits. Nothing is kept between calls except two compiled patterns.
 */
#include "platform/text/vb.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <algorithm>

#include "platform/error.h"

#include "platform/text/cp1252.h"

namespace vb {

QString LTrim(const QString& s) {
  qsizetype i = 0;
  while (i < s.size() && s.at(i) == u' ') ++i;
  return s.mid(i);
}

QString RTrim(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == u' ') --n;
  return s.left(n);
}

QString Trim(const QString& s) { return LTrim(RTrim(s)); }

// The guard matters for a negative n, for which QString::left and right return the whole text.
QString Left(const QString& s, qsizetype n) { return n <= 0 ? QString() : s.left(n); }
QString Right(const QString& s, qsizetype n) { return n <= 0 ? QString() : s.right(n); }

QString Mid(const QString& s, qsizetype start, qsizetype length) {
  // Moving the start up to 1 leaves length as it is: Mid("abc", 0, 2) gives "ab".
  if (start < 1) start = 1;
  if (start > s.size()) return QString();
  return length < 0 ? s.mid(start - 1) : s.mid(start - 1, length);
}

qsizetype Len(const QString& s) { return s.size(); }

namespace {

bool HasSurrogates(const QString& s) {
  for (const QChar c : s)
    if (c.isSurrogate()) return true;
  return false;
}

// The index in s of column `column` (0-based), or s.size() past the last one.
qsizetype IndexOfColumn(const QString& s, qsizetype column) {
  // Counts in 16-bit units: a full surrogate pair advances by 2, while a lone surrogate advances
  // by 1 and so still takes a column.
  qsizetype i = 0;
  for (; i < s.size() && column > 0; --column)
    i += (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
  return i;
}

}  // namespace

qsizetype Columns(const QString& s) {
  if (!HasSurrogates(s)) return s.size();
  qsizetype n = 0;
  for (qsizetype i = 0; i < s.size(); ++n)
    i += (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
  return n;
}

void SetMid(QString& target, qsizetype start, qsizetype length, const QString& value) {
  // Without surrogates, columns and 16-bit units coincide, so plain index arithmetic is enough. In
  // "abcdef", start 5 with "XYZ" gives n = min(3, 6 - 5 + 1) = 2, hence "abcdXY".
  if (!HasSurrogates(target) && !HasSurrogates(value)) {
    if (start < 1 || start > target.size()) throw Error(5, QStringLiteral("Invalid procedure call or argument"));
    qsizetype n = std::min(value.size(), target.size() - start + 1);
    if (length >= 0) n = std::min(n, length);
    target.replace(start - 1, n, value.constData(), n);
    return;
  }
  const qsizetype columns = Columns(target);
  if (start < 1 || start > columns) throw Error(5, QStringLiteral("Invalid procedure call or argument"));
  qsizetype n = std::min(Columns(value), columns - start + 1);
  if (length >= 0) n = std::min(n, length);
  // From here columns must become unit indexes. The end is measured on the rest of target, since
  // the n columns replaced and the n columns taken from value may differ in units; size() can
  // therefore change while Columns(target) does not.
  const qsizetype from = IndexOfColumn(target, start - 1);
  const qsizetype to = from + IndexOfColumn(target.mid(from), n);
  target.replace(from, to - from, value.left(IndexOfColumn(value, n)));
}

qsizetype InStr(qsizetype start, const QString& s, const QString& find, bool textCompare) {
  if (start < 1) start = 1;
  // A start just past the end is let through, so an empty find there returns start, while other
  // text is simply not found.
  if (start > s.size() + 1) return 0;
  if (find.isEmpty()) return start;
  const qsizetype at =
      s.indexOf(find, start - 1, textCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
  return at < 0 ? 0 : at + 1;
}

QString UCase(const QString& s) { return s.toUpper(); }
QString LCase(const QString& s) { return s.toLower(); }

QString ProperCase(const QString& s) {
  QString out = s.toLower();
  bool startOfWord = true;
  for (qsizetype i = 0; i < out.size(); ++i) {
    const QChar c = out.at(i);
    // Digits and apostrophes continue a word, so "2nd" stays as it is and "d'água" becomes
    // "D'água".
    if (c.isLetterOrNumber() || c == u'\'') {
      if (startOfWord && c.isLetter()) out[i] = c.toUpper();
      startOfWord = false;
    } else {
      startOfWord = true;
    }
  }
  return out;
}

QString Space(qsizetype n) { return n <= 0 ? QString() : QString(n, u' '); }
QString String(qsizetype n, QChar c) { return n <= 0 ? QString() : QString(n, c); }

double Val(const QString& s) {
  QString t;
  t.reserve(s.size());
  // Blanks go first, so digits they separate join up: "1 2" reads as 12.
  for (QChar c : s)
    if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') t.append(c);

  if (t.size() >= 2 && t.at(0) == u'&') {
    const QChar kind = t.at(1).toUpper();
    const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
    if (base) {
      // Counted as a double: however many digits follow, the value only grows, never wraps.
      double v = 0;
      for (qsizetype i = 2; i < t.size(); ++i) {
        const char16_t c = t.at(i).toUpper().unicode();
        // Anything that is no hex digit becomes 99, which ends the loop in either base. "&H1F"
        // runs 1, then 1 * 16 + 15 = 31; "&O19" stops at the 9 and gives 1.
        const int d = (c >= u'0' && c <= u'9') ? c - u'0' : (c >= u'A' && c <= u'F') ? c - u'A' + 10 : 99;
        if (d >= base) break;
        v = v * base + d;
      }
      return v;
    }
  }

  // The exponent counts only when digits follow it, so "1E" reads as 1.
  static const QRegularExpression number(
      QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?"));
  const QRegularExpressionMatch m = number.match(t);
  if (!m.hasMatch()) return 0.0;
  QString text = m.captured(0);
  text.replace(u'd', u'e').replace(u'D', u'e');
  return text.toDouble();
}

QString BoolText(bool value) { return value ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso"); }

QString CStr(double n) {
  if (n == 0) return QStringLiteral("0");
  // The bound keeps the cast within long long and prints whole numbers without an exponent.
  if (std::fabs(n) < 1e15 && n == std::trunc(n)) return QString::number(static_cast<long long>(n));
  char buf[64];
  // Fifteen significant digits hide binary noise: 0.1 + 0.2 comes out as 0.3, then ".3" below.
  std::snprintf(buf, sizeof buf, "%.15G", n);
  QString out = QString::fromLatin1(buf);
  if (out.contains(u'E')) {
    // VB writes 1E+20 and 1E-05 alike.
    return out;
  }
  if (out.startsWith(QStringLiteral("0."))) out.remove(0, 1);
  if (out.startsWith(QStringLiteral("-0."))) out.remove(1, 1);
  return out;
}

QString Str(double n) { return n < 0 ? CStr(n) : u' ' + CStr(n); }

int Asc(const QString& s) {
  if (s.isEmpty()) return 0;
  // A character with no code in the page gives '?', that is 63.
  const int code = text::cp1252Code(s.at(0));
  return code < 0 ? '?' : code;
}

// Only the low eight bits count: 321 gives the same character as 65.
QString Chr(int code) { return QString(text::cp1252Char(static_cast<unsigned char>(code & 0xFF))); }

static QString two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Digits written by hand: every date a save records or a grid shows comes through here.
static void putDigits(char16_t* at, int value, int width) {
  // Fills from the right, so 7 in width 2 gives "07"; digits beyond width are dropped, and callers
  // must pass values that fit and are not negative.
  for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char16_t>(u'0' + value % 10);
}

QString FormatDate(const QDate& d) {
  if (!d.isValid()) return QString();
  int year = 0, month = 0, day = 0;
  d.getDate(&year, &month, &day);
  // The fixed buffer has room for four year digits and no sign; other years take the slower route,
  // which can widen.
  if (year < 0 || year > 9999)
    return two(day) + u'/' + two(month) + u'/' + QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
  char16_t out[10] = {0, 0, u'/', 0, 0, u'/'};
  putDigits(out, day, 2);
  putDigits(out + 3, month, 2);
  putDigits(out + 6, year, 4);
  return QString(reinterpret_cast<const QChar*>(out), 10);
}

QString FormatTime(const QTime& t) {
  if (!t.isValid()) return QString();
  char16_t out[8] = {0, 0, u':', 0, 0, u':'};
  putDigits(out, t.hour(), 2);
  putDigits(out + 3, t.minute(), 2);
  putDigits(out + 6, t.second(), 2);
  return QString(reinterpret_cast<const QChar*>(out), 8);
}

QString FormatDateTime(const QDateTime& dt) {
  // The blank stays even when a part is invalid and comes out empty.
  return FormatDate(dt.date()) + u' ' + FormatTime(dt.time());
}

QString FormatNumberBR(double value, int decimals, bool thousands) {
  const double scale = std::pow(10.0, decimals);
  // Round half away from zero, as Format does.
  const double rounded = std::round(std::fabs(value) * scale);
  // The sign is decided after rounding, so -0.001 with two decimals gives "0,00", not "-0,00".
  const bool negative = value < 0 && rounded != 0;
  const long long whole = static_cast<long long>(rounded / scale);
  // For -0.5 with two decimals, rounded is 50, whole 0 and frac 50, giving "-0,50"; the padding
  // keeps zeros such as the one in ",05".
  const long long frac = static_cast<long long>(rounded - static_cast<double>(whole) * scale);
  QString digits = QString::number(whole);
  if (thousands)
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, u'.');
  QString out = negative ? u'-' + digits : digits;
  if (decimals > 0) out += u',' + QStringLiteral("%1").arg(frac, decimals, 10, QLatin1Char('0'));
  return out;
}

QDate ParseDateBR(const QString& s) {
  static const QRegularExpression date(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
  const QRegularExpressionMatch m = date.match(s);
  if (!m.hasMatch()) return QDate();
  // The pattern checks only the shape; a day such as 31/02/2024 passes it, and QDate then makes it
  // invalid.
  return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QString ZeroPad(long long n, int width) {
  // The sign stands outside the width: -5 in width 4 gives "-0005". Longer numbers are not cut.
  return n < 0 ? u'-' + QStringLiteral("%1").arg(-n, width, 10, QLatin1Char('0'))
               : QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

}  // namespace vb
