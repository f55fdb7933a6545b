// Index and Seek: rows ordered by an index or key in Jet's collation, first-equal and after-equal
// seeks on one and several columns, and what a seek leaves behind.
#include <gtest/gtest.h>

#include "platform/ado/ado_fixture.h"

using namespace adotest;
using ado::adBoolean;
using ado::adDate;
using ado::adInteger;
using ado::adWChar;

namespace {

class IndexSeekTest : public AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    db = createDatabase();
    buildTable(catalog, "tblUsuário",
               {{"Usuário", adWChar, 20}, {"Código_Usuário", adInteger, 0, true}, {"Ativo", adBoolean}},
               {"idxCódigo_Usuário:Código_Usuário", "idxAtivo:Ativo"}, {"idxUsuário:1:Usuário"});
    for (const char* n : {"Supervisor", "zé", "Ana", "ÉRICA", "bruno", "Érico"})
      db->Execute(QStringLiteral("Insert Into tblUsuário (Usuário) Values ('%1')").arg(n));
    db->Execute("Update tblUsuário Set Ativo = True Where Usuário In ('Ana', 'bruno')");
    rs = ado::make_recordset();
    rs->Open("tblUsuário", db, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  }
  QStringList rest(const QString& field) {
    QStringList out;
    while (!rs->EOF_()) {
      out << rs->Fields(field).Value().toString();
      rs->MoveNext();
    }
    return out;
  }
  ado::ConnectionPtr db;
  ado::RecordsetPtr rs;
};

