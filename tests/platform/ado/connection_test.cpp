// The Connection object's life: the program's connection strings, reopening on another file,
// closing with recordsets open, the dBase connection.
#include <gtest/gtest.h>

#include "platform/ado/ado_fixture.h"
#include "platform/desktop/app.h"

using namespace adotest;
using ado::adInteger;
using ado::adWChar;

namespace {

class ConnectionTest : public AdoTest {};

TEST(ConnectionStringTest, ReadsTheProgramsStrings) {
  struct Case {
    const char* text;
    const char* provider;
    const char* dataSource;
    const char* extended;
  };
  // The four cases cover spaces after a semicolon, property names in any case, a property that
  // none of the checked parts holds, and a quoted value whose semicolon belongs to the path.
  const Case cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=/p\\Dados\\Dados.Mdb;Jet OLEDB:Database Password=pravo",
       "Microsoft.Jet.OLEDB.4.0", "/p\\Dados\\Dados.Mdb", ""},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/p\\Dados\\Dados.Mdb; Jet OLEDB:Database Password=pravo",
       "Microsoft.Jet.OLEDB.4.0", "/p\\Dados\\Dados.Mdb", ""},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/ho;Extended Properties=Dbase IV;", "Microsoft.Jet.OLEDB.4.0",
       "/ho", "Dbase IV"},
      {"data source = \"/a b;c.Mdb\" ; PROVIDER=Microsoft.Jet.OLEDB.4.0", "Microsoft.Jet.OLEDB.4.0", "/a b;c.Mdb", ""},
  };
  for (const Case& c : cases) {
    const auto parts = ado::parseConnectionString(c.text);
    EXPECT_EQ(parts.provider, c.provider) << c.text;
    EXPECT_EQ(parts.dataSource, c.dataSource) << c.text;
    EXPECT_EQ(parts.extendedProperties, c.extended) << c.text;
  }
}

TEST_F(ConnectionTest, ReopensOnAnotherFileAndKeepsItsString) {
  auto dados = createDatabase("Dados.Mdb");
  buildTable(catalog, "tblConfigur", {{"Razão_Social", adWChar, 50}});
  // Creating the second file turns the catalog to it, so the next table is built there and not in
  // Dados.Mdb.
  catalog->Create(createString("Manutenção.Mdb"));
  buildTable(catalog, "tblManutenção_Banco_de_Dados", {{"Manutenção", adWChar, 100}});

  auto principal = ado::make_connection();
  EXPECT_EQ(principal->ConnectionString(), "");
  EXPECT_EQ(principal->State(), ado::adStateClosed);
  principal->Open(openString("Dados.Mdb"), "", "", -1);
  EXPECT_EQ(principal->State(), ado::adStateOpen);
  // The table is empty, so 0 is right; what counts is that the query finds the table, which exists
  // in this file alone.
  EXPECT_EQ(scalar(principal, "Select Count (*) From tblConfigur").toInt(), 0);
  principal->Close();
  // Close drops the link but leaves the string, on which the Open without arguments below depends.
  EXPECT_EQ(principal->ConnectionString(), openString("Dados.Mdb"));
  principal->Open(openString("Manutenção.Mdb"));
  EXPECT_EQ(scalar(principal, "Select Count (*) From tblManutenção_Banco_de_Dados").toInt(), 0);
  // Shows that the first file was really left: its table is no longer found through the same
  // connection.
  EXPECT_EQ(errorOf([&] { principal->Execute("Select * From tblConfigur"); }), ado::errTableNotFound);
  principal->Close();
  principal->Open();  // the kept string
  EXPECT_EQ(principal->DataSource(), App::Path() + "/Dados/Manutenção.Mdb");
}

