/*
 * Gives ADO-style cursors over a SQLite database: open a source, walk its rows, edit, add, delete
 * and seek. An editable source is held as a keyset, a list of row ids whose contents are fetched
 * later in blocks; other sources are read whole into memory as plain values. Cached rows carry the
 * database generation they were read at and are read again once it has moved on, so each write
 * path either restamps them or leaves them stale. Moves follow one order: save a pending edit,
 * note other commits, put a sought row in its place, then step. Pessimistic edits hold a row lock
 * from the first changed field until the edit ends.
 */
#include "platform/ado/recordset.h"

#include <sqlite3.h>

#include <QHash>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "platform/ado/database.h"
#include "platform/ado/errors.h"
#include "platform/ado/failures.h"
#include "platform/ado/jet_sql.h"
#include "platform/ado/jet_text.h"
#include "platform/ado/jet_values.h"
#include "platform/ado/row_locks.h"
#include "platform/text/vb.h"

namespace ado {

using detail::Database;
using detail::Statement;
using detail::TableInfoPtr;

namespace {

// Also the number of placeholders in readBlock's IN list, so a block read for an unsorted keyset
// must not be longer than this.
constexpr int kBlock = 128;
// A walk onward through a table in insertion order reads ever longer blocks, up to this many rows
// while a block's texts stay under kLongBlockBytes: fewer statements for a long walk, and a short
// look at a few rows still reads only kBlock.
constexpr qsizetype kLongestBlock = 1024;
constexpr size_t kLongBlockBytes = 1 << 20;

// One column value as read from SQLite. The kind says which member counts: i for integers, d for
// floats, off and len for text. Text is kept as an offset into the arena of the owning Rows, not
// as a pointer, because the arena moves as it grows; a cell copied to another Rows needs its bytes
// copied and its offset set anew.
struct Cell {
  int kind = SQLITE_NULL;
  qint64 i = 0;
  double d = 0;
  quint32 off = 0, len = 0;
};

bool isText(int type) {
  return type == adWChar || type == adVarWChar || type == adLongVarWChar || type == adChar || type == adVarChar ||
         type == adLongVarChar || type == adBSTR;
}

QString q(const QString& name) { return jet::quoteName(name); }

long definedSizeOf(int type, int size) {
  switch (type) {
    case adLongVarWChar:
      return 536870910;
    case adInteger:
      return 4;
    case adDouble:
    case adDate:
      return 8;
    case adBoolean:
      return 2;
    default:
      return size;
  }
}

// Reads "12.5" directly and "12,5" by its single comma; "1.234,5" fails because it holds both
// marks, and "1,234" comes out as 1.234. Empty or blank text is not a number, and out means
// nothing when the result is false.
bool parseNumber(const QString& textIn, double& out) {
  QString text = textIn.trimmed();
  if (text.isEmpty()) return false;
  bool ok = false;
  out = text.toDouble(&ok);
  if (ok) return true;
  if (text.count(QLatin1Char(',')) == 1 && !text.contains(QLatin1Char('.'))) {
    text.replace(QLatin1Char(','), QLatin1Char('.'));  // a Brazilian decimal comma
    out = text.toDouble(&ok);
  }
  return ok;
}

// The text a value takes when it is assigned to a text column. Doubles keep 15 significant digits,
// so 0.1 + 0.2 is written as 0.3.
QString textOf(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Bool:
      return vb::BoolText(v.toBool());
    case QMetaType::QDate:
      return vb::FormatDate(v.toDate());
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      // A date at midnight is written without its time, so a day on its own does not gain a
      // 00:00:00.
      return dt.time() == QTime(0, 0) ? vb::FormatDate(dt.date()) : vb::FormatDateTime(dt);
    }
    case QMetaType::Double:
    case QMetaType::Float:
      return QString::number(v.toDouble(), 'g', 15);
    default:
      return v.toString();
  }
}

// Booleans are left out on purpose: toStored tests for them first, since True becomes -1 in a
// number column but 1 in a yes/no column.
bool isNumberType(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

}  // namespace

// --- the recordset's state ------------------------------------------------------------------

struct Recordset::Impl {
  explicit Impl(Recordset* self) : self(self), fields(self) {}

  // A column as the recordset shows it. A size of 0 means that no length is checked, which Seek
  // uses for its keys.
  struct Col {
    QString name;
    int type = adVarWChar;
    int size = 0;
    bool autoIncrement = false;
  };
  // A batch of rows read at one database generation. The cell of column c in slot s is at s *
  // column count + c, and present tells whether the row was found at all. Compare the generation
  // with the database's before using anything in here.
  struct Rows {
    quint64 generation = 0;
    qsizetype start = -1;  // first keyset position (blocks); -1 for a row by id
    std::vector<qint64> rowids;
    std::vector<char> present;
    std::vector<char> loaded;  // the columns read into the cells
    std::vector<Cell> cells;
    std::string arena;
    void clear() {
      generation = 0;
      start = -1;
      rowids.clear();
      present.clear();
      loaded.clear();
      cells.clear();
      arena.clear();
    }
  };

  Recordset* self;
  QString source;
  bool open = false;
  ConnectionPtr connection;
  bool ownsConnection = false;
  std::shared_ptr<Database> db;
  LockTypeEnum lock = adLockPessimistic;

  std::vector<Col> cols;
  QHash<QString, int> byName, byKey;
  std::vector<std::unique_ptr<Field>> fieldObjects;
  ado::Fields fields;

  // Chooses between the two ways of holding rows: true means row ids in keys with the contents
  // read on demand, false means finished values in rows, which cannot be edited.
  bool keyset = false;
  std::vector<std::vector<QVariant>> rows;  // read-only results

  TableInfoPtr table;
  QString where, orderBy, indexName;
  QStringList indexColumns;
  QString columnList;
  QStringList quotedColumns;
  std::vector<char> wanted;  // the columns read so far: a walk reads only those
  std::vector<QByteArray> utf8Names;
  struct NameHint {
    const char* name = nullptr;
    int index = 0;
  };
  // Mutable because fieldIndex is const and still records where it found a name.
  mutable std::array<NameHint, 32> nameHints{};
  QHash<quint64, QString> seekStatements;  // by kind of seek, for the current index
  struct WriteStatement {
    bool insert = false;
    std::vector<char> columns;  // the columns it sets
    QString sql;
  };
  std::vector<WriteStatement> writeStatements;
  QString singleRowSql;
  std::vector<int> everyColumn;
  // Row ids in display order; an index into this list is a position. The deleted list runs
  // parallel to it: a deleted row keeps its entry and is only marked, so the positions of the rows
  // after it do not shift.
  std::vector<qint64> keys;
  std::vector<char> deleted;
  // True while keys rises from start to end. It permits the binary search in findPosition and the
  // BETWEEN read in readBlock, so whatever changes keys must keep it right.
  bool sortedByRowid = false;
  // Row id to position, built by findPosition the first time an unsorted keyset is searched and
  // kept up by appendKey from then on.
  std::unordered_map<qint64, qsizetype> positionOf;
  bool positionsValid = false;

  // Runs from -1 (before the first row) to count() (after the last).
  qsizetype pos = 0;
  // While false, the current row is seekRowid and pos is out of date; resolvePosition turns the id
  // into a position.
  bool positioned = true;
  qint64 seekRowid = 0;

  // The block serves walks and may hold some of the columns; single holds one row with its full
  // set of columns, for seeks and edits.
  Rows block, single;
  qsizetype blockRows = kBlock;  // the length of the block read last

  EditModeEnum edit = adEditNone;
  // Pending values in the form the column stores, not as the caller gave them. An entry counts
  // only where editSet is 1, which tells a column set to null from one left alone.
  std::vector<QVariant> editValues;
  std::vector<char> editSet;
  qint64 editRowid = 0;
  // Where AddNew started, so that cancelling can go back there.
  qsizetype posBeforeAdd = 0;
  bool positionedBeforeAdd = true;
  bool editLocked = false;
  std::uint64_t editLockKey = 0;
  // The block (its start and generation) that the last locked edit found without every column.
  qsizetype narrowEditStart = -1;
  quint64 narrowEditGeneration = 0;
  // The lock stretch of the table named here, worked out once for a walk that locks row after row.
  QString lockTableName;
  std::uint64_t lockStretch = 0;

  // The byte of the table's row in the lock file.
  std::uint64_t lockKey(qint64 rowid) {
    if (lockTableName.isNull() || lockTableName != table->name) {
      lockStretch = detail::rowLockStretch(table->name);
      lockTableName = table->name;
    }
    return detail::rowLockKey(lockStretch, rowid);
  }

  // --- basics ---
  void requireOpen() const {
    if (!open) detail::failClosed();
  }
  // Counts positions, not living rows: entries marked deleted are included.
  qsizetype count() const { return keyset ? static_cast<qsizetype>(keys.size()) : static_cast<qsizetype>(rows.size()); }
  bool readOnly() const { return !keyset || lock == adLockReadOnly; }
  void requireUpdatable() const {
    if (readOnly())
      detail::failNotSupported(detail::text(detail::Text::RecordsetNotUpdatable));
  }

