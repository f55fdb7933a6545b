// Cofrelo's window, driven as a user drives it.
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTest>
#include <gtest/gtest.h>

#include "backup/cofrelo_fixture.h"
#include "backup/frmCofrelo.h"
#include "backup/funções_sistema.h"
#include "platform/desktop/settings.h"
#include "platform/zip/zip_fixture.h"

using namespace cofrelotest;

// Drives Cofrelo's window over databases made for the test and compares its widgets, the files on
// disk and what the fake desktop recorded. SetUp prepares two places: the program's own Dados
// folder, and a package folder in pacote_ whose path is saved as a setting for Load to pick up. A
// test builds its own window and calls Load before looking at it. Answers to message boxes go into
// fake before the click that asks the question.
class frmCofreloTest : public CofreloTest {
 protected:
  void SetUp() override {
    CofreloTest::SetUp();
    // mkdir makes a single level, which is enough because QTemporaryDir has already made the
    // parent. The package database below needs this folder.
    QDir(pacote_.path()).mkdir(QStringLiteral("Dados"));
    desktop::SaveSetting(QStringLiteral("DLL´s da Norvale Ruverovozod"), QStringLiteral("Arquivos de Programas"),
                         QStringLiteral("Arquivos de Programas"), pacote_.path());
    Cria_Banco(dados(), 800, QStringLiteral("vivo"), true);
    Cria_Banco(file(QStringLiteral("Dados/Manutenção.Mdb")), 50);
    Cria_Banco(pacote_.path() + QStringLiteral("/Dados/Dll´s da Norvale Ruverovozod.Mdb"), 20);
  }
  QString marcador() const { return pacote_.path() + QStringLiteral("/Dados/Compactando.Txt"); }
  QTemporaryDir pacote_;
};

