// The keyset recordset: opening tables and SELECTs, moving, reading and writing fields, adding,
// updating, cancelling, deleting, requerying, and its life beside the schema.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstring>

#include "platform/ado/ado_fixture.h"
#include "platform/ado/sqlite_opener.h"

using namespace adotest;
using ado::adBoolean;
using ado::adDate;
using ado::adDouble;
using ado::adInteger;
using ado::adLongVarWChar;
using ado::adWChar;

namespace {

// Drives a recordset as the program's screens would: open it on a table or a SELECT, move, read
// and set fields, then save, cancel or delete. SetUp stores four states through db, and open gives
// a recordset on that connection unless another is passed. The set of rows is fixed at opening and
// refreshed by Requery, while the values of a row are read from the database as the recordset
// moves. An edit stays pending until Update or the next move writes it, or CancelUpdate drops it.
// Several tests write through a second recordset or connection to see what shows through.
class RecordsetTest : public AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    db = createDatabase();
    // The positions matter: tests read Fields(0) as Estado and Fields(1) as Código_Estado. The key
    // on Iniciais_Estado refuses a repeated value without regard to case, so added rows need
    // initials of their own or none at all, since Nulls do not collide.
    buildTable(catalog, "tblEstado",
               {{"Estado", adWChar, 20}, {"Código_Estado", adInteger, 0, true}, {"Iniciais_Estado", adWChar, 2}},
               {"idxCódigo_Estado:Código_Estado"}, {"idxInciiais_Estado:3:Iniciais_Estado"});
    // The codes run from 1 to 4 in this order. Amazonas goes in before Amapá on purpose: insertion
    // order and alphabetical order then differ, and a test can tell which one a recordset follows.
    for (const char* row : {"'Acre', 'Ac'", "'Alagoas', 'Al'", "'Amazonas', 'Am'", "'Amapá', 'Ap'"})
      db->Execute(QStringLiteral("Insert Into tblEstado (Estado, Iniciais_Estado) Values (%1)").arg(row));
  }
  // Every call makes a separate recordset, so two opened on the same table each keep their own
  // position and pending edit.
  ado::RecordsetPtr open(const QString& source, const ado::ConnectionPtr& connection = nullptr) {
    auto rs = ado::make_recordset();
    rs->Open(source, connection ? connection : db, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
    return rs;
  }
  // Goes back to the first row by itself and leaves the recordset past the last one, so a caller
  // that needs a current row must move again.
  QStringList walk(const ado::RecordsetPtr& rs, const QString& field) {
    QStringList out;
    // MoveFirst raises an error on a recordset without rows, so the empty case has to leave before
    // it.
    if (rs->BOF() && rs->EOF_()) return out;
    rs->MoveFirst();
    while (!rs->EOF_()) {
      out << rs->Fields(field).Value().toString();
      rs->MoveNext();
    }
    return out;
  }
  ado::ConnectionPtr db;
};

TEST_F(RecordsetTest, OpensATableInInsertionOrderAndMovesBothWays) {
  auto rs = open("tblEstado");
  EXPECT_EQ(rs->State(), ado::adStateOpen);
  EXPECT_FALSE(rs->BOF());
  EXPECT_FALSE(rs->EOF_());
  EXPECT_EQ(rs->Fields(0).Value().toString(), "Acre");
  // Field names are found without regard to case, the accented letter included.
  EXPECT_EQ(rs->Fields("código_estado").Value().toInt(), 1);
  EXPECT_EQ(rs->Fields(1).Name(), "Código_Estado");
  EXPECT_EQ(rs->Fields().Count(), 3);
  rs->MoveLast();
  EXPECT_EQ(rs->Fields("Estado").Value().toString(), "Amapá");
  // Past the last row there is one position without a record. Arriving there is allowed, moving on
  // from it or reading there is an error, and MovePrevious comes back to the last row. The same
  // holds before the first row.
  rs->MoveNext();
  EXPECT_TRUE(rs->EOF_());
  EXPECT_FALSE(rs->BOF());
  EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), ado::adErrNoCurrentRecord);
  EXPECT_EQ(errorOf([&] { rs->Fields(0).Value(); }), ado::adErrNoCurrentRecord);
  rs->MovePrevious();
  EXPECT_EQ(rs->Fields("Iniciais_Estado").Value().toString(), "Ap");
  rs->MoveFirst();
  rs->MovePrevious();
  EXPECT_TRUE(rs->BOF());
  EXPECT_EQ(errorOf([&] { rs->MovePrevious(); }), ado::adErrNoCurrentRecord);
  rs->MoveNext();
  EXPECT_EQ(rs->Fields(0).Value().toString(), "Acre");

  db->Execute("Delete From tblEstado");
  auto empty = open("tblEstado");
  // With no rows both ends are true at once, which is how walk recognises an empty recordset.
  EXPECT_TRUE(empty->BOF());
  EXPECT_TRUE(empty->EOF_());
  EXPECT_EQ(errorOf([&] { empty->MoveFirst(); }), ado::adErrNoCurrentRecord);
}

