/*
 * Turns a dBase table and the memo file beside it into Qt values. The streaming readTable checks
 * the header and the field list first, passes the fields to one callback, then walks the records
 * in batches and passes each undeleted row to another; the second readTable collects the same
 * calls into a Table. Every value goes through fieldValue, which decodes text by the header's
 * language byte and follows a memo field's block number into a MemoFile. A failed check raises an
 * error and ends the reading.
 */
#include "platform/ado/dbase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "platform/ado/failures.h"
#include "platform/text/cp1252.h"
#include "platform/text/oem.h"

namespace ado::dbase {
namespace {

constexpr qsizetype kHeaderSize = 32;
constexpr qsizetype kFieldSize = 32;

// Put together byte by byte, so the host's byte order does not matter: 01 02 00 00 gives 513. The
// caller must know that four bytes exist from `at`.
quint32 le32(const QByteArray& b, qsizetype at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
  return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray& b, qsizetype at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
  return quint16(p[0] | p[1] << 8);
}

// Callers rely on this not returning: the code after a check uses the value as if the check had
// held.
[[noreturn]] void damaged(const QString& file, const QString& what) {
  detail::failGeneral(detail::text(detail::Text::DbfDamaged).arg(file, what));
}

// Used for the table and the memo file alike, so the size limit holds for each separately; a file
// of exactly kMaxFileSize passes.
void openFile(QFile& f, const QString& path) {
  f.setFileName(path);
  if (!f.open(QIODevice::ReadOnly))
    detail::failGeneral(detail::text(detail::Text::DbfCannotRead).arg(path, f.errorString()));
  if (f.size() > kMaxFileSize)
    detail::failGeneral(detail::text(detail::Text::DbfTooLarge)
                            .arg(path)
                            .arg(kMaxFileSize));
}

// `length` bytes from `offset`; fewer only at the file's end.
QByteArray readAt(QFile& f, const QString& path, qint64 offset, qint64 length) {
  if (!f.seek(offset))
    detail::failGeneral(detail::text(detail::Text::DbfCannotRead).arg(path, f.errorString()));
  QByteArray bytes = f.read(length);
  // An empty result alone does not tell a failed read from the file's end, so the file's error
  // state is asked too. A short result is left to the caller to judge.
  if (bytes.isNull() && length > 0 && f.error() != QFileDevice::NoError)
    detail::failGeneral(detail::text(detail::Text::DbfCannotRead).arg(path, f.errorString()));
  return bytes;
}

using Decoder = QString (*)(const QByteArray&);

// Language bytes not listed, zero included, fall back to code page 850 rather than fail.
Decoder decoderFor(unsigned char languageDriver) {
  switch (languageDriver) {
    case 0x57:
    case 0x03: return &text::fromCp1252;
    case 0x01: return &text::fromCp437;
    default: return &text::fromCp850;
  }
}

// The memo file beside a table, when there is one.
QString memoFileOf(const QString& dbfPath) {
  const QFileInfo info(dbfPath);
  const QString wanted = info.completeBaseName() + QStringLiteral(".dbt");
  const QDir dir = info.absoluteDir();
  // The exact name is tried first; the scan of the folder then finds DATA.DBT for data.dbf where
  // file names are case-sensitive.
  if (QFileInfo(dir.filePath(wanted)).isFile()) return dir.filePath(wanted);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (name.compare(wanted, Qt::CaseInsensitive) == 0) return dir.filePath(name);
  return {};
}

// The memo file, read a block at a time: only the text asked for is ever in memory.
class MemoFile {
 public:
  MemoFile(QString path, bool dbase4) : path_(std::move(path)), dbase4_(dbase4) {}

