// Stepping through a register's records and a search result, and showing the record a search chose.
#include <gtest/gtest.h>

#include "shared/cadastro.h"
#include "shared/estado.h"
#include "shared/localiza.h"
#include "shared/registros_fixture.h"
#include "shared/tabelas.h"

namespace {

using namespace Funções_Públicas;

// Starts with four questions, codes 1 to 4 with types G, B, G, B, and the main table open on the
// first. A search for type B therefore yields codes 2 and 4, which differ from the row numbers 1
// and 2 within the result.
class MovimentaRegistro : public testsupport::RegistrosTest {
 protected:
  void SetUp() override {
    RegistrosTest::SetUp();
    for (const char* tipo : {"G", "B", "G", "B"})
      insere(QStringLiteral("tblPergunta"),
             {{"Pergunta", QStringLiteral("Pergunta %1").arg(tipo)}, {"Tipo", QString::fromLatin1(tipo)}});
    Abre_Tabela(QStringLiteral("tblPergunta"));
    var_Operação_Atual = QStringLiteral("Consulta");
  }
  // The code is the second field. Codes start at 1, so 0 is free to mean that the recordset stands
  // past its end.
  static int código(const ado::RecordsetPtr& rs) { return rs->EOF_() ? 0 : rs->Fields(1).Value().toInt(); }
  // Fills var_Tabela_Dynaset with the result and leaves var_Tabela_Principal where it was.
  void buscaTipoB() {
    Abre_Tabela_Dynaset(QStringLiteral("Select * From tblPergunta Where Tipo = 'B'"),
                        var_Conexão_Principal->ConnectionString());
  }

