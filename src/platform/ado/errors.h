#pragma once
// The errors the database layer raises, all as vb::Error with ADO's number (see constants.h for
// ADO's own 3021, 3265, 3704 …) or the provider's HRESULT as a negative number, and the provider's
// description, in Portuguese (Brazil) as the system's provider gives it (one table, failures.cpp).
// Callers compare numbers with these constants.
#include <cstdint>

#include "platform/error.h"

namespace ado {

// Duplicate key on Update (description begins "As alterações solicitadas"), and every other
// multiple-step failure: a text longer than its column, a value of the wrong type, a number out of
// the column's range.
constexpr std::int32_t errMultipleStep = vb::hresult(0x80040E21);
// General failure: a row or the database locked by another user, a file that cannot be opened, a
// zero-length text where the column does not allow it, a key column left Null.
constexpr std::int32_t errGeneral = vb::hresult(0x80004005);
constexpr std::int32_t errTableNotFound = vb::hresult(0x80040E37);
constexpr std::int32_t errSyntax = vb::hresult(0x80040E14);
// An unknown column name inside SQL text (Jet takes it for a parameter).
constexpr std::int32_t errMissingParameter = vb::hresult(0x80040E10);
constexpr std::int32_t errTypeMismatch = vb::hresult(0x80040E07);
constexpr std::int32_t errNoTransaction = vb::hresult(0x8004D00E);
constexpr std::int32_t errDatabaseExists = vb::hresult(0x80040E17);
constexpr std::int32_t errColumnExists = vb::hresult(0x80040E3E);
constexpr std::int32_t errTableExists = vb::hresult(0x80040E3F);
// The database is open in another program, and this one must be alone with it (a restore).
constexpr std::int32_t errOpenedByAnother = 3356;
// The lock file beside a database cannot serve (a folder at its name, a file that cannot be opened
// or written, locks the file system refuses): no row can be locked, however long one waits.
constexpr std::int32_t errCannotLockFile = 3050;
// A row or a database this same program holds through another of its connections: no wait can
// free it, since the holder is the program that waits.
constexpr std::int32_t errLockedByThisProgram = 3218;

// The beginning of the duplicate-key description.
inline constexpr char kDuplicateKeyPrefix[] = "As alterações solicitadas";

// True for the errors that a later attempt may not meet: a row or the whole database locked by
// another user (or busy with its commit). A read-only database, a full disk, a value the column
// refuses stay what they are however often the write is tried.
bool retryMayCure(const vb::Error& error);

// True for a write the database refuses as a whole, whatever is written: a file this account may
// only read, a full disk, or the database or a row locked by another user. A value a column
// refuses is not among them.
bool writeRefused(const vb::Error& error);

// True for a write refused because the database file may only be read (its rights, a read-only
// file system).
bool refusedByRights(const vb::Error& error);

}  // namespace ado
