// Help pages, the maker's links, the maker's computer, F1 and the window's name, and the grid shading.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

#include "platform/desktop/app.h"
#include "platform/desktop/flexgrid.h"
#include "platform/desktop/form.h"
#include "shared/ajuda.h"
#include "comum/fabricante.h"
#include "shared/estado.h"
#include "shared/grade.h"
#include "shared/relatório.h"
#include "shared/revelações.h"
#include "support/program_folder.h"

namespace {

using namespace Funções_Públicas;
using testsupport::ProgramFolderTest;

class AjudaTest : public ProgramFolderTest {
 protected:
  QString pointer(const char* icon) const {
    return QStringLiteral("99 ") + App::Path() + QStringLiteral("/Ícones/") + QString::fromUtf8(icon);
  }
};

TEST_F(AjudaTest, OpensTheTopicsPageAndLeavesABlankCaption) {
  QWidget janela;
  janela.setWindowTitle(QStringLiteral("Sorteio"));
  QStringList captions;
  fake.onEvents = [&] { captions << janela.windowTitle(); };
  Ajuda(QStringLiteral("Sorteio de Contemplados"), janela);
  EXPECT_EQ(fake.opened, QStringList{App::Path() + QStringLiteral("/Ajuda/Sorteio de Contemplados.Html")});
  EXPECT_EQ(captions, (QStringList{"Carregando o manual on-line do sistema que irá tirar suas dúvidas; aguarde...", " "}));
  EXPECT_EQ(janela.windowTitle(), QStringLiteral(" "));
  EXPECT_EQ(fake.pointers, (QStringList{pointer("Relógio.Ico"), "0"}));
}

TEST_F(AjudaTest, AFileTheShellCannotOpenIsNamedInABox) {
  writeFile(QStringLiteral("Ajuda/cit_0001.txt"), QByteArray("Amai-vos."));
  QDir().mkpath(file(QStringLiteral("Relatórios")));
  QWidget janela;
  struct Caso {
    const char* arquivo;  // below the program folder
    std::function<void()> abre;
  };
  for (const Caso& caso :
       {Caso{"Ajuda/Index.Html", [&] { Ajuda(QStringLiteral("Index"), janela); }},
        Caso{"Ajuda/cit_0001.txt", [] { Revelações_de_Deus(true); }},
        Caso{"Relatórios/r.Rtf", [this] {
               Abre_Arquivo_Rtf(file(QStringLiteral("Relatórios/r.Rtf")));
               var_Arquivo_Relatório = file(QStringLiteral("Relatórios/r.Rtf"));
               Fecha_Arquivo_Rtf(nullptr);
             }}}) {
    SCOPED_TRACE(caso.arquivo);
    const QString caminho = file(QString::fromUtf8(caso.arquivo));
    fake.boxes.clear();
    fake.opened.clear();
    fake.shellOpenResult = true;
    caso.abre();
    EXPECT_EQ(fake.opened, QStringList{caminho});
    EXPECT_TRUE(fake.boxes.empty());

    fake.shellOpenResult = false;
    caso.abre();
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_TRUE(fake.boxes[0].prompt.contains(caminho)) << fake.boxes[0].prompt.toStdString();
    EXPECT_EQ(fake.boxes[0].style, desktop::vbExclamation);
  }
}

TEST(Instalação, TheInstallScriptBringsTheDesktopOpener) {
  QFile script(QStringLiteral(QUIRIBO_SOURCE_DIR "/scripts/install-deps.sh"));
  ASSERT_TRUE(script.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(script.readAll()).contains(QRegularExpression(QStringLiteral("\\bxdg-utils\\b"))));
}

TEST_F(AjudaTest, TheLinksOpenMailAndSiteAndSayWhatTheyDo) {
  QWidget janela;
  auto* email = new QLabel(Fabricante::Endereço_Email, &janela);
  email->setObjectName(QStringLiteral("lblEmail"));
  auto* site = new QLabel(Fabricante::Endereço_Site, &janela);
  site->setObjectName(QStringLiteral("lblSite"));

  Envia_Email_ao_Tadeno(janela);
  Visita_Site_da_Norvale_Roziraática(janela);
  EXPECT_EQ(fake.opened, (QStringList{"mailto:" + Fabricante::Endereço_Email, Fabricante::Endereço_Site}));
  EXPECT_EQ(email->text(), QStringLiteral("Abrindo e-mail; aguarde..."));
  EXPECT_EQ(site->text(), QStringLiteral("Abrindo site; aguarde..."));
  EXPECT_EQ(fake.pointers, (QStringList{pointer("Relógio.Ico"), "0", pointer("Relógio.Ico"), "0"}));
}

class MakersComputer : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    var_Unidade_Norvale.clear();
    qunsetenv("QUIRIBO_UNIDADES");
  }
  void TearDown() override {
    qunsetenv("QUIRIBO_UNIDADES");
    var_Unidade_Norvale.clear();
    ProgramFolderTest::TearDown();
  }
  void mark(const QTemporaryDir& root) {
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Instala/Utilitários")));
    QFile marker(root.path() + QStringLiteral("/Instala/Utilitários/Norvale2.Jpg"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  }
  QTemporaryDir c, d, e;
};

TEST_F(MakersComputer, NeverRecognisedUnlessItsDrivesAreGiven) {
  mark(c);
  EXPECT_FALSE(Micro_da_Norvale());
  EXPECT_EQ(var_Unidade_Norvale, QString());
  EXPECT_EQ(fake.pointers, (QStringList{QStringLiteral("99 ") + App::Path() + QStringLiteral("/Ícones/Processamento.Ico"), "0"}));
}

TEST_F(MakersComputer, TheLastDriveWithTheMarkerWinsAndIsKept) {
  qputenv("QUIRIBO_UNIDADES", (c.path() + u':' + d.path() + u':' + e.path()).toLocal8Bit());
  EXPECT_FALSE(Micro_da_Norvale());

  mark(d);
  EXPECT_TRUE(Micro_da_Norvale());
  EXPECT_EQ(var_Unidade_Norvale, d.path());

  mark(c);
  mark(e);
  EXPECT_TRUE(Micro_da_Norvale());
  EXPECT_EQ(var_Unidade_Norvale, e.path());

  // A folder named like the marker is no marker; and a run that finds none keeps the drive.
  qputenv("QUIRIBO_UNIDADES", d.path().toLocal8Bit() + "/Instala");
  EXPECT_FALSE(Micro_da_Norvale());
  EXPECT_EQ(var_Unidade_Norvale, e.path());
}

class frmSorteio : public desktop::Form {
 public:
  frmSorteio() : Form(QStringLiteral("frmSorteio")) {
    setHelpTopic(QStringLiteral("Sorteio de Contemplados"));
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("txtNúmero"));
  }
};

