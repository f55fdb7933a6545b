// The export of the dynamics into Temp.Mdb, through the register window against plain SQLite calls
// doing the same reads and writes, side by side in one run: 10,000 dynamics with instructions of
// 400 characters, with the audit switch off and on. The window's run includes its progress bar and
// caption and the events it lets through after every row; the plain run reads the register, writes
// every row into a rebuilt table in one transaction on Temp.Mdb and, with the audit switch on,
// commits every audit row on its own, as the audit connection does. Each setting runs several times;
// its line gives the medians of the window's times, of the plain times and of the ratios window time
// / plain time, each with its least and greatest.
//
//   build/bench/exporta_dinamicas [dynamics] [folder for the program folder, default /tmp] [off|on]
// (the last one measures only that setting of the audit switch)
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
#include "content/frmDinâmica.h"
#include "database/esquema.h"
#include "database/intercâmbio.h"
#include "platform/ado/ado.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "rodadas.h"

using namespace Funções_Públicas;

namespace {

void abreConexões() {
  const QString dados = Conexão_Dados(QStringLiteral("Dados.Mdb"));
  for (auto* c : {&var_Conexão_Principal, &var_Conexão_Secundária, &var_Conexão_Terciária, &var_Conexão_Quaternária,
                  &var_Conexão_Temporária})
    (*c)->Open(dados, QString(), QString(), -1);
  var_Conexão_Dbf->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/;Extended Properties=Dbase IV;"),
                        QString(), QString(), -1);
  var_Conexão_Manutenção->Open(Conexão_Dados(QStringLiteral("Manutenção.Mdb")), QString(), QString(), -1);
  Abre_Tabela_Manutenção(QStringLiteral("tblManutenção_Banco_de_Dados"));
  var_Catálogo->setActiveConnection(var_Conexão_Principal);
}

// Dados.Mdb with `quantidade` dynamics, and Manutenção.Mdb with its empty audit table.
void criaBancos(int quantidade) {
  var_Catálogo->Create(Criação_Dados(QStringLiteral("Dados.Mdb")));
  Cria_Tabela_Intercâmbio(QStringLiteral("tblDinâmica"));
  auto base = var_Catálogo->ActiveConnection();
  auto rs = ado::make_recordset();
  rs->Open(QStringLiteral("tblDinâmica"), base, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  base->BeginTrans();
  static const char* const tipos[] = {"Ar Livre", "Salão", "J.A.", "Meditação"};
  for (int n = 1; n <= quantidade; ++n) {
    rs->AddNew();
    rs->Fields("Dinâmica").setValue(QStringLiteral("Dinâmica número %1").arg(n));
    rs->Fields("Materiais").setValue(QStringLiteral("Um novelo de lã, papel e caneta"));
    rs->Fields("Instruções").setValue(QStringLiteral("Instruções %1 ").arg(n, 6).leftJustified(400, u'i'));
    rs->Fields("Data_Última_Realização").setValue(QStringLiteral("25/12/2025"));
    rs->Fields("Tipo_Dinâmica").setValue(QString::fromUtf8(tipos[n % 4]));
    rs->Update();
  }
  base->CommitTrans();
  rs->Close();
  base->Close();

  var_Catálogo->Create(Criação_Dados(QStringLiteral("Manutenção.Mdb")));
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

double pelaJanela(bool auditoria) {
  var_Registra_Atividades = auditoria;
  frmDinâmica janela;
  janela.Abre_Tabelas();
  janela.Exibir_Campos();
  QElapsedTimer relógio;
  relógio.start();
  janela.cmdExportação_Click();
  return relógio.elapsed() / 1000.0;
}

sqlite3* abre(const QString& arquivo) {
  sqlite3* db = nullptr;
  if (ado::openDatabaseFile(App::File(QStringLiteral("Dados/") + arquivo), true, &db) != SQLITE_OK) std::exit(1);
  sqlite3_busy_timeout(db, 5000);
  return db;
}

void executa(sqlite3* db, const char* sql) {
  char* erro = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &erro) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, erro);
    std::exit(1);
  }
}

