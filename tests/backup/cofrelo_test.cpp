// The backup and the restore, driven without the window, on real databases and real archives.
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "backup/cofrelo_fixture.h"
#include "backup/funções_sistema.h"
#include "database/frmAtualiza_Versão.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/settings.h"
#include "platform/text/cp1252.h"
#include "platform/zip/zip_fixture.h"
#include "platform/zip/zipkit.h"
#include "shared/tabelas.h"
#include "support/banco_instalado.h"
#include "support/nomes_plantados.h"
#include "support/troca_em_remocao.h"
#include "support/usuario_comum.h"

using namespace cofrelotest;

namespace {

QString Golden(const char* nome, const QString& destino = QString()) {
  QFile arquivo(QStringLiteral(QUIRIBO_SOURCE_DIR "/tests/backup/golden/") + QString::fromUtf8(nome));
  EXPECT_TRUE(arquivo.open(QIODevice::ReadOnly));
  return QString::fromUtf8(arquivo.readAll()).replace(QStringLiteral("{destino}"), destino);
}

// Unpacks an archive into a new folder and gives the member's path there.
QString Desempacota(const QString& arquivo, const QString& pasta, const QString& membro = QStringLiteral("Dados.Mdb")) {
  zipkit::UnzipSettings opções;
  opções.archive = arquivo;
  opções.extractTo = pasta;
  EXPECT_EQ(zipkit::unzip(opções).status, zipkit::Ok);
  return pasta + u'/' + membro;
}

const QStringList Status_Backup = {
    QStringLiteral("Executando 1º processo de compactação do Banco de Dados \"Dados.MDB\"; aguarde..."),
    QStringLiteral("1º processo de compactação do Banco de Dados \"Dados.MDB\" realizado com sucesso!!!"),
    QStringLiteral("Eliminando antiga cópia do Banco de Dados do sistema; aguarde..."),
    QStringLiteral("Copiando Banco de Dados \"Dados.MDB\"; aguarde..."),
    QStringLiteral("Compactando para formato .ZIP cópia do Banco de Dados; aguarde..."),
    QStringLiteral("Cópia do Banco de Dados do sistema foi criada com sucesso!!!"),
};

QString Cópia(const QString& pasta) { return pasta + QStringLiteral("/Dados/Cópia do Banco de Dados.Zip"); }
QString Banco(const QString& pasta) { return pasta + QStringLiteral("/Dados/Dados.Mdb"); }

// The backup archive holding, as Dados.Mdb, an SQLite file made by `sql` alone.
void Banco_Alheio(const QString& pasta, const char* sql) {
  const QString caminho = pasta + QStringLiteral("/Alheio.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(caminho).constData(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
  zipfixture::makeZip(Cópia(pasta), {{"Dados.Mdb", zipfixture::readBytes(caminho)}});
}

// The backup archive holding a database of the system's shape, changed by `sql`.
void Arquivo_Com_Banco(const QString& pasta, const char* sql) {
  const QString caminho = pasta + QStringLiteral("/Arquivado.Mdb");
  sqlite3* db = nullptr;
  ASSERT_EQ(ado::openDatabaseFile(caminho, false, &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
  zipfixture::makeZip(Cópia(pasta), {{"Dados.Mdb", zipfixture::readBytes(caminho)}});
}

}  // namespace

// ---- Backup on the database the start-up run installs ---------------------------------------

class CofreloInstaladoTest : public testsupport::BancoInstaladoTest {
 protected:
  void SetUp() override {
    BancoInstaladoTest::SetUp();
    // Cofrelo is a program of its own: Quiribo's handles are not part of its run.
    testsupport::Fecha_Conexões();
  }
};

TEST_F(CofreloInstaladoTest, BackupPacksOneCheckedCompactedCopyAndRecordsTheDestinationAsTyped) {
  const QString dados = file(QStringLiteral("Dados/Dados.Mdb"));
  const QString arquivo = file(QStringLiteral("Dados/Cópia do Banco de Dados.Zip"));
  // Rows added and a quarter of them deleted, so the compaction has pages to give back.
  Cria_Tabela(dados, QStringLiteral("tblPergunta_Extra"), 3000, QStringLiteral("extra"), true);
  const QStringList antes = Contagens(dados);
  QStringList arquivos = QDir(file(QStringLiteral("Dados"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  arquivos << QStringLiteral("Cópia do Banco de Dados.Zip");
  arquivos.sort();
  const qint64 tamanho_antes = QFileInfo(dados).size();

  Cofrelo::Opções opções;
  opções.destino = arquivo;
  const Resultado r = Executa(opções);

  ASSERT_TRUE(r.completo);
  EXPECT_EQ(r.status, Status_Backup);
  EXPECT_EQ(zipfixture::memberNames(arquivo), QStringList{QStringLiteral("Dados.Mdb")});
  QTemporaryDir fora;
  const QString copiado = Desempacota(arquivo, fora.path());
  EXPECT_EQ(Contagens(copiado), antes);
  EXPECT_EQ(Contagens(dados), antes);
  EXPECT_EQ(Integridade(dados), QStringLiteral("ok"));
  EXPECT_LE(QFileInfo(dados).size(), tamanho_antes);
  EXPECT_EQ(QDir(file(QStringLiteral("Dados"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            arquivos);
  const QString esperado = Golden("backup.log", arquivo);
  EXPECT_EQ(text::fromCp1252(readFile(QStringLiteral("Log de Ocorrências.Log"))), esperado);
  EXPECT_EQ(readFile(QStringLiteral("Log de Ocorrências.Log")), text::toCp1252(esperado));
  EXPECT_TRUE(fake.boxes.empty());
}

// ---- Backup and restore on databases of the test's own -----------------------------------------

TEST_F(CofreloTest, BackupToAnotherFolderIsRecordedThereWhileTheRestoreStillReadsTheDefaultArchive) {
  Cria_Banco(dados(), 200, QStringLiteral("primeiro"));
  ASSERT_TRUE(Executa(backup()).completo);
  const QByteArray padrão = zipfixture::readBytes(cópia());

  Cria_Banco(dados(), 300, QStringLiteral("segundo"));
  QTemporaryDir outra;
  Cofrelo::Opções opções = backup();
  opções.destino = outra.path() + QStringLiteral("/sub/../Cópia do Banco de Dados.Zip");
  QDir(outra.path()).mkdir(QStringLiteral("sub"));
  ASSERT_TRUE(Executa(opções).completo);
  EXPECT_TRUE(QFileInfo::exists(outra.path() + QStringLiteral("/Cópia do Banco de Dados.Zip")));
  EXPECT_EQ(zipfixture::readBytes(cópia()), padrão);
  EXPECT_TRUE(log().endsWith(Golden("backup.log", opções.destino)));

  fake.boxes.clear();
  const Resultado r = Executa(restauração());
  ASSERT_TRUE(r.completo);
  EXPECT_EQ(Consulta(dados(), QStringLiteral("SELECT count(*) FROM tblPergunta WHERE Resposta_Correta LIKE 'primeiro%'")),
            QStringLiteral("200"));
  EXPECT_EQ(Contagens(dados()), (QStringList{QStringLiteral("tblConfigur=1"), QStringLiteral("tblPergunta=200")}));
}

TEST_F(CofreloTest, RestoreBringsBackTheArchivedRowsAndNeverPlantsJournalsLocksOrTheAuditDatabase) {
  Cria_Banco(file(QStringLiteral("Arquivado.Mdb")), 150, QStringLiteral("novo"));
  Cria_Banco(dados(), 90, QStringLiteral("velho"));
  writeFile(QStringLiteral("Dados/Manutenção.Mdb"), "auditoria intacta");
  // A name no other program leaves beside the program folder.
  const QString fora = QFileInfo(dir_.path()).fileName() + QStringLiteral("-fora");
  zipfixture::makeZip(cópia(), {{"Dados.Mdb", zipfixture::readBytes(file(QStringLiteral("Arquivado.Mdb")))},
                                {"Dados.Mdb-journal", QByteArray(4096, '\x7f')},
                                {"DADOS.LDB", "travas"},
                                {"Manutenção.Mdb", "auditoria plantada"},
                                {("../" + fora).toUtf8(), "fora"},
                                {"Leia-me.Txt", "junto"}});

  const Resultado r = Executa(restauração());

  ASSERT_TRUE(r.completo);
  EXPECT_EQ(r.status, (QStringList{QStringLiteral("Eliminando atual banco de dados \"Dados.MDB\"; aguarde..."),
                                   QStringLiteral("Descompactando a cópia do banco de dados do sistema; aguarde..."),
                                   QStringLiteral("Restauração do Cofrelo realizada com sucesso!!!")}));
  EXPECT_EQ(Consulta(dados(), QStringLiteral("SELECT count(*) FROM tblPergunta WHERE Tipo = 'B' AND Resposta_Correta LIKE 'novo%'")),
            QStringLiteral("150"));
  EXPECT_EQ(Integridade(dados()), QStringLiteral("ok"));
  EXPECT_EQ(readFile(QStringLiteral("Dados/Manutenção.Mdb")), QByteArray("auditoria intacta"));
  // Only the database comes out of the archive: nothing else lands in Dados or beside the program.
  QStringList esperado{QStringLiteral("Cópia do Banco de Dados.Zip"), QStringLiteral("Dados.Mdb"),
                       QStringLiteral("Manutenção.Mdb")};
  QStringList obtido = conteúdo(QStringLiteral("Dados"));
  esperado.sort();
  obtido.sort();
  EXPECT_EQ(obtido, esperado);
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(dir_.path()).path() + u'/' + fora));
  EXPECT_EQ(log(), Golden("restauracao.log"));
}

// Beside a sound database, an archive may carry files of the names the system uses in Dados: none
// of them is written, the backup archive itself stays as it was, and the restore goes through.
TEST_F(CofreloTest, RestoreTakesOnlyTheDatabaseAndReplacesNoOtherFileOfDados) {
  Cria_Banco(file(QStringLiteral("Arquivado.Mdb")), 30, QStringLiteral("novo"));
  Cria_Banco(dados(), 20, QStringLiteral("velho"));
  writeFile(QStringLiteral("Dados/Temp.Mdb"), "pedidos exportados");
  zipfixture::makeZip(cópia(), {{"Cópia do Banco de Dados.Zip", "4 by"},
                                {"Dados.Mdb", zipfixture::readBytes(file(QStringLiteral("Arquivado.Mdb")))},
                                {"Temp.Mdb", "plantado"},
                                {"Temp.Zip", "plantado"},
                                {"Cofrelo.Tmp", "plantado"},
                                {"Compactado.Mdb", "plantado"}});
  const QByteArray arquivo = zipfixture::readBytes(cópia());

  const Resultado r = Executa(restauração());

  ASSERT_TRUE(r.completo);
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_EQ(Consulta(dados(), QStringLiteral("SELECT count(*) FROM tblPergunta WHERE Resposta_Correta LIKE 'novo%'")),
            QStringLiteral("30"));
  EXPECT_EQ(zipfixture::readBytes(cópia()), arquivo);
  EXPECT_EQ(readFile(QStringLiteral("Dados/Temp.Mdb")), QByteArray("pedidos exportados"));
  EXPECT_EQ(conteúdo(QStringLiteral("Dados")),
            (QStringList{QStringLiteral("Cópia do Banco de Dados.Zip"), QStringLiteral("Dados.Mdb"),
                         QStringLiteral("Temp.Mdb")}));
  EXPECT_TRUE(log().contains(QStringLiteral("Restauração do Cofrelo foi efetuado em")));
}

TEST_F(CofreloTest, RestoreWithoutALiveDatabaseCreatesIt) {
  Cria_Banco(dados(), 40);
  ASSERT_TRUE(Executa(backup()).completo);
  QFile::remove(dados());
  ASSERT_TRUE(Executa(restauração()).completo);
  EXPECT_EQ(Consulta(dados(), QStringLiteral("SELECT count(*) FROM tblPergunta")), QStringLiteral("40"));
  EXPECT_EQ(conteúdo(QStringLiteral("Dados")),
            (QStringList{QStringLiteral("Cópia do Banco de Dados.Zip"), QStringLiteral("Dados.Mdb")}));
}

TEST_F(CofreloTest, TheManutençãoAndPackageDatabasesAreCompactedOnlyWhenAskedAndPresent) {
  QTemporaryDir pacote;
  QDir(pacote.path()).mkdir(QStringLiteral("Dados"));
  Funções_Sistema::var_Pasta_Programas = pacote.path();
  const QString dlls = pacote.path() + QStringLiteral("/Dados/Dll´s da Norvale Ruverovozod.Mdb");
  Cria_Banco(dados(), 100);
  Cria_Banco(file(QStringLiteral("Dados/Manutenção.Mdb")), 2000, QStringLiteral("auditoria"), true);
  Cria_Banco(dlls, 2000, QStringLiteral("pacote"), true);
  zipfixture::writeBytes(pacote.path() + QStringLiteral("/Dados/Compactando.Txt"), "aviso\r\n");
  const qint64 manutenção = QFileInfo(file(QStringLiteral("Dados/Manutenção.Mdb"))).size();
  const qint64 pacote_antes = QFileInfo(dlls).size();

  Cofrelo::Opções opções = backup();
  opções.compactar_manutenção = true;
  opções.compactar_dlls = true;
  const Resultado r = Executa(opções);

  ASSERT_TRUE(r.completo);
  EXPECT_EQ(r.status.mid(6),
            (QStringList{
                QStringLiteral("Compactando o controle de Manutenções efetuadas no Banco de Dados; aguarde..."),
                QStringLiteral("Compactação do controle de Manutenções efetuadas no Banco de Dados realizada com sucesso!!!"),
                QStringLiteral("Compactando banco de dados das DLL´s da Norvale Ruverovozod; aguarde..."),
                QStringLiteral("Compactação do banco de dados das DLL´s da Norvale Ruverovozod realizada com sucesso!!!")}));
  EXPECT_LT(QFileInfo(file(QStringLiteral("Dados/Manutenção.Mdb"))).size(), manutenção);
  EXPECT_LT(QFileInfo(dlls).size(), pacote_antes);
  EXPECT_EQ(Consulta(dlls, QStringLiteral("SELECT count(*) FROM tblPergunta")), QStringLiteral("1500"));
  // The database and, beside it, the lock file of the programs that open it.
  EXPECT_EQ(QDir(pacote.path() + QStringLiteral("/Dados")).entryList(QDir::Files | QDir::Hidden),
            (QStringList{QStringLiteral("Dll´s da Norvale Ruverovozod.ldb"), QStringLiteral("Dll´s da Norvale Ruverovozod.Mdb")}));

  // Without the package's database only the box is ticked: nothing is compacted, nothing fails.
  QFile::remove(dlls);
  Funções_Sistema::var_Pasta_Programas.clear();
  const Resultado sem_pacote = Executa(opções);
  ASSERT_TRUE(sem_pacote.completo);
  EXPECT_EQ(sem_pacote.status.size(), 8);
}

TEST_F(CofreloTest, LeftoversOfAKilledRunAreRemovedWhenTheNextRunStarts) {
  Cria_Banco(dados(), 50);
  writeFile(QStringLiteral("Dados/Compactado.Mdb"), "meio copiado");
  writeFile(QStringLiteral("Dados/Cofrelo.Tmp/Dados.Mdb"), "meio desempacotado");
  writeFile(QStringLiteral("Dados/Cópia do Banco de Dados.Zip.Tmp"), "meio empacotado");
  writeFile(QStringLiteral("Dados/Cópia do Banco de Dados.Zip.Tmp.aB3xYz"), "meio empacotado");
  ASSERT_TRUE(Executa(backup()).completo);
  EXPECT_EQ(conteúdo(QStringLiteral("Dados")),
            (QStringList{QStringLiteral("Cópia do Banco de Dados.Zip"), QStringLiteral("Dados.Mdb")}));
}

// ---- Failures: told, recorded, the program ended, nothing changed -------------------------------

struct Falha {
  const char* nome;
  bool cofrelo;
  std::int32_t número;  // the number recorded; 0: nothing can be recorded
  std::function<void(const QString& pasta, Cofrelo::Opções&)> prepara;
};

class FalhaTest : public CofreloTest, public ::testing::WithParamInterface<Falha> {};

TEST_P(FalhaTest, IsToldAndLeavesTheDatabaseAndTheOldArchiveAsTheyWere) {
  Cria_Banco(file(QStringLiteral("Arquivado.Mdb")), 70, QStringLiteral("arquivado"));
  zipfixture::makeZip(cópia(), {{"Dados.Mdb", zipfixture::readBytes(file(QStringLiteral("Arquivado.Mdb")))}});
  Cria_Banco(dados(), 120, QStringLiteral("vivo"), true);
  Cofrelo::Opções opções = GetParam().cofrelo ? backup() : restauração();
  GetParam().prepara(dir_.path(), opções);
  const QByteArray banco = zipfixture::readBytes(dados());
  const QByteArray arquivo = zipfixture::readBytes(opções.destino);
  const QString log_antes = log();
  const QStringList pasta_dados = conteúdo(QStringLiteral("Dados"));

  const Resultado r = Executa(opções);

  EXPECT_FALSE(r.completo);
  EXPECT_TRUE(r.encerrou);
  EXPECT_EQ(fake.ends, std::vector<int>{1});
  // One box tells; a log that cannot be written is that one box, naming the log (not told once
  // more for the record it refuses).
  ASSERT_EQ(fake.boxes.size(), 1u);
  if (GetParam().número == 0)
    EXPECT_TRUE(fake.boxes.back().prompt.contains(QStringLiteral(": ") + file(QStringLiteral("Log de Ocorrências.Log"))))
        << fake.boxes.back().prompt.toStdString();
  EXPECT_EQ(conteúdo(QStringLiteral("Dados")), pasta_dados);
  EXPECT_EQ(fake.boxes.back().style, desktop::vbCritical);
  EXPECT_TRUE(fake.boxes.back().prompt.contains(QStringLiteral("Contacte o suporte técnico")));
  EXPECT_EQ(zipfixture::readBytes(dados()), banco);
  EXPECT_EQ(zipfixture::readBytes(opções.destino), arquivo);
  EXPECT_FALSE(log().contains(QStringLiteral("Cofrelo realizado em")));
  EXPECT_FALSE(log().contains(QStringLiteral("Restauração do Cofrelo foi efetuado em")));
  if (GetParam().número != 0) {
    EXPECT_TRUE(log().contains(QStringLiteral("   Código: %1   ").arg(GetParam().número))) << log().toStdString();
    EXPECT_TRUE(fake.boxes.back().prompt.contains(QStringLiteral("(Código %1)").arg(GetParam().número)));
  } else {
    EXPECT_EQ(log(), log_antes);
  }
  EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Dados/Compactado.Mdb"))));
  EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Dados/Cofrelo.Tmp"))));
  EXPECT_FALSE(QFileInfo::exists(opções.destino + QStringLiteral(".Tmp")));
}

INSTANTIATE_TEST_SUITE_P(
    Cofrelo, FalhaTest,
    ::testing::Values(
        Falha{"NoArchive", false, 53, [](const QString& p, Cofrelo::Opções&) { QFile::remove(Cópia(p)); }},
        Falha{"TruncatedArchive", false, 321,
              [](const QString& p, Cofrelo::Opções&) {
                QFile f(Cópia(p));
                f.resize(f.size() / 2);
              }},
        Falha{"FlippedByte", false, 321,
              [](const QString& p, Cofrelo::Opções&) {
                QByteArray bytes = zipfixture::readBytes(Cópia(p));
                bytes[bytes.size() / 3] = static_cast<char>(bytes[bytes.size() / 3] ^ 0x20);
                zipfixture::writeBytes(Cópia(p), bytes);
              }},
        Falha{"NotAZip", false, 321,
              [](const QString& p, Cofrelo::Opções&) { zipfixture::writeBytes(Cópia(p), QByteArray(4000, 'z')); }},
        Falha{"NoDadosMdb", false, 321,
              [](const QString& p, Cofrelo::Opções&) { zipfixture::makeZip(Cópia(p), {{"Outro.Mdb", "x"}}); }},
        Falha{"MemberIsNoDatabase", false, 321,
              [](const QString& p, Cofrelo::Opções&) {
                zipfixture::makeZip(Cópia(p), {{"DADOS.MDB", QByteArray(8192, 'q')}});
              }},
        // Sound SQLite files that are not a database of this system pass the integrity check.
        Falha{"ForeignSQLiteFile", false, 321,
              [](const QString& p, Cofrelo::Opções&) {
                Banco_Alheio(p, "CREATE TABLE clientes (nome TEXT); INSERT INTO clientes VALUES ('x')");
              }},
        Falha{"EmptySQLiteFile", false, 321, [](const QString& p, Cofrelo::Opções&) { Banco_Alheio(p, ""); }},
        Falha{"NoLayerRecords", false, 321,
              [](const QString& p, Cofrelo::Opções&) {
                Banco_Alheio(p, "CREATE TABLE tblConfigur (Razão_Social TEXT); INSERT INTO tblConfigur VALUES ('x')");
              }},
        Falha{"ConfigurWithoutItsRow", false, 321,
              [](const QString& p, Cofrelo::Opções&) {
                Arquivo_Com_Banco(p, "DELETE FROM tblConfigur");
              }},
        Falha{"ConfigurAView", false, 321,
              [](const QString& p, Cofrelo::Opções&) {
                Arquivo_Com_Banco(p, "ALTER TABLE tblConfigur RENAME TO Velha; CREATE VIEW tblConfigur AS SELECT * FROM Velha");
              }},
        // A trigger or a view the system never makes: the next save of the configuration would run it.
        Falha{"ForeignTrigger", false, 321,
              [](const QString& p, Cofrelo::Opções&) {
                Arquivo_Com_Banco(p, "CREATE TRIGGER Apaga AFTER UPDATE ON tblConfigur BEGIN DELETE FROM tblPergunta; END");
              }},
        Falha{"ForeignTriggerUnderTheLayersName", false, 321,
              [](const QString& p, Cofrelo::Opções&) {
                Arquivo_Com_Banco(p, "CREATE TRIGGER \"~JetUpdate_tblConfigur\" BEFORE UPDATE ON tblConfigur "
                                     "BEGIN DELETE FROM tblPergunta; END");
              }},
        Falha{"ForeignView", false, 321,
              [](const QString& p, Cofrelo::Opções&) {
                Arquivo_Com_Banco(p, "CREATE VIEW Sem_Fim AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
                                     "FROM r) SELECT n FROM r");
              }},
        Falha{"NoConfigur", false, 321,
              [](const QString& p, Cofrelo::Opções&) { Arquivo_Com_Banco(p, "DROP TABLE tblConfigur"); }},
        Falha{"TwoDatabaseMembers", false, 321,
              [](const QString& p, Cofrelo::Opções&) {
                const QByteArray bom = zipfixture::readBytes(p + QStringLiteral("/Arquivado.Mdb"));
                zipfixture::makeZip(Cópia(p), {{"Dados.Mdb", bom}, {"sub/DADOS.MDB", bom}});
              }},
        // A bomb whose member states more than a database can ever be: refused before a byte is written.
        Falha{"MemberBeyondTheCap", false, 321,
              [](const QString& p, Cofrelo::Opções&) {
                zipfixture::makeZip(Cópia(p), {{"Dados.Mdb", QByteArray(4096, '\0')}});
                zipfixture::stateSize(Cópia(p), 0, 0xF0000000u);
              }},
        Falha{"FolderInTheDestinationsPlace", true, 75,
              [](const QString& p, Cofrelo::Opções& o) {
                o.destino = (p + u'/' + QStringLiteral("Pasta.Zip"));
                QDir().mkpath(o.destino + QStringLiteral("/dentro"));
              }},
        Falha{"NoSuchFolder", true, 76,
              [](const QString& p, Cofrelo::Opções& o) { o.destino = (p + u'/' + QStringLiteral("Não/Há/Cópia.Zip")); }},
        Falha{"NoDadosMdbAtABackup", true, 53, [](const QString& p, Cofrelo::Opções&) { QFile::remove(Banco(p)); }},
        Falha{"DamagedDatabase", true, 321,
              [](const QString& p, Cofrelo::Opções&) {
                // An index that no longer matches its table: the integrity check fails, while a
                // compaction would quietly rebuild it from the broken definition.
                Corrompe_Índice(Banco(p));
              }},
        Falha{"LogCannotBeWritten", true, 0,
              [](const QString& p, Cofrelo::Opções&) { QDir().mkpath((p + u'/' + QStringLiteral("Log de Ocorrências.Log"))); }},
        Falha{"LogCannotBeWrittenAtARestore", false, 0,
              [](const QString& p, Cofrelo::Opções&) { QDir().mkpath((p + u'/' + QStringLiteral("Log de Ocorrências.Log"))); }}),
    [](const ::testing::TestParamInfo<Falha>& info) { return std::string(info.param.nome); });

// ---- A destination that would replace what the system lives on ---------------------------------

namespace {

// Every file under a folder with its bytes, the log left out.
QMap<QString, QByteArray> Fotografia(const QString& pasta) {
  QMap<QString, QByteArray> arquivos;
  QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString caminho = it.next();
    if (QFileInfo(caminho).fileName() == QStringLiteral("Log de Ocorrências.Log")) continue;
    arquivos.insert(caminho, QFileInfo(caminho).isSymLink() ? QFileInfo(caminho).symLinkTarget().toUtf8()
                                                             : zipfixture::readBytes(caminho));
  }
  return arquivos;
}

}  // namespace

// The archive never takes the place of a database, a file beside one, a program file or a file
// that is no archive, under any name that reaches it: the error routine tells it with its number,
// no run is recorded and no file changes.
TEST_F(CofreloTest, ADestinationThatWouldReplaceASystemFileOrANonArchiveIsRefused) {
  QTemporaryDir pacote;
  QTemporaryDir outra;
  QDir(pacote.path()).mkdir(QStringLiteral("Dados"));
  Funções_Sistema::var_Pasta_Programas = pacote.path();
  Cria_Banco(dados(), 30, QStringLiteral("vivo"));
  Cria_Banco(file(QStringLiteral("Dados/Manutenção.Mdb")), 10, QStringLiteral("auditoria"));
  Cria_Banco(pacote.path() + QStringLiteral("/Dados/Dll´s da Norvale Ruverovozod.Mdb"), 10, QStringLiteral("pacote"));
  writeFile(QStringLiteral("Quiribo"), "programa");
  writeFile(QStringLiteral("Configura_Page_Time_Out.reg"), "REGEDIT4\r\n");
  zipfixture::writeBytes(outra.path() + QStringLiteral("/Notas.txt"), "anotações");
  zipfixture::writeBytes(outra.path() + QStringLiteral("/Vazio.Zip"), "");
  ASSERT_TRUE(QFile::link(dados(), outra.path() + QStringLiteral("/Atalho.Zip")));
  ASSERT_EQ(::link(QFile::encodeName(dados()).constData(),
                   QFile::encodeName(outra.path() + QStringLiteral("/Ligação.Zip")).constData()), 0);

  const QString p = dir_.path();
  const QString o = outra.path();
  const std::vector<std::pair<QString, std::int32_t>> casos = {
      {p + "/Dados/Dados.Mdb", 55},
      {p + "/Dados/DADOS.MDB", 55},
      {p + "/Dados/../Dados/dados.mdb", 55},
      {o + "/Atalho.Zip", 55},
      {o + "/Ligação.Zip", 55},
      {p + "/Dados/Dados.Mdb-journal", 55},
      {p + "/Dados/dados.ldb", 55},
      {p + "/Dados/MANUTENÇÃO.MDB", 55},
      {p + "/Dados/Manutenção.Mdb-wal", 55},
      {pacote.path() + "/Dados/Dll´s da Norvale Ruverovozod.Mdb", 55},
      {pacote.path() + "/Dados/DLL´S DA NORVALE RUVEROVOZOD.MDB-journal", 55},
      {p + "/Dados/Compactado.Mdb", 55},
      {p + "/Quiribo", 70},
      {p + "/CONFIGURA_PAGE_TIME_OUT.REG", 70},
      {o + "/Notas.txt", 58},
      {o + "/Vazio.Zip", 58},
  };
  for (const auto& [destino, número] : casos) {
    SCOPED_TRACE(destino.toStdString());
    fake.boxes.clear();
    fake.ends.clear();
    const auto antes = Fotografia(p);
    const auto pacote_antes = Fotografia(pacote.path());
    const auto outra_antes = Fotografia(o);
    Cofrelo::Opções opções = backup();
    opções.destino = destino;
    opções.compactar_manutenção = true;
    opções.compactar_dlls = true;

    const Resultado r = Executa(opções);

    EXPECT_FALSE(r.completo);
    EXPECT_TRUE(r.status.isEmpty());
    ASSERT_FALSE(fake.boxes.empty());
    EXPECT_TRUE(fake.boxes.back().prompt.contains(QStringLiteral("(Código %1)").arg(número)))
        << fake.boxes.back().prompt.toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("   Código: %1   ").arg(número)));
    EXPECT_FALSE(log().contains(QStringLiteral("Cofrelo realizado em")));
    EXPECT_EQ(Fotografia(p), antes);
    EXPECT_EQ(Fotografia(pacote.path()), pacote_antes);
    EXPECT_EQ(Fotografia(o), outra_antes);
  }

  // An archive already there, in another folder, is replaced as before.
  const QString antiga = o + QStringLiteral("/Antiga.Zip");
  zipfixture::makeZip(antiga, {{"Leia-me.txt", "velho"}});
  Cofrelo::Opções opções = backup();
  opções.destino = antiga;
  ASSERT_TRUE(Executa(opções).completo);
  EXPECT_TRUE(Contagens(Desempacota(antiga, o + QStringLiteral("/aberto"))).contains(QStringLiteral("tblPergunta=30")));
}

// ---- What a member may put at the default archive's name --------------------------------------------

// A link at the default archive's name (to an archive of the user's, or to nothing) or a second name
// of the user's archive is no archive of Cofrelo's: the backup is refused with 58, the name keeps
// what stands there and the user's archive is neither read into the run nor replaced.
TEST_F(CofreloTest, ALinkOrASecondNameAtTheDefaultArchiveIsRefusedWith58AndNothingBehindItChanges) {
  Cria_Banco(dados(), 10, QStringLiteral("vivo"));
  QTemporaryDir fora;
  ASSERT_TRUE(fora.isValid());
  const QString do_usuário = fora.filePath(QStringLiteral("Minha cópia.Zip"));
  zipfixture::makeZip(do_usuário, {{"Leia-me.txt", "do usuário"}});
  ASSERT_EQ(::chmod(QFile::encodeName(do_usuário).constData(), 0600), 0);
  const QByteArray arquivo_do_usuário = zipfixture::readBytes(do_usuário);
  const auto liga = [&](const QString& alvo) {
    return ::symlink(QFile::encodeName(alvo).constData(), QFile::encodeName(cópia()).constData()) == 0;
  };
  struct Caso {
    const char* nome;
    std::function<bool()> planta;
    bool ligação;  // a symbolic link stands at the name
  };
  for (const Caso& c : {Caso{"a link to the user's archive", [&] { return liga(do_usuário); }, true},
                        Caso{"a link to nothing", [&] { return liga(fora.filePath(QStringLiteral("nada.Zip"))); }, true},
                        Caso{"a second name of the user's archive",
                             [&] {
                               return ::link(QFile::encodeName(do_usuário).constData(),
                                             QFile::encodeName(cópia()).constData()) == 0;
                             },
                             false}}) {
    SCOPED_TRACE(c.nome);
    testsupport::Plantio::Remove(cópia());
    ASSERT_TRUE(c.planta());
    fake.boxes.clear();

    const Resultado r = Executa(backup());

    EXPECT_FALSE(r.completo);
    ASSERT_FALSE(fake.boxes.empty());
    EXPECT_TRUE(fake.boxes.back().prompt.contains(QStringLiteral("(Código 58)"))) << fake.boxes.back().prompt.toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("Cofrelo realizado em")));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(cópia()).constData(), &st), 0);
    EXPECT_EQ(S_ISLNK(st.st_mode), c.ligação);
    EXPECT_EQ(zipfixture::readBytes(do_usuário), arquivo_do_usuário);
    EXPECT_FALSE(QFileInfo::exists(fora.filePath(QStringLiteral("nada.Zip"))));
  }
  testsupport::Plantio::Remove(cópia());
}

