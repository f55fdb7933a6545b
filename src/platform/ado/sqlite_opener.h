#pragma once
// The one way the programs open an SQLite database file: every handle gets the same Jet collation
// ("JET": see jet_text.h), Jet's Like in place of SQLite's, the CDate() function, a rollback journal
// (never WAL, so the data folder may live on a network share) and a busy timeout, so that a copy of
// the program waits for another one's commit instead of failing. Quiribo reaches it through the
// Connection object; Cofrelo and Renovex, and any code that needs a raw handle, call it directly.
#include <QString>

struct sqlite3;

namespace ado {

// How long a handle waits for another program's lock before it reports the database locked
// (15 s); handles opened afterwards take a new value (tests shorten it).
int busyTimeoutMs();
void setBusyTimeoutMs(int milliseconds);

// True when the last wait of `handle` for a busy database ended at once because another handle of
// this program holds a transaction on one of its files: the holder is the program that waits, so
// no wait could free it. Asking forgets the answer.
bool busyByThisProgram(sqlite3* handle);

// Makes an empty file at the path, readable and writable by everyone the umask lets in (0664 under
// umask 002), as every database the programs make must be: the others of the group write into it.
// Nothing happens when anything already stands at the name; SQLite then opens (or refuses) that.
void createShared(const QString& path);

// SQLite opens the files it keeps beside a database by their names, to read a journal left behind:
// raises 75 (see own_file.h) when a pipe, a link, another file's second name or a folder stands at
// one of them, before any open of the database could wait on it or read through it.
void refuseForeignJournals(const QString& path);

// Puts the programs' rule for their own names into every open SQLite makes by itself (a database,
// its journals, an attached file, VACUUM INTO's target), at the moment it makes it: no link
// followed, no pipe waited on, only a regular file, and at a journal's names a file of one name
// only. A refused open is SQLite's "unable to open" (SQLITE_CANTOPEN). Done once for the process,
// before its first handle; the opener calls it, as must any code that opens a handle some other way.
// It also keeps SQLite from following a name a journal gives (its super-journal's, and the journals
// that one lists) out of the journal's folder, or to anything but a super-journal or a journal: such
// a journal is refused (EBADMSG, told under the journal's name) and stays as it is.
void guardSqliteOpens();

// The name and system error of the last open the rule refused on this thread, forgotten as it is
// read; false when none was refused since. forgetRefusedOpen forgets it before an open or a read
// whose refusal is to be told, so that an older one is never told for it.
bool lastRefusedOpen(QString* name, int* error);
void forgetRefusedOpen();

// The opener's checks of what stands at a database's name and at its journals' names (see
// refuseForeignJournals), raising the error found: for a file SQLite is about to open by name.
void checkBeforeOpening(const QString& path);

// Opens (or, with create, makes, as createShared does) the file. Returns SQLite's result code; on success *handle is the
// open handle, which the caller closes with sqlite3_close. A file that is not an SQLite database is
// reported here (SQLITE_NOTADB), not at the first query. The handle holds the program's presence on
// the file (presence.h) until it closes; while another program is alone with the file (a restore),
// the opener waits for it up to the busy timeout and then returns SQLITE_BUSY.
int openDatabaseFile(const QString& path, bool create, sqlite3** handle);

// The program's presence on a file attached to `handle` as `schema`, held until dropPresence or
// until the handle closes; SQLITE_BUSY while another program is alone with the file past the busy
// timeout. Raises as takePresence does.
int holdPresence(sqlite3* handle, const QString& path, const QString& schema);
void dropPresence(sqlite3* handle, const QString& schema);

// Every handle is opened as one on a file from outside may be: a schema is not trusted to call the
// program's functions from its views, triggers or defaults, and no statement may write the file's
// structure directly (SQLite's TRUSTED_SCHEMA off, DEFENSIVE on). For a handle opened some other way.
void protectFromSchema(sqlite3* handle);

// Installs the collation and functions on a handle opened some other way.
void installJetFunctions(sqlite3* handle);

}  // namespace ado
