// How long the first start of this version takes on a database that an old version (1.0.3) left with
// many questions: the start-up run goes through every step above 1.0.3, four of them passing over
// every question (each row locked, saved and committed on its own), then writes the new version
// and ends the program.
// Run several times (RODADAS, by default 3); each figure is printed as its median (min-max).
// Run by hand: ./primeiro_inicio [questions, default 50000] [folder for the program folder, default /tmp]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

#include "database/frmAtualiza_Versão.h"
#include "platform/ado/ado.h"
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "bancada.h"
#include "rodadas.h"

using namespace Funções_Públicas;

namespace {

// One start of the database window, as the main window shows it; true when it ended the program.
bool Início(int maior, int menor, int revisão, const std::function<void(std::int32_t)>& após_passo = nullptr) {
  // Both starts of a round run in one process, so shared state left by the previous one is cleared
  // before the window is built.
  Reinicia_Estado_Compartilhado();
  frmAtualiza_Versão janela;
  janela.Versão_Maior = maior;
  janela.Versão_Menor = menor;
  janela.Versão_Revisão = revisão;
  janela.Após_Passo = após_passo;
  try {
    janela.Show_Modal();
  } catch (const desktop::ProgramEnded&) {
    // The end of the program arrives here as an exception, which lets the benchmark outlive it and
    // go on measuring; other exceptions pass through.
    return true;
  }
  return false;
}

// Adds rows through a keyset recordset opened on the table itself. Rows already there stay, and
// main later expects the count to equal `quantidade`, so the table must be empty beforehand.
void Acrescenta_Perguntas(int quantidade) {
  auto conexão = ado::make_connection();
  conexão->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=") + App::Path() +
                QStringLiteral("\\Dados\\Dados.Mdb;Jet OLEDB:Database Password=pravo"));
  auto rs = ado::make_recordset();
  rs->Open(QStringLiteral("tblPergunta"), conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  // A single transaction spans all the inserts, so the filling does not commit row by row.
  conexão->BeginTrans();
  for (int n = 1; n <= quantidade; ++n) {
    rs->AddNew();
    rs->Fields("Pergunta").setValue(QStringLiteral("Pergunta número %1?").arg(n));
    rs->Fields("Resposta_Correta").setValue(QStringLiteral("Certa %1").arg(n));
    rs->Fields("Resposta_Incorreta_1").setValue(QStringLiteral("Errada A"));
    rs->Fields("Resposta_Incorreta_2").setValue(QStringLiteral("Errada B"));
    rs->Fields("Resposta_Incorreta_3").setValue(QStringLiteral("Errada C"));
    rs->Fields("Usuário").setValue(QStringLiteral("Supervisor"));
    // Odd numbers get B and even ones G: of 5 questions, 1, 3 and 5 are B. The check in main wants
    // all of them to be G afterwards, so the B rows show whether the conversion ran.
    rs->Fields("Tipo").setValue(n % 2 ? QStringLiteral("B") : QStringLiteral("G"));
    rs->Update();
  }
  conexão->CommitTrans();
  rs->Close();
  conexão->Close();
}

// Joins the fields of the first row with a bar, so a count comes back as "50000" and the version
// as "4|14|10". The query must yield a row, and the values are turned into text before the
// connection closes.
QString Consulta(const QString& sql) {
  auto conexão = ado::make_connection();
  conexão->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=") + App::Path() +
                QStringLiteral("\\Dados\\Dados.Mdb;Jet OLEDB:Database Password=pravo"));
  auto rs = conexão->Execute(sql);
  QStringList campos;
  for (int i = 0; i < rs->Fields().Count(); ++i) campos << rs->Fields(i).Value().toString();
  conexão->Close();
  return campos.join(u'|');
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication is constructed, which is when Qt picks its platform plugin.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication aplicação(argc, argv);
  const int quantidade = argc > 1 ? std::atoi(argv[1]) : 50000;
  const int rodadas = bancada::Rodadas(3);
  bancada::Mesa mesa;
  desktop::install(&mesa);

  bancada::Série inícios;
  // Keyed by step number, so the steps print in ascending order; a series is created when its step
  // first reports.
  std::map<std::int32_t, bancada::Série> passos;
  bool certo = true;
  std::printf("a database of version 1.0.3 with %d questions\n", quantidade);
  for (int rodada = 0; rodada < rodadas; ++rodada) {
    // A new folder each round, removed at the end of the iteration, so no round meets a database
    // already upgraded.
    QTemporaryDir pasta(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/quiribo-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/quiribo-XXXXXX"));
    QDir(pasta.path()).mkpath(QStringLiteral("Dados"));
    App::setPath(pasta.path());
    mesa.caixas = 0;
    // With Dados still empty, this start creates the database as 1.0.3 and must end the program.
    if (!Início(1, 0, 3)) return 1;
    Acrescenta_Perguntas(quantidade);

    QElapsedTimer relógio, passo;
    relógio.start();
    passo.start();
    // Each callback takes the time since the previous one: callbacks at 200 and 500 ms give 0.2
    // and 0.3 s. Work after the last callback counts only in the total.
    const bool encerrou = Início(App::Major(), App::Minor(), App::Revision(), [&](std::int32_t limiar) {
      passos[limiar].acrescenta(passo.restart() / 1000.0);
    });
    inícios.acrescenta(relógio.elapsed() / 1000.0);
    Reinicia_Estado_Compartilhado();

    const QString perguntas = Consulta(QStringLiteral("Select Count (*) From tblPergunta"));
    const QString gerais = Consulta(QStringLiteral("Select Count (*) From tblPergunta Where Tipo = 'G' And "
                                                   "Pergunta_Original = '' And Já_Comparada = False"));
    const QString versão = Consulta(QStringLiteral("Select Versão_Maior, Versão_Menor, Versão_Revisão From tblConfigur"));
    const QString esperado = QString::number(quantidade);
    // The two boxes are counted over both starts of the round. The version literal has to match
    // what App reports, so it changes with the program's version. A failed round still counts in
    // the timings, but makes the exit code 2.
    if (!encerrou || mesa.caixas != 2 || perguntas != esperado || gerais != esperado || versão != QStringLiteral("4|14|10")) {
      std::printf("run %d: ended %d, %d boxes, %s questions, %s of them converted, version %s\n", rodada + 1, encerrou,
                  mesa.caixas, qPrintable(perguntas), qPrintable(gerais), qPrintable(versão));
      certo = false;
    }
  }
  for (const auto& [limiar, série] : passos)
    if (série.mediana() >= 0.1) bancada::Imprime_Série(QByteArray("  step " + QByteArray::number(limiar)).constData(), série);
  const QByteArray nome = "first start of " + App::Version().toUtf8();
  bancada::Imprime_Série(nome.constData(), inícios);
  // Seconds to milliseconds per question: 30 s over 50000 questions prints 0.60.
  std::printf("  %.2f ms a question (median)\n", inícios.mediana() * 1000 / quantidade);
  desktop::install(nullptr);
  return certo ? 0 : 2;
}
