// Reading the activity log for its report: lines however they end, what each line tells the
// summary, and the summary of small logs.
#include "logs/leitura_log.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/desktop/app.h"
#include "platform/desktop/drives.h"
#include "support/montagem_tmpfs.h"
#include "support/program_folder.h"

namespace {

using namespace Log_de_Ocorrências;
using testsupport::ProgramFolderTest;

QString L(const char* utf8) { return QString::fromUtf8(utf8); }

// Fixture that fixes the mount table and the drive map, so whether a destination counts as
// external never depends on the machine running the tests. Its two helpers cover the two halves of
// the work: linhas() splits bytes into lines, resume() turns lines into a summary.
class LeituraLog : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // The program folder on the root file system, another disk at /mnt/outro, a share at /mnt/rede;
    // drive C: is the root, D: the other disk, E: nothing.
    writeFile(L("montagens"), "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /mnt/outro ext4 rw 0 0\n"
                              "//servidor/copias /mnt/rede cifs rw 0 0\n");
    // Replaces the system's mount table for the whole process, not just for this fixture, so
    // TearDown has to put it back.
    desktop::SetMountTable(file(L("montagens")));
    // The folders are separated by a colon and stand for the drives from C: on: "/" is C:,
    // "/mnt/outro" is D:. A letter with no entry, such as E: or A:, leads nowhere.
    qputenv("QUIRIBO_UNIDADES", "/:/mnt/outro");
  }
  // An empty path returns to the system's own mount table. Without these two resets, later tests
  // in the same process would judge destinations by this fixture's disks.
  void TearDown() override {
    desktop::SetMountTable(QString());
    qunsetenv("QUIRIBO_UNIDADES");
    ProgramFolderTest::TearDown();
  }

  // Writes the bytes to a file and reads them back until Próxima gives false. It does not ask
  // Excedido(), so a reading stopped by a bound shows here only as missing lines.
  QList<QByteArray> linhas(const QByteArray& conteúdo) {
    writeFile(L("log"), conteúdo);
    Leitor_de_Linhas leitor;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_TRUE(leitor.Abre(file(L("log"))));
    QList<QByteArray> lidas;
    QByteArray linha;
    while (leitor.Próxima(linha)) lidas << linha;
    return lidas;
  }

  // Takes the lines as text, with no file between: each goes through Lê and its result into the
  // summary. The reader gets the program folder because destinations are judged against the file
  // system that folder is on.
  Resumo_do_Log resume(const QStringList& log) {
    Leitor_do_Log leitor(App::Path());
    Resumo_do_Log resumo;
    for (const QString& linha : log) resumo.Acrescenta(leitor.Lê(linha));
    return resumo;
  }
};