namespace {

// A member who, once the backup is looking through the program folder for the files the archive
// may not replace (the first open of that folder), renames a pipe over the default archive: what
// was looked at before is no longer what stands at the name when its first bytes are read.
class Fila_Trocada {
 public:
  Fila_Trocada(const QString& pasta, const QString& fila, const QString& nome) : fila_(fila), nome_(nome) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(fd_, 0);
    EXPECT_GE(::inotify_add_watch(fd_, QFile::encodeName(pasta).constData(), IN_OPEN), 0);
    vigia_ = std::thread([this] {
      while (!fim_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        alignas(inotify_event) char eventos[4096];
        const ssize_t n = ::read(fd_, eventos, sizeof eventos);
        for (ssize_t i = 0; i < n;) {
          const auto* e = reinterpret_cast<const inotify_event*>(eventos + i);
          if (e->len == 0) {  // the folder itself was opened
            trocou_ = std::rename(QFile::encodeName(fila_).constData(), QFile::encodeName(nome_).constData()) == 0;
            return;
          }
          i += ssize_t(sizeof(inotify_event) + e->len);
        }
      }
    });
  }
  ~Fila_Trocada() {
    fim_ = true;
    vigia_.join();
    ::close(fd_);
  }
  bool Trocou() const { return trocou_; }

