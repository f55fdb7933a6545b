// Every SQL text the program writes, run on a small database: the search and lookup statements, the
// counts of Lastrec, the upgrade's Alter Column and the audit pruning's Delete.
#include <gtest/gtest.h>

#include "platform/ado/ado_fixture.h"
#include "platform/ado/jet_sql.h"

using namespace adotest;
using ado::adBoolean;
using ado::adDate;
using ado::adInteger;
using ado::adLongVarWChar;
using ado::adWChar;

namespace {

// Runs the program's SELECT, count, Delete and Alter Column statements on eight small tables and
// compares the rows that come back. SetUp builds the tables and seeds them through the same
// connection the tests use. Auto-increment codes follow the order of the seeds, and many expected
// results are those codes, so moving or adding a seed changes them. The two JetSqlTranslation
// tests open no database: they give texts to translate, parseSingleTableSelect, isSelect and
// parseAlterColumn and check what comes out.
class JetSqlTest : public AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    db = createDatabase();
    buildTable(catalog, "tblPergunta",
               {{"Pergunta", adWChar, 124}, {"Código_Pergunta", adInteger, 0, true}, {"Resposta_Correta", adWChar, 50},
                {"Tipo", adWChar, 1}, {"Já_Verificada", adBoolean}});
    buildTable(catalog, "tblUsuário", {{"Usuário", adWChar, 20}, {"Código_Usuário", adInteger, 0, true}});
    buildTable(catalog, "tblSistema", {{"Sistema", adWChar, 50}, {"Código_Sistema", adInteger, 0, true}});
    buildTable(catalog, "tblAdaptação",
               {{"Data_Solicitação", adDate}, {"Código_Adaptação", adInteger, 0, true}, {"Adaptação", adLongVarWChar}});
    // Código_Pergunta is a plain number here, not an auto-increment one, so the seeds can give 12
    // and 7 themselves.
    buildTable(catalog, "tblPergunta_Já_Mostrada", {{"Código_Pergunta", adInteger}, {"Data_Jogo", adDate}});
    buildTable(catalog, "tblRevelação",
               {{"Palavra_Chave", adLongVarWChar}, {"Código_Revelação", adInteger, 0, true}, {"Quantidade_Linhas", adInteger}});
    buildTable(catalog, "tblManutenção_Banco_de_Dados",
               {{"Manutenção", adWChar, 100}, {"Código_Manutenção_Banco_de_Dados", adInteger, 0, true},
                {"Usuário", adWChar, 20}, {"Data_Manutenção", adDate}, {"Hora_Manutenção", adWChar, 8}});
    // Gets no seeds: the Alter Column test fills it itself and needs its own row to be the first.
    // The 50 of Rotina is the size that test widens.
    buildTable(catalog, "tblPermissão", {{"Rotina", adWChar, 50}, {"Código_Permissão", adInteger, 0, true}});
    // The rows are chosen to catch near misses. Refinaria holds "fin" in the middle, one
    // tblAdaptação row has no date, and in tblPergunta_Já_Mostrada the later date goes in first,
    // so that a lost Order By would show. The four questions get the codes 1 to 4 in this order.
    for (const char* sql : {
             "Insert Into tblPergunta (Pergunta, Resposta_Correta, Tipo) Values ('Quem abriu o mar?', 'Moisés', 'B')",
             "Insert Into tblPergunta (Pergunta, Resposta_Correta, Tipo, Já_Verificada) Values ('Capital do Brasil?', 'Brasília', 'G', True)",
             "Insert Into tblPergunta (Pergunta, Resposta_Correta, Tipo) Values ('Onde MOISÉS nasceu?', 'Egito', 'B')",
             "Insert Into tblPergunta (Pergunta, Resposta_Correta, Tipo) Values ('Árvore do Cerrado?', 'Ipê', 'G')",
             "Insert Into tblUsuário (Usuário) Values ('Supervisor')",
             "Insert Into tblUsuário (Usuário) Values ('Ana')",
             "Insert Into tblSistema (Sistema) Values ('Financeiro')",
             "Insert Into tblSistema (Sistema) Values ('FINANÇAS PESSOAIS')",
             "Insert Into tblSistema (Sistema) Values ('Estoque')",
             "Insert Into tblSistema (Sistema) Values ('Refinaria')",
             "Insert Into tblAdaptação (Data_Solicitação, Adaptação) Values (#3/4/2024#, 'a')",
             "Insert Into tblAdaptação (Data_Solicitação, Adaptação) Values (#3/5/2024#, 'b')",
             "Insert Into tblAdaptação (Adaptação) Values ('c')",
             "Insert Into tblPergunta_Já_Mostrada (Código_Pergunta, Data_Jogo) Values (12, #6/2/2024#)",
             "Insert Into tblPergunta_Já_Mostrada (Código_Pergunta, Data_Jogo) Values (7, #6/1/2024#)",
             "Insert Into tblRevelação (Palavra_Chave, Quantidade_Linhas) Values ('amor, fé', 12)",
             "Insert Into tblRevelação (Palavra_Chave, Quantidade_Linhas) Values ('Esperança, AMOR', 40)",
             "Insert Into tblManutenção_Banco_de_Dados (Manutenção, Usuário, Data_Manutenção) Values ('1', 'Supervisor', #3/4/2024#)",
             "Insert Into tblManutenção_Banco_de_Dados (Manutenção, Usuário, Data_Manutenção) Values ('2', 'Supervisor', #3/5/2024#)",
             "Insert Into tblManutenção_Banco_de_Dados (Manutenção, Usuário, Data_Manutenção) Values ('3', 'Supervisor', #3/7/2024#)",
             "Insert Into tblManutenção_Banco_de_Dados (Manutenção, Usuário, Data_Manutenção) Values ('4', 'Supervisor', #3/8/2024#)",
             "Insert Into tblManutenção_Banco_de_Dados (Manutenção, Usuário, Data_Manutenção) Values ('5', 'Ana', #3/5/2024#)",
         })
      db->Execute(sql);
  }
  ado::ConnectionPtr db;
};

