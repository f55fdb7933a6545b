#include "platform/ado/connection.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/ado/database.h"
#include "platform/ado/dbase.h"
#include "platform/ado/errors.h"
#include "platform/ado/failures.h"
#include "platform/ado/jet_sql.h"
#include "platform/ado/jet_values.h"
#include "platform/ado/recordset.h"
#include "platform/ado/row_locks.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/own_file.h"

namespace ado {

ConnectionStringParts parseConnectionString(const QString& text) {
  ConnectionStringParts parts;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    const qsizetype eq = text.indexOf(QLatin1Char('='), i);
    if (eq < 0) break;
    const QString key = text.mid(i, eq - i).trimmed().toLower();
    qsizetype j = eq + 1;
    while (j < n && text.at(j).isSpace()) ++j;
    QString value;
    if (j < n && (text.at(j) == QLatin1Char('"') || text.at(j) == QLatin1Char('\''))) {
      // A quoted value runs to its closing quote; a doubled quote inside it stands for one.
      const QChar quote = text.at(j);
      qsizetype k = j + 1;
      for (; k < n; ++k) {
        if (text.at(k) != quote) {
          value += text.at(k);
        } else if (k + 1 < n && text.at(k + 1) == quote) {
          value += quote;
          ++k;
        } else {
          break;
        }
      }
      j = k >= n ? n : text.indexOf(QLatin1Char(';'), k);
      if (j < 0) j = n;
    } else {
      const qsizetype semi = text.indexOf(QLatin1Char(';'), j);
      value = text.mid(j, (semi < 0 ? n : semi) - j).trimmed();
      j = semi < 0 ? n : semi;
    }
    if (key == QLatin1String("provider")) parts.provider = value;
    else if (key == QLatin1String("data source")) parts.dataSource = value;
    else if (key == QLatin1String("extended properties")) parts.extendedProperties = value;
    i = j + 1;
  }
  return parts;
}

QString quoteConnectionValue(const QString& value) {
  if (!value.contains(QLatin1Char('"'))) return QLatin1Char('"') + value + QLatin1Char('"');
  if (!value.contains(QLatin1Char('\''))) return QLatin1Char('\'') + value + QLatin1Char('\'');
  QString doubled = value;
  doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + doubled + QLatin1Char('"');
}

Connection::Connection() = default;

Connection::~Connection() {
  if (!open_) return;
  if (inTransaction_ && database_) database_->connectionRollsBack();
  inTransaction_ = false;
  closeRecordsets();
}

ObjectStateEnum Connection::State() const { return open_ ? adStateOpen : adStateClosed; }

void Connection::setConnectionString(const QString& connectionString) {
  if (open_) detail::failOpen();
  connectionString_ = connectionString;
}

void Connection::Open(const QString& connectionString, const QString&, const QString&, long) {
  if (open_) detail::failOpen();
  const QString text = connectionString.isEmpty() ? connectionString_ : connectionString;
  const ConnectionStringParts parts = parseConnectionString(text);
  if (!parts.provider.isEmpty() && !parts.provider.startsWith(QLatin1String("Microsoft.Jet.OLEDB"), Qt::CaseInsensitive))
    detail::fail(adErrProviderNotFound, detail::text(detail::Text::ProviderNotFound));
  QString path = parts.dataSource;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const bool dbase = parts.extendedProperties.contains(QLatin1String("dbase"), Qt::CaseInsensitive);
  if (path.isEmpty()) detail::failGeneral(detail::text(detail::Text::FileNotFound).arg(QString()));
  std::shared_ptr<detail::Database> database;
  if (!dbase) database = detail::Database::open(path);
  connectionString_ = text;
  dataSource_ = path;
  dbase_ = dbase;
  database_ = std::move(database);
  if (database_) {
    const QFileInfo file(database_->path());
    locks_ = std::make_unique<detail::RowLocks>(file.absolutePath() + QLatin1Char('/') + file.completeBaseName() +
                                                QStringLiteral(".ldb"));
  }
  inTransaction_ = false;
  open_ = true;
}

void Connection::closeRecordsets() {
  // Each recordset detaches itself while it closes.
  while (!recordsets_.empty()) recordsets_.back()->closeFromConnection();
  locks_.reset();
  database_.reset();
  dbaseTables_.reset();
  open_ = false;
}

