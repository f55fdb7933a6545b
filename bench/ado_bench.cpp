// The database layer against plain SQLite calls, side by side in one run on the same data: 100,000
// questions in a table shaped like tblPergunta. Three measures, each printed with its ratio
// (layer time / plain time): opening and walking the table, 10,000 seeks by code, and 10,000
// single-row saves each in its own transaction. Each measure runs several times (RODADAS, default
// 7 for the walk and the seeks, 3 for the saves) and prints the median, least and greatest of each.
//
//   build/bench/ado_bench [rows] [walk,seek,save] [keep]   ("keep" leaves the database file behind)
#include <sqlite3.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/ado/sqlite_opener.h"
#include "rodadas.h"

namespace {

const QString kConnection = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=%1;Jet OLEDB:Database Password=pravo");

void buildDatabase(const QString& path, int rows) {
  auto catalog = ado::make_catalog();
  catalog->Create(kConnection.arg(path));
  auto table = ado::make_table();
  table->setName("tblPergunta");
  table->setParentCatalog(catalog);
  table->Columns().Append("Pergunta", ado::adWChar, 124);
  table->Columns().Append("Código_Pergunta", ado::adInteger);
  table->Columns("Código_Pergunta").Properties("AutoIncrement").setValue(true);
  for (const char* c : {"Resposta_Correta", "Resposta_Incorreta_1", "Resposta_Incorreta_2", "Resposta_Incorreta_3"})
    table->Columns().Append(c, ado::adWChar, 50);
  table->Columns().Append("Tipo", ado::adWChar, 1);
  table->Columns().Append("Já_Comparada", ado::adBoolean);
  table->Columns().Append("Já_Verificada", ado::adBoolean);
  table->Columns().Append("Pergunta_Original", ado::adWChar, 124);
  table->Columns("Pergunta_Original").Properties("Jet OLEDB:Allow Zero Length").setValue(true);
  catalog->Tables().Append(table);
  table = catalog->Tables("tblPergunta");
  for (const char* definition : {"idxCódigo_Pergunta:Código_Pergunta", "idxPergunta:Pergunta",
                           "idxPergunta_Original:Pergunta_Original", "idxJá_Comparada:Já_Comparada",
                           "idxJá_Verificada:Já_Verificada"}) {
    auto index = ado::make_index();
    index->setName(QString::fromUtf8(definition).section(u':', 0, 0));
    index->Columns().Append(QString::fromUtf8(definition).section(u':', 1));
    table->Indexes().Append(index);
  }
  catalog.reset();

  sqlite3* db = nullptr;
  ado::openDatabaseFile(path, false, &db);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO \"tblPergunta\" (\"Pergunta\", \"Resposta_Correta\", \"Resposta_Incorreta_1\", "
                     "\"Resposta_Incorreta_2\", \"Resposta_Incorreta_3\", \"Tipo\", \"Pergunta_Original\") "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?1)",
                     -1, &st, nullptr);
  for (int i = 1; i <= rows; ++i) {
    const QByteArray question =
        QStringLiteral("Pergunta número %1: qual é o nome do profeta que abriu o Mar Vermelho diante do povo?").arg(i).toUtf8();
    const QByteArray answer = QStringLiteral("Resposta correta %1").arg(i).toUtf8();
    const QByteArray wrong = QStringLiteral("Resposta incorreta de número %1").arg(i).toUtf8();
    sqlite3_bind_text(st, 1, question.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, answer.constData(), -1, SQLITE_TRANSIENT);
    for (int k = 3; k <= 5; ++k) sqlite3_bind_text(st, k, wrong.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 6, i % 3 ? "G" : "B", -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

double timeMs(const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Runs of both sides, alternating: each run gives one time of each.
bancada::Medida measure(int runs, const std::function<void()>& layer, const std::function<void()>& plain) {
  bancada::Medida m;
  for (int r = 0; r < runs; ++r) {
    const double p = timeMs(plain);
    m.acrescenta(timeMs(layer), p);
  }
  return m;
}

// Both sides in alternating slices, so that a slower moment of the disk falls on both alike; the
// slices' sums are one run.
bancada::Medida interleave(int runs, int slices, const std::function<void(int)>& layer,
                           const std::function<void(int)>& plain) {
  bancada::Medida m;
  for (int r = 0; r < runs; ++r) {
    double totalLayer = 0, totalPlain = 0;
    for (int s = 0; s < slices; ++s) {
      totalPlain += timeMs([&] { plain(s); });
      totalLayer += timeMs([&] { layer(s); });
    }
    m.acrescenta(totalLayer, totalPlain);
  }
  return m;
}

void report(const char* what, const bancada::Medida& m) { m.imprime(what, "layer", "plain", "ms", 1); }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("walk,seek,save");
  const int operations = 10000;
  QTemporaryDir dir;
  dir.setAutoRemove(!(argc > 3 && QByteArray(argv[3]) == "keep"));
  const QString path = dir.path() + QStringLiteral("/Dados.Mdb");
  std::printf("building %d questions in %s ...\n", rows, qPrintable(path));
  buildDatabase(path, rows);

  std::vector<int> codes(operations);
  QRandomGenerator random(20240305);
  for (int& c : codes) c = 1 + static_cast<int>(random.bounded(rows));

  auto connection = ado::make_connection();
  connection->Open(kConnection.arg(path));
  sqlite3* plain = nullptr;
  ado::openDatabaseFile(path, false, &plain);  // the same opener: same collation and functions

  long long sinkLayer = 0, sinkPlain = 0;

  // 1. Open the table and walk it, reading the code and the question of every row.
  auto walkLayer = [&] {
    auto rs = ado::make_recordset();
    rs->Open("tblPergunta", connection, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
    while (!rs->EOF_()) {
      sinkLayer += rs->Fields("Código_Pergunta").Value().toInt();
      sinkLayer += rs->Fields("Pergunta").Value().toString().size();
      rs->MoveNext();
    }
  };
  auto walkPlain = [&] {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(plain, "SELECT * FROM \"tblPergunta\"", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      sinkPlain += sqlite3_column_int(st, 1);
      sinkPlain += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0)).size();
    }
    sqlite3_finalize(st);
  };
  walkPlain();  // the file into the page cache
  if (only.contains("walk")) report("open and walk the table", measure(bancada::Rodadas(7), walkLayer, walkPlain));

  // 2. Seeks by code on the code index, reading the question found.
  auto seeker = ado::make_recordset();
  seeker->Open("tblPergunta", connection, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  seeker->setIndex("idxCódigo_Pergunta");
  sqlite3_stmt* byCode = nullptr;
  sqlite3_prepare_v2(plain, "SELECT * FROM \"tblPergunta\" WHERE \"Código_Pergunta\" = ?1", -1, &byCode, nullptr);
  auto seekLayer = [&] {
    for (int code : codes) {
      seeker->Seek(code, ado::adSeekFirstEQ);
      if (!seeker->EOF_()) sinkLayer += seeker->Fields("Pergunta").Value().toString().size();
    }
  };
  auto seekPlain = [&] {
    for (int code : codes) {
      sqlite3_bind_int(byCode, 1, code);
      if (sqlite3_step(byCode) == SQLITE_ROW)
        sinkPlain += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(byCode, 0)),
                                       sqlite3_column_bytes(byCode, 0)).size();
      sqlite3_reset(byCode);
    }
  };
  if (only.contains("seek")) report("10,000 seeks by code", measure(bancada::Rodadas(7), seekLayer, seekPlain));

  // 3. Single-row saves, each in its own transaction: find the row, change a text, commit.
  sqlite3_stmt* save = nullptr;
  sqlite3_prepare_v2(plain, "UPDATE \"tblPergunta\" SET \"Resposta_Correta\" = ?2 WHERE \"Código_Pergunta\" = ?1", -1,
                     &save, nullptr);
  const int slices = 20;
  const int perSlice = operations / slices;
  auto saveLayer = [&](int slice) {
    for (int i = slice * perSlice; i < (slice + 1) * perSlice; ++i) {
      connection->BeginTrans();
      seeker->Seek(codes[i], ado::adSeekFirstEQ);
      seeker->Fields("Resposta_Correta").setValue(QStringLiteral("Salva pela camada %1").arg(i));
      seeker->Update();
      connection->CommitTrans();
    }
  };
  auto savePlain = [&](int slice) {
    for (int i = slice * perSlice; i < (slice + 1) * perSlice; ++i) {
      sqlite3_exec(plain, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      const QByteArray text = QStringLiteral("Salva sem a camada %1").arg(i).toUtf8();
      sqlite3_bind_int(save, 1, codes[i]);
      sqlite3_bind_text(save, 2, text.constData(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(save) != SQLITE_DONE) std::fprintf(stderr, "plain save failed: %s\n", sqlite3_errmsg(plain));
      sqlite3_reset(save);
      sqlite3_exec(plain, "COMMIT", nullptr, nullptr, nullptr);
    }
  };
  if (only.contains("save")) {
    ::sync();  // the freshly built file on disk first, so that neither side pays for it
    report("10,000 saves, one transaction each", interleave(bancada::Rodadas(3), slices, saveLayer, savePlain));
  }

  sqlite3_finalize(byCode);
  sqlite3_finalize(save);
  sqlite3_close(plain);
  std::printf("(checksums %lld %lld)\n", sinkLayer, sinkPlain);
  return 0;
}
