// Jet's rules that the program relies on, on real files: text compared without regard to case
// (accented capitals included) in keys, =, >=, Like and ordering; sized texts; zero-length texts;
// yes/no; dates; auto-increment codes.
#include <gtest/gtest.h>

#include "platform/ado/ado_fixture.h"
#include "platform/ado/jet_sql.h"
#include "platform/ado/jet_text.h"
#include "platform/ado/jet_values.h"

using namespace adotest;
using ado::adBoolean;
using ado::adDate;
using ado::adInteger;
using ado::adLongVarWChar;
using ado::adWChar;

namespace {

// Runs statements through the ADO layer on a newly created database and checks what is stored,
// read back or refused. Each fixture test starts from one empty table, fills it through insert or
// Execute, and reads it with column and scalar. errorOf turns a raised error into its number, 0
// meaning that none was raised, so one test can go through several refusals. The two plain TEST
// cases need no database: they call compare, like, isoDateTime and fromIso directly.
class JetSemanticsTest : public AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    db = createDatabase();
    // The fourth value marks the auto-increment column, the fifth lets a text hold ''. Apelido has
    // the fifth and Nome and Notas do not, a difference the zero-length test is built on, as it is
    // on Nome's size of 20.
    buildTable(catalog, "tblPessoa",
               {{"Nome", adWChar, 20}, {"Código_Pessoa", adInteger, 0, true}, {"Apelido", adWChar, 10, false, true},
                {"Notas", adLongVarWChar}, {"Ativo", adBoolean}, {"Nascimento", adDate}},
               {"idxCódigo_Pessoa:Código_Pessoa", "idxNome:Nome"});
  }
  // Names only the Nome column, so the table numbers Código_Pessoa itself and Ativo starts as
  // False. The auto-increment and yes/no tests count on both.
  void insert(const QString& nome) {
    db->Execute(QStringLiteral("Insert Into tblPessoa (Nome) Values (%1)").arg(ado::jet::quoteText(nome)));
  }
  ado::ConnectionPtr db;
};

// compare gives 0 for equal texts and a negative number when the first sorts earlier. Accents
// weigh only when the letters tie: "jose" comes before "josé", yet "ágata" comes before "Ana",
// because g against n settles it at the second letter.
TEST(JetTextTest, ComparesLettersWithoutCaseAndAccentsSecond) {
  using ado::jet::compare;
  EXPECT_EQ(compare("JOSÉ", "josé"), 0);
  EXPECT_EQ(compare("ÇÃO", "ção"), 0);
  EXPECT_NE(compare("jose", "josé"), 0);
  EXPECT_LT(compare("jose", "josé"), 0);
  // A text that is the beginning of a longer one sorts before it, whatever the case of either.
  EXPECT_LT(compare("josé", "JOSÉ SILVA"), 0);
  EXPECT_LT(compare("Éder", "Fábio"), 0);   // É sorts with E, before F
  EXPECT_LT(compare("ágata", "Ana"), 0);    // á sorts with a
  EXPECT_LT(compare("abc", "abd"), 0);
  EXPECT_LT(compare("", "a"), 0);
  // The text comes first and the pattern second. % takes a run of characters, an empty one
  // included, and _ takes exactly one.
  EXPECT_TRUE(ado::jet::like("JOSÉ DA SILVA", "%josé%"));
  EXPECT_TRUE(ado::jet::like("josé", "J_SÉ"));
  EXPECT_FALSE(ado::jet::like("jose", "josé"));
  // Between brackets % is an ordinary character. The leading % can take "100", but [%] then needs
  // a real percent sign, so "100" alone does not match.
  EXPECT_TRUE(ado::jet::like("100%", "%[%]"));
  EXPECT_FALSE(ado::jet::like("100", "%[%]"));
  EXPECT_TRUE(ado::jet::like("b", "[a-c]"));
  EXPECT_FALSE(ado::jet::like("b", "[!a-c]"));
  EXPECT_TRUE(ado::jet::like("a[b", "a[b"));  // a '[' without its ']' is itself
  EXPECT_TRUE(ado::jet::like("", "%"));
  EXPECT_FALSE(ado::jet::like("", "_"));
}

