#include "platform/ado/dbase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/ado/failures.h"
#include "platform/text/cp1252.h"
#include "platform/text/oem.h"

namespace ado::dbase {
namespace {

constexpr qsizetype kHeaderSize = 32;
constexpr qsizetype kFieldSize = 32;

quint32 le32(const QByteArray& b, qsizetype at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
  return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray& b, qsizetype at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
  return quint16(p[0] | p[1] << 8);
}

[[noreturn]] void damaged(const QString& file, const QString& what) {
  detail::failGeneral(QStringLiteral("The dBase table '%1' is damaged: %2.").arg(file, what));
}

QByteArray readWhole(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    detail::failGeneral(QStringLiteral("The dBase file '%1' cannot be read: %2.").arg(path, f.errorString()));
  return f.readAll();
}

using Decoder = QString (*)(const QByteArray&);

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
  if (QFileInfo(dir.filePath(wanted)).isFile()) return dir.filePath(wanted);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (name.compare(wanted, Qt::CaseInsensitive) == 0) return dir.filePath(name);
  return {};
}

class MemoFile {
 public:
  MemoFile(QString path, bool dbase4) : path_(std::move(path)), dbase4_(dbase4) {}

  QByteArray text(quint32 block) {
    load();
    const qint64 offset = qint64(block) * blockSize_;
    if (offset >= bytes_.size()) damaged(path_, QStringLiteral("memo block %1 lies past the end of the file").arg(block));
    const bool blockHeader = offset + 8 <= bytes_.size() && static_cast<unsigned char>(bytes_[offset]) == 0xFF &&
                             static_cast<unsigned char>(bytes_[offset + 1]) == 0xFF &&
                             bytes_[offset + 2] == 0x08 && bytes_[offset + 3] == 0x00;
    QByteArray piece;
    if (blockHeader) {
      const quint32 length = le32(bytes_, offset + 4);  // the 8 bytes of the block's header included
      if (length < 8 || offset + qint64(length) > bytes_.size())
        damaged(path_, QStringLiteral("memo block %1 runs past the end of the file").arg(block));
      piece = bytes_.mid(offset + 8, length - 8);
    } else {
      const qsizetype end = bytes_.indexOf('\x1A', offset);
      if (end < 0) damaged(path_, QStringLiteral("memo block %1 runs past the end of the file").arg(block));
      piece = bytes_.mid(offset, end - offset);
    }
    while (!piece.isEmpty() && (piece.back() == '\x1A' || piece.back() == '\0')) piece.chop(1);
    return piece;
  }

 private:
  void load() {
    if (loaded_) return;
    bytes_ = readWhole(path_);
    if (bytes_.size() < 512) damaged(path_, QStringLiteral("the memo file's header is cut short"));
    blockSize_ = 512;
    if (dbase4_) {
      quint32 size = le16(bytes_, 20);
      if (size == 0) size = le32(bytes_, 4);
      if (size >= 32 && size <= 65536) blockSize_ = size;
    }
    loaded_ = true;
  }

  QString path_;
  bool dbase4_;
  bool loaded_ = false;
  QByteArray bytes_;
  qint64 blockSize_ = 512;
};

QVariant fieldValue(const FieldDef& f, const QByteArray& raw, Decoder decode, MemoFile* memo, const QString& path,
                    qint64 record) {
  auto bad = [&]() {
    damaged(path, QStringLiteral("record %1 holds '%2' in the field %3 of type %4")
                      .arg(record)
                      .arg(QString::fromLatin1(raw.trimmed()), f.name, QString(QLatin1Char(f.type))));
  };
  switch (f.type) {
    case 'C': {
      qsizetype n = raw.size();
      while (n > 0 && (raw[n - 1] == ' ' || raw[n - 1] == '\0')) --n;
      return decode(raw.left(n));
    }
    case 'N':
    case 'F': {
      const QByteArray t = raw.trimmed();
      if (t.isEmpty()) return QVariant();
      bool ok = false;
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
      if (t.size() != 8 || !d.isValid()) bad();
      return QVariant(d);
    }
    case 'L': {
      const char c = raw.isEmpty() ? ' ' : raw[0];
      if (QByteArrayLiteral("TtYy").contains(c)) return QVariant(true);
      if (QByteArrayLiteral("FfNn").contains(c)) return QVariant(false);
      return QVariant();
    }
    case 'M': {
      quint32 block = 0;
      if (f.length == 4) {
        block = le32(raw, 0);
      } else {
        const QByteArray t = raw.trimmed();
        if (t.isEmpty()) return QVariant();
        bool ok = false;
        block = t.toUInt(&ok);
        if (!ok) bad();
      }
      if (block == 0) return QVariant();
      if (!memo) damaged(path, QStringLiteral("its memo file (.dbt) is missing"));
      return decode(memo->text(block));
    }
    default:
      return QVariant();
  }
}

}  // namespace

