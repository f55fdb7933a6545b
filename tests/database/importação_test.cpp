// The content import at start: the quotation index delivered in Temp.Mdb, and the questions and
// dynamics of a Temp.Zip content pack.
#include "database/importação.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "database/pacote_fixture.h"
#include "platform/ado/ado_fixture.h"
#include "platform/desktop/app.h"
#include "platform/zip/zip_fixture.h"
#include "platform/zip/zipkit.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "support/child_process.h"
#include "support/nomes_plantados.h"
#include "support/program_folder.h"
#include "support/troca_em_descompactação.h"
#include "support/usuario_comum.h"
#include "support/vigia.h"

using namespace Funções_Públicas;
using pacote::Dinâmica;
using pacote::Pergunta;
using pacote::Revelação;
using zipfixture::Member;

namespace {

const QString Revelação_Esperada = QStringLiteral(
    "tblRevelação\n"
    "  Palavra_Chave 203\n"
    "  Código_Revelação 3 AI\n"
    "  Código_Revelação_de_Deus 3\n"
    "  Quantidade_Linhas 3\n"
    "  index idxCódigo_Revelação (Código_Revelação)\n");

const QString Adaptação_Esperada = QStringLiteral(
    "tblAdaptação\n"
    "  Data_Solicitação 7\n"
    "  Código_Adaptação 3 AI\n"
    "  Adaptação 203\n"
    "  Código_Sistema 3\n"
    "  Nome_Sistema 130(50)\n"
    "  index idxCódigo_Adaptação (Código_Adaptação)\n");

// The schema of one table of the main database, as text.
QString estrutura(const QString& tabela) {
  QString bloco;
  bool dentro = false;
  for (const QString& linha : adotest::describe(var_Catálogo).split(u'\n')) {
    if (!linha.startsWith(u' ')) dentro = linha == tabela;
    if (dentro) bloco += linha + u'\n';
  }
  return bloco.isEmpty() ? QStringLiteral("<absent>") : bloco;
}

// The entries under a folder, without the row-lock files the database layer leaves beside a database.
QStringList arquivos(const QString& pasta) {
  QStringList saída;
  for (const QString& nome : zipfixture::tree(pasta))
    if (!nome.endsWith(QStringLiteral(".ldb"))) saída << nome;
  return saída;
}

class ImportaçãoTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    Reinicia_Estado_Compartilhado();
  }
  void TearDown() override {
    Reinicia_Estado_Compartilhado();
    ProgramFolderTest::TearDown();
  }

  // The main database with stored rows, and the connections of the start-up run.
  void começa(bool comRevelação = true) {
    pacote::criaDados(comRevelação);
    pacote::abreConexões();
    pacote::acrescenta(var_Conexão_Principal,
                       std::vector<Pergunta>{{"Quem construiu a arca?", "Noé", "Moisés", "Davi", "Abraão", "B", true,
                                              true, "Quem construiu a arca?"},
                                             {"Pergunta antiga", "Sim", "Não", "Talvez", "Nunca", "G", false, false, ""}});
    pacote::acrescenta(var_Conexão_Principal, std::vector<Dinâmica>{{"Batata Quente", "Uma bola", "Passe a bola"}});
    if (comRevelação)
      pacote::acrescenta(var_Conexão_Principal, std::vector<Revelação>{{"amor, fé", 1, 3}, {"esperança", 2, 4}});
  }

  QString temp(const QString& nome) const { return file(QStringLiteral("Dados/") + nome); }
  // A pack built in its own folder and zipped into Dados/Temp.Zip.
  QString montagem() const { return file(QStringLiteral("montagem/Temp.Mdb")); }
  void empacota() const { pacote::compacta(montagem(), temp("Temp.Zip")); }

  // The temporary connection stands on the main database again.
  void temporáriaEmDados() {
    ASSERT_EQ(var_Conexão_Temporária->State(), ado::adStateOpen);
    EXPECT_EQ(QFileInfo(var_Conexão_Temporária->DataSource()).fileName(), "Dados.Mdb");
  }

  pacote::Janela janela;
};

// --- Temp.Mdb: the quotation index ---------------------------------------------------------------

TEST_F(ImportaçãoTest, ADeliveredIndexReplacesTheStoredOneAndTheFileGoes) {
  começa();
  pacote::Arquivo(temp("Temp.Mdb")).revelações({{"luz", 7, 2}, {"paz, alegria", 8, 5}, {"perdão", 9, 1}});

  Importação_de_Conteúdo(janela.widget);

  EXPECT_EQ(pacote::revelações(), QStringList({"luz|1|7|2", "paz, alegria|2|8|5", "perdão|3|9|1"}));
  EXPECT_EQ(estrutura("tblRevelação"), Revelação_Esperada);
  EXPECT_EQ(estrutura("tblAdaptação"), Adaptação_Esperada);
  EXPECT_FALSE(QFile::exists(temp("Temp.Mdb")));
  temporáriaEmDados();
  EXPECT_EQ(var_Estado_Transação, "Finalizou Transação");
  EXPECT_TRUE(janela.widget.windowTitle().contains("Processando 3 de 3"));
  EXPECT_EQ(janela.barra->value(), 3);
  EXPECT_TRUE(fake.boxes.empty());
}