TEST_F(AjudaTest, WindowsOpenTheirHelpOnF1AndNameThemselvesWhenLoaded) {
  const desktop::Form::Hooks saved = desktop::Form::hooks();
  Instala_Ganchos_das_Janelas();
  var_Rotina_Atual.clear();
  frmSorteio janela;
  janela.Load();
  EXPECT_EQ(var_Rotina_Atual, QStringLiteral("frmSorteio"));
  janela.show();
  janela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  EXPECT_EQ(fake.opened, QStringList{App::Path() + QStringLiteral("/Ajuda/Sorteio de Contemplados.Html")});
  EXPECT_EQ(janela.windowTitle(), QStringLiteral(" "));
  desktop::Form::hooks() = saved;
}

TEST(Monta_Flex_Grid, ShadesEverySecondDataRowAcrossAllColumns) {
  desktop::FlexGrid grade;
  grade.setRows(6);  // the header and five rows
  grade.setCols(3);
  Monta_Flex_Grid(grade);
  for (int row = 1; row <= 5; ++row)
    for (int col = 0; col < 3; ++col) {
      grade.setRow(row);
      grade.setCol(col);
      EXPECT_EQ(grade.CellBackColor(), row % 2 == 0 ? QColor(192, 255, 255) : QColor()) << row << "," << col;
    }
}

TEST(Monta_Flex_Grid, PutsBackTheSelectionCornerAndLeavesThePositionWhereTheLoopEnded) {
  desktop::FlexGrid grade;
  grade.setRows(5);
  grade.setCols(4);
  grade.setRow(1);
  grade.setCol(0);  // ColSel 0 becomes 1
  Monta_Flex_Grid(grade);
  EXPECT_EQ(grade.Row(), 4);
  EXPECT_EQ(grade.Col(), 3);
  EXPECT_EQ(grade.RowSel(), 1);
  EXPECT_EQ(grade.ColSel(), 1);
}

}  // namespace
