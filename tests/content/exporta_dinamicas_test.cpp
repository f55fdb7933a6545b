// The export of every dynamic into the interchange database: its gate on the first drive, the
// table rebuilt beside the other registers' tables, the copy with its audit rows and progress, and
// a Temp.Mdb that cannot be used.
#define QTEST_QPA_MOUSE_HANDLING
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "comum/conexão.h"
#include "content/dinamica_fixture.h"
#include "database/intercâmbio.h"
#include "platform/ado/ado.h"
#include "platform/ado/ado_fixture.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "support/disco_pequeno.h"

namespace {

using namespace Funções_Públicas;

// Gives each test two drive folders of its own, neither marked, and the path of the interchange
// file. Tests mark a drive, export through the window and read the result over a separate
// connection, which TearDown closes if a test left it open.
class Exportacao : public dinamicatest::DinamicaTest {
 protected:
  void SetUp() override {
    DinamicaTest::SetUp();
    unidade_c = file(QStringLiteral("unidade_c"));
    unidade_d = file(QStringLiteral("unidade_d"));
    QDir().mkpath(unidade_c);
    QDir().mkpath(unidade_d);
    // The order in this list decides which folder is the first drive: unidade_c, then unidade_d.
    qputenv("QUIRIBO_UNIDADES", (unidade_c + u':' + unidade_d).toLocal8Bit());
    // The path follows the program folder, so it is asked for after the base SetUp, and again by a
    // test that moves the program.
    temp = Caminho_Intercâmbio();
  }
  void TearDown() override {
    if (conexão_temp) conexão_temp->Close();
    qunsetenv("QUIRIBO_UNIDADES");
    DinamicaTest::TearDown();
  }
  // The maker's marker on a drive folder.
  static void marca(const QString& unidade) {
    QDir().mkpath(unidade + QStringLiteral("/Instala/Utilitários"));
    QFile marca(unidade + QStringLiteral("/Instala/Utilitários/Norvale2.Jpg"));
    // An empty file is enough, since opening it for writing creates it. A failed ASSERT leaves
    // only this helper; the calling test goes on.
    ASSERT_TRUE(marca.open(QIODevice::WriteOnly));
  }
  // Exports, keeping the caption read at every yield.
  void exporta() {
    legendas.clear();
    // The hook reads the window, so it is removed as soon as the click returns and cannot run
    // later on a window that is gone.
    fake.onEvents = [this] { legendas << janela->windowTitle(); };
    clica(janela->cmdExportação);
    fake.onEvents = nullptr;
  }
  // Opens the interchange file on first use and keeps the connection. The file must exist by then,
  // and a test that exports again closes and resets conexão_temp first, so that the next read
  // opens the file anew.
  ado::ConnectionPtr naTemp() {
    if (!conexão_temp) {
      conexão_temp = ado::make_connection();
      conexão_temp->Open(Conexão_Arquivo(temp));
    }
    return conexão_temp;
  }
  // The block of one table in a description of a catalog.
  static QString tabela(const QString& descrição, const QString& nome) {
    const QStringList linhas = descrição.split(u'\n');
    QStringList bloco;
    bool dentro = false;
    for (const QString& linha : linhas) {
      // A line without a leading space starts a new table, and indented lines belong to the table
      // above them. For tblDinâmica, its heading turns the copying on and the next heading turns
      // it off. An unknown name gives an empty text.
      if (!linha.startsWith(u' ')) dentro = linha == nome;
      if (dentro) bloco << linha;
    }
    return bloco.join(u'\n');
  }
  static QString descreve(const ado::ConnectionPtr& conexão) {
    // A catalog of its own keeps the shared var_Catálogo on the connection the program left it on.
    auto catálogo = std::make_shared<ado::Catalog>();
    catálogo->setActiveConnection(conexão);
    return adotest::describe(catálogo);
  }