TEST_F(IndexSeekTest, IndexOrdersTheRowsByAnIndexOrAKey) {
  EXPECT_EQ(rs->Index(), "");
  rs->setIndex("idxUsuário");  // a key serves as an index
  EXPECT_EQ(rs->Index(), "idxUsuário");
  rs->MoveFirst();
  EXPECT_EQ(rest("Usuário"), (QStringList{"Ana", "bruno", "ÉRICA", "Érico", "Supervisor", "zé"}));
  rs->setIndex("idxCódigo_Usuário");
  rs->MoveFirst();
  EXPECT_EQ(rest("Código_Usuário"), (QStringList{"1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(errorOf([&] { rs->setIndex("idxNada"); }), ado::adErrItemNotFound);
}

TEST_F(IndexSeekTest, SeekFirstEqualFindsTextAndNumbersAndLeavesEofWhenAbsent) {
  EXPECT_EQ(errorOf([&] { rs->Seek(1); }), ado::adErrFeatureNotAvailable);  // no index yet
  rs->setIndex("idxUsuário");
  rs->Seek("SUPERVISOR", ado::adSeekFirstEQ);
  ASSERT_FALSE(rs->EOF_());
  EXPECT_EQ(rs->Fields("Usuário").Value().toString(), "Supervisor");
  rs->Seek("erica");  // the accent counts
  EXPECT_TRUE(rs->EOF_());
  EXPECT_EQ(errorOf([&] { rs->Fields(0).Value(); }), ado::adErrNoCurrentRecord);
  rs->Seek("érica");
  EXPECT_EQ(rs->Fields("Usuário").Value().toString(), "ÉRICA");
  rs->MoveNext();  // the index order goes on from the row found
  EXPECT_EQ(rs->Fields("Usuário").Value().toString(), "Érico");

  rs->setIndex("idxCódigo_Usuário");
  rs->Seek(QString("3"), ado::adSeekFirstEQ);  // numeric text on a long key
  EXPECT_EQ(rs->Fields("Usuário").Value().toString(), "Ana");
  rs->Seek(0);  // no code is 0: past the last row
  EXPECT_TRUE(rs->EOF_());
  EXPECT_EQ(errorOf([&] { rs->Seek(QString("abc")); }), ado::errTypeMismatch);

  rs->setIndex("idxAtivo");
  rs->Seek(false);  // the first row whose flag is False
  EXPECT_EQ(rs->Fields("Usuário").Value().toString(), "Supervisor");
  rs->Seek(true, ado::adSeekLastEQ);
  EXPECT_EQ(rs->Fields("Usuário").Value().toString(), "bruno");
}

TEST_F(IndexSeekTest, SeekAfterEqualOnSeveralColumnsThenWalksTheIndex) {
  buildTable(catalog, "tblManutenção_Banco_de_Dados",
             {{"Manutenção", adWChar, 100}, {"Código_Manutenção_Banco_de_Dados", adInteger, 0, true},
              {"Usuário", adWChar, 20}, {"Data_Manutenção", adDate}, {"Hora_Manutenção", adWChar, 8}},
             {"idxCódigo_Manutenção_Banco_de_Dados:Código_Manutenção_Banco_de_Dados",
              "idxUsuário_Data_Manutenção_Hora_Manutenção:Usuário,Data_Manutenção,Hora_Manutenção"});
  const char* rows[] = {
      "'a1', 'Ana', #3/4/2024#, '09:00:00'",  "'s1', 'Supervisor', #3/6/2024#, '08:00:00'",
      "'a2', 'ana', #3/5/2024#, '10:00:00'",  "'a3', 'Ana', #3/5/2024#, '08:30:00'",
      "'a4', 'Ana', #3/9/2024#, '00:00:00'",  "'b1', 'Bruno', #3/1/2024#, '07:00:00'",
  };
  for (const char* r : rows)
    db->Execute(QStringLiteral("Insert Into tblManutenção_Banco_de_Dados (Manutenção, Usuário, Data_Manutenção, "
                               "Hora_Manutenção) Values (%1)").arg(r));
  auto audit = ado::make_recordset();
  audit->Open("tblManutenção_Banco_de_Dados", db, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  audit->setIndex("idxUsuário_Data_Manutenção_Hora_Manutenção");
  audit->Seek(QVariantList{"Ana", QDate(2024, 3, 5), "00:00:00"}, ado::adSeekAfterEQ);
  QStringList seen;
  while (!audit->EOF_()) {
    seen << audit->Fields("Manutenção").Value().toString();
    audit->MoveNext();
  }
  EXPECT_EQ(seen, (QStringList{"a3", "a2", "a4", "b1", "s1"}));
  audit->Seek(QVariantList{"Ana", QDate(2024, 3, 9), "00:00:00"}, ado::adSeekAfterEQ);
  EXPECT_EQ(audit->Fields("Manutenção").Value().toString(), "a4");  // equal counts
  audit->Seek(QVariantList{"Ana", QDate(2024, 3, 9), "00:00:00"}, ado::adSeekAfter);
  EXPECT_EQ(audit->Fields("Manutenção").Value().toString(), "b1");
  audit->Seek(QVariantList{"Zeca", QDate(2024, 1, 1), "00:00:00"}, ado::adSeekAfterEQ);
  EXPECT_TRUE(audit->EOF_());
  audit->Seek(QVariantList{"Bruno"}, ado::adSeekFirstEQ);  // a key on the leading column only
  EXPECT_EQ(audit->Fields("Manutenção").Value().toString(), "b1");
}

TEST_F(IndexSeekTest, SeekFindsRowsAddedSinceOpenAndNewRowsJoinTheWalk) {
  // The content merge: seek the key, add the row when it is missing, seek again.
  rs->setIndex("idxUsuário");
  rs->Seek("Carla");
  ASSERT_TRUE(rs->EOF_());
  rs->AddNew();
  rs->Fields("Usuário").setValue("Carla");
  rs->Update();
  EXPECT_EQ(rs->Fields("Usuário").Value().toString(), "Carla");
  rs->MoveNext();  // in index order, where the new row belongs
  EXPECT_EQ(rs->Fields("Usuário").Value().toString(), "ÉRICA");
  rs->MovePrevious();
  rs->MovePrevious();
  EXPECT_EQ(rs->Fields("Usuário").Value().toString(), "bruno");
  rs->Seek("Ana");
  rs->Seek("CARLA");
  ASSERT_FALSE(rs->EOF_());
  EXPECT_EQ(rs->Fields("Código_Usuário").Value().toInt(), 7);
  // A row another connection added is found too, and the walk goes on from it.
  auto other = openDatabase();
  other->Execute("Insert Into tblUsuário (Usuário) Values ('Dora')");
  rs->Seek("dora");
  ASSERT_FALSE(rs->EOF_());
  EXPECT_EQ(rs->Fields("Usuário").Value().toString(), "Dora");
  rs->MoveNext();
  EXPECT_EQ(rs->Fields("Usuário").Value().toString(), "ÉRICA");
}


// Rows added one after another in index order, and an add cancelled after a Seek: each row takes
// its place in the order, and a cancelled add leaves the sought row current.
TEST_F(IndexSeekTest, AddsInIndexOrderTakeTheirPlacesAndACancelledAddKeepsTheSoughtRow) {
  rs->setIndex("idxUsuário");
  for (const char* n : {"Carla", "Abel", "Zuleica"}) {
    rs->AddNew();
    rs->Fields("Usuário").setValue(QString::fromUtf8(n));
    rs->Update();
  }
  EXPECT_EQ(rs->Fields("Usuário").Value().toString(), "Zuleica");
  rs->MovePrevious();
  EXPECT_EQ(rs->Fields("Usuário").Value().toString(), "zé");
  rs->MoveFirst();
  EXPECT_EQ(rest("Usuário"),
            (QStringList{"Abel", "Ana", "bruno", "Carla", "ÉRICA", "Érico", "Supervisor", "zé", "Zuleica"}));
  rs->Seek("bruno", ado::adSeekFirstEQ);
  rs->AddNew();
  rs->Fields("Usuário").setValue(QStringLiteral("Dora"));
  rs->CancelUpdate();
  EXPECT_EQ(rs->Fields("Usuário").Value().toString(), "bruno");
  rs->MoveNext();
  EXPECT_EQ(rs->Fields("Usuário").Value().toString(), "Carla");
}
}  // namespace
