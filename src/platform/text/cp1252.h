#pragma once
// Windows-1252, the code page of the log, the reports and the quotation files.
#include <QByteArray>
#include <QString>

namespace text {

// Every byte decodes to one character; the five codes Windows leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) decode to the control characters of the same number, so any byte string round-trips.
QString fromCp1252(const QByteArray& bytes);

// Characters outside the code page are written as '?'.
QByteArray toCp1252(const QString& text);

// The code of one character in the code page, or -1 when it has none.
int cp1252Code(QChar c);
QChar cp1252Char(unsigned char code);

// A text file that may be UTF-8 or Windows-1252: UTF-8 when the bytes are valid UTF-8, else cp1252.
QString decodeTextFile(const QByteArray& bytes);

}  // namespace text