  QString unidade_c, unidade_d, temp;
  QStringList legendas;
  ado::ConnectionPtr conexão_temp;
};

TEST_F(Exportacao, EveryDynamicIsCopiedNumberedFromOneWithoutItsDateAndAuditedOncePerRun) {
  marca(unidade_c);
  // Characters outside Latin-1, both kinds of quote, a percent sign and more than 10,000
  // characters have to arrive unchanged.
  const QString longas = QStringLiteral("Ω ✓ 😀 d'água \"100%\" ") + QString(10000, u'i');
  insereDinâmica(QStringLiteral("Roda"), QStringLiteral("Salão"), QStringLiteral("25/12/2025"));
  const int teia = insereDinâmica(QStringLiteral("Teia"), QStringLiteral("Ar Livre"), QVariant(), longas,
                                  QStringLiteral("Novelo"));
  insereDinâmica(QStringLiteral("Vela"), QStringLiteral("J.A."), QStringLiteral("01/01/2024"));
  abre();
  // The window stands on the second dynamic, so the caption checked at the end tells a return to
  // it from a jump to the first or last row.
  mostra(teia);
  ASSERT_FALSE(QFile::exists(temp));

  // The second round exports onto the file the first one made. Still three rows, numbered 1 to 3,
  // means that the table was replaced and not added to.
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    // Emptied in each round, so the three audit rows expected below belong to one export.
    var_Conexão_Manutenção->Execute(QStringLiteral("Delete From tblManutenção_Banco_de_Dados"));
    exporta();
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_EQ(adotest::column(naTemp(), QStringLiteral("Select * From tblDinâmica Order By Código_Dinâmica"),
                              QStringLiteral("Código_Dinâmica")),
              (QStringList{"1", "2", "3"}));
    // Roda has the date 25/12/2025 in the register but "<null>" in the copy.
    EXPECT_EQ(dinâmicas(naTemp()), (QStringList{QStringLiteral("Roda||Siga em roda.|<null>|Salão"),
                                                QStringLiteral("Teia|Novelo|") + longas + QStringLiteral("|<null>|Ar Livre"),
                                                QStringLiteral("Vela||Siga em roda.|<null>|J.A.")}));
    conexão_temp->Close();
    conexão_temp.reset();
    EXPECT_EQ(manutenções(), (QStringList{QStringLiteral("Atualizando Dinâmica onde Dinâmica = Roda"),
                                          QStringLiteral("Atualizando Dinâmica onde Dinâmica = Teia"),
                                          QStringLiteral("Atualizando Dinâmica onde Dinâmica = Vela")}));
    // The progress caption at the yields of the copy (the screen is refreshed at most 20 times a
    // second, and always for the last row): it counts up to the last row.
    static const QRegularExpression processando(QStringLiteral("Processando (\\d+) de 3 "));
    int último = 0;
    for (const QString& legenda : legendas) {
      const QRegularExpressionMatch passo = processando.match(legenda);
      // Other captions are accepted only before the first progress caption. Numbers may repeat or
      // skip but not fall: 1 and then 3 passes, while 3 and then 2 fails.
      if (!passo.hasMatch()) {
        EXPECT_EQ(último, 0) << legenda.toStdString();
        continue;
      }
      EXPECT_GE(passo.captured(1).toInt(), último);
      último = passo.captured(1).toInt();
    }
    EXPECT_EQ(último, 3);
  }

