#pragma once
// Reading dBase III and IV tables (.dbf, version bytes 0x03, 0x83 and 0x8B) with their memo files
// (.dbt, in the dBase III and in the dBase IV block layout).
//
// Values: C is text without its trailing blanks; N and F are numbers (whole numbers as integers),
// D a date, L a yes/no, M the memo's text; blank N, D, L and M fields are Null. Deleted records are
// left out. Text is decoded by the header's language-driver byte: 0x57 and 0x03 are Windows-1252,
// 0x01 is code page 437, 0x02 and anything else code page 850.
//
// A damaged file (a header, field list or records cut short, a record count larger than the file,
// a field that does not fit its record, a memo block past the end of the .dbt, a value that is not
// of its field's type) is refused with 0x80004005 and a description that names the file and what is
// wrong with it. The reader never reads past a file's end and never reserves more than the file
// holds.
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace ado::dbase {

struct FieldDef {
  QString name;
  char type = 'C';  // C, N, F, D, L or M
  int length = 0;
  int decimals = 0;
};

struct Table {
  std::vector<FieldDef> fields;
  std::vector<std::vector<QVariant>> rows;  // the records not deleted, in file order
};

// The .dbf file of a table in a folder, its name found without regard to letter case (the exact
// spelling first); empty when there is none.
QString findTable(const QString& folder, const QString& table);

// The largest table (and memo file) the reader takes; a larger one is refused with 0x80004005.
inline constexpr qint64 kMaxFileSize = 256LL * 1024 * 1024;

// Reads the table at `dbfPath`, its memo file (same base name, ".dbt" in any case) beside it, one
// record at a time: `onFields` gets the field list once, before any record, and `onRow` every record
// not deleted, in file order. Only one record and one memo text are held at a time, so the memory
// used does not grow with the table. A damaged file raises its error when the reader reaches the
// damage, after the records before it were handed over.
void readTable(const QString& dbfPath, const std::function<void(const std::vector<FieldDef>&)>& onFields,
               const std::function<void(std::vector<QVariant>&&)>& onRow);

// Reads the whole table at `dbfPath` into memory (for small tables).
Table readTable(const QString& dbfPath);

}  // namespace ado::dbase