 private:
  QString fila_, nome_;
  int fd_ = -1;
  std::atomic<bool> fim_{false}, trocou_{false};
  std::thread vigia_;
};

}  // namespace

// A pipe put at the default archive's name after the backup looked at it is not waited on: the
// backup is refused with 58 at once. The swap is retried until it came before the first bytes were
// read (a swap that came later leaves the pipe to be replaced by the new archive).
TEST_F(CofreloTest, APipeSwappedInAtTheDefaultArchiveIsNotWaitedOn) {
  Cria_Banco(dados(), 10, QStringLiteral("vivo"));
  // Many files in the program folder: their checks give the member time to make the swap.
  for (int i = 0; i < 3000; ++i) writeFile(QStringLiteral("Arquivo %1.txt").arg(i), "x");
  const QString fila = file(QStringLiteral("Dados/Fila"));
  bool durante = false;
  for (int tentativa = 0; tentativa < 30 && !durante; ++tentativa) {
    testsupport::Plantio::Remove(cópia());
    testsupport::Plantio::Remove(fila);
    zipfixture::makeZip(cópia(), {{"Dados.Mdb", "velho"}});
    ASSERT_EQ(::mkfifo(QFile::encodeName(fila).constData(), 0666), 0);
    fake.boxes.clear();
    Resultado r;
    bool esperou = false;
    {
      Fila_Trocada troca(dir_.path(), fila, cópia());
      testsupport::Vigia_de_Fila vigia({cópia()}, std::chrono::seconds(5));
      r = Executa(backup());
      esperou = vigia.Precisou();
      if (!troca.Trocou() || r.completo) continue;  // the swap came too late
    }
    durante = true;
    EXPECT_FALSE(esperou) << "the backup waited on the pipe";
    ASSERT_FALSE(fake.boxes.empty());
    EXPECT_TRUE(fake.boxes.back().prompt.contains(QStringLiteral("(Código 58)"))) << fake.boxes.back().prompt.toStdString();
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(cópia()).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(log().contains(QStringLiteral("Cofrelo realizado em")));
  }
  EXPECT_TRUE(durante) << "the pipe never came in time";
  testsupport::Plantio::Remove(cópia());
  testsupport::Plantio::Remove(fila);
}