  // The register is as it was, and the window browses it again on the dynamic it showed.
  EXPECT_EQ(dinâmicas().size(), 3);
  // The date that was left out of the copy is still in the register.
  EXPECT_EQ(dinâmicas()[0], QStringLiteral("Roda||Siga em roda.|25/12/2025|Salão"));
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Dinâmica %1").arg(teia));
  EXPECT_TRUE(janela->cmdInclusão->isEnabled());
  EXPECT_TRUE(janela->cmdExportação->isEnabled());
  EXPECT_TRUE(janela->cmdImpressão->isEnabled());
  EXPECT_FALSE(janela->cmdOk->isEnabled());
  // The export works through shared connections, so these two checks make sure that both are back
  // on the main database.
  EXPECT_TRUE(var_Conexão_Temporária->DataSource().endsWith(QStringLiteral("Dados.Mdb")));
  EXPECT_EQ(var_Catálogo->ActiveConnection(), var_Conexão_Principal);
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(Exportacao, TheOtherRegistersTablesStayAndTheNewTableHasTheMainDatabasesShape) {
  marca(unidade_c);
  // A Temp.Mdb the question and adaptation exports filled, with an old copy of the dynamics.
  Cria_Banco_Intercâmbio(temp);
  // The connection the catalog holds is closed before naTemp() opens the same file, and the
  // catalog then takes that one over.
  var_Catálogo->ActiveConnection()->Close();
  var_Catálogo->setActiveConnection(naTemp());
  for (const char* tabela : {"tblPergunta", "tblAdaptação", "tblDinâmica"}) Cria_Tabela_Intercâmbio(QString::fromUtf8(tabela));
  // Cria_Tabela_Intercâmbio gets only a table name and builds in the catalog's database, so the
  // catalog goes back to the main one when the three tables are made.
  var_Catálogo->setActiveConnection(var_Conexão_Principal);
  naTemp()->Execute(QStringLiteral("Insert Into tblPergunta (Pergunta, Tipo) Values ('Quem?', 'B')"));
  // This old row has to vanish. The register is empty, so an export that kept the old table would
  // still show "Velha".
  naTemp()->Execute(QStringLiteral("Insert Into tblDinâmica (Dinâmica, Instruções) Values ('Velha', 'x')"));
  conexão_temp->Close();
  conexão_temp.reset();

  abre();  // an empty register
  exporta();
  EXPECT_EQ(boxes(), QStringList());
  EXPECT_EQ(adotest::scalar(naTemp(), QStringLiteral("Select Count (*) From tblPergunta")).toInt(), 1);
  EXPECT_EQ(adotest::scalar(naTemp(), QStringLiteral("Select Count (*) From tblAdaptação")).toInt(), 0);
  EXPECT_EQ(dinâmicas(naTemp()), QStringList());
  const QString forma = tabela(descreve(naTemp()), QStringLiteral("tblDinâmica"));
  // Without this check, two empty descriptions would count as equal below.
  EXPECT_FALSE(forma.isEmpty());
  EXPECT_EQ(forma, tabela(descreve(var_Conexão_Principal), QStringLiteral("tblDinâmica")));
}

TEST_F(Exportacao, TheCloseBoxWaitsForTheEndOfTheCopy) {
  marca(unidade_c);
  for (const char* nome : {"Roda", "Teia", "Vela"}) insereDinâmica(QString::fromUtf8(nome));
  abre();
  int fechamentos = 0;
  bool aberta_durante = true;
  fake.onEvents = [&] {
    // The counter lets only the first yield ask for the close; later yields just watch that the
    // window stays visible.
    if (fechamentos++ == 0) janela->close();
    // Once false it stays false, so a window hidden at just one yield fails the test.
    aberta_durante = aberta_durante && janela->isVisible();
    // Nothing else starts while the copy runs.
    QTest::mouseClick(janela->cmdInclusão, Qt::LeftButton);
  };
  QTest::mouseClick(janela->cmdExportação, Qt::LeftButton);
  fake.onEvents = nullptr;
  EXPECT_TRUE(aberta_durante);
  EXPECT_FALSE(janela->isVisible());
  EXPECT_EQ(dinâmicas(naTemp()).size(), 3);
  // An inclusion started by one of the clicks during the copy would have changed the operation.
  EXPECT_EQ(var_Operação_Atual, QStringLiteral("Consulta"));
  EXPECT_TRUE(var_Conexão_Temporária->DataSource().endsWith(QStringLiteral("Dados.Mdb")));
  EXPECT_EQ(boxes(), QStringList());
}

TEST_F(Exportacao, OnlyTheFirstDrivesMarkerOpensTheExport) {
  insereDinâmica(QStringLiteral("Roda"));
  abre();
  // Only the second drive carries the marker, so the first export is refused. The second export
  // runs with no drive list at all and is refused too, which gives message 2 twice.
  marca(unidade_d);
  exporta();
  qunsetenv("QUIRIBO_UNIDADES");
  exporta();
  EXPECT_EQ(boxes(), (QStringList{message(2), message(2)}));
  EXPECT_FALSE(QFile::exists(temp));
  EXPECT_EQ(manutenções(), QStringList());
  EXPECT_TRUE(janela->cmdExportação->isEnabled());
  EXPECT_TRUE(janela->cmdInclusão->isEnabled());
}

TEST_F(Exportacao, ATempMdbThatCannotBeUsedIsToldByNameAndLeftAsItWas) {
  marca(unidade_c);
  insereDinâmica(QStringLiteral("Roda"));
  // A sound interchange file, to cut short.
  Cria_Banco_Intercâmbio(temp);
  var_Catálogo->ActiveConnection()->Close();
  var_Catálogo->setActiveConnection(naTemp());
  Cria_Tabela_Intercâmbio(QStringLiteral("tblPergunta"));
  // The rows give the file some length, so that half of it is a real beginning with data missing.
  for (int n = 0; n < 200; ++n)
    naTemp()->Execute(QStringLiteral("Insert Into tblPergunta (Pergunta, Tipo) Values ('Pergunta %1 %2', 'B')")
                          .arg(n)
                          .arg(QString(100, u'p')));
  var_Catálogo->setActiveConnection(var_Conexão_Principal);
  conexão_temp->Close();
  conexão_temp.reset();
  QFile sã(temp);
  ASSERT_TRUE(sã.open(QIODevice::ReadOnly));
  // Read after the connection is closed, so the bytes are those of a finished file.
  const QByteArray inteira = sã.readAll();
  sã.close();

  const struct {
    const char* caso;
    // The first content is no database at all; the second starts like a good one and breaks off
    // halfway.
    QByteArray conteúdo;
  } casos[] = {{"garbage", QByteArray(8192, 'x')}, {"cut short", inteira.left(inteira.size() / 2)}};
  abre();
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    QFile arquivo(temp);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    arquivo.write(caso.conteúdo);
    arquivo.close();
    fake.boxes.clear();
    exporta();
    // An ASSERT, because the next lines read the first box and would go past the end of an empty
    // list.
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].title, QStringLiteral("Atenção!!!"));
    EXPECT_TRUE(fake.boxes[0].prompt.contains(QDir::toNativeSeparators(temp))) << fake.boxes[0].prompt.toStdString();
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // Compared byte for byte, so an attempt to repair, replace or extend the file would show.
    EXPECT_EQ(arquivo.readAll(), caso.conteúdo);
    arquivo.close();
    EXPECT_EQ(manutenções(), QStringList());
    EXPECT_TRUE(var_Conexão_Temporária->DataSource().endsWith(QStringLiteral("Dados.Mdb")));
    EXPECT_TRUE(janela->cmdExportação->isEnabled());
    EXPECT_FALSE(janela->cmdOk->isEnabled());
    EXPECT_TRUE(fake.ends.empty());
  }
}