TEST_F(JetSqlTest, EveryStatementTheProgramWritesRuns) {
  struct Case {
    const char* sql;
    const char* field;  // the field listed; empty: the count in the first field
    // The values as text, in the very order the statement gives them. Nothing is sorted before the
    // comparison, so a statement without Order By is expected in insertion order.
    QStringList rows;
  };
  // Sistema >= 'fin' is a starting point, not a prefix test: Refinaria passes because R comes
  // after F, and only Estoque drops out. FINANÇAS precedes Financeiro because ç sorts with c and
  // then a comes before e. Pergunta >= 'A' finds all four questions, Árvore included. The row
  // without a date answers neither < nor =, only is null.
  const std::vector<Case> cases = {
      // Record lookup: prefix and contains searches.
      {"Select * From tblSistema Where Sistema >= 'fin' Order By Sistema", "Sistema", {"FINANÇAS PESSOAIS", "Financeiro", "Refinaria"}},
      {"Select * From tblSistema Where Sistema Like '%fin%'", "Sistema", {"Financeiro", "FINANÇAS PESSOAIS", "Refinaria"}},
      // Counting: the bare table, a table with a condition, a search text's count.
      {"Select Count (*) From tblUsuário", "", {"2"}},
      {"Select Count (*) From tblPergunta Where Tipo = 'B'", "", {"2"}},
      {"Select Count (*) From tblPergunta Where Resposta_Correta = 'moisés'", "", {"1"}},
      // Search texts of the search dialog, one per kind of field.
      {"Select * From tblPergunta Where Tipo = 'B' Order By Pergunta", "Pergunta", {"Onde MOISÉS nasceu?", "Quem abriu o mar?"}},
      {"Select * From tblUsuário Order By Usuário", "Usuário", {"Ana", "Supervisor"}},
      {"Select * From tblPergunta Where Pergunta Like '%Moisés%'", "Código_Pergunta", {"3"}},
      {"Select * From tblPergunta Where Pergunta >= 'A'", "Código_Pergunta", {"1", "2", "3", "4"}},
      {"Select * From tblPergunta Where Código_Pergunta = 2", "Pergunta", {"Capital do Brasil?"}},
      {"Select * From tblPergunta Where Código_Pergunta >= 3", "Código_Pergunta", {"3", "4"}},
      {"Select * From tblPergunta Where Já_Verificada = False", "Código_Pergunta", {"1", "3", "4"}},
      {"Select * From tblPergunta Where Já_Verificada = True", "Código_Pergunta", {"2"}},
      {"Select * From tblAdaptação Where Data_Solicitação<#3/5/2024#", "Adaptação", {"a"}},
      {"Select * From tblAdaptação Where Data_Solicitação=#3/5/2024#", "Adaptação", {"b"}},
      {"Select * From tblAdaptação Where Data_Solicitação is null", "Adaptação", {"c"}},
      // The question draw and the duplicate check.
      {"Select * From tblPergunta_Já_Mostrada Order By Data_Jogo", "Código_Pergunta", {"7", "12"}},
      {"Select * From tblPergunta_Já_Mostrada where Código_Pergunta = 12", "Código_Pergunta", {"12"}},
      {"Select * From tblPergunta Where Resposta_Correta = 'Brasília'", "Pergunta", {"Capital do Brasil?"}},
      // The quotation search.
      {"Select * From tblRevelação Where Quantidade_Linhas < 30", "Código_Revelação", {"1"}},
      {"Select * From tblRevelação Where Palavra_Chave Like '%amor%'", "Código_Revelação", {"1", "2"}},
      {"Select * From tblManutenção_Banco_de_Dados", "Manutenção", {"1", "2", "3", "4", "5"}},
  };
  for (const Case& c : cases) {
    // Declared outside the lambda so that it stays empty when the statement fails; the comparison
    // below then fails as well and names the same SQL.
    QStringList got;
    // Catching the error here lets the loop go on to the remaining statements, so one run shows
    // all those that fail.
    const int error = errorOf([&] {
      if (*c.field) {
        got = column(db, c.sql, c.field);
      } else {
        got << scalar(db, c.sql).toString();
      }
    });
    EXPECT_EQ(error, 0) << c.sql;
    EXPECT_EQ(got, c.rows) << c.sql;
  }
}

