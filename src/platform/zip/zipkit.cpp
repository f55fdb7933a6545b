#include "platform/zip/zipkit.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "platform/desktop/own_file.h"
#include "platform/text/oem.h"

namespace zipkit {
namespace {

ProgressSink g_sink;

void report(const char* side, int action, const QString& archive, const QString& item, qint64 done,
            qint64 total, int percent, const QString& reason = QString()) {
  if (!g_sink) return;
  QString message = QString::fromLatin1(side) + u'|' + QString::number(action) + u'|' + archive + u'|' +
                    item + u'|' + QString::number(done) + u'|' + QString::number(total) + u'|' +
                    QString::number(percent);
  if (!reason.isEmpty()) message += u'|' + reason;
  g_sink(message);
}

int percentOf(qint64 done, qint64 total) { return total <= 0 ? 100 : static_cast<int>(done * 100 / total); }

// ---- Member names ------------------------------------------------------------------------------

bool decodeUtf8(const QByteArray& bytes, QString& out) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  out = decoder(bytes);
  return !decoder.hasError();
}

// A name is UTF-8 when the archive flags it so (libzip's strict reading then hands back the bytes
// unchanged) or when its bytes are valid UTF-8; otherwise it was written in the OEM code page of a
// Windows tool. Names are kept in composed form, as the program writes its own.
QString memberName(zip_t* za, zip_uint64_t index) {
  const char* raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
  if (!raw) return QString();
  const QByteArray rawBytes(raw);
  const char* strict = zip_get_name(za, index, ZIP_FL_ENC_STRICT);
  QString name;
  if ((strict && rawBytes == QByteArray(strict)) || decodeUtf8(rawBytes, name))
    decodeUtf8(rawBytes, name);
  else
    name = text::fromCp850(rawBytes);
  return name.normalized(QString::NormalizationForm_C);
}

QString folded(const QString& s) { return s.normalized(QString::NormalizationForm_C).toCaseFolded(); }

bool wildcardMatch(QStringView pattern, QStringView name) {
  if (pattern.isEmpty()) return name.isEmpty();
  const QChar p = pattern.front();
  if (p == u'*') {
    for (qsizetype i = 0; i <= name.size(); ++i)
      if (wildcardMatch(pattern.mid(1), name.mid(i))) return true;
    return false;
  }
  if (name.isEmpty()) return false;
  if (p != u'?' && folded(QString(p)) != folded(QString(name.front()))) return false;
  return wildcardMatch(pattern.mid(1), name.mid(1));
}

bool includes(const QString& pattern, const QStringList& path) {
  const QString p = pattern.trimmed();
  if (p.isEmpty() || p == u"*" || p == u"*.*") return true;
  if (p.contains(u'/') || p.contains(u'\\')) {
    QString normalised = p;
    normalised.replace(u'\\', u'/');
    return wildcardMatch(normalised, path.join(u'/'));
  }
  return wildcardMatch(p, path.last());
}

// "C:name" keeps only "name".
QString withoutDrive(const QString& part) {
  if (part.size() >= 2 && part[1] == u':' && part[0].isLetter()) return part.mid(2);
  return part;
}

// ---- The folder on disk ------------------------------------------------------------------------
// Everything the unpack does in its folder is done relative to the folder's descriptor, opened once:
// a folder renamed away and replaced (by a link or another folder) meanwhile receives every member,
// and nothing reaches what stands at its name now.

// A descriptor closed with the object.
struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  explicit Descriptor(int d) : fd(d) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd, other.fd);
    return *this;
  }
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

enum class Kind { None, File, Folder, Link, Other };

