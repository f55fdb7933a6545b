// The updater's rules, its error record and its support routines, called directly.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "database/pacote_fixture.h"
#include "platform/text/cp1252.h"
#include "support/program_folder.h"
#include "updater/frmRenovex.h"
#include "updater/funções_sistema_renovex.h"
#include "updater/regras_renovex.h"
#include "updater/renovex_fixture.h"
#include "updater/servidor_http.h"

namespace renovex = Funções_Sistema_Renovex;

namespace {

// --- The three rules -------------------------------------------------------------------------------

TEST(RegrasRenovex, AMarkerIsStaleOnlyOnceADayHasPassed) {
  // Two rows are exactly 24 hours apart and expect different answers: 10:00:00 to 10:00:00 is not
  // yet stale, while midnight to midnight is. A plain test for more than 24 hours, or for at least
  // 24 hours, would therefore fail one of them. Keep both rows when the rule changes.
  const QDate hoje(2026, 12, 12);
  const auto em = [](QDate dia, int h, int m, int s) { return QDateTime(dia, QTime(h, m, s)); };
  struct Caso {
    const char* nome;
    QDateTime marcador, agora;
    bool vencido;
  };
  const Caso casos[] = {
      {"yesterday 10:00:00 at 10:00:01", em(hoje.addDays(-1), 10, 0, 0), em(hoje, 10, 0, 1), true},
      {"yesterday 10:00:00 at 09:59:59", em(hoje.addDays(-1), 10, 0, 0), em(hoje, 9, 59, 59), false},
      {"yesterday 10:00:00 at 10:00:00", em(hoje.addDays(-1), 10, 0, 0), em(hoje, 10, 0, 0), false},
      {"today at midnight", em(hoje, 0, 0, 0), em(hoje, 23, 59, 59), false},
      {"today, a minute ago", em(hoje, 14, 29, 0), em(hoje, 14, 30, 0), false},
      {"yesterday at midnight", em(hoje.addDays(-1), 0, 0, 0), em(hoje, 0, 0, 0), true},
      {"the day before yesterday, late", em(hoje.addDays(-2), 23, 59, 59), em(hoje, 0, 0, 1), true},
  };
  for (const Caso& caso : casos)
    EXPECT_EQ(Regras_Renovex::Marcador_Vencido(caso.marcador, caso.agora), caso.vencido) << caso.nome;
}

TEST(RegrasRenovex, TheSiteVersionIsTheLeadingNumberOfTheLine) {
  // Leading blanks and zeros vanish, a letter ends the number, and a line with no leading digits
  // gives "0" rather than an empty text. A blank inside the digits is skipped, not taken as the
  // end, so "1 000" reads as 1000.
  const std::pair<const char*, const char*> casos[] = {
      {" 0124 ", "124"}, {"123", "123"}, {"abc", "0"}, {"", "0"}, {"12abc", "12"}, {"\t 7", "7"}, {"1 000", "1000"},
  };
  for (const auto& [linha, versão] : casos)
    EXPECT_EQ(Regras_Renovex::Versão_do_Site(QString::fromUtf8(linha)), QString::fromUtf8(versão)) << linha;
}

TEST(RegrasRenovex, VersionsCompareAsNumbers) {
  struct Caso {
    const char* site;
    const char* local;
    bool mais_nova;
  };
  // The pairs 1000/999 and 10/9 change the number of digits: compared as text, "1000" sorts before
  // "999" and the newer version would be missed. Equal versions do not count as newer.
  const Caso casos[] = {{"124", "123", true}, {"123", "123", false}, {"1000", "999", true},
                        {"10", "9", true},    {"9", "10", false},     {"0", "0", false}};
  for (const Caso& caso : casos)
    EXPECT_EQ(Regras_Renovex::Site_Mais_Nova(caso.site, caso.local), caso.mais_nova) << caso.site << " vs " << caso.local;
}

// --- The module's routines in a program folder ---------------------------------------------------

class RenovexTest : public testsupport::ProgramFolderTest {
 protected:
  // The connection, the check and the environment variable belong to the process, not to the test
  // object, so they would carry over into the next test. They are reset before the base class does
  // its own clearing up.
  void TearDown() override {
    renovex::Fecha_Conexão();
    renovex::Define_Verificação_Conexão(nullptr);
    qunsetenv("RENOVEX_SITE");
    ProgramFolderTest::TearDown();
  }
  // Runs a routine that is expected to end the program; the exit code it ended with.
  template <class F>
  int termina(F&& rotina) {
    // The end of the program reaches the test as a ProgramEnded exception, which carries the exit
    // code. Any other exception passes through and fails the test.
    try {
      rotina();
    } catch (const desktop::ProgramEnded& fim) {
      return fim.code;
    }
    // Reached only when the routine returned normally. ADD_FAILURE does not leave the function, so
    // a value is still needed, and -1 differs from the 1 that the callers expect.
    ADD_FAILURE() << "the program did not end";
    return -1;
  }
};

TEST_F(RenovexTest, TheErrorRecordIsSixCp1252LinesAndEndsTheProgram) {
  // The window title is module state that the record reads: it comes back after the folder in the
  // fourth line, as " - Renovex".
  renovex::var_Título_Janela = QStringLiteral("Renovex");
  EXPECT_EQ(termina([] {
              renovex::Registra_Ocorrência(-2147467259, QStringLiteral("Não há tabela"), 320, QStringLiteral("frmRenovex"),
                                           QStringLiteral("Form_Load"));
            }),
            1);
  // The record adds the full stop after the description and the "()" after the routine name; the
  // caller passes neither. The sixth line is the empty one after the 135 underscores.
  const QString esperado =
      QStringLiteral("Descrição do erro: Não há tabela.\r\n"
                     "Código-Fonte: frmRenovex   Sub-Rotina: Form_Load()   Nº. da Linha: 320\r\n"
                     "Código: -2147467259   Data: 12/12/2026   Hora: 14:30:00 hs   Versão: 1.8\r\n") +
      dir_.path() + QStringLiteral(" - Renovex\r\n") + QString(135, u'_') + QStringLiteral("\r\n\r\n");
  // The comparison is on raw bytes, so a log written as UTF-8 would fail at the first accented
  // letter.
  EXPECT_EQ(readFile("Log de Ocorrências.Log"), text::toCp1252(esperado));

  // A log that cannot be written: the end all the same, and nothing anywhere.
  ASSERT_TRUE(QFile::remove(file("Log de Ocorrências.Log")));
  // A folder with the log's own name makes opening the file for writing fail. The file has to be
  // removed first, because mkdir fails while the name is taken.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Log de Ocorrências.Log")));
  EXPECT_EQ(termina([] { renovex::Registra_Ocorrência(53, "File not found", 640, "frmRenovex", "Form_Load"); }), 1);
  EXPECT_TRUE(QFileInfo(file("Log de Ocorrências.Log")).isDir());
}

TEST_F(RenovexTest, LastrecCountsATableOrASelectWithItsWhereClause) {
  {
    // The inner block destroys the database writer before the connection opens the same file.
    pacote::Arquivo banco(file("Dados/Dados.Mdb"));
    banco.revelações({{"luz", 1, 3}, {"paz", 2, 40}, {"fé", 3, 50}});
  }
  renovex::var_Conexão_Principal->Open(pacote::conexão(file("Dados/Dados.Mdb")));
  EXPECT_EQ(renovex::Instrução_de_Contagem(QStringLiteral("tblConfigur")), "Select Count (*) From tblConfigur");
  // Everything from the From onwards is kept, so the condition still applies to the count. Of the
  // line counts 3, 40 and 50 stored above, two are at least 30, hence the 2 expected below.
  EXPECT_EQ(renovex::Instrução_de_Contagem(QStringLiteral("SELECT * FROM tblRevelação Where Quantidade_Linhas >= 30")),
            "Select Count (*) From tblRevelação Where Quantidade_Linhas >= 30");
  EXPECT_EQ(renovex::Lastrec(QStringLiteral("tblRevelação"), renovex::var_Conexão_Principal), 3);
  EXPECT_EQ(renovex::Lastrec(QStringLiteral("Select * From tblRevelação Where Quantidade_Linhas >= 30"),
                             renovex::var_Conexão_Principal),
            2);
  // A table that is not there: recorded under Lastrec, at the opening of the count.
  EXPECT_EQ(termina([] { renovex::Lastrec(QStringLiteral("tblNenhuma"), renovex::var_Conexão_Principal); }), 1);
  EXPECT_TRUE(text::fromCp1252(readFile("Log de Ocorrências.Log"))
                  .contains("Código-Fonte: Funções_Sistema_Renovex   Sub-Rotina: Lastrec()   Nº. da Linha: 90\r\n"));
}

TEST_F(RenovexTest, AFetchReplacesTheWholeFileOrLeavesItEmpty) {
  QTemporaryDir servidos;
  zipfixture::writeBytes(servidos.filePath("v.tmp"), "125\r\n");
  zipfixture::writeBytes(servidos.filePath("grande.zip"), QByteArray(5000, 'z'));
  // Declared after the folder it serves, so it is destroyed first and its thread has stopped
  // before the folder is removed.
  renovextest::ServidorHttp servidor(servidos.path());
  const QString local = file("Ajuda/Citacao.Tmp");

  // A file left by an earlier run, longer than the new body.
  writeFile("Ajuda/Citacao.Tmp", QByteArray(300, 'a'));
  // The new body is 5 bytes over an old 300: without truncation, 295 letters "a" would follow the
  // version.
  renovex::Baixa_Nova_Versão(local, servidor.endereço() + "/v.tmp", renovex::Limite_Arquivo_Versão);
  EXPECT_EQ(readFile("Ajuda/Citacao.Tmp"), "125\r\n");

  // A body over the cap the caller gives: stopped, recorded, and the file stays empty.
  EXPECT_EQ(termina([&] { renovex::Baixa_Nova_Versão(local, servidor.endereço() + "/grande.zip", 4096); }), 1);
  // Before this fetch the file held "125\r\n". Empty means that neither the old version nor the
  // part received before the 4096-byte cap stays behind to be read as a result.
  EXPECT_EQ(readFile("Ajuda/Citacao.Tmp"), QByteArray());
  EXPECT_TRUE(text::fromCp1252(readFile("Log de Ocorrências.Log"))
                  .contains("Sub-Rotina: Baixa_Nova_Versão()   Nº. da Linha: 20\r\n"));
}

TEST_F(RenovexTest, TheSiteAddressIsInLowerCaseWithOrWithoutTheFinalSlash) {
  EXPECT_EQ(renovex::Endereço_Recurso("norvale_citacao/citacao.tmp"),
            "http://www.norvale-roziraatica.com.br/norvale_citacao/citacao.tmp");
  // Both forms must give a single slash at the join, and the capital in "Espelho" shows that the
  // base is lowered too, not just the resource name.
  for (const char* base : {"http://127.0.0.1:8080/Espelho", "http://127.0.0.1:8080/Espelho/"}) {
    qputenv("RENOVEX_SITE", base);
    EXPECT_EQ(renovex::Endereço_Recurso("norvale_citacao/citacao.zip"),
              "http://127.0.0.1:8080/espelho/norvale_citacao/citacao.zip");
  }
}

TEST_F(RenovexTest, ADisconnectedComputerEndsTheRunWithoutTouchingAnything) {
  QTemporaryDir servidos;
  renovextest::ServidorHttp servidor(servidos.path());
  qputenv("RENOVEX_SITE", servidor.endereço().toUtf8());
  // A check that returns 0 stands for no connection. The server is running and set as the site, so
  // a request made in spite of it would show up in its list.
  renovex::Define_Verificação_Conexão([] { return 0; });
  const QStringList antes = zipfixture::tree(dir_.path());
  frmRenovex janela;
  // Called without termina, because this path has to return normally instead of ending the
  // program.
  janela.Form_Load();
  EXPECT_EQ(zipfixture::tree(dir_.path()), antes);
  EXPECT_EQ(servidor.pedidos(), QStringList());
  EXPECT_TRUE(fake.ends.empty());
}

}  // namespace