// ---- Links left at the run's work names ----------------------------------------------------------

namespace {

// Every file below the folders with its bytes, links not followed, some names left out.
QMap<QString, QByteArray> Arquivos(const QStringList& pastas, const QStringList& fora_da_conta) {
  QMap<QString, QByteArray> arquivos;
  for (const QString& pasta : pastas) {
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString caminho = it.next();
      if (!fora_da_conta.contains(caminho)) arquivos.insert(caminho, zipfixture::readBytes(caminho));
    }
  }
  return arquivos;
}

// Whether a plant of testsupport::Plantio is a link or a second name (as opposed to a pipe or a folder).
bool É_Ligação(const char* planta) {
  const std::string nome = planta;
  return nome != "a FIFO" && nome != "a folder";
}

bool Existe_Entrada(const QString& caminho) {
  struct stat st;
  return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0;
}

}  // namespace

// A link left where a run puts its work (the restore's folder, the compacted copy, the archive's
// temporary name), pointing at a file, at a folder outside the program, at Dados itself or at the
// program folder, goes as a link: the run goes through and nothing behind the link changes.
TEST_F(CofreloTest, ALinkAtAWorkNameIsRemovedAsALinkAndNothingBehindItChanges) {
  QTemporaryDir fora;
  zipfixture::writeBytes(fora.path() + QStringLiteral("/Guardado.txt"), "de outro programa");
  QDir(fora.path()).mkdir(QStringLiteral("sub"));
  zipfixture::writeBytes(fora.path() + QStringLiteral("/sub/Dados.Mdb"), "de outro programa também");
  Cria_Banco(file(QStringLiteral("Arquivado.Mdb")), 30, QStringLiteral("arquivado"));
  Cria_Banco(file(QStringLiteral("Dados/Manutenção.Mdb")), 10, QStringLiteral("auditoria"));
  const QByteArray arquivado = zipfixture::readBytes(file(QStringLiteral("Arquivado.Mdb")));
  struct Caso {
    const char* nome;
    bool cofrelo;
  };
  const std::vector<Caso> casos = {{"Dados/Cofrelo.Tmp", false},
                                   {"Dados/Cofrelo.Tmp-aB3xYz", false},
                                   {"Dados/Compactado.Mdb", true},
                                   {"Dados/Cópia do Banco de Dados.Zip.Tmp", true}};
  const QStringList alvos = {file(QStringLiteral("Dados/Manutenção.Mdb")), fora.path(), QStringLiteral("."),
                             QStringLiteral("..")};
  // What the run itself rewrites.
  const QStringList dela = {dados(), cópia(), file(QStringLiteral("Log de Ocorrências.Log"))};
  for (const Caso& caso : casos) {
    for (const QString& alvo : alvos) {
      const QString ligação = file(QString::fromUtf8(caso.nome));
      SCOPED_TRACE((QString::fromUtf8(caso.nome) + QStringLiteral(" -> ") + alvo).toStdString());
      fake.boxes.clear();
      fake.ends.clear();
      Cria_Banco(dados(), 20, QStringLiteral("vivo"));
      zipfixture::makeZip(cópia(), {{"Dados.Mdb", arquivado}});
      ASSERT_EQ(::symlink(QFile::encodeName(alvo).constData(), QFile::encodeName(ligação).constData()), 0);
      const auto antes = Arquivos({dir_.path(), fora.path()}, dela);

      const Resultado r = Executa(caso.cofrelo ? backup() : restauração());

      EXPECT_TRUE(r.completo);
      EXPECT_TRUE(fake.boxes.empty());
      EXPECT_FALSE(Existe_Entrada(ligação));
      if (caso.cofrelo) {
        QTemporaryDir aberto;
        EXPECT_TRUE(Contagens(Desempacota(cópia(), aberto.path())).contains(QStringLiteral("tblPergunta=20")));
      } else {
        EXPECT_EQ(Consulta(dados(), QStringLiteral("SELECT count(*) FROM tblPergunta WHERE Resposta_Correta LIKE 'arquivado%'")),
                  QStringLiteral("30"));
      }
      EXPECT_EQ(Arquivos({dir_.path(), fora.path()}, dela), antes);
      EXPECT_EQ(conteúdo(QStringLiteral("Dados")),
                (QStringList{QStringLiteral("Cópia do Banco de Dados.Zip"), QStringLiteral("Dados.Mdb"),
                             QStringLiteral("Manutenção.Mdb")}));
      if (Existe_Entrada(ligação)) QFile::remove(ligação);
      QDir(file(QStringLiteral("Dados"))).mkpath(QStringLiteral("."));
    }
  }
}

