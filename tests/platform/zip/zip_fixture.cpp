/*
 * Builds small archives straight through libzip, so that the tests do not depend on the unpacking
 * code they examine, and reads back what an archive or a folder holds. The archive readers open by
 * path, look at the central entries and discard the handle, which leaves the file untouched. The
 * size forger works on the raw bytes instead: it reads the whole file, finds the headers, patches
 * them and writes everything back. The ASSERT macros need functions that return void, and a
 * failure in one ends that helper, not the test calling it.
 */
#include "platform/zip/zip_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace zipfixture {

void makeZip(const QString& path, const std::vector<Member>& members) {
  QFile::remove(path);
  int error = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr) << error;
  for (const Member& m : members) {
    if (m.kind == Member::Folder) {
      ASSERT_GE(zip_dir_add(za, m.name.constData(), ZIP_FL_ENC_GUESS), 0) << zip_strerror(za);
      continue;
    }
    // The data must outlive zip_close: keep a copy that libzip frees (an empty member has none:
    // libzip does not take a buffer of length 0 into its care).
    zip_source_t* src = nullptr;
    if (m.data.isEmpty()) {
      src = zip_source_buffer(za, nullptr, 0, 0);
    } else {
      void* copy = malloc(static_cast<size_t>(m.data.size()));
      memcpy(copy, m.data.constData(), static_cast<size_t>(m.data.size()));
      src = zip_source_buffer(za, copy, static_cast<zip_uint64_t>(m.data.size()), 1);
    }
    ASSERT_NE(src, nullptr);
    const zip_int64_t index = zip_file_add(za, m.name.constData(), src, ZIP_FL_ENC_GUESS);
    ASSERT_GE(index, 0) << m.name.constData() << ": " << zip_strerror(za);
    const auto i = static_cast<zip_uint64_t>(index);
    // A stored member's bytes stand in the archive exactly as given, which lets a test find and
    // alter them there.
    if (!m.compressed) zip_set_file_compression(za, i, ZIP_CM_STORE, 0);
    // Zip keeps the Unix mode in the upper 16 bits of the external attributes: S_IFLNK | 0777 is
    // 0xA1FF, so the value becomes 0xA1FF0000.
    if (m.kind == Member::Link)
      zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  }
  ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

QStringList memberNames(const QString& archive) {
  QStringList names;
  zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, nullptr);
  if (!za) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
    names << QString::fromUtf8(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
  zip_discard(za);
  return names;
}

std::vector<int> compressionMethods(const QString& archive) {
  std::vector<int> methods;
  zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, nullptr);
  if (!za) return methods;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
    methods.push_back(st.comp_method);
  }
  zip_discard(za);
  return methods;
}

QByteArray readBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

QStringList tree(const QString& folder) {
  QStringList entries;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  const QDir root(folder);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    QString entry = root.relativeFilePath(info.filePath());
    // Asked before isDir(), which follows links: a link to a folder would otherwise be listed as a
    // folder.
    if (info.isSymLink())
      entry += QStringLiteral(" -> ") + info.symLinkTarget();
    else if (info.isDir())
      entry += u'/';
    entries << entry;
  }
  // Sorted by character code, so capitals come before small letters: "Temp.Mdb" stands before
  // "notas.TXT".
  entries.sort();
  return entries;
}

void stateSize(const QString& archive, int index, quint32 size) {
  QByteArray bytes = readBytes(archive);
  // Zip numbers are little-endian. The quint8 cast keeps a byte above 0x7F from being
  // sign-extended: 10 27 00 00 reads as 10000.
  const auto le32 = [&](qsizetype at) {
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 | quint32(quint8(bytes[at + 2])) << 16 |
           quint32(quint8(bytes[at + 3])) << 24;
  };
  const auto le16 = [&](qsizetype at) { return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8; };
  const auto put32 = [&](qsizetype at, quint32 v) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = char((v >> (8 * k)) & 0xFF);
  };
  // The central directory, from the end record.
  const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
  ASSERT_GE(end, 0);
  qsizetype central = le32(end + 16);
  // A central entry is 46 fixed bytes followed by name, extra field and comment, whose lengths
  // stand at 28, 30 and 32. With an 8-byte name and nothing else, the next entry starts 54 bytes
  // on.
  for (int k = 0; k < index; ++k) central += 46 + le16(central + 28) + le16(central + 30) + le16(central + 32);
  ASSERT_EQ(bytes.mid(central, 4), QByteArray("PK\x01\x02", 4));
  const qsizetype local = le32(central + 42);
  ASSERT_EQ(bytes.mid(local, 4), QByteArray("PK\x03\x04", 4));
  // The unpacked size stands at 24 in the central entry but at 22 in the local header.
  put32(central + 24, size);
  put32(local + 22, size);
  writeBytes(archive, bytes);
}

}  // namespace zipfixture
