#pragma once
// The string, number and date pieces of Visual Basic that the program leans on, with VB's rules.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace vb {

// Blanks only (VB trims spaces, not tabs).
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);

QString Left(const QString& s, qsizetype n);
QString Right(const QString& s, qsizetype n);
// start counts from 1; a start past the end gives "".
QString Mid(const QString& s, qsizetype start, qsizetype length = -1);
qsizetype Len(const QString& s);
// VB's Mid statement, Mid(target, start, length) = value: the characters of target from column
// `start` (1 = the first) are replaced by value, at most `length` of them (all of value when
// length < 0). The text never grows: a value that would run past its end is cut there, and a value
// shorter than `length` replaces only its own number of characters. Columns are characters as a
// reader sees them: a character outside the 16-bit range (a surrogate pair) takes one column, in
// target and in value. A start before the first or past the last column is error 5.
void SetMid(QString& target, qsizetype start, qsizetype length, const QString& value);
// The number of columns a text takes in the sense of SetMid.
qsizetype Columns(const QString& s);
// 1-based position of `find` in `s` from `start`, 0 when absent; textual compare ignores case.
qsizetype InStr(qsizetype start, const QString& s, const QString& find, bool textCompare = false);
inline qsizetype InStr(const QString& s, const QString& find) { return InStr(1, s, find); }

QString UCase(const QString& s);
QString LCase(const QString& s);
// StrConv(s, vbProperCase): the first letter of every word in capitals, the rest in small letters.
QString ProperCase(const QString& s);
QString Space(qsizetype n);
QString String(qsizetype n, QChar c);

// Val: reads the longest number at the start, ignoring blanks, tabs and line feeds anywhere in it;
// "12abc" is 12, " 0124 " is 124, "&H1F" is 31, "abc" is 0.
double Val(const QString& s);
// Str: a leading blank for numbers that are not negative, no leading zero before the point.
QString Str(double n);
// CStr of a number: like Str without the leading blank.
QString CStr(double n);
// A yes/no value as text, as the program's Portuguese (Brazil) platform writes it: "Verdadeiro" or
// "Falso". (Jet SQL takes True and False; the layer writes those itself.)
QString BoolText(bool value);

// Asc and Chr on the Windows-1252 code page (the code the password sum uses).
int Asc(const QString& s);
QString Chr(int code);

// Fixed formats, independent of the machine's locale.
QString FormatDate(const QDate& d);          // dd/MM/yyyy
QString FormatTime(const QTime& t);          // HH:mm:ss
QString FormatDateTime(const QDateTime& dt); // dd/MM/yyyy HH:mm:ss
// Brazilian number: "." between thousands, "," before the decimals ("1.234", "25,00", "-0,50").
QString FormatNumberBR(double value, int decimals = 0, bool thousands = true);
// Parses a date written dd/MM/yyyy (also d/M/yyyy); an invalid QDate when it is not one.
QDate ParseDateBR(const QString& s);
// Format(n, "0000"): the number rounded and padded with zeros to `width` digits.
QString ZeroPad(long long n, int width);

}  // namespace vb
