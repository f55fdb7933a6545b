#pragma once
// The DOS code pages of files made by DOS and Windows tools: 850 (western Europe and Brazil, the
// usual one here) and 437 (the original IBM PC set). Bytes below 0x80 are ASCII in both.
#include <QByteArray>
#include <QString>

namespace text {

QString fromCp850(const QByteArray& bytes);
QString fromCp437(const QByteArray& bytes);

// Characters outside the code page are written as '?'.
QByteArray toCp850(const QString& text);

}  // namespace text
