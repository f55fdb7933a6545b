// The connection strings of the files in Dados, from program folders whose paths hold the
// characters a connection string is made of.
#include "comum/conexão.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/ado/ado.h"
#include "platform/desktop/app.h"

namespace {

// Each parameter is the name of a program folder made below a temporary root. The one test writes
// a database there through one connection string and reads it back through the other.
class ConexãoDados : public ::testing::TestWithParam<const char*> {
 protected:
  // The program path is shared state that outlives a case, so it is emptied even after a case that
  // stopped at an ASSERT.
  void TearDown() override { App::setPath(QString()); }
};

TEST_P(ConexãoDados, ADatabaseIsCreatedAndOpenedInDadosWhateverThePathHolds) {
  QTemporaryDir raiz;
  ASSERT_TRUE(raiz.isValid());
  const QString pasta = raiz.filePath(QString::fromUtf8(GetParam()));
  ASSERT_TRUE(QDir().mkpath(pasta + QStringLiteral("/Dados")));
  App::setPath(pasta);

  auto catálogo = ado::make_catalog();
  catálogo->Create(Criação_Dados(QStringLiteral("Teste.Mdb")));
  catálogo->ActiveConnection()->Execute(QStringLiteral("Create Table tblTeste (Nome Text(10))"));
  catálogo->ActiveConnection()->Execute(QStringLiteral("Insert Into tblTeste (Nome) Values ('Ana')"));
  // The creating connection ends here, so the row read below has to come from the stored file.
  catálogo->ActiveConnection()->Close();

  auto conexão = ado::make_connection();
  conexão->Open(Conexão_Dados(QStringLiteral("Teste.Mdb")), QString(), QString(), -1);
  auto linhas = conexão->Execute(QStringLiteral("Select Nome From tblTeste"));
  ASSERT_FALSE(linhas->EOF_());
  EXPECT_EQ(linhas->Fields(0).Value().toString(), QStringLiteral("Ana"));
  linhas.reset();
  conexão->Close();
  EXPECT_TRUE(QFileInfo::exists(pasta + QStringLiteral("/Dados/Teste.Mdb")));
  // Only files directly in the root count, not the program folder itself. A path cut at the
  // semicolon of "Jogos; Quiribo" would leave a file beside that folder, and the count would be 1.
  EXPECT_EQ(QDir(raiz.path()).entryList(QDir::Files).size(), 0) << "nothing was made outside the folder";
}

INSTANTIATE_TEST_SUITE_P(Caminhos, ConexãoDados,
                         ::testing::Values("Quiribo", "Jogos; Quiribo", "D'Ávila \"Grupo\"; Quiribo",
                                           "Data Source=x;Quiribo"));

}  // namespace
