/*
 * Unscoped enums over int let these values pass unconverted through the layer's int parameters,
 * SQL bindings and error numbers.
 */
#pragma once
// ADO's and ADOX's enumerations, with their names and values, as far as the program uses them.
namespace ado {

enum CursorTypeEnum : int {
  adOpenUnspecified = -1,
  adOpenForwardOnly = 0,
  adOpenKeyset = 1,
  adOpenDynamic = 2,
  adOpenStatic = 3,
};

enum LockTypeEnum : int {
  adLockUnspecified = -1,
  adLockReadOnly = 1,
  adLockPessimistic = 2,
  adLockOptimistic = 3,
  adLockBatchOptimistic = 4,
};

enum CommandTypeEnum : int {
  adCmdUnspecified = -1,
  adCmdText = 1,
  adCmdTable = 2,
  adCmdStoredProc = 4,
  adCmdUnknown = 8,
  adCmdTableDirect = 512,
};

// In ADO this is a flag added to a CommandTypeEnum value in the options argument: with adCmdText,
// 128 + 1 = 129.
enum ExecuteOptionEnum : int { adExecuteNoRecords = 128 };

enum ObjectStateEnum : int { adStateClosed = 0, adStateOpen = 1 };

enum EditModeEnum : int { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2, adEditDelete = 4 };

enum SeekEnum : int {
  adSeekFirstEQ = 1,
  adSeekLastEQ = 2,
  adSeekAfterEQ = 4,
  adSeekAfter = 8,
  adSeekBeforeEQ = 16,
  adSeekBefore = 32,
};

// Stored as JetType in each database's "~JetColumns", so a changed number would misread existing
// files. New columns accept just adInteger, adDouble, adDate, adBoolean and the three wide text
// types.
enum DataTypeEnum : int {
  adEmpty = 0,
  adSmallInt = 2,
  adInteger = 3,
  adSingle = 4,
  adDouble = 5,
  adCurrency = 6,
  adDate = 7,
  adBSTR = 8,
  adBoolean = 11,
  adBigInt = 20,
  adChar = 129,
  adWChar = 130,
  adVarChar = 200,
  adLongVarChar = 201,
  adVarWChar = 202,
  adLongVarWChar = 203,
};

// Negative, so distinct from ADO's record positions, which count from 1.
enum PositionEnum : int { adPosUnknown = -1, adPosBOF = -2, adPosEOF = -3 };

// Stored as KeyKind in "~JetIndexes", where 0 marks a plain index; createIndex refuses
// adKeyForeign.
enum KeyTypeEnum : int { adKeyPrimary = 1, adKeyForeign = 2, adKeyUnique = 3 };

// ADO's own error numbers, as VB's Err.Number shows them.
enum ErrorValueEnum : int {
  adErrInvalidArgument = 3001,
  adErrNoCurrentRecord = 3021,
  adErrIllegalOperation = 3219,
  adErrInTransaction = 3246,
  adErrFeatureNotAvailable = 3251,
  adErrItemNotFound = 3265,
  adErrObjectClosed = 3704,
  adErrObjectOpen = 3705,
  adErrProviderNotFound = 3706,
};

}  // namespace ado