  // Rebuilds what is derived from cols and so must run after cols changes. The Field objects are
  // replaced, which ends any reference handed out earlier.
  void buildFields() {
    fieldObjects.clear();
    byName.clear();
    byKey.clear();
    utf8Names.clear();
    nameHints.fill(NameHint{});
    // Nothing counts as wanted at first; currentCells marks a column when it is first read.
    wanted.assign(cols.size(), 0);
    for (size_t i = 0; i < cols.size(); ++i) {
      fieldObjects.emplace_back(new Field(self, static_cast<int>(i)));
      utf8Names.push_back(cols[i].name.toUtf8());
      byName.insert(cols[i].name, static_cast<int>(i));
      byKey.insert(jet::nameKey(cols[i].name), static_cast<int>(i));
    }
  }

  int fieldIndex(const char* name) const {
    // A name written in the code is the same text at the same address call after call: where it
    // was found last is tried first, and kept only when the name there is the one asked for.
    NameHint& hint = nameHints[(reinterpret_cast<std::uintptr_t>(name) >> 3) % nameHints.size()];
    if (hint.name == name && std::strcmp(utf8Names[static_cast<size_t>(hint.index)].constData(), name) == 0)
      return hint.index;
    for (size_t i = 0; i < utf8Names.size(); ++i)
      if (std::strcmp(utf8Names[i].constData(), name) == 0) {
        hint = NameHint{name, static_cast<int>(i)};
        return static_cast<int>(i);
      }
    return fieldIndex(QString::fromUtf8(name));
  }

  // The exact spelling is tried before the normalised key, so two columns that differ only in what
  // nameKey evens out can still be told apart.
  int fieldIndex(const QString& name) const {
    if (auto it = byName.find(name); it != byName.end()) return *it;
    if (auto it = byKey.find(jet::nameKey(name)); it != byKey.end()) return *it;
    detail::failItemNotFound(name);
  }

