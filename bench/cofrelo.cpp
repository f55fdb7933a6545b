// Cofrelo's backup and restore against the plain command-line tools on a 200 MB database.
//
// Installs the system's databases in a program folder of its own with the program's first start
// (every table of the schema steps, with the database layer's column records and rules), fills
// tblPergunta until Dados.Mdb has the size asked for (a quarter of the rows then deleted, so that
// compaction has work) and times, in turns, several times over (RODADAS, default 3):
//   1. the backup without compaction   against  sqlite3 ".backup" + zip -3
//   2. the backup with compaction      against  SQLite's VACUUM + sqlite3 ".backup" + zip -3
//   3. the restore                     against  unzip + sqlite3 ".restore"
// and prints for each the medians of both times and of the ratios (Cofrelo's time over the tools'),
// each with its least and greatest. The tools' VACUUM runs through the programs' opener, since the
// system's text columns use its own collation, which the sqlite3 shell does not have. Nothing waits
// for a person: a box is written on stderr, and a run that fails ends the benchmark with a non-zero
// status, as does a restored database whose tables and row counts differ from the source's.
//
//   bench/cofrelo [megabytes]      (200 by default)
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "backup/cofrelo.h"
#include "backup/funções_sistema.h"
#include "bancada.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "rodadas.h"
#include "shared/tabelas.h"

namespace {

void Falha(const char* o_quê) {
  std::fprintf(stderr, "cofrelo bench: %s\n", o_quê);
  std::exit(2);
}

void Exec(sqlite3* db, const char* sql) {
  char* erro = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &erro) != SQLITE_OK) Falha(erro);
}

QString Palavras(QRandomGenerator& sorte, int quantas) {
  static const char* palavras[] = {"Deus", "profeta", "reino", "cidade", "rio", "monte", "povo", "lei", "templo",
                                   "livro", "carta", "apóstolo", "rei", "juiz", "terra", "mar", "pão", "vinho",
                                   "pastor", "ovelha", "semente", "luz", "caminho", "verdade", "vida", "fé"};
  QString texto;
  for (int i = 0; i < quantas; ++i) {
    if (i) texto += u' ';
    texto += QString::fromUtf8(palavras[sorte.bounded(int(std::size(palavras)))]);
    if (sorte.bounded(5) == 0) texto += QString::number(sorte.bounded(1000));
  }
  return texto;
}

// Fills tblPergunta of the installed Dados.Mdb until the file has `bytes`, then deletes every
// fourth question. The texts keep within their columns' sizes, which the layer's rules hold.
void Enche_Banco(const QString& caminho, qint64 bytes) {
  sqlite3* db = nullptr;
  if (ado::openDatabaseFile(caminho, false, &db) != SQLITE_OK) Falha("cannot open the installed database");
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT INTO tblPergunta (Pergunta, Resposta_Correta, Resposta_Incorreta_1, "
                             "Resposta_Incorreta_2, Resposta_Incorreta_3, Tipo, Pergunta_Original) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?1)",
                         -1, &st, nullptr) != SQLITE_OK)
    Falha(sqlite3_errmsg(db));
  QRandomGenerator sorte(20261212);
  Exec(db, "BEGIN");
  for (qint64 i = 0; QFileInfo(caminho).size() < bytes || i % 10000 != 0; ++i) {
    const QByteArray pergunta = ((QString::number(i) + u' ' + Palavras(sorte, 14)).left(123) + u'?').toUtf8();
    sqlite3_bind_text(st, 1, pergunta.constData(), -1, SQLITE_TRANSIENT);
    for (int k = 2; k <= 5; ++k) {
      const QByteArray resposta = Palavras(sorte, 5).left(50).trimmed().toUtf8();
      sqlite3_bind_text(st, k, resposta.constData(), -1, SQLITE_TRANSIENT);
    }
    sqlite3_bind_text(st, 6, i % 2 ? "B" : "G", -1, SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_DONE) Falha(sqlite3_errmsg(db));
    sqlite3_reset(st);
    if (i % 10000 == 9999) {
      Exec(db, "COMMIT");
      Exec(db, "BEGIN");
    }
  }
  Exec(db, "COMMIT");
  sqlite3_finalize(st);
  Exec(db, "DELETE FROM tblPergunta WHERE Código_Pergunta % 4 = 0");
  sqlite3_close(db);
}

QString Contagens(const QString& caminho) {
  sqlite3* db = nullptr;
  if (ado::openDatabaseFile(caminho, false, &db) != SQLITE_OK) return {};
  QStringList tabelas;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name",
                         -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) tabelas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  QString resultado;
  for (const QString& tabela : tabelas) {
    const QByteArray sql = (QStringLiteral("SELECT count(*) FROM \"") + tabela + u'"').toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      resultado += tabela + u'=' + QString::number(sqlite3_column_int64(st, 0)) + u' ';
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return resultado;
}

double Comando(const QString& programa, const QStringList& argumentos) {
  QElapsedTimer relógio;
  relógio.start();
  QProcess processo;
  processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  processo.setStandardOutputFile(QProcess::nullDevice());
  processo.start(programa, argumentos);
  if (!processo.waitForFinished(-1) || processo.exitCode() != 0) Falha(qPrintable(programa + QStringLiteral(" failed")));
  return relógio.elapsed() / 1000.0;
}

void Copia(const QString& de, const QString& para) {
  QFile::remove(para);
  if (!QFile::copy(de, para)) Falha("cannot copy the database");
}