double peloSQLite(bool auditoria) {
  QElapsedTimer relógio;
  relógio.start();
  sqlite3* dados = abre(QStringLiteral("Dados.Mdb"));
  sqlite3* temp = abre(QStringLiteral("Temp Plain.Mdb"));
  sqlite3* manutenção = abre(QStringLiteral("Manutenção.Mdb"));
  executa(temp, "DROP TABLE IF EXISTS \"tblDinâmica\"");
  executa(temp,
          "CREATE TABLE \"tblDinâmica\" (\"Dinâmica\" TEXT, \"Código_Dinâmica\" INTEGER PRIMARY KEY AUTOINCREMENT, "
          "\"Materiais\" TEXT, \"Instruções\" TEXT, \"Data_Última_Realização\" TEXT, \"Tipo_Dinâmica\" TEXT)");
  executa(temp, "CREATE UNIQUE INDEX \"idxDinâmica\" ON \"tblDinâmica\" (\"Dinâmica\" COLLATE NOCASE)");

  sqlite3_stmt* contagem = nullptr;
  sqlite3_prepare_v2(dados, "SELECT count(*) FROM \"tblDinâmica\"", -1, &contagem, nullptr);
  sqlite3_step(contagem);
  const int total = sqlite3_column_int(contagem, 0);
  sqlite3_finalize(contagem);

  sqlite3_stmt* lê = nullptr;
  sqlite3_prepare_v2(dados,
                     "SELECT \"Dinâmica\", \"Materiais\", \"Instruções\", \"Tipo_Dinâmica\" FROM \"tblDinâmica\" "
                     "ORDER BY \"Código_Dinâmica\"",
                     -1, &lê, nullptr);
  sqlite3_stmt* grava = nullptr;
  sqlite3_prepare_v2(temp,
                     "INSERT INTO \"tblDinâmica\" (\"Dinâmica\", \"Materiais\", \"Instruções\", "
                     "\"Data_Última_Realização\", \"Tipo_Dinâmica\") VALUES (?1, ?2, ?3, NULL, ?4)",
                     -1, &grava, nullptr);
  sqlite3_stmt* audita = nullptr;
  sqlite3_prepare_v2(manutenção,
                     "INSERT INTO \"tblManutenção_Banco_de_Dados\" (\"Manutenção\", \"Usuário\", \"Data_Manutenção\", "
                     "\"Hora_Manutenção\") VALUES (?1, ?2, ?3, ?4)",
                     -1, &audita, nullptr);
  executa(temp, "BEGIN IMMEDIATE");
  int linhas = 0;
  while (sqlite3_step(lê) == SQLITE_ROW) {
    ++linhas;
    for (int c = 0; c < 4; ++c)
      sqlite3_bind_text(grava, c + 1, reinterpret_cast<const char*>(sqlite3_column_text(lê, c)), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(grava) != SQLITE_DONE) std::exit(1);
    sqlite3_reset(grava);
    if (auditoria) {
      const QByteArray texto =
          (QStringLiteral("Atualizando Dinâmica onde Dinâmica = ") +
           QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(lê, 0))))
              .left(100)
              .toUtf8();
      sqlite3_bind_text(audita, 1, texto.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(audita, 2, "Supervisor", -1, SQLITE_STATIC);
      sqlite3_bind_double(audita, 3, QDate(1899, 12, 30).daysTo(QDate::currentDate()));
      const QByteArray hora = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toUtf8();
      sqlite3_bind_text(audita, 4, hora.constData(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(audita) != SQLITE_DONE) std::exit(1);
      sqlite3_reset(audita);
    }
  }
  executa(temp, "COMMIT");
  sqlite3_finalize(lê);
  sqlite3_finalize(grava);
  sqlite3_finalize(audita);
  sqlite3_close(dados);
  sqlite3_close(temp);
  sqlite3_close(manutenção);
  if (linhas != total) std::exit(1);
  return relógio.elapsed() / 1000.0;
}

long long contaExportadas() {
  auto temp = ado::make_connection();
  temp->Open(Conexão_Dados(QStringLiteral("Temp.Mdb")));
  const long long linhas = temp->Execute(QStringLiteral("Select Count (*) From tblDinâmica"))->Fields(0).Value().toLongLong();
  temp->Close();
  return linhas;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication aplicação(argc, argv);
  const int quantidade = argc > 1 ? std::atoi(argv[1]) : 10000;
  QTemporaryDir pasta(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/quiribo-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/quiribo-XXXXXX"));
  QDir(pasta.path()).mkpath(QStringLiteral("Dados"));
  // The maker's marker on the first drive.
  QDir(pasta.path()).mkpath(QStringLiteral("unidade_c/Instala/Utilitários"));
  QFile(pasta.path() + QStringLiteral("/unidade_c/Instala/Utilitários/Norvale2.Jpg")).open(QIODevice::WriteOnly);
  qputenv("QUIRIBO_UNIDADES", (pasta.path() + QStringLiteral("/unidade_c")).toLocal8Bit());
  App::setPath(pasta.path());
  var_Usuário_Atual = QStringLiteral("Supervisor");

  criaBancos(quantidade);
  abreConexões();

  std::printf("%d dynamics, instructions of 400 characters, into Temp.Mdb\n", quantidade);
  const QString só = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
  for (const bool auditoria : {false, true}) {
    if (!só.isEmpty() && (só == QStringLiteral("on")) != auditoria) continue;
    // Both sides in turns, several times (RODADAS; by default 5 with the audit off, 3 with it on,
    // where every audit row is a commit and the disk decides).
    const int vezes = bancada::Rodadas(auditoria ? 3 : 5);
    bancada::Medida medida;
    long long exportadas = 0;
    for (int vez = 0; vez < vezes; ++vez) {
      const double janela = pelaJanela(auditoria);
      exportadas = contaExportadas();
      medida.acrescenta(janela, peloSQLite(auditoria));
    }
    std::printf("rows exported: %lld\n", exportadas);
    medida.imprime(auditoria ? "export, audit on" : "export, audit off", "window", "sqlite", "s", 2);
  }
  Reinicia_Estado_Compartilhado();
  return 0;
}
