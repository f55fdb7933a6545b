#pragma once
// The databases as a new installation's login leaves them for the user register and the
// configuration window: the configuration row with the audit switch on, the two built-in users
// ("Rezozadu Vodiri" code 1, "Supervisor" code 2), the audit table and the search defaults open. Windows are driven with QTest on the fake desktop;
// the password re-entry is answered by a scripted user.
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <initializer_list>
#include <utility>

#include "shared/estado.h"
#include "shared/mensagens.h"
#include "support/banco_instalado.h"
#include "support/registros.h"

class QAbstractButton;
class QWidget;

namespace usuariotest {

class UsuarioTest : public testsupport::BancoInstaladoTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The shared state a successful login of `usuário` leaves.
  void entra(const QString& usuário);

  // Adds a row to a table of Dados.Mdb, committed at once; gives back its second field (the code).
  int insere(const QString& tabela, testsupport::Valores valores);
  int insereUsuário(const QString& nome, const QString& senha);
  // A rights row; `direitos` four letters T/F: inclusion, alteration, deletion, query.
  int inserePermissão(const QString& rotina, const QString& usuário, const char* direitos);
  // A column of a user's row, read afresh (invalid when there is no such user).
  QVariant doUsuário(const QString& nome, const QString& coluna);
  // The user's rights rows, "Rotina|TFTF", in code order (the name compared trimmed).
  QStringList permissões(const QString& usuário);
  // Rows of tblCritério_de_Consulta, "Tabela|Usuário|c|p|s", in code order.
  QStringList critérios();
  // The texts of the audit rows, in order.
  QStringList manutenções();

  // The prompts of the boxes shown so far, and how message n shows.
  QStringList boxes() const;
  static QString message(int n) { return Mensagem_Sistema(n) + QStringLiteral("!!!"); }

  // Clicks the button; a password re-entry it opens is answered with `senha` (a null text: the
  // user leaves by Sair). Re-entries shown are counted in `reentradas`.
  void clica(QAbstractButton* botão, const QString& senha = QStringLiteral("pravo"));
  int reentradas = 0;

  void mostraAtiva(QWidget& janela);
  // Types a text into the focused control, letters outside ASCII included.
  static void digita(QWidget* caixa, const QString& texto);

 private:
  QTimer reentrada_;
  QString senha_;
};

}  // namespace usuariotest
