// The dBase reader on files the tests write, and the dBase connection reading them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "platform/ado/ado.h"
#include "platform/ado/dbase.h"
#include "platform/ado/errors.h"
#include "support/dbase_fixture.h"

using testsupport::CampoDbf;
using testsupport::Grava_Dbf;
using testsupport::TabelaDbf;

namespace {

QByteArray lê(const QString& caminho) {
  QFile f(caminho);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

void escreve(const QString& caminho, const QByteArray& dados) {
  QFile f(caminho);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(dados);
}

// Gives the error raised, or one numbered 0 when f ends normally, so a test can compare numbers in
// both cases. Other kinds of exception pass through.
vb::Error erroDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const vb::Error& e) {
    return e;
  }
  return vb::Error(0, QString());
}

// One column for each field type the reader is tested on, and four records: plain values, one
// marked deleted, one all blank, and one with negative numbers.
TabelaDbf todosOsTipos() {
  TabelaDbf t;
  t.campos = {{"NOME", 'C', 12},   {"QTDE", 'N', 6},  {"VALOR", 'N', 10, 2}, {"TAXA", 'F', 8, 3},
              {"DIA", 'D', 8},     {"ATIVO", 'L', 1}, {"TEXTO", 'M', 10}};
  t.linhas = {
      {QString("Ana  "), 42, 12.5, 0.125, QDate(2003, 7, 9), true, QString("memória longa")},
      {QString("apagado"), 1, 1.0, 1.0, QDate(2000, 1, 1), false, QString("x")},
      {QString(""), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
      {QString("Zé"), -7, -0.5, 3.0, QDate(1999, 12, 31), false, QString("")},
  };
  // Positions in linhas counted from 0, so the record "apagado" is skipped and readers see Ana,
  // the blank one and Zé, in that order.
  t.excluídas = {1};
  return t;
}

class DbaseTest : public ::testing::Test {
 protected:
  QTemporaryDir pasta;
  QString caminho(const QString& nome) const { return pasta.filePath(nome); }
};

TEST_F(DbaseTest, ReadsEveryFieldTypeSkipsDeletedRecordsAndGivesBlanksAsNull) {
  Grava_Dbf(caminho("tipos.dbf"), todosOsTipos());
  const auto t = ado::dbase::readTable(caminho("tipos.dbf"));
  ASSERT_EQ(t.fields.size(), 7u);
  EXPECT_EQ(t.fields[2].name, "VALOR");
  EXPECT_EQ(t.fields[2].decimals, 2);
  ASSERT_EQ(t.rows.size(), 3u);  // the deleted one left out
  const auto& r = t.rows[0];
  EXPECT_EQ(r[0], QVariant(QString("Ana")));  // trailing blanks go
  // A numeric field without decimals comes as a whole number; VALOR, with two, comes as a double.
  EXPECT_EQ(r[1].typeId(), QMetaType::LongLong);
  EXPECT_EQ(r[1].toLongLong(), 42);
  EXPECT_DOUBLE_EQ(r[2].toDouble(), 12.5);
  EXPECT_DOUBLE_EQ(r[3].toDouble(), 0.125);
  EXPECT_EQ(r[4].toDate(), QDate(2003, 7, 9));
  EXPECT_EQ(r[5], QVariant(true));
  EXPECT_EQ(r[6].toString(), QString("memória longa"));
  const auto& blank = t.rows[1];
  EXPECT_EQ(blank[0], QVariant(QString("")));  // a blank text is empty, not Null
  for (int i = 1; i < 7; ++i) EXPECT_TRUE(blank[i].isNull()) << "field " << i;
  EXPECT_EQ(t.rows[2][0].toString(), QString("Zé"));
  EXPECT_EQ(t.rows[2][1].toLongLong(), -7);
  EXPECT_EQ(t.rows[2][5], QVariant(false));
}

TEST_F(DbaseTest, ReadsMemosInBothBlockLayouts) {
  struct Caso {
    bool dbase4;
    int bloco;
  };
  const QString longo = QString("abcdefghij").repeated(120);  // spans several blocks
  // dBase III memos use blocks of 512 bytes and end at a mark, while dBase IV memos carry their
  // length and may use other block sizes; hence no 64-byte case for the older layout.
  for (const Caso c : {Caso{false, 512}, Caso{true, 512}, Caso{true, 64}}) {
    TabelaDbf t;
    t.campos = {{"ID", 'N', 3}, {"M", 'M', 10}};
    t.linhas = {{1, longo}, {2, QString("curta")}, {3, QVariant()}};
    t.memoDbase4 = c.dbase4;
    t.blocoMemo = c.bloco;
    Grava_Dbf(caminho("memo.dbf"), t);
    const auto lido = ado::dbase::readTable(caminho("memo.dbf"));
    ASSERT_EQ(lido.rows.size(), 3u);
    EXPECT_EQ(lido.rows[0][1].toString(), longo) << c.dbase4 << " " << c.bloco;
    EXPECT_EQ(lido.rows[1][1].toString(), "curta") << c.dbase4 << " " << c.bloco;
    EXPECT_TRUE(lido.rows[2][1].isNull());
  }
}

TEST_F(DbaseTest, DecodesTextByTheLanguageDriverByte) {
  struct Caso {
    unsigned char driver;
    QByteArray bytes;
    QString esperado;
  };
  // The same letter needs different bytes: ã is 0xC6 under driver 0x02 but 0xE3 under 0x57. A
  // reader that ignored the driver byte would fail at least one case.
  const Caso casos[] = {
      {0x02, "S\xC6o Jo\x84o \x87", "São Joäo ç"},  // cp850
      {0x57, "S\xE3o \xE7", "São ç"},                // cp1252
      {0x03, "\xC9\x80", "É€"},                      // cp1252
      {0x01, "\xA0\xE1\x9B", "áß¢"},                 // cp437
      {0x64, "\xC6\xB5", "ãÁ"},                      // anything else: cp850
  };
  for (const Caso& c : casos) {
    TabelaDbf t;
    t.campos = {{"T", 'C', 20}, {"M", 'M', 10}};
    // The same bytes go into the text field and the memo, because the driver byte in the table
    // rules the memo file too.
    t.linhas = {{c.bytes, c.bytes}};
    t.driver = c.driver;
    Grava_Dbf(caminho("cp.dbf"), t);
    const auto lido = ado::dbase::readTable(caminho("cp.dbf"));
    EXPECT_EQ(lido.rows.at(0)[0].toString(), c.esperado) << int(c.driver);
    EXPECT_EQ(lido.rows.at(0)[1].toString(), c.esperado) << int(c.driver);
  }
}

TEST_F(DbaseTest, RefusesDamagedFilesWithACleanError) {
  TabelaDbf base;
  base.campos = {{"NOME", 'C', 10}, {"DIA", 'D', 8}, {"M", 'M', 10}};
  base.linhas = {{QString("um"), QDate(2001, 1, 1), QString("texto")}, {QString("dois"), QVariant(), QString("outro")}};
  struct Caso {
    const char* nome;
    std::function<void(QByteArray& dbf, QByteArray& dbt)> estraga;
  };
  // Length of the header: 32 bytes, 32 for each of the three fields, and one end mark, 129 in all.
  // The first record starts there, and the end mark is the byte before it.
  const int cabeçalho = 32 + 3 * 32 + 1;
  // Bytes 4 to 7 hold the record count, 10 the low byte of the record length, and byte 11 of a
  // field entry its type. A record here is 1 + 10 + 8 + 10 = 29 bytes, so 5 is too short. DIA
  // starts after the deletion flag and the ten bytes of NOME, hence cabeçalho + 11. The first memo
  // starts at byte 512, after the memo header.
  const Caso casos[] = {
      {"header cut short", [](QByteArray& d, QByteArray&) { d.truncate(20); }},
      {"field list cut short", [](QByteArray& d, QByteArray&) { d.truncate(32 + 40); }},
      {"no end of the field list", [&](QByteArray& d, QByteArray&) { d[cabeçalho - 1] = 'X'; }},
      {"records cut short", [](QByteArray& d, QByteArray&) { d.chop(10); }},
      {"count larger than the file", [](QByteArray& d, QByteArray&) { d[4] = 3; }},
      {"huge count", [](QByteArray& d, QByteArray&) { d[4] = d[5] = d[6] = d[7] = char(0xFF); }},
      {"fields wider than the record", [](QByteArray& d, QByteArray&) { d[10] = 5; }},
      {"unknown field type", [](QByteArray& d, QByteArray&) { d[32 + 11] = 'Q'; }},
      {"not a date", [&](QByteArray& d, QByteArray&) { d.replace(cabeçalho + 11, 8, "2001x301"); }},
      {"memo block past the end", [](QByteArray&, QByteArray& m) { m.truncate(600); }},
      {"memo length past the end", [](QByteArray&, QByteArray& m) { m[512 + 4] = char(0x7F); m[512 + 6] = 1; }},
      {"memo header cut short", [](QByteArray&, QByteArray& m) { m.truncate(100); }},
      {"not a dBase table", [](QByteArray& d, QByteArray&) { d[0] = char(0x30); }},
  };
  for (const Caso& c : casos) {
    // Both files are written afresh for each case, so one damage does not carry over to the next.
    Grava_Dbf(caminho("dano.dbf"), base);
    QByteArray dbf = lê(caminho("dano.dbf")), dbt = lê(caminho("dano.dbt"));
    c.estraga(dbf, dbt);
    escreve(caminho("dano.dbf"), dbf);
    escreve(caminho("dano.dbt"), dbt);
    const vb::Error e = erroDe([&] { ado::dbase::readTable(caminho("dano.dbf")); });
    EXPECT_EQ(e.number, ado::errGeneral) << c.nome;
    EXPECT_TRUE(e.description.contains("dano.dbf") || e.description.contains("dano.dbt"))
        << c.nome << ": " << e.description.toStdString();
  }
}

TEST_F(DbaseTest, AMemoTableWithoutItsMemoFileIsRefused) {
  Grava_Dbf(caminho("sem.dbf"), todosOsTipos());
  QFile::remove(caminho("sem.dbt"));
  EXPECT_EQ(erroDe([&] { ado::dbase::readTable(caminho("sem.dbf")); }).number, ado::errGeneral);
}

// Records are handed over one at a time as they are read: a table damaged past its third record
// hands over the two before the damage, then raises; a file beyond the cap is refused unread.
TEST_F(DbaseTest, RecordsComeOneAtATimeAndATableBeyondTheCapIsRefused) {
  TabelaDbf t;
  t.campos = {{"CODIGO", 'C', 20}};
  // The first two codes differ only in the last digit and exceed a signed 64-bit integer; as
  // doubles they would be equal.
  for (const char* código : {"12345678901234567890", "12345678901234567891", "3", "4"}) t.linhas.push_back({QString(código)});
  Grava_Dbf(caminho("c.dbf"), t);
  std::vector<QString> lidos;
  ado::dbase::readTable(
      caminho("c.dbf"), [](const std::vector<ado::dbase::FieldDef>& campos) { EXPECT_EQ(campos.size(), 1u); },
      [&](std::vector<QVariant>&& linha) { lidos.push_back(linha[0].toString()); });
  // Twenty digits that differ in the last one are two codes, read as text.
  EXPECT_EQ(lidos, (std::vector<QString>{"12345678901234567890", "12345678901234567891", "3", "4"}));

  TabelaDbf datas;
  datas.campos = {{"DIA", 'D', 8}};
  datas.linhas = {{QDate(2001, 1, 1)}, {QDate(2001, 1, 2)}, {QDate(2001, 1, 3)}};
  Grava_Dbf(caminho("d.dbf"), datas);
  QByteArray dbf = lê(caminho("d.dbf"));
  // Bytes 8 and 9 give the header length, low byte first: 32 + 32 + 1 = 65 here. A record takes 9
  // bytes with its deletion flag, so the third date starts at 65 + 2 * 9 + 1 = 84.
  const qsizetype início = quint8(dbf[8]) | quint8(dbf[9]) << 8;
  dbf.replace(início + 2 * 9 + 1, 8, "2001x103");  // the third date is no date
  escreve(caminho("d.dbf"), dbf);
  lidos.clear();
  const vb::Error e = erroDe([&] {
    ado::dbase::readTable(
        caminho("d.dbf"), [](const std::vector<ado::dbase::FieldDef>&) {},
        [&](std::vector<QVariant>&& linha) { lidos.push_back(linha[0].toDate().toString(Qt::ISODate)); });
  });
  EXPECT_EQ(e.number, ado::errGeneral);
  // The two records before the damage have already reached the caller when the error comes, so
  // code that stores records while reading has to be ready to undo them.
  EXPECT_EQ(lidos, (std::vector<QString>{"2001-01-01", "2001-01-02"}));

  // A file beyond the cap (sparse: no room is taken on disk) is refused before a record is read.
  Grava_Dbf(caminho("grande.dbf"), datas);
  ASSERT_TRUE(QFile::resize(caminho("grande.dbf"), ado::dbase::kMaxFileSize + 1));
  bool leu = false;
  const vb::Error grande = erroDe([&] {
    ado::dbase::readTable(
        caminho("grande.dbf"), [&](const std::vector<ado::dbase::FieldDef>&) { leu = true; },
        [&](std::vector<QVariant>&&) { leu = true; });
  });
  EXPECT_EQ(grande.number, ado::errGeneral);
  EXPECT_TRUE(grande.description.contains("grande.dbf")) << grande.description.toStdString();
  // Both functions set leu, so even the field list was not handed over.
  EXPECT_FALSE(leu);
}

// --- the dBase connection ---------------------------------------------------------------------------

class DbaseConnectionTest : public DbaseTest {
 protected:
  // The source is the folder and each table is a file in it, so tests write their files into pasta
  // and name them without the extension.
  ado::ConnectionPtr abre() {
    auto c = ado::make_connection();
    c->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + pasta.path() +
            QStringLiteral(";Extended Properties=Dbase IV;"));
    return c;
  }
};

