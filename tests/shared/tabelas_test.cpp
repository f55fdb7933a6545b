// The table openers, the count with its memory, closing a connection and the transactions.
#include <gtest/gtest.h>

#include <functional>

#include "platform/desktop/app.h"
#include "shared/mensagens.h"
#include "shared/tabelas_fixture.h"

using namespace Funções_Públicas;
using tabelastest::BancoTest;

namespace {

// The program's messages break their lines with a bare carriage return, so expected prompts are
// built with it.
const QString CR = QStringLiteral("\r");

// ---- The count query of a text ----

struct Contagem {
  // What a caller hands in, and the whole query expected from it; the loop reads both as UTF-8.
  const char* texto;
  const char* instrução;
};

// Only the text is built here, no database is opened. There is no fixture to reset the shared
// state, so the test does it at both ends: the flags set in its last part would otherwise change
// how later tests count.
TEST(InstruçãoDeContagem, BuildsTheCountOfTheTextsTableAndWherePart) {
  Reinicia_Estado_Compartilhado();
  // 19 characters before the filler, 220 of filler and the closing quote make a condition of 240.
  const QString onde_longo = QStringLiteral("Where Pergunta <> '") + QString(220, u'x') + u'\'';
  // Keywords are matched in any case, but only the start is rewritten and the final Order By
  // dropped. What lies between comes back as written, so an upper case WHERE stays upper case.
  const Contagem casos[] = {
      {"Select * From tblPergunta Where Tipo = 'B' Order By Pergunta",
       "Select Count (*) From tblPergunta Where Tipo = 'B'"},
      {"Select * From tblUsuário Order By Usuário", "Select Count (*) From tblUsuário"},
      {"tblEstado", "Select Count (*) From tblEstado"},
      {"SELECT * FROM tblPergunta WHERE Tipo = 'B' ORDER BY Pergunta",
       "Select Count (*) From tblPergunta WHERE Tipo = 'B'"},
      {"select * from tblPergunta where Tipo = 'B'", "Select Count (*) From tblPergunta where Tipo = 'B'"},
      // A bare text with a condition of its own is counted as it stands.
      {"tblPergunta Where Tipo = 'B'", "Select Count (*) From tblPergunta Where Tipo = 'B'"},
      // No blank after the table name: the whole rest is the name.
      {"Select * From tblPergunta", "Select Count (*) From tblPergunta"},
      // "order by" inside a quoted text is part of the condition.
      {"Select * From tblPergunta Where Pergunta = 'Quem vem em order by?' Order By Pergunta",
       "Select Count (*) From tblPergunta Where Pergunta = 'Quem vem em order by?'"},
      {"Select * From tblPergunta Where Pergunta Like \"%where%\" Order By Tipo",
       "Select Count (*) From tblPergunta Where Pergunta Like \"%where%\""},
      // A text beyond a count: outside a record move it is counted as a bare text.
      {"Select Count (*) From tblPergunta", "Select Count (*) From Select Count (*) From tblPergunta"},
  };
  for (const Contagem& caso : casos)
    EXPECT_EQ(Instrução_de_Contagem(QString::fromUtf8(caso.texto)), QString::fromUtf8(caso.instrução)) << caso.texto;

  // A long where part is kept whole, not cut inside its quotes.
  EXPECT_EQ(Instrução_de_Contagem(QStringLiteral("Select * From tblPergunta ") + onde_longo +
                                  QStringLiteral(" Order By Pergunta")),
            QStringLiteral("Select Count (*) From tblPergunta ") + onde_longo);

  // During a record move that listed rows, a count text is counted from its 22nd character on.
  var_Movimentando_Registro = true;
  var_Contador_Registros = 3;
  // "Select Count (*) From" is 21 characters long, so taking the text from the 22nd keeps the
  // blank after From. With the blank of the new prefix, that makes two.
  EXPECT_EQ(Instrução_de_Contagem(QStringLiteral("Select Count (*) From tblPergunta Where Tipo = 'B'")),
            QStringLiteral("Select Count (*) From  tblPergunta Where Tipo = 'B'"));
  // With no rows listed, the move flag alone changes nothing: the text gets the prefix in front as
  // a bare text does.
  var_Contador_Registros = 0;
  EXPECT_EQ(Instrução_de_Contagem(QStringLiteral("Select Count (*) From tblPergunta")),
            QStringLiteral("Select Count (*) From Select Count (*) From tblPergunta"));
  Reinicia_Estado_Compartilhado();
}

// ---- Counting and its memory ----

using LastrecTest = BancoTest;

// Rows are added between the calls to tell a remembered count from a fresh one: a remembered count
// does not see them.
TEST_F(LastrecTest, CountsTablesAndSearchTextsAndRemembersTheLastText) {
  inserePerguntas({"Um", "Dois", "Três"}, "B");
  inserePerguntas({"Quatro"}, "G");

  EXPECT_EQ(Lastrec("tblPergunta", var_Conexão_Principal), 4);
  // One query sets the working pointer and then "0". Two entries thus stand for one query, and a
  // size still at 2 further down shows that the repeated call ran none.
  EXPECT_EQ(fake.pointers, QStringList({ponteiro("Processamento.Ico"), "0"}));
  EXPECT_EQ(var_Última_Instrução, "tblPergunta");
  EXPECT_EQ(var_Quantidade_Registros, 4);

  // The same text again: the remembered count, no query, the pointer untouched.
  inserePerguntas({"Cinco"});
  // The table holds five rows by now; 4 is the remembered count.
  EXPECT_EQ(Lastrec("tblPergunta", var_Conexão_Principal), 4);
  EXPECT_EQ(fake.pointers.size(), 2);
  EXPECT_EQ(var_Tabela_Contagem->State(), ado::adStateClosed);

  const QString busca = QStringLiteral("SELECT * FROM tblPergunta WHERE Tipo = 'B' ORDER BY Pergunta");
  // The same number, but newly counted: Um, Dois, Três and Cinco are of type B, Quatro is of type
  // G.
  EXPECT_EQ(Lastrec(busca, var_Conexão_Principal), 4);
  EXPECT_EQ(var_Última_Instrução, busca);  // the caller's text, not the query

  // Any opener forgets it; then an empty text equals the emptied memory.
  inserePerguntas({"Seis"});
  Abre_Tabela_Secundária("tblPergunta");
  // Returns the 4 still remembered, though Seis has made it five rows of type B. The next call
  // brings a text that differs from the emptied memory, so it runs the query and gets 5.
  EXPECT_EQ(Lastrec("", var_Conexão_Principal), 4);
  EXPECT_EQ(Lastrec(busca, var_Conexão_Principal), 5);
}

TEST_F(LastrecTest, ACountThatFailsNamesItsTextToTheErrorRoutine) {
  // The end of the program reaches the test as an exception, so the test can go on to read the box
  // that was shown.
  EXPECT_THROW(Lastrec("tblNada", var_Conexão_Principal), desktop::ProgramEnded);
  ASSERT_EQ(fake.boxes.size(), 1u);
  // Only the part with the source, the failing text and the routine is compared; the rest of the
  // prompt may vary.
  EXPECT_TRUE(fake.boxes[0].prompt.contains(QStringLiteral("Código-Fonte: Funções Públicas") + CR + CR +
                                            QStringLiteral("Instrução SQL que apresentou problema: tblNada") + CR +
                                            CR + QStringLiteral("Sub-Rotina ..: Lastrec()")))
      << fake.boxes[0].prompt.toStdString();
}

// ---- Openers ----

struct Abertura {
  const char* nome;
  std::function<void(const QString&)> abre;
  // These are addresses of the shared variables, not copies: an opener replaces the recordset in
  // its role, so the role has to be read again after the call.
  ado::RecordsetPtr* papel;
  ado::ConnectionPtr* conexão;
};

// Each opener in the list is called twice: the first call fills the role, and the second must put
// another object there without closing the first.
TEST_F(LastrecTest, EachOpenerPutsANewRecordsetInItsRoleOnItsConnection) {
  inserePerguntas({"Um"});
  const Abertura aberturas[] = {
      {"Abre_Tabela", Abre_Tabela, &var_Tabela_Principal, &var_Conexão_Principal},
      {"Abre_Tabela_Secundária", Abre_Tabela_Secundária, &var_Tabela_Secundária, &var_Conexão_Secundária},
      {"Abre_Tabela_Terciária", Abre_Tabela_Terciária, &var_Tabela_Terciária, &var_Conexão_Terciária},
      {"Abre_Tabela_Quaternária", Abre_Tabela_Quaternária, &var_Tabela_Quaternária, &var_Conexão_Quaternária},
      {"Abre_Tabela_Temporária", Abre_Tabela_Temporária, &var_Tabela_Temporária, &var_Conexão_Temporária},
      {"Abre_Tabela_Pesquisa", Abre_Tabela_Pesquisa, &var_Tabela_Pesquisa, &var_Conexão_Principal},
      {"Abre_Tabela_Critério_de_Consulta", Abre_Tabela_Critério_de_Consulta, &var_Tabela_Critério_de_Consulta,
       &var_Conexão_Principal},
  };
  for (const Abertura& a : aberturas) {
    SCOPED_TRACE(a.nome);
    a.abre("tblPergunta");
    // This copy keeps the first recordset alive once the role is overwritten, and lets the checks
    // tell a new object from the same one reopened.
    const ado::RecordsetPtr anterior = *a.papel;  // a procedure still reading the role
    // Set to the text about to be opened, so the empty value found afterwards can only come from
    // the opener.
    var_Última_Instrução = "tblPergunta";
    // Drops the pointers of the first call, so exactly one pair is expected from the second.
    fake.pointers.clear();

    a.abre("tblPergunta");
    EXPECT_NE(*a.papel, anterior);
    EXPECT_EQ(anterior->State(), ado::adStateOpen);  // the holder keeps the old one
    EXPECT_EQ((*a.papel)->State(), ado::adStateOpen);
    // Compares the connection objects themselves: another connection to the same file would fail
    // here.
    EXPECT_EQ((*a.papel)->ActiveConnection(), *a.conexão);
    EXPECT_EQ((*a.papel)->LockType(), ado::adLockPessimistic);
    EXPECT_EQ((*a.papel)->Fields("Pergunta").Value().toString(), "Um");
    EXPECT_EQ(var_Última_Instrução, "");
    EXPECT_EQ(fake.pointers, QStringList({ponteiro("Alteração.Ico"), "0"}));
  }

  // The audit opener, on the audit connection.
  Abre_Tabela_Manutenção("tblManutenção_Banco_de_Dados");
  EXPECT_EQ(var_Tabela_Manutenção->ActiveConnection(), var_Conexão_Manutenção);
  EXPECT_EQ(var_Tabela_Manutenção->Source(), "tblManutenção_Banco_de_Dados");

  // The search result opens its own connection from the connection text.
  var_Última_Instrução = "x";
  Abre_Tabela_Dynaset("Select * From tblPergunta Where Tipo = 'B'", var_Conexão_Principal->ConnectionString());
  ASSERT_EQ(var_Tabela_Dynaset->State(), ado::adStateOpen);
  EXPECT_NE(var_Tabela_Dynaset->ActiveConnection(), var_Conexão_Principal);
  EXPECT_EQ(var_Tabela_Dynaset->Fields("Pergunta").Value().toString(), "Um");
  EXPECT_EQ(var_Última_Instrução, "");
}

// ---- Closing a connection ----

TEST_F(LastrecTest, ClosingAConnectionOutsideATransactionOnlyClosesIt) {
  Fechar_Conexão(var_Conexão_Manutenção);
  EXPECT_EQ(var_Conexão_Manutenção->State(), ado::adStateClosed);
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_TRUE(fake.pointers.isEmpty());
  Fechar_Conexão(var_Conexão_Manutenção);  // closed already: nothing happens
  // Open without arguments uses the connection text the object still holds.
  var_Conexão_Manutenção->Open();          // the same object opens again
  EXPECT_EQ(var_Conexão_Manutenção->State(), ado::adStateOpen);
}

TEST_F(LastrecTest, ClosingAConnectionInATransactionTellsTheUserAndRollsBack) {
  inserePerguntas({"Um"});
  // Um was committed before this point over another connection, so only Dois belongs to the
  // transaction.
  Inicia_Transação();
  Abre_Tabela("tblPergunta");
  var_Tabela_Principal->AddNew();
  var_Tabela_Principal->Fields("Pergunta").setValue("Dois");
  var_Tabela_Principal->Update();
  // The begin and the opener have already set pointers; only those of the close are wanted below.
  fake.pointers.clear();

  Fechar_Conexão(var_Conexão_Principal);
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_TRUE(fake.boxes[0].prompt.startsWith(Mensagem_Sistema(28)));
  EXPECT_EQ(var_Estado_Transação, "Desfez Transação");
  EXPECT_EQ(var_Conexão_Principal->State(), ado::adStateClosed);
  // The two pairs are nested: a second icon is set and taken back while the first is still in
  // force, hence the two "0" at the end.
  EXPECT_EQ(fake.pointers, QStringList({ponteiro("Recuperar Backup.Ico"), ponteiro("Alteração.Ico"), "0", "0"}));
  // Only Um is left, as Dois was rolled back. The count goes over the secondary connection because
  // the main one is closed by now.
  EXPECT_EQ(conta("tblPergunta", var_Conexão_Secundária), 1);
}

// ---- Transactions ----

using TransaçãoTest = BancoTest;

// The order of the connections here is the order of the values in Seis and Nenhuma, with the audit
// connection last. A connection added or moved here must be added or moved in both.
std::vector<bool> emTransação() {
  std::vector<bool> estados;
  for (const auto& c : {var_Conexão_Principal, var_Conexão_Secundária, var_Conexão_Terciária, var_Conexão_Quaternária,
                        var_Conexão_Temporária, var_Conexão_Dbf, var_Conexão_Manutenção})
    estados.push_back(c->InTransaction());
  return estados;
}

const std::vector<bool> Seis = {true, true, true, true, true, true, false};
const std::vector<bool> Nenhuma = {false, false, false, false, false, false, false};

// Needs an open var_Tabela_Principal, so Abre_Tabela has to come first. The row joins the
// transaction of that table's connection, if one is running.
void incluiPergunta(const QString& pergunta) {
  var_Tabela_Principal->AddNew();
  var_Tabela_Principal->Fields("Pergunta").setValue(pergunta);
  var_Tabela_Principal->Update();
}

TEST_F(TransaçãoTest, CommitAndRollbackOnlyAfterABeginAndOverSixConnections) {
  // Nothing open: commit and rollback change nothing.
  Finaliza_Transação();
  Desfaz_Transação();
  EXPECT_EQ(var_Estado_Transação, "");
  EXPECT_EQ(emTransação(), Nenhuma);
  EXPECT_TRUE(fake.boxes.empty());

  // Opened before the begin, yet its writes take part in both transactions below, because a
  // transaction belongs to the connection and not to the recordset.
  Abre_Tabela("tblPergunta");
  fake.pointers.clear();
  Inicia_Transação();
  EXPECT_EQ(var_Estado_Transação, "Iniciou Transação");
  EXPECT_EQ(emTransação(), Seis);  // never the audit connection
  EXPECT_EQ(fake.pointers, QStringList({ponteiro("Alteração.Ico"), "0"}));
  incluiPergunta("Um");
  Finaliza_Transação();
  EXPECT_EQ(var_Estado_Transação, "Finalizou Transação");
  EXPECT_EQ(emTransação(), Nenhuma);

  Inicia_Transação();
  incluiPergunta("Dois");
  Desfaz_Transação();
  EXPECT_EQ(var_Estado_Transação, "Desfez Transação");
  EXPECT_EQ(emTransação(), Nenhuma);
  Finaliza_Transação();  // after a rollback: nothing
  EXPECT_EQ(var_Estado_Transação, "Desfez Transação");

  // Um was committed and Dois rolled back. Counting over another connection shows what really
  // reached the database.
  EXPECT_EQ(conta("tblPergunta", var_Conexão_Secundária), 1);
  EXPECT_TRUE(fake.boxes.empty());
}

TEST_F(TransaçãoTest, ASecondBeginRollsBackTheFirstSilently) {
  Abre_Tabela("tblPergunta");
  Inicia_Transação();
  incluiPergunta("Um");
  // The first transaction is still running here with Um in it; the six connections must come out
  // of this call in a new one.
  Inicia_Transação();
  EXPECT_EQ(var_Estado_Transação, "Iniciou Transação");
  EXPECT_EQ(emTransação(), Seis);
  incluiPergunta("Dois");
  Finaliza_Transação();
  EXPECT_TRUE(fake.boxes.empty());
  // Had the second begin committed the first transaction or carried it on, Um would be listed too.
  EXPECT_EQ(adotest::column(var_Conexão_Principal, "Select Pergunta From tblPergunta", "Pergunta"),
            QStringList({"Dois"}));
}

TEST_F(TransaçãoTest, TheResetRollsBackAndClosesWhatIsOpenAndPutsBackTheStartValues) {
  Abre_Tabela("tblPergunta");
  Inicia_Transação();
  incluiPergunta("Um");
  // The reset puts new objects into the shared variables. These copies let the test see that the
  // old ones were closed and not merely dropped.
  const ado::ConnectionPtr antiga = var_Conexão_Principal;
  const ado::RecordsetPtr tabela = var_Tabela_Principal;
  var_Usuário_Atual = "Ana";
  // This and the next values are moved away from their start values (true, 201 lines, 0 in slot
  // 4); otherwise the checks would pass even if the reset did nothing.
  var_Impressão_Retrato = false;
  var_Linhas_Parágrafo.assign(5, "x");
  var_Códigos_Encontrados[4] = 9;

  Reinicia_Estado_Compartilhado();
  EXPECT_EQ(antiga->State(), ado::adStateClosed);
  EXPECT_EQ(tabela->State(), ado::adStateClosed);
  EXPECT_NE(var_Conexão_Principal, antiga);
  EXPECT_EQ(var_Conexão_Principal->State(), ado::adStateClosed);
  EXPECT_EQ(var_Estado_Transação, "");
  EXPECT_EQ(var_Usuário_Atual, "");
  EXPECT_TRUE(var_Impressão_Retrato);
  EXPECT_EQ(var_Linhas_Parágrafo.size(), 201u);
  EXPECT_EQ(var_Códigos_Encontrados[4], 0);

  // The reset leaves the shared connections closed, so the count needs one of its own. Zero rows
  // shows that Um was rolled back, not committed by the close.
  auto conexão = ado::make_connection();
  conexão->Open(adotest::openString("Dados.Mdb"));
  EXPECT_EQ(conta("tblPergunta", conexão), 0);
}

}  // namespace
