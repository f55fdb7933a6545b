/*
 * Pins down the text functions with tables of inputs and expected results: conversion between
 * Windows-1252 bytes and Unicode, then string, number and date functions that behave as Visual
 * Basic's do, with Brazilian formats. The tests share no state and can run in any order. Positions
 * count from 1, and a refused argument shows as a vb::Error with its number.
 */
#include <gtest/gtest.h>

#include "platform/text/cp1252.h"
#include "platform/error.h"
#include "platform/text/vb.h"

namespace {

// Bytes that Windows-1252 leaves undefined must survive as well, so decoding and encoding again
// never loses data.
TEST(Cp1252, EveryByteRoundTrips) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  const QString decoded = text::fromCp1252(all);
  ASSERT_EQ(decoded.size(), 256);
  EXPECT_EQ(text::toCp1252(decoded), all);
}

TEST(Cp1252, HighRangeAndAccents) {
  struct Case { unsigned char byte; char16_t unicode; };
  // Each pair is checked in both directions. 0x80 to 0x9F is where the code page parts from
  // Latin-1, as with 0x80 for the euro sign; the undefined 0x81 maps to the control character of
  // the same number.
  const Case cases[] = {{0x80, 0x20AC}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x93, 0x201C},
                        {0x96, 0x2013}, {0x9F, 0x0178}, {0x81, 0x0081}, {0xE7, u'ç'},
                        {0xC9, u'É'}, {0xE3, u'ã'}, {0xB4, u'´'}};
  for (const Case& c : cases) {
    EXPECT_EQ(text::cp1252Char(c.byte).unicode(), c.unicode) << int(c.byte);
    EXPECT_EQ(text::cp1252Code(QChar(c.unicode)), c.byte) << int(c.byte);
  }
  EXPECT_EQ(text::toCp1252(QStringLiteral("Ocorrências")), QByteArray("Ocorr\xEAncias"));
  // What the code page lacks becomes one question mark per character: the emoji is two UTF-16
  // units but gives a single mark.
  EXPECT_EQ(text::toCp1252(QStringLiteral("α→😀")), QByteArray("???"));
}

TEST(Cp1252, TextFilesMayBeUtf8OrCp1252) {
  EXPECT_EQ(text::decodeTextFile(QByteArray("Jo\xC3\xA3o")), QStringLiteral("João"));
  // A lone E3 followed by a plain letter is not valid UTF-8, so the bytes are read as
  // Windows-1252.
  EXPECT_EQ(text::decodeTextFile(QByteArray("Jo\xE3o")), QStringLiteral("João"));
  // The byte order mark is dropped. The literal is split because the D of Deus would otherwise be
  // read as another digit of the hex escape.
  EXPECT_EQ(text::decodeTextFile(QByteArray("\xEF\xBB\xBF" "Deus")), QStringLiteral("Deus"));
}