// A folder left at a work name (a stopped restore's folder, the compacted copy) whose inner folder
// another member swaps for a link while the run removes it: the run goes through, and every file
// of the user's folder behind the link stays.
TEST_F(CofreloTest, AWorkFolderSwappedForALinkWhileItIsRemovedReachesNothingBehindIt) {
  Cria_Banco(file(QStringLiteral("Arquivado.Mdb")), 30, QStringLiteral("arquivado"));
  const QByteArray arquivado = zipfixture::readBytes(file(QStringLiteral("Arquivado.Mdb")));
  for (const char* nome : {"Dados/Cofrelo.Tmp-aB3xYz", "Dados/Compactado.Mdb"}) {
    SCOPED_TRACE(nome);
    const QString pasta = file(QString::fromUtf8(nome));
    testsupport::Remove_Com_Troca(
        pasta,
        [&] {
          Cria_Banco(dados(), 20, QStringLiteral("vivo"));
          zipfixture::makeZip(cópia(), {{"Dados.Mdb", arquivado}});
          fake.boxes.clear();
          EXPECT_TRUE(Executa(std::string(nome).find("Compactado") != std::string::npos ? backup() : restauração())
                          .completo);
        },
        [&] {
          EXPECT_TRUE(fake.boxes.empty());
          EXPECT_FALSE(Existe_Entrada(pasta));
        });
  }
}

