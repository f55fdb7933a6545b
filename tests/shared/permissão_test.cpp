// The rights of a user on a guarded window, read from (and written to) tblPermissão.
#include <gtest/gtest.h>

#include "shared/estado.h"
#include "shared/permissão.h"
#include "shared/registros_fixture.h"
#include "shared/tabelas.h"

namespace {

using namespace Funções_Públicas;

// Rights written as four letters, include, alter, delete and query: "TFTF".
QString Letras(bool inclusão, bool alteração, bool exclusão, bool consulta) {
  // The letters follow the order of the arguments, so direitos, linhas and the expected strings
  // can be compared directly.
  QString s;
  for (bool b : {inclusão, alteração, exclusão, consulta}) s += b ? u'T' : u'F';
  return s;
}

class Permissão : public testsupport::RegistrosTest {
 protected:
  // Reads the four shared flags in which Verifica_Permissão_De_Acesso leaves its answer; they keep
  // the previous answer until the next call.
  QString direitos() const {
    return Letras(var_Permite_Inclusão, var_Permite_Alteração, var_Permite_Exclusão, var_Permite_Consulta);
  }
  // Stores a row directly, without the code under test, and returns its code. The string needs
  // four letters; anything but T counts as a refused right.
  int guarda(const char* rotina, const char* usuário, const char* letras) {
    const QString l = QString::fromLatin1(letras);
    return insere(QStringLiteral("tblPermissão"), {{"Rotina", QString::fromUtf8(rotina)},
                                                   {"Usuário", QString::fromUtf8(usuário)},
                                                   {"Permissão_De_Inclusão", l[0] == u'T'},
                                                   {"Permissão_De_Alteração", l[1] == u'T'},
                                                   {"Permissão_De_Exclusão", l[2] == u'T'},
                                                   {"Permissão_De_Consulta", l[3] == u'T'}});
  }
  // Every row of the table: "Rotina|Usuário|TFTF", in code order.
  QStringList linhas() const {
    QStringList out;
    // A fresh query on the main connection shows what is really stored, independent of the row on
    // which var_Tabela_Secundária stands. Ordering by code lists the rows as they were added.
    auto rs = var_Conexão_Principal->Execute(QStringLiteral("Select * From tblPermissão Order By Código_Permissão"));
    while (!rs->EOF_()) {
      out << rs->Fields("Rotina").Value().toString() + u'|' + rs->Fields("Usuário").Value().toString() + u'|' +
                 Letras(rs->Fields("Permissão_De_Inclusão").Value().toBool(),
                        rs->Fields("Permissão_De_Alteração").Value().toBool(),
                        rs->Fields("Permissão_De_Exclusão").Value().toBool(),
                        rs->Fields("Permissão_De_Consulta").Value().toBool());
      rs->MoveNext();
    }
    return out;
  }
  // User and window are handed over through globals, so both must be set before the call.
  void verifica(const char* usuário, const char* rotina) {
    var_Usuário_Atual = QString::fromUtf8(usuário);
    var_Rotina_Atual = QString::fromUtf8(rotina);
    Verifica_Permissão_De_Acesso();
  }
};

// No pair of user and window appears twice in the cases, so each call has to add a row. Supervisor
// gets TTTT on both windows tried; Rezozadu Vodiri gets TTTT on frmConfiguração but the same FTFT
// as Ana on frmUsuário.
TEST_F(Permissão, AMissingRowIsAddedWithTheDefaultRights) {
  struct Case {
    const char* usuário;
    const char* rotina;
    const char* direitos;
  };
  // The first case meets an empty table.
  const Case casos[] = {
      {"Ana", "frmConfiguração", "FFFF"},
      {"Supervisor", "frmUsuário", "TTTT"},
      {"Rezozadu Vodiri", "frmUsuário", "FTFT"},
      {"Ana", "frmUsuário", "FTFT"},
      {"Supervisor", "frmDinâmica", "TTTT"},
      {"Rezozadu Vodiri", "frmConfiguração", "TTTT"},
      {"supervisor", "frmDinâmica", "FFFF"},  // the privileged names are told apart by case
      {"Ana", "frmDinâmica", "FFFF"},
  };
  QStringList esperadas;
  // The expected rows grow by one per case, which also shows that earlier rows stay untouched.
  // Codes count from 1, so the list's size is the code of the newest row: 3 after the third case.
  for (const Case& c : casos) {
    SCOPED_TRACE(std::string(c.usuário) + " " + c.rotina);
    verifica(c.usuário, c.rotina);
    EXPECT_EQ(direitos(), QString::fromLatin1(c.direitos));
    esperadas << QString::fromUtf8(c.rotina) + u'|' + QString::fromUtf8(c.usuário) + u'|' + QString::fromLatin1(c.direitos);
    EXPECT_EQ(linhas(), esperadas);
    // The secondary table stays on the new row.
    EXPECT_EQ(var_Tabela_Secundária->Fields("Código_Permissão").Value().toInt(), esperadas.size());
  }
  EXPECT_TRUE(fake.ends.empty());
  EXPECT_EQ(fake.pointers.first(), pointer("Alteração.Ico"));
  EXPECT_EQ(fake.pointers.last(), QStringLiteral("0"));
}

TEST_F(Permissão, AStoredRowIsFoundAndPrivilegedUsersGetTheirRightsBack) {
  // Supervisor lacks the delete right here, and the check must give it back and store TTTT.
  guarda("frmDinâmica", "Supervisor", "TTFT");
  // The same user with no rights at all on frmUsuário: this row must stay FFFF.
  const int usuários = guarda("frmUsuário", "Supervisor", "FFFF");
  // The outer blanks in both names must not hide the row from a check for Ana on frmDinâmica.
  const int dinâmica = guarda("frmDinâmica  ", " Ana ", "TFTF");
  // Two rows for the same user and window: the one with the lower code, TTTT, has to win over the
  // FFFF added after it.
  const int primeira = guarda("frmAdaptação", "Ana", "TTTT");
  guarda("frmAdaptação", "Ana", "FFFF");
  guarda("frmdinâmica", "Ana", "TTTT");  // the window's name is told apart by case

  struct Case {
    const char* usuário;
    const char* rotina;
    const char* direitos;
    int código;
  };
  // The expected code shows which stored row was used, where the rights alone could not; 1 is the
  // code of the first row added above.
  for (const Case& c : {Case{"Supervisor", "frmDinâmica", "TTTT", 1}, Case{"Supervisor", "frmUsuário", "FFFF", usuários},
                        Case{"Ana", "frmDinâmica", "TFTF", dinâmica}, Case{"Ana", "frmAdaptação", "TTTT", primeira}}) {
    SCOPED_TRACE(std::string(c.usuário) + " " + c.rotina);
    verifica(c.usuário, c.rotina);
    EXPECT_EQ(direitos(), QString::fromLatin1(c.direitos));
    EXPECT_EQ(var_Tabela_Secundária->Fields("Código_Permissão").Value().toInt(), c.código);
  }
  // Only the Supervisor's reduced row on an ordinary window changed, and it is committed.
  EXPECT_EQ(var_Estado_Transação, QStringLiteral("Finalizou Transação"));
  // The same six rows in the same order: a check that finds a row adds none, and the blanks and
  // the duplicate stay as stored.
  EXPECT_EQ(linhas(), (QStringList{"frmDinâmica|Supervisor|TTTT", "frmUsuário|Supervisor|FFFF",
                                   "frmDinâmica  | Ana |TFTF", "frmAdaptação|Ana|TTTT", "frmAdaptação|Ana|FFFF",
                                   "frmdinâmica|Ana|TTTT"}));
  EXPECT_TRUE(fake.ends.empty());
}

}  // namespace
