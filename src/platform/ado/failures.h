#pragma once
// Inside the layer: raising each of its errors with the provider's wording.
#include <QString>

namespace ado::detail {

[[noreturn]] void fail(int number, const QString& description);

[[noreturn]] void failNoCurrentRecord();                      // 3021
[[noreturn]] void failItemNotFound(const QString& name = {});  // 3265
[[noreturn]] void failClosed();                               // 3704
[[noreturn]] void failOpen();                                 // 3705
[[noreturn]] void failNotSupported(const QString& what = {});  // 3251
[[noreturn]] void failInvalidArgument();                      // 3001
[[noreturn]] void failDuplicateKey();                         // 0x80040E21
[[noreturn]] void failMultipleStep(const QString& detail = {});  // 0x80040E21
[[noreturn]] void failLocked();                               // 0x80004005, a row
[[noreturn]] void failDatabaseLocked();                       // 0x80004005, the file
[[noreturn]] void failGeneral(const QString& description);    // 0x80004005
[[noreturn]] void failTableNotFound(const QString& table);    // 0x80040E37
[[noreturn]] void failSyntax(const QString& detail);          // 0x80040E14
[[noreturn]] void failTypeMismatch();                         // 0x80040E07

}  // namespace ado::detail