TEST(VbText, Val) {
  struct Case { const char* in; double out; };
  // Reading skips blanks, even between digits, and stops at the first character that does not fit:
  // \"1,5\" gives 1 because only the point is a decimal sign, and \"4.14.10\" stops at its second
  // point.
  const Case cases[] = {{"12abc", 12},    {" 0124 ", 124}, {"-5", -5},     {"- 5", -5},
                        {"1 2 3", 123},   {"3.75x", 3.75}, {".5", 0.5},    {"abc", 0},
                        {"", 0},          {"1e3", 1000},   {"&H1F", 31},   {"&O17", 15},
                        {"\t 7", 7},      {"1,5", 1},      {"+8", 8},      {"4.14.10", 4.14},
                        // Far more digits than any integer holds: the value grows, it never wraps.
                        {"&HFFFFFFFFFFFFFFFFFFFFFFFFF", 1267650600228229401496703205375.0},
                        {"&O7777777777777777777777777", 37778931862957161709567.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(vb::Val(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(VbText, Str) {
  // A number that is not negative gets a blank where the minus sign would stand, and the zero
  // before the decimal point is left out.
  EXPECT_EQ(vb::Str(5), QStringLiteral(" 5"));
  EXPECT_EQ(vb::Str(-5), QStringLiteral("-5"));
  EXPECT_EQ(vb::Str(0), QStringLiteral(" 0"));
  EXPECT_EQ(vb::Str(0.5), QStringLiteral(" .5"));
  EXPECT_EQ(vb::Str(-0.25), QStringLiteral("-.25"));
  EXPECT_EQ(vb::Str(4014010), QStringLiteral(" 4014010"));
  EXPECT_EQ(vb::Str(1234.5), QStringLiteral(" 1234.5"));
  EXPECT_EQ(vb::CStr(-2147217887.0), QStringLiteral("-2147217887"));
}

TEST(VbText, StringPieces) {
  EXPECT_EQ(vb::Trim(QStringLiteral("  a b  ")), QStringLiteral("a b"));
  // Only blanks are trimmed; a tab stays.
  EXPECT_EQ(vb::Trim(QStringLiteral("\ta ")), QStringLiteral("\ta"));
  EXPECT_EQ(vb::Left(QStringLiteral("abc"), 5), QStringLiteral("abc"));
  EXPECT_EQ(vb::Left(QStringLiteral("abc"), 0), QString());
  EXPECT_EQ(vb::Right(QStringLiteral("abc"), 2), QStringLiteral("bc"));
  EXPECT_EQ(vb::Mid(QStringLiteral("abcdef"), 2, 3), QStringLiteral("bcd"));
  EXPECT_EQ(vb::Mid(QStringLiteral("abcdef"), 4), QStringLiteral("def"));
  EXPECT_EQ(vb::Mid(QStringLiteral("abc"), 9), QString());
  // The last argument makes the search ignore letter case. FROM starts at the tenth character; the
  // same search without it finds nothing and gives 0.
  EXPECT_EQ(vb::InStr(1, QStringLiteral("Select * FROM x"), QStringLiteral("from"), true), 10);
  EXPECT_EQ(vb::InStr(1, QStringLiteral("Select * FROM x"), QStringLiteral("from")), 0);
  EXPECT_EQ(vb::UCase(QStringLiteral("exclusão")), QStringLiteral("EXCLUSÃO"));
  EXPECT_EQ(vb::LCase(QStringLiteral("JOSÉ")), QStringLiteral("josé"));
  // An apostrophe does not start a new word, so the letter after it stays small.
  EXPECT_EQ(vb::ProperCase(QStringLiteral("JOÃO DA SILVA d'ávila")), QStringLiteral("João Da Silva D'ávila"));
  EXPECT_EQ(vb::Asc(QStringLiteral("ç")), 0xE7);
  // Asc gives the Windows-1252 code, 0x80, not the Unicode number 0x20AC.
  EXPECT_EQ(vb::Asc(QStringLiteral("€")), 0x80);
  EXPECT_EQ(vb::Chr(0x80), QStringLiteral("€"));
}

struct MidStatement {
  const char* alvo;
  qsizetype início;
  // -1 sets no length, leaving the value and the end of the text as the limits.
  qsizetype tamanho;
  const char* valor;
  const char* resultado;
};

TEST(VbText, MidStatementReplacesInPlaceAndNeverGrows) {
  // The number of columns replaced is the smallest of three: the length asked for, the columns of
  // the value and those left in the text. In the row starting at 6 one column is left, so the
  // emoji goes in and the x is dropped; the text keeps its six columns though it gains a UTF-16
  // unit.
  const MidStatement casos[] = {
      {"abcdef", 2, 3, "XY", "aXYdef"},       // a shorter value replaces only its own characters
      {"abcdef", 2, 2, "XYZ", "aXYdef"},      // a longer one is cut to the length
      {"abcdef", 5, -1, "XYZ", "abcdXY"},     // and to the end of the text
      {"abcdef", 1, -1, "", "abcdef"},
      {"a😀cdef", 3, 1, "X", "a😀Xdef"},      // a pair of surrogates is one column of the text
      {"abcdef", 6, 3, "😀x", "abcde😀"},     // and one column of the value
      {"a😀c", 1, 9, "😀😀😀😀", "😀😀😀"},
  };
  for (const MidStatement& caso : casos) {
    SCOPED_TRACE(caso.alvo);
    QString alvo = QString::fromUtf8(caso.alvo);
    vb::SetMid(alvo, caso.início, caso.tamanho, QString::fromUtf8(caso.valor));
    EXPECT_EQ(alvo, QString::fromUtf8(caso.resultado));
  }
  EXPECT_EQ(vb::Columns(QString::fromUtf8("a😀Ω")), 3);
  // Column 0 lies before the text and 7 just past its six columns. Both are refused, and the text
  // must be unchanged after the error.
  for (const qsizetype início : {0, 7}) {
    QString alvo = QStringLiteral("abcdef");
    try {
      vb::SetMid(alvo, início, 1, QStringLiteral("X"));
      ADD_FAILURE() << início;
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number, 5);
    }
    EXPECT_EQ(alvo, QStringLiteral("abcdef"));
  }
}

TEST(VbText, Formats) {
  EXPECT_EQ(vb::FormatDate(QDate(2026, 3, 7)), QStringLiteral("07/03/2026"));
  EXPECT_EQ(vb::FormatDate(QDate(999, 12, 31)), QStringLiteral("31/12/0999"));
  EXPECT_EQ(vb::FormatDate(QDate(12026, 1, 2)), QStringLiteral("02/01/12026"));
  EXPECT_EQ(vb::FormatDate(QDate()), QString());
  EXPECT_EQ(vb::FormatTime(QTime(9, 5, 3)), QStringLiteral("09:05:03"));
  // Milliseconds are cut off, not rounded up into the next day.
  EXPECT_EQ(vb::FormatTime(QTime(23, 59, 59, 999)), QStringLiteral("23:59:59"));
  EXPECT_EQ(vb::ParseDateBR(QStringLiteral("7/3/2026")), QDate(2026, 3, 7));
  // A day the month does not have is refused instead of rolling over into March.
  EXPECT_FALSE(vb::ParseDateBR(QStringLiteral("31/02/2026")).isValid());
  struct Case { double value; int decimals; const char* out; };
  // The point groups thousands and the comma marks decimals. Rounding 999.995 carries into a new
  // group, 0.5 goes up to 1, and -0.001 rounds to zero without keeping its minus sign.
  const Case cases[] = {{1234, 0, "1.234"},        {25, 2, "25,00"},   {0, 0, "0"},
                        {1234567.891, 2, "1.234.567,89"}, {-1234.5, 2, "-1.234,50"},
                        {999.995, 2, "1.000,00"},  {0.5, 0, "1"},      {-0.001, 2, "0,00"}};
  for (const Case& c : cases)
    EXPECT_EQ(vb::FormatNumberBR(c.value, c.decimals), QString::fromUtf8(c.out)) << c.out;
  EXPECT_EQ(vb::FormatNumberBR(1234, 0, false), QStringLiteral("1234"));
  EXPECT_EQ(vb::ZeroPad(7, 4), QStringLiteral("0007"));
}

}  // namespace
