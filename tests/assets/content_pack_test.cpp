// The first-start content the build makes: the pack written from content/ is taken in by the
// start-up run's own import routines, and the build places it only into a program folder that no
// installation has started in.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include "database/importação.h"
#include "database/pacote_fixture.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "support/program_folder.h"

using namespace Funções_Públicas;

namespace {

const QDir kPack(QStringLiteral(QUIRIBO_PACK_DIR));
const QDir kContent(QStringLiteral(QUIRIBO_SOURCE_DIR "/content"));

// The rows of a tab-separated source below its header, split into fields.
std::vector<QStringList> sourceRows(const QString& name) {
  QFile file(kContent.filePath(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  std::vector<QStringList> rows;
  for (qsizetype i = 1; i < lines.size(); ++i) rows.push_back(lines[i].split(u'\t'));
  return rows;
}

class ContentPackTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    Reinicia_Estado_Compartilhado();
  }
  void TearDown() override {
    Reinicia_Estado_Compartilhado();
    ProgramFolderTest::TearDown();
  }
  pacote::Janela janela;
};

// The second start of a new installation: the quotation index comes from Temp.Mdb, the questions
// and dynamics from Temp.Zip, every row as its source line wrote it.
TEST_F(ContentPackTest, TheBuiltPackImportsThroughTheStartUpImport) {
  pacote::criaDados(true);
  pacote::abreConexões();
  for (const char* name : {"Temp.Mdb", "Temp.Zip"})
    ASSERT_TRUE(QFile::copy(kPack.filePath(QString::fromLatin1(name)), file(QStringLiteral("Dados/") + QString::fromLatin1(name))))
        << "the build wrote no " << name << " into " << kPack.path().toStdString();

  Importação_de_Conteúdo(janela.widget);
  Importação_de_Conteúdo_Zip(janela.widget);

  EXPECT_TRUE(fake.boxes.empty()) << "the import told the user of a fault";
  EXPECT_FALSE(QFile::exists(file(QStringLiteral("Dados/Temp.Mdb"))));
  EXPECT_FALSE(QFile::exists(file(QStringLiteral("Dados/Temp.Zip"))));

  QStringList questions;
  for (const QStringList& f : sourceRows(QStringLiteral("tblPergunta.tsv")))
    questions << (f.mid(0, 6) + QStringList{QStringLiteral("false"), QStringLiteral("false"), f[0]}).join(u'|');
  EXPECT_EQ(pacote::perguntas(), questions);

  QStringList index;
  int code = 0;
  for (const QStringList& f : sourceRows(QStringLiteral("tblRevelação.tsv")))
    index << QStringLiteral("%1|%2|%3|%4").arg(f[0]).arg(++code).arg(f[1], f[2]);
  EXPECT_EQ(pacote::revelações(), index);

  // Every dynamic, none with a date of last use; one compared whole, its paragraphs joined as a
  // multi-line text box holds them.
  const QStringList dynamics = pacote::dinâmicas();
  EXPECT_GE(dynamics.size(), 10);
  for (const QString& row : dynamics) EXPECT_TRUE(row.endsWith(QStringLiteral("|<null>"))) << row.toStdString();
  EXPECT_TRUE(dynamics.contains(QStringLiteral(
      "Vela da Gratidão|Uma vela grande, fósforos e um lugar com pouca luz.|"
      "O grupo senta-se em roda, com a luz apagada. O dirigente acende a vela e agradece a Deus por uma bênção "
      "recebida na semana.\r\n\r\nA vela passa de mão em mão; quem a recebe diz um motivo de gratidão, ou apenas "
      "agradece em silêncio, e passa adiante.\r\n\r\nQuando a vela voltar ao dirigente, leia Mateus 5:14 a 16 e "
      "converse sobre ser luz para as pessoas ao redor. Encerre com uma oração.|Meditação|<null>")));
}

// ---------------------------------------------------------------------------------------------
// Placing the pack into the program folder on a build.

class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    for (const char* folder : {"pack", "Dados"}) ASSERT_TRUE(QDir(root_.path()).mkpath(QString::fromLatin1(folder)));
  }

  QString path(const QString& relative) const { return root_.filePath(relative); }
  void write(const QString& relative, const QByteArray& bytes) const {
    QFile f(path(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  QByteArray read(const QString& relative) const {
    QFile f(path(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
  }
  // A build whose pack holds `content` in both files.
  void build(const QByteArray& content) {
    write(QStringLiteral("pack/Temp.Mdb"), "mdb " + content);
    write(QStringLiteral("pack/Temp.Zip"), "zip " + content);
    QProcess cmake;
    cmake.start(QStringLiteral(QUIRIBO_CMAKE_COMMAND),
                {QStringLiteral("-DPACK=") + path(QStringLiteral("pack")), QStringLiteral("-DDADOS=") + path(QStringLiteral("Dados")),
                 QStringLiteral("-DRECORD=") + path(QStringLiteral("placed.txt")), QStringLiteral("-P"),
                 QStringLiteral(QUIRIBO_SOURCE_DIR "/cmake/PlaceContentPack.cmake")});
    ASSERT_TRUE(cmake.waitForFinished(60000));
    ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAllStandardError().toStdString();
  }
  QStringList dados() const {
    QStringList files = QDir(path(QStringLiteral("Dados"))).entryList(QDir::Files, QDir::Unsorted);
    files.sort();
    return files;
  }

  QTemporaryDir root_;
};

TEST_F(PlacementTest, AFolderGetsThePackUntilItsInstallationStarts) {
  build("v1");
  EXPECT_EQ(read(QStringLiteral("Dados/Temp.Mdb")), "mdb v1");
  EXPECT_EQ(read(QStringLiteral("Dados/Temp.Zip")), "zip v1");

  // never started: a newer build's content replaces the pack it placed
  build("v2");
  EXPECT_EQ(read(QStringLiteral("Dados/Temp.Mdb")), "mdb v2");
  EXPECT_EQ(read(QStringLiteral("Dados/Temp.Zip")), "zip v2");

  // the first start made the databases; the pack waits for the second
  write(QStringLiteral("Dados/Dados.Mdb"), "the user's");
  build("v3");
  EXPECT_EQ(read(QStringLiteral("Dados/Temp.Mdb")), "mdb v2");
  EXPECT_EQ(read(QStringLiteral("Dados/Temp.Zip")), "zip v2");

  // the second start took it in; a rebuild never brings it back
  QFile::remove(path(QStringLiteral("Dados/Temp.Mdb")));
  QFile::remove(path(QStringLiteral("Dados/Temp.Zip")));
  build("v4");
  EXPECT_EQ(dados(), QStringList{QStringLiteral("Dados.Mdb")});
  EXPECT_EQ(read(QStringLiteral("Dados/Dados.Mdb")), "the user's");
}

TEST_F(PlacementTest, APackTheBuildDidNotPlaceStays) {
  struct Case {
    const char* name;
    QStringList files;  // in Dados before the build
    QStringList after;  // Dados after it
  };
  const std::vector<Case> cases = {
      {"a pack of someone else's", {"Temp.Zip"}, {"Temp.Mdb", "Temp.Zip"}},
      {"written in other letters", {"TEMP.ZIP"}, {"TEMP.ZIP", "Temp.Mdb"}},
      {"beside a backup", {"Cópia do Banco de Dados.Zip"}, {"Cópia do Banco de Dados.Zip"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(path(QStringLiteral("Dados"))).removeRecursively();
    QDir().mkpath(path(QStringLiteral("Dados")));
    QFile::remove(path(QStringLiteral("placed.txt")));
    for (const QString& f : c.files) write(QStringLiteral("Dados/") + f, "someone's");

    build("v1");

    EXPECT_EQ(dados(), c.after);
    for (const QString& f : c.files) EXPECT_EQ(read(QStringLiteral("Dados/") + f), "someone's") << f.toStdString();
  }
}

}  // namespace
