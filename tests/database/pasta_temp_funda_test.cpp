// The folder "Temp" beside the program, as deep as a file system holds it, at a first start.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/arvore_funda.h"
#include "support/banco_instalado.h"
#include "support/program_folder.h"
#include "shared/tabelas.h"

namespace {

class PastaTempFundaTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    Reinicia_Estado_Compartilhado();
  }
  void TearDown() override {
    Reinicia_Estado_Compartilhado();
    ProgramFolderTest::TearDown();
  }
};

// A tree 1,000 folders deep at "Temp", its paths longer than a path may be, with links to a folder
// of the user's in it: the first start removes it whole (the links as links) and installs.
TEST_F(PastaTempFundaTest, AFirstStartRemovesATempTreeOfAThousandFolders) {
  QTemporaryDir fora;
  QFile(fora.filePath(QStringLiteral("guardado"))).open(QIODevice::WriteOnly);
  ASSERT_TRUE(testsupport::Planta_Funda(file(QStringLiteral("Temp")), fora.path()));

  EXPECT_TRUE(testsupport::Executa_Início().encerrou);

  EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Temp"))));
  EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("Dados/Dados.Mdb"))));
  EXPECT_TRUE(QFile::exists(fora.filePath(QStringLiteral("guardado"))));
  // No error was told.
  for (const auto& caixa : fake.boxes) EXPECT_FALSE(caixa.prompt.contains(QStringLiteral("Temp"))) << caixa.prompt.toStdString();
}

}  // namespace
