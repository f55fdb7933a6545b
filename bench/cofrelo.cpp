// Cofrelo's backup and restore against the plain command-line tools on a 200 MB database.
//
// Builds Dados.Mdb (rows shaped like tblPergunta, a quarter of them deleted so that compaction has
// work) and times, in turns, several times over (RODADAS, default 3):
//   1. the backup without compaction   against  sqlite3 ".backup" + zip -3
//   2. the backup with compaction      against  sqlite3 "VACUUM" + ".backup" + zip -3
//   3. the restore                     against  unzip + sqlite3 ".restore"
// and prints for each the medians of both times and of the ratios (Cofrelo's time over the tools'),
// each with its least and greatest. Exits non-zero unless the restored
// database holds the source's tables and row counts. The database's columns use SQLite's own
// collation here, so that the sqlite3 shell can compact it too.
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
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "rodadas.h"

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

void Cria_Banco(const QString& caminho, qint64 bytes) {
  sqlite3* db = nullptr;
  if (ado::openDatabaseFile(caminho, true, &db) != SQLITE_OK) Falha("cannot create the database");
  Exec(db, "CREATE TABLE tblPergunta (Pergunta TEXT, Código_Pergunta INTEGER PRIMARY KEY AUTOINCREMENT, "
           "Resposta_Correta TEXT, Resposta_Incorreta_1 TEXT, Resposta_Incorreta_2 TEXT, Resposta_Incorreta_3 TEXT, "
           "Tipo TEXT, Pergunta_Original TEXT)");
  Exec(db, "CREATE UNIQUE INDEX idxPergunta ON tblPergunta (Pergunta)");
  Exec(db, "CREATE INDEX idxPergunta_Original ON tblPergunta (Pergunta_Original)");
  Exec(db, "CREATE TABLE tblConfigur (Razão_Social TEXT, Versão_Banco_de_Dados INTEGER)");
  Exec(db, "INSERT INTO tblConfigur VALUES ('Empresa', 4014010)");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO tblPergunta (Pergunta, Resposta_Correta, Resposta_Incorreta_1, Resposta_Incorreta_2, "
                         "Resposta_Incorreta_3, Tipo, Pergunta_Original) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?1)",
                     -1, &st, nullptr);
  QRandomGenerator sorte(20261212);
  Exec(db, "BEGIN");
  for (qint64 i = 0; QFileInfo(caminho).size() < bytes || i % 10000 != 0; ++i) {
    const QByteArray pergunta = (QString::number(i) + u' ' + Palavras(sorte, 14) + u'?').toUtf8();
    sqlite3_bind_text(st, 1, pergunta.constData(), -1, SQLITE_TRANSIENT);
    for (int k = 2; k <= 5; ++k) {
      const QByteArray resposta = Palavras(sorte, 5).toUtf8();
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
  QString resultado;
  for (const char* tabela : {"tblConfigur", "tblPergunta"}) {
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QByteArray("SELECT count(*) FROM ") + tabela;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      resultado += QString::fromUtf8(tabela) + u'=' + QString::number(sqlite3_column_int64(st, 0)) + u' ';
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

double Cofrelo_Executa(bool cofrelo, bool compactar, const QString& destino) {
  Cofrelo::Opções opções;
  opções.cofrelo = cofrelo;
  opções.compactar_dados = compactar;
  opções.destino = destino;
  QElapsedTimer relógio;
  relógio.start();
  if (!Cofrelo::Executa_Cofrelo(opções, [](const QString&) {})) Falha("the run failed");
  return relógio.elapsed() / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication aplicação(argc, argv);
  const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 200;
  QTemporaryDir pasta;
  QDir(pasta.path()).mkpath(QStringLiteral("Dados"));
  QDir(pasta.path()).mkpath(QStringLiteral("Ferramentas"));
  App::setPath(pasta.path());
  Funções_Sistema::var_Operação_Atual = QStringLiteral("Efetuando cofrelo do banco de dados");
  const QString fonte = pasta.filePath(QStringLiteral("Fonte.Mdb"));
  const QString dados = pasta.filePath(QStringLiteral("Dados/Dados.Mdb"));
  const QString arquivo = pasta.filePath(QStringLiteral("Dados/Cópia do Banco de Dados.Zip"));
  const QString ferramentas = pasta.filePath(QStringLiteral("Ferramentas"));
  const QString cópia = ferramentas + QStringLiteral("/Dados.Mdb");
  const QString zip = ferramentas + QStringLiteral("/copia.zip");

  std::printf("building a %lld MB database...\n", megabytes);
  std::fflush(stdout);
  Cria_Banco(fonte, megabytes * 1024 * 1024);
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
        Comando(QStringLiteral("sqlite3"), {cópia, QStringLiteral("VACUUM"), QStringLiteral(".backup '") + ferramentas + QStringLiteral("/snap.db'")}) +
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