TEST_F(RecordsetTest, FieldsGiveTypesSizesAndNull) {
  buildTable(catalog, "tblTudo",
             {{"Texto", adWChar, 30}, {"Código", adInteger, 0, true}, {"Memo", adLongVarWChar}, {"Número", adDouble},
              {"Data", adDate}, {"Sim", adBoolean}, {"Inteiro", adInteger}});
  auto rs = open("tblTudo");
  // Memo and Inteiro are left out on purpose, so that the table below has Nulls to read. Código is
  // filled in by the table.
  rs->AddNew();
  rs->Fields("Texto").setValue("olá");
  rs->Fields("Número").setValue(2.5);
  rs->Fields("Data").setValue(QDate(2024, 3, 5));
  rs->Fields("Sim").setValue(true);
  rs->Update();
  struct Case {
    const char* field;
    ado::DataTypeEnum type;
    // Characters for a sized text, bytes for the types of fixed size, so Texto gives its declared
    // 30 and a date 8.
    long size;
    // The type of the value itself, not of the column: a Null comes back as an invalid QVariant,
    // hence UnknownType for Memo and Inteiro although their columns have types.
    int metaType;
    QVariant value;
  };
  const Case cases[] = {
      {"Texto", ado::adWChar, 30, QMetaType::QString, QString("olá")},
      {"Código", ado::adInteger, 4, QMetaType::Int, 1},
      {"Memo", ado::adLongVarWChar, 536870910, QMetaType::UnknownType, QVariant()},
      {"Número", ado::adDouble, 8, QMetaType::Double, 2.5},
      {"Data", ado::adDate, 8, QMetaType::QDateTime, QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"Sim", ado::adBoolean, 2, QMetaType::Bool, true},
      {"Inteiro", ado::adInteger, 4, QMetaType::UnknownType, QVariant()},
  };
  for (const Case& c : cases) {
    // No move is needed after Update: the recordset still stands on the row it has just added.
    ado::Field& f = rs->Fields(c.field);
    EXPECT_EQ(f.Type(), c.type) << c.field;
    EXPECT_EQ(f.DefinedSize(), c.size) << c.field;
    EXPECT_EQ(f.Value().typeId(), c.metaType) << c.field;
    EXPECT_EQ(f.Value(), c.value) << c.field;
  }
  EXPECT_FALSE(rs->Fields("Memo").Value().isValid());  // Null
}