  // --- the keyset ---
  QString keysetSql() const {
    QString sql = QStringLiteral("SELECT rowid FROM ") + q(table->name);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    if (!indexColumns.isEmpty()) {
      QStringList parts;
      for (const QString& c : indexColumns) parts << q(c);
      // The row id comes last to settle ties, so rows with equal index values keep the same order
      // from one load to the next.
      sql += QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", ")) + QStringLiteral(", rowid");
    } else if (!orderBy.isEmpty()) {
      sql += QStringLiteral(" ORDER BY ") + orderBy;
    }
    // In insertion order the ids are sorted here: left free of an order, SQLite reads them from
    // the smallest index that holds them all, a fraction of the table's pages.
    return sql;
  }

  // A whole table whose ids run without a gap (rows added, none deleted) has them counted rather
  // than read: SQLite counts a b-tree's cells without reading them. The count and the ends are
  // read in one read transaction, the first statement held open while the second runs.
  bool loadGaplessKeyset() {
    // A filter or an order would make the ids differ from a plain run of numbers, so those keysets
    // are read the ordinary way.
    if (!where.isEmpty() || !indexColumns.isEmpty() || !orderBy.isEmpty()) return false;
    Statement counted = db->prepare(QStringLiteral("SELECT count(*) FROM ") + q(table->name));
    if (!counted.next()) return false;
    const qint64 n = counted.int64(0);
    // An empty table is a finished answer: loadKeyset has already cleared keys, and min and max
    // would be null here.
    if (n == 0) return true;
    const QString name = q(table->name);
    Statement ends = db->prepare(QStringLiteral("SELECT (SELECT min(rowid) FROM ") + name +
                                 QStringLiteral("), (SELECT max(rowid) FROM ") + name + QLatin1Char(')'));
    if (!ends.next()) return false;
    const qint64 first = ends.int64(0), last = ends.int64(1);
    // Row ids are unique, so the span equals the count just when nothing is missing. Ids 5 to 9
    // give 9 - 5 + 1 = 5 for five rows; with 7 deleted the count is 4 and the ids must be read.
    if (last - first + 1 != n) return false;
    keys.resize(static_cast<size_t>(n));
    for (qint64 i = 0; i < n; ++i) keys[static_cast<size_t>(i)] = first + i;
    return true;
  }

  // Reads the ids afresh and drops everything that depended on the old list: deletion marks, the
  // position map and both row caches. The position is left to the caller, since an old pos may now
  // point at another row.
  void loadKeyset() {
    keys.clear();
    if (!loadGaplessKeyset()) {
      keys.clear();
      Statement st = db->prepare(keysetSql());
      while (st.next()) keys.push_back(st.int64(0));
    }
    if (indexColumns.isEmpty() && orderBy.isEmpty() && !std::is_sorted(keys.begin(), keys.end()))
      std::sort(keys.begin(), keys.end());
    deleted.assign(keys.size(), 0);
    // Tested on the result rather than taken from the kind of order, so an indexed keyset that
    // happens to rise by id also gets the fast paths.
    sortedByRowid = std::is_sorted(keys.begin(), keys.end());
    positionsValid = false;
    block.clear();
    single.clear();
  }

  // Finds a row id's position, by binary search in a sorted keyset and through the map otherwise.
  // With keys 3, 8, 12 the id 8 gives 1, and 9 gives false with out untouched. Entries marked
  // deleted are found too.
  bool findPosition(qint64 rowid, qsizetype& out) {
    if (sortedByRowid) {
      auto it = std::lower_bound(keys.begin(), keys.end(), rowid);
      if (it == keys.end() || *it != rowid) return false;
      out = it - keys.begin();
      return true;
    }
    if (!positionsValid) {
      positionOf.clear();
      positionOf.reserve(keys.size());
      for (size_t i = 0; i < keys.size(); ++i) positionOf.emplace(keys[i], static_cast<qsizetype>(i));
      positionsValid = true;
    }
    auto it = positionOf.find(rowid);
    if (it == positionOf.end()) return false;
    out = it->second;
    return true;
  }

  // An id not above the last one ends the sorted state: after 3, 8, 12 an id of 10 switches
  // lookups to the map and block reads to the IN list. A map already built gets the new entry,
  // otherwise the next lookup builds it.
  void appendKey(qint64 rowid) {
    if (!keys.empty() && rowid <= keys.back()) sortedByRowid = false;
    keys.push_back(rowid);
    deleted.push_back(0);
    if (positionsValid) positionOf.emplace(rowid, static_cast<qsizetype>(keys.size() - 1));
  }

  // The row a Seek found, put in its place in the keyset (read again when it is not in it).
  void resolvePosition() {
    if (positioned) return;
    qsizetype p = 0;
    if (!findPosition(seekRowid, p)) {
      loadKeyset();
      // Still missing after a fresh load means the row is gone or no longer belongs to the set,
      // and the recordset then stands at the end.
      if (!findPosition(seekRowid, p)) p = count();
    }
    pos = p;
    positioned = true;
  }

  // --- positions ---
  bool bof() const {
    requireOpen();
    // A row being added, or one found by a seek but not yet placed, is a current row, so neither
    // end is reported. An empty recordset reports both ends.
    if (edit == adEditAdd || !positioned) return false;
    return count() == 0 || pos < 0;
  }
  bool eof() const {
    requireOpen();
    if (edit == adEditAdd || !positioned) return false;
    return count() == 0 || pos >= count();
  }
  // The keyset test comes first because deleted has no entries for read-only results. The position
  // must be inside the list.
  bool isDeleted(qsizetype p) const { return keyset && deleted[static_cast<size_t>(p)]; }

  // Goes to p, passing over deleted rows in the given direction, which must be +1 or -1. With row
  // 2 of five deleted, a step onward from 1 asks for 2 and lands on 3. If no living row is left
  // that way, pos ends at -1 or at the count.
  void moveTo(qsizetype p, int direction) {
    const qsizetype n = count();
    while (p >= 0 && p < n && isDeleted(p)) p += direction;
    pos = std::clamp<qsizetype>(p, -1, n);
  }

  // --- reading rows ---
  // Reads the statement's rows (row id, then the columns `which`) into their slots.
  void fill(Statement& st, Rows& r, const std::vector<int>& which, const std::function<qsizetype(qint64)>& slotOf) {
    const size_t ncols = cols.size();
    const int n = static_cast<int>(which.size());
    while (st.next()) {
      // Result column 0 is the row id, which is why the values are read at k + 1. A negative slot
      // drops a row that the caller did not ask for.
      const qsizetype slot = slotOf(st.int64(0));
      if (slot < 0) continue;
      r.present[static_cast<size_t>(slot)] = 1;
      Cell* cells = &r.cells[static_cast<size_t>(slot) * ncols];
      for (int k = 0; k < n; ++k) {
        Cell& cell = cells[which[static_cast<size_t>(k)]];
        cell.kind = st.type(k + 1);
        switch (cell.kind) {
          case SQLITE_INTEGER:
            cell.i = st.int64(k + 1);
            break;
          case SQLITE_FLOAT:
            cell.d = st.real(k + 1);
            break;
          case SQLITE_NULL:
            break;
          default: {
            int len = 0;
            const char* p = st.utf8(k + 1, len);
            // Blobs arrive here as well and are treated as text from now on, so later code has
            // four kinds to deal with, not five.
            cell.kind = SQLITE_TEXT;
            cell.off = static_cast<quint32>(r.arena.size());
            cell.len = static_cast<quint32>(len);
            r.arena.append(p, static_cast<size_t>(len));
          }
        }
      }
    }
  }

  const std::vector<int>& allColumns() {
    if (everyColumn.size() != cols.size()) {
      everyColumn.resize(cols.size());
      for (size_t i = 0; i < cols.size(); ++i) everyColumn[i] = static_cast<int>(i);
    }
    return everyColumn;
  }

  QString listOf(const std::vector<int>& which) const {
    QStringList parts;
    for (int c : which) parts << quotedColumns[c];
    return parts.join(QStringLiteral(", "));
  }

  // Gets a Rows ready for n slots. Nothing is present or loaded afterwards; the caller marks the
  // columns it is about to read, and fill marks the rows it finds.
  void prepareRows(Rows& r, size_t n) {
    r.rowids.clear();
    r.present.assign(n, 0);
    r.loaded.assign(cols.size(), 0);
    // A cell is read only once the statement filled it (its row present, its column loaded):
    // what the cells held before is left in place rather than cleared.
    r.cells.resize(n * cols.size());
    r.arena.clear();
    // Stamped before the statement runs, so a generation that moves afterwards makes these rows
    // stale.
    r.generation = db->generation();
  }

  // Reads the block that holds position p. A walk from the start reads 0 to 127, then 256 rows
  // from 128, 512 from 384 and 1024 from 896. A jump to 1000 starts at 1000 / 128 * 128 = 896 with
  // 128 rows. Reading again for a newly wanted column in mid-block also falls back to an aligned
  // block of 128.
  void loadBlock(qsizetype p) {
    const qsizetype n = count();
    // Growth needs a sorted keyset, which is what keeps the unsorted read within its fixed number
    // of placeholders.
    const bool onward = sortedByRowid && block.start >= 0 && p == block.start + static_cast<qsizetype>(block.rowids.size());
    blockRows = onward && block.arena.size() < kLongBlockBytes ? std::min(blockRows * 2, kLongestBlock) : kBlock;
    const qsizetype start = onward ? p : (p / kBlock) * kBlock;
    readBlock(start, std::min(n, start + blockRows));
  }

  // Reads the keyset's rows from `start` up to `end` into the block, the columns wanted so far.
  void readBlock(qsizetype start, qsizetype end) {
    Rows& r = block;
    prepareRows(r, static_cast<size_t>(end - start));
    r.start = start;
    r.rowids.assign(keys.begin() + start, keys.begin() + end);
    std::vector<int> which;
    for (size_t c = 0; c < cols.size(); ++c)
      if (wanted[c]) {
        which.push_back(static_cast<int>(c));
        r.loaded[c] = 1;
      }
    const QString list = which.empty() ? QString() : QStringLiteral(", ") + listOf(which);
    if (sortedByRowid) {
      Statement st = db->prepare(QStringLiteral("SELECT rowid") + list + QStringLiteral(" FROM ") + q(table->name) +
                                 QStringLiteral(" WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid"));
      // The range must not be empty, since the first and last ids are its bounds. loadBlock is
      // called with a valid current position, which guarantees at least one row.
      st.bind(1, r.rowids.front());
      st.bind(2, r.rowids.back());
      // The table may hold ids between the bounds that are not in the keyset, such as rows the
      // filter left out. Both lists rise, so one index moving forward matches them: for keys 3, 8
      // and results 3, 5, 8 the row 5 gets -1 and is skipped.
      size_t k = 0;
      fill(st, r, which, [&](qint64 rowid) -> qsizetype {
        while (k < r.rowids.size() && r.rowids[k] < rowid) ++k;
        return (k < r.rowids.size() && r.rowids[k] == rowid) ? static_cast<qsizetype>(k) : -1;
      });
    } else {
      // The list has kBlock placeholders however short the block is, so the statement text stays
      // the same. A parameter that was not bound is NULL to SQLite and matches no row.
      static const QString placeholders = [] {
        QStringList p;
        for (int i = 1; i <= kBlock; ++i) p << QStringLiteral("?%1").arg(i);
        return p.join(QStringLiteral(", "));
      }();
      Statement st = db->prepare(QStringLiteral("SELECT rowid") + list + QStringLiteral(" FROM ") + q(table->name) +
                                 QStringLiteral(" WHERE rowid IN (") + placeholders + QLatin1Char(')'));
      // An IN list returns rows in an order of SQLite's choosing, so each id is mapped to its
      // slot.
      std::unordered_map<qint64, qsizetype> places;
      for (size_t i = 0; i < r.rowids.size(); ++i) {
        st.bind(static_cast<int>(i) + 1, r.rowids[i]);
        places.emplace(r.rowids[i], static_cast<qsizetype>(i));
      }
      fill(st, r, which, [&](qint64 rowid) -> qsizetype {
        auto it = places.find(rowid);
        return it == places.end() ? -1 : it->second;
      });
    }
  }

  // Reads one row by id with its full set of columns. A row that no longer exists raises no error
  // here: present[0] stays 0, and the reader or Update decides what that means.
  void loadSingle(qint64 rowid) {
    Rows& r = single;
    prepareRows(r, 1);
    r.loaded.assign(cols.size(), 1);
    r.rowids = {rowid};
    if (singleRowSql.isEmpty())
      singleRowSql = QStringLiteral("SELECT rowid, ") + columnList + QStringLiteral(" FROM ") + q(table->name) +
                     QStringLiteral(" WHERE rowid = ?1");
    Statement st = db->prepare(singleRowSql);
    st.bind(1, rowid);
    fill(st, r, allColumns(), [](qint64) -> qsizetype { return 0; });
  }

  // The current row's id; 3021 without one.
  qint64 currentRowid() const {
    // A sought row is current before its position is known, so its id is given without looking at
    // pos.
    if (!positioned) return seekRowid;
    if (pos < 0 || pos >= count() || isDeleted(pos)) detail::failNoCurrentRecord();
    return keys[static_cast<size_t>(pos)];
  }

  // Finds the cells of the current row, reading them when the caches cannot serve, and sets from
  // to the Rows they belong to, whose arena natural needs for text. The pointer holds until that
  // Rows is filled again.
  const Cell* currentCells(const Rows*& from, int column) {
    if (!positioned) {
      if (single.generation != db->generation() || single.rowids.empty() || single.rowids[0] != seekRowid)
        loadSingle(seekRowid);
      if (!single.present[0]) detail::failNoCurrentRecord();
      from = &single;
      return single.cells.data();
    }
    currentRowid();  // 3021 without a current row
    // The single row is tried first: it has its columns complete, so a row just sought or edited
    // needs no block.
    if (!single.rowids.empty() && single.generation == db->generation() && single.rowids[0] == keys[pos] &&
        single.present[0]) {
      from = &single;
      return single.cells.data();
    }
    // A block is read again when it is stale, when the position lies outside it, or when this
    // column was not among those read.
    if (block.generation != db->generation() || block.start < 0 || pos < block.start ||
        pos >= block.start + static_cast<qsizetype>(block.rowids.size()) || !block.loaded[static_cast<size_t>(column)]) {
      wanted[static_cast<size_t>(column)] = 1;
      loadBlock(pos);
    }
    const size_t slot = static_cast<size_t>(pos - block.start);
    if (!block.present[slot]) detail::failNoCurrentRecord();  // deleted by another connection
    from = &block;
    return &block.cells[slot * cols.size()];
  }

  // Turns a stored cell into the value a caller sees. The column type decides as much as the
  // stored kind, because SQLite may hold an integer in a column declared as text, double or date.
  QVariant natural(const Cell& cell, const Rows& r, int type) const {
    switch (cell.kind) {
      case SQLITE_NULL:
        return {};
      case SQLITE_INTEGER:
        switch (type) {
          case adBoolean:
            return QVariant(cell.i != 0);
          case adDouble:
            return QVariant(static_cast<double>(cell.i));
          case adDate: {
            // An integer in a date column is a count of days from 30 December 1899, so 2 is 1
            // January 1900. The value is rebuilt from its date and time parts to give a plain
            // local time.
            const QDateTime dt = jet::fromOleDate(static_cast<double>(cell.i));
            return QDateTime(dt.date(), dt.time());
          }
          default:
            if (isText(type)) return QString::number(cell.i);
            // Whole numbers come out as int where they fit; 3000000000 does not and comes out as a
            // 64-bit value.
            if (cell.i >= std::numeric_limits<int>::min() && cell.i <= std::numeric_limits<int>::max())
              return QVariant(static_cast<int>(cell.i));
            return QVariant(cell.i);
        }
      case SQLITE_FLOAT:
        if (isText(type)) return QString::number(cell.d, 'g', 15);
        if (type == adBoolean) return QVariant(cell.d != 0);
        return QVariant(cell.d);
      default: {
        const QString text = QString::fromUtf8(r.arena.data() + cell.off, static_cast<qsizetype>(cell.len));
        if (type == adDate) {
          // Text that cannot be read as a date is handed over as it stands rather than lost.
          const QDateTime dt = jet::localFromIso(text);
          if (dt.isValid()) return dt;
        }
        return text;
      }
    }
  }

  // Answers from the nearest source: a pending edit of this column, the default of a new row, the
  // values of a read-only result, and last the cached or freshly read row. Reading may therefore
  // run a statement.
  QVariant value(int i) {
    requireOpen();
    if (i < 0 || i >= static_cast<int>(cols.size())) detail::failItemNotFound(QString::number(i));
    const Col& c = cols[static_cast<size_t>(i)];
    if (edit != adEditNone && editSet[static_cast<size_t>(i)]) return storedToNatural(editValues[static_cast<size_t>(i)], c.type);
    // A column not yet set in a new row reads as False for a yes/no column and as empty otherwise;
    // nothing is in the database to read.
    if (edit == adEditAdd) return c.type == adBoolean ? QVariant(false) : QVariant();
    if (!keyset) {
      if (pos < 0 || pos >= count()) detail::failNoCurrentRecord();
      return rows[static_cast<size_t>(pos)][static_cast<size_t>(i)];
    }
    const Rows* from = nullptr;
    const Cell* cells = currentCells(from, i);
    return natural(cells[i], *from, c.type);
  }

  // Turns a pending value back into what a caller reads, so a field reads alike before and after
  // the save: a stored 1 becomes True, and date text becomes a date.
  static QVariant storedToNatural(const QVariant& stored, int type) {
    if (!stored.isValid()) return {};
    switch (type) {
      case adBoolean:
        return QVariant(stored.toLongLong() != 0);
      case adDate:
        return jet::localFromIso(stored.toString());
      case adInteger:
        return QVariant(static_cast<int>(stored.toLongLong()));
      default:
        return stored;
    }
  }

  // A value as the column stores it; 0x80040E21 when it does not fit.
  QVariant toStored(const QVariant& v, const Col& c) const {
    const bool null = !v.isValid() || v.isNull();
    if (null) {
      // A yes/no column has no null state here, so null is refused at assignment.
      if (c.type == adBoolean) detail::failMultipleStep(detail::text(detail::Text::BooleanNull).arg(c.name));
      return {};
    }
    if (isText(c.type)) {
      const QString text = textOf(v);
      if (jet::hasLoneSurrogate(text))
        detail::failMultipleStep(detail::text(detail::Text::InvalidCharacter).arg(c.name));
      // Length is counted with characterCount rather than as the size of the string. Memo columns
      // and columns with size 0 have no limit.
      if (c.size > 0 && c.type != adLongVarWChar && jet::characterCount(text) > c.size)
        detail::failMultipleStep(
            detail::text(detail::Text::TextTooLong).arg(c.name).arg(c.size));
      return text;
    }
    double number = 0;
    const bool isBool = v.typeId() == QMetaType::Bool;
    switch (c.type) {
      case adInteger:
      case adDouble:
        if (isBool) {
          // True is -1 as a number, as in Visual Basic; in a yes/no column it is stored as 1.
          number = v.toBool() ? -1 : 0;
        } else if (isNumberType(v)) {
          number = v.toDouble();
        } else if (!parseNumber(v.toString(), number)) {
          detail::failMultipleStep(detail::text(detail::Text::NotANumber).arg(v.toString(), c.name));
        }
        if (c.type == adDouble) return number;
        number = std::nearbyint(number);  // VB rounds halves to even
        // The range is tested after rounding: 2147483647.4 becomes 2147483647 and fits, while
        // 2147483647.5 rounds to 2147483648 and is refused. It also has to come before the cast,
        // which is undefined for values out of range.
        if (!std::isfinite(number) || number < -2147483648.0 || number > 2147483647.0)
          detail::failMultipleStep(detail::text(detail::Text::OutOfRange).arg(c.name));
        return static_cast<qint64>(number);
      case adBoolean:
        if (isBool) return static_cast<qint64>(v.toBool() ? 1 : 0);
        if (isNumberType(v)) return static_cast<qint64>(v.toDouble() != 0 ? 1 : 0);
        {
          const QString t = v.toString().trimmed().toLower();
          if (t == QLatin1String("true") || t == QLatin1String("verdadeiro") || t == QLatin1String("sim"))
            return static_cast<qint64>(1);
          if (t == QLatin1String("false") || t == QLatin1String("falso") || t == QLatin1String("não"))
            return static_cast<qint64>(0);
          // Text that is none of the words may still be a number: "2" counts as yes and "0" as no.
          if (parseNumber(t, number)) return static_cast<qint64>(number != 0 ? 1 : 0);
        }
        detail::failMultipleStep(detail::text(detail::Text::NotAYesNo).arg(v.toString(), c.name));
      case adDate: {
        QDateTime when;
        switch (v.typeId()) {
          case QMetaType::QDate:
            return jet::isoDateTime(v.toDate());
          case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            return jet::isoDateTime(dt.date(), dt.time());
          }
          case QMetaType::QTime:
            // A time alone is put on 30 December 1899, day zero of the date numbering, so it reads
            // back as a time without a real day.
            return jet::isoDateTime(QDate(1899, 12, 30), v.toTime());
          default:
            // Numbers are taken as day counts and other values are parsed as text; both are then
            // stored in the same ISO form.
            if (isNumberType(v)) when = jet::fromOleDate(v.toDouble());
            else if (!jet::parseVbDate(v.toString(), when))
              detail::failMultipleStep(detail::text(detail::Text::NotADate).arg(v.toString(), c.name));
            return jet::isoDateTime(when.date(), when.time());
        }
      }
      default:
        return v;
    }
  }

  // --- editing ---
  void setValue(int i, const QVariant& v) {
    // Refusals come before anything changes: a recordset that cannot be updated, an unknown
    // column, no current row, an autonumber column or a value that does not fit leaves no edit
    // begun and no lock taken.
    requireOpen();
    requireUpdatable();
    if (i < 0 || i >= static_cast<int>(cols.size())) detail::failItemNotFound(QString::number(i));
    const Col& c = cols[static_cast<size_t>(i)];
    if (edit == adEditNone) currentRowid();  // 3021 without a current row
    if (c.autoIncrement)
      detail::failMultipleStep(detail::text(detail::Text::AutoNumbered).arg(c.name));
    const QVariant stored = toStored(v, c);
    if (edit == adEditNone) {
      // The row as this recordset last showed it; the edit starts from the row as stored.
      QVariant shown;
      bool wasShown = false;
      // A row that cannot be read was not shown, so its error is dropped here and the comparison
      // further down does not apply.
      try {
        shown = value(i);
        wasShown = true;
      } catch (const vb::Error&) {
      }
      // Takes the lock and reads the row again, so value(i) can differ from shown afterwards. If
      // "A" was shown, another program saved "B" and the caller writes "A" back, the column stays
      // unmarked and Update leaves "B" alone. The edit and its lock go on.
      beginEdit();
      // Writing back the value that was shown (the way a lock is taken) keeps what is stored now.
      if (wasShown && lock == adLockPessimistic && single.present[0] && v == shown && value(i) != shown) return;
    }
    editValues[static_cast<size_t>(i)] = stored;
    editSet[static_cast<size_t>(i)] = 1;
  }

  // Where the row stands in the block read last; -1 when it is not there. The current row is
  // looked at first: it is the one a walk edits.
  qsizetype blockSlotOf(qint64 rowid) const {
    const qsizetype n = static_cast<qsizetype>(block.rowids.size());
    if (positioned && block.start >= 0 && pos >= block.start && pos < block.start + n &&
        block.rowids[static_cast<size_t>(pos - block.start)] == rowid)
      return pos - block.start;
    // Searched from end to end, because the ids in a block of an unsorted keyset follow no order.
    const auto at = std::find(block.rowids.begin(), block.rowids.end(), rowid);
    return at == block.rowids.end() ? -1 : static_cast<qsizetype>(at - block.rowids.begin());
  }

  // The row as stored, taken from the block when nothing has changed since the block was read and
  // it holds every column of the row; false when it must be read.
  bool takeRowFromBlock(qint64 rowid) {
    if (block.generation != db->generation() || block.start < 0) return false;
    // One column missing is enough to refuse: single promises a complete row, and its readers do
    // not check loaded.
    if (std::find(block.loaded.begin(), block.loaded.end(), 0) != block.loaded.end()) return false;
    const qsizetype found = blockSlotOf(rowid);
    if (found < 0) return false;
    const size_t slot = static_cast<size_t>(found);
    if (!block.present[slot]) return false;
    Rows& r = single;
    // The row is copied into its own arena with new offsets, so it outlives the next filling of
    // the block.
    prepareRows(r, 1);
    r.loaded.assign(cols.size(), 1);
    r.rowids = {rowid};
    r.present[0] = 1;
    const Cell* from = &block.cells[slot * cols.size()];
    for (size_t c = 0; c < cols.size(); ++c) {
      r.cells[c] = from[c];
      if (from[c].kind == SQLITE_TEXT) {
        r.cells[c].off = static_cast<quint32>(r.arena.size());
        r.arena.append(block.arena.data() + from[c].off, from[c].len);
      }
    }
    return true;
  }

  // A walk that locks row after row of a block read without every column reads the block again
  // whole at its second edit there, rather than each edited row on its own. True when it did.
  bool widenBlockFor(qint64 rowid) {
    if (block.generation != db->generation() || block.start < 0 || blockSlotOf(rowid) < 0) return false;
    // The first edit in a block leaves a note of its start and generation and returns false; the
    // second finds the note and widens the block. A note from another block or generation does not
    // count.
    const bool again = narrowEditStart == block.start && narrowEditGeneration == block.generation;
    narrowEditStart = block.start;
    narrowEditGeneration = block.generation;
    if (!again) return false;
    // The columns stay wanted from here on, so the following blocks are read whole and their edits
    // need no extra read.
    std::fill(wanted.begin(), wanted.end(), 1);
    readBlock(block.start, block.start + static_cast<qsizetype>(block.rowids.size()));
    return true;
  }

  // Starts editing the current row. The order is fixed: find the row, take its lock, read it as it
  // is now, and only then set the edit state, so a failure on the way leaves no half-begun edit.
  void beginEdit() {
    // Taken before the position is resolved, because resolving may reload the keyset and end past
    // the last row, where no id could be had.
    const qint64 rowid = currentRowid();
    resolvePosition();
    if (lock == adLockPessimistic) {
      const std::uint64_t key = lockKey(rowid);
      connection->rowLocks().acquire(key);
      // Under the lock the row is read again: another program may have saved it meanwhile (or
      // deleted it, which Update then reports).
      try {
        // Has to come before the block is consulted: takeRowFromBlock judges the block by the
        // generation, which must take other programs' commits into account.
        db->noteOtherCommits(true);
        // The cheapest way is tried first: copy from the block, then widen the block and copy, and
        // only then run a statement for this row alone.
        if (!takeRowFromBlock(rowid) && !(widenBlockFor(rowid) && takeRowFromBlock(rowid))) loadSingle(rowid);
      } catch (...) {
        // No edit came of it, so the lock goes back with false, even inside a transaction where
        // endEdit would pass true.
        connection->rowLocks().release(key, false);
        throw;
      }
      editLocked = true;
      editLockKey = key;
    }
    edit = adEditInProgress;
    editRowid = rowid;
    editValues.assign(cols.size(), QVariant());
    editSet.assign(cols.size(), 0);
  }

  // A row taken inside a transaction, saved or not, stays taken until the transaction ends, as Jet
  // keeps a transaction's locks: what the transaction read under the lock holds until its commit.
  void endEdit() {
    // The connection can already be closed when an edit is dropped; the lock is released only
    // through an open one, while the edit state is cleared in either case.
    if (editLocked && connection && connection->State() == adStateOpen)
      connection->rowLocks().release(editLockKey, connection->InTransaction());
    editLocked = false;
    edit = adEditNone;
    editValues.clear();
    editSet.clear();
  }

  // Optimistic locking checks the row's lock only while it writes.
  void checkOptimistic(qint64 rowid) {
    if (lock != adLockOptimistic && lock != adLockBatchOptimistic) return;
    const std::uint64_t key = lockKey(rowid);
    connection->rowLocks().acquire(key);
    connection->rowLocks().release(key, connection->InTransaction());
  }

  // The statement of a write that sets the columns marked in `editSet`; built once for each shape.
  const QString& writeSql(bool insert) {
    // The list is searched one by one, as a program tends to save the same few sets of columns
    // again and again.
    for (const WriteStatement& known : writeStatements)
      if (known.insert == insert && known.columns == editSet) return known.sql;
    QStringList names, params;
    for (size_t i = 0; i < cols.size(); ++i) {
      if (!editSet[i]) continue;
      names << quotedColumns[static_cast<qsizetype>(i)];
      // Parameters are numbered by edited column, not by position in the table. With Name and Age
      // set out of Id, Name and Age, the update reads SET Name = ?1, Age = ?2 WHERE rowid = ?3.
      params << QStringLiteral("?%1").arg(names.size());
    }
    QString sql;
    if (!insert) {
      QStringList sets;
      for (int i = 0; i < names.size(); ++i) sets << names[i] + QStringLiteral(" = ") + params[i];
      sql = QStringLiteral("UPDATE ") + q(table->name) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
            QStringLiteral(" WHERE rowid = ?%1").arg(names.size() + 1);
    } else if (names.isEmpty()) {
      // SQLite has no form of INSERT with an empty column list, so a new row without set columns
      // needs this wording.
      sql = QStringLiteral("INSERT INTO ") + q(table->name) + QStringLiteral(" DEFAULT VALUES");
    } else {
      sql = QStringLiteral("INSERT INTO ") + q(table->name) + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
            QStringLiteral(") VALUES (") + params.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    writeStatements.push_back(WriteStatement{insert, editSet, sql});
    // The reference lasts until another shape is added to the list, so use it at once.
    return writeStatements.back().sql;
  }

  // Binds the values of the edited columns in column order, as writeSql lists them; their count.
  int bindEdited(Statement& st) const {
    int n = 0;
    for (size_t i = 0; i < cols.size(); ++i)
      if (editSet[i]) st.bindStored(++n, editValues[i]);
    return n;
  }

  // Writes the pending edit, or does nothing without one. An edit in progress changes its row in
  // place; a new row is inserted and then given a position. When a step fails the edit is still
  // pending, so the caller can mend the values or cancel.
  void update() {
    requireOpen();
    if (edit == adEditNone) return;
    if (edit == adEditInProgress) {
      checkOptimistic(editRowid);
      // An edit that set no column writes nothing and just gives back its lock.
      if (std::find(editSet.begin(), editSet.end(), 1) != editSet.end()) {
        db->beginWrite();
        // Both marks are taken after beginWrite and before the statement, so what is compared
        // afterwards is the effect of this statement.
        const quint64 before = db->generation();
        const sqlite3_int64 changesBefore = sqlite3_total_changes64(db->handle());
        {
          Statement st = db->prepare(writeSql(false));
          // bindEdited returns how many values it bound, so the row id takes the next number, the
          // one writeSql put in the WHERE clause.
          st.bind(bindEdited(st) + 1, editRowid);
          st.next();
        }
        db->afterWrite();
        // No row matched the id: it was deleted in the meantime. This comes before endEdit, so the
        // edit and its lock remain until the caller cancels or closes.
        if (sqlite3_changes(db->handle()) == 0) detail::failGeneral(detail::text(detail::Text::RecordDeleted));
        // The total also counts rows changed by triggers and foreign key actions. A difference of
        // 1 therefore means that this row alone changed and the cached rows can be kept.
        if (sqlite3_total_changes64(db->handle()) - changesBefore == 1) keepRowsAfterOwnUpdate(editRowid, before);
      }
      endEdit();
      return;
    }
    // A new row.
    db->beginWrite();
    qint64 rowid = 0;
    {
      Statement st = db->prepare(writeSql(true));
      bindEdited(st);
      st.next();
      // Read straight after the insert, since a later insert on the same connection would replace
      // it.
      rowid = sqlite3_last_insert_rowid(db->handle());
    }
    db->afterWrite();
    endEdit();
    // Without an index the new row goes to the end of the keyset, even when the source has an
    // ORDER BY; its sorted place comes with the next load of the keyset.
    if (indexColumns.isEmpty()) {
      appendKey(rowid);
      pos = static_cast<qsizetype>(keys.size()) - 1;
      positioned = true;
    } else {
      // In index order the new row has its own place, found when the recordset next moves.
      seekRowid = rowid;
      positioned = false;
    }
  }

  // The row as read under the lock, with what the update wrote put in its place, when it was
  // current before the write and the update set only texts (or nulls) in text columns: those are
  // stored exactly as bound. False when the row must be read again.
  bool writtenIntoSingle(qint64 rowid, quint64 before) {
    if (single.generation != before || single.rowids.size() != 1 || single.rowids[0] != rowid || !single.present[0])
      return false;
    // The columns are checked in a first pass and written in a second, so a false result leaves
    // the cached row as it was.
    for (size_t c = 0; c < cols.size(); ++c) {
      if (!editSet[c]) continue;
      const int type = cols[c].type;
      const QVariant& v = editValues[c];
      const bool null = !v.isValid() || v.isNull();
      if (!(type == adWChar || type == adVarWChar || type == adLongVarWChar)) return false;
      if (!null && v.typeId() != QMetaType::QString) return false;
    }
    for (size_t c = 0; c < cols.size(); ++c) {
      if (!editSet[c]) continue;
      const QVariant& v = editValues[c];
      Cell& cell = single.cells[c];
      cell = Cell{};
      if (!v.isValid() || v.isNull()) continue;
      const QByteArray text = v.toString().toUtf8();
      cell.kind = SQLITE_TEXT;
      // The new text goes to the end of the arena. The old bytes stay behind unused until the row
      // is next prepared.
      cell.off = static_cast<quint32>(single.arena.size());
      cell.len = static_cast<quint32>(text.size());
      single.arena.append(text.constData(), static_cast<size_t>(text.size()));
    }
    single.generation = db->generation();
    return true;
  }

  // After this recordset's update of one row and nothing else, the rows it read before stay true
  // but for that row, which is read again: a walk that saves row after row then reads its rows a
  // block at a time, not a block for every row. Any other change (another recordset's write,
  // another program's commit) leaves them stale as before.
  void keepRowsAfterOwnUpdate(qint64 rowid, quint64 before) {
    if (db->otherCommitsSinceLastLook()) return;
    const quint64 now = db->generation();
    // One step is this recordset's own write. From 7 to 8 the rows can be kept; at 9 something
    // else was written as well and they stay stale.
    if (now != before + 1) return;
    const bool blockCurrent = block.generation == before && block.start >= 0;
    // Either way single now holds the row as stored, which the block's copy is taken from below.
    if (!writtenIntoSingle(rowid, before)) loadSingle(rowid);
    if (!blockCurrent) return;
    const qsizetype at = blockSlotOf(rowid);
    // A row outside the block leaves the block's contents true, and the new stamp at the end is
    // then enough.
    if (at >= 0) {
      // The row vanished before it could be read back, so the block is left stale and the next
      // read finds out.
      if (!single.present[0]) return;
      const size_t ncols = cols.size();
      Cell* to = &block.cells[static_cast<size_t>(at) * ncols];
      for (size_t c = 0; c < ncols; ++c) {
        // Columns the block did not read stay unloaded; filling in one row's cell would not make
        // the column usable for the others.
        if (!block.loaded[c]) continue;
        to[c] = single.cells[c];
        if (to[c].kind == SQLITE_TEXT) {
          to[c].off = static_cast<quint32>(block.arena.size());
          block.arena.append(single.arena.data() + single.cells[c].off, single.cells[c].len);
        }
      }
    }
    block.generation = now;
  }

  // After this recordset's deletion of one row and nothing else, the rows it read before stay
  // true (the deleted one is passed over by its mark): a walk that deletes row after row reads its
  // rows a block at a time.
  void keepRowsAfterOwnDelete(quint64 before) {
    if (db->otherCommitsSinceLastLook()) return;
    const quint64 now = db->generation();
    if (now != before + 1) return;
    // The single row is not restamped, since it may be the very row that was deleted.
    if (block.generation == before) block.generation = now;
  }

  // Moving away from a row saves it. An error from the save stops the move, and the recordset
  // stays where it was.
  void saveIfEditing() {
    if (edit != adEditNone) update();
  }

  void cancel() {
    requireOpen();
    // When AddNew began on a row not yet placed, there is no position to restore: seekRowid still
    // names that row and is current again once the edit ends.
    if (edit == adEditAdd && positionedBeforeAdd) pos = posBeforeAdd;
    if (edit != adEditNone) endEdit();
  }

  // --- opening and closing ---
  void close(bool closeConnection) {
    // The edit is dropped, not saved. This has to come first, while the connection is still at
    // hand to release the lock.
    if (edit != adEditNone) {
      if (edit == adEditAdd && positionedBeforeAdd) pos = posBeforeAdd;
      endEdit();
    }
    if (connection) connection->detach(self);
    // A copy of the pointer keeps an owned connection alive after the member is reset, so it can
    // be closed as the last step.
    ConnectionPtr own = ownsConnection ? connection : nullptr;
    open = false;
    keyset = false;
    rows.clear();
    keys.clear();
    deleted.clear();
    positionOf.clear();
    block.clear();
    single.clear();
    table.reset();
    db.reset();
    indexName.clear();
    indexColumns.clear();
    seekStatements.clear();
    writeStatements.clear();
    singleRowSql.clear();
    if (own) {
      connection.reset();
      ownsConnection = false;
      // An owned connection is left open when the close came from the connection itself or when a
      // transaction is still running on it.
      if (closeConnection && own->State() == adStateOpen && !own->InTransaction()) own->Close();
    }
  }

  // Runs a query and keeps its rows as finished values, the way for results that cannot be edited.
  // The columns are described anew from the statement, so buildFields has to follow.
  void loadRows(const QString& sql) {
    rows.clear();
    cols.clear();
    Statement st = db->prepare(sql);
    const int n = st.columnCount();
    for (int c = 0; c < n; ++c) {
      Col col;
      col.name = QString::fromUtf8(sqlite3_column_name(st.raw(), c));
      const char* declared = sqlite3_column_decltype(st.raw(), c);
      const QString d = QString::fromUtf8(declared ? declared : "").toUpper();
      // Matched by parts of the declared type, first match wins; other declared types count as
      // long text. An expression such as count(*) has no declared type and waits as adEmpty for
      // its first value.
      col.type = d.contains(QLatin1String("DATE"))   ? adDate
                 : d.contains(QLatin1String("BOOL")) ? adBoolean
                 : d.contains(QLatin1String("INT"))  ? adInteger
                 : d.contains(QLatin1String("REAL")) ? adDouble
                 : declared                          ? adLongVarWChar
                                                     : adEmpty;
      cols.push_back(col);
    }
    Rows scratch;
    while (st.next()) {
      std::vector<QVariant> row(static_cast<size_t>(n));
      for (int c = 0; c < n; ++c) {
        Col& col = cols[static_cast<size_t>(c)];
        const int kind = st.type(c);
        // The first value that is not null settles the type for the column: a leading null leaves
        // it open, a following 3 makes it adInteger.
        if (col.type == adEmpty && kind != SQLITE_NULL)
          col.type = kind == SQLITE_INTEGER ? adInteger : kind == SQLITE_FLOAT ? adDouble : adVarWChar;
        Cell cell;
        cell.kind = kind == SQLITE_BLOB ? SQLITE_TEXT : kind;
        // One value at a time passes through the scratch arena, so the cell's offset can stay 0;
        // natural copies the text out before the next one arrives.
        scratch.arena.clear();
        if (kind == SQLITE_INTEGER) cell.i = st.int64(c);
        else if (kind == SQLITE_FLOAT) cell.d = st.real(c);
        else if (kind != SQLITE_NULL) {
          int len = 0;
          const char* p = st.utf8(c, len);
          scratch.arena.assign(p, static_cast<size_t>(len));
          cell.len = static_cast<quint32>(len);
        }
        row[static_cast<size_t>(c)] = natural(cell, scratch, col.type == adEmpty ? adVarWChar : col.type);
      }
      rows.push_back(std::move(row));
    }
    // Columns that held nothing but nulls, or a result without rows, are given a text type in the
    // end.
    for (Col& col : cols)
      if (col.type == adEmpty) col.type = adVarWChar;
  }

  // Decides how the source is held. A bare table name becomes a keyset whatever the lock; a SELECT
  // does so only when it reads one known table with known columns and the lock allows writing.
  // Joins, expressions and read-only queries go to loadRows.
  void openSource(const QString& text, long options) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) detail::failInvalidArgument();
    // The table and column lookups below depend on the schema, so it is brought up to date first.
    db->refreshSchema();
    const bool sql = jet::isSelect(trimmed);
    if (!sql) {
      QString name = trimmed;
      // A quoted name such as [Order Items] is looked up without its marks.
      if ((name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))) ||
          (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))))
        name = name.mid(1, name.size() - 2);
      table = db->table(name);
      if (!table) {
        // A caller who said the source is SQL is told that the statement is invalid rather than
        // that a table is missing.
        if (options == adCmdText) detail::failSyntax(detail::text(detail::Text::InvalidSqlStatement).arg(text));
        detail::failTableNotFound(name);
      }
      where.clear();
      orderBy.clear();
      setTableColumns({});
      keyset = true;
    } else {
      const QString translated = jet::translate(trimmed);
      auto single = jet::parseSingleTableSelect(translated);
      TableInfoPtr t = single ? db->table(single->table) : nullptr;
      bool columnsKnown = t != nullptr;
      if (single && t)
        for (const QString& c : single->columns)
          if (t->column(c) < 0) columnsKnown = false;
      if (columnsKnown && lock != adLockReadOnly) {
        table = t;
        where = single->where;
        orderBy = single->orderBy;
        setTableColumns(single->columns);
        keyset = true;
      } else {
        loadRows(translated);
        keyset = false;
      }
    }
    // Loaded here because both keyset branches need it, after the table, filter and order have
    // been set.
    if (keyset) loadKeyset();
    buildFields();
    // The first row, or with no rows a place where BOF and EOF are both true.
    pos = 0;
    positioned = true;
  }

  // Sets the columns from the table, the whole set when the list is empty. The parameter hides the
  // member of the same name: here wanted is a list of column names.
  void setTableColumns(const QStringList& wanted) {
    cols.clear();
    QStringList quoted;
    auto add = [&](const detail::ColumnInfo& c) {
      cols.push_back(Col{c.name, c.type, c.size, c.autoIncrement});
      quoted << q(c.name);
    };
    if (wanted.isEmpty()) {
      for (const auto& c : table->columns) add(c);
    } else {
      // The names have been checked by openSource, so column() does not give a negative index
      // here.
      for (const QString& w : wanted) add(table->columns[static_cast<size_t>(table->column(w))]);
    }
    columnList = quoted.join(QStringLiteral(", "));
    quotedColumns = quoted;
    // Both caches hold column lists inside their SQL text or marks by column position, so they
    // cannot outlive the old columns.
    writeStatements.clear();
    singleRowSql.clear();
  }
};