  // Block numbers count from the file's start: with blocks of 512 bytes, block 3 begins at byte
  // 1536. The product is taken in 64 bits, as a 32-bit one could wrap and pass the check against
  // the size.
  QByteArray text(quint32 block) {
    load();
    const qint64 offset = qint64(block) * blockSize_;
    if (offset >= size_) damaged(path_, detail::text(detail::Text::DbfMemoPastEnd).arg(block));
    const QByteArray head = readAt(file_, path_, offset, 8);
    // The form is judged from the block's own first bytes, not from dbase4_, which affects the
    // block size alone.
    const bool blockHeader = head.size() == 8 && static_cast<unsigned char>(head[0]) == 0xFF &&
                             static_cast<unsigned char>(head[1]) == 0xFF && head[2] == 0x08 && head[3] == 0x00;
    QByteArray piece;
    if (blockHeader) {
      const quint32 length = le32(head, 4);  // the 8 bytes of the block's header included
      // A length below 8 would wrap in the unsigned subtraction below. A length of 20 leaves 12
      // bytes of text.
      if (length < 8 || offset + qint64(length) > size_)
        damaged(path_, detail::text(detail::Text::DbfMemoRunsPastEnd).arg(block));
      piece = readAt(file_, path_, offset + 8, length - 8);
    } else {
      // dBase III: the text runs to its end mark, read a block at a time.
      qint64 at = offset;
      for (;;) {
        const QByteArray chunk = readAt(file_, path_, at, 512);
        // Nothing more to read before an end mark was seen: the memo is refused, not returned cut
        // short.
        if (chunk.isEmpty()) damaged(path_, detail::text(detail::Text::DbfMemoRunsPastEnd).arg(block));
        const qsizetype end = chunk.indexOf('\x1A');
        piece += end < 0 ? chunk : chunk.left(end);
        if (end >= 0) break;
        at += chunk.size();
      }
    }
    while (!piece.isEmpty() && (piece.back() == '\x1A' || piece.back() == '\0')) piece.chop(1);
    return piece;
  }

 private:
  // Runs at the first memo asked for, so a table whose records point to no memo never opens the
  // file.
  void load() {
    if (loaded_) return;
    openFile(file_, path_);
    size_ = file_.size();
    if (size_ < 512) damaged(path_, detail::text(detail::Text::DbfMemoHeaderShort));
    const QByteArray header = readAt(file_, path_, 0, 32);
    blockSize_ = 512;
    if (dbase4_) {
      // Two places in the header may hold the block size; the second is read when the first is
      // zero. A size outside 32 to 65536 is ignored and 512 stays.
      quint32 size = le16(header, 20);
      if (size == 0) size = le32(header, 4);
      if (size >= 32 && size <= 65536) blockSize_ = size;
    }
    loaded_ = true;
  }