// Whatever another user leaves at the log's name never holds a run nor takes its record: a link or a
// second name goes as that name alone and the run writes its record into a log of its own; a pipe or
// a folder there, which no program writes to, ends the run at once with 75, the database and the
// archive as they were.
TEST_F(CofreloTest, WhateverStandsAtTheLogsNameNeverHoldsARunNorTakesItsRecord) {
  Cria_Banco(dados(), 40, QStringLiteral("vivo"));
  ASSERT_TRUE(Executa(backup()).completo);
  const QString log = file(QStringLiteral("Log de Ocorrências.Log"));
  testsupport::Plantio plantio;
  for (const bool cofrelo : {true, false}) {
    for (const auto& planta : plantio.Todas()) {
      SCOPED_TRACE(std::string(cofrelo ? "backup / " : "restore / ") + planta.nome);
      const bool ligação = É_Ligação(planta.nome);
      testsupport::Plantio::Remove(log);
      ASSERT_TRUE(planta.faz(log));
      const QByteArray banco = zipfixture::readBytes(dados());
      const QByteArray arquivo = zipfixture::readBytes(cópia());
      fake.boxes.clear();

      Resultado r;
      {
        testsupport::Vigia_de_Fila vigia({log}, std::chrono::seconds(10));
        r = Executa(cofrelo ? backup() : restauração());
        EXPECT_FALSE(vigia.Precisou()) << "the run waited on the pipe";
      }

      plantio.Confere();
      if (ligação) {
        EXPECT_TRUE(r.completo);
        EXPECT_TRUE(testsupport::Plantio::Arquivo_Próprio(log));
        EXPECT_TRUE(this->log().contains(cofrelo ? QStringLiteral("Cofrelo realizado em")
                                                 : QStringLiteral("Restauração do Cofrelo foi efetuado em")));
      } else {
        EXPECT_FALSE(r.completo);
        EXPECT_TRUE(r.encerrou);
        ASSERT_FALSE(fake.boxes.empty());
        EXPECT_TRUE(fake.boxes.front().prompt.contains(QStringLiteral("(Código 75)"))) << fake.boxes.front().prompt.toStdString();
        EXPECT_EQ(zipfixture::readBytes(dados()), banco);
        EXPECT_EQ(zipfixture::readBytes(cópia()), arquivo);
      }
      testsupport::Plantio::Remove(log);
    }
  }
}