TEST_F(DbaseConnectionTest, ReadsATableByNameInAnyCaseAndCountsWithAWhereClause) {
  Grava_Dbf(caminho("TIPOS.DBF"), todosOsTipos());
  // Table file, memo file and query now spell the name in three ways, so on a case-sensitive file
  // system both files are found only if case is ignored.
  QFile::rename(caminho("TIPOS.dbt"), caminho("Tipos.DBT"));
  auto c = abre();
  auto contagem = c->Execute("Select Count (*) From tipos Where Nome <> ''");
  // Ana and Zé; the blank name is an empty text, which the condition leaves out.
  EXPECT_EQ(contagem->Fields().Item(0).Value().toInt(), 2);

  auto rs = ado::make_recordset();
  rs->Open("Tipos", c, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTable);
  std::vector<QString> nomes;
  for (; !rs->EOF_(); rs->MoveNext()) nomes.push_back(rs->Fields().Item("nome").Value().toString());
  EXPECT_EQ(nomes, (std::vector<QString>{"Ana", "", "Zé"}));
  rs->MoveFirst();
  EXPECT_EQ(rs->Fields().Item("Dia").Value().toDateTime().date(), QDate(2003, 7, 9));
  EXPECT_EQ(rs->Fields().Item("Dia").Type(), ado::adDate);
  // True in Jet is -1, so the logical field comes as that number through the connection, while
  // readTable gives a boolean.
  EXPECT_EQ(rs->Fields().Item("ATIVO").Value().toInt(), -1);
  EXPECT_EQ(rs->Fields().Item("texto").Value().toString(), "memória longa");
  EXPECT_EQ(rs->RecordCount(), 3);
}