  QString path_;
  bool dbase4_;
  bool loaded_ = false;
  QFile file_;
  qint64 size_ = 0;
  qint64 blockSize_ = 512;
};

QVariant fieldValue(const FieldDef& f, const QByteArray& raw, Decoder decode, MemoFile* memo, const QString& path,
                    qint64 record) {
  // Does not come back, as damaged() raises; the cases below return their value straight after it.
  auto bad = [&]() {
    damaged(path, detail::text(detail::Text::DbfBadValue)
                      .arg(record)
                      .arg(QString::fromLatin1(raw.trimmed()), f.name, QString(QLatin1Char(f.type))));
  };
  switch (f.type) {
    case 'C': {
      // Padding is cut from the right end alone; leading spaces belong to the text.
      qsizetype n = raw.size();
      while (n > 0 && (raw[n - 1] == ' ' || raw[n - 1] == '\0')) --n;
      return decode(raw.left(n));
    }
    case 'N':
    case 'F': {
      const QByteArray t = raw.trimmed();
      if (t.isEmpty()) return QVariant();
      bool ok = false;
      // A field without decimals becomes an integer, so "42" keeps its exact value. A whole number
      // too large for 64 bits fails here and is tried again as a double.
      if (f.decimals == 0 && !t.contains('.') && !t.contains('e') && !t.contains('E')) {
        const qlonglong v = t.toLongLong(&ok);
        if (ok) return QVariant(v);
      }
      const double d = t.toDouble(&ok);
      if (!ok) bad();
      return QVariant(d);
    }
    case 'D': {
      const QByteArray t = raw.trimmed();
      if (t.isEmpty() || t == "00000000") return QVariant();
      const QDate d = QDate::fromString(QString::fromLatin1(t), QStringLiteral("yyyyMMdd"));
      // Blank and all-zero dates were taken as null above; an impossible one such as 20240230 is
      // an error.
      if (t.size() != 8 || !d.isValid()) bad();
      return QVariant(d);
    }
    case 'L': {
      // The first byte decides; anything but the eight letters, such as a space or '?', is null.
      const char c = raw.isEmpty() ? ' ' : raw[0];
      if (QByteArrayLiteral("TtYy").contains(c)) return QVariant(true);
      if (QByteArrayLiteral("FfNn").contains(c)) return QVariant(false);
      return QVariant();
    }
    case 'M': {
      quint32 block = 0;
      // A field 4 bytes wide holds the block number in binary; other widths hold it as digits
      // padded with blanks.
      if (f.length == 4) {
        block = le32(raw, 0);
      } else {
        const QByteArray t = raw.trimmed();
        if (t.isEmpty()) return QVariant();
        bool ok = false;
        block = t.toUInt(&ok);
        if (!ok) bad();
      }
      // Tested before the memo file is needed, so a missing file is an error only once a record
      // points into it.
      if (block == 0) return QVariant();
      if (!memo) damaged(path, detail::text(detail::Text::DbfMemoMissing));
      return decode(memo->text(block));
    }
    default:
      return QVariant();
  }
}

}  // namespace

QString findTable(const QString& folder, const QString& table) {
  // The name is joined to the folder as it stands, so one with a slash of either kind finds
  // nothing.
  if (table.isEmpty() || table.contains(QLatin1Char('/')) || table.contains(QLatin1Char('\\'))) return {};
  const QDir dir(folder);
  const QString wanted = table + QStringLiteral(".dbf");
  if (QFileInfo(dir.filePath(wanted)).isFile()) return dir.filePath(wanted);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (name.compare(wanted, Qt::CaseInsensitive) == 0) return dir.filePath(name);
  return {};
}

// onFields is called once, before the first row and even for a table without records. Each row has
// one value per field, in the same order. An error in a later record comes after earlier rows were
// handed over, so a caller that wants all or nothing must drop those.
void readTable(const QString& path, const std::function<void(const std::vector<FieldDef>&)>& onFields,
               const std::function<void(std::vector<QVariant>&&)>& onRow) {
  QFile file;
  openFile(file, path);
  const qint64 size = file.size();
  const QByteArray header = readAt(file, path, 0, kHeaderSize);
  if (header.size() < kHeaderSize) damaged(path, detail::text(detail::Text::DbfHeaderShort));
  const auto version = static_cast<unsigned char>(header[0]);
  if (version != 0x03 && version != 0x83 && version != 0x8B)
    detail::failGeneral(detail::text(detail::Text::NotDbf)
                            .arg(path)
                            .arg(version, 2, 16, QLatin1Char('0')));
  const qint64 count = le32(header, 4);
  const qint64 headerLength = le16(header, 8);
  const qint64 recordLength = le16(header, 10);
  const Decoder decode = decoderFor(static_cast<unsigned char>(header[29]));
  if (headerLength > size) damaged(path, detail::text(detail::Text::DbfFieldListShort));
  if (headerLength < kHeaderSize + 1) damaged(path, detail::text(detail::Text::DbfHeaderLength));
  const QByteArray bytes = readAt(file, path, 0, headerLength);
  if (bytes.size() < headerLength) damaged(path, detail::text(detail::Text::DbfFieldListShort));

  std::vector<FieldDef> fields;
  qint64 at = kHeaderSize;
  qint64 used = 1;  // the deletion mark
  bool terminated = false;
  bool hasMemo = false;
  while (at < headerLength) {
    if (bytes[at] == '\x0D') {
      terminated = true;
      break;
    }
    // No room for a whole field entry and no end mark: `terminated` stays false and the table is
    // refused below.
    if (at + kFieldSize > headerLength) break;
    FieldDef f;
    QByteArray name = bytes.mid(at, 11);
    if (const qsizetype nul = name.indexOf('\0'); nul >= 0) name.truncate(nul);
    f.name = QString::fromLatin1(name).trimmed();
    f.type = static_cast<char>(QChar::toUpper(static_cast<unsigned char>(bytes[at + 11])));
    f.length = static_cast<unsigned char>(bytes[at + 16]);
    f.decimals = static_cast<unsigned char>(bytes[at + 17]);
    // Limits the types to those fieldValue handles, and a length of at least 1 keeps the record
    // length above zero for the divisions further down.
    if (f.name.isEmpty() || f.length == 0 || !QByteArrayLiteral("CNFDLM").contains(f.type))
      damaged(path, detail::text(detail::Text::DbfBadField).arg(fields.size() + 1));
    if (f.type == 'M') hasMemo = true;
    used += f.length;
    fields.push_back(f);
    at += kFieldSize;
  }
  if (!terminated) damaged(path, detail::text(detail::Text::DbfFieldListShort));
  if (fields.empty()) damaged(path, detail::text(detail::Text::DbfNoFields));
  // Keeps every field's slice inside its record. A record longer than its fields is accepted and
  // the extra bytes are not read as values.
  if (used > recordLength) damaged(path, detail::text(detail::Text::DbfFieldsTooWide));
  // Whole records are counted: 35 bytes after the header with records of 10 hold 3, so a count of
  // 4 is refused, while a count of 3 leaves 5 bytes unread.
  if (count > 0 && (size - headerLength) / recordLength < count)
    damaged(path, detail::text(detail::Text::DbfClaimsRecords)
                      .arg(count)
                      .arg((size - headerLength) / recordLength));

  std::unique_ptr<MemoFile> memo;
  if (hasMemo) {
    const QString memoPath = memoFileOf(path);
    if (!memoPath.isEmpty()) memo = std::make_unique<MemoFile>(memoPath, version == 0x8B);
  }
  onFields(fields);
  // The records are read in batches of whole records, each batch forgotten before the next.
  const qint64 perBatch = std::max<qint64>(1, (256 * 1024) / recordLength);
  // With records of 100 bytes a batch holds 2621, so 6000 records are read as 2621, 2621 and 758.
  for (qint64 first = 0; first < count; first += perBatch) {
    const qint64 n = std::min(perBatch, count - first);
    const QByteArray batch = readAt(file, path, headerLength + first * recordLength, n * recordLength);
    if (batch.size() < n * recordLength) damaged(path, detail::text(detail::Text::DbfRecordsShort));
    for (qint64 k = 0; k < n; ++k) {
      const qint64 start = k * recordLength;
      // Deleted records are skipped but still counted, so the number in an error message is the
      // record's place in the file, from 1.
      if (batch[start] == '*') continue;
      std::vector<QVariant> row;
      row.reserve(fields.size());
      qint64 offset = start + 1;
      for (const FieldDef& f : fields) {
        row.push_back(fieldValue(f, batch.mid(offset, f.length), decode, memo.get(), path, first + k + 1));
        offset += f.length;
      }
      onRow(std::move(row));
    }
  }
}

// Holds the whole table in memory. An error passes straight through, so no partly filled Table is
// returned.
Table readTable(const QString& path) {
  Table table;
  readTable(
      path, [&](const std::vector<FieldDef>& fields) { table.fields = fields; },
      [&](std::vector<QVariant>&& row) { table.rows.push_back(std::move(row)); });
  return table;
}

}  // namespace ado::dbase