// The stored form of a date and time, both ways: fixed columns, midnight for a missing or invalid
// time, and anything else refused.
TEST(JetValuesTest, StoredDatesReadAndWriteInTheirFixedColumns) {
  using ado::jet::fromIso;
  using ado::jet::isoDateTime;
  EXPECT_EQ(isoDateTime(QDate(2026, 12, 3), QTime(7, 5, 9)), "2026-12-03 07:05:09");
  // Years are padded to four digits. With every part at a fixed width, comparing the stored texts
  // gives the order of the dates.
  EXPECT_EQ(isoDateTime(QDate(33, 1, 1)), "0033-01-01 00:00:00");
  EXPECT_EQ(isoDateTime(QDate(1999, 2, 28), QTime()), "1999-02-28 00:00:00");
  const struct {
    const char* texto;
    // A default QDateTime() means the text is refused as a whole. The others are in UTC, so the
    // comparison does not depend on the time zone of the machine.
    QDateTime esperado;
  } casos[] = {
      {"2026-12-03 07:05:09", QDateTime(QDate(2026, 12, 3), QTime(7, 5, 9), Qt::UTC)},
      {"2026-12-03", QDateTime(QDate(2026, 12, 3), QTime(0, 0), Qt::UTC)},
      {"2024-02-29 23:59:59", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::UTC)},
      {"2026-12-03 25:00:00", QDateTime(QDate(2026, 12, 3), QTime(0, 0), Qt::UTC)},
      {"2026-12-03 7:05:09", QDateTime(QDate(2026, 12, 3), QTime(0, 0), Qt::UTC)},
      {"2023-02-29", QDateTime()},
      {"2026-13-01", QDateTime()},
      {"2026/12/03", QDateTime()},
      {"-026-12-03", QDateTime()},
      {"2026-1a-03", QDateTime()},
      {"03/12/2026", QDateTime()},
      {"", QDateTime()},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.texto);
    // Two invalid QDateTime values compare equal, so the same check serves the refused texts.
    EXPECT_EQ(fromIso(QString::fromUtf8(caso.texto)), caso.esperado);
  }
}

TEST_F(JetSemanticsTest, UniqueKeysIgnoreCaseAndAccentedCapitals) {
  // The key is added while the table is empty and covers Nome alone, so the inserts below meet it
  // one by one.
  catalog->Tables("tblPessoa")->Keys().Append([] {
    auto key = ado::make_key();
    key->setName("idxNome_Único");
    key->setType(ado::adKeyUnique);
    key->Columns().Append("Nome");
    return key;
  }());
  insert("José");
  QString description;
  // A duplicate raises the same number as a text that is too long. The prefix of the description
  // is what tells the two apart, so both are checked here.
  EXPECT_EQ(errorOf([&] { insert("JOSÉ"); }, &description), ado::errMultipleStep);
  EXPECT_TRUE(description.startsWith(ado::kDuplicateKeyPrefix)) << description.toStdString();
  EXPECT_EQ(errorOf([&] { insert("josé"); }), ado::errMultipleStep);
  EXPECT_EQ(errorOf([&] { insert("Jose"); }), 0);  // a letter without its accent is another letter
  // José and Jose are the two rows kept; neither refused insert left anything behind.
  EXPECT_EQ(scalar(db, "Select Count (*) From tblPessoa").toInt(), 2);
}

TEST_F(JetSemanticsTest, ComparisonsLikeAndOrderIgnoreCase) {
  for (const char* n : {"josé", "JOSÉ SILVA", "Jose", "Ana", "ágata", "Zeca", "Éder"}) insert(n);
  struct Case {
    const char* where;
    QStringList names;
  };
  // The accent counts even though case does not. Nome >= 'JOSÉ' leaves out Jose, which sorts just
  // before it, while 'j_s_' finds both because _ takes either e or é.
  const std::vector<Case> cases = {
      {"Nome = 'JOSÉ'", {"josé"}},
      {"Nome >= 'JOSÉ'", {"josé", "JOSÉ SILVA", "Zeca"}},
      {"Nome < 'b'", {"Ana", "ágata"}},
      {"Nome Like '%SÉ%'", {"josé", "JOSÉ SILVA"}},
      {"Nome Like 'j_s_'", {"josé", "Jose"}},
      {"Nome Like 'é%'", {"Éder"}},
  };
  for (const Case& c : cases) {
    QStringList got = column(db, QStringLiteral("Select * From tblPessoa Where %1").arg(c.where), "Nome");
    QStringList want = c.names;
    // These statements have no Order By, so both lists are sorted and only the set of names is
    // compared. The order has its own check after the loop.
    got.sort();
    want.sort();
    EXPECT_EQ(got, want) << c.where;
  }
  EXPECT_EQ(column(db, "Select * From tblPessoa Order By Nome", "Nome"),
            (QStringList{"ágata", "Ana", "Éder", "Jose", "josé", "JOSÉ SILVA", "Zeca"}));
}

