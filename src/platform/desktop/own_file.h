#pragma once
// Files the programs write under names of their own (lock files, the log, reports, work files) in
// folders every user may write to. What stands at such a name may have been put there by anyone: a
// symbolic link, a second name (hard link) of somebody's file, a folder. Nothing here ever writes,
// creates or changes the mode of a file through such a name.
#include <QString>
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
// with everything below it, links inside it removed as links and never followed. True when the
// name is free afterwards.
bool removeAsItIs(const QString& path);

// Opens for writing the program's own regular file at the path (`flags` adds O_APPEND, O_TRUNC …),
// creating it with `mode` (less the umask) when nothing stands there. A link or a second name
// standing there is first removed as that name alone; a folder or a special file refuses the
// open. -1 with errno when it cannot be opened.
int openForWriting(const QString& path, int flags, mode_t mode = 0666);

// A lock file shared by every user of the programs: created readable and writable by all (its
// mode changed only when this open created it), otherwise the regular file of its own standing
// there, opened for reading and writing, or for reading alone when it cannot be written and
// `writing` is false. A link, a second name, a folder or a special file at the name is never
// opened nor removed: -1 with *refused set (errno ELOOP). Other failures: -1 with errno.
int openLockFile(const QString& path, bool writing, bool* refused);

}  // namespace ownfile