QString findTable(const QString& folder, const QString& table) {
  if (table.isEmpty() || table.contains(QLatin1Char('/')) || table.contains(QLatin1Char('\\'))) return {};
  const QDir dir(folder);
  const QString wanted = table + QStringLiteral(".dbf");
  if (QFileInfo(dir.filePath(wanted)).isFile()) return dir.filePath(wanted);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (name.compare(wanted, Qt::CaseInsensitive) == 0) return dir.filePath(name);
  return {};
}

Table readTable(const QString& path) {
  const QByteArray bytes = readWhole(path);
  const qint64 size = bytes.size();
  if (size < kHeaderSize) damaged(path, QStringLiteral("its header is cut short"));
  const auto version = static_cast<unsigned char>(bytes[0]);
  if (version != 0x03 && version != 0x83 && version != 0x8B)
    detail::failGeneral(QStringLiteral("The file '%1' is not a dBase III or IV table (version byte 0x%2).")
                            .arg(path)
                            .arg(version, 2, 16, QLatin1Char('0')));
  const qint64 count = le32(bytes, 4);
  const qint64 headerLength = le16(bytes, 8);
  const qint64 recordLength = le16(bytes, 10);
  const Decoder decode = decoderFor(static_cast<unsigned char>(bytes[29]));
  if (headerLength > size) damaged(path, QStringLiteral("its field list is cut short"));
  if (headerLength < kHeaderSize + 1) damaged(path, QStringLiteral("its header length is wrong"));

  Table table;
  qint64 at = kHeaderSize;
  qint64 used = 1;  // the deletion mark
  bool terminated = false;
  bool hasMemo = false;
  while (at < headerLength) {
    if (bytes[at] == '\x0D') {
      terminated = true;
      break;
    }
    if (at + kFieldSize > headerLength) break;
    FieldDef f;
    QByteArray name = bytes.mid(at, 11);
    if (const qsizetype nul = name.indexOf('\0'); nul >= 0) name.truncate(nul);
    f.name = QString::fromLatin1(name).trimmed();
    f.type = static_cast<char>(QChar::toUpper(static_cast<unsigned char>(bytes[at + 11])));
    f.length = static_cast<unsigned char>(bytes[at + 16]);
    f.decimals = static_cast<unsigned char>(bytes[at + 17]);
    if (f.name.isEmpty() || f.length == 0 || !QByteArrayLiteral("CNFDLM").contains(f.type))
      damaged(path, QStringLiteral("field %1 of its field list is not a valid field").arg(table.fields.size() + 1));
    if (f.type == 'M') hasMemo = true;
    used += f.length;
    table.fields.push_back(f);
    at += kFieldSize;
  }
  if (!terminated) damaged(path, QStringLiteral("its field list is cut short"));
  if (table.fields.empty()) damaged(path, QStringLiteral("it has no fields"));
  if (used > recordLength) damaged(path, QStringLiteral("its fields do not fit its record length"));
  if (count > 0 && (size - headerLength) / recordLength < count)
    damaged(path, QStringLiteral("it claims %1 records, but the file holds only %2")
                      .arg(count)
                      .arg((size - headerLength) / recordLength));

  std::unique_ptr<MemoFile> memo;
  if (hasMemo) {
    const QString memoPath = memoFileOf(path);
    if (!memoPath.isEmpty()) memo = std::make_unique<MemoFile>(memoPath, version == 0x8B);
  }
  table.rows.reserve(static_cast<size_t>(count));
  for (qint64 r = 0; r < count; ++r) {
    const qint64 start = headerLength + r * recordLength;
    if (bytes[start] == '*') continue;
    std::vector<QVariant> row;
    row.reserve(table.fields.size());
    qint64 offset = start + 1;
    for (const FieldDef& f : table.fields) {
      row.push_back(fieldValue(f, bytes.mid(offset, f.length), decode, memo.get(), path, r + 1));
      offset += f.length;
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace ado::dbase
