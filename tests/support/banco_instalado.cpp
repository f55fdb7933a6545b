/*
 * Gives a test a program folder with installed databases, paying for the long first start only
 * once. Modelo runs that start into a template folder; Instala_Banco copies the result to where
 * App::Path() points, corrects the users' picture folders and runs a second start through
 * Executa_Início. All of it works on process-wide state (the program path, the current desktop,
 * the shared connections), so connections are closed and state reset before the path moves, and
 * the path is set before anything is installed.
 */
#include "support/banco_instalado.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>

#include "database/frmAtualiza_Versão.h"
#include "main/frmLogin.h"
#include "platform/ado/ado.h"
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "shared/estado.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace testsupport {

namespace {

const QStringList Bancos = {QStringLiteral("Dados.Mdb"), QStringLiteral("Manutenção.Mdb")};

// The folder the first start installed into, made on first use.
const QTemporaryDir& Modelo() {
  static std::unique_ptr<QTemporaryDir> modelo;
  if (modelo) return *modelo;
  modelo = std::make_unique<QTemporaryDir>();
  if (!modelo->isValid() || !QDir(modelo->path()).mkpath(QStringLiteral("Dados")))
    throw std::runtime_error("no folder for the installed databases");

  // The run uses the process-wide path and desktop, so the caller's are kept here and put back
  // afterwards; `próprio` lives only in this function and must not stay installed. The shared
  // state is reset on both sides: the run starts fresh, and nothing it left reaches the test.
  const QString pasta = App::Path();
  desktop::Desktop& atual = desktop::current();
  FakeDesktop próprio;
  desktop::install(&próprio);
  App::setPath(modelo->path());
  Reinicia_Estado_Compartilhado();
  const Partida partida = Executa_Início();
  Reinicia_Estado_Compartilhado();
  App::setPath(pasta);
  desktop::install(&atual);
  // A good first start ends the program and shows exactly one box. This is checked after the path
  // and desktop are back, so the exception leaves the caller's own in place.
  if (!partida.encerrou || próprio.boxes.size() != 1)
    throw std::runtime_error("the first start did not install the databases");
  return *modelo;
}

}  // namespace

Partida Executa_Início(const std::function<void(frmAtualiza_Versão&)>& prepara) {
  Partida partida;
  frmAtualiza_Versão janela;
  if (prepara) prepara(janela);
  try {
    janela.Show_Modal();
  } catch (const desktop::ProgramEnded&) {
    partida.encerrou = true;
  }
  // Read outside the try, so the steps are reported for a run that ended the program too.
  partida.passos = janela.Passos_Executados();
  return partida;
}

void Instala_Banco() {
  const QString origem = Modelo().path() + QStringLiteral("/Dados/");
  const QString destino = App::File(QStringLiteral("Dados")) + u'/';
  QDir().mkpath(destino);
  for (const QString& banco : Bancos) {
    // QFile::copy refuses to overwrite, so a database left by an earlier install has to go first.
    QFile::remove(destino + banco);
    if (!QFile::copy(origem + banco, destino + banco)) throw std::runtime_error("the databases were not copied");
  }

  // The template's users point at the template's pictures; an installation here points here.
  {
    auto conexão = ado::make_connection();
    conexão->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=") + destino +
                  QStringLiteral("Dados.Mdb;Jet OLEDB:Database Password=pravo"));
    auto usuários = ado::make_recordset();
    usuários->Open(QStringLiteral("tblUsuário"), conexão, ado::adOpenKeyset, ado::adLockPessimistic,
                   ado::adCmdTableDirect);
    for (; !usuários->EOF_(); usuários->MoveNext()) {
      usuários->Fields("Biblioteca_Imagens_Local").setValue(App::File(QStringLiteral("Ícones")));
      usuários->Fields("Biblioteca_Imagens_Rede").setValue(App::File(QStringLiteral("Ícones")));
      usuários->Update();
    }
    usuários->Close();
    conexão->Close();
  }

  if (Executa_Início().encerrou) throw std::runtime_error("the start on the installed databases ended the program");
}

void Fecha_Conexões() {
  // The list holds addresses, so the assignment below replaces the shared variables themselves.
  for (ado::ConnectionPtr* conexão : {&var_Conexão_Principal, &var_Conexão_Secundária, &var_Conexão_Terciária,
                                      &var_Conexão_Quaternária, &var_Conexão_Temporária, &var_Conexão_Dbf,
                                      &var_Conexão_Manutenção}) {
    if ((*conexão)->State() == ado::adStateOpen) (*conexão)->Close();
    *conexão = ado::make_connection();
  }
}

void Muda_Programa(const QString& programa) {
  // The connections must be closed before the folder is emptied, since they may have files open in
  // it.
  Fecha_Conexões();
  Reinicia_Estado_Compartilhado();
  QDir(programa).removeRecursively();
  for (const char* sub : {"Dados", "Ajuda", "Relatórios", "Sons", "Ícones"})
    if (!QDir(programa).mkpath(QString::fromUtf8(sub))) throw std::runtime_error("the program folder was not made");
  App::setPath(programa);
  Instala_Banco();
}

void Volta_ao_Programa(const QString& programa) {
  Fecha_Conexões();
  Reinicia_Estado_Compartilhado();
  App::setPath(programa);
}

void BancoInstaladoTest::SetUp() {
  EstadoLimpoTest::SetUp();
  Instala_Banco();
  fake.boxes.clear();
  fake.pointers.clear();
  fake.beeps = 0;
  fake.events = 0;
}

void BancoInstaladoTest::TearDown() { EstadoLimpoTest::TearDown(); }

void Entra(frmLogin& janela, const QString& usuário, const QString& senha) {
  janela.Load();
  janela.cboUsuário->setEditText(usuário);
  bool cancela = false;
  janela.cboUsuário_Validate(cancela);
  janela.txtSenha->setText(senha);
  janela.cmdOk_Click();
}

}  // namespace testsupport