TEST_F(JetSqlTest, AuditPruningDeletesTheUsersRowsOfThePeriod) {
  // Starts at a value no Delete can report, so a count that was never filled in cannot pass for a
  // result.
  long affected = -1;
  // Between takes in both ends: 5 March and 7 March go, 4 March and 8 March stay, and Ana's row of
  // 5 March stays because of the user condition. CDate reads the day first; with the month first
  // the period would run from May to July and nothing would be deleted.
  db->Execute("Delete From tblManutenção_Banco_de_Dados Where Usuário = 'Supervisor' And Data_Manutenção Between "
              "CDate('05/03/2024') And CDate('07/03/2024')",
              &affected);
  EXPECT_EQ(affected, 2);
  EXPECT_EQ(column(db, "Select * From tblManutenção_Banco_de_Dados", "Manutenção"), (QStringList{"1", "4", "5"}));
  // Without the user condition the period applies to everyone. A period that starts and ends on
  // the same day still finds that day's row, since the stored dates carry midnight, and so Ana's
  // row 5 goes.
  db->Execute("Delete From tblManutenção_Banco_de_Dados Where Data_Manutenção Between CDate('05/03/2024') And "
              "CDate('05/03/2024')");
  EXPECT_EQ(column(db, "Select * From tblManutenção_Banco_de_Dados", "Manutenção"), (QStringList{"1", "4"}));
}

TEST_F(JetSqlTest, AlterColumnWidensATextAndKeepsItsValues) {
  // Stored before the column changes, so that the test can see a value survive the change.
  db->Execute("Insert Into tblPermissão (Rotina) Values ('frmUsuário')");
  // 60 characters against a size of 50: proves that the limit was in force before it is widened.
  EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("Insert Into tblPermissão (Rotina) Values ('%1')").arg(QString(60, u'x'))); }),
            ado::errMultipleStep);
  db->Execute("Alter Table tblPermissão Alter Column Rotina text (100)", nullptr, -1);
  // Read through the catalog that was there before the statement, so a change made by SQL must
  // show in the catalog too.
  EXPECT_EQ(catalog->Tables("tblPermissão")->Columns("Rotina").DefinedSize(), 100);
  // The new size has to be enforced, not only reported: 100 characters go in and 101 are refused
  // with the error the old limit gave.
  db->Execute(QStringLiteral("Insert Into tblPermissão (Rotina) Values ('%1')").arg(QString(100, u'x')));
  // The older row is still the first one listed, so the change kept the order of the rows as well
  // as the value.
  EXPECT_EQ(column(db, "Select * From tblPermissão", "Rotina").first(), "frmUsuário");
  EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("Insert Into tblPermissão (Rotina) Values ('%1')").arg(QString(101, u'x'))); }),
            ado::errMultipleStep);
}

