#pragma once
// How Jet compares text: letters without regard to case, accented capitals included ("JOSÉ" equals
// "josé"), while an accent still makes a different letter ("jose" is not "josé"); in order, an
// accented letter sorts beside its plain letter, accents deciding only between otherwise equal texts.
// The same rules serve =, <, ORDER BY, indexes, unique keys, Seek and Like.
#include <QString>

namespace ado::jet {

// Negative, zero or positive, as a before, equal to or after b. Texts in UTF-8.
int compareUtf8(const char* a, int lengthA, const char* b, int lengthB);
int compare(const QString& a, const QString& b);
inline bool equal(const QString& a, const QString& b) { return compare(a, b) == 0; }

// The key under which a name is looked up without regard to case (for table, column and index
// names).
QString nameKey(const QString& name);

// Jet's Like with the ANSI-92 wildcards: % any run of characters, _ one character, [abc], [a-z]
// and [!abc] one character of (or outside) a set; "[%]" matches a percent sign itself. Letters
// compare as in compare(). A '[' without its ']' stands for itself.
bool like(const QString& text, const QString& pattern);

// Characters as the user sees them (code points): what a text column's size counts.
qsizetype characterCount(QStringView text);
// A surrogate without its partner: text that has no UTF-8 form.
bool hasLoneSurrogate(QStringView text);

}  // namespace ado::jet