// A log this user may not write (another user's, at 0600) is told as what it is, 70, not as a
// missing file; nothing is touched.
TEST_F(CofreloTest, ALogThisUserMayNotWriteEndsTheRunWith70) {
  COMO_USUÁRIO_COMUM();
  Cria_Banco(dados(), 10, QStringLiteral("vivo"));
  ASSERT_TRUE(Executa(backup()).completo);
  const QString log = file(QStringLiteral("Log de Ocorrências.Log"));
  ASSERT_EQ(::chmod(QFile::encodeName(log).constData(), 0), 0);
  const QByteArray arquivo = zipfixture::readBytes(cópia());
  for (const bool cofrelo : {true, false}) {
    SCOPED_TRACE(cofrelo ? "backup" : "restore");
    fake.boxes.clear();
    const Resultado r = Executa(cofrelo ? backup() : restauração());
    EXPECT_FALSE(r.completo);
    ASSERT_FALSE(fake.boxes.empty());
    EXPECT_TRUE(fake.boxes.front().prompt.contains(QStringLiteral("(Código 70)"))) << fake.boxes.front().prompt.toStdString();
    EXPECT_EQ(zipfixture::readBytes(cópia()), arquivo);
  }
}

// The restore reads only the program's own archive under its name: a pipe there is refused at once,
// never waited on, and a link or a second name of somebody's file is never unpacked.
TEST_F(CofreloTest, TheRestoreReadsNoArchiveBehindALinkNorWaitsOnAPipe) {
  Cria_Banco(dados(), 10, QStringLiteral("vivo"));
  const QByteArray banco = zipfixture::readBytes(dados());
  testsupport::Plantio plantio;
  for (const auto& planta : plantio.Todas()) {
    SCOPED_TRACE(planta.nome);
    testsupport::Plantio::Remove(cópia());
    ASSERT_TRUE(planta.faz(cópia()));
    fake.boxes.clear();
    Resultado r;
    {
      testsupport::Vigia_de_Fila vigia({cópia()}, std::chrono::seconds(10));
      r = Executa(restauração());
      EXPECT_FALSE(vigia.Precisou()) << "the restore waited on the pipe";
    }
    EXPECT_FALSE(r.completo);
    ASSERT_FALSE(fake.boxes.empty());
    EXPECT_TRUE(fake.boxes.front().prompt.contains(QStringLiteral("(Código 75)"))) << fake.boxes.front().prompt.toStdString();
    EXPECT_EQ(zipfixture::readBytes(dados()), banco);
    plantio.Confere();
    testsupport::Plantio::Remove(cópia());
  }
}