// --- Field and Fields -----------------------------------------------------------------------------

QString Field::Name() const {
  owner_->d_->requireOpen();
  return owner_->d_->cols[static_cast<size_t>(index_)].name;
}
QVariant Field::Value() const { return owner_->d_->value(index_); }
void Field::setValue(const QVariant& value) { owner_->d_->setValue(index_, value); }
DataTypeEnum Field::Type() const {
  owner_->d_->requireOpen();
  return static_cast<DataTypeEnum>(owner_->d_->cols[static_cast<size_t>(index_)].type);
}
long Field::DefinedSize() const {
  owner_->d_->requireOpen();
  const auto& c = owner_->d_->cols[static_cast<size_t>(index_)];
  return definedSizeOf(c.type, c.size);
}

int Fields::Count() const {
  owner_->d_->requireOpen();
  return static_cast<int>(owner_->d_->cols.size());
}
Field& Fields::Item(int index) {
  auto& d = *owner_->d_;
  d.requireOpen();
  if (index < 0 || index >= static_cast<int>(d.fieldObjects.size())) detail::failItemNotFound(QString::number(index));
  return *d.fieldObjects[static_cast<size_t>(index)];
}
// Kept apart from the QString form so that a literal name is found by its address, without
// building a string for each access.
Field& Fields::Item(const char* name) {
  auto& d = *owner_->d_;
  d.requireOpen();
  return *d.fieldObjects[static_cast<size_t>(d.fieldIndex(name))];
}
Field& Fields::Item(const QString& name) {
  auto& d = *owner_->d_;
  d.requireOpen();
  return *d.fieldObjects[static_cast<size_t>(d.fieldIndex(name))];
}