void Connection::Close() {
  if (!open_) detail::failClosed();
  if (inTransaction_)
    detail::fail(adErrInTransaction, detail::text(detail::Text::CloseInTransaction));
  closeRecordsets();
}

namespace {

// A dBase table as a table of the connection's own database, under the name it was asked for, its
// records copied one at a time as the reader hands them over.
void loadDbaseTable(detail::Database& db, const QString& name, const QString& file) {
  QString sql;
  db.atomically([&] {
    dbase::readTable(
        file,
        [&](const std::vector<dbase::FieldDef>& fields) {
          std::vector<detail::ColumnDef> columns;
          for (const dbase::FieldDef& f : fields) {
            detail::ColumnDef c;
            c.name = f.name;
            switch (f.type) {
              case 'C': c.type = adVarWChar; c.size = std::min(f.length, 255); c.allowZeroLength = true; break;
              case 'N': c.type = f.decimals == 0 && f.length <= 9 ? adInteger : adDouble; break;
              case 'F': c.type = adDouble; break;
              case 'D': c.type = adDate; break;
              case 'L': c.type = adInteger; break;  // a Yes/No column holds no Null; -1 is True, as Jet's
              default: c.type = adLongVarWChar; c.allowZeroLength = true; break;
            }
            columns.push_back(c);
          }
          db.createTable(name, columns);
          QStringList names, params;
          for (const dbase::FieldDef& f : fields) {
            names << QLatin1Char('"') + f.name + QLatin1Char('"');
            params << QStringLiteral("?%1").arg(params.size() + 1);
          }
          sql = QStringLiteral("INSERT INTO \"") + name + QStringLiteral("\" (") + names.join(QStringLiteral(", ")) +
                QStringLiteral(") VALUES (") + params.join(QStringLiteral(", ")) + QLatin1Char(')');
        },
        [&](std::vector<QVariant>&& row) {
          detail::Statement st = db.prepare(sql);
          for (size_t i = 0; i < row.size(); ++i) {
            const QVariant& v = row[i];
            const int at = static_cast<int>(i) + 1;
            switch (v.typeId()) {
              case QMetaType::UnknownType: st.bindNull(at); break;
              case QMetaType::QDate: st.bind(at, jet::isoDateTime(v.toDate())); break;
              case QMetaType::Bool: st.bind(at, qint64(v.toBool() ? -1 : 0)); break;
              case QMetaType::LongLong: st.bind(at, v.toLongLong()); break;
              case QMetaType::Double: st.bind(at, v.toDouble()); break;
              default: st.bind(at, v.toString()); break;
            }
          }
          st.next();
        });
  });
}

}  // namespace

std::shared_ptr<detail::Database> Connection::database() const {
  if (!open_) detail::failClosed();
  if (dbase_ && !dbaseTables_) {
    // The folder's tables are read on first use, each when a statement or a recordset first names it.
    auto db = detail::Database::createInMemory();
    std::weak_ptr<detail::Database> weak = db;
    const QString folder = dataSource_;
    db->setTableLoader([weak, folder](const QString& name) {
      auto self = weak.lock();
      const QString file = dbase::findTable(folder, name);
      if (!self || file.isEmpty()) return false;
      loadDbaseTable(*self, name, file);
      return true;
    });
    dbaseTables_ = std::move(db);
  }
  return dbase_ ? dbaseTables_ : database_;
}

void Connection::failDbaseReadOnly() {
  detail::failGeneral(detail::text(detail::Text::ReadOnly));
}

detail::RowLocks& Connection::rowLocks() {
  if (!open_ || !locks_) detail::failClosed();
  return *locks_;
}

void Connection::attach(Recordset* recordset) { recordsets_.push_back(recordset); }

void Connection::detach(Recordset* recordset) {
  recordsets_.erase(std::remove(recordsets_.begin(), recordsets_.end(), recordset), recordsets_.end());
}

bool Connection::HoldsLocks() const {
  if (!open_) return false;
  if (locks_ && locks_->holdsAny()) return true;
  return inTransaction_ && database_ && database_->writing();
}

