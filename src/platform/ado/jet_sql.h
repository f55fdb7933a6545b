#pragma once
// Jet SQL into SQLite SQL, in one place. What changes: #M/D/YYYY# date literals become the stored
// date text, True and False become 1 and 0, "double-quoted" texts become 'single-quoted' ones and
// [bracketed] names "quoted" ones, a closing ';' goes. What SQLite already reads as Jet means it
// stays: Select Count (*) From, Like (Jet's own Like is installed on every handle), Is Null,
// Between, CDate('dd/MM/yyyy'), accented unquoted names, Delete From … Where ….
// "Alter Table T Alter Column C text (n)" has no SQLite form: the connection recognises it here and
// changes the column itself.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace ado::jet {

struct Token {
  enum Kind { Space, Word, Name, String, Number, Date, Symbol };
  Kind kind;
  QString text;      // as written (a Name or String without its quotes)
  qsizetype begin;   // position in the statement
  qsizetype end;
};

// Raises the syntax error (0x80040E14) for an unterminated quote or date.
std::vector<Token> tokenize(const QString& sql);

QString translate(const QString& jetSql);

bool isSelect(const QString& sql);

// "Alter Table T Alter Column C <type> [(n)]"; type is an ADO type code.
struct AlterColumn {
  QString table, column;
  int type = 0;
  int size = 0;
};
std::optional<AlterColumn> parseAlterColumn(const QString& sql);

// "Select */columns From T [Where …] [Order By …]" over one table, which a recordset can update.
// columns is empty for "*". where and orderBy are the clauses' texts (translated SQL) without their
// keywords. Anything else (counts, joins, grouping, DISTINCT …) gives nullopt: a read-only result.
struct SingleTableSelect {
  QString table;
  QStringList columns;
  QString where;
  QString orderBy;
};
std::optional<SingleTableSelect> parseSingleTableSelect(const QString& translatedSql);

// A name quoted for SQLite.
QString quoteName(const QString& name);
// A text quoted as an SQL literal.
QString quoteText(const QString& text);
// The same as an SQL expression that may also hold NUL characters.
QString textLiteral(const QString& text);

}  // namespace ado::jet
