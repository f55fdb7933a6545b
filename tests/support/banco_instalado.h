#pragma once
// A program folder whose databases were installed by the real start-up run of the database window
// at the program's version, with every connection open as the run leaves them: Dados.Mdb with every
// table, the two built-in users ("Rezozadu Vodiri" / "quarnet", "Supervisor" / "pravo") and the 28
// states, Manutenção.Mdb with its empty audit table, the seven connections open, var_Tabela_Manutenção
// open on the audit table and var_Catálogo on the main connection.
//
// The first start (which builds everything and ends the program) runs once per test program, into a
// template folder; each test gets a copy of its databases and then a second start of its own, which
// opens the connections as a real start does.
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

#include "shared/tabelas_fixture.h"
#include "support/registros.h"

class frmAtualiza_Versão;
class frmLogin;

namespace testsupport {

// One start of the program's database window, shown as the main window shows it. `prepara` may
// set the window up before it is shown.
struct Partida {
  bool encerrou = false;           // the run ended the program (after an upgrade, or an error)
  QList<std::int32_t> passos;      // the thresholds of the schema steps it went through
};
Partida Executa_Início(const std::function<void(frmAtualiza_Versão&)>& prepara = nullptr);

// Puts the installed databases into the program folder App::Path() names and starts there (the
// shared state must be fresh: Reinicia_Estado_Compartilhado). The users' picture folders are those
// an installation in this folder gets.
void Instala_Banco();

// Closes the seven connections and puts fresh ones in their place, as the program has them before its
// database window runs; the rest of the shared state stays as it is.
void Fecha_Conexões();

// Moves the test onto a program folder of its own at `programa` (made with its subfolders; one
// left there by an earlier move is emptied first): the connections are closed, the shared state
// starts anew, and the databases are installed there. A
// test that moved goes back with Volta_ao_Programa(the fixture's folder) before it ends.
void Muda_Programa(const QString& programa);
void Volta_ao_Programa(const QString& programa);

// The login window loaded and answered as a person does: the user typed and left, the password
// typed, OK pressed.
void Entra(frmLogin& janela, const QString& usuário = QStringLiteral("Supervisor"),
           const QString& senha = QStringLiteral("pravo"));

class BancoInstaladoTest : public EstadoLimpoTest, public tabelastest::Consultas {
 protected:
  // After the start, the fake desktop's records are empty: what a test sees is its own doing.
  void SetUp() override;
  void TearDown() override;
};

}  // namespace testsupport
