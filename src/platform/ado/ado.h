#pragma once
// The database layer in place of ADO, ADOX and the Jet engine, on SQLite: Connection, Recordset
// with its Fields, and Catalog with Tables, Columns, Indexes and Keys, keeping ADO's names, its
// constants and Jet's behaviour as far as the program relies on them. Every error is a vb::Error
// carrying ADO's number (errors.h). Objects live in shared pointers, like VB's object variables:
// "Set x = New …" is x = ado::make_recordset(), and code that still holds the old object keeps it.
#include "platform/ado/catalog.h"
#include "platform/ado/connection.h"
#include "platform/ado/constants.h"
#include "platform/ado/errors.h"
#include "platform/ado/recordset.h"
