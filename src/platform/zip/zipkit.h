#pragma once
// Zip and unzip on libzip, driven the way the programs drove their zip libraries: say which archive,
// which members and which folder, then run. No call raises an error: every run answers with a
// status code (small enough for a 16-bit Integer) and the details of what it did.
//
// Unpacking is guarded against hostile archives:
//  - member names are reduced to their base names (or, when the stored folders are restored, to a
//    path with every "..", ".", root and drive part dropped), so nothing lands outside the folder;
//  - links and other special members are refused, and an existing link on the way to a target is
//    never followed (an existing link in the target's own place is replaced, not written through);
//  - the protected names are never written, in any letter case;
//  - every member is first written to a temporary file in the folder and checked against the
//    archive's checksum; only when all of them are good are they renamed into place, so a damaged
//    archive leaves every existing file as it was;
//  - the folder is opened once (a link standing at its name is refused) and everything is done
//    relative to that descriptor: a folder renamed away and replaced meanwhile receives every member,
//    and nothing is written where its name leads now. A caller that goes on by the folder's name
//    afterwards makes sure the name still leads to it (Folder::atItsName).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace zipkit {

enum Status : std::int16_t {
  Ok = 0,               // every matching member was written, or every file was packed
  NothingMatched = 1,   // a sound archive with no member matching the pattern, or no file to pack
  MembersRefused = 2,   // some members were refused (see UnzipResult::refused); the rest were written
  ArchiveNotFound = 3,  // the archive to unpack does not exist; nothing was done
  ArchiveDamaged = 4,   // not a zip archive, unreadable, encrypted, or a member failed its check;
                        // nothing was written
  WriteFailed = 5,      // the folder or the archive could not be written; no existing file was
                        // replaced by a partial one
  SourceNotFound = 6,   // a file to pack is missing or unreadable; the archive was left as it was
  TooLarge = 7,         // the members to unpack, as stated or as actually read, exceed
                        // UnzipSettings::maxTotalSize, the archive holds more entries than
                        // UnzipSettings::maxMembers, or the folder's disk has no room for them;
                        // nothing was written
  ArchiveRefused = 8,   // something else than a regular file of its own stands at the archive's
                        // name (a link, another name of a file, a pipe), or it may not be read
                        // (UnzipResult::systemError says which); nothing was done
};

struct UnzipSettings {
  QString archive;                          // path of the zip archive
  QString include = QStringLiteral("*.*");  // DOS wildcard (* and ?), without regard to case;
                                            // "*.*", "*" and "" take every member
  QString extractTo;                        // folder that receives the members; created when missing
  int folder = -1;                          // when given, the descriptor of that folder, which the
                                            // caller holds: extractTo then only names it
  bool restoreStructure = false;            // rebuild the stored folders under extractTo
  bool overwrite = true;                    // replace files of the same name (false keeps them)
  QStringList protectedNames;               // paths relative to extractTo ("Dados.Mdb") an archive may
                                            // never write, compared without regard to case
  qint64 maxTotalSize = 0;                  // cap on the bytes of the members to write, counted both
                                            // as the archive states them and as they are read;
                                            // 0 leaves them uncapped
  qint64 maxMembers = 0;                    // cap on the entries of the archive (every entry, matching
                                            // or not), checked before anything is read; 0 leaves
                                            // them uncapped
};

struct UnzipResult {
  Status status = Ok;
  QStringList written;  // paths relative to extractTo, as they now stand on disk
  QStringList kept;     // existing files left alone because overwrite was off
  QStringList refused;  // "<member name as stored>: <reason>"
  qsizetype skipped = 0;  // file members left in the archive because they do not match the pattern
  QString detail;       // what went wrong, for ArchiveNotFound, ArchiveDamaged and WriteFailed
  int systemError = 0;  // for ArchiveRefused: the system's error found at the archive's name; for a
                        // WriteFailed of the folder's own name, the error opening it (ELOOP: a link)
  qint64 entries = 0;   // the entries the archive holds, once it has been opened (a TooLarge with
                        // more than UnzipSettings::maxMembers is the entry cap's, not the size cap's)
};

UnzipResult unzip(const UnzipSettings& settings);

// A folder to unpack into, opened once by its name and held by its descriptor: no link standing at
// the name is followed, and what is done through the descriptor reaches that folder whatever its
// name leads to later.
class Folder {
 public:
  explicit Folder(const QString& path);
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  bool isOpen() const { return fd_ >= 0; }
  int descriptor() const { return fd_; }
  int error() const { return error_; }  // errno of a failed open (ELOOP: a link at the name)
  QString path() const { return path_; }
  // Whether the name still leads, through no link, to the folder opened.
  bool atItsName() const;

 private:
  QString path_;
  int fd_ = -1;
  int error_ = 0;
};

struct ZipSettings {
  QString archive;           // path of the archive to write; an existing file there is replaced,
                             // but only once the new archive is complete
  QStringList include;       // files to pack, each stored under its own name without its folders
  QStringList names;         // when given, one per file: the name each is stored under instead
  int compressionLevel = 6;  // 1 (fastest) to 9 (smallest) with deflate; 0 stores uncompressed
};

struct ZipResult {
  Status status = Ok;
  QString detail;
  int systemError = 0;  // the system's error number (errno) behind a WriteFailed, when one is known
};

ZipResult zip(const ZipSettings& settings);

// Reads every member of an archive back against its checksum and its stated size: Ok, or
// ArchiveNotFound, or ArchiveDamaged with the member that failed in detail. Writes nothing.
ZipResult verify(const QString& archive);

// Progress messages, as the old libraries wrote them into a text box of the program's window: one
// text of "|"-separated fields,
//   1 "ZIP" or "UNZIP" | 2 action code | 3 archive path | 4 item (the member's name) |
//   5 bytes done | 6 bytes of the item | 7 percentage done (0 to 100) | 8 reason (warnings only)
// The sink is called on the calling thread while zip() or unzip() runs; an exception it throws
// stops the run (nothing half-written is left) and comes out of zip() or unzip().
enum Action : int {
  Packing = 12,
  Packed = 13,
  Unpacking = 14,
  Unpacked = 15,
  Failure = 22,
  Warning = 23,
};
using ProgressSink = std::function<void(const QString& message)>;
void setProgressSink(ProgressSink sink);  // an empty sink detaches

}  // namespace zipkit