Kind kindAt(int folder, const QString& name) {
  struct stat st;
  if (::fstatat(folder, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Kind::None;
  if (S_ISLNK(st.st_mode)) return Kind::Link;
  if (S_ISDIR(st.st_mode)) return Kind::Folder;
  if (S_ISREG(st.st_mode)) return Kind::File;
  return Kind::Other;
}

int openFolderAt(int folder, const QString& name) {
  return ::openat(folder, QFile::encodeName(name).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The folder at `path`, opened without following a link at its last part; -1 with errno otherwise
// (ELOOP for a link, ENOTDIR for anything else that is not a folder).
int openFolder(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOTDIR) {
    struct stat st;
    errno = ::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
  }
  return fd;
}

// The entry of `folder` named `name`, or the one whose name differs only in letter case (a file the
// archive replaces keeps the name it had, as on the system the archives come from).
QString existingName(int folder, const QString& name) {
  if (kindAt(folder, name) != Kind::None) return name;
  const QString wanted = folded(name);
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return name;
  DIR* dir = ::fdopendir(listing);
  if (!dir) {
    ::close(listing);
    return name;
  }
  QString found = name;
  while (const dirent* entry = ::readdir(dir)) {
    const QString entryName = QFile::decodeName(entry->d_name);
    if (entryName == u"." || entryName == u"..") continue;
    if (folded(entryName) == wanted) {
      found = entryName;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// Resolves the folders of `path` under the folder `root` (letter case as on disk) and, with create,
// makes the missing ones; `leaf` receives the descriptor of the folder the last part goes into (-1
// when, without create, a folder on the way does not exist yet). Refuses a path whose way passes
// through a link or a file.
bool resolveFolders(int root, QStringList& path, bool create, QString& reason, Descriptor& leaf) {
  Descriptor current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
  if (current.fd < 0) {
    reason = QStringLiteral("the folder cannot be read");
    return false;
  }
  for (qsizetype i = 0; i + 1 < path.size(); ++i) {
    path[i] = existingName(current.fd, path[i]);
    switch (kindAt(current.fd, path[i])) {
      case Kind::Folder:
        break;
      case Kind::None:
        if (!create) {
          leaf = Descriptor();  // the rest of the way is made at the commit
          return true;
        }
        if (::mkdirat(current.fd, QFile::encodeName(path[i]).constData(), 0777) != 0) {
          reason = QStringLiteral("the folder cannot be created");
          return false;
        }
        break;
      case Kind::Link:
        reason = QStringLiteral("its folder is a link");
        return false;
      default:
        reason = QStringLiteral("a file stands in the place of its folder");
        return false;
    }
    Descriptor next(openFolderAt(current.fd, path[i]));
    if (next.fd < 0) {
      reason = errno == ELOOP || errno == ENOTDIR ? QStringLiteral("its folder is a link")
                                                  : QStringLiteral("the folder cannot be read");
      return false;
    }
    current = std::move(next);
  }
  path.last() = existingName(current.fd, path.last());
  leaf = std::move(current);
  return true;
}

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// ---- Unpacking ---------------------------------------------------------------------------------

struct Archive {
  zip_t* za = nullptr;
  ~Archive() {
    if (za) zip_discard(za);
  }
};

// An archive to read, opened through the descriptor of the program's own regular file at its name
// (no link followed, no pipe waited on), so what libzip reads is what was looked at. False with
// `systemError` when anything else stands there or it cannot be read; `openError` is libzip's.
bool openArchive(const QString& path, Archive& archive, qint64& size, int& systemError, int& openError) {
  const int fd = ownfile::openForReading(path);
  if (fd < 0) {
    systemError = errno;
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    systemError = errno;
    ::close(fd);
    return false;
  }
  size = st.st_size;
  archive.za = zip_fdopen(fd, ZIP_CHECKCONS, &openError);
  if (!archive.za) ::close(fd);  // libzip owns the descriptor only once it has opened it
  return true;
}

QString zipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  const QString text = QString::fromUtf8(zip_error_strerror(&error));
  zip_error_fini(&error);
  return text;
}

struct Planned {
  QString stored;    // the member's name as stored
  QStringList path;  // its place under the folder
  bool folder = false;
  zip_uint64_t index = 0;
  qint64 size = 0;
  QByteArray temporary;  // the name it waits under in the folder, to be renamed into place
};

// Temporary files that have not been renamed into place are removed on every way out.
struct Staging {
  int folder = -1;
  std::vector<QByteArray> files;
  ~Staging() {
    for (const QByteArray& f : files)
      if (!f.isEmpty()) ::unlinkat(folder, f.constData(), 0);
  }
};

// A new file beside the targets, opened exclusively (an existing entry or link is never reused).
// False with errno when the folder refuses it.
bool openTemporary(int folder, QFile& file, QByteArray& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = QByteArrayLiteral(".~zipkit-") + QByteArray::number(QRandomGenerator::global()->generate(), 36) +
           QByteArrayLiteral(".tmp");
    const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      if (file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) return true;
      ::close(fd);
      ::unlinkat(folder, name.constData(), 0);
      errno = EIO;
      return false;
    }
    if (errno != EEXIST) return false;  // not a name clash: the folder refuses
  }
  return false;
}

bool isDamageCode(int code) {
  return code != ZIP_ER_WRITE && code != ZIP_ER_TMPOPEN && code != ZIP_ER_MEMORY;
}

}  // namespace

void setProgressSink(ProgressSink sink) { g_sink = std::move(sink); }

Folder::Folder(const QString& path) : path_(path) {
  fd_ = openFolder(path);
  if (fd_ < 0) error_ = errno;
}

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

bool Folder::atItsName() const { return fd_ >= 0 && ownfile::sameFolder(path_, fd_); }

UnzipResult unzip(const UnzipSettings& settings) {
  UnzipResult result;
  const QString& archivePath = settings.archive;
  const auto fail = [&](Status status, const QString& detail) {
    result.status = status;
    result.detail = detail;
    report("UNZIP", Failure, archivePath, QString(), 0, 0, 0, detail);
    return result;
  };

  if (archivePath.isEmpty()) return fail(ArchiveNotFound, QStringLiteral("the archive does not exist"));
  Archive archive;
  qint64 size = 0;
  int openError = 0;
  if (!openArchive(archivePath, archive, size, result.systemError, openError)) {
    if (result.systemError == ENOENT || result.systemError == ENOTDIR || result.systemError == EISDIR)
      return fail(ArchiveNotFound, QStringLiteral("the archive does not exist"));
    return fail(ArchiveRefused, QString::fromLocal8Bit(std::strerror(result.systemError)));
  }

  // Shorter than the end record every zip archive closes with (libzip would take it for an empty
  // archive): a download or a copy that went wrong.
  if (size < 22) return fail(ArchiveDamaged, QStringLiteral("the file is too short to be a zip archive"));
  if (!archive.za) {
    if (openError == ZIP_ER_NOENT) return fail(ArchiveNotFound, zipErrorText(openError));
    return fail(ArchiveDamaged, zipErrorText(openError));
  }

  // The folder: the caller's descriptor, or its name opened once here (never through a link).
  Descriptor opened;
  int root = settings.folder;
  if (root < 0) {
    const QString name = QDir::cleanPath(settings.extractTo);
    struct stat st;
    if (::lstat(QFile::encodeName(name).constData(), &st) != 0 && !QDir().mkpath(name))
      return fail(WriteFailed, QStringLiteral("the folder cannot be created"));
    opened.fd = openFolder(name);
    if (opened.fd < 0) {
      const int error = errno;
      if (error == ENOTDIR) return fail(WriteFailed, QStringLiteral("not a folder"));
      result.systemError = error;
      return fail(WriteFailed, error == ELOOP ? QStringLiteral("a link stands at the folder's name") : systemText(error));
    }
    root = opened.fd;
  }
  {
    struct stat st;
    if (::fstat(root, &st) != 0 || !S_ISDIR(st.st_mode)) return fail(WriteFailed, QStringLiteral("not a folder"));
  }

  QStringList protectedNames;
  for (QString name : settings.protectedNames) {
    name = QDir::cleanPath(name.replace(u'\\', u'/'));
    while (name.startsWith(u'/')) name.remove(0, 1);
    protectedNames << folded(name);
  }

  // 1. Plan: what each member becomes, and which members are refused.
  std::vector<Planned> plan;
  QSet<QString> plannedFiles;
  qsizetype matched = 0;
  const zip_int64_t count = zip_get_num_entries(archive.za, 0);
  result.entries = count;
  if (settings.maxMembers > 0 && count > settings.maxMembers)
    return fail(TooLarge, QStringLiteral("the archive holds %1 entries, more than %2").arg(count).arg(settings.maxMembers));
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const QString stored = memberName(archive.za, index);
    QString name = stored;
    name.replace(u'\\', u'/');
    const QStringList raw = name.split(u'/');
    bool folder = name.endsWith(u'/');

    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(archive.za, index, 0, &opsys, &attributes);
    const auto mode = static_cast<mode_t>(attributes >> 16);
    const bool unixType = opsys == ZIP_OPSYS_UNIX && (mode & S_IFMT) != 0;
    if (unixType && S_ISDIR(mode)) folder = true;

    // Its place: the base name, or the stored folders without root, drive, "." or "..".
    QStringList path;
    if (settings.restoreStructure) {
      for (qsizetype k = 0; k < raw.size(); ++k) {
        const QString part = k == 0 ? withoutDrive(raw[k]) : raw[k];
        if (!part.isEmpty() && part != u"." && part != u"..") path << part;
      }
      if (!folder && (raw.last() == u"." || raw.last() == u"..")) path.clear();
    } else {
      if (folder) continue;  // a folder entry has nothing to write when folders are not restored
      const QString base = withoutDrive(raw.last());
      if (!base.isEmpty() && base != u"." && base != u"..") path << base;
    }
    if (folder && path.isEmpty()) continue;
    const auto refuse = [&](const QString& reason) {
      result.refused << stored + QStringLiteral(": ") + reason;
      report("UNZIP", Warning, archivePath, stored, 0, 0, 0, reason);
    };
    if (!folder) {
      if (path.isEmpty() ? !includes(settings.include, {stored}) : !includes(settings.include, path)) {
        ++result.skipped;
        continue;
      }
      ++matched;
      if (path.isEmpty()) {
        refuse(QStringLiteral("a name without a file name"));
        continue;
      }
      if (unixType && !S_ISREG(mode)) {
        refuse(S_ISLNK(mode) ? QStringLiteral("a link") : QStringLiteral("a special file"));
        continue;
      }
    }

    QString reason;
    for (const QString& part : path)
      if (part.toUtf8().size() > 255) reason = QStringLiteral("a name too long");
    Descriptor leaf;
    if (reason.isEmpty() && resolveFolders(root, path, false, reason, leaf) &&
        protectedNames.contains(folded(path.join(u'/'))))
      reason = QStringLiteral("a protected name");
    if (reason.isEmpty()) {
      const Kind kind = leaf.fd < 0 ? Kind::None : kindAt(leaf.fd, path.last());
      if (folder) {
        if (kind != Kind::None && kind != Kind::Folder)
          reason = QStringLiteral("a file or link stands in the folder's place");
      } else if (kind == Kind::Folder) {
        reason = QStringLiteral("a folder stands in its place");
      } else if (kind != Kind::None && !settings.overwrite) {
        result.kept << path.join(u'/');
        continue;
      }
    }
    // Two members for one file: the second would silently take the first one's place.
    if (reason.isEmpty() && !folder) {
      const QString key = folded(path.join(u'/'));
      if (plannedFiles.contains(key))
        reason = QStringLiteral("a second member of the same name");
      else
        plannedFiles.insert(key);
    }
    if (!reason.isEmpty()) {
      refuse(reason);
      continue;
    }

    Planned entry;
    entry.stored = stored;
    entry.path = path;
    entry.folder = folder;
    entry.index = index;
    if (!folder) {
      zip_stat_t st;
      zip_stat_init(&st);
      if (zip_stat_index(archive.za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return fail(ArchiveDamaged,
                    stored + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(archive.za)));
      if (st.size > static_cast<zip_uint64_t>(std::numeric_limits<qint64>::max()))
        return fail(ArchiveDamaged, stored + QStringLiteral(": an impossible size"));
      entry.size = static_cast<qint64>(st.size);
    }
    plan.push_back(std::move(entry));
  }

  // A cap on the whole: the sizes the archive states are checked before anything is written, and
  // the bytes actually read are counted again while staging (a stated size may lie).
  const qint64 cap = settings.maxTotalSize;
  if (cap > 0) {
    qint64 stated = 0;
    for (const Planned& entry : plan) {
      if (entry.size > cap - stated)
        return fail(TooLarge, QStringLiteral("the members exceed %1 bytes").arg(cap));
      stated += entry.size;
    }
  }
  // Nor may the members fill the disk: what they state must fit in the room the folder's disk has.
  {
    qint64 stated = 0;
    for (const Planned& entry : plan)
      stated = entry.size > std::numeric_limits<qint64>::max() - stated ? std::numeric_limits<qint64>::max()
                                                                           : stated + entry.size;
    struct statvfs disk {};
    if (stated > 0 && ::fstatvfs(root, &disk) == 0 &&
        static_cast<unsigned long long>(stated) > static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize)
      return fail(TooLarge, QStringLiteral("the members need %1 bytes, more than the disk has free").arg(stated));
  }
  qint64 totalRead = 0;

  // 2. Stage: every member into a temporary file beside the targets, checked as it is read.
  Staging staging;
  staging.folder = root;
  std::vector<char> buffer(64 * 1024);
  for (Planned& entry : plan) {
    if (entry.folder) continue;
    report("UNZIP", Unpacking, archivePath, entry.stored, 0, entry.size, 0);
    QFile out;
    if (!openTemporary(root, out, entry.temporary)) return fail(WriteFailed, systemText(errno));
    staging.files.push_back(entry.temporary);

    zip_file_t* member = zip_fopen_index(archive.za, entry.index, 0);
    if (!member) {
      const int code = zip_error_code_zip(zip_get_error(archive.za));
      return fail(isDamageCode(code) ? ArchiveDamaged : WriteFailed,
                  entry.stored + QStringLiteral(": ") + zipErrorText(code));
    }
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(member, zip_fclose);
    qint64 done = 0;
    int lastPercent = 0;
    for (;;) {
      const zip_int64_t n = zip_fread(member, buffer.data(), buffer.size());
      if (n < 0) {
        const int code = zip_error_code_zip(zip_file_get_error(member));
        return fail(isDamageCode(code) ? ArchiveDamaged : WriteFailed,
                    entry.stored + QStringLiteral(": ") + zipErrorText(code));
      }
      if (n == 0) break;
      if (out.write(buffer.data(), n) != n)
        return fail(WriteFailed, entry.stored + QStringLiteral(": ") + out.errorString());
      done += n;
      totalRead += n;
      if (cap > 0 && totalRead > cap)
        return fail(TooLarge, QStringLiteral("the members exceed %1 bytes").arg(cap));
      if (done > entry.size)
        return fail(ArchiveDamaged, entry.stored + QStringLiteral(": longer than its stated size"));
      const int percent = percentOf(done, entry.size);
      if (percent != lastPercent) {
        lastPercent = percent;
        report("UNZIP", Unpacking, archivePath, entry.stored, done, entry.size, percent);
      }
    }
    if (done != entry.size)
      return fail(ArchiveDamaged, entry.stored + QStringLiteral(": shorter than its stated size"));
    if (!out.flush() || ::fsync(out.handle()) != 0)
      return fail(WriteFailed, entry.stored + QStringLiteral(": ") + out.errorString());
    out.close();
  }

  // 3. Commit: rename every member into its place.
  for (Planned& entry : plan) {
    QString reason;
    Descriptor leaf;
    if (!resolveFolders(root, entry.path, true, reason, leaf)) {
      result.refused << entry.stored + QStringLiteral(": ") + reason;
      report("UNZIP", Warning, archivePath, entry.stored, 0, 0, 0, reason);
      continue;
    }
    const QString relative = entry.path.join(u'/');
    const QByteArray target = QFile::encodeName(entry.path.last());
    if (entry.folder) {
      if (kindAt(leaf.fd, entry.path.last()) == Kind::None && ::mkdirat(leaf.fd, target.constData(), 0777) != 0)
        return fail(WriteFailed, relative + QStringLiteral(": the folder cannot be created"));
      continue;
    }
    if (::renameat(root, entry.temporary.constData(), leaf.fd, target.constData()) != 0) {
      const int error = errno;
      // A file nobody may replace (immutable, or another account's in a folder where only a name's
      // owner may rename or remove it) is refused as that member alone; the rest goes in.
      struct stat existing {};
      if (error == EPERM && ::fstatat(leaf.fd, target.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        const QString reason = QStringLiteral("the file in its place may not be replaced (") + systemText(error) + u')';
        result.refused << entry.stored + QStringLiteral(": ") + reason;
        report("UNZIP", Warning, archivePath, entry.stored, 0, 0, 0, reason);
        continue;
      }
      return fail(WriteFailed, relative + QStringLiteral(": ") + systemText(error));
    }
    for (QByteArray& f : staging.files)
      if (f == entry.temporary) f.clear();
    if (!result.written.contains(relative)) result.written << relative;
    report("UNZIP", Unpacked, archivePath, entry.stored, entry.size, entry.size, 100);
  }

  if (!result.refused.isEmpty())
    result.status = MembersRefused;
  else if (matched == 0)
    result.status = NothingMatched;
  return result;
}

// ---- Packing -----------------------------------------------------------------------------------

namespace {

struct PackState {
  QString archive;
  QStringList items;
  std::vector<qint64> sizes;
  qint64 total = 0;
  int lastPercent = -1;
  std::exception_ptr failure;  // an exception of the sink, carried past libzip
};

void packProgress(zip_t*, double progress, void* data) {
  auto* state = static_cast<PackState*>(data);
  if (state->failure) return;
  const int percent = static_cast<int>(progress * 100);
  if (percent == state->lastPercent) return;
  state->lastPercent = percent;
  // The item whose bytes the run has reached.
  const qint64 reached = static_cast<qint64>(progress * static_cast<double>(state->total));
  qint64 before = 0;
  qsizetype k = 0;
  while (k + 1 < state->items.size() && before + state->sizes[static_cast<std::size_t>(k)] < reached)
    before += state->sizes[static_cast<std::size_t>(k++)];
  try {
    report("ZIP", Packing, state->archive, state->items[k], reached - before,
           state->sizes[static_cast<std::size_t>(k)], percent);
  } catch (...) {
    state->failure = std::current_exception();
  }
}

int packCancelled(zip_t*, void* data) { return static_cast<PackState*>(data)->failure ? 1 : 0; }

}  // namespace

ZipResult zip(const ZipSettings& settings) {
  ZipResult result;
  const auto fail = [&](Status status, const QString& detail) {
    result.status = status;
    result.detail = detail;
    report("ZIP", Failure, settings.archive, QString(), 0, 0, 0, detail);
    return result;
  };
  if (settings.include.isEmpty()) return fail(NothingMatched, QStringLiteral("no file to pack"));

  PackState state;
  state.archive = settings.archive;
  for (const QString& file : settings.include) {
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable())
      return fail(SourceNotFound, file + QStringLiteral(": the file cannot be read"));
    const qsizetype k = state.items.size();
    state.items << (k < settings.names.size() && !settings.names[k].isEmpty() ? settings.names[k] : info.fileName());
    state.sizes.push_back(info.size());
    state.total += info.size();
  }

  int openError = 0;
  zip_t* za =
      zip_open(QFile::encodeName(settings.archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
  if (!za) {
    result.systemError = errno;
    return fail(WriteFailed, zipErrorText(openError));
  }

  for (qsizetype k = 0; k < settings.include.size(); ++k) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_file_create(QFile::encodeName(settings.include[k]).constData(), 0, 0, &error);
    if (!source) {
      const QString text = QString::fromUtf8(zip_error_strerror(&error));
      zip_error_fini(&error);
      zip_discard(za);
      return fail(SourceNotFound, settings.include[k] + QStringLiteral(": ") + text);
    }
    zip_error_fini(&error);
    const zip_int64_t index =
        zip_file_add(za, state.items[k].toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(source);
      const QString text = QString::fromUtf8(zip_strerror(za));
      zip_discard(za);
      return fail(WriteFailed, state.items[k] + QStringLiteral(": ") + text);
    }
    const int level = std::clamp(settings.compressionLevel, 0, 9);
    zip_set_file_compression(za, static_cast<zip_uint64_t>(index), level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                             static_cast<zip_uint32_t>(level));
  }

  zip_register_progress_callback_with_state(za, 0.01, packProgress, nullptr, &state);
  zip_register_cancel_callback_with_state(za, packCancelled, nullptr, &state);
  if (zip_close(za) != 0) {
    const int code = zip_error_code_zip(zip_get_error(za));
    result.systemError = zip_error_code_system(zip_get_error(za));
    const QString text = QString::fromUtf8(zip_strerror(za));
    zip_discard(za);  // the archive that stood there is left as it was
    if (state.failure) std::rethrow_exception(state.failure);
    for (const QString& file : settings.include)
      if (!QFileInfo(file).isReadable())
        return fail(SourceNotFound, file + QStringLiteral(": the file cannot be read"));
    return fail(code == ZIP_ER_READ || code == ZIP_ER_OPEN ? SourceNotFound : WriteFailed, text);
  }
  if (state.failure) std::rethrow_exception(state.failure);
  for (qsizetype k = 0; k < state.items.size(); ++k) {
    const qint64 size = state.sizes[static_cast<std::size_t>(k)];
    report("ZIP", Packed, settings.archive, state.items[k], size, size, 100);
  }
  return result;
}

ZipResult verify(const QString& archivePath) {
  ZipResult result;
  const auto fail = [&](Status status, const QString& detail) {
    result.status = status;
    result.detail = detail;
    return result;
  };
  Archive archive;
  qint64 size = 0;
  int systemError = 0, openError = 0;
  if (!openArchive(archivePath, archive, size, systemError, openError))
    return fail(ArchiveNotFound, QStringLiteral("the archive does not exist"));
  if (size < 22) return fail(ArchiveDamaged, QStringLiteral("the file is too short to be a zip archive"));
  if (!archive.za) return fail(ArchiveDamaged, zipErrorText(openError));
  std::vector<char> buffer(64 * 1024);
  const zip_int64_t count = zip_get_num_entries(archive.za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const QString name = memberName(archive.za, index);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive.za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
      return fail(ArchiveDamaged, name + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(archive.za)));
    // libzip compares the checksum when a member has been read to its end.
    zip_file_t* member = zip_fopen_index(archive.za, index, 0);
    if (!member)
      return fail(ArchiveDamaged, name + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(archive.za)));
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(member, zip_fclose);
    zip_uint64_t done = 0;
    for (;;) {
      const zip_int64_t n = zip_fread(member, buffer.data(), buffer.size());
      if (n < 0)
        return fail(ArchiveDamaged,
                    name + QStringLiteral(": ") + zipErrorText(zip_error_code_zip(zip_file_get_error(member))));
      if (n == 0) break;
      done += static_cast<zip_uint64_t>(n);
    }
    if (done != st.size) return fail(ArchiveDamaged, name + QStringLiteral(": not of its stated size"));
  }
  return result;
}

}  // namespace zipkit
