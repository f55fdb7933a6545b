// How long the question register's export takes: 10,000 questions in a program folder installed by
// the start-up run, exported by the real window (offscreen, message 101 answered), against a plain
// run over the same kind of files: tblPergunta and its three indexes made in Temp.Mdb, then one
// transaction over Dados.Mdb and Temp.Mdb holding the 10,000 inserts and the 10,000 stamps, and,
// with the audit switch on, 10,000 audit rows in Manutenção.Mdb, each committed on its own.
// Two measures, audit off and on, each run several times in turns (RODADAS; by default 5 with the
// audit off, 3 with it on, where every audit row is a commit of its own and the disk decides); each
// prints "<measure>: window <s> s (<min>-<max>), plain …, ratio <r> (<min>-<max>), median of <n> runs".
// Run by hand: ./exportacao [questions, default 10000] [folder for the program folder, default /tmp]
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

#include "comum/conexão.h"
#include "database/frmAtualiza_Versão.h"
#include "platform/ado/ado.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "quiz/frmPergunta.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "bancada.h"
#include "rodadas.h"

using namespace Funções_Públicas;

namespace {


// One start of the database window; true when it ended the program.
bool Início() {
  frmAtualiza_Versão janela;
  try {
    janela.Show_Modal();
  } catch (const desktop::ProgramEnded&) {
    return true;
  }
  return false;
}

void Acrescenta_Perguntas(int quantidade) {
  auto conexão = ado::make_connection();
  conexão->Open(Conexão_Dados(QStringLiteral("Dados.Mdb")));
  auto rs = ado::make_recordset();
  rs->Open(QStringLiteral("tblPergunta"), conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  conexão->BeginTrans();
  for (int n = 1; n <= quantidade; ++n) {
    rs->AddNew();
    rs->Fields("Pergunta").setValue(QStringLiteral("Pergunta número %1?").arg(n));
    rs->Fields("Resposta_Correta").setValue(QStringLiteral("Certa %1").arg(n));
    rs->Fields("Resposta_Incorreta_1").setValue(QStringLiteral("Errada A"));
    rs->Fields("Resposta_Incorreta_2").setValue(QStringLiteral("Errada B"));
    rs->Fields("Resposta_Incorreta_3").setValue(QStringLiteral("Errada C"));
    rs->Fields("Tipo").setValue(n % 2 ? QStringLiteral("B") : QStringLiteral("G"));
    rs->Fields("Já_Comparada").setValue(false);
    rs->Fields("Já_Verificada").setValue(false);
    rs->Fields("Pergunta_Original").setValue(QStringLiteral(" "));
    rs->Update();
  }
  conexão->CommitTrans();
  rs->Close();
  conexão->Close();
}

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

// The plain run: the same work straight on SQLite.
double Simples(bool auditoria) {
  const QString dados = App::Path() + QStringLiteral("/Dados/");
  QFile::remove(dados + QStringLiteral("Temp.Mdb"));
  QElapsedTimer relógio;
  relógio.start();
  sqlite3* db = nullptr;
  sqlite3* manutenção = nullptr;
  ado::openDatabaseFile(dados + QStringLiteral("Dados.Mdb"), false, &db);
  ado::openDatabaseFile(dados + QStringLiteral("Manutenção.Mdb"), false, &manutenção);
  const QByteArray temp = (dados + QStringLiteral("Temp.Mdb")).toUtf8();
  sqlite3* novo = nullptr;
  ado::openDatabaseFile(dados + QStringLiteral("Temp.Mdb"), true, &novo);
  Executa(novo,
          "CREATE TABLE tblPergunta (Pergunta TEXT COLLATE JET, Código_Pergunta INTEGER PRIMARY KEY AUTOINCREMENT, "
          "Resposta_Correta TEXT COLLATE JET, Resposta_Incorreta_1 TEXT COLLATE JET, Resposta_Incorreta_2 TEXT COLLATE "
          "JET, Resposta_Incorreta_3 TEXT COLLATE JET, Tipo TEXT COLLATE JET, Já_Comparada INTEGER, Já_Verificada "
          "INTEGER, Pergunta_Original TEXT COLLATE JET);"
          "CREATE INDEX idxCódigo_Pergunta ON tblPergunta (Código_Pergunta);"
          "CREATE INDEX idxPergunta ON tblPergunta (Pergunta);"
          "CREATE INDEX idxPergunta_Original ON tblPergunta (Pergunta_Original);");
  sqlite3_close(novo);
  Executa(db, ("ATTACH DATABASE '" + temp + "' AS pacote").constData());
  sqlite3_stmt* lê = Prepara(db, "SELECT Código_Pergunta, Pergunta, Resposta_Correta, Resposta_Incorreta_1, "
                                 "Resposta_Incorreta_2, Resposta_Incorreta_3, Tipo, Já_Comparada, Já_Verificada "
                                 "FROM main.tblPergunta ORDER BY Código_Pergunta");
  sqlite3_stmt* insere = Prepara(db, "INSERT INTO pacote.tblPergunta (Pergunta, Resposta_Correta, Resposta_Incorreta_1, "
                                     "Resposta_Incorreta_2, Resposta_Incorreta_3, Tipo, Já_Comparada, Já_Verificada, "
                                     "Pergunta_Original) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?1)");
  sqlite3_stmt* carimba =
      Prepara(db, "UPDATE main.tblPergunta SET Pergunta_Original = ?1 WHERE Código_Pergunta = ?2");
  sqlite3_stmt* audita = Prepara(manutenção, "INSERT INTO tblManutenção_Banco_de_Dados (Manutenção, Usuário, "
                                             "Data_Manutenção, Hora_Manutenção) VALUES (?1, 'Supervisor', 46000, 0.5)");
  Executa(db, "BEGIN IMMEDIATE");
  while (sqlite3_step(lê) == SQLITE_ROW) {
    for (int c = 1; c <= 8; ++c) sqlite3_bind_value(insere, c, sqlite3_column_value(lê, c));
    Passo(insere);
    sqlite3_bind_value(carimba, 1, sqlite3_column_value(lê, 1));
    sqlite3_bind_int64(carimba, 2, sqlite3_column_int64(lê, 0));
    Passo(carimba);
    if (auditoria) {
      sqlite3_bind_text(audita, 1, "Incluindo Registro na tabela tblPergunta", -1, SQLITE_STATIC);
      Passo(audita);
    }
  }
  Executa(db, "COMMIT");
  for (sqlite3_stmt* st : {lê, insere, carimba, audita}) sqlite3_finalize(st);
  sqlite3_close(db);
  sqlite3_close(manutenção);
  return relógio.elapsed() / 1000.0;
}

// The window's export.
double Janela(bool auditoria) {
  QFile::remove(App::Path() + QStringLiteral("/Dados/Temp.Mdb"));
  var_Conexão_Principal->Execute(QStringLiteral("Update tblConfigur Set Monitora_Log_das_Atividades = ") +
                                 (auditoria ? QStringLiteral("True") : QStringLiteral("False")));
  var_Registra_Atividades = auditoria;
  frmPergunta janela;
  janela.Load();
  janela.show();
  QElapsedTimer relógio;
  relógio.start();
  janela.cmdExportação_Click();
  const double segundos = relógio.elapsed() / 1000.0;
  janela.Unload();
  return segundos;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication aplicação(argc, argv);
  const int quantidade = argc > 1 ? std::atoi(argv[1]) : 10000;
  QTemporaryDir pasta(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/quiribo-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/quiribo-XXXXXX"));
  QDir(pasta.path()).mkpath(QStringLiteral("Dados"));
  App::setPath(pasta.path());
  // The program's own desktop for events, pointer and clock: a loop lets events through as the
  // program does; boxes are answered with OK.
  bancada::Mesa mesa;
  desktop::install(&mesa);
  Reinicia_Estado_Compartilhado();
  Início();  // the first start builds the databases and ends the program
  Reinicia_Estado_Compartilhado();
  if (Início()) return 1;  // the second opens the connections
  var_Usuário_Atual = QStringLiteral("Supervisor");
  Acrescenta_Perguntas(quantidade);
  std::printf("folder: %s, %d questions\n", qPrintable(pasta.path()), quantidade);

  int resultado = 0;
  try {
    for (const bool auditoria : {false, true}) {
      bancada::Medida medida;
      for (int vez = bancada::Rodadas(auditoria ? 3 : 5); vez > 0; --vez) {
        const double janela = Janela(auditoria);
        medida.acrescenta(janela, Simples(auditoria));
      }
      medida.imprime(auditoria ? "export, audit on" : "export, audit off", "window", "plain", "s", 2);
    }
  } catch (const std::exception& e) {
    std::printf("plain run failed: %s\n", e.what());
    resultado = 1;
  }
  Reinicia_Estado_Compartilhado();
  desktop::install(nullptr);
  return resultado;
}