// A file without a quotation index (an export of a register window, say) leaves the stored index
// alone and is no delivery: it stays, set aside under a name of its own, and one box says so. An
// empty index empties the stored one and the delivery goes. Either way tblAdaptação is there.
TEST_F(ImportaçãoTest, WhatADeliveredFileHoldsDecidesTheIndex) {
  struct Caso {
    const char* nome;
    bool dadosComRevelação;
    std::function<void(pacote::Arquivo&)> monta;
    QStringList revelações;  // empty with absent: the table must not exist
    bool ausente;
    QString guardado;  // the name the file is set aside under; empty when it goes
  };
  const std::vector<Caso> casos = {
      {"export without an index", true, [](pacote::Arquivo& a) { a.perguntas({{"Nova?", "a", "b", "c", "d", "G", false, false, "Nova?"}}); },
       {"amor, fé|1|1|3", "esperança|2|2|4"}, false, "Perguntas 2026-12-12 143000 Temp.Mdb"},
      {"empty index", true, [](pacote::Arquivo& a) { a.revelações({}); }, {}, false, ""},
      {"first index", false, [](pacote::Arquivo& a) { a.revelações({{"graça", 4, 6}}); }, {"graça|1|4|6"}, false, ""},
      {"nothing for a database without one", false, [](pacote::Arquivo&) {}, {}, true,
       "Não importado 2026-12-12 143000 Temp.Mdb"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Reinicia_Estado_Compartilhado();
    for (const QString& nome : QDir(file("Dados")).entryList(QDir::Files)) QFile::remove(temp(nome));
    fake.boxes.clear();
    começa(caso.dadosComRevelação);
    {
      pacote::Arquivo arquivo(temp("Temp.Mdb"));
      caso.monta(arquivo);
    }
    const QStringList perguntasAntes = pacote::perguntas();

    Importação_de_Conteúdo(janela.widget);

    if (caso.ausente) {
      EXPECT_EQ(estrutura("tblRevelação"), "<absent>");
    } else {
      EXPECT_EQ(estrutura("tblRevelação"), Revelação_Esperada);
      EXPECT_EQ(pacote::revelações(), caso.revelações);
    }
    EXPECT_EQ(estrutura("tblAdaptação"), Adaptação_Esperada);
    EXPECT_EQ(pacote::perguntas(), perguntasAntes);
    EXPECT_FALSE(QFile::exists(temp("Temp.Mdb")));
    temporáriaEmDados();
    const QStringList guardados = QDir(file("Dados")).entryList({"* Temp.Mdb"}, QDir::Files);
    if (caso.guardado.isEmpty()) {
      EXPECT_TRUE(guardados.isEmpty());
      EXPECT_TRUE(fake.boxes.empty());
    } else {
      EXPECT_EQ(guardados, QStringList{caso.guardado});
      ASSERT_EQ(fake.boxes.size(), 1u);
      // The box names the file last, its "!!!" right after the name.
      const QString caixa =
          caso.ausente ? "O arquivo Temp.Mdb não continha o índice das Revelações de Deus, não foi importado e foi "
                         "guardado na pasta Dados com o nome " + caso.guardado + "!!!"
                       : "O arquivo Temp.Mdb continha Perguntas exportadas e foi guardado na pasta Dados com o nome " +
                             caso.guardado + ".\r\rEnvie-o à Norvale para que as Perguntas sejam importadas!!!";
      EXPECT_EQ(fake.boxes[0].prompt, caixa);
    }
  }
}

TEST_F(ImportaçãoTest, AStoredAdaptaçãoTableKeepsItsRequests) {
  começa();
  ASSERT_TRUE(Cria_Tabela_Adaptação());
  var_Conexão_Principal->Execute("Insert Into tblAdaptação (Adaptação, Código_Sistema) Values ('Relatório novo', 3)");
  pacote::Arquivo(temp("Temp.Mdb")).revelações({{"luz", 7, 2}});

  Importação_de_Conteúdo(janela.widget);

  EXPECT_EQ(adotest::scalar(var_Conexão_Principal, "Select Adaptação From tblAdaptação").toString(), "Relatório novo");
  EXPECT_FALSE(Cria_Tabela_Adaptação());
}

// A file that cannot be used is told, changes nothing, and stays for another try.
TEST_F(ImportaçãoTest, AnUnusableDeliveredFileChangesNothing) {
  struct Caso {
    const char* nome;
    std::function<void(const QString&)> monta;
  };
  const std::vector<Caso> casos = {
      {"not a database", [](const QString& c) { zipfixture::writeBytes(c, QByteArray(4096, 'x')); }},
      {"cut short",
       [](const QString& c) {
         pacote::Arquivo(c).revelações({{"luz", 7, 2}});
         QFile f(c);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         f.resize(f.size() / 2);
       }},
      {"index without its columns",
       [](const QString& c) {
         pacote::Arquivo a(c);
         adotest::buildTable(a.catálogo, "tblRevelação", {{"Palavra_Chave", ado::adLongVarWChar}});
       }},
      // The second row holds a line count that is no number: the new index would be incomplete.
      {"a row the index refuses",
       [](const QString& c) {
         pacote::Arquivo a(c);
         adotest::buildTable(a.catálogo, "tblRevelação",
                             {{"Palavra_Chave", ado::adLongVarWChar},
                              {"Código_Revelação_de_Deus", ado::adInteger},
                              {"Quantidade_Linhas", ado::adWChar, 10}});
         a.conexão->Execute("Insert Into tblRevelação Values ('luz', 7, '2')");
         a.conexão->Execute("Insert Into tblRevelação Values ('paz', 8, 'muitas')");
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Reinicia_Estado_Compartilhado();
    for (const char* nome : {"Dados.Mdb", "Temp.Mdb"}) QFile::remove(temp(nome));
    fake.boxes.clear();
    começa();
    caso.monta(temp("Temp.Mdb"));
    const QByteArray entregue = readFile("Dados/Temp.Mdb");

    Importação_de_Conteúdo(janela.widget);

    EXPECT_EQ(pacote::revelações(), QStringList({"amor, fé|1|1|3", "esperança|2|2|4"}));
    EXPECT_EQ(estrutura("tblRevelação"), Revelação_Esperada);
    EXPECT_EQ(readFile("Dados/Temp.Mdb"), entregue);
    temporáriaEmDados();
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_TRUE(fake.boxes[0].prompt.startsWith("O arquivo " + QDir::toNativeSeparators(temp("Temp.Mdb")) +
                                                " não pôde ser lido"))
        << fake.boxes[0].prompt.toStdString();
    EXPECT_TRUE(fake.boxes[0].prompt.contains("nenhuma informação do banco de dados foi alterada"));
    EXPECT_EQ(fake.boxes[0].title, "Atenção!!!");
  }
}

// Whatever another user leaves at a delivery's name (a link or a second name of somebody's file, a
// pipe, a folder) is nobody's delivery: one box tells what stands there with its number, it stays as
// it is, nothing behind it is read, and the start goes on without waiting.
TEST_F(ImportaçãoTest, WhateverElseStandsAtADeliverysNameIsToldAndLeftAndNeverWaitedOn) {
  testsupport::Plantio plantio;
  for (const char* nome : {"Temp.Mdb", "Temp.Zip"}) {
    for (const auto& planta : plantio.Todas()) {
      SCOPED_TRACE(std::string(nome) + " / " + planta.nome);
      Reinicia_Estado_Compartilhado();
      QFile::remove(temp("Dados.Mdb"));
      fake.boxes.clear();
      começa();
      ASSERT_TRUE(planta.faz(temp(nome)));
      {
        testsupport::Vigia_de_Fila vigia({temp(nome)}, std::chrono::seconds(10));
        if (QString::fromUtf8(nome) == "Temp.Mdb")
          Importação_de_Conteúdo(janela.widget);
        else
          Importação_de_Conteúdo_Zip(janela.widget);
        EXPECT_FALSE(vigia.Precisou()) << "the start waited on the pipe";
      }
      EXPECT_EQ(pacote::revelações(), QStringList({"amor, fé|1|1|3", "esperança|2|2|4"}));
      ASSERT_EQ(fake.boxes.size(), 1u);
      EXPECT_TRUE(fake.boxes[0].prompt.contains("(erro 75: ")) << fake.boxes[0].prompt.toStdString();
      EXPECT_FALSE(fake.boxes[0].prompt.contains("danificado"));
      EXPECT_NE(testsupport::Plantio::Arquivo_Próprio(temp(nome)), true);
      struct stat st {};
      EXPECT_EQ(::lstat(QFile::encodeName(temp(nome)).constData(), &st), 0) << "the name was removed";
      plantio.Confere();
      testsupport::Plantio::Remove(temp(nome));
    }
  }
}

// An export this user may not read (another user's Temp.Mdb, at 0600) is no damaged delivery: one
// box tells it could not be read (70), and it stays byte for byte.
TEST_F(ImportaçãoTest, AnExportThisUserMayNotReadIsToldWith70AndStays) {
  COMO_USUÁRIO_COMUM();
  começa();
  pacote::Arquivo(temp("Temp.Mdb")).perguntas({{"Nova?", "a", "b", "c", "d", "G", false, false, "Nova?"}});
  const QByteArray exportado = readFile("Dados/Temp.Mdb");
  ASSERT_EQ(::chmod(QFile::encodeName(temp("Temp.Mdb")).constData(), 0), 0);

  Importação_de_Conteúdo(janela.widget);

  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_TRUE(fake.boxes[0].prompt.contains("(erro 70: ")) << fake.boxes[0].prompt.toStdString();
  EXPECT_FALSE(fake.boxes[0].prompt.contains("danificado"));
  ASSERT_EQ(::chmod(QFile::encodeName(temp("Temp.Mdb")).constData(), 0600), 0);
  EXPECT_EQ(readFile("Dados/Temp.Mdb"), exportado);
}

// The delivery's lock file, there but not this user's to open, is never taken as absent: the
// intake is error 3050 and the delivery stays.
TEST_F(ImportaçãoTest, ADeliveryLockFileThisUserMayNotOpenIsError3050) {
  COMO_USUÁRIO_COMUM();
  começa();
  pacote::Arquivo(temp("Temp.Mdb")).revelações({{"luz", 7, 2}});
  const QByteArray entregue = readFile("Dados/Temp.Mdb");
  QFile trava(temp("Temp.ldb"));
  ASSERT_TRUE(trava.open(QIODevice::WriteOnly));
  trava.close();
  ASSERT_EQ(::chmod(QFile::encodeName(temp("Temp.ldb")).constData(), 0), 0);

  int número = 0;
  try {
    Importação_de_Conteúdo(janela.widget);
  } catch (const vb::Error& e) {
    número = e.number;
  }
  EXPECT_EQ(número, 3050);
  EXPECT_EQ(readFile("Dados/Temp.Mdb"), entregue);
  EXPECT_EQ(pacote::revelações(), QStringList({"amor, fé|1|1|3", "esperança|2|2|4"}));
}

// Renovex putting a delivery in place holds the hand-over; a start waits for it only as long as a
// database is waited for, then goes on without the delivery, saying nothing: the next start takes it.
TEST_F(ImportaçãoTest, AStartWaitsForTheHandOverOnlySoLongAndTheNextStartTakesTheDelivery) {
  começa();
  pacote::Arquivo(temp("Temp.Mdb")).revelações({{"luz", 7, 2}});
  const QByteArray entregue = readFile("Dados/Temp.Mdb");
  auto renovex = testsupport::startChild(QStringLiteral("renovex-segura-entrega"), {App::Path()});
  ASSERT_TRUE(testsupport::waitForLine(*renovex, QStringLiteral("segura")));
  // Should the start wait for ever, the holder goes after 20 seconds, and the test says so.
  std::atomic<bool> soltou{false};
  const qint64 pid = renovex->processId();
  std::atomic<bool> fim{false};
  std::thread guarda([&] {
    for (int i = 0; i < 200 && !fim; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!fim) {
      soltou = true;
      ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
  });
  {
    const testsupport::Espera_Curta curta(300);
    Importação_de_Conteúdo(janela.widget);
  }
  fim = true;
  guarda.join();
  EXPECT_FALSE(soltou) << "the start waited for the hand-over until its holder was killed";
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_EQ(readFile("Dados/Temp.Mdb"), entregue);
  EXPECT_EQ(pacote::revelações(), QStringList({"amor, fé|1|1|3", "esperança|2|2|4"}));

  renovex->write("solta\n");
  renovex->closeWriteChannel();
  renovex->waitForFinished(10000);
  Importação_de_Conteúdo(janela.widget);
  EXPECT_EQ(pacote::revelações(), QStringList({"luz|1|7|2"}));
  EXPECT_FALSE(QFile::exists(temp("Temp.Mdb")));
}

// What an export wrote into Temp.Mdb waits to be sent, even beside a delivery: it is set aside whole
// under a name that tells what it holds, and one box says so.
TEST_F(ImportaçãoTest, AnExportInTempMdbIsSetAsideWholeAndToldOnce) {
  struct Caso {
    const char* nome;
    std::function<void(pacote::Arquivo&)> monta;
    QString guardado;
    QString conteúdo;
    QStringList revelações;
  };
  const QStringList armazenadas = {"amor, fé|1|1|3", "esperança|2|2|4"};
  const std::vector<Caso> casos = {
      {"questions", [](pacote::Arquivo& a) { a.perguntas({{"Nova?", "a", "b", "c", "d", "G", false, false, "Nova?"}}); },
       "Perguntas 2026-12-12 143000 Temp.Mdb", "Perguntas", armazenadas},
      {"dynamics", [](pacote::Arquivo& a) { a.dinâmicas({{"Teia", "Barbante", "Passe o barbante"}}); },
       "Dinâmicas 2026-12-12 143000 Temp.Mdb", "Dinâmicas", armazenadas},
      {"both",
       [](pacote::Arquivo& a) {
         a.perguntas({{"Nova?", "a", "b", "c", "d", "G", false, false, "Nova?"}})
             .dinâmicas({{"Teia", "Barbante", "Passe o barbante"}});
       },
       "Perguntas e Dinâmicas 2026-12-12 143000 Temp.Mdb", "Perguntas e Dinâmicas", armazenadas},
      {"a delivery that also holds exported dynamics",
       [](pacote::Arquivo& a) { a.revelações({{"luz", 7, 2}}).dinâmicas({{"Teia", "Barbante", "Passe o barbante"}}); },
       "Dinâmicas 2026-12-12 143000 Temp.Mdb", "Dinâmicas", {"luz|1|7|2"}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Reinicia_Estado_Compartilhado();
    for (const QString& nome : QDir(file("Dados")).entryList(QDir::Files)) QFile::remove(temp(nome));
    fake.boxes.clear();
    começa();
    {
      pacote::Arquivo arquivo(temp("Temp.Mdb"));
      caso.monta(arquivo);
    }
    const QByteArray exportado = readFile("Dados/Temp.Mdb");
    const QStringList perguntas = pacote::perguntas();
    const QStringList dinâmicas = pacote::dinâmicas();

    Importação_de_Conteúdo(janela.widget);

    EXPECT_FALSE(QFile::exists(temp("Temp.Mdb")));
    EXPECT_EQ(readFile("Dados/" + caso.guardado), exportado);
    EXPECT_EQ(pacote::revelações(), caso.revelações);
    EXPECT_EQ(pacote::perguntas(), perguntas);
    EXPECT_EQ(pacote::dinâmicas(), dinâmicas);
    temporáriaEmDados();
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_EQ(fake.boxes[0].prompt, "O arquivo Temp.Mdb continha " + caso.conteúdo +
                                        " exportadas e foi guardado na pasta Dados com o nome " + caso.guardado +
                                        ".\r\rEnvie-o à Norvale para que as " + caso.conteúdo + " sejam importadas!!!");
    EXPECT_EQ(fake.boxes[0].title, "Atenção!!!");

    // The next start finds nothing to take in and says nothing.
    fake.boxes.clear();
    Importação_de_Conteúdo(janela.widget);
    EXPECT_TRUE(fake.boxes.empty());
    EXPECT_EQ(readFile("Dados/" + caso.guardado), exportado);
  }
}

// A Temp.Mdb the start keeps where it is (one it cannot read, or an export it cannot rename) is
// still there after the pack merge of the same start: the pack waits, whole, and says why.
TEST_F(ImportaçãoTest, ATempMdbTheStartKeepsOutlivesThePackMerge) {
  struct Caso {
    const char* nome;
    std::function<void()> monta;
    const char* primeiroAviso;
  };
  const std::vector<Caso> casos = {
      {"damaged", [this] { zipfixture::writeBytes(temp("Temp.Mdb"), QByteArray(4096, 'x')); },
       "não pôde ser lido"},
      {"an export whose new name is taken",
       [this] {
         pacote::Arquivo(temp("Temp.Mdb")).perguntas({{"Exportada?", "a", "b", "c", "d", "G", false, false, "Exportada?"}});
         writeFile("Dados/Perguntas 2026-12-12 143000 Temp.Mdb", "ocupado");
       },
       "foi mantido como está"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Reinicia_Estado_Compartilhado();
    for (const QString& nome : QDir(file("Dados")).entryList(QDir::Files)) QFile::remove(temp(nome));
    QFile::remove(montagem());
    fake.boxes.clear();
    começa();
    caso.monta();
    pacote::Arquivo(montagem()).perguntas({{"Do pacote?", "a", "b", "c", "d", "G", false, false, "Do pacote?"}});
    empacota();
    const QByteArray mantido = readFile("Dados/Temp.Mdb");
    const QByteArray zip = readFile("Dados/Temp.Zip");
    const QStringList perguntas = pacote::perguntas();

    Importação_de_Conteúdo(janela.widget);
    Importação_de_Conteúdo_Zip(janela.widget);

    EXPECT_EQ(readFile("Dados/Temp.Mdb"), mantido);
    EXPECT_EQ(readFile("Dados/Temp.Zip"), zip);
    EXPECT_EQ(pacote::perguntas(), perguntas);
    temporáriaEmDados();
    ASSERT_EQ(fake.boxes.size(), 2u);
    EXPECT_TRUE(fake.boxes[0].prompt.contains(caso.primeiroAviso)) << fake.boxes[0].prompt.toStdString();
    EXPECT_TRUE(fake.boxes[1].prompt.startsWith("O pacote de conteúdo " + QDir::toNativeSeparators(temp("Temp.Zip")) +
                                                " não foi importado"))
        << fake.boxes[1].prompt.toStdString();
    EXPECT_TRUE(fake.boxes[1].prompt.contains("será lido no próximo início do sistema"));

    // Once the user has taken it away, the pack goes in.
    QFile::remove(temp("Temp.Mdb"));
    Importação_de_Conteúdo_Zip(janela.widget);
    EXPECT_EQ(pacote::perguntas().size(), perguntas.size() + 1);
    EXPECT_FALSE(QFile::exists(temp("Temp.Zip")));
  }
}

// --- Temp.Zip: the content pack ------------------------------------------------------------------

TEST_F(ImportaçãoTest, APackAddsWhatIsNewAndNeverTouchesWhatIsStored) {
  começa();
  pacote::Arquivo(montagem())
      .perguntas({{"Quem fez a arca?", "Outro", "x", "y", "z", "G", false, false, "QUEM CONSTRUIU A ARCA?"},
                  {"Quantos dias choveu?", "40", "7", "12", "100", "B", true, false, "Quantos dias choveu?"},
                  {"Quem matou Golias?", "Davi", "Saul", "Jônatas", "Samuel", "B", false, true, "Quem matou Golias?"}})
      .dinâmicas({{"batata quente", "Outra bola", "Outras regras"}, {"Teia", QVariant(), "Passe o barbante", "Reflexão"}})
      .revelações({{"não é para cá", 1, 1}});
  empacota();

  Importação_de_Conteúdo_Zip(janela.widget);

  EXPECT_EQ(pacote::perguntas(),
            QStringList({"Quem construiu a arca?|Noé|Moisés|Davi|Abraão|B|true|true|Quem construiu a arca?",
                         "Pergunta antiga|Sim|Não|Talvez|Nunca|G|false|false|",
                         "Quantos dias choveu?|40|7|12|100|B|true|false|Quantos dias choveu?",
                         "Quem matou Golias?|Davi|Saul|Jônatas|Samuel|B|false|true|Quem matou Golias?"}));
  EXPECT_EQ(pacote::dinâmicas(), QStringList({"Batata Quente|Uma bola|Passe a bola|Abertura|01/02/2003",
                                              "Teia|<null>|Passe o barbante|Reflexão|<null>"}));
  EXPECT_EQ(pacote::revelações(), QStringList({"amor, fé|1|1|3", "esperança|2|2|4"}));
  EXPECT_FALSE(QFile::exists(temp("Temp.Zip")));
  EXPECT_FALSE(QFile::exists(temp("Temp.Mdb")));
  temporáriaEmDados();
  EXPECT_EQ(var_Tabela_Principal->State(), ado::adStateClosed);
  EXPECT_TRUE(janela.widget.windowTitle().contains("Processando 2 de 2"));  // the dynamics came last
  EXPECT_TRUE(fake.boxes.empty());
}

// Two pack rows with one Pergunta_Original: the first goes in, the second finds it. A second run
// of the same pack (a copy put in again) finds everything and adds nothing.
TEST_F(ImportaçãoTest, AMergeAddsEachKeyOnceHoweverOftenItRuns) {
  começa();
  pacote::Arquivo(montagem())
      .perguntas({{"Primeira forma", "a", "b", "c", "d", "G", false, false, "Mesma pergunta"},
                  {"Segunda forma", "e", "f", "g", "h", "G", false, false, "mesma pergunta"},
                  {"Sem original", "a", "b", "c", "d", "G", false, false, QVariant()},
                  {"Outra sem original", "a", "b", "c", "d", "G", false, false, QVariant()}})
      .dinâmicas({{"Roda", "Nada", "Em roda"}});
  empacota();
  const QByteArray zip = readFile("Dados/Temp.Zip");

  Importação_de_Conteúdo_Zip(janela.widget);
  const QStringList perguntas = pacote::perguntas();
  const QStringList dinâmicas = pacote::dinâmicas();
  EXPECT_EQ(perguntas.size(), 4);
  EXPECT_EQ(perguntas[2], "Primeira forma|a|b|c|d|G|false|false|Mesma pergunta");
  EXPECT_EQ(perguntas[3], "Sem original|a|b|c|d|G|false|false|<null>");
  EXPECT_EQ(dinâmicas, QStringList({"Batata Quente|Uma bola|Passe a bola|Abertura|01/02/2003",
                                    "Roda|Nada|Em roda|Abertura|<null>"}));

  writeFile("Dados/Temp.Zip", zip);
  Importação_de_Conteúdo_Zip(janela.widget);
  EXPECT_EQ(pacote::perguntas(), perguntas);
  EXPECT_EQ(pacote::dinâmicas(), dinâmicas);
  EXPECT_FALSE(QFile::exists(temp("Temp.Zip")));
}

TEST_F(ImportaçãoTest, APackMayCarryEitherTable) {
  começa();
  const QStringList perguntasAntes = pacote::perguntas();
  pacote::Arquivo(montagem()).dinâmicas({{"Teia", "Barbante", "Passe o barbante"}});
  empacota();
  Importação_de_Conteúdo_Zip(janela.widget);
  EXPECT_EQ(pacote::perguntas(), perguntasAntes);
  EXPECT_EQ(pacote::dinâmicas().size(), 2);

  const QStringList dinâmicasAntes = pacote::dinâmicas();
  QFile::remove(montagem());
  pacote::Arquivo(montagem()).perguntas({{"Nova?", "a", "b", "c", "d", "G", false, false, "Nova?"}});
  empacota();
  Importação_de_Conteúdo_Zip(janela.widget);
  EXPECT_EQ(pacote::perguntas().size(), 3);
  EXPECT_EQ(pacote::dinâmicas(), dinâmicasAntes);
  EXPECT_TRUE(fake.boxes.empty());
}

// A pack written on another system may spell its names in capitals.
TEST_F(ImportaçãoTest, NamesInAnotherLetterCaseAreTheSameFiles) {
  começa();
  pacote::Arquivo(file("montagem/TEMP.MDB")).perguntas({{"Nova?", "a", "b", "c", "d", "G", false, false, "Nova?"}});
  pacote::compacta(file("montagem/TEMP.MDB"), temp("TEMP.ZIP"));

  Importação_de_Conteúdo_Zip(janela.widget);

  EXPECT_EQ(pacote::perguntas().size(), 3);
  EXPECT_EQ(arquivos(file("Dados")), QStringList({"Dados.Mdb"}));
}

TEST_F(ImportaçãoTest, AnArchiveWithoutTempMdbIsToldAndRemoved) {
  começa();
  const QStringList antes = pacote::perguntas();
  zipfixture::makeZip(temp("Temp.Zip"), {{"Leia-me.txt", "novidades"}});

  Importação_de_Conteúdo_Zip(janela.widget);

  EXPECT_EQ(pacote::perguntas(), antes);
  EXPECT_FALSE(QFile::exists(temp("Temp.Zip")));
  EXPECT_FALSE(QFile::exists(temp("Leia-me.txt")));  // nothing but the pack ever leaves the archive
  temporáriaEmDados();
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_TRUE(fake.boxes[0].prompt.contains("não contém o arquivo Temp.Mdb"));
}

// A damaged archive, or a sound one whose pack cannot be read, adds nothing and stays for another
// try; the pack unpacked from it does not stay behind.
TEST_F(ImportaçãoTest, ADamagedArchiveOrPackAddsNothingAndStays) {
  struct Caso {
    const char* nome;
    std::function<void()> monta;
  };
  const std::vector<Caso> casos = {
      {"archive cut short",
       [this] {
         pacote::Arquivo(montagem()).perguntas({{"Nova?", "a", "b", "c", "d", "G", false, false, "Nova?"}});
         empacota();
         QFile f(temp("Temp.Zip"));
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         f.resize(f.size() - 40);
       }},
      {"not an archive", [this] { writeFile("Dados/Temp.Zip", "PK\x03\x04 não é um zip"); }},
      {"pack not a database",
       [this] { zipfixture::makeZip(temp("Temp.Zip"), {{"Temp.Mdb", QByteArray(4096, 'x')}}); }},
      {"pack without Pergunta_Original",
       [this] {
         pacote::Arquivo a(montagem());
         pacote::criaDinâmica(a.catálogo);
         pacote::acrescenta(a.conexão, std::vector<Dinâmica>{{"Teia", "Barbante", "Passe o barbante"}});
         adotest::buildTable(a.catálogo, "tblPergunta", {{"Pergunta", ado::adWChar, 124}});
         a.conexão->Execute("Insert Into tblPergunta (Pergunta) Values ('Nova?')");
         a.fecha();
         empacota();
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Reinicia_Estado_Compartilhado();
    for (const char* nome : {"Dados.Mdb", "Temp.Zip"}) QFile::remove(temp(nome));
    QDir(file("montagem")).removeRecursively();
    fake.boxes.clear();
    começa();
    const QStringList perguntas = pacote::perguntas(), dinâmicas = pacote::dinâmicas();
    caso.monta();
    const QByteArray zip = readFile("Dados/Temp.Zip");

    Importação_de_Conteúdo_Zip(janela.widget);

    EXPECT_EQ(pacote::perguntas(), perguntas);
    EXPECT_EQ(pacote::dinâmicas(), dinâmicas);
    EXPECT_EQ(readFile("Dados/Temp.Zip"), zip);
    EXPECT_EQ(arquivos(file("Dados")), QStringList({"Dados.Mdb", "Temp.Zip"}));
    temporáriaEmDados();
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_TRUE(fake.boxes[0].prompt.startsWith("O pacote de conteúdo " +
                                                QDir::toNativeSeparators(temp("Temp.Zip")) + " não pôde ser lido"))
        << fake.boxes[0].prompt.toStdString();
    EXPECT_TRUE(fake.boxes[0].prompt.contains("O pacote foi mantido na pasta Dados"));
  }
}

// Members that climb out of Dados, an absolute path, a name of a live database or of the archive
// itself, a link: none of them is written anywhere, no database is replaced, no link is made, and
// the pack itself is merged.
TEST_F(ImportaçãoTest, AHostileArchiveNeverReachesTheDatabasesNorLeavesDados) {
  começa();
  writeFile("Dados/Manutenção.Mdb", "live audit");
  pacote::Arquivo(montagem()).perguntas({{"Nova?", "a", "b", "c", "d", "G", false, false, "Nova?"}});
  zipfixture::makeZip(temp("Temp.Zip"), {{"../../Quiribo", "replaced program"},
                                         {"/tmp/Fora.txt", "absolute"},
                                         {"Dados.Mdb", "evil"},
                                         {"temp.zip", "evil"},
                                         {"..\\MANUTENÇÃO.MDB", "evil"},
                                         {"atalho", "../../..", Member::Link},
                                         {"pacote/../../Temp.Mdb", zipfixture::readBytes(montagem())}});
  QDir(file("montagem")).removeRecursively();

  Importação_de_Conteúdo_Zip(janela.widget);

  EXPECT_EQ(readFile("Dados/Manutenção.Mdb"), "live audit");
  EXPECT_EQ(arquivos(dir_.path()),
            QStringList({"Ajuda/", "Dados/", "Dados/Dados.Mdb", "Dados/Manutenção.Mdb", "Relatórios/", "Sons/",
                         "Ícones/"}));
  const QStringList perguntas = pacote::perguntas();  // the same main database, with the pack merged
  ASSERT_EQ(perguntas.size(), 3);
  EXPECT_TRUE(perguntas[0].startsWith("Quem construiu a arca?|Noé|"));
  EXPECT_TRUE(perguntas[2].startsWith("Nova?|a|"));
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_TRUE(fake.boxes[0].prompt.contains("foram recusados"));
}

// The journal a copy of the program leaves when it dies while rewriting a database: at the next
// read, whatever database finds it beside itself is rolled back to the pages it holds.
QByteArray diárioQuente(const QString& origem) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(QFile::encodeName(origem).constData(), &db), SQLITE_OK);
  const auto executa = [db](const char* sql) { EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; };
  executa("Create Table t (v Text); Insert Into t Values ('do pacote')");
  // A cache too small for the change makes the journal go to disk, whole, before the transaction ends.
  executa("Pragma cache_size = 1; Begin; Update t Set v = 'outro'; Create Table enchimento (x Blob);"
          "Insert Into enchimento Values (zeroblob(100000))");
  const QByteArray diário = zipfixture::readBytes(origem + QStringLiteral("-journal"));
  executa("Rollback");
  sqlite3_close(db);
  return diário;
}

// Beside a live database, an archive may not leave its journal (which would roll the database
// back to pages of the archive's choosing) nor its row-lock file.
TEST_F(ImportaçãoTest, AnArchiveCannotPlantAJournalOrALockFileBesideTheDatabases) {
  começa();
  pacote::Arquivo(montagem()).perguntas({{"Nova?", "a", "b", "c", "d", "G", false, false, "Nova?"}});
  const QByteArray diário = diárioQuente(file(QStringLiteral("montagem/Outro.db")));
  ASSERT_GT(diário.size(), 512);
  std::vector<zipfixture::Member> membros = {{"Temp.Mdb", zipfixture::readBytes(montagem())}};
  for (const char* nome : {"Dados.Mdb-journal", "dados.mdb-wal", "Dados.Mdb-shm", "Dados.ldb", "MANUTENÇÃO.MDB-JOURNAL",
                           "Manutenção.ldb"})
    membros.push_back({nome, diário});
  zipfixture::makeZip(temp("Temp.Zip"), membros);
  QDir(file("montagem")).removeRecursively();

  Importação_de_Conteúdo_Zip(janela.widget);

  const QStringList perguntas = pacote::perguntas();
  ASSERT_EQ(perguntas.size(), 3);
  EXPECT_TRUE(perguntas[0].startsWith("Quem construiu a arca?|Noé|"));
  EXPECT_TRUE(perguntas[2].startsWith("Nova?|a|"));
  EXPECT_EQ(arquivos(file("Dados")), QStringList({"Dados.Mdb"}));
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_TRUE(fake.boxes[0].prompt.contains("foram recusados"));
}

// --- both files, and a merge cut short -------------------------------------------------------------

// The start with both files: the delivered index first (its file then goes), then the pack, whose
// own Temp.Mdb never reaches the quotation index.
TEST_F(ImportaçãoTest, WithBothFilesTheIndexComesFirstAndThePackSecond) {
  começa();
  pacote::Arquivo(temp("Temp.Mdb")).revelações({{"luz", 7, 2}});
  pacote::Arquivo(montagem())
      .perguntas({{"Nova?", "a", "b", "c", "d", "G", false, false, "Nova?"}})
      .revelações({{"do pacote", 99, 9}});
  empacota();

  Importação_de_Conteúdo(janela.widget);
  EXPECT_EQ(pacote::revelações(), QStringList({"luz|1|7|2"}));
  EXPECT_FALSE(QFile::exists(temp("Temp.Mdb")));
  EXPECT_TRUE(QFile::exists(temp("Temp.Zip")));

  Importação_de_Conteúdo_Zip(janela.widget);
  EXPECT_EQ(pacote::revelações(), QStringList({"luz|1|7|2"}));
  EXPECT_EQ(pacote::perguntas().size(), 3);
  EXPECT_EQ(arquivos(file("Dados")), QStringList({"Dados.Mdb"}));
  EXPECT_TRUE(fake.boxes.empty());
}

// A second copy of the program that merges a pack and dies after its third new question.
CHILD_ROUTINE("importação-interrompida") {
  App::setPath(args.value(0));
  testsupport::ScopedFakeDesktop desktop;
  int linhas = 0;
  desktop.fake.onEvents = [&] {
    if (++linhas == 3) std::_Exit(7);
  };
  pacote::abreConexões();
  pacote::Janela janela;
  Importação_de_Conteúdo_Zip(janela.widget);
  return 0;
}

// The next start finds the unpacked Temp.Mdb (the pack's own: it goes, and its index is never taken
// for a delivery) and the archive still there, merges again and ends with every pack row once.
TEST_F(ImportaçãoTest, AMergeCutShortIsFinishedAtTheNextStart) {
  começa();
  std::vector<Pergunta> novas;
  for (int i = 1; i <= 6; ++i)
    novas.push_back({QStringLiteral("Pergunta %1").arg(i), "a", "b", "c", "d", "G", false, false,
                     QStringLiteral("Original %1").arg(i)});
  pacote::Arquivo(montagem()).perguntas(novas).revelações({{"do pacote", 99, 9}});
  empacota();
  Reinicia_Estado_Compartilhado();

  auto filho = testsupport::startChild("importação-interrompida", {dir_.path()});
  ASSERT_TRUE(filho->waitForFinished(60000));
  ASSERT_EQ(filho->exitCode(), 7) << filho->readAllStandardError().toStdString();

  // The pack goes in whole or not at all: the run cut short merged nothing.
  pacote::abreConexões();
  EXPECT_EQ(pacote::perguntas().size(), 2);
  EXPECT_TRUE(QFile::exists(temp("Temp.Zip")));
  EXPECT_TRUE(QFile::exists(temp("Temp.Mdb")));

  Importação_de_Conteúdo(janela.widget);
  Importação_de_Conteúdo_Zip(janela.widget);

  const QStringList perguntas = pacote::perguntas();
  ASSERT_EQ(perguntas.size(), 2 + 6);
  for (int i = 1; i <= 6; ++i)
    EXPECT_EQ(perguntas[1 + i], QStringLiteral("Pergunta %1|a|b|c|d|G|false|false|Original %1").arg(i));
  EXPECT_EQ(pacote::revelações(), QStringList({"amor, fé|1|1|3", "esperança|2|2|4"}));
  EXPECT_EQ(arquivos(file("Dados")), QStringList({"Dados.Mdb"}));
  EXPECT_TRUE(fake.boxes.empty());
}

}  // namespace

// The pack's work folder renamed away by another member of the group and replaced by a link to a
// folder of the user's while Temp.Mdb is being unpacked into it: nothing appears or changes behind
// the link, the pack is told as not unpacked and stays, and nothing is added.
TEST_F(ImportaçãoTest, APackWhoseWorkFolderIsSwappedForALinkWritesNothingBehindIt) {
  começa();
  std::vector<Pergunta> novas;
  for (int i = 0; i < 400; ++i)
    novas.push_back({QStringLiteral("Nova pergunta %1?").arg(i), "a", "b", "c", "d", "G", false, false,
                     QStringLiteral("Nova pergunta %1?").arg(i)});
  pacote::Arquivo(montagem()).perguntas(novas);
  empacota();
  const QByteArray zip = readFile("Dados/Temp.Zip");
  const QStringList perguntas = pacote::perguntas();
  testsupport::Troca_Em_Descompactação troca({QStringLiteral("Temp.Mdb")});
  // Held at the first member: the other member acts then.
  zipkit::setProgressSink([&](const QString& mensagem) {
    if (mensagem.startsWith(QStringLiteral("UNZIP|14|")) && !troca.Trocou())
      troca.Troca_Agora(testsupport::Pasta_de_Trabalho(file("Dados"), QStringLiteral(".Temp.Zip-")));
  });

  Importação_de_Conteúdo_Zip(janela.widget);
  zipkit::setProgressSink(nullptr);

  ASSERT_TRUE(troca.Trocou());
  troca.Confere();
  EXPECT_EQ(pacote::perguntas(), perguntas);
  EXPECT_EQ(readFile("Dados/Temp.Zip"), zip);
  EXPECT_EQ(arquivos(file("Dados")), QStringList({"Dados.Mdb", "Temp.Zip"}));
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_TRUE(fake.boxes[0].prompt.contains("não pôde ser descompactado na pasta Dados"))
      << fake.boxes[0].prompt.toStdString();
}