// A name asked for from one buffer that the caller fills with other names, and then from a
// recordset on a table whose columns stand elsewhere, is found by what it says each time.
TEST_F(RecordsetTest, AFieldNameIsFoundByItsTextWhateverBufferHoldsIt) {
  // The two columns shared with tblEstado stand in other places here: Estado is field 0 there and
  // field 1 here. A position carried over from one table would read the wrong column.
  buildTable(catalog, "tblOutra", {{"Iniciais_Estado", adWChar, 2}, {"Estado", adWChar, 20}});
  db->Execute("Insert Into tblOutra (Iniciais_Estado, Estado) Values ('Rr', 'Roraima')");
  // Every name goes through this one array, so the address stays the same while the text changes.
  // A lookup that remembered only the pointer would give back the previous field.
  char nome[32];
  auto rs = open("tblEstado");
  // The second round asks for names already looked up once, so anything remembered from the first
  // round is put to the test too.
  for (int volta = 0; volta < 2; ++volta) {
    std::strcpy(nome, "Estado");
    EXPECT_EQ(rs->Fields(nome).Value().toString(), "Acre");
    std::strcpy(nome, "Iniciais_Estado");
    EXPECT_EQ(rs->Fields(nome).Value().toString(), "Ac");
    std::strcpy(nome, "Nenhum");
    EXPECT_EQ(errorOf([&] { rs->Fields(nome); }), ado::adErrItemNotFound);
  }
  auto outra = open("tblOutra");
  std::strcpy(nome, "Estado");
  EXPECT_EQ(outra->Fields(nome).Value().toString(), "Roraima");
  // The same object is opened again on the other table, so whatever it remembered about the fields
  // of tblEstado must be gone.
  rs->Close();
  rs->Open("tblOutra", db, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  std::strcpy(nome, "Iniciais_Estado");
  EXPECT_EQ(rs->Fields(nome).Value().toString(), "Rr");
  std::strcpy(nome, "Estado");
  EXPECT_EQ(rs->Fields(nome).Value().toString(), "Roraima");
}

TEST_F(RecordsetTest, AddNewStaysCurrentAndASecondUpdateDoesNothing) {
  auto rs = open("tblEstado");
  rs->MoveFirst();
  // Called from the first row, yet the new row goes to the end: after Update, MoveNext reaches EOF
  // and MovePrevious returns to Bahia.
  rs->AddNew();
  EXPECT_EQ(rs->EditMode(), ado::adEditAdd);
  EXPECT_FALSE(rs->EOF_());
  rs->Fields("Iniciais_Estado").setValue("Ba");
  rs->Fields("Estado").setValue("Bahia");
  rs->Update();
  EXPECT_EQ(rs->EditMode(), ado::adEditNone);
  EXPECT_EQ(rs->Fields("Estado").Value().toString(), "Bahia");  // read without moving
  // The code given by the table can be read straight after Update, without a Requery.
  EXPECT_EQ(rs->Fields("Código_Estado").Value().toInt(), 5);
  // With no edit pending Update has nothing to write. The count below stays at 5, so repeated
  // calls add no second Bahia.
  rs->Update();
  rs->Update();
  EXPECT_EQ(scalar(db, "Select Count (*) From tblEstado").toInt(), 5);
  rs->MoveNext();
  EXPECT_TRUE(rs->EOF_());
  rs->MovePrevious();
  EXPECT_EQ(rs->Fields("Estado").Value().toString(), "Bahia");
}

TEST_F(RecordsetTest, EditsWriteAtUpdateOrAtTheNextMoveAndCancelUpdateDropsThem) {
  auto rs = open("tblEstado");
  // Setting a field starts the edit by itself. The new value reads back at once from the pending
  // edit, and CancelUpdate uncovers the stored one again.
  rs->Fields("Estado").setValue("ACRE");
  EXPECT_EQ(rs->EditMode(), ado::adEditInProgress);
  EXPECT_EQ(rs->Fields("Estado").Value().toString(), "ACRE");
  rs->CancelUpdate();
  EXPECT_EQ(rs->Fields("Estado").Value().toString(), "Acre");
  rs->Fields("Estado").setValue("ACRE");
  rs->Update();
  rs->MoveNext();
  rs->Fields("Estado").setValue(QVariant());  // Null
  rs->MoveNext();                              // the pending edit is saved first
  // The row left by MoveNext was written without an Update, which is why the second place holds a
  // Null.
  EXPECT_EQ(column(db, "Select * From tblEstado", "Estado"), (QStringList{"ACRE", "<null>", "Amazonas", "Amapá"}));
  // AddNew cancelled goes back to the row it left.
  rs->AddNew();
  rs->Fields("Estado").setValue("Pará");
  rs->CancelUpdate();
  // The recordset stood on the third row when AddNew was called, and cancelling returns there, not
  // to the first or the last row.
  EXPECT_EQ(rs->Fields("Estado").Value().toString(), "Amazonas");
  EXPECT_EQ(scalar(db, "Select Count (*) From tblEstado").toInt(), 4);
}

// A walk that saves every row in one transaction, as an export does: each row shows what was
// saved in it, and the rows ahead show what others wrote meanwhile.
TEST_F(RecordsetTest, AWalkThatSavesEveryRowSeesItsOwnSavesAndWhatOthersWroteAhead) {
  db->BeginTrans();
  auto rs = open("tblEstado");
  // Shares the connection and so the open transaction, which lets its save be seen by the walk
  // before anything is committed.
  auto other = open("tblEstado");
  QStringList seen;
  int n = 1;
  for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext(), ++n) {
    seen << rs->Fields("Estado").Value().toString() + "/" + rs->Fields("Iniciais_Estado").Value().toString();
    // Row 2 stores a Null and row 4 a number in a text column, so a row just saved must read back
    // what the column holds and not simply the value that was assigned.
    rs->Fields("Iniciais_Estado").setValue(n == 2 ? QVariant() : n == 4 ? QVariant(4) : QVariant(QString::number(n)));
    // Changes row 3 while the walk stands on row 2. In the next round row 4 is changed through the
    // other recordset, so both ways of writing ahead of the walk are covered.
    if (n == 2) db->Execute("Update tblEstado Set Estado = 'AMAZONAS' Where Código_Estado = 3");
    if (n == 3) {
      other->MoveLast();
      other->Fields("Estado").setValue("AMAPÁ");
      other->Update();
    }
    rs->Update();
    // Read after the save and before the move, so it shows the row's own new value. The Null of
    // row 2 gives the empty text in the expected list.
    seen << rs->Fields("Iniciais_Estado").Value().toString();
  }
  db->CommitTrans();
  EXPECT_EQ(seen, (QStringList{"Acre/Ac", "1", "Alagoas/Al", "", "AMAZONAS/Am", "3", "AMAPÁ/Ap", "4"}));
  EXPECT_EQ(column(db, "Select * From tblEstado", "Iniciais_Estado"), (QStringList{"1", "<null>", "3", "4"}));
}

