// How long Renovex takes: a run that finds the site's version equal to its own (the version file
// only), and full updates whose archive carries Citação.Mdb beside a quotation file of 1, 16 and 60
// MiB of incompressible bytes (fetch, unpack, check and hand-over), each timed over three runs of the
// built program against a local HTTP server (python3 -m http.server) on 127.0.0.1.
// Run by hand: ./renovex_atualizacao [path of Renovex, default ../programa/Renovex]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "platform/zip/zipkit.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "bancada.h"

namespace {

// sqlite3_open creates the file when it is absent, and sqlite3_exec runs the statements in order
// and stops at the first error, so true means the whole script ran.
bool Banco(const QString& caminho, const char* sql) {
  sqlite3* banco = nullptr;
  if (sqlite3_open(QFile::encodeName(caminho).constData(), &banco) != SQLITE_OK) return false;
  const bool ok = sqlite3_exec(banco, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(banco);
  return ok;
}

// Makes the parent folder first and replaces what the file held, so the version file can go from
// 100 to 101 by a second call. A short write counts as failure.
bool Escreve(const QString& caminho, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(caminho).path());
  QFile f(caminho);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// An archive with Citação.Mdb and a quotation file of `mib` MiB that does not compress.
bool Arquivo(const QString& pasta, const QString& zip, int mib) {
  QDir().mkpath(pasta);
  const QString mdb = pasta + QStringLiteral("/Citação.Mdb");
  const QString texto = pasta + QStringLiteral("/cit_0001.txt");
  // The same folder serves all three sizes. With the database of the previous size still there,
  // CREATE TABLE would fail because the table exists.
  QFile::remove(mdb);
  if (!Banco(mdb, "CREATE TABLE \"tblRevelação\" (Palavra_Chave TEXT, \"Código_Revelação\" INTEGER PRIMARY KEY,"
                  " \"Código_Revelação_de_Deus\" INTEGER, Quantidade_Linhas INTEGER);"
                  "INSERT INTO \"tblRevelação\" VALUES ('luz', 1, 1, 3);"))
    return false;
  // The buffer starts uninitialized because fillRange overwrites all of it: a whole number of MiB
  // divides by 4, so 1 MiB is 262144 quint32 values with no bytes left over.
  QByteArray bytes(qsizetype(mib) * 1024 * 1024, Qt::Uninitialized);
  // Seeding with the size gives the same bytes for the same size on each run of the benchmark.
  QRandomGenerator gerador(mib);
  gerador.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
  if (!Escreve(texto, bytes)) return false;
  zipkit::ZipSettings s;
  s.archive = zip;
  s.include = {mdb, texto};
  s.compressionLevel = 1;
  return zipkit::zip(s).status == zipkit::Ok;
}

// Listening on port 0 lets the system pick an unused port. The socket closes when s goes out of
// scope, which leaves the number for the Python server to bind.
quint16 Porta_Livre() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before QApplication, which picks its platform plugin when constructed. A value
  // already in the environment is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString renovex = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                   : QCoreApplication::applicationDirPath() + QStringLiteral("/../programa/Renovex");
  if (!QFile::exists(renovex)) {
    std::fprintf(stderr, "Renovex not found at %s\n", qPrintable(renovex));
    return 1;
  }
  QTemporaryDir pasta;
  const QString programa = pasta.filePath(QStringLiteral("programa"));
  const QString site = pasta.filePath(QStringLiteral("site"));
  QDir().mkpath(programa + QStringLiteral("/Ajuda"));
  QDir().mkpath(programa + QStringLiteral("/Dados"));
  QDir().mkpath(site + QStringLiteral("/norvale_citacao"));
  QFile::copy(renovex, programa + QStringLiteral("/Renovex"));
  // The databases as the program's first start installs them, at quotation version 100.
  App::setPath(programa);
  bancada::Mesa mesa;
  desktop::install(&mesa);
  // False means the window closed without ending the program, so the start did not go as a first
  // start should.
  if (!bancada::Executa_Início()) return 1;
  Reinicia_Estado_Compartilhado();
  desktop::install(nullptr);
  {
    sqlite3* dados = nullptr;
    const bool pronto =
        ado::openDatabaseFile(programa + QStringLiteral("/Dados/Dados.Mdb"), false, &dados) == SQLITE_OK &&
        sqlite3_exec(dados, "UPDATE tblConfigur SET \"Versão_Revelações_de_Deus\" = 100", nullptr, nullptr, nullptr) ==
            SQLITE_OK;
    // The message belongs to the connection, so it is read before the close. A null handle means
    // the open gave no connection, and sqlite3_close accepts null.
    if (!pronto) std::fprintf(stderr, "Dados.Mdb: %s\n", dados ? sqlite3_errmsg(dados) : "not opened");
    sqlite3_close(dados);
    if (!pronto) return 1;
  }

  const quint16 porta = Porta_Livre();
  QProcess servidor;
  // http.server serves its working directory, so site/norvale_citacao/citacao.tmp answers at
  // /norvale_citacao/citacao.tmp.
  servidor.setWorkingDirectory(site);
  servidor.start(QStringLiteral("python3"), {QStringLiteral("-m"), QStringLiteral("http.server"), QString::number(porta),
                                             QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
  if (!servidor.waitForStarted()) return 1;
  // A started process may not be listening yet, so connections are tried until one succeeds. A
  // refused one fails at once, hence the pause between tries.
  for (int i = 0; i < 100; ++i) {
    QTcpSocket teste;
    teste.connectToHost(QHostAddress::LocalHost, porta);
    if (teste.waitForConnected(100)) break;
    QThread::msleep(50);
  }

  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert(QStringLiteral("RENOVEX_SITE"), QStringLiteral("http://127.0.0.1:%1").arg(porta));
  // Keeps a value set in the calling shell from reaching the measured program.
  ambiente.remove(QStringLiteral("QUIRIBO_UNIDADES"));
  const auto mede = [&](const char* nome) {
    std::vector<double> tempos;
    for (int vez = 0; vez < 3; ++vez) {
      // A Temp.Mdb left by one run must not be there when the next one starts.
      QFile::remove(programa + QStringLiteral("/Dados/Temp.Mdb"));
      QProcess p;
      p.setProcessEnvironment(ambiente);
      QElapsedTimer relógio;
      // Started before the process, so the time includes launching it as well as its work.
      relógio.start();
      p.start(programa + QStringLiteral("/Renovex"), {});
      p.waitForFinished(600000);
      tempos.push_back(double(relógio.nsecsElapsed()) / 1e6);
      if (p.exitCode() != 0) std::printf("  (exit %d)\n", p.exitCode());
    }
    // Sorting puts the least, median and greatest at 0, 1 and 2: 812, 790 and 845 ms become 790,
    // 812, 845, with median 812. These indexes rely on exactly three runs.
    std::sort(tempos.begin(), tempos.end());
    std::printf("%-44s median %8.1f ms   (min %.1f, max %.1f)\n", nome, tempos[1], tempos[0], tempos[2]);
  };

  // Equal to the 100 stored in tblConfigur above; the 101 written next makes the site newer for
  // the remaining measures.
  Escreve(site + QStringLiteral("/norvale_citacao/citacao.tmp"), "100\r\n");
  mede("same version (version file only)");
  Escreve(site + QStringLiteral("/norvale_citacao/citacao.tmp"), "101\r\n");
  for (const int mib : {1, 16, 60}) {
    // The archive is built before mede starts its clock, so making it is not in the times.
    if (!Arquivo(pasta.filePath(QStringLiteral("montagem")), site + QStringLiteral("/norvale_citacao/citacao.zip"), mib))
      return 1;
    const QByteArray nome = QByteArray("update, archive with ") + QByteArray::number(mib) + " MiB quotation file";
    mede(nome.constData());
  }
  servidor.kill();
  // The server's working directory lies inside pasta, which is deleted when main returns, so its
  // end is awaited first.
  servidor.waitForFinished();
  return 0;
}
