// The import of the maker's support archive, on archives made by the real arj program: the requests
// with their joined texts, dates and system codes, progress, one transaction, the tables deleted,
// and every failure and hostile archive giving the box with nothing imported.
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

#include "content/importa_suporte.h"
#include "platform/ado/ado.h"
#include "platform/ado/ado_fixture.h"
#include "platform/desktop/app.h"
#include "platform/desktop/drives.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "support/banco_instalado.h"
#include "support/dbase_fixture.h"
#include "support/troca_em_descompactação.h"

namespace {

using namespace Funções_Públicas;
using namespace testsupport;

class ImportaSuporte : public BancoInstaladoTest {
 protected:
  void SetUp() override {
    EstadoLimpoTest::SetUp();
    // The program runs from the folder Norvale at the root of the maker's drive.
    raiz = dir_.path();
    programa = raiz + QStringLiteral("/Norvale");
    for (const char* pasta : {"Dados", "Ajuda", "Relatórios", "Sons", "Ícones"})
      ASSERT_TRUE(QDir().mkpath(programa + u'/' + QString::fromUtf8(pasta)));
    App::setPath(programa);
    Instala_Banco();
    writeFile(QStringLiteral("montagens"),
              ("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + raiz.toUtf8() + " ext4 rw 0 0\n"));
    desktop::SetMountTable(file(QStringLiteral("montagens")));
    var_Unidade_Norvale = raiz;

    auto catálogo = std::make_shared<ado::Catalog>();
    catálogo->setActiveConnection(var_Conexão_Principal);
    adotest::buildTable(catálogo, QStringLiteral("tblSistema"),
                        {{"Sistema", ado::adWChar, 50}, {"Código_Sistema", ado::adInteger, 0, true}},
                        {"idxSistema:Sistema", "idxCódigo_Sistema:Código_Sistema"});
    for (const char* nome : {"Finanças", "D'Ávila Sistemas", "Vendas"})
      códigos[QString::fromUtf8(nome)] = Insere_Linha(QStringLiteral("tblSistema"), {{"Sistema", QString::fromUtf8(nome)}});
    // As the register window leaves its tables.
    Abre_Tabela(QStringLiteral("tblAdaptação"));
    var_Tabela_Principal->setIndex(QStringLiteral("idxCódigo_Adaptação"));
    Abre_Tabela_Secundária(QStringLiteral("tblSistema"));
    var_Tabela_Secundária->setIndex(QStringLiteral("idxSistema"));

    auto* barra = new QProgressBar(&janela);
    barra->setObjectName(QStringLiteral("pgbBarra_De_Progresso"));
    fonte = raiz + QStringLiteral("/fonte");
    QDir().mkpath(fonte);
    fake.boxes.clear();
  }
  void TearDown() override {
    desktop::SetMountTable(QString());
    BancoInstaladoTest::TearDown();
  }

  // Writes the two tables into the source folder and packs them into `arquivo`.
  void criaArquivo(const QString& arquivo, const std::vector<Solicitação_Dbf>& pedidos,
                   const std::vector<Pedaço_Dbf>& pedaços) {
    Grava_Dbf(fonte + QStringLiteral("/NORVALE.DBF"), Tabela_Norvale(pedidos));
    Grava_Dbf(fonte + QStringLiteral("/MEMORAND.DBF"), Tabela_Memorand(pedaços));
    QFile::remove(arquivo);
    ASSERT_TRUE(Cria_Arj(fonte, arquivo, {"NORVALE.DBF", "MEMORAND.DBF", "MEMORAND.DBT"}));
  }

  bool importa(const QString& arquivo) {
    legendas.clear();
    // Each yield outlasts the progress display's shortest refresh, so every step shows.
    fake.onEvents = [this] {
      legendas << janela.windowTitle();
      QThread::msleep(60);
    };
    const bool importou = Importa_Suporte_Arj(janela, arquivo);
    fake.onEvents = nullptr;
    return importou;
  }

  // The stored requests, "Adaptação|dd/MM/yyyy|Código_Sistema|Nome_Sistema" ("<null>" for Null).
  QStringList solicitações() {
    QStringList linhas;
    auto rs = var_Conexão_Principal->Execute(
        "Select Adaptação, Data_Solicitação, Código_Sistema, Nome_Sistema From tblAdaptação Order By Código_Adaptação");
    for (; !rs->EOF_(); rs->MoveNext()) {
      QStringList campos;
      for (int i = 0; i < 4; ++i) {
        const QVariant v = rs->Fields(i).Value();
        campos << (v.isNull() ? QStringLiteral("<null>")
                   : i == 1   ? v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"))
                              : v.toString());
      }
      linhas << campos.join(u'|');
    }
    return linhas;
  }

  QByteArray hashDe(const QString& caminho) {
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }

  void esperaAviso(const char* caso) {
    ASSERT_EQ(fake.boxes.size(), 1u) << caso;
    EXPECT_EQ(fake.boxes[0].title, QStringLiteral("Atenção!!!")) << caso;
    EXPECT_TRUE(fake.boxes[0].prompt.contains(QStringLiteral("norvale2.arj"))) << caso;
    EXPECT_TRUE(solicitações().isEmpty()) << caso;
    EXPECT_TRUE(var_Conexão_Temporária->ConnectionString().contains(QStringLiteral("Dados.Mdb"))) << caso;
    fake.boxes.clear();
  }

  QString dados() const { return programa + QStringLiteral("/Dados"); }

  QString raiz, programa, fonte;
  QHash<QString, int> códigos;
  QWidget janela;
  QStringList legendas;
};

TEST_F(ImportaSuporte, ImportsEachRequestWithItsTextDateAndSystemInOneRunWithProgress) {
  QStringList pedaços40;
  std::vector<Pedaço_Dbf> pedaços = {{1, "a"}, {5, "outro"}, {1, "b"}};
  for (int i = 0; i < 40; ++i) pedaços.push_back({2, QString(250, QChar(u'á' + (i % 3)))});
  QString longo;
  for (int i = 0; i < 40; ++i) longo += u' ' + QString(250, QChar(u'á' + (i % 3)));
  // An odd folder name: blanks, an apostrophe and a shell substitution.
  const QString pasta = raiz + QStringLiteral("/Meus arquivos d'ontem $(touch invadido)");
  QDir().mkpath(pasta);
  const QString arquivo = pasta + QStringLiteral("/norvale2.arj");
  criaArquivo(arquivo,
              {{"Finanças", QDate(2004, 3, 2), 1},
               {"", QDate(2004, 3, 3), 5},
               {"D'Ávila Sistemas", QDate(2004, 3, 4), 2},
               {"Sistema Sumido", QDate(2004, 3, 5), 1},
               {"Vendas", QDate(2004, 3, 6), 9}},
              pedaços);

  ASSERT_TRUE(importa(arquivo));
  EXPECT_TRUE(fake.boxes.empty());
  const QStringList esperado = {
      " a b|02/03/2004|" + QString::number(códigos["Finanças"]) + "|Finanças",
      longo + "|04/03/2004|" + QString::number(códigos["D'Ávila Sistemas"]) + "|D'Ávila Sistemas",
      " a b|05/03/2004|0|Sistema Sumido",
      "<null>|06/03/2004|" + QString::number(códigos["Vendas"]) + "|Vendas",
  };
  EXPECT_EQ(solicitações(), esperado);
  EXPECT_EQ(longo.size(), 10040);
  EXPECT_FALSE(QFileInfo::exists(raiz + QStringLiteral("/invadido")));
  EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("/invadido")));