TEST_F(RecordsetTest, DeleteKeepsTheRowInTheKeysetAndMovingCarriesOn) {
  auto rs = open("tblEstado");
  rs->MoveNext();
  // The position does not change: the recordset stays on the deleted row, which is neither EOF nor
  // readable, and reading, setting or deleting there is refused until it moves.
  rs->Delete();
  EXPECT_FALSE(rs->EOF_());
  EXPECT_EQ(errorOf([&] { rs->Fields(0).Value(); }), ado::adErrNoCurrentRecord);
  EXPECT_EQ(errorOf([&] { rs->Delete(); }), ado::adErrNoCurrentRecord);
  EXPECT_EQ(errorOf([&] { rs->Fields(0).setValue("x"); }), ado::adErrNoCurrentRecord);
  // Goes on from the place of the deleted row, so Amazonas is next and is not skipped.
  rs->MoveNext();
  EXPECT_EQ(rs->Fields(0).Value().toString(), "Amazonas");
  rs->MovePrevious();
  EXPECT_EQ(rs->Fields(0).Value().toString(), "Acre");  // the deleted row is passed over
  EXPECT_EQ(walk(rs, "Estado"), (QStringList{"Acre", "Amazonas", "Amapá"}));
  EXPECT_EQ(scalar(db, "Select Count (*) From tblEstado").toInt(), 3);
}

TEST_F(RecordsetTest, AbsolutePositionGoesStraightToARowAndTellsWhereTheRecordsetStands) {
  auto rs = open("Select * From tblEstado Where Estado >= 'Al'");
  // Acre sorts before 'Al' and is left out. The other three keep their insertion order, which
  // makes Amapá the third.
  EXPECT_EQ(rs->RecordCount(), 3);
  // Positions count from 1, and a recordset just opened stands on the first row.
  EXPECT_EQ(rs->AbsolutePosition(), 1);
  rs->setAbsolutePosition(3);
  EXPECT_EQ(rs->Fields("Estado").Value().toString(), "Amapá");
  rs->MoveNext();
  // Off either end the position is a special value and not a row number, so callers must test for
  // it before using it in a calculation.
  EXPECT_EQ(rs->AbsolutePosition(), ado::adPosEOF);
  rs->setAbsolutePosition(1);
  rs->MovePrevious();
  EXPECT_EQ(rs->AbsolutePosition(), ado::adPosBOF);
  // The first numbers outside the range 1 to 3 on either side; both are refused.
  for (long fora : {0L, 4L})
    EXPECT_EQ(errorOf([&] { rs->setAbsolutePosition(fora); }), ado::adErrInvalidArgument) << fora;
}

