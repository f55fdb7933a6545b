// The adaptation requests through the register window against plain SQLite calls doing the same
// reads, writes and commits, side by side in one run: the export of 10,000 requests into Temp.Mdb
// (its table and index as the window makes them)
// with the audit switch off and on, the import of a Temp.Mdb of 10,000 requests and the import of
// an activity log of 10,000 Quiribo error records (each import one transaction), both with the
// audit switch on (every audit row committed on its own, as the audit connection does). The
// window's runs include their progress bar and caption and the events let through after every
// item. Each measure runs several times in turns (RODADAS; by default 5 for the export with the audit
// off, 3 for the others); its line gives the medians of the window's times, of the plain times and of
// the ratios window time / plain time, each with its least and greatest.
//
//   build/bench/adaptacoes [requests] [folder for the program folder, default /tmp]
#include <sqlite3.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "comum/conexão.h"
#include "comum/log_ocorrencias.h"
#include "content/frmAdaptação.h"
#include "database/esquema.h"
#include "database/intercâmbio.h"
#include "platform/ado/ado.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/text/cp1252.h"
#include "rodadas.h"
#include "shared/estado.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

// The real desktop, with the file picker answering the file to import and every box its first
// button, so that nothing waits for a person.
class Bancada : public desktop::Desktop {
 public:
  std::unique_ptr<desktop::Desktop> real = desktop::makeRealDesktop();
  // The path openFileName answers. importaJanela sets it before the import click, since the window
  // takes its file from that picker.
  QString arquivo;
  int msgBox(const QString&, int, const QString&) override { return desktop::vbYes; }
  QString inputBox(const QString&, const QString&, const QString& v) override { return v; }
  QString openFileName(const QString&, const QString&, const QString&) override { return arquivo; }
  QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString folderName(const QString&, const QString&) override { return {}; }
  void shellOpen(const QString&, std::function<void()>) override {}
  bool startProgram(const QString&, const QStringList&) override { return true; }
  void playSound(const QString&) override {}
  void beep() override {}
  // sleep, doEvents and now go to the real desktop, so a pause or a pass of events asked for by
  // the window costs its real time within the measure.
  void sleep(int ms) override { real->sleep(ms); }
  void doEvents() override { real->doEvents(); }
  QDateTime now() override { return real->now(); }
  void randomize() override {}
  void randomize(double) override {}
  // A constant, with both randomize calls ignored, so that chance makes no difference between one
  // run and the next.
  float rnd() override { return 0.5f; }
  void setMousePointer(int, const QString&) override {}
  [[noreturn]] void endProgram(int code) override { std::exit(code); }
};

// Opens the shared connections of the program: five on the same Dados.Mdb, one for dBASE files and
// one on Manutenção.Mdb. It runs after criaBancos, which makes both databases and closes them
// again.
void abreConexões() {
  const QString dados = Conexão_Dados(QStringLiteral("Dados.Mdb"));
  for (auto* c : {&var_Conexão_Principal, &var_Conexão_Secundária, &var_Conexão_Terciária, &var_Conexão_Quaternária,
                  &var_Conexão_Temporária})
    (*c)->Open(dados, QString(), QString(), -1);
  var_Conexão_Dbf->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/;Extended Properties=Dbase IV;"),
                        QString(), QString(), -1);
  var_Conexão_Manutenção->Open(Conexão_Dados(QStringLiteral("Manutenção.Mdb")), QString(), QString(), -1);
  Abre_Tabela_Manutenção(QStringLiteral("tblManutenção_Banco_de_Dados"));
  // criaBancos left the catalogue on Manutenção.Mdb, so it is turned back to Dados.Mdb here.
  var_Catálogo->setActiveConnection(var_Conexão_Principal);
}

// The number is padded with spaces to six places, then the text is filled with "a" up to 200
// characters. For 42 that is 27 characters up to and including the space after the number, and 173
// letters, so the requests differ in text but not in length.
QString Texto(int n) { return QStringLiteral("Pedido de adaptação %1 ").arg(n, 6).leftJustified(200, u'a'); }