  struct Passo {
    // 1 steps back; 2 steps forward, and so does the 7 used in one of the lists.
    std::int16_t direção;
    int código;   // the row the recordset stands on afterwards
    int mensagem;  // the message shown, 0 for none
  };
  // Each step on `tabela`, checking where `movido` stands and what was shown.
  void passos(const ado::RecordsetPtr& tabela, const ado::RecordsetPtr& movido, std::initializer_list<Passo> lista) {
    int n = 0;
    for (const Passo& p : lista) {
      SCOPED_TRACE(++n);
      fake.boxes.clear();
      // The recordset that is moved and the one that is checked are separate arguments, so a step
      // on a search result can be shown to leave the window's table alone.
      Movimenta_Registro(tabela, p.direção);
      EXPECT_EQ(código(movido), p.código);
      EXPECT_EQ(boxes(), p.mensagem ? QStringList{message(p.mensagem)} : QStringList{});
      EXPECT_FALSE(var_Movimentando_Registro);
    }
  }
};

TEST_F(MovimentaRegistro, StepsThroughTheTableAndStopsAtBothEnds) {
  // Starting on code 1, a step back stays there with message 11. Three steps forward reach code 4,
  // a fourth stays there with message 12, and the way back ends in message 11 again.
  passos(var_Tabela_Principal, var_Tabela_Principal,
         {{1, 1, 11}, {2, 2, 0}, {7, 3, 0}, {2, 4, 0}, {2, 4, 12}, {1, 3, 0}, {1, 2, 0}, {1, 1, 0}, {1, 1, 11}});
  EXPECT_EQ(var_Código_Localizado, 0);  // no search result: nothing to hand over
  EXPECT_EQ(fake.pointers.first(), pointer("Alteração.Ico"));
  EXPECT_EQ(fake.pointers.last(), QStringLiteral("0"));
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(MovimentaRegistro, AnEmptyTableHasNothingToStepThrough) {
  // With no rows there is no end to stop at, so both directions give message 9 instead of 11 or
  // 12.
  Abre_Tabela(QStringLiteral("tblUsuário"));
  for (std::int16_t direção : {1, 2}) {
    fake.boxes.clear();
    Movimenta_Registro(var_Tabela_Principal, direção);
    EXPECT_EQ(boxes(), QStringList{message(9)});
    EXPECT_TRUE(var_Tabela_Principal->EOF_());
  }
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(MovimentaRegistro, ASearchResultIsSteppedAndHandsOverItsCodes) {
  buscaTipoB();
  // The last step goes from code 2 to code 4, and this 4 is what var_Código_Localizado must hold
  // afterwards.
  passos(var_Tabela_Dynaset, var_Tabela_Dynaset, {{2, 4, 0}, {2, 4, 12}, {1, 2, 0}, {1, 2, 11}, {2, 4, 0}});
  EXPECT_EQ(var_Código_Localizado, 4);
  EXPECT_EQ(código(var_Tabela_Principal), 1);  // the window's table waits for Localiza_Registro_Dynaset

  Localiza_Registro_Dynaset();
  EXPECT_EQ(var_Tabela_Principal->Index(), QStringLiteral("idxCódigo_Pergunta"));
  EXPECT_EQ(código(var_Tabela_Principal), 4);
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(MovimentaRegistro, AnExhaustedSearchResultIsDroppedAndTheTableStepsAgain) {
  buscaTipoB();
  // Together these two moves put the result past its last row while it stays open.
  var_Tabela_Dynaset->MoveLast();
  var_Tabela_Dynaset->MoveNext();
  // The window shows no record: its table stands past its end.
  Localiza_Registro_Dynaset();
  EXPECT_TRUE(var_Tabela_Principal->EOF_());

  // Stepping an exhausted result gives message 26, closes it and empties its Source.
  Movimenta_Registro(var_Tabela_Dynaset, 2);
  EXPECT_EQ(boxes(), QStringList{message(26)});
  EXPECT_EQ(var_Tabela_Dynaset->Source(), QString());
  EXPECT_EQ(var_Tabela_Dynaset->State(), ado::adStateClosed);

  // The next steps work on the window's table, from past its end back to its last record.
  passos(var_Tabela_Principal, var_Tabela_Principal, {{2, 4, 12}, {1, 3, 0}});
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(MovimentaRegistro, ASearchThatFoundNothingIsDroppedAtTheFirstStep) {
  Abre_Tabela_Dynaset(QStringLiteral("Select * From tblPergunta Where Tipo = 'X'"),
                      var_Conexão_Principal->ConnectionString());
  // The step goes to the empty result, but the position checked is that of the main table, which
  // must still be on code 1.
  passos(var_Tabela_Dynaset, var_Tabela_Principal, {{1, 1, 26}});
  EXPECT_EQ(var_Tabela_Dynaset->Source(), QString());
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(MovimentaRegistro, TheChosenRecordIsShownUnlessTheResultRanOut) {
  enum Resultado { NaLinha, Esgotado, Fechado };
  struct Case {
    const char* operação;
    int contador;
    Resultado resultado;
    int mostrado;  // 0: past the end, no record shown
  };
  for (const Case& c : {Case{"Consulta", 0, NaLinha, 3}, Case{"Consulta", 5, Esgotado, 0},
                        Case{"Inclusão", 0, Esgotado, 0}, Case{"Inclusão", 1, Esgotado, 3},
                        Case{"Alteração", 0, Fechado, 0}}) {
    SCOPED_TRACE(std::string(c.operação) + " " + std::to_string(c.resultado));
    // Opened again for each case, since the one before has moved the table.
    Abre_Tabela(QStringLiteral("tblPergunta"));
    buscaTipoB();
    // Exhausted means open but past the end; the next line covers a result that is closed
    // altogether.
    if (c.resultado == Esgotado) var_Tabela_Dynaset->MoveLast(), var_Tabela_Dynaset->MoveNext();
    if (c.resultado == Fechado) var_Tabela_Dynaset->Close();
    var_Operação_Atual = QString::fromUtf8(c.operação);
    // The counter tells the two exhausted Inclusão cases apart: with 0 no record is shown, with 1
    // the record is. In the Consulta case a counter of 5 does not help.
    var_Contador_Registros = c.contador;
    // Code 3 has type G and is not in the search result, so a table standing on 3 can only have
    // got there through this variable.
    var_Código_Localizado = 3;
    Localiza_Registro_Dynaset();
    EXPECT_EQ(código(var_Tabela_Principal), c.mostrado);
  }
  EXPECT_EQ(fake.pointers.last(), QStringLiteral("0"));
  EXPECT_TRUE(fake.ends.empty());
}

}  // namespace