// --- Recordset ----------------------------------------------------------------------------------

Recordset::Recordset() : d_(std::make_unique<Impl>(this)) {}

// Closing here drops a pending edit, releases its lock and detaches from the connection, which
// would otherwise keep a pointer to a dead object.
Recordset::~Recordset() {
  if (d_->open) d_->close(true);
}

void Recordset::Open(const QString& source, const ConnectionPtr& activeConnection, CursorTypeEnum, LockTypeEnum lockType,
                     long options) {
  if (d_->open) detail::failOpen();
  if (!activeConnection || activeConnection->State() != adStateOpen) detail::failClosed();
  // An empty source means the one set beforehand through setSource.
  const QString text = source.isEmpty() ? d_->source : source;
  d_->db = activeConnection->database();
  d_->connection = activeConnection;
  d_->ownsConnection = false;
  // With no lock type given the recordset is read-only, and so is one on a dBase connection
  // whatever was asked for.
  d_->lock = lockType == adLockUnspecified || activeConnection->IsDbase() ? adLockReadOnly : lockType;
  // Opening can fail on the name, the SQL or the read. The references are then dropped and open
  // stays false, so the same object can be opened again.
  try {
    d_->openSource(text, options);
  } catch (...) {
    d_->db.reset();
    d_->connection.reset();
    throw;
  }
  d_->source = text;
  d_->open = true;
  // Attached last, so the connection learns only of recordsets that did open; close detaches.
  activeConnection->attach(this);
}