TEST(JetSqlTranslation, RewritesOnlyWhatSqliteReadsOtherwise) {
  using ado::jet::translate;
  // The month comes first, so this is 5 March. The result has the same fixed form as the stored
  // dates, midnight included, which is what lets a comparison of texts work as one of dates.
  EXPECT_EQ(translate("Select * From T Where D<#3/5/2024#"), "Select * From T Where D<'2024-03-05 00:00:00'");
  // 13 cannot be a month, so the two numbers are read the other way round, as 13 May.
  EXPECT_EQ(translate("Select * From T Where D = #13/5/2024#"), "Select * From T Where D = '2024-05-13 00:00:00'");
  // The words become 1 and 0 in whatever case they are written, and the closing semicolon is
  // dropped.
  EXPECT_EQ(translate("Select * From T Where F = True And G = false;"), "Select * From T Where F = 1 And G = 0");
  // Inside quotes True is text and stays as it is. A text in double quotes is rewritten in single
  // ones, with its apostrophe doubled, because SQLite takes double quotes as marking a name.
  EXPECT_EQ(translate("Select * From T Where N = 'True' Or M = \"it's\""), "Select * From T Where N = 'True' Or M = 'it''s'");
  EXPECT_EQ(translate("Select [Nome do Campo] From T"), "Select \"Nome do Campo\" From T");
  EXPECT_EQ(translate("Select Count (*) From tblPergunta Where Tipo = 'B'"), "Select Count (*) From tblPergunta Where Tipo = 'B'");
  // 31 cannot be the month in either position, so the literal is refused instead of being passed
  // on.
  EXPECT_EQ(errorOf([] { translate("Select * From T Where D = #31/31/2024#"); }), ado::errSyntax);
  EXPECT_EQ(errorOf([] { translate("Select * From T Where N = 'aberto"); }), ado::errSyntax);

  auto s = ado::jet::parseSingleTableSelect("Select * From tblPergunta Where Tipo = 'B' Order By Pergunta");
  // An ASSERT and not an EXPECT, since the lines below dereference the result.
  ASSERT_TRUE(s);
  EXPECT_EQ(s->table, "tblPergunta");
  EXPECT_EQ(s->where, "Tipo = 'B'");
  EXPECT_EQ(s->orderBy, "Pergunta");
  // Counts, joins and Distinct are turned down: a row of their result does not stand for one row
  // of one table.
  EXPECT_FALSE(ado::jet::parseSingleTableSelect("Select Count (*) From tblPergunta"));
  EXPECT_FALSE(ado::jet::parseSingleTableSelect("Select * From A, B"));
  EXPECT_FALSE(ado::jet::parseSingleTableSelect("Select Distinct Tipo From tblPergunta"));
  // Commas between columns or inside an In list are no obstacle; only a second table after From
  // is.
  EXPECT_TRUE(ado::jet::parseSingleTableSelect("Select Pergunta, Tipo From tblPergunta Where Código_Pergunta In (1, 2)"));
}

// A statement's kind is told from its first word alone: a long list of values after it is never
// read for that.
TEST(JetSqlTranslation, TellsAStatementsKindByItsFirstWord) {
  // Spaces, line breaks and opening parentheses before the first word are skipped. The word must
  // be whole, so Selected does not count, and [Select] is a name in brackets, not the keyword. A
  // text with no word at all is not a select.
  const struct {
    const char* sql;
    bool select;
  } cases[] = {{"Select * From T", true},      {"  (( select 1)", true},         {"\n\tSELECT Count (*) From T", true},
               {"Selected From T", false},     {"[Select] From T", false},       {"Delete From T Where C In (1, 2)", false},
               {"Update T Set A = 'Select'", false}, {"", false},                 {"(", false}};
  for (const auto& c : cases) EXPECT_EQ(ado::jet::isSelect(c.sql), c.select) << c.sql;

  // Leading spaces, a small first letter and a closing semicolon are all accepted.
  const auto alter = ado::jet::parseAlterColumn("  alter Table tblPermissão Alter Column Rotina text (100);");
  ASSERT_TRUE(alter);
  EXPECT_EQ(alter->table, "tblPermissão");
  EXPECT_EQ(alter->column, "Rotina");
  EXPECT_EQ(alter->size, 100);
  // Each of these comes close: a longer first word, the words inside a literal, and a parenthesis
  // in front, which isSelect skips but this parser does not.
  for (const char* other : {"Alterar Table T Alter Column C text (5)", "Delete From T Where 'Alter Table'", "(Alter Table T)"})
    EXPECT_FALSE(ado::jet::parseAlterColumn(other)) << other;
}

}  // namespace
