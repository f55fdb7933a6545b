// How long the question checks take on 10,000 questions in 2,000 groups of five that share a correct
// answer, in a program folder installed by the start-up run, with the maker's marker in place.
//  - The duplicate check by the real window (offscreen): the desktop types the first word of each
//    question it is asked about and answers Yes to every pair, so every question is compared and
//    marked. Against a plain run on the same file that makes, for each question, the statements the
//    check makes: the count, the seek of the first unmarked question on its index, the candidates,
//    their count, reading them, and the mark with its audit row (committed on its own); the marks in
//    one transaction. Runs several times (RODADAS, default 3) and prints "duplicidade: window <s> s
//    (<min>-<max>), plain …, ratio <r> (<min>-<max>), median of <n> runs".
//  - One step of the coherence review at 10,000 questions: from OK until the next question is in the
//    panel (the step reopens the table on its index). Prints "revisão: step <s> s (mean of <n>)".
// Run by hand: ./verificacao [questions, default 10000] [folder for the program folder, default /tmp]
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <stdexcept>

#include "comum/conexão.h"
#include "database/frmAtualiza_Versão.h"
#include "platform/ado/ado.h"
#include "platform/ado/sqlite_opener.h"
#include "bancada.h"
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "quiz/frmVerifica_Pergunta.h"
#include "rodadas.h"
#include "shared/estado.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

// The program's own desktop for events, clock and pointer, as the benchmarks share it; it types the
// first word of the question it is asked about and answers Yes to every box.
class Desktop_de_Medição : public bancada::Mesa {
 public:
  int msgBox(const QString&, int, const QString&) override { return ++caixas, desktop::vbYes; }
  QString inputBox(const QString& prompt, const QString&, const QString&) override {
    return prompt.section(QStringLiteral("\r\r"), 1).section(u' ', 0, 0);
  }
};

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

