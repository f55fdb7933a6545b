#include "platform/ado/failures.h"

#include "platform/ado/constants.h"
#include "platform/ado/errors.h"

namespace ado::detail {

void fail(int number, const QString& description) { throw vb::Error(number, description); }

void failNoCurrentRecord() {
  fail(adErrNoCurrentRecord,
       QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                      "Requested operation requires a current record."));
}

void failItemNotFound(const QString& name) {
  QString d = QStringLiteral(
      "Item cannot be found in the collection corresponding to the requested name or ordinal.");
  if (!name.isEmpty()) d += QStringLiteral(" ('%1')").arg(name);
  fail(adErrItemNotFound, d);
}

void failClosed() {
  fail(adErrObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

void failOpen() {
  fail(adErrObjectOpen, QStringLiteral("Operation is not allowed when the object is open."));
}

void failNotSupported(const QString& what) {
  fail(adErrFeatureNotAvailable,
       what.isEmpty() ? QStringLiteral("Object or provider is not capable of performing requested operation.")
                      : what);
}

void failInvalidArgument() {
  fail(adErrInvalidArgument,
       QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in "
                      "conflict with one another."));
}

void failDuplicateKey() {
  fail(errMultipleStep,
       QStringLiteral("The changes you requested to the table were not successful because they would "
                      "create duplicate values in the index, primary key, or relationship. Change the "
                      "data in the field or fields that contain duplicate data, remove the index, or "
                      "redefine the index to permit duplicate entries and try again."));
}

void failMultipleStep(const QString& detail) {
  QString d = QStringLiteral(
      "Multiple-step OLE DB operation generated errors. Check each OLE DB status value, if "
      "available. No work was done.");
  if (!detail.isEmpty()) d += QLatin1Char(' ') + detail;
  fail(errMultipleStep, d);
}

namespace {
const QString kRowLocked = QStringLiteral("Could not update; currently locked by another user.");
const QString kDatabaseLocked = QStringLiteral("Could not update; the database is currently locked by another user.");
}  // namespace

void failLocked() { fail(errGeneral, kRowLocked); }

void failDatabaseLocked() { fail(errGeneral, kDatabaseLocked); }

void failGeneral(const QString& description) { fail(errGeneral, description); }

void failTableNotFound(const QString& table) {
  fail(errTableNotFound,
       QStringLiteral("The Microsoft Jet database engine cannot find the input table or query '%1'.  "
                      "Make sure it exists and that its name is spelled correctly.")
           .arg(table));
}

void failSyntax(const QString& detail) {
  fail(errSyntax, QStringLiteral("Syntax error in SQL statement. %1").arg(detail));
}

void failTypeMismatch() {
  fail(errTypeMismatch, QStringLiteral("Data type mismatch in criteria expression."));
}

}  // namespace ado::detail

namespace ado {

bool retryMayCure(const vb::Error& error) {
  return error.number == errGeneral &&
         (error.description == detail::kRowLocked || error.description == detail::kDatabaseLocked);
}

}  // namespace ado
