// How long the import of the maker's support archive takes: 1,000 requests and 3,000 pieces packed
// by the real arj, imported through the import's entry in a program folder installed by the start-up
// run (the unpacker's own time measured apart and left out), against a plain run: the same tables
// read through the same dBase reader, the pieces gathered the same way, and the requests written by
// plain SQLite calls in one transaction (with the audit switch on, an audit row for each).
// Two measures, audit off and on, each run several times (RODADAS, default 3) into an emptied table;
// each prints "<measure>: import <s> s (<min>-<max>), plain …, ratio <r> (<min>-<max>), median of <n> runs".
// Run by hand: ./importa_arj [requests, default 1000] [folder for the program folder, default /tmp]
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProgressBar>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

#include "content/importa_suporte.h"
#include "bancada.h"
#include "platform/ado/ado.h"
#include "platform/ado/dbase.h"
#include "platform/ado/jet_values.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/drives.h"
#include "rodadas.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "support/dbase_fixture.h"

using namespace Funções_Públicas;

namespace {

// Arj's own time is measured apart, to be left out of the import's.
class Mesa_Arj : public bancada::Mesa {
 public:
  double segundosArj = 0;
  desktop::RunResult runProgram(const QString& program, const QStringList& arguments, int timeoutMs) override {
    QElapsedTimer relógio;
    relógio.start();
    desktop::RunResult r = desktop::RunProgramForReal(program, arguments, timeoutMs);
    segundosArj = relógio.nsecsElapsed() / 1e9;
    return r;
  }
};

void Executa(sqlite3* db, const char* sql) {
  char* erro = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &erro) != SQLITE_OK) {
    const std::string texto = erro ? erro : "?";
    sqlite3_free(erro);
    throw std::runtime_error(texto + " in " + sql);
  }
}

sqlite3_stmt* Prepara(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  return st;
}

void Passo(sqlite3_stmt* st) {
  if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(st)));
  sqlite3_reset(st);
}