// SQLite's own compaction of the file, in place.
double Compacta(const QString& caminho) {
  QElapsedTimer relógio;
  relógio.start();
  sqlite3* db = nullptr;
  if (ado::openDatabaseFile(caminho, false, &db) != SQLITE_OK) Falha("cannot open the tools' copy");
  Exec(db, "VACUUM");
  sqlite3_close(db);
  return relógio.elapsed() / 1000.0;
}

double Cofrelo_Executa(bool cofrelo, bool compactar, const QString& destino) {
  Cofrelo::Opções opções;
  opções.cofrelo = cofrelo;
  opções.compactar_dados = compactar;
  opções.destino = destino;
  QElapsedTimer relógio;
  relógio.start();
  bool completo = false;
  try {
    completo = Cofrelo::Executa_Cofrelo(opções, [](const QString&) {});
  } catch (const desktop::ProgramEnded&) {
  }
  if (!completo) Falha(cofrelo ? "the backup failed (its error is above)" : "the restore failed (its error is above)");
  return relógio.elapsed() / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication aplicação(argc, argv);
  const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 200;
  QTemporaryDir pasta;
  for (const char* sub : {"Dados", "Relatórios", "Ícones", "Ferramentas"}) QDir(pasta.path()).mkpath(QString::fromUtf8(sub));
  App::setPath(pasta.path());
  bancada::Mesa mesa;
  desktop::install(&mesa);
  Funções_Sistema::var_Operação_Atual = QStringLiteral("Efetuando cofrelo do banco de dados");
  const QString fonte = pasta.filePath(QStringLiteral("Fonte.Mdb"));
  const QString dados = pasta.filePath(QStringLiteral("Dados/Dados.Mdb"));
  const QString arquivo = pasta.filePath(QStringLiteral("Dados/Cópia do Banco de Dados.Zip"));
  const QString ferramentas = pasta.filePath(QStringLiteral("Ferramentas"));
  const QString cópia = ferramentas + QStringLiteral("/Dados.Mdb");
  const QString zip = ferramentas + QStringLiteral("/copia.zip");

  std::printf("building a %lld MB database...\n", megabytes);
  std::fflush(stdout);
  if (!bancada::Executa_Início()) Falha("the first start did not install the databases");
  Reinicia_Estado_Compartilhado();
  Enche_Banco(dados, megabytes * 1024 * 1024);
  Copia(dados, fonte);
  const QString esperado = Contagens(fonte);
  std::printf("Dados.Mdb: %.1f MB, %s\n", QFileInfo(fonte).size() / 1048576.0, qPrintable(esperado));

  // The three measures in turns, several times (RODADAS, default 3).
  bancada::Medida semCompactação, comCompactação, restauração;
  QString restaurado;
  for (int vez = bancada::Rodadas(3); vez > 0; --vez) {
    // 1. Backup without compaction.
    Copia(fonte, dados);
    const double nosso1 = Cofrelo_Executa(true, false, arquivo);
    Copia(fonte, cópia);
    QFile::remove(zip);
    QFile::remove(ferramentas + QStringLiteral("/snap.db"));
    semCompactação.acrescenta(
        nosso1, Comando(QStringLiteral("sqlite3"), {cópia, QStringLiteral(".backup '") + ferramentas + QStringLiteral("/snap.db'")}) +
                    Comando(QStringLiteral("zip"), {QStringLiteral("-3"), QStringLiteral("-q"), QStringLiteral("-j"), zip,
                                                    ferramentas + QStringLiteral("/snap.db")}));

    // 2. Backup with compaction.
    Copia(fonte, dados);
    const double nosso2 = Cofrelo_Executa(true, true, arquivo);
    Copia(fonte, cópia);
    QFile::remove(zip);
    QFile::remove(ferramentas + QStringLiteral("/snap.db"));
    comCompactação.acrescenta(
        nosso2,
        Compacta(cópia) +
            Comando(QStringLiteral("sqlite3"), {cópia, QStringLiteral(".backup '") + ferramentas + QStringLiteral("/snap.db'")}) +
            Comando(QStringLiteral("zip"), {QStringLiteral("-3"), QStringLiteral("-q"), QStringLiteral("-j"), zip,
                                            ferramentas + QStringLiteral("/snap.db")}));
    std::printf("archive: %.1f MB; compacted database: %.1f MB\n", QFileInfo(arquivo).size() / 1048576.0,
                QFileInfo(dados).size() / 1048576.0);

    // 3. Restore over a live database.
    Copia(fonte, dados);
    const double nosso3 = Cofrelo_Executa(false, false, arquivo);
    restaurado = Contagens(dados);
    Copia(fonte, cópia);
    QDir(ferramentas + QStringLiteral("/fora")).removeRecursively();
    restauração.acrescenta(
        nosso3, Comando(QStringLiteral("unzip"), {QStringLiteral("-o"), QStringLiteral("-q"), zip, QStringLiteral("-d"),
                                                  ferramentas + QStringLiteral("/fora")}) +
                    Comando(QStringLiteral("sqlite3"), {cópia, QStringLiteral(".restore '") + ferramentas + QStringLiteral("/fora/snap.db'")}));
  }
  semCompactação.imprime("backup without compaction", "Cofrelo", "tools", "s", 2);
  comCompactação.imprime("backup with compaction", "Cofrelo", "tools", "s", 2);
  restauração.imprime("restore", "Cofrelo", "tools", "s", 2);
  if (restaurado != esperado) {
    std::printf("the restored database holds %s, the source %s\n", qPrintable(restaurado), qPrintable(esperado));
    return 1;
  }
  std::printf("the restored database holds the source's tables and row counts\n");
  return 0;
}
