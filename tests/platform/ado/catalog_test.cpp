// The schema round trip: a database created and changed through the catalog the way the start-up
// run does it, then read back from a fresh connection.
#include <QFile>
#include <gtest/gtest.h>

#include "platform/ado/ado_fixture.h"
#include "platform/desktop/app.h"

using namespace adotest;
using ado::adBoolean;
using ado::adDate;
using ado::adDouble;
using ado::adInteger;
using ado::adLongVarWChar;
using ado::adWChar;

namespace {

class CatalogTest : public AdoTest {};

// Builds the schema, alters it while some tables hold rows, closes the connection and compares the
// whole schema as one text, so that a lost, extra or misplaced item anywhere shows up.
TEST_F(CatalogTest, SchemaBuiltStepByStepReadsBackAsBuilt) {
  auto connection = createDatabase();
  buildTable(catalog, "tblConfigur",
             {{"Razão_Social", adWChar, 50}, {"Versão_Maior", adInteger}, {"Versão_Menor", adInteger},
              {"Versão_Revisão", adInteger}});
  buildTable(catalog, "tblUsuário",
             {{"Usuário", adWChar, 20}, {"Código_Usuário", adInteger, 0, true}, {"Senha", adInteger}},
             {"idxCódigo_Usuário:Código_Usuário"}, {"idxUsuário:1:Usuário"});
  // The key of kind 3 must come back as a unique index and as a key of the same name, where kind 1
  // comes back as primary.
  buildTable(catalog, "tblEstado",
             {{"Estado", adWChar, 20}, {"Código_Estado", adInteger, 0, true}, {"Iniciais_Estado", adWChar, 2}},
             {"idxCódigo_Estado:Código_Estado"}, {"idxInciiais_Estado:3:Iniciais_Estado"});
  buildTable(catalog, "tblPontuação", {{"Jogador", adWChar, 50}, {"Pontuação", adInteger}}, {"idxPontuação:Pontuação"});
  buildTable(catalog, "tblPergunta",
             {{"Pergunta", adWChar, 124}, {"Código_Pergunta", adInteger, 0, true}, {"Resposta_Correta", adWChar, 50},
              {"Usuário", adWChar, 20}, {"Tipo", adWChar, 1}},
             {"idxCódigo_Pergunta:Código_Pergunta", "idxPergunta:Pergunta"});
  buildTable(catalog, "tblPermissão",
             {{"Rotina", adWChar, 50}, {"Código_Permissão", adInteger, 0, true}, {"Permissão_De_Inclusão", adBoolean}},
             {"idxCódigo_Permissão:Código_Permissão"});
  // A key over two columns: the order Tabela, Usuário must survive the round trip.
  buildTable(catalog, "tblCritério_de_Consulta",
             {{"Tabela", adWChar, 50}, {"Código_Critério_de_Consulta", adInteger, 0, true}, {"Usuário", adWChar, 20}},
             {"idxCódigo_Critério_de_Consulta:Código_Critério_de_Consulta"}, {"idxTabela_Usuário:1:Tabela,Usuário"});
  // The values after the type are size, auto-increment and allow-zero-length. Materiais therefore
  // must read back with AZL, and Instruções, of the same type, without it.
  buildTable(catalog, "tblDinâmica",
             {{"Dinâmica", adWChar, 50}, {"Código_Dinâmica", adInteger, 0, true},
              {"Materiais", adLongVarWChar, 0, false, true}, {"Instruções", adLongVarWChar}},
             {"idxCódigo_Dinâmica:Código_Dinâmica"}, {"idxDinâmica:1:Dinâmica"});
  // Made here so that the search near the end of the changes has a table to find and delete.
  buildTable(catalog, "tblManutenção_Banco_de_Dados", {{"Manutenção", adWChar, 100}});
  // These rows go in before the columns change, so the steps below must carry stored data along.
  // Columns not named here are left unset.
  connection->Execute("Insert Into tblPergunta (Pergunta, Tipo) Values ('Quem?', 'B')");
  connection->Execute("Insert Into tblConfigur (Razão_Social) Values ('x')");

  // The column-addition sequence, on stored tables that hold rows.
  auto table = catalog->Tables("tblPergunta");
  table->Columns().Append("Já_Comparada", adBoolean);
  table->Columns().Append("Pergunta_Original", adWChar, 124);
  // Set on a column the stored table already has, unlike in buildTable, where the property
  // precedes the table's append. The AZL expected below shows that it reaches the file.
  table->Columns("Pergunta_Original").Properties("Jet OLEDB:Allow Zero Length").setValue(true);
  auto index = ado::make_index();
  index->setName("idxPergunta_Original");
  index->Columns().Append("Pergunta_Original");
  table->Indexes().Append(index);
  // This column can go because no index or key covers it; dropping an indexed one is refused, as
  // the next test shows.
  table->Columns().Delete("Usuário");
  table = catalog->Tables("tblConfigur");
  // Distrito is added and dropped again around another addition. It must leave no trace, while
  // Monitora_Log_das_Atividades, added after it, must stay.
  table->Columns().Append("Distrito", adInteger);
  table->Columns().Append("Monitora_Log_das_Atividades", adBoolean);
  table->Columns().Delete("Distrito");
  // Widens the column by SQL on the connection, not through the catalog: 50 becomes 100, and the
  // expected text has 130(100).
  connection->Execute("Alter Table tblPermissão Alter Column Rotina text (100)");

  // The score column changed from long to double, as the last step does it.
  table = catalog->Tables("tblPontuação");
  // The order matters: the index goes first because an indexed column cannot be dropped, and it is
  // made anew once the column exists again. The type read back changes from 3 to 5.
  table->Indexes().Delete("idxPontuação");
  table->Columns().Delete("Pontuação");
  table->Columns().Append("Pontuação", adDouble);
  index = ado::make_index();
  index->setName("idxPontuação");
  index->Columns().Append("Pontuação");
  table->Indexes().Append(index);

  buildTable(catalog, "tblPergunta_Já_Mostrada", {{"Código_Pergunta", adInteger}, {"Data_Jogo", adDate}});
  // The table is looked for before it is deleted, since deleting a missing one raises
  // adErrItemNotFound. The loop ends right after the deletion, so it does not go on over positions
  // that have changed.
  for (int i = 0; i < catalog->Tables().Count(); ++i) {
    if (catalog->Tables(i)->Name() == "tblManutenção_Banco_de_Dados") {
      catalog->Tables().Delete("tblManutenção_Banco_de_Dados");
      break;
    }
  }
  connection->Close();

  // Read back through a new connection and catalog.
  catalog.reset();
  // With the old catalog reset, openDatabase makes a new one here, so the description comes from
  // the file and not from objects kept in memory.
  auto again = openDatabase();
  // Tables come back in name order, not creation order: tblPergunta_Já_Mostrada, made last,
  // follows tblPergunta. Columns keep the order in which they were added. The number after a
  // column is its ADO type, such as 130 for adWChar, 11 for adBoolean or 203 for adLongVarWChar. A
  // key shows twice, once as the index behind it and once as the key.
  EXPECT_EQ(describe(catalog).toStdString(),
            "tblConfigur\n"
            "  Razão_Social 130(50)\n"
            "  Versão_Maior 3\n"
            "  Versão_Menor 3\n"
            "  Versão_Revisão 3\n"
            "  Monitora_Log_das_Atividades 11\n"
            "tblCritério_de_Consulta\n"
            "  Tabela 130(50)\n"
            "  Código_Critério_de_Consulta 3 AI\n"
            "  Usuário 130(20)\n"
            "  index idxCódigo_Critério_de_Consulta (Código_Critério_de_Consulta)\n"
            "  index idxTabela_Usuário (Tabela,Usuário) primary\n"
            "  key idxTabela_Usuário kind 1 (Tabela,Usuário)\n"
            "tblDinâmica\n"
            "  Dinâmica 130(50)\n"
            "  Código_Dinâmica 3 AI\n"
            "  Materiais 203 AZL\n"
            "  Instruções 203\n"
            "  index idxCódigo_Dinâmica (Código_Dinâmica)\n"
            "  index idxDinâmica (Dinâmica) primary\n"
            "  key idxDinâmica kind 1 (Dinâmica)\n"
            "tblEstado\n"
            "  Estado 130(20)\n"
            "  Código_Estado 3 AI\n"
            "  Iniciais_Estado 130(2)\n"
            "  index idxCódigo_Estado (Código_Estado)\n"
            "  index idxInciiais_Estado (Iniciais_Estado) unique\n"
            "  key idxInciiais_Estado kind 3 (Iniciais_Estado)\n"
            "tblPergunta\n"
            "  Pergunta 130(124)\n"
            "  Código_Pergunta 3 AI\n"
            "  Resposta_Correta 130(50)\n"
            "  Tipo 130(1)\n"
            "  Já_Comparada 11\n"
            "  Pergunta_Original 130(124) AZL\n"
            "  index idxCódigo_Pergunta (Código_Pergunta)\n"
            "  index idxPergunta (Pergunta)\n"
            "  index idxPergunta_Original (Pergunta_Original)\n"
            "tblPergunta_Já_Mostrada\n"
            "  Código_Pergunta 3\n"
            "  Data_Jogo 7\n"
            "tblPermissão\n"
            "  Rotina 130(100)\n"
            "  Código_Permissão 3 AI\n"
            "  Permissão_De_Inclusão 11\n"
            "  index idxCódigo_Permissão (Código_Permissão)\n"
            "tblPontuação\n"
            "  Jogador 130(50)\n"
            "  Pontuação 5\n"
            "  index idxPontuação (Pontuação)\n"
            "tblUsuário\n"
            "  Usuário 130(20)\n"
            "  Código_Usuário 3 AI\n"
            "  Senha 3\n"
            "  index idxCódigo_Usuário (Código_Usuário)\n"
            "  index idxUsuário (Usuário) primary\n"
            "  key idxUsuário kind 1 (Usuário)\n");
  // A yes/no column added to a table with rows gives them False; the stored row kept its values.
  EXPECT_EQ(column(again, "Select * From tblPergunta", "Já_Comparada"), QStringList{"false"});
  // Checks that the text inserted before the columns were added and dropped is still in its own
  // column.
  EXPECT_EQ(column(again, "Select * From tblPergunta", "Pergunta"), QStringList{"Quem?"});
  // The file is an SQLite database under Jet's name.
  QFile file(App::File("Dados\\Dados.Mdb"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The SQLite header is 16 bytes long, this text and a closing zero byte; reading 15 leaves the
  // zero out of the comparison.
  EXPECT_EQ(file.read(15), QByteArray("SQLite format 3"));
}

// Runs each refused change against one database and compares the error number raised. The cases
// share the table and run in order, so a change wrongly accepted could also upset later cases and
// the counts at the end.
TEST_F(CatalogTest, CatalogRefusesWhatJetRefuses) {
  auto connection = createDatabase();
  buildTable(catalog, "tblUsuário", {{"Usuário", adWChar, 20}, {"Código_Usuário", adInteger, 0, true}},
             {"idxCódigo_Usuário:Código_Usuário"}, {"idxUsuário:1:Usuário"});
  // This stored value has 10 letters, which is what makes the narrowing to text (5) in the last
  // case fail.
  connection->Execute("Insert Into tblUsuário (Usuário) Values ('Supervisor')");
  auto table = catalog->Tables("tblUsuário");

  struct Case {
    const char* what;
    std::function<void()> run;
    int number;
  };
  // Several names differ from the stored ones just in case, such as TBLUSUÁRIO for tblUsuário.
  // They must still count as the same name, accented letters included.
  const std::vector<Case> cases = {
      {"a second table of the same name",
       [&] { buildTable(catalog, "TBLUSUÁRIO", {{"X", adInteger}}); }, ado::errTableExists},
      {"a column that exists", [&] { table->Columns().Append("usuário", adWChar, 5); }, ado::errColumnExists},
      {"dropping an indexed column", [&] { table->Columns().Delete("Usuário"); }, ado::errGeneral},
      {"dropping a column that is not there", [&] { table->Columns().Delete("Nada"); }, ado::adErrItemNotFound},
      {"an index on a missing column",
       [&] {
         auto i = ado::make_index();
         i->setName("idxNada");
         i->Columns().Append("Nada");
         // Until this append the index belongs to no table, so its column name cannot be checked
         // against one any earlier.
         table->Indexes().Append(i);
       },
       ado::adErrItemNotFound},
      {"an index name the table has", [&] {
         // The column exists, so the name is what gets refused. It is taken by the index behind
         // the primary key, which shows that keys and plain indexes share their names.
         auto i = ado::make_index();
         i->setName("IDXUSUÁRIO");
         i->Columns().Append("Usuário");
         table->Indexes().Append(i);
       }, ado::errGeneral},
      {"a missing table", [&] { catalog->Tables("tblNada"); }, ado::adErrItemNotFound},
      {"deleting a missing table", [&] { catalog->Tables().Delete("tblNada"); }, ado::adErrItemNotFound},
      {"a property before the parent catalog",
       [&] {
         // No parent catalog is set on purpose: the column is there, but its provider property
         // cannot be found. The table is never appended, so it does not reach the database.
         auto t = ado::make_table();
         t->setName("tblX");
         t->Columns().Append("C", adInteger);
         t->Columns("C").Properties("AutoIncrement").setValue(true);
       },
       ado::adErrItemNotFound},
      {"a provider property that does not exist",
       [&] { table->Columns("Usuário").Properties("Nullable"); }, ado::adErrItemNotFound},
      {"creating a database that exists", [&] { ado::make_catalog()->Create(createString("Dados.Mdb")); },
       ado::errDatabaseExists},
      {"a text column wider than 255", [&] { buildTable(catalog, "tblLargo", {{"T", adWChar, 300}}); },
       ado::adErrInvalidArgument},
      {"shortening a text below a stored value",
       [&] { connection->Execute("Alter Table tblUsuário Alter Column Usuário text (5)"); }, ado::errGeneral},
  };
  // A change that raises nothing yields 0 and fails its case. EXPECT lets the remaining cases run,
  // and the text names the one that failed.
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.run), c.number) << c.what;
  // Nothing of the refused changes stayed.
  EXPECT_EQ(catalog->Tables().Count(), 1);
  EXPECT_EQ(catalog->Tables("tblUsuário")->Columns().Count(), 2);
  // Still the width given at creation, so the refused narrowing to 5 left the definition as it
  // was.
  EXPECT_EQ(catalog->Tables("tblUsuário")->Columns("Usuário").DefinedSize(), 20);
}

// Follows one catalog object across two files, to show which database it speaks for after a
// creation, after a change of connection and after that connection closes.
TEST_F(CatalogTest, CreateLeavesTheCatalogOnTheNewFileAndActiveConnectionMovesIt) {
  auto main = createDatabase("Dados.Mdb");
  buildTable(catalog, "tblConfigur", {{"Razão_Social", adWChar, 50}});
  // Called on the catalog directly, because the fixture's createDatabase would put a new catalog
  // in its place and set its connection, hiding what Create alone does.
  catalog->Create(createString("Manutenção.Mdb"));
  buildTable(catalog, "tblManutenção_Banco_de_Dados", {{"Manutenção", adWChar, 100}});
  // The first table is the one just built, not tblConfigur, so the catalog has left Dados.Mdb
  // although that connection is still open.
  EXPECT_EQ(catalog->Tables(0)->Name(), "tblManutenção_Banco_de_Dados");
  catalog->setActiveConnection(main);
  EXPECT_EQ(catalog->Tables().Count(), 1);
  EXPECT_EQ(catalog->Tables(0)->Name(), "tblConfigur");
  main->Close();
  // The catalog holds no usable copy of the schema once its connection is closed: even a count
  // raises adErrObjectClosed.
  EXPECT_EQ(errorOf([&] { catalog->Tables().Count(); }), ado::adErrObjectClosed);
}

}  // namespace