void Liga(sqlite3_stmt* st, int i, const QString& texto) {
  const QByteArray utf8 = texto.toUtf8();
  sqlite3_bind_text(st, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// The plain run over the unpacked tables.
double Simples(const QString& pasta, bool auditoria) {
  const QString dados = App::Path() + QStringLiteral("/Dados/");
  QElapsedTimer relógio;
  relógio.start();
  const auto norvale = ado::dbase::readTable(ado::dbase::findTable(pasta, QStringLiteral("Norvale")));
  const auto memorand = ado::dbase::readTable(ado::dbase::findTable(pasta, QStringLiteral("Memorand")));
  QHash<QString, QString> textos;
  for (const auto& linha : memorand.rows) {
    QString& texto = textos[QString::number(linha[0].toDouble(), 'g', 17)];
    texto += QLatin1Char(' ');
    texto += linha[1].toString();
  }
  sqlite3* db = nullptr;
  sqlite3* manutenção = nullptr;
  ado::openDatabaseFile(dados + QStringLiteral("Dados.Mdb"), false, &db);
  ado::openDatabaseFile(dados + QStringLiteral("Manutenção.Mdb"), false, &manutenção);
  sqlite3_stmt* insere = Prepara(db, "INSERT INTO tblAdaptação (Adaptação, Data_Solicitação, Código_Sistema, "
                                     "Nome_Sistema) VALUES (?1, ?2, 0, ?3)");
  sqlite3_stmt* audita = Prepara(manutenção, "INSERT INTO tblManutenção_Banco_de_Dados (Manutenção, Usuário, "
                                             "Data_Manutenção, Hora_Manutenção) VALUES (?1, 'Supervisor', ?2, ?3)");
  Executa(db, "BEGIN IMMEDIATE");
  for (const auto& linha : norvale.rows) {
    const QString nome = linha[0].toString();
    if (nome.isEmpty()) continue;
    const QString texto = textos.value(QString::number(linha[2].toDouble(), 'g', 17));
    if (texto.isEmpty()) sqlite3_bind_null(insere, 1);
    else Liga(insere, 1, texto);
    Liga(insere, 2, ado::jet::isoDateTime(linha[1].toDate()));
    Liga(insere, 3, nome);
    Passo(insere);
    if (auditoria) {
      Liga(audita, 1, QStringLiteral("Incluindo Registro na tabela Adaptação onde Data_Solicitação = %1")
                          .arg(sqlite3_last_insert_rowid(db)));
      Liga(audita, 2, ado::jet::isoDateTime(QDate::currentDate()));
      Liga(audita, 3, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
      Passo(audita);
    }
    QCoreApplication::processEvents();
  }
  Executa(db, "COMMIT");
  for (sqlite3_stmt* st : {insere, audita}) sqlite3_finalize(st);
  sqlite3_close(db);
  sqlite3_close(manutenção);
  return relógio.elapsed() / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication aplicação(argc, argv);
  const int quantidade = argc > 1 ? std::atoi(argv[1]) : 1000;
  QTemporaryDir raiz(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/quiribo-XXXXXX")
                              : QDir::tempPath() + QStringLiteral("/quiribo-XXXXXX"));
  // The program in the folder Norvale at the root of the maker's drive.
  const QString programa = raiz.path() + QStringLiteral("/Norvale");
  QDir(programa).mkpath(QStringLiteral("Dados"));
  App::setPath(programa);
  QFile montagens(raiz.path() + QStringLiteral("/montagens"));
  montagens.open(QIODevice::WriteOnly);
  montagens.write("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + raiz.path().toUtf8() + " ext4 rw 0 0\n");
  montagens.close();
  desktop::SetMountTable(montagens.fileName());
  Mesa_Arj mesa;
  desktop::install(&mesa);
  Reinicia_Estado_Compartilhado();
  bancada::Executa_Início();
  Reinicia_Estado_Compartilhado();
  if (bancada::Executa_Início()) return 1;
  var_Usuário_Atual = QStringLiteral("Supervisor");
  var_Unidade_Norvale = raiz.path();

  // The archive: each request with three pieces of 250 characters.
  const QString fonte = raiz.path() + QStringLiteral("/fonte");
  QDir().mkpath(fonte);
  std::vector<testsupport::Solicitação_Dbf> pedidos;
  std::vector<testsupport::Pedaço_Dbf> pedaços;
  for (int n = 1; n <= quantidade; ++n) {
    pedidos.push_back({QStringLiteral("Sistema %1").arg(n % 7), QDate(2004, 1, 1).addDays(n), n});
    for (int p = 0; p < 3; ++p) pedaços.push_back({n, QStringLiteral("Pedaço %1 da solicitação %2 ").arg(p).arg(n).leftJustified(250, u'.')});
  }
  testsupport::Grava_Dbf(fonte + QStringLiteral("/NORVALE.DBF"), testsupport::Tabela_Norvale(pedidos));
  testsupport::Grava_Dbf(fonte + QStringLiteral("/MEMORAND.DBF"), testsupport::Tabela_Memorand(pedaços));
  const QString arquivo = fonte + QStringLiteral("/norvale2.arj");
  if (!testsupport::Cria_Arj(fonte, arquivo, {"NORVALE.DBF", "MEMORAND.DBF", "MEMORAND.DBT"})) {
    std::printf("arj could not make the archive\n");
    return 1;
  }
  std::printf("folder: %s, %d requests, %zu pieces\n", qPrintable(raiz.path()), quantidade, pedaços.size());

  Abre_Tabela(QStringLiteral("tblAdaptação"));
  var_Tabela_Principal->setIndex(QStringLiteral("idxCódigo_Adaptação"));
  QWidget janela;
  (new QProgressBar(&janela))->setObjectName(QStringLiteral("pgbBarra_De_Progresso"));
  janela.show();

  int resultado = 0;
  try {
    for (const bool auditoria : {false, true}) {
      var_Conexão_Principal->Execute(QStringLiteral("Update tblConfigur Set Monitora_Log_das_Atividades = ") +
                                     (auditoria ? QStringLiteral("True") : QStringLiteral("False")));
      var_Registra_Atividades = auditoria;
      bancada::Medida medida;
      bancada::Série desempacotador;
      for (int vez = bancada::Rodadas(3); vez > 0; --vez) {
        // Every run imports into the same empty table.
        var_Conexão_Principal->Execute(QStringLiteral("Delete From tblAdaptação"));
        var_Tabela_Principal->Requery();
        QElapsedTimer relógio;
        relógio.start();
        if (!Importa_Suporte_Arj(janela, arquivo)) throw std::runtime_error("the import failed");
        const double total = relógio.nsecsElapsed() / 1e9;
        const double importação = total - mesa.segundosArj;
        desempacotador.acrescenta(mesa.segundosArj);
        // The plain run reads the tables the unpacker leaves; the import deleted its two.
        const QString pasta = raiz.path() + QStringLiteral("/simples");
        QDir().mkpath(pasta);
        testsupport::Grava_Dbf(pasta + QStringLiteral("/NORVALE.DBF"), testsupport::Tabela_Norvale(pedidos));
        testsupport::Grava_Dbf(pasta + QStringLiteral("/MEMORAND.DBF"), testsupport::Tabela_Memorand(pedaços));
        medida.acrescenta(importação, Simples(pasta, auditoria));
      }
      bancada::Imprime_Série("unpacker (arj)", desempacotador, "s", 2);
      medida.imprime(auditoria ? "import, audit on" : "import, audit off", "import", "plain", "s", 2);
    }
  } catch (const std::exception& e) {
    std::printf("run failed: %s\n", e.what());
    resultado = 1;
  }
  Reinicia_Estado_Compartilhado();
  desktop::install(nullptr);
  desktop::SetMountTable(QString());
  return resultado;
}