  // One yield per imported request, each after its progress.
  ASSERT_EQ(legendas.size(), 4);
  for (int k = 1; k <= 4; ++k)
    EXPECT_TRUE(legendas[k - 1].contains(QStringLiteral("Processando %1 de 4").arg(k))) << legendas[k - 1].toStdString();

  // The tables and the memo file go; the archive stays. The connections are where the run leaves them.
  QDir pastaDados(dados());
  EXPECT_TRUE(pastaDados.entryList({"*.dbf", "*.DBF", "*.dbt", "*.DBT"}).isEmpty());
  EXPECT_TRUE(QFileInfo::exists(arquivo));
  EXPECT_TRUE(pastaDados.entryList({".descompactando*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
  EXPECT_TRUE(var_Conexão_Temporária->ConnectionString().contains(QStringLiteral("Dados.Mdb")));
  EXPECT_TRUE(var_Conexão_Dbf->IsDbase());
  EXPECT_EQ(QDir(var_Conexão_Dbf->DataSource()).canonicalPath(), QDir(dados()).canonicalPath());

  // The same archive again stores its requests again.
  ASSERT_TRUE(importa(arquivo));
  EXPECT_EQ(solicitações().size(), 8);
}

// Codes kept as text meet as text: two twenty-digit codes that differ in their last digit are two
// requests' texts, not one.
TEST_F(ImportaSuporte, TextCodesMeetAsText) {
  TabelaDbf norvale;
  norvale.campos = {{"CLIEN_NORV", 'C', 40}, {"SO_DA_NORV", 'D', 8}, {"CD_ME_NORV", 'C', 20}};
  norvale.linhas = {{QStringLiteral("Vendas"), QDate(2004, 3, 2), QStringLiteral("12345678901234567890")},
                    {QStringLiteral("Finanças"), QDate(2004, 3, 3), QStringLiteral("12345678901234567891")}};
  TabelaDbf memorand;
  memorand.campos = {{"CD_ME_MEMO", 'C', 20}, {"MEMOR_MEMO", 'M', 10}};
  memorand.linhas = {{QStringLiteral("12345678901234567890"), QStringLiteral("um")},
                     {QStringLiteral("12345678901234567891"), QStringLiteral("dois")}};
  Grava_Dbf(fonte + QStringLiteral("/NORVALE.DBF"), norvale);
  Grava_Dbf(fonte + QStringLiteral("/MEMORAND.DBF"), memorand);
  const QString arquivo = fonte + QStringLiteral("/norvale2.arj");
  ASSERT_TRUE(Cria_Arj(fonte, arquivo, {"NORVALE.DBF", "MEMORAND.DBF", "MEMORAND.DBT"}));

  ASSERT_TRUE(importa(arquivo));
  EXPECT_EQ(solicitações(),
            (QStringList{" um|02/03/2004|" + QString::number(códigos["Vendas"]) + "|Vendas",
                         " dois|03/03/2004|" + QString::number(códigos["Finanças"]) + "|Finanças"}));
}

TEST_F(ImportaSuporte, WithoutClientNamesNothingIsImportedAndBothTablesStillGo) {
  const QString arquivo = fonte + QStringLiteral("/NORVALE2.ARJ");
  criaArquivo(arquivo, {{"", QDate(2004, 1, 1), 1}, {"", QDate(2004, 1, 2), 2}}, {{1, "x"}});
  ASSERT_TRUE(importa(arquivo));
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_TRUE(solicitações().isEmpty());
  EXPECT_TRUE(legendas.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(dados() + "/NORVALE.DBF"));
  EXPECT_FALSE(QFileInfo::exists(dados() + "/MEMORAND.DBF"));
}

TEST_F(ImportaSuporte, EveryFailureGivesTheBoxAndImportsNothing) {
  const QString arquivo = fonte + QStringLiteral("/norvale2.arj");
  const QByteArray antes = hashDe(dados() + "/Dados.Mdb");
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
  };
  const std::vector<Solicitação_Dbf> pedidos = {{"Finanças", QDate(2004, 1, 1), 1}, {"Vendas", QDate(2004, 1, 2), 1}};
  const QString semArj = raiz + QStringLiteral("/sem_arj");
  QDir().mkpath(semArj);
  const QByteArray path = qgetenv("PATH");
  const Caso casos[] = {
      {"garbage bytes",
       [&] {
         QFile f(arquivo);
         f.open(QIODevice::WriteOnly | QIODevice::Truncate);
         f.write(QByteArray(3000, 'z'));
       }},
      {"archive cut short",
       [&] {
         criaArquivo(arquivo, pedidos, {{1, QString(400, u'x')}});
         QFile::resize(arquivo, QFileInfo(arquivo).size() - 300);
       }},
      {"arj missing",
       [&] {
         criaArquivo(arquivo, pedidos, {{1, "x"}});
         qputenv("PATH", semArj.toLocal8Bit());
       }},
      {"arj timed out",
       [&] {
         criaArquivo(arquivo, pedidos, {{1, "x"}});
         desktop::RunResult r;
         r.started = true;
         r.timedOut = true;
         fake.runResults.push_back(r);
       }},
      {"Norvale damaged half-way",
       [&] {
         std::vector<Solicitação_Dbf> muitos;
         for (int i = 0; i < 20; ++i) muitos.push_back({"Vendas", QDate(2004, 1, 1), 1});
         Grava_Dbf(fonte + "/NORVALE.DBF", Tabela_Norvale(muitos));
         QFile::resize(fonte + "/NORVALE.DBF", QFileInfo(fonte + "/NORVALE.DBF").size() - 300);
         Grava_Dbf(fonte + "/MEMORAND.DBF", Tabela_Memorand({{1, "x"}}));
         QFile::remove(arquivo);
         ASSERT_TRUE(Cria_Arj(fonte, arquivo, {"NORVALE.DBF", "MEMORAND.DBF", "MEMORAND.DBT"}));
       }},
      {"memo block past the end",
       [&] {
         criaArquivo(arquivo, pedidos, {{1, QString(2000, u'x')}});
         Grava_Dbf(fonte + "/MEMORAND.DBF", Tabela_Memorand({{1, QString(2000, u'x')}}));
         QFile::resize(fonte + "/MEMORAND.DBT", 700);
         QFile::remove(arquivo);
         ASSERT_TRUE(Cria_Arj(fonte, arquivo, {"NORVALE.DBF", "MEMORAND.DBF", "MEMORAND.DBT"}));
       }},
      {"Memorand missing",
       [&] {
         Grava_Dbf(fonte + "/NORVALE.DBF", Tabela_Norvale(pedidos));
         QFile::remove(arquivo);
         ASSERT_TRUE(Cria_Arj(fonte, arquivo, {"NORVALE.DBF"}));
       }},
  };
  const QStringList dadosAntes = QDir(dados()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const Caso& c : casos) {
    // No table is removed between the cases: a refused import leaves none behind for the next.
    c.prepara();
    EXPECT_FALSE(importa(arquivo)) << c.nome;
    qputenv("PATH", path);
    fake.runResults.clear();
    esperaAviso(c.nome);
    EXPECT_EQ(hashDe(dados() + "/Dados.Mdb"), antes) << c.nome;
    EXPECT_EQ(QDir(dados()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), dadosAntes) << c.nome;
  }
}

TEST_F(ImportaSuporte, AHostileArchiveWritesNothingOutsideItsFolderAndFollowsNoLink) {
  // Beside the tables: names climbing out of the folder and absolute ones, a database of the
  // program's, a hard-linked pair, a symbolic link and members in sub-folders.
  const QString ninho = fonte + QStringLiteral("/a/b");
  QDir().mkpath(ninho + QStringLiteral("/sub"));
  Grava_Dbf(ninho + "/sub/Norvale.dbf", Tabela_Norvale({{"Vendas", QDate(2005, 5, 5), 1}}));
  Grava_Dbf(ninho + "/sub/Memorand.dbf", Tabela_Memorand({{1, "texto"}}));
  const QString fora = raiz + QStringLiteral("/fora.txt");
  writeFile(QStringLiteral("fora.txt"), "original");
  writeFile(QStringLiteral("fonte/escapa.txt"), "escapou");
  writeFile(QStringLiteral("fonte/a/b/DADOS.MDB"), "não é um banco");
  writeFile(QStringLiteral("fonte/a/b/ligado1.txt"), "ligado");
  ASSERT_EQ(::link(QFile::encodeName(ninho + "/ligado1.txt").constData(),
                   QFile::encodeName(ninho + "/ligado2.txt").constData()), 0);
  ASSERT_EQ(::symlink(QFile::encodeName(fora).constData(), QFile::encodeName(ninho + "/atalho.txt").constData()), 0);
  const QString arquivo = fonte + QStringLiteral("/norvale2.arj");
  ASSERT_TRUE(Cria_Arj(ninho, arquivo, {"../../escapa.txt", fora}, {"-jf"}));
  ASSERT_TRUE(Cria_Arj(ninho, arquivo, {"DADOS.MDB", "ligado1.txt", "ligado2.txt", "atalho.txt"}, {"-2s"}));
  ASSERT_TRUE(Cria_Arj(ninho, arquivo, {"sub/Norvale.dbf", "sub/Memorand.dbf", "sub/Memorand.dbt"}));
  // A link under a table's name, standing in the extraction folder, pointing outside.
  ASSERT_EQ(::symlink(QFile::encodeName(fora).constData(), QFile::encodeName(dados() + "/Norvale.dbf").constData()), 0);
  const QStringList raizAntes = QDir(raiz).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

  ASSERT_TRUE(importa(arquivo)) << (fake.boxes.empty() ? "" : fake.boxes[0].prompt.toStdString());
  EXPECT_EQ(solicitações(), QStringList{" texto|05/05/2005|" + QString::number(códigos["Vendas"]) + "|Vendas"});
  EXPECT_EQ(readFile(QStringLiteral("fora.txt")), "original");
  EXPECT_EQ(QDir(raiz).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), raizAntes);
  EXPECT_NE(readFile(QStringLiteral("Norvale/Dados/Dados.Mdb")), QByteArray("não é um banco"));
  QStringList nomes = QDir(dados()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  EXPECT_FALSE(nomes.contains("DADOS.MDB"));
  EXPECT_FALSE(nomes.contains("ligado2.txt"));  // the hard-link entry makes no link
  EXPECT_FALSE(nomes.contains("Norvale.dbf"));  // the link was replaced, and the table deleted
  EXPECT_FALSE(nomes.contains("escapa.txt"));   // only the tables come out of the work folder
  for (const QString& n : nomes) {
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(dados() + "/" + n).constData(), &info), 0);
    EXPECT_FALSE(S_ISLNK(info.st_mode)) << n.toStdString();
  }
}

// The work folder renamed away by another member of the group and replaced by a link to a folder of
// the user's (holding files of the names the archive brings) as soon as it is made: arj unpacks into
// the folder made and the request is imported (or, swapped before the run held the folder, the
// folder is told as not made), and nothing appears or changes behind the link.
TEST_F(ImportaSuporte, AWorkFolderSwappedForALinkWhenItIsMadeLeavesWhatStandsBehindItAlone) {
  const QString arquivo = fonte + QStringLiteral("/norvale2.arj");
  criaArquivo(arquivo, {{"Vendas", QDate(2005, 5, 5), 1}}, {{1, "texto"}});
  bool trocou = false;
  for (int tentativa = 0; tentativa < 5 && !trocou; ++tentativa) {
    SCOPED_TRACE("attempt " + std::to_string(tentativa + 1));
    const qsizetype antes = solicitações().size();
    Troca_Em_Descompactação troca({QStringLiteral("NORVALE.DBF"), QStringLiteral("MEMORAND.DBF"),
                                   QStringLiteral("MEMORAND.DBT")});
    troca.Vigia_Criação(dados(), QStringLiteral(".descompactando-"));
    fake.boxes.clear();
    const bool importou = importa(arquivo);
    troca.Para();
    trocou = troca.Trocou();
    troca.Confere();
    // Swapped before the run held the folder, it is told as not made, and nothing is imported.
    if (importou) {
      EXPECT_TRUE(fake.boxes.empty());
      EXPECT_EQ(solicitações().size(), antes + 1);
    } else {
      ASSERT_EQ(fake.boxes.size(), 1u);
      EXPECT_TRUE(fake.boxes[0].prompt.contains(QStringLiteral("a pasta de trabalho não pôde ser criada")))
          << fake.boxes[0].prompt.toStdString();
      EXPECT_EQ(solicitações().size(), antes);
    }
    EXPECT_TRUE(QDir(dados()).entryList({".descompactando*"}, QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty());
    if (HasFailure()) return;
  }
  EXPECT_TRUE(trocou) << "no work folder was made while the member watched";
}

}  // namespace