void Connection::AttachDatabase(const QString& path, const QString& schema) {
  auto database = this->database();
  if (dbase_) failDbaseReadOnly();
  if (inTransaction_) detail::failGeneral(detail::text(detail::Text::NestedTransactions));
  // The folder as it really is; the name in it is the file's own, never followed: the file is
  // looked at as the opener looks at a database (no link, no pipe, no foreign journal), the
  // program tells the others it holds it, and SQLite's open of it keeps the same rule.
  const QFileInfo file(path);
  const QString name = QFileInfo(file.absolutePath()).canonicalFilePath() + u'/' + file.fileName();
  if (ownfile::at(name) == ownfile::Kind::None)
    detail::failGeneral(detail::text(detail::Text::FileNotFound).arg(path));
  checkBeforeOpening(name);
  if (holdPresence(database->handle(), name, schema) != SQLITE_OK) detail::failDatabaseLocked();
  detail::Statement st = database->prepare(QStringLiteral("ATTACH DATABASE ?1 AS ") + jet::quoteName(schema));
  st.bind(1, name);
  try {
    st.next();
  } catch (...) {
    dropPresence(database->handle(), schema);
    throw;
  }
  // The attached file's changed pages stay in memory until the commit, however many they are:
  // written into the file before it, they would take its exclusive lock, and the program's own
  // handle on that file, reading it meanwhile, would stand before a lock that no wait frees. The
  // memory is at most the attached file's pages that the transaction changes. The threshold is the
  // attached file's alone: this handle's own file spills as before.
  database->execute(QStringLiteral("PRAGMA ") + jet::quoteName(schema) + QStringLiteral(".cache_spill = 2147483647"));
}

void Connection::DetachDatabase(const QString& name) {
  if (!open_ || dbase_ || !database_) return;
  sqlite3_stmt* st = nullptr;
  const QByteArray sql = (QStringLiteral("DETACH DATABASE ") + jet::quoteName(name)).toUtf8();
  if (sqlite3_prepare_v2(database_->handle(), sql.constData(), -1, &st, nullptr) == SQLITE_OK) sqlite3_step(st);
  sqlite3_finalize(st);
  dropPresence(database_->handle(), name);
}

QString Connection::Version() const { return QString::fromLatin1(sqlite3_libversion()); }

long Connection::BeginTrans() {
  if (!open_) detail::failClosed();
  if (inTransaction_) detail::failGeneral(detail::text(detail::Text::NestedTransactions));
  if (database_) database_->connectionBegins();
  inTransaction_ = true;
  return 1;
}

void Connection::CommitTrans() {
  if (!open_) detail::failClosed();
  if (!inTransaction_) detail::fail(errNoTransaction, detail::text(detail::Text::NoTransaction));
  if (database_) database_->connectionCommits();  // a failed commit keeps the transaction
  inTransaction_ = false;
  if (locks_) locks_->transactionEnded();
}

void Connection::RollbackTrans() {
  if (!open_) detail::failClosed();
  if (!inTransaction_) detail::fail(errNoTransaction, detail::text(detail::Text::NoTransaction));
  if (database_) database_->connectionRollsBack();
  inTransaction_ = false;
  if (locks_) locks_->transactionEnded();
}

RecordsetPtr Connection::Execute(const QString& commandText, long* recordsAffected, long) {
  auto database = this->database();
  if (recordsAffected) *recordsAffected = 0;
  if (dbase_ && !jet::isSelect(jet::translate(commandText))) failDbaseReadOnly();
  if (auto alter = jet::parseAlterColumn(commandText)) {
    database->alterColumn(alter->table, alter->column, alter->type, alter->size);
    return std::make_shared<Recordset>();
  }
  const QString sql = jet::translate(commandText);
  if (jet::isSelect(sql)) {
    auto rs = std::make_shared<Recordset>();
    ConnectionPtr self = weak_from_this().lock();
    if (!self) self = ConnectionPtr(ConnectionPtr{}, this);  // a Connection not held by a pointer
    rs->Open(commandText, self, adOpenForwardOnly, adLockReadOnly, adCmdText);
    return rs;
  }
  database->refreshSchema();
  database->beginWrite();
  {
    detail::Statement st = database->prepare(sql);
    while (st.next()) {
    }
  }
  if (recordsAffected) *recordsAffected = sqlite3_changes(database->handle());
  database->afterWrite();
  return std::make_shared<Recordset>();
}

}  // namespace ado
