#pragma once
// Zip archives made inside a test with libzip, hostile ones included, and a few file helpers.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace zipfixture {

struct Member {
  enum Kind { File, Folder, Link };
  QByteArray name;  // stored as given: "../x", "/abs", raw cp850 bytes ...
  QByteArray data;  // a file's bytes, or a link's target
  Kind kind = File;
  bool compressed = true;
};

// Writes the archive (replacing a file of that name); fails the test when libzip refuses.
void makeZip(const QString& path, const std::vector<Member>& members);

// The member names of an archive, and the compression method of each (ZIP_CM_*).
QStringList memberNames(const QString& archive);
std::vector<int> compressionMethods(const QString& archive);

// Makes member number `index` of a stored archive state `size` as its unpacked size, in its local
// header and in the central directory alike, as a hostile archive can (its bytes stay as they are).
void stateSize(const QString& archive, int index, quint32 size);

QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

// Every entry under a folder, relative to it, folders marked with a trailing "/" and links with
// " -> target"; the way to see that nothing else appeared and nothing was followed.
QStringList tree(const QString& folder);

}  // namespace zipfixture
