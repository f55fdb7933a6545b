/*
 * Converts dates between typed or SQL text, day counts and the fixed-column text that is stored.
 * The two public parsers share one routine and differ only in which of day and month they try
 * first. Reading and writing stored text use the same column positions, so a change to the layout
 * must be made in both. The local reading builds on the plain one and keeps its last answer
 * separately for each thread.
 */
#include "platform/ado/jet_values.h"

#include <QRegularExpression>
#include <cmath>

namespace ado::jet {
namespace {

bool parseTime(const QString& text, QTime& out) {
  static const QRegularExpression re(QStringLiteral(R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*([AaPp][Mm])?$)"));
  const auto m = re.match(text.trimmed());
  if (!m.hasMatch()) return false;
  // Absent seconds are an empty capture, which toInt turns into 0.
  int h = m.captured(1).toInt(), mi = m.captured(2).toInt(), s = m.captured(3).toInt();
  const QString ampm = m.captured(4).toUpper();
  if (!ampm.isEmpty()) {
    if (h < 1 || h > 12) return false;
    // 12 is the special hour: 12 AM becomes 0 and 12 PM stays 12, while 3 PM becomes 15.
    if (ampm == QLatin1String("PM") && h != 12) h += 12;
    if (ampm == QLatin1String("AM") && h == 12) h = 0;
  }
  out = QTime(h, mi, s);
  return out.isValid();
}

// "a/b/yyyy [time]" or "yyyy-mm-dd [time]"; monthFirst picks the order of a/b.
bool parseDate(const QString& textIn, bool monthFirst, QDateTime& out) {
  static const QRegularExpression slashes(QStringLiteral(R"(^(\d{1,2})[/\-.](\d{1,2})[/\-.](\d{4})(?:\s+(.+))?$)"));
  static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](.+))?$)"));
  const QString text = textIn.trimmed();
  QDate date;
  QString rest;
  if (auto m = iso.match(text); m.hasMatch()) {
    date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    rest = m.captured(4);
  } else if (auto m2 = slashes.match(text); m2.hasMatch()) {
    const int a = m2.captured(1).toInt(), b = m2.captured(2).toInt(), y = m2.captured(3).toInt();
    date = monthFirst ? QDate(y, a, b) : QDate(y, b, a);
    // If the preferred order gives no real date, the other is tried, whichever came first:
    // "3/25/2024" read day first has no month 25, so it becomes 25 March.
    if (!date.isValid()) date = monthFirst ? QDate(y, b, a) : QDate(y, a, b);
    rest = m2.captured(4);
  } else {
    QTime t;
    if (!parseTime(text, t)) return false;
    out = QDateTime(QDate(1899, 12, 30), t, Qt::UTC);
    return true;
  }
  if (!date.isValid()) return false;
  QTime time(0, 0);
  // Trailing text that is not a time fails the whole reading, and out is left untouched.
  if (!rest.trimmed().isEmpty() && !parseTime(rest, time)) return false;
  out = QDateTime(date, time, Qt::UTC);
  return true;
}

}  // namespace

// Every stored date is written through here, so it writes the fixed columns by hand.
QString isoDateTime(const QDate& date, const QTime& time) {
  // The fixed layout has four unsigned columns for the year, so other years and invalid dates go
  // through Qt's formatting.
  if (!date.isValid() || date.year() < 0 || date.year() > 9999)
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           (time.isValid() ? time : QTime(0, 0)).toString(QStringLiteral("HH:mm:ss"));
  const QTime t = time.isValid() ? time : QTime(0, 0);
  char16_t out[19];
  const auto put = [&out](int at, int value, int width) {
    // Digits are filled from the right, with zeros in front: month 3 in width 2 gives "03".
    for (int i = width - 1; i >= 0; --i, value /= 10) out[at + i] = static_cast<char16_t>(u'0' + value % 10);
  };
  put(0, date.year(), 4);
  out[4] = u'-';
  put(5, date.month(), 2);
  out[7] = u'-';
  put(8, date.day(), 2);
  out[10] = u' ';
  put(11, t.hour(), 2);
  out[13] = u':';
  put(14, t.minute(), 2);
  out[16] = u':';
  put(17, t.second(), 2);
  // The array has no terminator, so the length must be given.
  return QString(reinterpret_cast<const QChar*>(out), 19);
}

namespace {

// The number written in text[from, from + n) with digits only, or -1.
int digitsAt(const QString& text, qsizetype from, int n) {
  // There is no bounds check here: the caller must know that from + n lies within the text.
  int value = 0;
  for (qsizetype i = from; i < from + n; ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

}  // namespace

// Every stored date goes through here on its way out, so it reads the fixed columns by hand.
QDateTime fromIso(const QString& text) {
  if (text.size() < 10 || text[4] != u'-' || text[7] != u'-') return {};
  const QDate d(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
  // The year is tested again because QDate accepts year -1, the very value digitsAt returns for a
  // non-digit; a month or day of -1 already makes the date invalid.
  if (!d.isValid() || digitsAt(text, 0, 4) < 0) return {};
  QTime t(0, 0);
  if (text.size() >= 19 && text[13] == u':' && text[16] == u':') {
    const int h = digitsAt(text, 11, 2), m = digitsAt(text, 14, 2), sec = digitsAt(text, 17, 2);
    // A missing or unreadable time leaves midnight and does not spoil the date.
    if (QTime::isValid(h, m, sec)) t = QTime(h, m, sec);
  }
  return QDateTime(d, t, Qt::UTC);
}

QDateTime localFromIso(const QString& text) {
  thread_local QString lastText;
  thread_local QDateTime last;
  // QString treats null and empty as equal, so the null test keeps the still unfilled cache from
  // answering for an empty text.
  if (text == lastText && !lastText.isNull()) return last;
  const QDateTime dt = fromIso(text);
  last = dt.isValid() ? QDateTime(dt.date(), dt.time()) : QDateTime();
  lastText = text;
  return last;
}

// Day first: "3/5/2024" is 3 May here and 5 March in parseSqlDateLiteral.
bool parseVbDate(const QString& text, QDateTime& out) { return parseDate(text, false, out); }

bool parseSqlDateLiteral(const QString& text, QDateTime& out) { return parseDate(text, true, out); }

QDateTime fromOleDate(double days) {
  const double whole = std::floor(days);
  QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
  int seconds = static_cast<int>(std::lround((days - whole) * 86400.0));
  // Rounding can reach a full day: a fraction of 0.999999 is 86399.9 seconds, rounded to 86400,
  // which QTime cannot hold, so it becomes midnight of the next day.
  if (seconds >= 86400) {
    date = date.addDays(1);
    seconds = 0;
  }
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(seconds * 1000), Qt::UTC);
}

}  // namespace ado::jet
