// How long the first start of this version takes on a database that an old version (1.0.3) left with
// many questions: the start-up run goes through every step above 1.0.3, four of them passing over
// every question (each row locked, saved and committed on its own), then writes the new version
// and ends the program.
// Run by hand: ./primeiro_inicio [questions, default 50000] [folder for the program folder, default /tmp]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

#include "database/frmAtualiza_Versão.h"
#include "platform/ado/ado.h"
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "shared/estado.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

// A desktop that answers every box with OK and lets the program's end return to the benchmark.
class Desktop_de_Medição : public desktop::Desktop {
 public:
  int caixas = 0;
  int msgBox(const QString&, int, const QString&) override { return ++caixas, desktop::vbOK; }
  QString inputBox(const QString&, const QString&, const QString& value) override { return value; }
  QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString folderName(const QString&, const QString&) override { return {}; }
  bool shellOpen(const QString&) override { return true; }
  bool startProgram(const QString&, const QStringList&) override { return true; }
  void playSound(const QString&) override {}
  void beep() override {}
  void sleep(int milliseconds) override { QThread::msleep(static_cast<unsigned long>(milliseconds)); }
  void doEvents() override { QCoreApplication::processEvents(); }
  QDateTime now() override { return QDateTime::currentDateTime(); }
  void randomize() override {}
  void randomize(double) override {}
  float rnd() override { return 0.5f; }
  void setMousePointer(int, const QString&) override {}
  [[noreturn]] void endProgram(int code) override { throw desktop::ProgramEnded{code}; }
};

// One start of the database window, as the main window shows it; true when it ended the program.
bool Início(int maior, int menor, int revisão, const std::function<void(std::int32_t)>& após_passo = nullptr) {
  Reinicia_Estado_Compartilhado();
  frmAtualiza_Versão janela;
  janela.Versão_Maior = maior;
  janela.Versão_Menor = menor;
  janela.Versão_Revisão = revisão;
  janela.Após_Passo = após_passo;
  try {
    janela.Show_Modal();
  } catch (const desktop::ProgramEnded&) {
    return true;
  }
  return false;
}

void Acrescenta_Perguntas(int quantidade) {
  auto conexão = ado::make_connection();
  conexão->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=") + App::Path() +
                QStringLiteral("\\Dados\\Dados.Mdb;Jet OLEDB:Database Password=pravo"));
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
    rs->Fields("Usuário").setValue(QStringLiteral("Supervisor"));
    rs->Fields("Tipo").setValue(n % 2 ? QStringLiteral("B") : QStringLiteral("G"));
    rs->Update();
  }
  conexão->CommitTrans();
  rs->Close();
  conexão->Close();
}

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
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication aplicação(argc, argv);
  const int quantidade = argc > 1 ? std::atoi(argv[1]) : 50000;
  QTemporaryDir pasta(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/quiribo-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/quiribo-XXXXXX"));
  QDir(pasta.path()).mkpath(QStringLiteral("Dados"));
  App::setPath(pasta.path());
  Desktop_de_Medição mesa;
  desktop::install(&mesa);

  if (!Início(1, 0, 3)) return 1;
  Acrescenta_Perguntas(quantidade);
  std::printf("folder: %s\n", qPrintable(pasta.path()));
  std::printf("a database of version 1.0.3 with %d questions\n", quantidade);

  QElapsedTimer relógio, passo;
  relógio.start();
  passo.start();
  const bool encerrou = Início(App::Major(), App::Minor(), App::Revision(), [&](std::int32_t limiar) {
    const qint64 ms = passo.restart();
    if (ms >= 100) std::printf("  step %d: %.2f s\n", limiar, ms / 1000.0);
  });
  const double segundos = relógio.elapsed() / 1000.0;
  Reinicia_Estado_Compartilhado();

  const QString perguntas = Consulta(QStringLiteral("Select Count (*) From tblPergunta"));
  const QString gerais = Consulta(QStringLiteral("Select Count (*) From tblPergunta Where Tipo = 'G' And "
                                                 "Pergunta_Original = '' And Já_Comparada = False"));
  const QString versão = Consulta(QStringLiteral("Select Versão_Maior, Versão_Menor, Versão_Revisão From tblConfigur"));
  std::printf("first start of %s: %.1f s (%.2f ms a question); %s questions, %s of them converted, version %s\n",
              qPrintable(App::Version()), segundos, segundos * 1000 / quantidade, qPrintable(perguntas),
              qPrintable(gerais), qPrintable(versão));
  desktop::install(nullptr);
  const QString esperado = QString::number(quantidade);
  return encerrou && mesa.caixas == 2 && perguntas == esperado && gerais == esperado && versão == QStringLiteral("4|14|10")
             ? 0
             : 2;
}