void Recordset::Open(const QString& source, const QString& connectionString, CursorTypeEnum cursorType,
                     LockTypeEnum lockType, long options) {
  if (d_->open) detail::failOpen();
  auto connection = make_connection();
  connection->Open(connectionString);
  Open(source, connection, cursorType, lockType, options);
  // Has to follow the inner Open, which sets it to false. From here on closing the recordset
  // closes the connection too.
  d_->ownsConnection = true;
}

void Recordset::Close() {
  d_->requireOpen();
  d_->close(true);
}

// Called when the connection is going away, so the recordset must not try to close it in turn.
void Recordset::closeFromConnection() { d_->close(false); }

ObjectStateEnum Recordset::State() const { return d_->open ? adStateOpen : adStateClosed; }
QString Recordset::Source() const { return d_->source; }
void Recordset::setSource(const QString& source) {
  if (d_->open) detail::failOpen();
  d_->source = source;
}
ConnectionPtr Recordset::ActiveConnection() const { return d_->connection; }
LockTypeEnum Recordset::LockType() const { return d_->lock; }

bool Recordset::BOF() const { return d_->bof(); }
bool Recordset::EOF_() const { return d_->eof(); }

void Recordset::MoveFirst() {
  d_->requireOpen();
  // Saving comes before resolving: in index order a saved new row is left without a position, and
  // resolvePosition below then finds it.
  d_->saveIfEditing();
  d_->db->noteOtherCommits();
  d_->resolvePosition();
  if (d_->count() == 0) detail::failNoCurrentRecord();
  d_->moveTo(0, +1);
}

