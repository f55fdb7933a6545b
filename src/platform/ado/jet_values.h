#pragma once
// Values as Jet stores them here: dates as "YYYY-MM-DD HH:MM:SS" text (so that they order and
// compare correctly as text), yes/no as 1/0, and the date readings of VB (dd/MM/yyyy, the short date
// the program forces) and of Jet SQL's #M/D/YYYY# literals.
#include <QDateTime>
#include <QString>
#include <QVariant>

// The date-times these functions give are clock readings: their date() and time() are the stored
// ones (they carry Qt::UTC so that no daylight-saving rule can move them).
namespace ado::jet {

QString isoDateTime(const QDate& date, const QTime& time = QTime(0, 0));
// The stored text back as a date and time; invalid when it is not one.
QDateTime fromIso(const QString& text);

// A date as VB reads a text typed by the user: dd/MM/yyyy (or d/M/yyyy), optionally followed by a
// time; also yyyy-MM-dd and a time alone (on 30/12/1899, VB's day zero).
bool parseVbDate(const QString& text, QDateTime& out);

// The inside of a Jet SQL #...# literal: month first (#3/5/2024# is 5 March), day first when the
// first number cannot be a month; also #yyyy-mm-dd#; optionally followed by a time.
bool parseSqlDateLiteral(const QString& text, QDateTime& out);

// The stored text as the program's values carry a date: a local date-time showing the stored date
// and time; invalid when the text is not a date. The last text asked for is remembered, since a
// row's date is read again at each step of its save.
QDateTime localFromIso(const QString& text);

// VB's day count (days since 30/12/1899, the fraction being the time of day) as a date.
QDateTime fromOleDate(double days);

}  // namespace ado::jet
