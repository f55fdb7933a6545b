#pragma once
// Inside the layer: raising each of its errors with the provider's wording.
//
// Every description the layer gives stands in one table (failures.cpp), in the platform's language,
// Portuguese (Brazil), as the provider of the system gives them. A text with %1, %2 takes its
// values with QString::arg.
#include <QString>

namespace ado::detail {

enum class Text {
  NoCurrentRecord,         // 3021
  ItemNotFound,            // 3265
  ObjectClosed,            // 3704
  ObjectOpen,              // 3705
  NotCapable,              // 3251
  InvalidArguments,        // 3001
  DuplicateKey,            // 0x80040E21, begins kDuplicateKeyPrefix
  MultipleStep,            // 0x80040E21
  RowLocked,               // 0x80004005
  DatabaseLocked,          // 0x80004005
  RowLockedHere,           // 3218
  DatabaseLockedHere,      // 3218
  LockFileUnusable,        // 3050, %1 the lock file, %2 why
  TableNotFound,           // %1 the table
  SyntaxError,             // %1 what was wrong
  TypeMismatch,
  ProviderNotFound,
  FileNotFound,            // %1 the file
  CloseInTransaction,
  ReadOnly,
  NestedTransactions,
  NoTransaction,
  TypeNotSupported,        // %1 the type code
  UnrecognizedFormat,      // %1 the file
  OpenedExclusively,       // %1 the file
  OpenedByAnother,         // 3356, %1 the file
  FileReplaced,            // %1 the file
  CannotOpen,              // %1 the file, %2 why
  ForeignSqliteFile,       // %1 the file
  DatabaseExists,
  InvalidPath,             // %1 the folder
  CannotCreate,            // %1 the file, %2 why
  CannotMakeInMemory,      // %1 why
  SqlHoldsNul,             // %1 the statement
  SqlInvalidText,
  InvalidStatement,
  CharactersAfterEnd,
  ValueTooLong,            // %1 table.field
  ZeroLengthString,        // %1 table.field
  KeyNull,
  FieldNull,               // %1 table.field
  DiskFull,
  NoValueForParameters,
  EngineSyntax,            // %1 the engine's words, %2 the statement
  TableExists,             // %1 the table
  TableWithoutColumns,     // %1 the table
  ColumnExistsInTable,     // %1 the field, %2 the table
  ColumnExists,            // %1 the field
  AutoIncrementWithTable,
  CannotDeleteIndexedField,
  CannotDeleteOnlyField,   // %1 the table
  AutoIncrementBeforeAppend,
  AlterTextSizeOnly,
  ValuesTooLongForSize,    // %1 table, %2 field, %3 the size
  IndexExists,             // %1 the index
  IndexWithoutFields,      // %1 the index
  OnlyPrimaryAndUnique,
  PrimaryKeyExists,
  TableInCatalog,          // %1 the table
  StoredTableRename,
  RecordsetNotUpdatable,
  BooleanNull,             // %1 the field
  InvalidCharacter,        // %1 the field
  TextTooLong,             // %1 the field, %2 its size
  NotANumber,              // %1 the value, %2 the field
  OutOfRange,              // %1 the field
  NotAYesNo,               // %1 the value, %2 the field
  NotADate,                // %1 the value, %2 the field
  AutoNumbered,            // %1 the field
  RecordDeleted,
  InvalidSqlStatement,     // %1 the statement
  NoIndexInterface,
  UnterminatedText,        // %1 the statement
  UnterminatedName,        // %1 the statement
  DateSyntax,              // %1 the expression
  UnknownAlterType,        // %1 the type
  FieldDefinitionSyntax,
  AlterTableSyntax,
  EngineFailure,           // %1 the engine's words
  CompactFileMissing,      // %1 the file
  CompactDamaged,          // %1 the file, %2 what the check found
  CompactDamagedSource,    // %1 the file
  CompactCannotRemove,     // %1 the file
  CompactNotExclusive,     // %1 the file
  CompactFailure,          // %1 the file, %2 the engine's words
  DbfDamaged,             // %1 the file, %2 what is wrong
  DbfCannotRead,          // %1 the file, %2 why
  DbfTooLarge,            // %1 the file, %2 the most bytes
  NotDbf,                 // %1 the file, %2 the version byte
  DbfMemoPastEnd,         // %1 the block
  DbfMemoRunsPastEnd,     // %1 the block
  DbfMemoHeaderShort,
  DbfBadValue,            // %1 the record, %2 the value, %3 the field, %4 its type
  DbfMemoMissing,
  DbfHeaderShort,
  DbfFieldListShort,
  DbfHeaderLength,
  DbfBadField,            // %1 the field's place
  DbfNoFields,
  DbfFieldsTooWide,
  DbfRecordsShort,
  DbfClaimsRecords,       // %1 the records it claims, %2 those the file holds
  LockFileNotOwn,         // %1 the lock file
};

// The description of the table for `text`.
QString text(Text text);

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
[[noreturn]] void failRowLockedHere();                        // 3218, by another connection of this program
[[noreturn]] void failLockFileUnusable(const QString& lockFile, int systemError);  // 3050
// 0x80004005, the file held by another program; 3218 when another handle of this program holds it.
[[noreturn]] void failDatabaseLocked(bool byThisProgram = false);
[[noreturn]] void failGeneral(const QString& description);    // 0x80004005
[[noreturn]] void failTableNotFound(const QString& table);    // 0x80040E37
[[noreturn]] void failSyntax(const QString& detail);          // 0x80040E14
[[noreturn]] void failTypeMismatch();                         // 0x80040E07

}  // namespace ado::detail