void criaBancos() {
  // Create leaves the new database as the catalogue's active connection. That connection is closed
  // before the second Create, and again after it, so that abreConexões opens files that nothing
  // here still holds.
  var_Catálogo->Create(Criação_Dados(QStringLiteral("Dados.Mdb")));
  Cria_Tabela_Intercâmbio(QStringLiteral("tblAdaptação"));
  var_Catálogo->ActiveConnection()->Close();
  var_Catálogo->Create(Criação_Dados(QStringLiteral("Manutenção.Mdb")));
  // Auditoria writes into this table. Its insert names four of the five columns, leaving out
  // Código_Manutenção_Banco_de_Dados, and cuts its text to the 100 characters that Manutenção has
  // here.
  Cria_Tabela(QStringLiteral("tblManutenção_Banco_de_Dados"),
              {{QStringLiteral("Manutenção"), ado::adWChar, 100},
               {QStringLiteral("Código_Manutenção_Banco_de_Dados"), ado::adInteger, 0, true},
               {QStringLiteral("Usuário"), ado::adWChar, 20},
               {QStringLiteral("Data_Manutenção"), ado::adDate},
               {QStringLiteral("Hora_Manutenção"), ado::adWChar, 8}},
              {{QStringLiteral("idxCódigo_Manutenção_Banco_de_Dados"), {QStringLiteral("Código_Manutenção_Banco_de_Dados")}},
               {QStringLiteral("idxUsuário_Data_Manutenção_Hora_Manutenção"),
                {QStringLiteral("Usuário"), QStringLiteral("Data_Manutenção"), QStringLiteral("Hora_Manutenção")}}});
  var_Catálogo->ActiveConnection()->Close();
}

// The register filled with `quantidade` requests (untimed).
void enche(int quantidade) {
  // What an earlier run left goes first, so a run starts with exactly the requests added below.
  var_Conexão_Quaternária->Execute(QStringLiteral("Delete From tblAdaptação"));
  // One transaction holds all the inserts, so the filling costs one commit instead of one for
  // every request.
  var_Conexão_Quaternária->BeginTrans();
  auto rs = ado::make_recordset();
  rs->Open(QStringLiteral("tblAdaptação"), var_Conexão_Quaternária, ado::adOpenKeyset, ado::adLockPessimistic,
           ado::adCmdTableDirect);
  for (int n = 1; n <= quantidade; ++n) {
    rs->AddNew();
    // The dates go round 300 days: request 1 gets 2 January 2026, request 299 gets 27 October, and
    // request 300 starts again at 1 January.
    rs->Fields("Data_Solicitação").setValue(QDate(2026, 1, 1).addDays(n % 300));
    rs->Fields("Adaptação").setValue(Texto(n));
    // Code and name come from the same remainder, so they agree: request 10 gets code 3 and
    // "Sistema 3".
    rs->Fields("Código_Sistema").setValue(n % 7);
    rs->Fields("Nome_Sistema").setValue(QStringLiteral("Sistema %1").arg(n % 7));
    rs->Update();
  }
  rs->Close();
  var_Conexão_Quaternária->CommitTrans();
}

// Opens with the database layer's own opener, so both sides work on connections set up by the same
// code. A failure ends the program, so callers need no check; they own the handle and close it.
sqlite3* abre(const QString& caminho) {
  sqlite3* db = nullptr;
  if (ado::openDatabaseFile(caminho, true, &db) != SQLITE_OK) std::exit(1);
  // The program's shared connections stay open on these databases during the plain runs. A lock
  // held for a moment is waited for, up to 5 seconds, instead of failing the statement at once.
  sqlite3_busy_timeout(db, 5000);
  return db;
}
sqlite3* abreDados(const QString& arquivo) { return abre(App::File(QStringLiteral("Dados/") + arquivo)); }

// For statements whose rows are not wanted. An error ends the program with the statement and
// SQLite's message, so a run that failed never reaches the medians.
void executa(sqlite3* db, const char* sql) {
  char* erro = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &erro) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, erro);
    std::exit(1);
  }
}

