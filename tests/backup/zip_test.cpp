// Cofrelo's zip driver: the progress-message readers and the packing of the archive.
#include <QDir>
#include <gtest/gtest.h>
#include <zip.h>

#include "backup/cofrelo_fixture.h"
#include "backup/zip.h"
#include "platform/error.h"
#include "platform/zip/zip_fixture.h"

using namespace cofrelotest;

// Tests the zip driver from two sides: the readers that split a progress message at its
// separators, and Compacta_Zip, whose archive is read back and verified. The readers work on plain
// strings and need no folder. The other tests write to the fixture's folder, and the last one
// damages an archive to see that zipkit::verify notices.
TEST(ZipCofrelo, ProgressMessagesAreReadByField) {
  EXPECT_EQ(Zip::Campo_Mensagem_Zip(QStringLiteral("a|b"), QStringLiteral("|"), 1), QStringLiteral("a"));
  EXPECT_EQ(Zip::Campo_Mensagem_Zip(QStringLiteral("a|b"), QStringLiteral("|"), 2), QStringLiteral("b"));
  EXPECT_EQ(Zip::Campo_Mensagem_Zip(QStringLiteral("a|b"), QStringLiteral("|"), 3), QString());
  EXPECT_EQ(Zip::Campo_Mensagem_Zip(QStringLiteral("sem separador"), QStringLiteral("|"), 1), QStringLiteral("sem separador"));
  // 40000 separators go past 32767, the top of a 16-bit VB Integer, and the reader must raise an
  // error.
  EXPECT_THROW(Zip::Campo_Mensagem_Zip(QString(40000, u'|'), QStringLiteral("|"), -1), vb::Error);

  // The action code is field 2, the item field 4 and the percentage field 7: here 12, DADOS.MDB
  // and 45.
  const QString cheia = QStringLiteral("ZIP|12|/d/Cópia.Zip|DADOS.MDB|100|200|45");
  EXPECT_EQ(Zip::Código_Ação_Zip(cheia), 12);
  EXPECT_EQ(Zip::Item_Mensagem_Zip(cheia), QStringLiteral("DADOS.MDB"));
  EXPECT_EQ(Zip::Percentual_Mensagem_Zip(cheia), 45);
  // With four fields the seventh is empty and reads as 0.
  EXPECT_EQ(Zip::Percentual_Mensagem_Zip(QStringLiteral("ZIP|12|a|DADOS.MDB")), 0);
  EXPECT_EQ(Zip::Código_Ação_Zip(QStringLiteral("ZIP|x|a")), 0);
  EXPECT_THROW(Zip::Código_Ação_Zip(QStringLiteral("ZIP|40000")), vb::Error);

  // 9 and 27 lie just outside the codes 10 to 26, and 254 and 256 on either side of 255.
  for (int código : {9, 27, 254, 256, 300, -1}) EXPECT_EQ(Zip::Descrição_Ação_Zip(código), QStringLiteral(" -=Desconhecido=-"));
  EXPECT_EQ(Zip::Descrição_Ação_Zip(255), QStringLiteral(" Abortando"));
  EXPECT_EQ(Zip::Descrição_Ação_Zip(10), QStringLiteral(" Procurando"));
  EXPECT_EQ(Zip::Descrição_Ação_Zip(19), QStringLiteral(" Excluído"));
  EXPECT_EQ(Zip::Descrição_Ação_Zip(26), QStringLiteral(" Copiado"));
}

TEST_F(CofreloTest, CompactaZipStoresTheFileUnderItsNameAndKeepsTheOldArchiveOnFailure) {
  Cria_Banco(file(QStringLiteral("Dados/Compactado.Mdb")), 500);
  Zip::Compacta_Zip(cópia(), file(QStringLiteral("Dados/Compactado.Mdb")), QStringLiteral("Dados.Mdb"));
  EXPECT_EQ(zipfixture::memberNames(cópia()), QStringList{QStringLiteral("Dados.Mdb")});
  EXPECT_EQ(zipfixture::compressionMethods(cópia()), std::vector<int>{ZIP_CM_DEFLATE});
  EXPECT_EQ(zipkit::verify(cópia()).status, zipkit::Ok);

  const QByteArray antes = zipfixture::readBytes(cópia());
  try {
    Zip::Compacta_Zip(cópia(), file(QStringLiteral("Dados/Ausente.Mdb")), QStringLiteral("Dados.Mdb"));
    ADD_FAILURE();
  } catch (const vb::Error& e) {
    EXPECT_EQ(e.number, 53);
  }
  EXPECT_EQ(zipfixture::readBytes(cópia()), antes);
  // The exact listing shows that the failed run left no partial file, and that packing does not
  // delete its source.
  EXPECT_EQ(conteúdo(QStringLiteral("Dados")),
            (QStringList{QStringLiteral("Compactado.Mdb"), QStringLiteral("Cópia do Banco de Dados.Zip")}));
}

TEST_F(CofreloTest, VerifyFindsAFlippedByteAndAShortArchive) {
  QByteArray dados(200000, '\0');
  // Varied bytes, since one repeated value would deflate to almost nothing. For i = 13 the byte is
  // (91 + 1) % 251 = 92.
  for (int i = 0; i < dados.size(); ++i) dados[i] = static_cast<char>((i * 7 + i / 13) % 251);
  zipfixture::makeZip(cópia(), {{"Dados.Mdb", dados}});
  ASSERT_EQ(zipkit::verify(cópia()).status, zipkit::Ok);
  QByteArray bytes = zipfixture::readBytes(cópia());
  // One bit changes and the length stays the same, so sizes alone cannot give the damage away.
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
  zipfixture::writeBytes(cópia(), bytes);
  EXPECT_EQ(zipkit::verify(cópia()).status, zipkit::ArchiveDamaged);
  // Thirty bytes cover the 22-byte record that closes a zip without a comment.
  zipfixture::writeBytes(cópia(), bytes.left(bytes.size() - 30));
  EXPECT_EQ(zipkit::verify(cópia()).status, zipkit::ArchiveDamaged);
  EXPECT_EQ(zipkit::verify(file(QStringLiteral("Nada.Zip"))).status, zipkit::ArchiveNotFound);
}
