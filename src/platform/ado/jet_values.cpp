#include "platform/ado/jet_values.h"

#include <QRegularExpression>
#include <cmath>

namespace ado::jet {
namespace {

bool parseTime(const QString& text, QTime& out) {
  static const QRegularExpression re(QStringLiteral(R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*([AaPp][Mm])?$)"));
  const auto m = re.match(text.trimmed());
  if (!m.hasMatch()) return false;
  int h = m.captured(1).toInt(), mi = m.captured(2).toInt(), s = m.captured(3).toInt();
  const QString ampm = m.captured(4).toUpper();
  if (!ampm.isEmpty()) {
    if (h < 1 || h > 12) return false;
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
  if (!rest.trimmed().isEmpty() && !parseTime(rest, time)) return false;
  out = QDateTime(date, time, Qt::UTC);
  return true;
}

}  // namespace

QString isoDateTime(const QDate& date, const QTime& time) {
  return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
         (time.isValid() ? time : QTime(0, 0)).toString(QStringLiteral("HH:mm:ss"));
}

QDateTime fromIso(const QString& text) {
  if (text.size() < 10) return {};
  const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
  if (!d.isValid()) return {};
  QTime t(0, 0);
  if (text.size() >= 19) t = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
  if (!t.isValid()) t = QTime(0, 0);
  return QDateTime(d, t, Qt::UTC);
}

bool parseVbDate(const QString& text, QDateTime& out) { return parseDate(text, false, out); }

bool parseSqlDateLiteral(const QString& text, QDateTime& out) { return parseDate(text, true, out); }

QDateTime fromOleDate(double days) {
  const double whole = std::floor(days);
  QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
  int seconds = static_cast<int>(std::lround((days - whole) * 86400.0));
  if (seconds >= 86400) {
    date = date.addDays(1);
    seconds = 0;
  }
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(seconds * 1000), Qt::UTC);
}

}  // namespace ado::jet