TEST_F(ConnectionTest, ClosingClosesItsRecordsetsWhichKeepTheirSource) {
  auto db = createDatabase();
  buildTable(catalog, "tblEstado", {{"Estado", adWChar, 20}, {"Código_Estado", adInteger, 0, true}});
  auto rs = ado::make_recordset();
  rs->Open("tblEstado", db, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  // Execute hands out a recordset tied to the connection as well, so Close must reach it as it
  // does one opened by hand.
  auto counted = db->Execute("Select Count (*) From tblEstado");
  db->Close();
  EXPECT_EQ(rs->State(), ado::adStateClosed);
  EXPECT_EQ(counted->State(), ado::adStateClosed);
  EXPECT_EQ(rs->Source(), "tblEstado");
  // A closed recordset raises an error on a move rather than acting as an empty one.
  EXPECT_EQ(errorOf([&] { rs->MoveFirst(); }), ado::adErrObjectClosed);
  db->Open(openString("Dados.Mdb"));
  rs->Open("", db);  // the kept source
  EXPECT_TRUE(rs->EOF_() && rs->BOF());
}

TEST_F(ConnectionTest, ADbaseConnectionOpensAndTakesPartInTransactions) {
  auto dbf = ado::make_connection();
  // Takes the first three characters of the program's path, so a path under /home gives /ho, as in
  // the parsing case above. That need not be a folder, so opening must not depend on finding one.
  dbf->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + App::Path().left(3) +
            QStringLiteral(";Extended Properties=Dbase IV;"));
  EXPECT_TRUE(dbf->IsDbase());
  EXPECT_EQ(dbf->BeginTrans(), 1);
  dbf->CommitTrans();
  dbf->BeginTrans();
  dbf->RollbackTrans();
  // A missing table shows only when it is asked for, not when the connection opens.
  EXPECT_EQ(errorOf([&] { dbf->Execute("Select * From Norvale_Ausente"); }), ado::errTableNotFound);
  dbf->Close();
}

}  // namespace

namespace {

// A transaction on a connection with another file attached changes more of that file than the
// page cache holds; meanwhile the program's own connection on that file reads it. The changed pages
// wait in memory until the commit: written into the file before it, they would take the file's
// exclusive lock, and the read would meet a lock of the program's own that no wait frees.
TEST_F(ConnectionTest, AnAttachedFilesChangesWaitForTheCommitSoTheProgramsOwnReadsGoOn) {
  ado::ConnectionPtr dados = createDatabase();
  dados->Execute(QStringLiteral("Create Table tblTexto (Texto Memo)"));
  dados->Execute(QStringLiteral("Insert Into tblTexto (Texto) Values ('") + QString(4000, u'a') +
                 QStringLiteral("')"));
  // 4,096 rows of 4,000 characters: twice the cache.
  for (int i = 0; i < 12; ++i) dados->Execute(QStringLiteral("Insert Into tblTexto (Texto) Select Texto From tblTexto"));
  // Twelve doublings of one row give 4,096. A smaller table might fit in the cache, and then the
  // update would prove nothing.
  ASSERT_EQ(scalar(dados, QStringLiteral("Select Count (*) From tblTexto")).toInt(), 4096);

  ado::ConnectionPtr outro = createDatabase(QStringLiteral("Outro.Mdb"));
  // The name given here is the prefix by which the update below reaches the other file's table.
  outro->AttachDatabase(App::File(QStringLiteral("Dados/Dados.Mdb")), QStringLiteral("Dados"));
  outro->BeginTrans();
  outro->Execute(QStringLiteral("Update [Dados].tblTexto Set Texto = '") + QString(4000, u'b') + QStringLiteral("'"));
  QString lido;
  // Runs while the update is uncommitted: error 0 shows that no lock stood in the way, and the
  // letter a shows that the changes are not yet visible.
  EXPECT_EQ(errorOf([&] { lido = scalar(dados, QStringLiteral("Select Min (Texto) From tblTexto")).toString(); }), 0);
  EXPECT_EQ(lido, QString(4000, u'a'));
  outro->CommitTrans();
  EXPECT_EQ(scalar(dados, QStringLiteral("Select Count (*) From tblTexto Where Texto = '") + QString(4000, u'b') +
                              QStringLiteral("'"))
                .toInt(),
            4096);
  outro->Close();
}

}  // namespace