TEST_F(RecordsetTest, AssignmentsConvertAsVbAndRefuseWhatTheColumnCannotHold) {
  buildTable(catalog, "tblValores",
             {{"Texto", adWChar, 5}, {"Código", adInteger, 0, true}, {"Inteiro", adInteger}, {"Real", adDouble},
              {"Sim", adBoolean}, {"Data", adDate}});
  auto rs = open("tblValores");
  rs->AddNew();
  struct Case {
    const char* field;
    QVariant value;
    int error;
    QVariant stored;  // what reads back when accepted
  };
  // The cases run in order on one new row, so each field still holds what the case before left in
  // it. 3000000000 does not fit in 32 bits with a sign, True becomes -1 in a number column, a
  // comma marks the decimals, dates read the day first, and the auto-increment code cannot be
  // assigned.
  const Case cases[] = {
      {"Texto", QString("seis c"), ado::errMultipleStep, {}},
      {"Texto", QString("cinco"), 0, QString("cinco")},
      {"Texto", 12, 0, QString("12")},
      {"Inteiro", QString("12"), 0, 12},
      {"Inteiro", QString("doze"), ado::errMultipleStep, {}},
      {"Inteiro", 3000000000.0, ado::errMultipleStep, {}},
      {"Inteiro", 2.5, 0, 2},  // halves round to even
      {"Inteiro", true, 0, -1},
      {"Real", QString("1,5"), 0, 1.5},
      {"Sim", QVariant(), ado::errMultipleStep, {}},
      {"Sim", -1, 0, true},
      {"Data", QString("05/03/2024"), 0, QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
      {"Data", QString("30/02/2024"), ado::errMultipleStep, {}},
      {"Código", 7, ado::errMultipleStep, {}},
  };
  for (const Case& c : cases) {
    // A refused assignment must leave the field as it was: after "doze" is turned down, Inteiro
    // still reads the 12 accepted just before.
    const QVariant before = rs->Fields(c.field).Value();
    EXPECT_EQ(errorOf([&] { rs->Fields(c.field).setValue(c.value); }), c.error) << c.field << " " << c.value.toString().toStdString();
    EXPECT_EQ(rs->Fields(c.field).Value(), c.error ? before : c.stored) << c.field;
  }
  rs->Update();
  // The last value accepted for Inteiro was True, so -1 is what reaches the table. The refused
  // values in between did not spoil the row for Update.
  EXPECT_EQ(column(db, "Select * From tblValores", "Inteiro"), QStringList{"-1"});
}

TEST_F(RecordsetTest, ADuplicateFailsAtUpdateAndLeavesTheEditForCancelUpdate) {
  auto rs = open("tblEstado");
  rs->AddNew();
  rs->Fields("Estado").setValue("Acre de novo");
  // Differs from the stored 'Ac' only in case, which is enough for the key. The assignment itself
  // is accepted; the key is checked when the row is written.
  rs->Fields("Iniciais_Estado").setValue("AC");
  QString description;
  EXPECT_EQ(errorOf([&] { rs->Update(); }, &description), ado::errMultipleStep);
  EXPECT_TRUE(description.startsWith(ado::kDuplicateKeyPrefix));
  // The failed save keeps the edit pending, so the values can be corrected and saved again. Until
  // that or a CancelUpdate, each Update fails in the same way.
  EXPECT_EQ(rs->EditMode(), ado::adEditAdd);
  EXPECT_EQ(errorOf([&] { rs->Update(); }), ado::errMultipleStep);  // the second save of the pair
  rs->CancelUpdate();
  EXPECT_EQ(rs->EditMode(), ado::adEditNone);
  EXPECT_EQ(scalar(db, "Select Count (*) From tblEstado").toInt(), 4);
}

TEST_F(RecordsetTest, SelectsOverOneTableAreUpdatableAndOthersReadOnly) {
  buildTable(catalog, "tblPergunta_Já_Mostrada", {{"Código_Pergunta", adInteger}, {"Data_Jogo", adDate}});
  db->Execute("Insert Into tblPergunta_Já_Mostrada Values (12, #6/2/2024#)");
  db->Execute("Insert Into tblPergunta_Já_Mostrada Values (7, #6/1/2024#)");
  // 7 was inserted second but has the earlier date, so finding it first shows that the Order By is
  // respected.
  auto shown = open("Select * From tblPergunta_Já_Mostrada Order By Data_Jogo");
  EXPECT_EQ(shown->Fields(0).Value().toInt(), 7);
  // Deletes from the table behind the SELECT, as the column read at the end of this part proves.
  shown->Delete();  // the oldest goes
  shown = open("Select * From tblPergunta_Já_Mostrada where Código_Pergunta = 5");
  // A condition that finds nothing still gives a recordset that can take new rows; AddNew needs no
  // current row to start from.
  EXPECT_TRUE(shown->EOF_());
  shown->AddNew();
  shown->Fields("Código_Pergunta").setValue(5);
  shown->Fields("Data_Jogo").setValue(QDate(2024, 6, 3));
  shown->Update();
  EXPECT_EQ(column(db, "Select * From tblPergunta_Já_Mostrada Order By Data_Jogo", "Código_Pergunta"),
            (QStringList{"12", "5"}));

  // The initials Am and Ap pass, Ac and Al do not.
  auto count = open("Select Count (*) From tblEstado Where Iniciais_Estado >= 'AM'");
  EXPECT_EQ(count->Fields(0).Value().toInt(), 2);
  // A count has no row of a table to write to, so the assignment is already refused, before any
  // Update.
  EXPECT_EQ(errorOf([&] { count->Fields(0).setValue(3); }), ado::adErrFeatureNotAvailable);
  auto columns = open("Select Estado, Código_Estado From tblEstado Where Estado Like 'a%' Order By Estado Desc");
  EXPECT_EQ(columns->Fields().Count(), 2);
  // A list of columns still counts as a SELECT over one table, and walk visits it in the
  // descending order asked for: z, p, l and c decide between the four names.
  EXPECT_EQ(walk(columns, "Estado"), (QStringList{"Amazonas", "Amapá", "Alagoas", "Acre"}));
}

TEST_F(RecordsetTest, WithAConnectionStringTheRecordsetHasItsOwnConnection) {
  auto rs = ado::make_recordset();
  // Given a text in place of a connection object, the recordset opens a connection for itself and
  // is the one to close it.
  rs->Open("Select * From tblEstado Where Código_Estado = 2", db->ConnectionString(), ado::adOpenKeyset,
           ado::adLockPessimistic, ado::adCmdText);
  // Held on to here so that its state can still be asked after the recordset has closed it.
  auto own = rs->ActiveConnection();
  EXPECT_NE(own, db);
  EXPECT_EQ(rs->Fields("Estado").Value().toString(), "Alagoas");
  rs->Close();
  EXPECT_EQ(own->State(), ado::adStateClosed);
  EXPECT_EQ(db->State(), ado::adStateOpen);
}

TEST_F(RecordsetTest, RequerySeesWhatOthersAddedAndSourceOutlivesClose) {
  auto rs = open("tblEstado");
  auto other = openDatabase();
  other->Execute("Insert Into tblEstado (Estado, Iniciais_Estado) Values ('Bahia', 'Ba')");
  // The new row is committed but not in the set of rows fixed at opening, so the walk still counts
  // 4 until Requery.
  EXPECT_EQ(walk(rs, "Iniciais_Estado").size(), 4);
  rs->Requery();
  // Requery also puts the recordset back on the first row; the walk before it had left it at EOF.
  EXPECT_EQ(rs->Fields(0).Value().toString(), "Acre");
  EXPECT_EQ(walk(rs, "Iniciais_Estado").size(), 5);

  EXPECT_EQ(ado::make_recordset()->Source(), "");
  // The source can change only while the recordset is closed. Close keeps the old text, so it can
  // be read or replaced afterwards.
  EXPECT_EQ(errorOf([&] { rs->setSource("tblOutra"); }), ado::adErrObjectOpen);
  rs->Close();
  EXPECT_EQ(rs->Source(), "tblEstado");
  rs->setSource("");
  EXPECT_EQ(rs->Source(), "");
  EXPECT_EQ(errorOf([&] { rs->Close(); }), ado::adErrObjectClosed);
}

TEST_F(RecordsetTest, TablesCanBeAlteredAndDroppedUnderOpenRecordsets) {
  auto rs = open("tblEstado");
  auto index = open("tblEstado");
  // One recordset reads by an index and the other does not, so the table is altered and dropped
  // under both ways of reading.
  index->setIndex("idxInciiais_Estado");
  auto table = catalog->Tables("tblEstado");
  table->Columns().Append("Região", adWChar, 20);
  EXPECT_EQ(rs->Fields("Estado").Value().toString(), "Acre");
  rs->Requery();
  EXPECT_EQ(rs->Fields().Count(), 3);  // the recordset keeps the fields it opened with
  // The drop has to succeed although two recordsets are open on the table; neither may hold it
  // locked.
  catalog->Tables().Delete("tblEstado");
  EXPECT_EQ(catalog->Tables().Count(), 0);
  EXPECT_EQ(errorOf([&] { rs->Requery(); }), ado::errTableNotFound);
  // Either the move or the read may be the one to fail, so the check asks for some error and not
  // for a particular number.
  EXPECT_NE(errorOf([&] { index->MoveNext(); index->Fields(0).Value(); }), 0);
}

// However the ids run (without a gap, with one, the first rows gone, an index in another order
// than insertion), a table runs in insertion order, forward and back, across many blocks of rows.
TEST_F(RecordsetTest, ATableRunsInInsertionOrderWhateverItsIdsAndIndexes) {
  struct Case {
    const char* name;
    int from, to;  // the rows deleted, by their place among the 3,000 added (none for 0)
  };
  for (const Case& c : {Case{"no gap", 0, 0}, Case{"a gap", 1500, 1502}, Case{"first rows gone", 1, 1000},
                        Case{"last rows gone", 2901, 3000}}) {
    SCOPED_TRACE(c.name);
    db->Execute("Delete From tblEstado");
    // One transaction around the 3,000 rows saves a commit for each of them.
    db->BeginTrans();
    auto add = open("tblEstado");
    // Codes are not reused after the Delete, so each case starts at a higher one. Keeping the
    // first code lets the rest of the loop turn a row's place into its code and back.
    qint64 first = 0;
    for (int n = 1; n <= 3000; ++n) {
      add->AddNew();
      add->Fields("Estado").setValue(QStringLiteral("Estado %1").arg(n));
      // The key's order runs against insertion: read through its index, the ids come backwards.
      const int k = 3000 - n;
      // Two characters carry k as two digits in base 100, so each row gets a key of its own in a
      // column of size 2: row 1 has k = 2999, which gives 29 and 99, and row 3000 gives 0 and 0.
      add->Fields("Iniciais_Estado").setValue(QString(QChar(0x4E00 + k / 100)) + QChar(0x4E00 + k % 100));
      add->Update();
      if (n == 1) first = add->Fields("Código_Estado").Value().toLongLong();
    }
    db->CommitTrans();
    // Turns places into codes: for places 1500 to 1502 the codes run from first + 1499 to first +
    // 1501, leaving 2,997 rows.
    if (c.from)
      db->Execute(QStringLiteral("Delete From tblEstado Where Código_Estado Between %1 And %2")
                      .arg(first + c.from - 1)
                      .arg(first + c.to - 1));
    // The explicit Order By gives the reference that the recordset, opened without one, must
    // match.
    const QStringList expected = column(db, "Select Código_Estado From tblEstado Order By Código_Estado", "Código_Estado");

    auto rs = open("tblEstado");
    EXPECT_EQ(rs->RecordCount(), expected.size());
    QStringList onward, back;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
      const QString id = rs->Fields("Código_Estado").Value().toString();
      onward << id;
      // Checks that the other fields belong to the same row as the code: first + 1499 must carry
      // the text "Estado 1500".
      EXPECT_EQ(rs->Fields("Estado").Value().toString(), QStringLiteral("Estado %1").arg(id.toLongLong() - first + 1));
    }
    EXPECT_EQ(onward, expected);
    // Each code goes in at the front, so a correct backward walk yields the same list as the
    // forward one.
    for (rs->MoveLast(); !rs->BOF(); rs->MovePrevious()) back.prepend(rs->Fields("Código_Estado").Value().toString());
    EXPECT_EQ(back, expected);
    // Positions count from 1 and the list from 0, hence the - 1: with 2,997 rows position 1498 is
    // expected[1497].
    rs->setAbsolutePosition(static_cast<long>(expected.size()) / 2);
    EXPECT_EQ(rs->Fields("Código_Estado").Value().toString(), expected[expected.size() / 2 - 1]);
  }
}