// The disk fills at the first, a middle or the last dynamic: Temp.Mdb keeps the earlier export
// whole, or goes again when this export had made it; the register stays as it was, one box tells
// it, and the window goes on.
TEST_F(Exportacao, OnAFullDiskTheEarlierExportStaysWhole) {
  testsupport::DiscoPequeno disco;
  PULA_SEM_DISCO(disco);
  int recusadas = 0;
  // Position 0 has no earlier export, so a refused run must leave no file. Positions 2 and 4
  // export once beforehand, and that file must survive.
  for (int posição : {0, 2, 4}) {
    SCOPED_TRACE(posição);
    // The window of the round before goes before the program and its databases move to the small
    // disk.
    janela.reset();
    testsupport::Muda_Programa(disco.ponto() + QStringLiteral("/programa"));
    var_Conexão_Quaternária->Execute(QStringLiteral("Delete From tblDinâmica"));
    temp = Caminho_Intercâmbio();
    marca(unidade_c);
    for (int i = 0; i < 5; ++i) insereDinâmica(QStringLiteral("Dinâmica %1").arg(i + 1));
    abre();
    QStringList anterior;
    if (posição != 0) {
      exporta();
      ASSERT_EQ(boxes(), QStringList());
      // Kept as text before the connection closes, to be compared with the file after the refused
      // export.
      anterior = dinâmicas(naTemp());
      conexão_temp->Close();
      conexão_temp.reset();
      ASSERT_EQ(anterior.size(), 5);
    }
    // Longer instructions since: this export needs room the earlier one did not.
    var_Conexão_Quaternária->Execute(
        QStringLiteral("Update tblDinâmica Set Instruções = '%1'").arg(QString(20000, u'i')));
    // Taken after the update, so the comparison covers the long instructions too.
    const QStringList antes = dinâmicas();

    // Positions 0, 2 and 4 give 1, 3 and 5 here, that is the first, the middle and the last of the
    // five dynamics.
    fake.onEvents = disco.encheNaVez(posição + 1);
    clica(janela->cmdExportação);
    fake.onEvents = nullptr;
    disco.enche(-1);

    EXPECT_EQ(dinâmicas(), antes);
    EXPECT_TRUE(fake.ends.empty());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->cmdExportação->isEnabled());
    // No box means that the export succeeded and must be complete. Such a round is not counted, so
    // the total of 3 at the end then fails.
    if (fake.boxes.empty()) {
      // The disk still had room: everything went in.
      EXPECT_EQ(dinâmicas(naTemp()).size(), 5);
    } else {
      ++recusadas;
      EXPECT_EQ(fake.boxes.size(), 1u) << boxes().join(u'\n').toStdString();
      // Both outcomes in one line: at position 0 the file must be gone, at 2 and 4 it must still
      // be there.
      EXPECT_EQ(QFile::exists(temp), posição != 0);
      if (posição != 0) EXPECT_EQ(dinâmicas(naTemp()).join(u'\n').toStdString(), anterior.join(u'\n').toStdString());
    }
    // The connection must not stay open on the small disk when the next round moves the program.
    if (conexão_temp) {
      conexão_temp->Close();
      conexão_temp.reset();
    }
  }
  EXPECT_EQ(recusadas, 3);  // a full disk refuses every write after it filled, the commit included
  // The disk object ends with this test body, before TearDown runs, so the window is closed and
  // the program moved back to the normal folder first.
  janela.reset();
  testsupport::Volta_ao_Programa(dir_.path());
}

}  // namespace