TEST_F(LeituraLog, LinesEndAtCrLfLfOrCrAlone) {
  using Bytes = QList<QByteArray>;
  struct Caso {
    const char* nome;
    QByteArray conteúdo;
    Bytes linhas;
  };
  // The x's fill offsets 0 to 65534, so the CR is byte 65535 and what follows starts the second 64
  // KiB. The reader has to remember that CR across the blocks: a following LF belongs to it and is
  // dropped, while a following "y" is the next line's first byte.
  const QByteArray bloco(65535, 'x');  // a CR that ends one block of the reader, its LF the next
  // A CR takes an LF right after it as part of the same end, and nothing else. So "a\r\r\nb" is
  // "a", an empty line and "b", and "\r\n\r\n\n\r" holds four ends and four empty lines. The row
  // with a NUL gives its length, 5, since a QByteArray made from a plain literal would stop at the
  // NUL.
  const Caso casos[] = {
      {"the three ends", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a last end makes no empty line", "a\r\n", {"a"}},
      {"empty file", "", {}},
      {"empty lines", "\r\n\r\n\n\r", {"", "", "", ""}},
      {"CR then CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"LF then CR", "a\n\rb", {"a", "", "b"}},
      {"NUL and high bytes stay in the line", QByteArray("n\0l\x81\xff", 5) + "\r\n", {QByteArray("n\0l\x81\xff", 5)}},
      {"CR LF across blocks", bloco + "\r\ny", {bloco, "y"}},
      {"CR alone at a block's end", bloco + "\ry", {bloco, "y"}},
  };
  for (const Caso& c : casos) EXPECT_EQ(linhas(c.conteúdo), c.linhas) << c.nome;

  // A line of the whole bound, across many blocks, is one line.
  const QByteArray enorme(Limite_Linha, 'z');
  const Bytes lidas = linhas(enorme + "\r\nfim");
  // Stops the test here if a line is missing, since the indexing below would run past the list.
  ASSERT_EQ(lidas.size(), 2);
  EXPECT_EQ(lidas[0].size(), enorme.size());
  EXPECT_EQ(lidas[1], "fim");
}

// A line past its bound or a file past its size stops the reading there, told with the line's
// number or the file's size; memory never holds more than a line of the bound.
TEST_F(LeituraLog, ALineOrAFilePastItsBoundStopsTheReading) {
  struct Caso {
    const char* nome;
    QByteArray conteúdo;
    // Zero leaves the file at the size of its content.
    qint64 tamanho;  // the file made that large, sparse, when above the content
    QList<QByteArray> linhas;
    Excesso excesso;
    // Counted from 1: after "a" and "b" the refused line is number 3. It is compared only when the
    // excess is a line's, so the 1 in the row for the file's size goes unchecked.
    qint64 linha;
  };
  const QByteArray longa(Limite_Linha + 1, 'x');
  // Both bounds are inclusive. A file of exactly Limite_Arquivo bytes passes the size check and is
  // then stopped by its zeros, which hold no line end and run past Limite_Linha. One byte more and
  // the size stops it first, so not even its good first line "a" is given out.
  const Caso casos[] = {
      {"a line one byte too long, after two", "a\r\nb\n" + longa + "\r\nc\r\n", 0, {"a", "b"}, Excesso::Linha, 3},
      {"a last line too long without its end", "a\r\n" + longa, 0, {"a"}, Excesso::Linha, 2},
      {"a line of NUL bytes too long after a CR alone", "a\r" + QByteArray(Limite_Linha + 1, '\0'), 0, {"a"},
       Excesso::Linha, 2},
      {"a sparse file past the size: nothing read", "a\r\n", Limite_Arquivo + 1, {}, Excesso::Tamanho, 1},
      {"a sparse file of the size: its zeros are one line too long", "", Limite_Arquivo, {}, Excesso::Linha, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    writeFile(L("log"), c.conteúdo);
    if (c.tamanho) ASSERT_TRUE(QFile::resize(file(L("log")), c.tamanho));
    Leitor_de_Linhas leitor;
    // Opening succeeds even for the file that is too large; the excess is told by Excedido() once
    // Próxima has given false.
    ASSERT_TRUE(leitor.Abre(file(L("log"))));
    QList<QByteArray> lidas;
    QByteArray linha;
    while (leitor.Próxima(linha)) lidas << linha;
    EXPECT_EQ(lidas, c.linhas);
    EXPECT_EQ(leitor.Excedido(), c.excesso);
    if (c.excesso == Excesso::Linha) EXPECT_EQ(leitor.Linha_Excedida(), c.linha);
    if (c.excesso == Excesso::Tamanho) EXPECT_EQ(leitor.Tamanho(), c.tamanho);
    EXPECT_FALSE(leitor.Próxima(linha)) << "nothing after the bound";
    leitor.Fecha();
    QFile::remove(file(L("log")));
  }

  // A file that grows past the bound while it is read stops at the bound too.
  writeFile(L("log"), "a\r\nb\r\n");
  // The file's bound is lowered to 100 bytes. At opening it holds 6, so only the growth that
  // follows can exceed it.
  Leitor_de_Linhas leitor(Limite_Linha, 100);
  ASSERT_TRUE(leitor.Abre(file(L("log"))));
  QFile mais(file(L("log")));
  ASSERT_TRUE(mais.open(QIODevice::Append));
  mais.write(QByteArray(200, 'y') + "\r\n");
  mais.close();
  QByteArray linha;
  QList<QByteArray> lidas;
  while (leitor.Próxima(linha)) lidas << linha;
  // The append came before the first Próxima, so the size is already past the bound when reading
  // begins and even "a" and "b" are held back.
  EXPECT_EQ(lidas, QList<QByteArray>());
  EXPECT_EQ(leitor.Excedido(), Excesso::Tamanho);
  // The size told is the grown one, not the 6 bytes seen at opening: 200 y's and a CR LF add 202,
  // which makes 208.
  EXPECT_EQ(leitor.Tamanho(), 6 + 202);
}

TEST_F(LeituraLog, ALineCountsOnlyByItsPhrases) {
  struct Caso {
    const char* nome;
    QString linha;
    // The rows below give the flags in this order. In them externo is true only where destino is
    // too.
    bool separador, backup, restauração, destino, externo;
    QDate data;
  };
  const QDate d1(2004, 3, 1);
  const QString pasta = App::Path();
  // A phrase counts even when its date cannot be read: 31/02/2004 and 1/3/2004 still mark a backup
  // but leave the date null, as dates need two digits for day and month and a real day. Six
  // underscores in a row make a separator, five do not. A destination is external when it is on
  // another file system, on the network, empty, or on a letter with no folder; a relative one is
  // taken from the program folder.
  const Caso casos[] = {
      {"backup", L("Cofrelo realizado em 01/03/2004, às 10:00:00 hs"), false, true, false, false, false, d1},
      {"restore", L("Restauração do Cofrelo foi efetuado em 01/03/2004, às 10:00:00 hs"), false, false, true, false,
       false, d1},
      {"error record", L("Operação: x   Código: 5   Usuário: a   Data: 01/03/2004   Hora: 10:00:00 hs"), false, false,
       false, false, false, d1},
      {"separator", QString(133, u'_'), true, false, false, false, false, {}},
      {"underscores inside a line", L("a______b"), true, false, false, false, false, {}},
      {"five underscores are not a separator", L("a_____b"), false, false, false, false, false, {}},
      {"phrases are case-sensitive", L("cofrelo realizado em 01/03/2004"), false, false, false, false, false, {}},
      {"no such day: counted, no date", L("Cofrelo realizado em 31/02/2004, às"), false, true, false, false, false, {}},
      {"short date form: no date", L("Cofrelo realizado em 1/3/2004, às 10:00"), false, true, false, false, false, {}},
      {"too short to hold a date", L("Restauração do Cofrelo foi efetuado em 01/03/20"), false, false, true, false,
       false, {}},
      {"nothing after Data", L("Data: "), false, false, false, false, false, {}},
      {"garbage after Data", L("Data: {\\}\x01 ab/cd/efgh"), false, false, false, false, false, {}},
      {"the date after Data wins", L("Cofrelo realizado em 01/03/2004 Data: 02/03/2004"), false, true, false, false,
       false, QDate(2004, 3, 2)},
      // Destinations against the program's file system.
      {"program's file system", L("Destino do Backup: ") + pasta + L("/Dados/Cópia do Banco de Dados.Zip"), false,
       false, false, true, false, {}},
      {"relative to the program folder", L("Destino do Backup: Dados/Cópia.Zip"), false, false, false, true, false, {}},
      {"another disk", L("Destino do Backup: /mnt/outro/Cópia.Zip"), false, false, false, true, true, {}},
      {"a mounted share", L("Destino do Backup: /mnt/rede/Cópia.Zip"), false, false, false, true, true, {}},
      {"network path", L("Destino do Backup: \\\\servidor\\copias\\Cópia.Zip"), false, false, false, true, true, {}},
      {"network path with slashes", L("Destino do Backup: //servidor/copias/Cópia.Zip"), false, false, false, true,
       true, {}},
      {"empty destination", L("Destino do Backup: "), false, false, false, true, true, {}},
      {"drive c: is the program's", L("Destino do Backup: c:\\Backup\\Cópia.Zip"), false, false, false, true, false, {}},
      {"drive C: is the program's", L("Destino do Backup: C:\\Cópia.Zip"), false, false, false, true, false, {}},
      {"drive D: is the other disk", L("Destino do Backup: D:\\Cópia.Zip"), false, false, false, true, true, {}},
      {"drive E: maps to nothing", L("Destino do Backup: e:\\Cópia.Zip"), false, false, false, true, true, {}},
      {"drive A: maps to nothing", L("Destino do Backup: A:\\Cópia.Zip"), false, false, false, true, true, {}},
  };
  // One reader serves every row, so a line's result must not depend on the lines read before it.
  Leitor_do_Log leitor(pasta);
  for (const Caso& c : casos) {
    const Linha_do_Log lida = leitor.Lê(c.linha);
    EXPECT_EQ(lida.separador, c.separador) << c.nome;
    EXPECT_EQ(lida.backup, c.backup) << c.nome;
    EXPECT_EQ(lida.restauração, c.restauração) << c.nome;
    EXPECT_EQ(lida.destino, c.destino) << c.nome;
    EXPECT_EQ(lida.externo, c.externo) << c.nome;
    EXPECT_EQ(lida.data, c.data) << c.nome;
  }
}

TEST_F(LeituraLog, SmallLogsGiveTheirSummary) {
  const QString pasta = App::Path();
  auto backup = [](const char* data) { return L("Cofrelo realizado em ") + L(data) + L(", às 10:00:00 hs"); };
  // A line with a date but no counted phrase: it can widen the period and leaves the three
  // quantities alone.
  auto erro = [](const char* data) { return L("Operação: x   Código: 5   Usuário:    Data: ") + L(data) + L("   Hora"); };
  const QString separador(133, u'_');
  struct Caso {
    const char* nome;
    QStringList log;
    const char* período;  // "first a last"
    int backups, restaurações, externos;
  };
  // In the first row the program folder and c:, which maps to "/", are on the program's file
  // system, so only the network copy is external: 3 backups, 1 restore, 1 external. The restore's
  // date also counts for the period, which therefore ends on 04/03/2004. With no readable date
  // both ends print as 00:00:00.
  const Caso casos[] = {
      {"two backups here, one to the network, one restore",
       {backup("01/03/2004"), L("Destino do Backup: ") + pasta + L("/Dados/a.Zip"), separador, L(""),
        backup("02/03/2004"), L("Destino do Backup: c:\\Quiribo\\Dados\\a.Zip"), separador, L(""),
        backup("03/03/2004"), L("Destino do Backup: \\\\servidor\\copias\\a.Zip"), separador, L(""),
        L("Restauração do Cofrelo foi efetuado em 04/03/2004, às 11:00:00 hs"), separador, L("")},
       "01/03/2004 a 04/03/2004", 3, 1, 1},
      {"dates in any order", {erro("01/03/2004"), erro("15/02/2004"), erro("20/03/2004")}, "15/02/2004 a 20/03/2004",
       0, 0, 0},
      {"dates in another order", {erro("20/03/2004"), erro("01/03/2004"), erro("15/02/2004")},
       "15/02/2004 a 20/03/2004", 0, 0, 0},
      {"no dates", {L("Descrição do Erro: x."), separador, L("")}, "00:00:00 a 00:00:00", 0, 0, 0},
      {"no lines", {}, "00:00:00 a 00:00:00", 0, 0, 0},
      {"bad dates are passed over, the last good one stays",
       {erro("10/01/2005"), erro("99/99/9999"), backup("1/1/05    "), L("Data: 12/01/20")}, "10/01/2005 a 10/01/2005",
       1, 0, 0},
      {"a drive letter on another disk",
       {backup("05/05/2005"), L("Destino do Backup: D:\\Cópias\\a.Zip"), backup("06/05/2005"),
        L("Destino do Backup: C:\\Cópias\\a.Zip")},
       "05/05/2005 a 06/05/2005", 2, 0, 1},
  };
  for (const Caso& c : casos) {
    const Resumo_do_Log resumo = resume(c.log);
    EXPECT_EQ(resumo.Cabeçalho(), L("Resumo do Log de Ocorrências do Período de ") + L(c.período) + u':') << c.nome;
    // Each number is right-aligned in seven places, so the columns hold whatever the count.
    EXPECT_EQ(resumo.Quantidades(),
              (QStringList{L("QUANTIDADE DE BACKUP´S REALIZADOS .........:%1").arg(c.backups, 7),
                           L("QUANTIDADE DE BACKUP´S RESTAURADOS ........:%1").arg(c.restaurações, 7),
                           L("QUANTIDADE DE BACKUP´S EXTERNOS REALIZADOS :%1").arg(c.externos, 7)}))
        << c.nome;
  }

  // Enough backups to need a thousands separator: "1.234" has five characters and gets two spaces
  // in front to fill the seven places.
  QStringList milhares;
  for (int i = 0; i < 1234; ++i) milhares << backup("01/01/2006") << L("Destino do Backup: //s/c/a.Zip");
  const QStringList quantidades = resume(milhares).Quantidades();
  EXPECT_EQ(quantidades.value(0), L("QUANTIDADE DE BACKUP´S REALIZADOS .........:  1.234"));
  EXPECT_EQ(quantidades.value(2), L("QUANTIDADE DE BACKUP´S EXTERNOS REALIZADOS :  1.234"));
}

}  // namespace

namespace {

// On the system's real mount table: a backup onto a tmpfs mounted now is external, one into the
// program folder is not.
TEST(LeituraLogMontagens, ABackupOntoAFileSystemMountedNowIsExternal) {
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  // The space in the name matters: Linux writes it as \040 in its mount table, so the path is
  // found only if that is decoded.
  const QString outra = pasta.filePath(QStringLiteral("pen drive"));
  // Declared after pasta and so destroyed before it, while the temporary folder still exists.
  testsupport::MontagemTmpfs montagem;
  if (!montagem.Monta(outra)) GTEST_SKIP() << montagem.Motivo().toStdString();
  // Done after mounting, so that the table consulted is the system's with the new tmpfs in it.
  desktop::SetMountTable(QString());
  const QString programa = pasta.filePath(QStringLiteral("Quiribo"));
  ASSERT_TRUE(QDir().mkpath(programa + QStringLiteral("/Dados")));

  Log_de_Ocorrências::Leitor_do_Log leitor(programa);
  EXPECT_TRUE(leitor.Lê(QStringLiteral("Destino do Backup: ") + outra + QStringLiteral("/Cópia.Zip")).externo);
  EXPECT_FALSE(leitor.Lê(QStringLiteral("Destino do Backup: Dados/Cópia.Zip")).externo);
  EXPECT_FALSE(leitor.Lê(QStringLiteral("Destino do Backup: ") + programa + QStringLiteral("/Dados/Cópia.Zip")).externo);
}

}  // namespace