void Recordset::MoveLast() {
  d_->requireOpen();
  d_->saveIfEditing();
  d_->db->noteOtherCommits();
  d_->resolvePosition();
  if (d_->count() == 0) detail::failNoCurrentRecord();
  d_->moveTo(d_->count() - 1, -1);
  // With every row deleted the backward search ends before the first row; this puts the recordset
  // at the end, where MoveFirst also leaves it.
  if (d_->pos < 0) d_->pos = d_->count();
}

void Recordset::MoveNext() {
  d_->requireOpen();
  d_->saveIfEditing();
  d_->db->noteOtherCommits();
  d_->resolvePosition();
  // Stepping onto the end is allowed, stepping beyond it is an error. From before the first row
  // the step leads to row 0.
  if (d_->pos >= d_->count()) detail::failNoCurrentRecord();
  d_->moveTo(d_->pos + 1, +1);
}

void Recordset::MovePrevious() {
  d_->requireOpen();
  d_->saveIfEditing();
  d_->db->noteOtherCommits();
  d_->resolvePosition();
  // The mirror of MoveNext: the step from the first row to BOF is allowed, and from the end it
  // leads back to the last living row.
  if (d_->pos < 0 || d_->count() == 0) detail::failNoCurrentRecord();
  d_->moveTo(d_->pos - 1, -1);
}

// Rows deleted through this recordset stay in the number until the keyset is loaded again.
long Recordset::RecordCount() const {
  d_->requireOpen();
  return static_cast<long>(d_->count());
}

long Recordset::AbsolutePosition() const {
  d_->requireOpen();
  // Can load the keyset although the method is const, when a sought row has no position yet.
  d_->resolvePosition();
  if (d_->bof()) return adPosBOF;
  if (d_->eof()) return adPosEOF;
  // Positions are counted from 1 for callers and from 0 inside.
  return static_cast<long>(d_->pos) + 1;
}

void Recordset::setAbsolutePosition(long position) {
  d_->requireOpen();
  d_->saveIfEditing();
  if (position < 1 || position > d_->count()) detail::failInvalidArgument();
  // Set directly, without skipping deleted rows: landing on one leaves no current record.
  d_->pos = position - 1;
  d_->positioned = true;
}

void Recordset::Resync() {
  d_->requireOpen();
  // A read after this fetches the row again if another program has committed. The list of rows is
  // not reloaded; that takes Requery.
  if (d_->db) d_->db->noteOtherCommits(true);
}

ado::Fields& Recordset::Fields() {
  d_->requireOpen();
  return d_->fields;
}
Field& Recordset::Fields(int index) { return d_->fields.Item(index); }
Field& Recordset::Fields(const QString& name) { return d_->fields.Item(name); }
Field& Recordset::Fields(const char* name) { return d_->fields.Item(name); }

// Starts a new row in memory; the database is not touched before Update. Calling it during an edit
// saves that edit first.
void Recordset::AddNew() {
  d_->requireOpen();
  d_->requireUpdatable();
  d_->saveIfEditing();
  // A row still waiting for its place in index order (a Seek's, or the row added before) is
  // found only when the recordset next moves: adding row after row reads the keyset once.
  d_->positionedBeforeAdd = d_->positioned;
  d_->posBeforeAdd = d_->pos;
  d_->edit = adEditAdd;
  // A row that does not exist yet has no id to lock.
  d_->editLocked = false;
  d_->editValues.assign(d_->cols.size(), QVariant());
  d_->editSet.assign(d_->cols.size(), 0);
}

void Recordset::Update() { d_->update(); }

void Recordset::CancelUpdate() { d_->cancel(); }

EditModeEnum Recordset::EditMode() const {
  d_->requireOpen();
  return d_->edit;
}

// Deletes the current row under its lock. The recordset stays on the deleted position, where
// reading a field fails with no current record until it moves on.
void Recordset::Delete() {
  auto& d = *d_;
  d.requireOpen();
  d.requireUpdatable();
  // A new row not yet saved exists only in memory, so deleting it is the same as cancelling it.
  if (d.edit == adEditAdd) {
    d.cancel();
    return;
  }
  // As in beginEdit, the id is fetched before resolving, which may lose the position.
  const qint64 rowid = d.currentRowid();
  d.resolvePosition();
  bool lockedHere = false;
  std::uint64_t key = d.lockKey(rowid);
  if (d.edit == adEditInProgress) {
    // The row's own edit gives way to the deletion; its lock serves the deletion.
    lockedHere = d.editLocked;
    d.editLocked = false;
    d.edit = adEditNone;
    d.editValues.clear();
    d.editSet.clear();
  }
  // Reached without a lock when no edit was running or when the edit was an optimistic one, which
  // holds none.
  if (!lockedHere && d.lock != adLockReadOnly) {
    d.connection->rowLocks().acquire(key);
    lockedHere = true;
  }
  try {
    d.db->beginWrite();
    const quint64 before = d.db->generation();
    const sqlite3_int64 changesBefore = sqlite3_total_changes64(d.db->handle());
    {
      Statement st = d.db->prepare(QStringLiteral("DELETE FROM ") + q(d.table->name) + QStringLiteral(" WHERE rowid = ?1"));
      st.bind(1, rowid);
      st.next();
    }
    d.db->afterWrite();
    // More than one change means that a trigger or a cascade touched other rows, so the cached
    // rows are left to be read again.
    if (sqlite3_total_changes64(d.db->handle()) - changesBefore == 1) d.keepRowsAfterOwnDelete(before);
  } catch (...) {
    // A deletion that failed inside a transaction keeps its row taken until the transaction ends,
    // as a failed update does.
    if (lockedHere) d.connection->rowLocks().release(key, d.connection->InTransaction());
    throw;
  }
  if (lockedHere) d.connection->rowLocks().release(key, d.connection->InTransaction());
  // Marked after the delete has succeeded. The bounds matter because resolving may have ended past
  // the last row.
  if (d.pos >= 0 && d.pos < d.count()) d.deleted[static_cast<size_t>(d.pos)] = 1;
}