TEST_F(JetSemanticsTest, TextsKeepToTheirSizeAndZeroLengthRule) {
  QString description;
  // The size counts characters, not bytes: 21 é are refused and 20 are accepted, though those 20
  // take 40 bytes in UTF-8.
  EXPECT_EQ(errorOf([&] { insert(QString(21, u'é')); }, &description), ado::errMultipleStep);
  EXPECT_FALSE(description.startsWith(ado::kDuplicateKeyPrefix));
  EXPECT_EQ(errorOf([&] { insert(QString(20, u'é')); }), 0);
  // An Update is held to the size as well: the literal has 21 letters, and the row of 20 é stored
  // just before is there to receive it.
  EXPECT_EQ(errorOf([&] { db->Execute("Update tblPessoa Set Nome = 'abcdefghijklmnopqrstu'"); }), ado::errMultipleStep);
  EXPECT_EQ(errorOf([&] { db->Execute("Insert Into tblPessoa (Nome) Values ('')"); }, &description), ado::errGeneral);
  EXPECT_TRUE(description.contains("comprimento zero")) << description.toStdString();
  EXPECT_EQ(errorOf([&] { db->Execute("Insert Into tblPessoa (Nome, Apelido) Values ('a', '')"); }), 0);
  // A long text follows the zero-length rule too: Notas was built without the flag that Apelido
  // has, so '' is refused.
  EXPECT_EQ(errorOf([&] { db->Execute("Insert Into tblPessoa (Nome, Notas) Values ('b', '')"); }), ado::errGeneral);
  // The two rows are the one of 20 é and the one with the empty Apelido.
  EXPECT_EQ(scalar(db, "Select Count (*) From tblPessoa").toInt(), 2);
}

TEST_F(JetSemanticsTest, YesNoReadsAsBooleanAndMatchesTrueAndFalse) {
  insert("a");
  insert("b");
  // Rows that were never given a value for Ativo match False; they are not Null.
  EXPECT_EQ(scalar(db, "Select Count (*) From tblPessoa Where Ativo = False").toInt(), 2);
  db->Execute("Update tblPessoa Set Ativo = True Where Nome = 'A'");
  EXPECT_EQ(column(db, "Select * From tblPessoa Where Ativo = True", "Nome"), QStringList{"a"});
  const QVariant v = scalar(db, "Select Ativo From tblPessoa Where Nome = 'a'");
  // The type is checked as well as the value, because an integer 1 would also pass toBool.
  EXPECT_EQ(v.typeId(), QMetaType::Bool);
  EXPECT_TRUE(v.toBool());
  EXPECT_EQ(errorOf([&] { db->Execute("Update tblPessoa Set Ativo = Null"); }), ado::errGeneral);
}

TEST_F(JetSemanticsTest, DatesOrderAndCompareAsDates) {
  // A # literal reads the month first and CDate reads the day first: #12/1/2023# is 1 December,
  // CDate('10/02/2024') is 10 February. That gives the order c, d, b, a, different from the order
  // of insertion.
  db->Execute("Insert Into tblPessoa (Nome, Nascimento) Values ('c', #12/1/2023#)");
  db->Execute("Insert Into tblPessoa (Nome, Nascimento) Values ('a', #3/5/2024#)");
  db->Execute("Insert Into tblPessoa (Nome, Nascimento) Values ('b', CDate('10/02/2024'))");
  db->Execute("Insert Into tblPessoa (Nome, Nascimento) Values ('d', #1/13/2024 14:30:00#)");
  EXPECT_EQ(column(db, "Select * From tblPessoa Order By Nascimento", "Nome"), (QStringList{"c", "d", "b", "a"}));
  EXPECT_EQ(column(db, "Select * From tblPessoa Where Nascimento >= #2/10/2024#", "Nome"), (QStringList{"a", "b"}));
  // A literal without a time means midnight, so equality finds a row that was stored without a
  // time.
  EXPECT_EQ(column(db, "Select * From tblPessoa Where Nascimento = #3/5/2024#", "Nome"), QStringList{"a"});
  const QVariant v = scalar(db, "Select Nascimento From tblPessoa Where Nome = 'd'");
  EXPECT_EQ(v.typeId(), QMetaType::QDateTime);
  EXPECT_EQ(v.toDateTime().date(), QDate(2024, 1, 13));
  EXPECT_EQ(v.toDateTime().time(), QTime(14, 30));
}

TEST_F(JetSemanticsTest, AutoIncrementStartsAtOneStandsSecondAndNeverReusesACode) {
  insert("a");
  insert("b");
  insert("c");
  EXPECT_EQ(column(db, "Select * From tblPessoa", "Código_Pessoa"), (QStringList{"1", "2", "3"}));
  // Removing the highest code must not free it. d takes 4, and after the table is emptied e takes
  // 5, where numbering from the highest code left would give 3 and then 1.
  db->Execute("Delete From tblPessoa Where Código_Pessoa = 3");
  insert("d");
  db->Execute("Delete From tblPessoa");
  insert("e");
  EXPECT_EQ(column(db, "Select * From tblPessoa", "Código_Pessoa"), QStringList{"5"});
  auto rs = db->Execute("Select * From tblPessoa");
  EXPECT_EQ(rs->Fields(1).Name(), "Código_Pessoa");
  EXPECT_EQ(rs->Fields(1).Type(), ado::adInteger);
}

}  // namespace
