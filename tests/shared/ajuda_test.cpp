// Help pages, the maker's links, the maker's computer, F1 and the window's name, and the grid shading.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

#include <signal.h>

#include "platform/desktop/app.h"
#include "platform/desktop/flexgrid.h"
#include "platform/desktop/form.h"
#include "backup/funções_sistema.h"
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

class frmSorteio : public desktop::Form {
 public:
  frmSorteio() : Form(QStringLiteral("frmSorteio")) {
    setHelpTopic(QStringLiteral("Sorteio de Contemplados"));
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("txtNúmero"));
  }
};

QString Não_Aberto(const QString& caminho) {
  return QStringLiteral("Não foi possível abrir o arquivo \"") + caminho +
         QStringLiteral("\".\r\nVerifique se há um programa instalado para abri-lo.");
}

// The real opener, with a stand-in for the desktop's xdg-open first on the path that answers by
// what it is given to open: at once that it finds nothing to open it with (as xdg-open says "no
// method available" and ends with 3), the same after 2 s, a failure with 4 after 5 s, a viewer that
// stays open, a mail address handed on, and a page it holds until the test lets it end with 3. The
// calls return at once and the openers run side by side; every failure is told, when its opener
// ends, in the box naming the file, whoever asked (F1, F10, the manual, a report, Cofrelo's help),
// and the window takes keys meanwhile. The viewer is neither told, waited for nor killed; once it
// ends the program collects it.
TEST_F(AjudaTest, EveryFailureOfTheOpenerIsToldWhenItEndsAndTheWindowTakesKeysMeanwhile) {
  writeFile(QStringLiteral("Ajuda/Sorteio de Contemplados.Html"), QByteArray("<html></html>"));
  writeFile(QStringLiteral("Ajuda/Index.Html"), QByteArray("<html></html>"));
  writeFile(QStringLiteral("Ajuda/Backup.Html"), QByteArray("<html></html>"));
  writeFile(QStringLiteral("Ajuda/cit_0001.txt"), QByteArray("Amai-vos."));
  QDir().mkpath(file(QStringLiteral("Relatórios")));
  const QString relatório = file(QStringLiteral("Relatórios/r.Rtf"));
  QTemporaryDir bin;
  ASSERT_TRUE(bin.isValid());
  const QByteArray pasta = QFile::encodeName(bin.path());
  {
    QFile abridor(bin.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(abridor.open(QIODevice::WriteOnly));
    abridor.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + pasta + "/alvos'\ncase \"$1\" in\n"
                  "  *Index.Html) echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3;;\n"
                  "  *cit_0001.txt) sleep 2; exit 3;;\n"
                  "  *.Rtf) sleep 5; exit 4;;\n"
                  "  *Backup.Html) echo $$ > '" + pasta + "/visualizador'; exec sleep 600;;\n"
                  "  *Contemplados.Html) while [ -d '" + pasta + "' ] && [ ! -e '" + pasta + "/solta' ]; do sleep 0.05; done; exit 3;;\n"
                  "esac\nexit 0\n");
    abridor.close();
    ASSERT_TRUE(abridor.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  // Put back whatever happens below: the path, the real opener, the windows' keys, and no viewer
  // left running.
  struct Devolve {
    QByteArray caminhos = qgetenv("PATH");
    desktop::Form::Hooks ganchos = desktop::Form::hooks();
    testsupport::FakeDesktop* fake;
    QString pid;
    QString solta;
    ~Devolve() {
      // The openers still running end now: none tells its failure in a later test.
      QFile(solta).open(QIODevice::WriteOnly);
      QTest::qWaitFor([this] { return fake->boxes.size() >= 4; }, 10000);
      qputenv("PATH", caminhos);
      fake->realShellOpen = false;
      desktop::Form::hooks() = ganchos;
      QFile número(pid);
      if (número.open(QIODevice::ReadOnly)) {
        const pid_t viewer = número.readAll().trimmed().toInt();
        if (viewer > 0) ::kill(viewer, SIGKILL);
      }
    }
  } devolve{.fake = &fake, .pid = bin.filePath(QStringLiteral("visualizador")),
                  .solta = bin.filePath(QStringLiteral("solta"))};
  qputenv("PATH", pasta + ':' + devolve.caminhos);
  fake.realShellOpen = true;
  Instala_Ganchos_das_Janelas();

  frmSorteio janela;
  janela.Load();
  janela.show();
  janela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  auto* caixa = janela.findChild<QLineEdit*>(QStringLiteral("txtNúmero"));
  caixa->setFocus();
  QTest::keyClick(caixa, Qt::Key_F1);   // held by the stand-in until the test lets it go
  QTest::keyClick(caixa, Qt::Key_F10);  // the one quotation: 2 s
  Ajuda(QStringLiteral("Index"), janela);  // at once
  Abre_Arquivo_Rtf(relatório);
  var_Arquivo_Relatório = relatório;
  Fecha_Arquivo_Rtf(nullptr);  // 5 s
  Funções_Sistema::Ajuda(QStringLiteral("Backup"));  // the viewer
  QWidget contato;
  (new QLabel(&contato))->setObjectName(QStringLiteral("lblEmail"));
  Envia_Email_ao_Tadeno(contato);  // handed on
  EXPECT_EQ(janela.windowTitle(), QStringLiteral(" "));

  // The F1 page's opener cannot have ended: the window takes keys while it runs.
  QTest::keyClicks(caixa, QStringLiteral("42"));
  EXPECT_EQ(caixa->text(), QStringLiteral("42"));
  EXPECT_EQ(QApplication::focusWidget(), caixa);

  QStringList falhas{Não_Aberto(file(QStringLiteral("Ajuda/Index.Html"))),
                     Não_Aberto(file(QStringLiteral("Ajuda/cit_0001.txt"))), Não_Aberto(relatório)};
  falhas.sort();
  EXPECT_TRUE(QTest::qWaitFor([&] { return fake.boxes.size() >= 3; }, 60000));
  QStringList caixas;
  for (const testsupport::BoxCall& box : fake.boxes) {
    caixas << box.prompt;
    EXPECT_EQ(box.style, desktop::vbExclamation);
    EXPECT_EQ(box.title, QStringLiteral("Atenção!!!"));
  }
  caixas.sort();
  EXPECT_EQ(caixas.join(u'\n').toStdString(), falhas.join(u'\n').toStdString());

  QFile(devolve.solta).open(QIODevice::WriteOnly);
  EXPECT_TRUE(QTest::qWaitFor([&] { return fake.boxes.size() >= 4; }, 30000));
  // The page held back is told last, once its opener has ended.
  ASSERT_EQ(fake.boxes.size(), 4u);
  EXPECT_EQ(fake.boxes[3].prompt.toStdString(),
            Não_Aberto(file(QStringLiteral("Ajuda/Sorteio de Contemplados.Html"))).toStdString());

  QFile alvos(bin.filePath(QStringLiteral("alvos")));
  ASSERT_TRUE(alvos.open(QIODevice::ReadOnly));
  QStringList vistos = QString::fromUtf8(alvos.readAll()).split(u'\n', Qt::SkipEmptyParts);
  vistos.sort();
  QStringList pedidos{file(QStringLiteral("Ajuda/Sorteio de Contemplados.Html")), file(QStringLiteral("Ajuda/cit_0001.txt")),
                      file(QStringLiteral("Ajuda/Index.Html")), relatório, file(QStringLiteral("Ajuda/Backup.Html")),
                      QStringLiteral("mailto:") + Fabricante::Endereço_Email};
  pedidos.sort();
  EXPECT_EQ(vistos.join(u'\n').toStdString(), pedidos.join(u'\n').toStdString());

  // The viewer runs on, untold; once it ends it is collected, and its end tells nothing either.
  QFile número(devolve.pid);
  ASSERT_TRUE(número.open(QIODevice::ReadOnly));
  const pid_t pid = número.readAll().trimmed().toInt();
  ASSERT_GT(pid, 0);
  const QString processo = QStringLiteral("/proc/") + QString::number(pid);
  QFile estado(processo + QStringLiteral("/stat"));
  ASSERT_TRUE(estado.open(QIODevice::ReadOnly)) << "the viewer was killed";
  const QByteArray linha = estado.readAll();
  EXPECT_NE(linha.mid(linha.lastIndexOf(')') + 2, 1), QByteArray("Z"));
  estado.close();
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(processo); }, 30000)) << "the ended viewer is left a zombie";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(fake.boxes.size(), 4u);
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
  EXPECT_TRUE(fake.boxes.empty());

  // Nothing on the machine takes the address (no mail program, no browser): the box names it.
  fake.shellOpenResult = false;
  Envia_Email_ao_Tadeno(janela);
  Visita_Site_da_Norvale_Roziraática(janela);
  ASSERT_EQ(fake.boxes.size(), 2u);
  EXPECT_EQ(fake.boxes[0].prompt, QStringLiteral("Não foi possível abrir o arquivo \"mailto:") + Fabricante::Endereço_Email +
                                      QStringLiteral("\".\r\nVerifique se há um programa instalado para abri-lo."));
  EXPECT_TRUE(fake.boxes[1].prompt.contains(QStringLiteral("\"") + Fabricante::Endereço_Site + QStringLiteral("\"")));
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