TEST_F(DbaseConnectionTest, RefusesWritesKeepsTransactionsAsNoOpsAndReportsMissingTables) {
  Grava_Dbf(caminho("tipos.dbf"), todosOsTipos());
  auto c = abre();
  EXPECT_EQ(c->BeginTrans(), 1);
  EXPECT_EQ(erroDe([&] { c->Execute("Delete From tipos"); }).number, ado::errGeneral);
  auto rs = ado::make_recordset();
  rs->Open("tipos", c, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTable);
  EXPECT_NE(erroDe([&] { rs->AddNew(); }).number, 0);
  // The error may come from the assignment or from Update; the test accepts either.
  EXPECT_NE(erroDe([&] { rs->Fields().Item("NOME").setValue(QString("outro")); rs->Update(); }).number, 0);
  c->RollbackTrans();
  EXPECT_EQ(lê(caminho("tipos.dbf")).size(), QFileInfo(caminho("tipos.dbf")).size());
  rs->Close();
  EXPECT_EQ(ado::dbase::readTable(caminho("tipos.dbf")).rows.size(), 3u);  // the file as it was

  EXPECT_NE(erroDe([&] { c->Execute("Select * From ausente"); }).number, 0);
  auto falta = ado::make_recordset();
  EXPECT_EQ(erroDe([&] { falta->Open("ausente", c, ado::adOpenKeyset, ado::adLockReadOnly, ado::adCmdTable); }).number,
            ado::errTableNotFound);
  c->Close();
}

TEST_F(DbaseConnectionTest, ADamagedTableGivesTheReadersError) {
  Grava_Dbf(caminho("tipos.dbf"), todosOsTipos());
  QByteArray d = lê(caminho("tipos.dbf"));
  // A record is 1 + 12 + 6 + 10 + 8 + 8 + 1 + 10 = 56 bytes, so losing 30 cuts into the last one.
  d.chop(30);
  escreve(caminho("tipos.dbf"), d);
  auto c = abre();
  // Even a count has to read the records, so the damage surfaces here and the reader's own error
  // passes through.
  const vb::Error e = erroDe([&] { c->Execute("Select Count (*) From tipos"); });
  EXPECT_EQ(e.number, ado::errGeneral);
  EXPECT_TRUE(e.description.contains("danificada")) << e.description.toStdString();
}

}  // namespace