// The questions, in groups of five with one correct answer each, none compared or reviewed.
void Acrescenta_Perguntas(int quantidade) {
  auto conexão = ado::make_connection();
  conexão->Open(Conexão_Dados(QStringLiteral("Dados.Mdb")));
  conexão->Execute(QStringLiteral("Delete From tblPergunta"));
  auto rs = ado::make_recordset();
  rs->Open(QStringLiteral("tblPergunta"), conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  conexão->BeginTrans();
  for (int n = 1; n <= quantidade; ++n) {
    rs->AddNew();
    rs->Fields("Pergunta").setValue(QStringLiteral("Pergunta %1 do grupo %2?").arg(n).arg((n - 1) / 5));
    rs->Fields("Resposta_Correta").setValue(QStringLiteral("Certa %1").arg((n - 1) / 5));
    rs->Fields("Resposta_Incorreta_1").setValue(QStringLiteral("Errada A"));
    rs->Fields("Resposta_Incorreta_2").setValue(QStringLiteral("Errada B"));
    rs->Fields("Resposta_Incorreta_3").setValue(QStringLiteral("Errada C"));
    rs->Fields("Tipo").setValue(QStringLiteral("B"));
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

void Desmarca() {
  var_Conexão_Principal->Execute(QStringLiteral("Update tblPergunta Set Já_Comparada = False, Já_Verificada = False"));
}

// The plain run: the check's statements straight on SQLite.
double Simples(bool auditoria) {
  const QString dados = App::Path() + QStringLiteral("/Dados/");
  QElapsedTimer relógio;
  relógio.start();
  sqlite3* db = nullptr;
  sqlite3* manutenção = nullptr;
  ado::openDatabaseFile(dados + QStringLiteral("Dados.Mdb"), false, &db);
  ado::openDatabaseFile(dados + QStringLiteral("Manutenção.Mdb"), false, &manutenção);
  sqlite3_stmt* conta = Prepara(db, "SELECT Count(*) FROM tblPergunta");
  sqlite3_stmt* procura = Prepara(db, "SELECT Código_Pergunta, Pergunta, Resposta_Correta FROM tblPergunta "
                                      "INDEXED BY \"tblPergunta.idxJá_Comparada\" WHERE Já_Comparada = 0 LIMIT 1");
  sqlite3_stmt* candidatos = Prepara(db, "SELECT * FROM tblPergunta WHERE Resposta_Correta = ?1");
  sqlite3_stmt* quantos = Prepara(db, "SELECT Count(*) FROM tblPergunta WHERE Resposta_Correta = ?1");
  sqlite3_stmt* marca = Prepara(db, "UPDATE tblPergunta SET Já_Comparada = 1 WHERE Código_Pergunta = ?1");
  sqlite3_stmt* audita = Prepara(manutenção, "INSERT INTO tblManutenção_Banco_de_Dados (Manutenção, Usuário, "
                                             "Data_Manutenção, Hora_Manutenção) VALUES (?1, 'Supervisor', 46000, 0.5)");
  Executa(db, "BEGIN IMMEDIATE");
  long long lidos = 0;
  for (;;) {
    sqlite3_step(conta);
    lidos += sqlite3_column_int64(conta, 0);
    sqlite3_reset(conta);
    if (sqlite3_step(procura) != SQLITE_ROW) {
      sqlite3_reset(procura);
      break;
    }
    const long long código = sqlite3_column_int64(procura, 0);
    const QByteArray pergunta = reinterpret_cast<const char*>(sqlite3_column_text(procura, 1));
    const QByteArray resposta = reinterpret_cast<const char*>(sqlite3_column_text(procura, 2));
    sqlite3_reset(procura);
    for (sqlite3_stmt* st : {candidatos, quantos}) sqlite3_bind_text(st, 1, resposta.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(quantos);
    lidos += sqlite3_column_int64(quantos, 0);
    sqlite3_reset(quantos);
    while (sqlite3_step(candidatos) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(candidatos); ++c) lidos += sqlite3_column_bytes(candidatos, c);
    sqlite3_reset(candidatos);
    sqlite3_bind_int64(marca, 1, código);
    Passo(marca);
    if (auditoria) {
      const QByteArray texto = "Atualizando Pergunta onde Pergunta = " + pergunta;
      sqlite3_bind_text(audita, 1, texto.constData(), -1, SQLITE_TRANSIENT);
      Passo(audita);
    }
  }
  Executa(db, "COMMIT");
  for (sqlite3_stmt* st : {conta, procura, candidatos, quantos, marca, audita}) sqlite3_finalize(st);
  sqlite3_close(db);
  sqlite3_close(manutenção);
  if (lidos == 0) throw std::runtime_error("nothing read");
  return relógio.elapsed() / 1000.0;
}

// The window's duplicate check.
double Janela(int& caixas, Desktop_de_Medição& mesa) {
  frmVerifica_Pergunta janela;
  janela.Load();
  janela.show();
  const int antes = mesa.caixas;
  QElapsedTimer relógio;
  relógio.start();
  janela.cmdVerifica_Duplicidade_Click();
  const double segundos = relógio.elapsed() / 1000.0;
  caixas = mesa.caixas - antes;
  return segundos;
}

// The mean of `passos` review steps.
double Revisão(int passos) {
  frmVerifica_Pergunta janela;
  janela.Load();
  janela.show();
  janela.cmdVerifica_Coerência_Click();
  QElapsedTimer relógio;
  relógio.start();
  for (int i = 0; i < passos; ++i) janela.cmdOk_Click();
  const double segundos = relógio.elapsed() / 1000.0 / passos;
  if (janela.txtPergunta->toPlainText().isEmpty()) throw std::runtime_error("the review showed no question");
  janela.cmdCancelar_Click();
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
  QDir(pasta.path()).mkpath(QStringLiteral("c/Instala/Utilitários"));
  QFile marcador(pasta.path() + QStringLiteral("/c/Instala/Utilitários/Norvale2.Jpg"));
  if (!marcador.open(QIODevice::WriteOnly)) return 1;
  marcador.close();
  qputenv("QUIRIBO_UNIDADES", (pasta.path() + QStringLiteral("/c")).toUtf8());
  App::setPath(pasta.path());
  Desktop_de_Medição mesa;
  desktop::install(&mesa);
  Reinicia_Estado_Compartilhado();
  Início();  // the first start builds the databases and ends the program
  Reinicia_Estado_Compartilhado();
  if (Início()) return 1;  // the second opens the connections
  var_Usuário_Atual = QStringLiteral("Supervisor");
  // Every mark writes its audit row.
  var_Conexão_Principal->Execute(QStringLiteral("Update tblConfigur Set Monitora_Log_das_Atividades = True"));
  var_Registra_Atividades = true;
  Acrescenta_Perguntas(quantidade);
  std::printf("folder: %s, %d questions, audit %s\n", qPrintable(pasta.path()), quantidade,
              var_Registra_Atividades ? "on" : "off");

  int resultado = 0;
  try {
    bancada::Medida medida;
    for (int vez = bancada::Rodadas(3); vez > 0; --vez) {
      int caixas = 0;
      const double janela = Janela(caixas, mesa);
      const int marcadas =
          var_Conexão_Principal->Execute(QStringLiteral("Select Count(*) From tblPergunta Where Já_Comparada"))
              ->Fields(0).Value().toInt();
      Desmarca();
      medida.acrescenta(janela, Simples(var_Registra_Atividades));
      std::printf("(%d questions marked, %d pair boxes)\n", marcadas, caixas);
      Desmarca();
    }
    medida.imprime("duplicidade", "window", "plain", "s", 2);
    const int passos = 20;
    std::printf("revisão: step %.4f s (mean of %d)\n", Revisão(passos), passos);
  } catch (const std::exception& e) {
    std::printf("run failed: %s\n", e.what());
    resultado = 1;
  }
  Reinicia_Estado_Compartilhado();
  desktop::install(nullptr);
  return resultado;
}
