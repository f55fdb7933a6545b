#pragma once
// Files the programs write under names of their own (lock files, the log, reports, work files) in
// folders every user may write to. What stands at such a name may have been put there by anyone: a
// symbolic link, a second name (hard link) of somebody's file, a folder. Nothing here ever writes,
// creates or changes the mode of a file through such a name.
#include <QFile>
#include <QString>
#include <cstdint>
#include <fcntl.h>
#include <sys/types.h>

namespace ownfile {

enum class Kind {
  None,        // nothing stands at the name
  Regular,     // a regular file with this one name
  Link,        // a symbolic link, whatever it points at (or nothing)
  SecondName,  // a regular file that has other names as well
  Folder,
  Other,       // a pipe, a socket, a device
};

// What stands at the path, links not followed.
Kind at(const QString& path);

// Removes a symbolic link or a second name standing at the path, that name alone (what lies
// behind it is not touched), and only while it is still the entry that was looked at. A regular
// file of its own, a folder or anything else stays. True when the name is now free or holds a
// regular file of its own.
bool clearForeign(const QString& path);

// Removes whatever stands at the path as what it is: a file or a link as that name alone, a folder
// with everything below it, links inside it removed as links and never followed. A folder is
// entered only through the descriptor this call opened on it, never again by a path, so one that
// becomes a link while it is being emptied is removed as that link and nothing behind it is
// touched. Stays on the folder's file system. A tree of any depth goes, with no more than a few
// descriptors open at once: a folder left on the way down is opened again through ".." of the one
// below it, and only while it is still the folder the removal came down from. The folder that holds
// the name is only acted in (one may write to and enter it without listing it); only folders whose
// entries go are read. True when the name is free afterwards; false otherwise, with the errno of the
// call that failed (EACCES, EPERM, EBUSY, EXDEV for a folder of another file system, ESTALE when a
// folder of the tree was moved elsewhere while it was being emptied, which ends the removal).
bool removeAsItIs(const QString& path);

// Whether `path` leads, with no link at its last part, to the folder open at `fd` (the same device
// and inode): a folder held by its descriptor whose name may have been given to something else.
bool sameFolder(const QString& path, int fd);

// A folder of the program's own for one piece of work, made anew (0700) under a name no other run
// has: `pattern` ends in "XXXXXX". It goes with the object, removed as what stands at its name then
// (see removeAsItIs): a link another user put in its place goes as a link.
// Right after it is made it is opened (no link followed) and held by its descriptor, once it is
// known to be the 0700 folder of this user's: what is done through the descriptor lands in it even
// when its name is given to something else meanwhile. Invalid, with errno, when it cannot be made or
// something else stood at its name by then (ELOOP: a link; EEXIST: another folder or file).
class WorkFolder {
 public:
  explicit WorkFolder(const QString& pattern);
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  bool isValid() const { return fd_ >= 0; }
  QString path() const { return path_; }
  int descriptor() const { return fd_; }
  // Whether its name still leads, through no link, to the folder made.
  bool atItsName() const;

 private:
  QString path_;
  int fd_ = -1;
};

// Makes a new file at the path and opens it (`access`: O_WRONLY or O_RDWR, with O_APPEND …), only
// when nothing at all stands there, not even a link to nothing. -1 with errno (EEXIST when
// something stands there).
int createExclusive(const QString& path, int access = O_WRONLY, mode_t mode = 0666);

// Writes the whole buffer to the descriptor; raises fail()'s error for the path when it cannot.
void writeAll(int fd, const QString& path, const char* data, qint64 size);

// Opens for writing the program's own regular file at the path (`flags` adds O_APPEND, O_TRUNC …),
// creating it with `mode` (less the umask) when nothing stands there. A link or a second name
// standing there is first removed as that name alone; a folder or a special file refuses the
// open. -1 with errno when it cannot be opened.
int openForWriting(const QString& path, int flags, mode_t mode = 0666);

// Opens for reading the program's own regular file at the path: no link followed, never waiting
// on what stands there (a pipe nobody writes to), a regular file with this one name only. -1 with
// errno otherwise: ENOENT when nothing stands there, ELOOP for a link, EMLINK for a second name,
// EISDIR for a folder, ENXIO for a pipe, socket or device, EACCES for a file that exists but may
// not be read. Nothing at the name is removed or changed.
int openForReading(const QString& path);

// The same, opened into `file` (which then owns the descriptor); false with errno otherwise.
bool openForReading(QFile& file, const QString& path);

// The same for `access` (O_RDONLY, O_WRONLY or O_RDWR): the program's own regular file standing at
// the path, opened as it is, never created nor truncated. EACCES also for a file this user may not
// write to when writing is asked.
int openOwn(const QString& path, int access);

// Takes the flock `operation` (LOCK_SH or LOCK_EX) on the descriptor, waiting for it at most
// `milliseconds`: a lock another user's program holds without end never keeps the caller waiting
// without end. False with errno (EWOULDBLOCK when the time ran out, or the system's refusal, as on
// a file system without locks).
bool lockWithin(int fd, int operation, int milliseconds);

// The whole content of the program's own regular file at the path; raises the file's error number
// (see errorNumber) when it cannot be read. A file of more than `limit` bytes is no file of the
// programs' under that name: it is not read, and 321 is raised with its name and size.
QByteArray readAll(const QString& path, qint64 limit);

// The run-time error number of a failed open, read or write of a file under a fixed name, from the
// system's error: 53 nothing at the name (when it was to be read), 76 no such folder, 70 no right
// to it, 61 the disk full, 57 a failed read or write, and 75 for anything else standing at the name
// (a link, a second name, a folder, a pipe or a device), or `otherwise` where it is given.
std::int32_t errorNumber(int systemError, bool reading = false, std::int32_t otherwise = 75);

// Raises vb::Error with errorNumber(systemError, reading), naming the file and what stands there.
[[noreturn]] void fail(const QString& path, int systemError, bool reading = false);

// Raises fail()'s error when anything but nothing or a regular file with this one name stands at
// the path (a link, a second name, a folder, a pipe or a device): for a name that some other
// routine (SQLite) then opens by itself. With `secondNames`, a regular file that has other names
// too passes (a database kept in a snapshot made of hard links is still the program's own).
void refuseUnlessOwn(const QString& path, bool secondNames = false);

// What an open of a lock file found.
enum class LockOpen {
  Opened,      // the descriptor is the lock file's, for reading and writing (reading alone on a
               // read-only file system)
  Missing,     // nothing at the name, and none can be made there (errno says why)
  Foreign,     // a link, a second name, a folder or a special file: never opened nor removed
  Unopenable,  // the lock file exists but cannot be opened for reading and writing (errno)
};

// A lock file shared by every user of the programs: created readable and writable by all (its
// mode changed only when this open created it), otherwise the regular file of its own standing
// there, opened for reading and writing. A file that exists but that this user may not open for
// both is never taken as absent. -1 with *outcome other than Opened when it cannot be used.
int openLockFile(const QString& path, LockOpen* outcome);

}  // namespace ownfile