// One audit row, committed on its own.
struct Auditoria {
  // Prepared once and used again for every row, so the plain side pays for the commits and not for
  // parsing the SQL each time.
  sqlite3_stmt* st = nullptr;
  explicit Auditoria(sqlite3* db) {
    sqlite3_prepare_v2(db,
                       "INSERT INTO \"tblManutenção_Banco_de_Dados\" (\"Manutenção\", \"Usuário\", \"Data_Manutenção\", "
                       "\"Hora_Manutenção\") VALUES (?1, ?2, ?3, ?4)",
                       -1, &st, nullptr);
  }
  ~Auditoria() { sqlite3_finalize(st); }
  // No transaction is opened on this connection, so SQLite commits at the end of each step. That
  // commit is the cost the audit adds to the plain side.
  void grava(const QString& texto) {
    // Cut before the conversion to UTF-8, so the limit counts characters of the QString and not
    // bytes; an accented letter takes two bytes but one place.
    const QByteArray t = texto.left(100).toUtf8();
    // SQLite copies the text and the hour, because their buffers end with this call while the
    // statement keeps its bindings. The user name is a literal that lives as long as the program
    // and needs no copy.
    sqlite3_bind_text(st, 1, t.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, "Supervisor", -1, SQLITE_STATIC);
    // Dates are stored as days counted from 30 December 1899, the zero of ADO dates: 1 January
    // 2026 is 46023.
    sqlite3_bind_double(st, 3, QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    const QByteArray hora = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toUtf8();
    sqlite3_bind_text(st, 4, hora.constData(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE) std::exit(1);
    sqlite3_reset(st);
  }
};

// The INTEGER PRIMARY KEY is SQLite's rowid under another name, so the inserts leave
// Código_Adaptação out and SQLite numbers the rows.
const char* Cria_Plana =
    "CREATE TABLE \"tblAdaptação\" (\"Data_Solicitação\" REAL, \"Código_Adaptação\" INTEGER PRIMARY KEY AUTOINCREMENT, "
    "\"Adaptação\" TEXT, \"Código_Sistema\" INTEGER, \"Nome_Sistema\" TEXT)";

// The index the interchange database's table has, as the window's export builds it.
const char* Cria_Índice_Plano = "CREATE INDEX \"idxCódigo_Adaptação\" ON \"tblAdaptação\" (\"Código_Adaptação\")";

// The export moves the requests: each one is inserted into the other file and deleted from the
// register. The register is therefore empty afterwards and needs enche before another run. The
// time includes opening the databases and making the table and its index.
double exportaPlano(bool auditoria) {
  QElapsedTimer relógio;
  relógio.start();
  sqlite3* dados = abreDados(QStringLiteral("Dados.Mdb"));
  // A file of its own, so the Temp.Mdb written by the window stays as it was; main takes the last
  // of those for the import measure.
  sqlite3* temp = abreDados(QStringLiteral("Temp Plain.Mdb"));
  sqlite3* manutenção = abreDados(QStringLiteral("Manutenção.Mdb"));
  // This file stays from run to run, so the table of the run before is dropped first.
  executa(temp, "DROP TABLE IF EXISTS \"tblAdaptação\"");
  executa(temp, Cria_Plana);
  executa(temp, Cria_Índice_Plano);
  sqlite3_stmt *lê = nullptr, *grava = nullptr, *apaga = nullptr;
  // The rowid is column 4, past the four values copied, and tells the delete which row to remove.
  // The delete hits a row the select has already returned, so the walk goes on undisturbed to the
  // next.
  sqlite3_prepare_v2(dados,
                     "SELECT \"Adaptação\", \"Data_Solicitação\", \"Código_Sistema\", \"Nome_Sistema\", rowid FROM "
                     "\"tblAdaptação\" ORDER BY \"Código_Adaptação\"",
                     -1, &lê, nullptr);
  sqlite3_prepare_v2(temp,
                     "INSERT INTO \"tblAdaptação\" (\"Adaptação\", \"Data_Solicitação\", \"Código_Sistema\", "
                     "\"Nome_Sistema\") VALUES (?1, ?2, ?3, ?4)",
                     -1, &grava, nullptr);
  sqlite3_prepare_v2(dados, "DELETE FROM \"tblAdaptação\" WHERE rowid = ?1", -1, &apaga, nullptr);
  Auditoria audita(manutenção);
  // Both transactions take their write locks before the first row. They are also committed in this
  // order, the copies first: a stop between the two commits would leave the requests in both files
  // rather than in neither.
  executa(temp, "BEGIN IMMEDIATE");
  executa(dados, "BEGIN IMMEDIATE");
  while (sqlite3_step(lê) == SQLITE_ROW) {
    // The value is handed over with its SQLite type, with no conversion to Qt and back. Columns 0
    // to 3 become parameters 1 to 4.
    for (int c = 0; c < 4; ++c) sqlite3_bind_value(grava, c + 1, sqlite3_column_value(lê, c));
    if (sqlite3_step(grava) != SQLITE_DONE) std::exit(1);
    sqlite3_reset(grava);
    sqlite3_bind_int64(apaga, 1, sqlite3_column_int64(lê, 4));
    if (sqlite3_step(apaga) != SQLITE_DONE) std::exit(1);
    sqlite3_reset(apaga);
    if (auditoria) {
      // Two audit rows for each request, where the imports write one: 10,000 requests make 20,000
      // separate commits.
      audita.grava(QStringLiteral("Atualizando Adaptação onde Data_Solicitação = 01/01/2026"));
      audita.grava(QStringLiteral("Atualizando Adaptação onde Data_Solicitação = 01/01/2026"));
    }
  }
  sqlite3_finalize(lê);
  executa(temp, "COMMIT");
  executa(dados, "COMMIT");
  sqlite3_finalize(grava);
  sqlite3_finalize(apaga);
  sqlite3_close(dados);
  sqlite3_close(temp);
  sqlite3_close(manutenção);
  return relógio.elapsed() / 1000.0;
}

// The window is built, its tables opened and its fields shown before the clock starts, so the time
// is that of the click alone. The switch is set first, so the window already opens with it.
double exportaJanela(bool auditoria) {
  var_Registra_Atividades = auditoria;
  frmAdaptação janela;
  janela.Abre_Tabelas();
  janela.Exibir_Campos();
  QElapsedTimer relógio;
  relógio.start();
  janela.cmdExportação_Click();
  return relógio.elapsed() / 1000.0;
}

// Arms the import on the window and leaves the date box; the window closes at its end.
double importaJanela(Bancada& bancada, const QString& arquivo) {
  var_Registra_Atividades = true;
  // The register is emptied so that the count taken after the run holds just what this import
  // brought in.
  var_Conexão_Quaternária->Execute(QStringLiteral("Delete From tblAdaptação"));
  bancada.arquivo = arquivo;
  frmAdaptação janela;
  janela.Abre_Tabelas();
  janela.Exibir_Campos();
  janela.cmdImportação_Click();
  // The click is not timed. The import starts when the date box is left and may go on through
  // events, so the loop lets them through until the window clears var_Modo_Importação. The loop
  // has no time limit of its own.
  QElapsedTimer relógio;
  relógio.start();
  janela.dbData_Solicitação_LostFocus();
  while (janela.var_Modo_Importação) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return relógio.elapsed() / 1000.0;
}

// Takes the first field of the first row, so the query must give at least one row, as a Count
// without grouping does even on an empty table.
long long conta(const QString& sql) {
  return var_Conexão_Quaternária->Execute(sql)->Fields(0).Value().toLongLong();
}

// Writes into a table of its own, tblPlana, so the rows that the window imported into tblAdaptação
// are left alone. The source is only read.
double importaTempPlano(const QString& arquivo) {
  QElapsedTimer relógio;
  relógio.start();
  sqlite3* fonte = abre(arquivo);
  sqlite3* dados = abreDados(QStringLiteral("Dados.Mdb"));
  sqlite3* manutenção = abreDados(QStringLiteral("Manutenção.Mdb"));
  // Both plain imports use this table, so each drops it and starts with none of the other's rows.
  executa(dados, "DROP TABLE IF EXISTS \"tblPlana\"");
  executa(dados, "CREATE TABLE \"tblPlana\" (\"Data_Solicitação\" REAL, \"Código_Adaptação\" INTEGER PRIMARY KEY "
                 "AUTOINCREMENT, \"Adaptação\" TEXT, \"Código_Sistema\" INTEGER, \"Nome_Sistema\" TEXT)");
  sqlite3_stmt *lê = nullptr, *grava = nullptr;
  sqlite3_prepare_v2(fonte, "SELECT \"Adaptação\", \"Data_Solicitação\", \"Nome_Sistema\" FROM \"tblAdaptação\"", -1, &lê,
                     nullptr);
  // The third value read goes to Nome_Sistema, because Código_Sistema is fixed at 0 and takes no
  // parameter. The new codes come from SQLite, not from the source file.
  sqlite3_prepare_v2(dados,
                     "INSERT INTO \"tblPlana\" (\"Adaptação\", \"Data_Solicitação\", \"Código_Sistema\", \"Nome_Sistema\") "
                     "VALUES (?1, ?2, 0, ?3)",
                     -1, &grava, nullptr);
  Auditoria audita(manutenção);
  executa(dados, "BEGIN IMMEDIATE");
  while (sqlite3_step(lê) == SQLITE_ROW) {
    for (int c = 0; c < 3; ++c) sqlite3_bind_value(grava, c + 1, sqlite3_column_value(lê, c));
    if (sqlite3_step(grava) != SQLITE_DONE) std::exit(1);
    sqlite3_reset(grava);
    audita.grava(QStringLiteral("Atualizando Adaptação onde Data_Solicitação = 01/01/2026"));
  }
  executa(dados, "COMMIT");
  sqlite3_finalize(lê);
  sqlite3_finalize(grava);
  sqlite3_close(fonte);
  sqlite3_close(dados);
  sqlite3_close(manutenção);
  return relógio.elapsed() / 1000.0;
}

// The clock covers reading, decoding and splitting the log as well as the inserts. The records are
// picked out by the program's own Coleta_Registros_Log, so the rules for what counts as a record
// stay in one place.
double importaLogPlano(const QString& arquivo) {
  QElapsedTimer relógio;
  relógio.start();
  QFile entrada(arquivo);
  if (!entrada.open(QIODevice::ReadOnly)) std::exit(1);
  const QStringList linhas = text::decodeTextFile(entrada.readAll()).split(QStringLiteral("\r\n"));
  const QStringList registros = Coleta_Registros_Log(linhas);
  sqlite3* dados = abreDados(QStringLiteral("Dados.Mdb"));
  sqlite3* manutenção = abreDados(QStringLiteral("Manutenção.Mdb"));
  executa(dados, "DROP TABLE IF EXISTS \"tblPlana\"");
  executa(dados, "CREATE TABLE \"tblPlana\" (\"Data_Solicitação\" REAL, \"Código_Adaptação\" INTEGER PRIMARY KEY "
                 "AUTOINCREMENT, \"Adaptação\" TEXT, \"Código_Sistema\" INTEGER, \"Nome_Sistema\" TEXT)");
  sqlite3_stmt* grava = nullptr;
  sqlite3_prepare_v2(dados,
                     "INSERT INTO \"tblPlana\" (\"Adaptação\", \"Data_Solicitação\", \"Código_Sistema\", \"Nome_Sistema\") "
                     "VALUES (?1, ?2, 0, 'Sistema')",
                     -1, &grava, nullptr);
  Auditoria audita(manutenção);
  executa(dados, "BEGIN IMMEDIATE");
  for (const QString& registro : registros) {
    const QByteArray t = registro.toUtf8();
    sqlite3_bind_text(grava, 1, t.constData(), -1, SQLITE_TRANSIENT);
    // Every record is stored under the day of the run, in the same count of days that Auditoria
    // uses.
    sqlite3_bind_double(grava, 2, QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    if (sqlite3_step(grava) != SQLITE_DONE) std::exit(1);
    sqlite3_reset(grava);
    audita.grava(QStringLiteral("Atualizando Adaptação onde Data_Solicitação = 01/01/2026"));
  }
  executa(dados, "COMMIT");
  sqlite3_finalize(grava);
  sqlite3_close(dados);
  sqlite3_close(manutenção);
  return relógio.elapsed() / 1000.0;
}

// The file an import reads, put back as it was before the run.
void põeDeVolta(const QString& guardado, const QString& arquivo) {
  // QFile::copy does not write over an existing file, so the old one has to go first.
  QFile::remove(arquivo);
  if (!QFile::copy(guardado, arquivo)) std::exit(1);
}

// An import run several times in turns with its plain side, its file put back before each.
template <class Plano>
void medeImportação(const char* medida, Bancada& mesa, const QString& arquivo, Plano plano) {
  // The untouched copy lies beside the file and lasts until the runs end. Both sides start from
  // it, whatever the window's import does to the file it reads.
  const QString guardado = arquivo + QStringLiteral(".guardado");
  QFile::remove(guardado);
  if (!QFile::copy(arquivo, guardado)) std::exit(1);
  bancada::Medida tempos;
  long long linhas = 0;
  for (int vez = bancada::Rodadas(3); vez > 0; --vez) {
    põeDeVolta(guardado, arquivo);
    const double janela = importaJanela(mesa, arquivo);
    // Counted after the window's run; the plain side writes to another table and has no part in
    // this number. The line printed shows the count of the last run.
    linhas = conta(QStringLiteral("Select Count (*) From tblAdaptação"));
    põeDeVolta(guardado, arquivo);
    tempos.acrescenta(janela, plano(arquivo));
  }
  QFile::remove(guardado);
  std::printf("%s: rows %lld\n", medida, linhas);
  tempos.imprime(medida, "window", "sqlite", "s", 2);
}

}  // namespace

int main(int argc, char** argv) {
  // Qt reads this when the application object is built, so it must be set before that. A platform
  // chosen by the caller is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication aplicação(argc, argv);
  Bancada bancada;
  // Installed before any of the program's code runs, and taken out at the end of main while the
  // object still exists.
  desktop::install(&bancada);
  const int quantidade = argc > 1 ? std::atoi(argv[1]) : 10000;
  // The folder goes with everything in it when main returns. A run ended by std::exit leaves it
  // behind, since locals are not destroyed then.
  QTemporaryDir pasta(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/quiribo-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/quiribo-XXXXXX"));
  // The folder must be there before criaBancos puts the databases in it, and the path must be set
  // before App::File can lead to them.
  QDir(pasta.path()).mkpath(QStringLiteral("Dados"));
  App::setPath(pasta.path());
  var_Usuário_Atual = QStringLiteral("Supervisor");
  var_Unidade_Norvale = pasta.path();  // the maker's computer
  var_Permite_Inclusão = var_Permite_Alteração = var_Permite_Exclusão = var_Permite_Consulta = true;

  criaBancos();
  abreConexões();
  std::printf("%d adaptation requests of 200 characters\n", quantidade);

  for (const bool auditoria : {false, true}) {
    ::bancada::Medida tempos;
    long long movidas = 0;
    for (int vez = ::bancada::Rodadas(auditoria ? 3 : 5); vez > 0; --vez) {
      // Without the file of the run before, the window has to build the interchange database anew
      // each time, which is part of what is measured.
      QFile::remove(Caminho_Intercâmbio());
      enche(quantidade);
      const double janela = exportaJanela(auditoria);
      // The count is read from the exported file through a fresh connection, so it shows what
      // really arrived there. The connection is closed before the plain side runs.
      auto temp = ado::make_connection();
      temp->Open(Conexão_Arquivo(Caminho_Intercâmbio()));
      movidas = temp->Execute(QStringLiteral("Select Count (*) From tblAdaptação"))->Fields(0).Value().toLongLong();
      temp->Close();
      // The window's export may have taken the requests out of the register, so it is filled again
      // to give the plain side the same number to move.
      enche(quantidade);
      tempos.acrescenta(janela, exportaPlano(auditoria));
    }
    const char* medida = auditoria ? "export, audit on" : "export, audit off";
    std::printf("%s: rows %lld\n", medida, movidas);
    tempos.imprime(medida, "window", "sqlite", "s", 2);
  }

  // The last export's Temp.Mdb, taken to another name, is the file to import.
  const QString fonte = pasta.filePath(QStringLiteral("outra temp.mdb"));
  QFile::rename(Caminho_Intercâmbio(), fonte);
  medeImportação("import of a Temp.Mdb", bancada, fonte, importaTempPlano);

  const QString log = Log_de_Ocorrências::Arquivo();
  {
    QStringList tudo;
    for (int n = 1; n <= quantidade; ++n)
      tudo << Log_de_Ocorrências::Registro_Erro_Quiribo(QStringLiteral("Falha número %1").arg(n), QStringLiteral("frmJogo"),
                                                        QStringLiteral("Form_Load"), 10, 53, QStringLiteral("Consulta"),
                                                        QStringLiteral("Supervisor"));
    // All records go to the log in one call, before any clock starts.
    Log_de_Ocorrências::Acrescenta(tudo);
  }
  medeImportação("import of a log", bancada, log, importaLogPlano);
  desktop::install(nullptr);
  // The shared state is reset while the application and the folder still exist; both are destroyed
  // when main returns.
  Reinicia_Estado_Compartilhado();
  return 0;
}
