/*
 * Converts between Windows-1252 bytes and UTF-16 text one character at a time. Only codes 0x80 to
 * 0x9F need the table; the others equal their Unicode numbers. Decoding cannot fail, which lets it
 * serve as the fallback for bytes that are not UTF-8.
 */
#include "platform/text/cp1252.h"

#include <QStringDecoder>
#include <array>

namespace text {
namespace {

// 0x80..0x9F; undefined positions keep their own code.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QChar cp1252Char(unsigned char code) {
  if (code >= 0x80 && code <= 0x9F) return QChar(kHigh[code - 0x80]);
  return QChar(char16_t(code));
}

int cp1252Code(QChar c) {
  const char16_t u = c.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  // Searches the table backwards from character to code: U+20AC stands at index 0 and gives 0x80.
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == u) return 0x80 + i;
  return -1;
}

QString fromCp1252(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char b : bytes) out.append(cp1252Char(static_cast<unsigned char>(b)));
  return out;
}

QByteArray toCp1252(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    QChar c = text.at(i);
    // A surrogate pair is one character, so it gives one '?' and not two.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      out.append('?');
      ++i;
      continue;
    }
    const int code = cp1252Code(c);
    out.append(code < 0 ? '?' : static_cast<char>(code));
  }
  return out;
}

QString decodeTextFile(const QByteArray& bytes) {
  // Stateless makes a sequence cut off at the end of the bytes count as an error.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = utf8.decode(bytes);
  if (!utf8.hasError()) {
    if (decoded.startsWith(QChar(0xFEFF))) decoded.remove(0, 1);
    return decoded;
  }
  return fromCp1252(bytes);
}

}  // namespace text