// Another copy's commit the very moment after a move shows at the next move: a walk looks at
// every step, however quick.
TEST_F(RecordsetTest, AMoveRightAfterAnotherCopysCommitShowsIt) {
  db->BeginTrans();
  auto add = open("tblEstado");
  // Starts at 5 because four rows are already there, so n is also the code of each row and the
  // table ends with 400. The initials stay Null and the key accepts that.
  for (int n = 5; n <= 400; ++n) {
    add->AddNew();
    add->Fields("Estado").setValue(QStringLiteral("Estado %1").arg(n));
    add->Update();
  }
  db->CommitTrans();
  // A plain SQLite handle stands in for the other copy of the program, so its commits reach the
  // recordset only through the database file.
  sqlite3* other = nullptr;
  ASSERT_EQ(ado::openDatabaseFile(file("Dados/Dados.Mdb"), false, &other), SQLITE_OK);
  sqlite3_stmt* alter = nullptr;
  // Prepared once and run again for each row, which keeps the commit as close as possible to the
  // move that follows it.
  ASSERT_EQ(sqlite3_prepare_v2(other, "UPDATE tblEstado SET Estado = ?1 WHERE Código_Estado = ?2", -1, &alter, nullptr),
            SQLITE_OK);
  auto rs = open("tblEstado");
  int n = 1;
  for (; !rs->EOF_(); rs->MoveNext(), ++n) {
    const QString theirs = QStringLiteral("theirs %1").arg(n);
    // Row n was changed while the walk stood on row n - 1, so the move in between had to notice
    // it. Row 1 is left out because nobody changed it.
    if (n > 1) ASSERT_EQ(rs->Fields("Estado").Value().toString(), theirs) << n;
    rs->Fields("Estado").Value();  // this row and its block as stored before the next commit
    const QByteArray next = QStringLiteral("theirs %1").arg(n + 1).toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the statement does not lean on the
    // buffer of next, which ends with this round.
    sqlite3_bind_text(alter, 1, next.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(alter, 2, n + 1);
    // No transaction is open on this handle, so each step commits by itself. On the last row it
    // aims at code 401, which does not exist, and still ends with SQLITE_DONE.
    ASSERT_EQ(sqlite3_step(alter), SQLITE_DONE);
    // The statement must be reset before the next round can bind new values to it.
    sqlite3_reset(alter);
  }
  // 400 rows and one step past them: proves that the walk went through the whole table and did not
  // stop early.
  EXPECT_EQ(n, 401);
  // The statement goes first: sqlite3_close refuses to close a handle that still has one.
  sqlite3_finalize(alter);
  sqlite3_close(other);
}

TEST_F(RecordsetTest, ARowDeletedByAnotherConnectionIsNoLongerThere) {
  auto rs = open("tblEstado");
  rs->MoveNext();
  // Removes Alagoas, the very row on which rs stands, through a connection of its own.
  openDatabase()->Execute("Delete From tblEstado Where Iniciais_Estado = 'Al'");
  EXPECT_EQ(errorOf([&] { rs->Fields("Estado").Value(); }), ado::adErrNoCurrentRecord);
  // Unlike a row deleted through this recordset, one deleted elsewhere still accepts an
  // assignment; the loss is reported by Update, with errGeneral and a text that says so.
  rs->Fields("Estado").setValue("ALAGOAS");
  QString description;
  EXPECT_EQ(errorOf([&] { rs->Update(); }, &description), ado::errGeneral);
  EXPECT_TRUE(description.contains("excluído"));
  // Needed before moving on: a move first saves the pending edit, and that save would meet the
  // missing row again.
  rs->CancelUpdate();
  rs->MoveNext();
  EXPECT_EQ(rs->Fields("Estado").Value().toString(), "Amazonas");
}

}  // namespace