TEST_F(frmCofreloTest, OpensReadyForABackupWithTheSizesTakenAtLoad) {
  // The archive has to be there before Load, because its size enters the free-space figure checked
  // below.
  zipfixture::makeZip(cópia(), {{"Dados.Mdb", QByteArray(300000, 'a')}});
  frmCofrelo janela;
  janela.Load();

  EXPECT_EQ(janela.Caption(), QStringLiteral("NORVALE ROZIRAÁTICA - Soluções em Software      (suporte@norvale-roziraatica.com.br)"));
  EXPECT_EQ(Funções_Sistema::var_Pasta_Programas, pacote_.path());
  EXPECT_EQ(janela.txtNome_Do_Arquivo->text(), cópia());
  EXPECT_TRUE(janela.optOpção[0]->isChecked());
  EXPECT_TRUE(janela.chkCompactar_Dados_MDB->isChecked());
  EXPECT_FALSE(janela.chkCompactar_Manutenção_MDB->isChecked());
  EXPECT_FALSE(janela.chkCompactar_DLL´s_MDB->isChecked());
  const double dados_kb = QFileInfo(dados()).size() / 1024.0;
  // Sizes are shown in KB rounded to two decimals: 819300 bytes / 1024 = 800.0977, shown as 800.1.
  // Needed and occupied space agree here because Dados.Mdb is the one box ticked.
  EXPECT_DOUBLE_EQ(janela.nbEspaço_Necessário->Value(), std::round(dados_kb * 100) / 100);
  EXPECT_DOUBLE_EQ(janela.nbEspaço_Ocupado_Banco_de_Dados->Value(), std::round(dados_kb * 100) / 100);
  EXPECT_GT(janela.nbEspaço_Ocupado_DLL´s->Value(), 0.0);
  EXPECT_GT(janela.nbEspaço_Ocupado_Manutenção_Banco_de_Dados->Value(), 0.0);
  // The free space of the folder's disk, with the archive a backup to the default place replaces.
  const double livre = QStorageInfo(janela.DirImagens->Path()).bytesAvailable() / 1024.0;
  // Other processes may use the disk between Load and this reading, so the two may differ by up to
  // 4096 KB, or 4 MB.
  EXPECT_NEAR(janela.nbEspaço_Livre->Value(), livre + QFileInfo(cópia()).size() / 1024.0, 4096.0);
  EXPECT_TRUE(janela.lblEspaço_Disponível->text().startsWith(QStringLiteral("Kb´s de espaço livre no drive ")));
  EXPECT_TRUE(janela.lblEspaço_Necessário->text().startsWith(QStringLiteral("Kb´s necessários no drive ")));
  EXPECT_EQ(janela.lblStatus->text(), QStringLiteral("Status: aguardando confirmação por parte do usuário..."));
  EXPECT_TRUE(janela.lblStatus->font().bold());
  EXPECT_EQ(janela.lblStatus->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(Funções_Sistema::var_Operação_Atual, QStringLiteral("Efetuando cofrelo do banco de dados"));
  EXPECT_FALSE(janela.txtZip->isVisible());
  EXPECT_EQ(janela.findChild<QWidget*>(QStringLiteral("optOpção(1)")), janela.optOpção[1]);
}

TEST_F(frmCofreloTest, TheChoiceSetsTheBoxesAndThePackageBoxLeavesItsMarkerUntilSair) {
  frmCofrelo janela;
  janela.Load();
  janela.show();
  // Ticked by hand so that the second option has two boxes to clear, not just the one ticked at
  // load.
  janela.chkCompactar_Manutenção_MDB->setChecked(true);
  janela.optOpção[1]->click();
  EXPECT_FALSE(janela.chkCompactar_Dados_MDB->isChecked());
  EXPECT_FALSE(janela.chkCompactar_Manutenção_MDB->isChecked());
  janela.optOpção[0]->click();
  EXPECT_TRUE(janela.chkCompactar_Dados_MDB->isChecked());

  // Two clicks bring the box back to where it was, yet the marker gets two lines: the handler
  // appends whether the click ticks or clears.
  janela.chkCompactar_DLL´s_MDB->click();
  janela.chkCompactar_DLL´s_MDB->click();
  // The marker is compared as single-byte Latin-1 text, ´ being B4 and á being E1. A \x escape
  // swallows all hex digits after it; here an s and a space end the two escapes.
  const QByteArray linha = QByteArray("Banco de dados DLL\xb4s da Norvale Ruverovozod ser\xe1 compactado...\r\n");
  EXPECT_EQ(zipfixture::readBytes(marcador()), linha + linha);
  QTest::mouseClick(janela.cmdSair, Qt::LeftButton);
  EXPECT_FALSE(QFileInfo::exists(marcador()));
  EXPECT_FALSE(janela.isVisible());

  // Without the package's folder the click changes nothing but the box.
  Funções_Sistema::var_Pasta_Programas = pacote_.path() + QStringLiteral("/não há");
  // A direct call runs the handler without toggling the box. The missing folder must be neither
  // created nor reported.
  janela.chkCompactar_DLL´s_MDB_Click();
  EXPECT_FALSE(QFileInfo::exists(Funções_Sistema::var_Pasta_Programas));
  EXPECT_TRUE(fake.boxes.empty());
}

TEST_F(frmCofreloTest, NoLeavesEverythingAndOneRunPerStartShowsItsProgress) {
  frmCofrelo janela;
  janela.Load();
  janela.show();
  fake.boxAnswers = {desktop::vbNo};
  QTest::mouseClick(janela.cmdOk, Qt::LeftButton);
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_EQ(fake.boxes[0].prompt, QStringLiteral("Confirma o início do processo do Cofrelo do atual banco de dados?"));
  EXPECT_EQ(fake.boxes[0].style, desktop::vbYesNo + desktop::vbQuestion);
  EXPECT_TRUE(janela.cmdOk->isEnabled());
  EXPECT_FALSE(QFileInfo::exists(cópia()));

  QStringList progresso;
  // Keeps a text only when it differs from the last one kept, so the list holds the steps of the
  // label and not one entry per call.
  fake.onEvents = [&] {
    if (progresso.isEmpty() || progresso.back() != janela.lblProgresso->text()) progresso << janela.lblProgresso->text();
  };
  fake.boxAnswers = {desktop::vbYes};
  QTest::mouseClick(janela.cmdOk, Qt::LeftButton);
  EXPECT_FALSE(janela.cmdOk->isEnabled());
  EXPECT_TRUE(QFileInfo::exists(cópia()));
  EXPECT_EQ(janela.lblStatus->text(), QStringLiteral("Cópia do Banco de Dados do sistema foi criada com sucesso!!!"));
  EXPECT_TRUE(progresso.contains(QStringLiteral(" Compactando Dados.Mdb --->>  100%"))) << progresso.join(u'\n').toStdString();
  // One or two digits cannot match 100, so this asks for a figure shown before the end.
  EXPECT_TRUE(progresso.filter(QRegularExpression(QStringLiteral("^ Compactando Dados\\.Mdb --->>  [0-9]{1,2}%$"))).size() > 0);
  EXPECT_EQ(fake.pointers.first(), QStringLiteral("99 ") + file(QStringLiteral("Ícones/Relógio.Ico")));
  EXPECT_EQ(fake.pointers.last(), QStringLiteral("0"));

  const QString registro = log();
  // Called directly because a disabled button ignores the mouse. The two boxes are the questions
  // answered No and Yes; a third, or a longer log, would mean a second run.
  janela.cmdOk_Click();
  EXPECT_EQ(fake.boxes.size(), 2u);
  EXPECT_EQ(log(), registro);
}
