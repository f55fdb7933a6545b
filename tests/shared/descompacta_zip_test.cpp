/*
 * Checks what unpacking an archive into the Dados folder may and may not touch. The fixture plants
 * two databases there and presets the return code; each test then builds an archive, unpacks it
 * and compares the code, the file contents and mostly the whole folder listing, so a stray file
 * shows up as well as a changed one. Two tests use the program's own call, with its default
 * protection, and the last one passes its own list of protected names.
 */
#include "comum/descompacta_zip.h"

#include <gtest/gtest.h>

#include "platform/desktop/app.h"
#include "platform/zip/zip_fixture.h"
#include "platform/zip/zipkit.h"
#include "shared/estado.h"
#include "support/program_folder.h"

using namespace zipfixture;
using Funções_Públicas::var_Retorno_Zip;

namespace {

class DescompactaZipTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    writeFile(QStringLiteral("Dados/Dados.Mdb"), "live database");
    writeFile(QStringLiteral("Dados/Manutenção.Mdb"), "live audit");
    // Preset to -1 so that the code checked later can only come from the call under test.
    var_Retorno_Zip = -1;
  }
  // The content-pack call, with the paths written as the program writes them.
  void unpackTempZip() {
    var_Retorno_Zip = Descompacta_Zip(App::Path() + QStringLiteral("\\Dados\\Temp.Zip"), QStringLiteral("*.*"),
                    App::Path() + QStringLiteral("\\Dados"), 0);
  }
};

TEST_F(DescompactaZipTest, UnpacksTheContentPackIntoDadosFlat) {
  // The folder part of a member name is dropped: pacote/Temp.Mdb must land as Dados/Temp.Mdb.
  makeZip(file("Dados/Temp.Zip"), {{"pacote/Temp.Mdb", "the pack"}, {"Leia-me.txt", "notes"}});
  unpackTempZip();
  EXPECT_EQ(var_Retorno_Zip, zipkit::Ok);
  EXPECT_EQ(readFile("Dados/Temp.Mdb"), "the pack");
  EXPECT_EQ(readFile("Dados/Leia-me.txt"), "notes");
  EXPECT_EQ(tree(file("Dados")),
            QStringList({"Dados.Mdb", "Leia-me.txt", "Manutenção.Mdb", "Temp.Mdb", "Temp.Zip"}));
}

TEST_F(DescompactaZipTest, AHostilePackNeverReachesTheDatabasesNorLeavesDados) {
  // A member aimed outside is flattened, so ../Quiribo becomes Dados/Quiribo. Database names are
  // matched after flattening and regardless of case, accented letters included. The good member is
  // still unpacked although the code reports refusals.
  makeZip(file("Dados/Temp.Zip"), {{"../Quiribo", "replaced program"},
                                   {"/etc/Dados.Mdb", "evil"},
                                   {"dados.mdb", "evil"},
                                   {"MANUTENÇÃO.MDB", "evil"},
                                   {"atalho", "../../..", Member::Link},
                                   {"Temp.Mdb", "the pack"}});
  unpackTempZip();
  EXPECT_EQ(var_Retorno_Zip, zipkit::MembersRefused);
  EXPECT_EQ(readFile("Dados/Dados.Mdb"), "live database");
  EXPECT_EQ(readFile("Dados/Manutenção.Mdb"), "live audit");
  EXPECT_EQ(readFile("Dados/Temp.Mdb"), "the pack");
  EXPECT_FALSE(QFile::exists(file("Quiribo")));
  EXPECT_EQ(tree(file("Dados")),
            QStringList({"Dados.Mdb", "Manutenção.Mdb", "Quiribo", "Temp.Mdb", "Temp.Zip"}));
}

TEST_F(DescompactaZipTest, AMissingOrDamagedArchiveLeavesEverythingAndRaisesNothing) {
  unpackTempZip();
  EXPECT_EQ(var_Retorno_Zip, zipkit::ArchiveNotFound);

  writeFile("Dados/Temp.Mdb", "previous pack");
  writeFile("Dados/Temp.Zip", QByteArray("PK\x03\x04 a download cut short"));
  unpackTempZip();
  EXPECT_EQ(var_Retorno_Zip, zipkit::ArchiveDamaged);
  EXPECT_EQ(readFile("Dados/Temp.Mdb"), "previous pack");
  EXPECT_EQ(tree(file("Dados")), QStringList({"Dados.Mdb", "Manutenção.Mdb", "Temp.Mdb", "Temp.Zip"}));
}

// A restore of the backup names the one file it means to bring back, and protects the other.
TEST_F(DescompactaZipTest, ARestoreMayBringBackTheMainDatabaseOnlyWhenItSaysSo) {
  const QString backup = file("Dados/Cópia do Banco de Dados.Zip");
  makeZip(backup, {{"Dados.Mdb", "backed-up database"}, {"Manutenção.Mdb", "old audit"}});
  // This list replaces the default protection, which is why Dados.Mdb is overwritten below while
  // the audit database stays.
  const QStringList onlyTheAudit{QStringLiteral("Manutenção.Mdb")};

  var_Retorno_Zip = Descompacta_Zip(backup, QStringLiteral("*.*"), file("Dados"), 0, onlyTheAudit);
  EXPECT_EQ(var_Retorno_Zip, zipkit::MembersRefused);
  EXPECT_EQ(readFile("Dados/Dados.Mdb"), "backed-up database");
  EXPECT_EQ(readFile("Dados/Manutenção.Mdb"), "live audit");

  writeFile("Dados/Dados.Mdb", "live database");
  makeZip(backup, {{"Outro.Mdb", "x"}, {"atalho", "/etc", Member::Link}});  // neither is asked for
  // The pattern is applied before any refusal: the unasked link yields NothingMatched, not
  // MembersRefused.
  var_Retorno_Zip = Descompacta_Zip(backup, QStringLiteral("Dados.Mdb"), file("Dados"), 0, onlyTheAudit);
  EXPECT_EQ(var_Retorno_Zip, zipkit::NothingMatched);
  EXPECT_EQ(readFile("Dados/Dados.Mdb"), "live database");
}

}  // namespace
