/*
 * Splits Jet SQL into tokens and uses them to rewrite a statement for SQLite or to recognise two
 * simple statement forms. tokenize is the common base: it takes quotes, brackets and # signs off
 * the text of a token and records where the token stood in the source. translate writes the tokens
 * back in SQLite's spelling, while the two parsers drop the blanks, match by position and answer
 * nullopt for a statement of another form. The Where and Order By parts they hand out are cut from
 * the source, so they are still Jet SQL and not yet translated.
 */
#include "platform/ado/jet_sql.h"

#include "platform/ado/constants.h"
#include "platform/ado/failures.h"
#include "platform/ado/jet_values.h"

namespace ado::jet {
namespace {

// Anything from 0x80 up counts, so accented names need no brackets, and a character stored as a
// surrogate pair is not split.
bool isWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80; }
// Digits and $ may continue a word but not begin one: 2abc becomes the number 2 and the word abc.
bool isWordPart(QChar c) { return isWordStart(c) || c.isDigit() || c == QLatin1Char('$'); }

// Matches bare words alone. A bracketed [from] is a Name token, so a column with a keyword's name
// is not taken for the keyword.
bool is(const Token& t, const char* word) {
  return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Without blanks the parsers can address tokens by index. begin and end still point into the
// original SQL, so pieces can be cut from it.
std::vector<Token> solid(const std::vector<Token>& tokens) {
  std::vector<Token> out;
  for (const Token& t : tokens)
    if (t.kind != Token::Space) out.push_back(t);
  return out;
}

// A bare keyword is a Word too and passes; where that matters the caller must exclude it.
bool isNameToken(const Token& t) { return t.kind == Token::Word || t.kind == Token::Name; }

}  // namespace

// Doubles inner quotes, as SQLite expects in a quoted name: a"b becomes "a""b".
QString quoteName(const QString& name) {
  QString q = name;
  q.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

QString quoteText(const QString& text) {
  QString q = text;
  q.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// A text literal for SQLite: a NUL inside it cannot be written in SQL text, so it is spliced in
// with char(0) and the text is searched for and stored as typed.
QString textLiteral(const QString& text) {
  if (!text.contains(QChar(0))) return quoteText(text);
  QStringList parts;
  for (const QString& piece : text.split(QChar(0))) parts << quoteText(piece);
  // For a, NUL, b the result is ('a' || char(0) || 'b'). The parentheses keep it one operand
  // beside whatever operator stands next to it. split keeps empty pieces, so a NUL at either end
  // gets '' as its neighbour.
  return QLatin1Char('(') + parts.join(QStringLiteral(" || char(0) || ")) + QLatin1Char(')');
}

// The tokens cover the source without gaps, blanks included: each begins where the one before
// ended. A character no other branch takes becomes a Symbol of its own, so each pass moves
// forward. Only an unclosed quote, bracket or # raises an error.
std::vector<Token> tokenize(const QString& sql) {
  std::vector<Token> out;
  const qsizetype n = sql.size();
  qsizetype i = 0;
  // Collects the text up to the closing character and returns that character's position, or -1
  // when the source ends first. With doubled set, two closers in a row stand for one in the text:
  // 'a''b' gives a'b.
  auto closing = [&](QChar close, bool doubled, qsizetype from, QString& text) -> qsizetype {
    qsizetype k = from;
    while (k < n) {
      if (sql.at(k) == close) {
        if (doubled && k + 1 < n && sql.at(k + 1) == close) {
          text += close;
          k += 2;
          continue;
        }
        return k;
      }
      text += sql.at(k++);
    }
    return -1;
  };
  while (i < n) {
    const QChar c = sql.at(i);
    const qsizetype start = i;
    if (c.isSpace()) {
      while (i < n && sql.at(i).isSpace()) ++i;
      out.push_back({Token::Space, sql.mid(start, i - start), start, i});
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // Double quotes delimit text in Jet just as single ones do. Both become String, and
      // translate writes them with single quotes, because SQLite reads double quotes as a name.
      QString text;
      const qsizetype k = closing(c, true, i + 1, text);
      if (k < 0) detail::failSyntax(detail::text(detail::Text::UnterminatedText).arg(sql));
      i = k + 1;
      out.push_back({Token::String, text, start, i});
    } else if (c == QLatin1Char('[') || c == QLatin1Char('`')) {
      QString text;
      // A bracket closes with its partner, a backtick with itself. Doubling is off, so the first
      // closer ends the name.
      const qsizetype k = closing(c == QLatin1Char('[') ? QLatin1Char(']') : c, false, i + 1, text);
      if (k < 0) detail::failSyntax(detail::text(detail::Text::UnterminatedName).arg(sql));
      i = k + 1;
      out.push_back({Token::Name, text, start, i});
    } else if (c == QLatin1Char('#')) {
      QString text;
      const qsizetype k = closing(QLatin1Char('#'), false, i + 1, text);
      if (k < 0) detail::failSyntax(detail::text(detail::Text::DateSyntax).arg(sql));
      i = k + 1;
      out.push_back({Token::Date, text, start, i});
    } else if (isWordStart(c)) {
      while (i < n && isWordPart(sql.at(i))) ++i;
      out.push_back({Token::Word, sql.mid(start, i - start), start, i});
    } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql.at(i + 1).isDigit())) {
      while (i < n && (sql.at(i).isDigit() || sql.at(i) == QLatin1Char('.'))) ++i;
      if (i < n && (sql.at(i) == QLatin1Char('e') || sql.at(i) == QLatin1Char('E'))) {
        qsizetype k = i + 1;
        if (k < n && (sql.at(k) == QLatin1Char('+') || sql.at(k) == QLatin1Char('-'))) ++k;
        // The exponent is taken only when a digit follows: 1e-5 is one number, but 1e is the
        // number 1 and then the word e. Until then i stays before the e.
        if (k < n && sql.at(k).isDigit()) {
          i = k;
          while (i < n && sql.at(i).isDigit()) ++i;
        }
      }
      out.push_back({Token::Number, sql.mid(start, i - start), start, i});
    } else {
      ++i;
      if (i < n) {
        // These operators must stay whole, or a caller would see <> as two symbols.
        const QString two = sql.mid(start, 2);
        if (two == QLatin1String("<>") || two == QLatin1String("<=") || two == QLatin1String(">=") ||
            two == QLatin1String("!=") || two == QLatin1String("||"))
          ++i;
      }
      out.push_back({Token::Symbol, sql.mid(start, i - start), start, i});
    }
  }
  return out;
}

// Example: Select [Nome] From t Where x = True; becomes Select "Nome" From t Where x = 1. Working
// on tokens keeps the replacements out of text literals, and a semicolon between two statements
// stays.
QString translate(const QString& jetSql) {
  std::vector<Token> tokens = tokenize(jetSql);
  // A closing ';' (and the blanks around it) goes.
  while (!tokens.empty() && (tokens.back().kind == Token::Space ||
                             (tokens.back().kind == Token::Symbol && tokens.back().text == QLatin1String(";"))))
    tokens.pop_back();
  QString out;
  out.reserve(jetSql.size() + 16);
  // The last token that was not a blank. It points into tokens, which must not change during the
  // loop.
  const Token* previous = nullptr;
  for (const Token& t : tokens) {
    switch (t.kind) {
      case Token::String:
        out += textLiteral(t.text);
        break;
      case Token::Name:
        out += quoteName(t.text);
        break;
      case Token::Date: {
        QDateTime when;
        if (!parseSqlDateLiteral(t.text, when))
          detail::failSyntax(detail::text(detail::Text::DateSyntax).arg(u'#' + t.text + u'#'));
        // The date goes out as quoted text, so its comparison in SQLite is one of text against
        // text in isoDateTime's form.
        out += QLatin1Char('\'') + isoDateTime(when.date(), when.time()) + QLatin1Char('\'');
        break;
      }
      case Token::Word: {
        // After a dot the word is a column's name, so p.True is kept while a bare True becomes 1.
        const bool qualified = previous && previous->kind == Token::Symbol && previous->text == QLatin1String(".");
        if (!qualified && is(t, "true"))
          out += QLatin1Char('1');
        else if (!qualified && is(t, "false"))
          out += QLatin1Char('0');
        else
          out += t.text;
        break;
      }
      default:
        // Copied from the source by position; blanks, numbers and symbols keep their spelling.
        out += jetSql.mid(t.begin, t.end - t.begin);
    }
    if (t.kind != Token::Space) previous = &t;
  }
  return out;
}

namespace {
// The statement's first word, past blanks (and opening parentheses, when asked): enough to tell a
// statement's kind without reading it whole, which for a long list of values costs more than the
// statement's own run.
QStringView leadingWord(const QString& sql, bool pastParentheses) {
  const qsizetype n = sql.size();
  qsizetype i = 0;
  while (i < n && (sql.at(i).isSpace() || (pastParentheses && sql.at(i) == QLatin1Char('(')))) ++i;
  // An empty view equals no keyword, so callers treat blank SQL, or SQL that begins with a digit
  // or a bracket, as another kind of statement.
  if (i >= n || !isWordStart(sql.at(i))) return {};
  const qsizetype start = i;
  while (i < n && isWordPart(sql.at(i))) ++i;
  // The view points into sql and is valid only as long as that string is.
  return QStringView(sql).mid(start, i - start);
}
}  // namespace

bool isSelect(const QString& sql) {
  // Opening parentheses are passed over, so (Select a From t) Union … counts as a Select.
  return leadingWord(sql, true).compare(QLatin1String("select"), Qt::CaseInsensitive) == 0;
}

// Nullopt means the statement is not an Alter Column; once its first seven tokens fit, whatever is
// wrong after them raises a syntax error. Alter Table t Alter Column c Text(50) gives table t,
// column c, adWChar and size 50.
std::optional<AlterColumn> parseAlterColumn(const QString& sql) {
  // This cheap test keeps other statements from being split into tokens, and from raising
  // tokenize's errors here.
  if (leadingWord(sql, false).compare(QLatin1String("alter"), Qt::CaseInsensitive) != 0) return std::nullopt;
  std::vector<Token> t = solid(tokenize(sql));
  while (!t.empty() && t.back().kind == Token::Symbol && t.back().text == QLatin1String(";")) t.pop_back();
  // The size is tested first because the conditions after it read t[0] to t[6].
  if (t.size() < 7 || !is(t[0], "alter") || !is(t[1], "table") || !isNameToken(t[2]) ||
      !is(t[3], "alter") || !is(t[4], "column") || !isNameToken(t[5]) || t[6].kind != Token::Word)
    return std::nullopt;
  AlterColumn a;
  a.table = t[2].text;
  a.column = t[5].text;
  const QString type = t[6].text.toLower();
  size_t next = 7;
  if (type == QLatin1String("text") || type == QLatin1String("char") || type == QLatin1String("varchar") ||
      type == QLatin1String("nvarchar") || type == QLatin1String("nchar") ||
      type == QLatin1String("character") || type == QLatin1String("string")) {
    a.type = adWChar;
    // Holds when no length is written; a number in parentheses replaces it below.
    a.size = 255;
  } else if (type == QLatin1String("memo") || type == QLatin1String("longtext") ||
             type == QLatin1String("longchar") || type == QLatin1String("note")) {
    a.type = adLongVarWChar;
  } else if (type == QLatin1String("long") || type == QLatin1String("integer") || type == QLatin1String("int") ||
             type == QLatin1String("integer4")) {
    a.type = adInteger;
  } else if (type == QLatin1String("double") || type == QLatin1String("float") || type == QLatin1String("number")) {
    a.type = adDouble;
  } else if (type == QLatin1String("datetime") || type == QLatin1String("date") || type == QLatin1String("time")) {
    a.type = adDate;
  } else if (type == QLatin1String("bit") || type == QLatin1String("yesno") || type == QLatin1String("logical") ||
             type == QLatin1String("boolean")) {
    a.type = adBoolean;
  } else {
    detail::failSyntax(detail::text(detail::Text::UnknownAlterType).arg(t[6].text));
  }
  if (next < t.size() && t[next].kind == Token::Symbol && t[next].text == QLatin1String("(")) {
    // Exactly one number fits between the parentheses, so Number(10,2) is refused at its comma.
    if (next + 2 >= t.size() || t[next + 1].kind != Token::Number || t[next + 2].text != QLatin1String(")"))
      detail::failSyntax(detail::text(detail::Text::FieldDefinitionSyntax));
    a.size = t[next + 1].text.toInt();
    next += 3;
  }
  if (next != t.size()) detail::failSyntax(detail::text(detail::Text::AlterTableSyntax));
  // A length after another type, as in Long(4), is accepted but dropped.
  if (a.type != adWChar) a.size = 0;
  return a;
}

// Select a, b From t Where a > 1 Order By b gives columns a and b, where "a > 1" and orderBy "b".
// An empty column list stands for *.
std::optional<SingleTableSelect> parseSingleTableSelect(const QString& sql) {
  const std::vector<Token> t = solid(tokenize(sql));
  if (t.empty() || !is(t[0], "select")) return std::nullopt;
  SingleTableSelect s;
  size_t i = 1;
  // The select list: * or plain column names, possibly qualified.
  std::vector<std::vector<Token>> items(1);
  // Commas inside a function call split as well, but the pieces, such as Left(a, then fail the
  // shape tests below.
  for (; i < t.size() && !is(t[i], "from"); ++i) {
    if (t[i].kind == Token::Symbol && t[i].text == QLatin1String(","))
      items.emplace_back();
    else
      items.back().push_back(t[i]);
  }
  if (i >= t.size() || i + 1 >= t.size() || !isNameToken(t[i + 1])) return std::nullopt;
  s.table = t[i + 1].text;
  size_t k = i + 2;
  for (const auto& item : items) {
    if (item.size() == 1 && item[0].kind == Token::Symbol && item[0].text == QLatin1String("*")) {
      if (items.size() != 1) return std::nullopt;
      continue;
    }
    if (item.size() == 1 && isNameToken(item[0])) {
      if (is(item[0], "distinct") || is(item[0], "all") || is(item[0], "top")) return std::nullopt;
      s.columns << item[0].text;
      continue;
    }
    // A qualifier must be the table itself, in any letter case; the column is kept without it.
    if (item.size() == 3 && isNameToken(item[0]) && item[1].text == QLatin1String(".") &&
        item[0].text.compare(s.table, Qt::CaseInsensitive) == 0) {
      if (item[2].text == QLatin1String("*")) {
        if (items.size() != 1) return std::nullopt;
        continue;
      }
      if (!isNameToken(item[2])) return std::nullopt;
      s.columns << item[2].text;
      continue;
    }
    // Expressions, aliases (a As b) and Distinct a end here.
    return std::nullopt;
  }
  // What may follow the table: Where …, then Order By …, nothing else.
  qsizetype whereBegin = -1, whereEnd = -1, orderBegin = -1;
  int depth = 0;
  for (size_t j = k; j < t.size(); ++j) {
    const Token& x = t[j];
    if (x.kind == Token::Symbol && x.text == QLatin1String("(")) ++depth;
    if (x.kind == Token::Symbol && x.text == QLatin1String(")")) --depth;
    // Words inside parentheses belong to a subquery or a list, so its Group By or the commas of In
    // (1, 2) do not count against the statement.
    if (depth > 0) continue;
    if (j == k) {
      if (is(x, "where")) {
        whereBegin = x.end;
        continue;
      }
      // An alias, a comma or a Join right after the table is refused here.
      if (!(is(x, "order") && j + 1 < t.size() && is(t[j + 1], "by"))) return std::nullopt;
    }
    if (is(x, "order") && j + 1 < t.size() && is(t[j + 1], "by")) {
      // In Select a From t Where a=1 Order By a, Where ends at 21 and Order begins at 26, so the
      // condition is the five characters between them, trimmed to a=1.
      if (whereBegin >= 0) whereEnd = x.begin;
      orderBegin = t[j + 1].end;
      for (size_t m = j + 2; m < t.size(); ++m)
        if (is(t[m], "limit") || is(t[m], "union")) return std::nullopt;
      break;
    }
    if (is(x, "group") || is(x, "having") || is(x, "union") || is(x, "join") || is(x, "limit") ||
        (x.kind == Token::Symbol && x.text == QLatin1String(",")))
      return std::nullopt;
  }
  if (whereBegin >= 0) s.where = sql.mid(whereBegin, (whereEnd >= 0 ? whereEnd : sql.size()) - whereBegin).trimmed();
  if (orderBegin >= 0) s.orderBy = sql.mid(orderBegin).trimmed();
  return s;
}

}  // namespace ado::jet