// A folder or a pipe at Cofrelo's work copy goes as what it is when the next run starts, which then
// goes through.
TEST_F(CofreloTest, AFolderOrAPipeAtTheWorkCopyGoesAndTheRunGoesThrough) {
  Cria_Banco(dados(), 20, QStringLiteral("vivo"));
  const QString compactado = file(QStringLiteral("Dados/Compactado.Mdb"));
  for (const auto& planta : testsupport::Plantio::Plantas_Especiais()) {
    SCOPED_TRACE(planta.nome);
    ASSERT_TRUE(planta.faz(compactado));
    if (std::string(planta.nome) == "a folder") ASSERT_TRUE(QDir().mkpath(compactado + QStringLiteral("/dentro")));
    Resultado r;
    {
      testsupport::Vigia_de_Fila vigia({compactado}, std::chrono::seconds(10));
      r = Executa(backup());
      EXPECT_FALSE(vigia.Precisou());
    }
    EXPECT_TRUE(r.completo);
    EXPECT_FALSE(Existe_Entrada(compactado));
  }
}

// ---- Genuine backups -------------------------------------------------------------------------------

// A database the start-up run installed, at this version or at an older one, with the triggers the
// database layer makes for its column rules, is backed up and restored as it was.
// Whatever a user planted at the lock file's name beside Dados.Mdb is never used: the backup (with
// and without compaction) and the restore end through the error routine instead of reporting
// success, and the file behind the name keeps its bytes and its mode.
TEST_F(CofreloTest, APlantedLockFileEndsTheRunAndNothingBehindItChanges) {
  Cria_Banco(dados(), 40, QStringLiteral("vivo"));
  ASSERT_TRUE(Executa(backup()).completo);
  const QByteArray banco = zipfixture::readBytes(dados());
  const QByteArray arquivo = zipfixture::readBytes(cópia());
  testsupport::Plantio plantio;
  const QString trava = file(QStringLiteral("Dados/Dados.ldb"));
  struct Caminho {
    const char* nome;
    Cofrelo::Opções opções;
  };
  Cofrelo::Opções sem_compactar = backup();
  sem_compactar.compactar_dados = false;
  const std::vector<Caminho> caminhos = {
      {"backup with compaction", backup()}, {"backup without it", sem_compactar}, {"restore", restauração()}};
  for (const Caminho& caminho : caminhos) {
    for (const auto& planta : plantio.Plantas()) {
      SCOPED_TRACE(std::string(caminho.nome) + " / " + planta.nome);
      testsupport::Plantio::Remove(trava);
      ASSERT_TRUE(planta.faz(trava));

      const Resultado r = Executa(caminho.opções);

      EXPECT_FALSE(r.completo);
      EXPECT_TRUE(r.encerrou);
      plantio.Confere();
      EXPECT_EQ(zipfixture::readBytes(dados()), banco);
      EXPECT_EQ(zipfixture::readBytes(cópia()), arquivo);
      testsupport::Plantio::Remove(trava);
    }
  }
  // The name free again, the programs make their own lock file and the backup goes through.
  EXPECT_TRUE(Executa(backup()).completo);
}

TEST_F(CofreloTest, AGenuineBackupOfThisVersionOrOfAnOlderOneRestores) {
  struct Caso {
    const char* nome;
    int maior, menor, revisão;  // 0: this version
  };
  for (const Caso& caso : {Caso{"this version", 0, 0, 0}, Caso{"1.8.1", 1, 8, 1}}) {
    SCOPED_TRACE(caso.nome);
    for (const QString& nome : conteúdo(QStringLiteral("Dados"))) QFile::remove(file(QStringLiteral("Dados/") + nome));
    ::Reinicia_Estado_Compartilhado();
    const testsupport::Partida partida = testsupport::Executa_Início([&](frmAtualiza_Versão& janela) {
      if (caso.maior == 0) return;
      janela.Versão_Maior = caso.maior;
      janela.Versão_Menor = caso.menor;
      janela.Versão_Revisão = caso.revisão;
    });
    ASSERT_TRUE(partida.encerrou);
    ::Reinicia_Estado_Compartilhado();
    ASSERT_GT(Consulta(dados(), QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'trigger'")).toInt(), 0);
    const QStringList antes = Contagens(dados());
    fake.boxes.clear();
    fake.ends.clear();
    ASSERT_TRUE(Executa(backup()).completo);

    // The live database moves on; the restore brings back what the archive holds.
    sqlite3* db = nullptr;
    ASSERT_EQ(ado::openDatabaseFile(dados(), false, &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM \"tblUsuário\"", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_NE(Contagens(dados()), antes);

    const Resultado r = Executa(restauração());

    ASSERT_TRUE(r.completo);
    EXPECT_TRUE(fake.boxes.empty());
    EXPECT_EQ(Contagens(dados()), antes);
  }
}
