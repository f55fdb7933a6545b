/*
 * Orders, equates and pattern-matches text by folding each code point in one of two ways: to its
 * plain small letter, or to its small letter with the accent kept. Comparison reads UTF-8 bytes in
 * place, first by plain letters and, if those tie and a non-ASCII byte was met, again from the
 * start with accents. Pattern matching first turns both texts into vectors of accent-keeping code
 * points. Both take their folding from one pair of tables, built on first use and only read
 * afterwards.
 */
#include "platform/ado/jet_text.h"

#include <QChar>
#include <array>
#include <vector>

namespace ado::jet {
namespace {

constexpr char32_t kTableSize = 0x250;  // Latin-1 and the Latin extensions: every Portuguese letter

// A canonical decomposition begins with the letter its marks are put on, so taking the first
// character drops the accent: U+00E9 gives e plus U+0301, hence e. Compatibility decompositions
// stop the loop, leaving such characters distinct.
char32_t baseLetter(char32_t cp) {
  for (int depth = 0; depth < 4; ++depth) {
    if (QChar::decompositionTag(cp) != QChar::Canonical) break;
    const QString d = QChar::decomposition(cp);
    if (d.isEmpty()) break;
    cp = d.at(0).isHighSurrogate() && d.size() > 1 ? QChar::surrogateToUcs4(d.at(0), d.at(1))
                                                   : d.at(0).unicode();
  }
  return cp;
}

struct Tables {
  std::array<char32_t, kTableSize> primary{};    // the plain letter in small type
  std::array<char32_t, kTableSize> secondary{};  // the letter in small type, accent kept
  Tables() {
    for (char32_t cp = 0; cp < kTableSize; ++cp) {
      secondary[cp] = QChar::toLower(cp);
      primary[cp] = QChar::toLower(baseLetter(cp));
    }
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

// The U+0300 test comes first so that lower code points skip the category lookup.
inline bool isMark(char32_t cp) {
  return cp >= 0x300 && QChar::category(cp) == QChar::Mark_NonSpacing;
}

inline char32_t primaryOf(char32_t cp) {
  if (cp < kTableSize) return tables().primary[cp];
  return QChar::toLower(baseLetter(cp));
}

inline char32_t secondaryOf(char32_t cp) {
  if (cp < kTableSize) return tables().secondary[cp];
  return QChar::toLower(cp);
}

// Decodes one code point; a malformed byte stands for itself.
inline char32_t next(const unsigned char* s, int n, int& i) {
  // The index moves on by at least one byte in every branch, which is what lets the callers' loops
  // end.
  const unsigned char c = s[i];
  if (c < 0x80) {
    ++i;
    return c;
  }
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  // A stray continuation byte, or a sequence cut off by the end of the text, is taken alone; this
  // test also keeps the loop below from reading past n.
  if (extra == 0 || i + extra >= n) {
    ++i;
    return c;
  }
  // The mask keeps the lead byte's payload bits. For C3 A9, extra is 1 and the mask 0x1F, leaving
  // 3; then (3 << 6) | 0x29 gives 0xE9.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char cc = s[i + k];
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return c;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += extra + 1;
  return cp;
}

// The next code point's sorting value at the first level (marks skipped), or -1 at the end.
inline long nextPrimary(const unsigned char* s, int n, int& i) {
  while (i < n) {
    if (s[i] < 0x80) {
      const unsigned char c = s[i++];
      return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    }
    const char32_t cp = next(s, n, i);
    // A separately written accent has no weight here, so e followed by U+0301 ties with both e and
    // the single character é.
    if (isMark(cp)) continue;
    return static_cast<long>(primaryOf(cp));
  }
  return -1;
}

// Marks do count at this level, so a letter followed by a combining accent differs from the single
// accented character.
inline long nextSecondary(const unsigned char* s, int n, int& i) {
  if (i >= n) return -1;
  if (s[i] < 0x80) {
    const unsigned char c = s[i++];
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  }
  return static_cast<long>(secondaryOf(next(s, n, i)));
}

std::vector<char32_t> codePoints(const QString& s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    char32_t cp = s.at(i).unicode();
    if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
      ++i;
    }
    out.push_back(secondaryOf(cp));
  }
  return out;
}

}  // namespace

// The end value -1 is below every code point, so a text that is the beginning of another sorts
// first. "josé" precedes "josef" because the first level meets the end against f; "jose" and
// "josé" tie there, and the second level puts 0x65 before 0xE9.
int compareUtf8(const char* a, int lengthA, const char* b, int lengthB) {
  const auto* sa = reinterpret_cast<const unsigned char*>(a);
  const auto* sb = reinterpret_cast<const unsigned char*>(b);
  bool ascii = true;
  int i = 0, j = 0;
  for (;;) {
    // The bytes must be looked at before nextPrimary moves the indexes past them.
    if (i < lengthA && sa[i] >= 0x80) ascii = false;
    if (j < lengthB && sb[j] >= 0x80) ascii = false;
    const long pa = nextPrimary(sa, lengthA, i);
    const long pb = nextPrimary(sb, lengthB, j);
    if (pa != pb) return pa < pb ? -1 : 1;
    if (pa < 0) break;
  }
  if (ascii) return 0;  // plain letters: the first level decided everything
  i = j = 0;
  for (;;) {
    const long pa = nextSecondary(sa, lengthA, i);
    const long pb = nextSecondary(sb, lengthB, j);
    if (pa != pb) return pa < pb ? -1 : 1;
    if (pa < 0) return 0;
  }
}

int compare(const QString& a, const QString& b) {
  const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
  return compareUtf8(ua.constData(), static_cast<int>(ua.size()), ub.constData(),
                     static_cast<int>(ub.size()));
}

QString nameKey(const QString& name) { return name.toCaseFolded(); }

bool like(const QString& textIn, const QString& patternIn) {
  const std::vector<char32_t> t = codePoints(textIn);
  const std::vector<char32_t> p = codePoints(patternIn);
  const size_t nt = t.size(), np = p.size();

  // Matches one pattern element at p[pi] against c; sets `width` to the element's length.
  auto matchOne = [&](size_t pi, char32_t c, size_t& width) -> bool {
    if (p[pi] == U'_') {
      width = 1;
      return true;
    }
    if (p[pi] == U'[') {
      // In a set, width must cover the whole element, brackets included, so that the caller steps
      // over it: 5 for "[abc]". Without a closing ']' control falls through to the literal
      // comparison below.
      size_t k = pi + 1;
      bool negate = false;
      if (k < np && p[k] == U'!') {
        negate = true;
        ++k;
      }
      size_t close = k;
      // A ']' right after the opening (or after '!') belongs to the set.
      if (close < np && p[close] == U']') ++close;
      while (close < np && p[close] != U']') ++close;
      if (close < np) {
        bool in = false;
        for (size_t q = k; q < close; ++q) {
          // A '-' forms a range only with a character on both sides inside the set; in "[a-]" it
          // is an ordinary member. Bounds are compared as folded code points, so [a-z] leaves out
          // é.
          if (q + 2 < close && p[q + 1] == U'-') {
            if (c >= p[q] && c <= p[q + 2]) in = true;
            q += 2;
          } else if (p[q] == c) {
            in = true;
          }
        }
        width = close - pi + 1;
        return in != negate;
      }
    }
    width = 1;
    return p[pi] == c;
  };

  // Classic matching with one remembered '%' to fall back on.
  size_t ti = 0, pi = 0;
  // SIZE_MAX means no '%' has been met. After one, starP is the element following it and starT the
  // text position where the rest is tried.
  size_t starP = SIZE_MAX, starT = 0;
  while (ti < nt) {
    if (pi < np && p[pi] == U'%') {
      starP = ++pi;
      starT = ti;
      continue;
    }
    size_t width = 1;
    if (pi < np && matchOne(pi, t[ti], width)) {
      pi += width;
      ++ti;
      continue;
    }
    if (starP == SIZE_MAX) return false;
    // On a mismatch the last '%' takes in one more character. With "%ab" against "aab", the try at
    // position 0 fails on the second a, and the retry from position 1 matches.
    pi = starP;
    ti = ++starT;
  }
  while (pi < np && p[pi] == U'%') ++pi;
  return pi == np;
}

qsizetype characterCount(QStringView text) {
  qsizetype n = 0;
  for (const QChar c : text)
    if (!c.isLowSurrogate()) ++n;
  return n;
}

bool hasLoneSurrogate(QStringView text) {
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate()) {
      if (i + 1 < n && text[i + 1].isLowSurrogate()) {
        // Stepping over the low half keeps a proper pair from being reported by the test below.
        ++i;
        continue;
      }
      return true;
    }
    if (c.isLowSurrogate()) return true;
  }
  return false;
}

}  // namespace ado::jet