// Reads the source again and returns to the first row. A keyset keeps its columns, filter, order
// and index; a read-only result runs its query again and gets its columns anew.
void Recordset::Requery() {
  auto& d = *d_;
  d.requireOpen();
  d.saveIfEditing();
  if (d.keyset) {
    d.db->refreshSchema();
    if (d.table) {
      // Looked up afresh after the schema refresh, because the old description may no longer fit
      // the table.
      TableInfoPtr fresh = d.db->table(d.table->name);
      if (!fresh) detail::failTableNotFound(d.table->name);
      d.table = fresh;
    }
    d.loadKeyset();
  } else {
    d.loadRows(jet::translate(d.source));
    // Needed since loadRows replaced the columns. Field references from before the call are no
    // longer valid.
    d.buildFields();
  }
  d.pos = 0;
  d.positioned = true;
}

QString Recordset::Index() const { return d_->indexName; }

// Changes the order of the keyset and stays on the same row. An empty name removes the index and
// goes back to the source's own order.
void Recordset::setIndex(const QString& index) {
  auto& d = *d_;
  d.requireOpen();
  if (!d.keyset)
    detail::failNotSupported(detail::text(detail::Text::NoIndexInterface));
  d.saveIfEditing();
  d.resolvePosition();
  QStringList columns;
  QString name;
  if (!index.isEmpty()) {
    const detail::IndexInfo* info = d.table->index(index);
    // The schema is refreshed only on a miss, for an index created after the table description was
    // read.
    if (!info) {
      d.db->refreshSchema();
      if (TableInfoPtr fresh = d.db->table(d.table->name)) d.table = fresh;
      info = d.table->index(index);
    }
    if (!info) detail::failItemNotFound(index);
    columns = info->columns;
    name = info->name;
  }
  const qsizetype n = d.count();
  const bool atBof = n == 0 || d.pos < 0, atEof = n > 0 && d.pos >= n;
  // Remembered by row id, because its position will differ in the new order.
  const qint64 current = (!atBof && !atEof) ? d.keys[static_cast<size_t>(d.pos)] : 0;
  d.indexName = name;
  d.indexColumns = columns;
  d.seekStatements.clear();
  d.loadKeyset();
  // Before the first row stays so, the end stays the end, and a row that is gone after the reload
  // also leads to the end.
  if (atBof)
    d.pos = d.count() == 0 ? 0 : -1;
  else if (atEof || !d.findPosition(current, d.pos))
    d.pos = d.count();
}

void Recordset::Seek(const QVariant& key, SeekEnum option) { Seek(QVariantList{key}, option); }

// Finds one row through the current index with a single statement, which brings the row's contents
// along. A miss is not an error: the recordset then stands at EOF.
void Recordset::Seek(const QVariantList& keys, SeekEnum option) {
  auto& d = *d_;
  d.requireOpen();
  if (!d.keyset || d.indexColumns.isEmpty())
    detail::failNotSupported(detail::text(detail::Text::NoIndexInterface));
  // Fewer values than the index has columns are allowed and compare against its leading columns.
  if (keys.isEmpty() || keys.size() > d.indexColumns.size()) detail::failInvalidArgument();
  d.saveIfEditing();
  d.db->noteOtherCommits();
  QStringList names;
  std::vector<QVariant> values;
  for (qsizetype i = 0; i < keys.size(); ++i) {
    const int c = d.table->column(d.indexColumns[i]);
    const auto& info = d.table->columns[static_cast<size_t>(c)];
    // Size 0 switches the length check off, so a key longer than the column simply finds nothing
    // instead of failing.
    Impl::Col col{info.name, info.type, 0, false};
    QVariant stored;
    try {
      // Keys are converted as an assignment would be, so they compare in stored form, for instance
      // dates as ISO text.
      stored = d.toStored(keys[i], col);
    } catch (const vb::Error&) {
      detail::failTypeMismatch();
    }
    values.push_back(stored);
  }
  // The statement for this kind of seek, made once per index.
  quint32 nulls = 0;
  // Nulls belong to the shape because they change the SQL: an equality seek uses IS for them.
  for (size_t i = 0; i < values.size(); ++i)
    if (!values[i].isValid()) nulls |= 1u << i;
  // Option in the low byte, number of values from bit 8, null marks from bit 16. Two values with
  // the second one null add 2 * 256 = 512 and 2 * 65536 = 131072 to the option.
  const quint64 shape = static_cast<quint64>(option) | (static_cast<quint64>(values.size()) << 8) |
                        (static_cast<quint64>(nulls) << 16);
  // Creates an empty entry when the shape is new. The reference must not be used after the table
  // of statements changes.
  QString& sql = d.seekStatements[shape];
  if (sql.isEmpty()) {
    for (qsizetype i = 0; i < keys.size(); ++i) names << q(d.indexColumns[i]);
    // The backward seeks turn the order round so that LIMIT 1 takes the last match. Over 10, 20,
    // 20, 30 a last-equal seek for 20 gives the second 20, and a before-or-equal seek for 25 gives
    // that same row.
    const bool descending = option == adSeekLastEQ || option == adSeekBeforeEQ || option == adSeekBefore;
    QString condition;
    if (option == adSeekFirstEQ || option == adSeekLastEQ) {
      QStringList parts;
      // In SQL a comparison with = is not true for null on either side, so a null key needs IS to
      // match null entries.
      for (int i = 0; i < names.size(); ++i)
        parts << (values[static_cast<size_t>(i)].isValid() ? names[i] + QStringLiteral(" = ?%1").arg(i + 1)
                                                           : names[i] + QStringLiteral(" IS ?%1").arg(i + 1));
      condition = parts.join(QStringLiteral(" AND "));
    } else {
      const char* op = option == adSeekAfterEQ    ? ">="
                       : option == adSeekAfter    ? ">"
                       : option == adSeekBeforeEQ ? "<="
                       : option == adSeekBefore   ? "<"
                                                  : nullptr;
      if (!op) {
        // The empty entry made above is taken out again before the option is refused.
        d.seekStatements.remove(shape);
        detail::failInvalidArgument();
      }
      QStringList params;
      for (int i = 0; i < names.size(); ++i) params << QStringLiteral("?%1").arg(i + 1);
      // A row-value comparison works from left to right: (2, 1) is greater than (1, 9). Comparing
      // the columns one by one with AND would miss such rows.
      condition = QLatin1Char('(') + names.join(QStringLiteral(", ")) + QStringLiteral(") ") + QLatin1String(op) +
                  QStringLiteral(" (") + params.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    QStringList order;
    for (const QString& c : d.indexColumns) order << q(c) + (descending ? QStringLiteral(" DESC") : QString());
    order << (descending ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    sql = QStringLiteral("SELECT rowid, ") + d.columnList + QStringLiteral(" FROM ") + q(d.table->name) +
          QStringLiteral(" WHERE ");
    // The parentheses keep an OR inside the filter from reaching into the seek condition.
    if (!d.where.isEmpty()) sql += QLatin1Char('(') + d.where + QStringLiteral(") AND ");
    sql += condition + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT 1");
  }

  Impl::Rows& r = d.single;
  // The row is read straight into single, so the first field access after a seek needs no further
  // statement.
  d.prepareRows(r, 1);
  qint64 found = 0;
  bool hit = false;
  {
    Statement st = d.db->prepare(sql);
    for (size_t i = 0; i < values.size(); ++i) st.bindStored(static_cast<int>(i) + 1, values[i]);
    r.loaded.assign(d.cols.size(), 1);
    d.fill(st, r, d.allColumns(), [&](qint64 rowid) -> qsizetype {
      found = rowid;
      hit = true;
      return 0;
    });
  }
  // The row was prepared and stamped as current, so it is cleared to keep an empty slot from being
  // taken for a row.
  if (!hit) {
    r.clear();
    d.pos = d.count();
    d.positioned = true;
    return;
  }
  // The id is known only after the read, and currentCells needs it to recognise this row as the
  // current one.
  r.rowids = {found};
  qsizetype p = 0;
  // In a sorted keyset the place costs one binary search and is set at once. Otherwise it would
  // mean building the map or loading the keyset, so it waits until a move needs it, and a run of
  // seeks does without it.
  if (d.sortedByRowid && d.findPosition(found, p)) {
    d.pos = p;
    d.positioned = true;
  } else {
    d.seekRowid = found;
    d.positioned = false;
  }
}

}  // namespace ado
