// Batches of saves meeting a refusal at their first, a middle or their last row: a full disk, a
// column narrower in the destination than the value, a key the destination already holds. After
// each, both databases hold exactly what they held before (or, where the disk still had room, the
// whole batch), the refusal was told in one box, and the program goes on.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>


#include "comum/conexão.h"
#include "content/adaptacao_fixture.h"
#include "database/esquema.h"
#include "database/importação.h"
#include "database/intercâmbio.h"
#include "database/pacote_fixture.h"
#include "platform/ado/ado.h"
#include "platform/desktop/app.h"
#include "platform/desktop/datebox.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/drives.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "support/disco_pequeno.h"
#include "support/program_folder.h"

using namespace Funções_Públicas;

namespace {

// A narrow column or a repeated key is refused because of a value in one row. A full disk comes
// from outside the data, so in those cases all five rows are acceptable and the position sets only
// when the disk is made to fill.
enum class Causa { Disco_Cheio, Coluna_Estreita, Chave_Repetida };
const char* Nome_Causa(Causa c) {
  return c == Causa::Disco_Cheio ? "disco cheio" : c == Causa::Coluna_Estreita ? "coluna estreita" : "chave repetida";
}

// The position of the refused row among the five of every batch.
constexpr int Posições[] = {0, 2, 4};
// Each entry of Posições is an index and must stay below this count. The import cases also write
// the row index as the last digit of a day, 10 to 14, so more than ten rows would give impossible
// dates.
constexpr int Linhas = 5;

// What one case left: the rows of the two databases and the boxes shown.
struct Resultado {
  // The rows are kept as text and compared as whole lists, so their order counts too. Batches
  // whose source is an archive, or the very table being changed, leave origem empty in every
  // snapshot.
  QStringList origem, destino;
  QStringList caixas;
};

// Judges one case from three snapshots: the state before, the state found, and the state a
// complete batch would have left. Any mixture, such as two rows of five moved, matches neither end
// state and fails. With deve_recusar, only the untouched state passes.
void Confere(const char* lote, Causa causa, int posição, const Resultado& antes, const Resultado& depois,
             const Resultado& inteiro, bool deve_recusar) {
  const std::string caso = std::string(lote) + ", " + Nome_Causa(causa) + ", linha " + std::to_string(posição + 1);
  const bool recusado = depois.origem == antes.origem && depois.destino == antes.destino;
  const bool completo = depois.origem == inteiro.origem && depois.destino == inteiro.destino;
  EXPECT_TRUE(recusado || completo) << caso << "\norigem: " << depois.origem.join(u';').toStdString()
                                    << "\ndestino: " << depois.destino.join(u';').toStdString();
  if (deve_recusar) {
    EXPECT_TRUE(recusado) << caso;
  }
  const std::string caixas = depois.caixas.join(QStringLiteral("\n---\n")).toStdString();
  // When the states before and after a whole batch are equal, both flags are true and no box is
  // expected. A half-done batch also reaches the else branch, but the first check has already
  // failed it.
  if (recusado && !completo) {
    EXPECT_EQ(depois.caixas.size(), 1) << caso << ": " << caixas;
  } else {
    EXPECT_TRUE(depois.caixas.isEmpty()) << caso << ": " << caixas;
  }
}

// ---- The requests: the export into Temp.Mdb and the import of an interchange database ----

class Lotes_Adaptação : public adaptacaotest::AdaptacaoTest {
 protected:
  void TearDown() override {
    fechaTemp();
    AdaptacaoTest::TearDown();
  }

  // A fresh installation for each case, in a folder of its own below `base` (the disk when given).
  void novaInstalação(const QString& base, const QString& nome) {
    // Everything that may hold a file of the previous case is let go first: the Temp.Mdb
    // connection, the window, then the shared connections. Only then is the old folder deleted.
    // The fixture's own dir_ is spared, since later cases still build below it.
    fechaTemp();
    janela.reset();
    testsupport::Fecha_Conexões();
    if (!pasta_.isEmpty() && pasta_ != dir_.path()) QDir(pasta_).removeRecursively();
    pasta_ = base + QStringLiteral("/caso%1").arg(++casos_);
    QDir().mkpath(pasta_);
    // The mount table is written anew for each case because it names the case's folder, whose path
    // changes with casos_.
    QFile montagens(tabela_montagens_);
    ASSERT_TRUE(montagens.open(QIODevice::WriteOnly | QIODevice::Truncate));
    montagens.write("/dev/root / ext4 rw 0 0\ntmpfs " + pasta_.toUtf8() + " tmpfs rw 0 0\n");
    montagens.close();
    instalaEm(nome);
  }
  // Opens Temp.Mdb at the first use and hands out the same connection until fechaTemp. Each
  // reading in the cases is followed by fechaTemp, so the test holds no connection of its own
  // while the export works on the file.
  ado::ConnectionPtr naTemp() {
    if (!temp_) {
      temp_ = ado::make_connection();
      temp_->Open(Conexão_Arquivo(Caminho_Intercâmbio()));
    }
    return temp_;
  }
  void fechaTemp() {
    if (temp_) temp_->Close();
    temp_.reset();
  }
  QStringList caixas() const {
    QStringList textos;
    for (const auto& caixa : fake.boxes) textos << caixa.prompt;
    return textos;
  }

  // Temp.Mdb holding an earlier export's request; its Nome_Sistema as wide as `largura`, unique
  // when asked.
  void criaTemp(int largura, bool única) {
    Cria_Banco_Intercâmbio(Caminho_Intercâmbio());
    // Cria_Tabela is given no connection: the table goes where var_Catálogo points. The catalogue
    // is therefore moved to Temp.Mdb for the table and back to the main connection afterwards,
    // before the window is opened.
    var_Catálogo->ActiveConnection()->Close();
    var_Catálogo->setActiveConnection(naTemp());
    std::vector<Índice_Novo> índices = {{QStringLiteral("idxCódigo_Adaptação"), {QStringLiteral("Código_Adaptação")}}};
    if (única) índices.push_back({QStringLiteral("idxNome_Sistema"), {QStringLiteral("Nome_Sistema")}, ado::adKeyUnique});
    Cria_Tabela(QStringLiteral("tblAdaptação"),
                {{QStringLiteral("Data_Solicitação"), ado::adDate},
                 {QStringLiteral("Código_Adaptação"), ado::adInteger, 0, true},
                 {QStringLiteral("Adaptação"), ado::adLongVarWChar},
                 {QStringLiteral("Código_Sistema"), ado::adInteger},
                 {QStringLiteral("Nome_Sistema"), ado::adWChar, largura}},
                índices);
    var_Catálogo->setActiveConnection(var_Conexão_Principal);
    // This row has two uses. It must survive both a refused and a complete export, and its name is
    // the one Nome_do_Pedido gives to the refused request, so with the unique index the two
    // collide.
    naTemp()->Execute(QStringLiteral("Insert Into tblAdaptação (Data_Solicitação, Adaptação, Código_Sistema, "
                                     "Nome_Sistema) Values (#01/15/2026#, 'anterior', 0, 'Repetido')"));
    fechaTemp();
  }

  // The table of cases of each batch, for the causes given.
  void exporta(const std::vector<Causa>& causas);
  void importa(const std::vector<Causa>& causas);

  // Counts up through all the cases of a test, giving every installation and every interchange
  // file a name not used before.
  int casos_ = 0;
  ado::ConnectionPtr temp_;
  testsupport::DiscoPequeno disco_;
};

// The text of request `i`, long enough on a full disk to need room of its own.
QString Pedido(int i, Causa causa) {
  QString texto = QStringLiteral("pedido %1").arg(i + 1);
  // Each request gets its own letter: request 1 is followed by 10000 times 'a', request 5 by 10000
  // times 'e'. Rows mixed up or cut short would show in the comparison.
  if (causa == Causa::Disco_Cheio) texto += u' ' + QString(10000, QChar(u'a' + i));
  return texto;
}

// The system name of request `i`: the refused one is too long for a narrow column, or the key the
// destination holds.
QString Nome_do_Pedido(int i, int recusado, Causa causa) {
  // With recusado at -1, as in the full-disk cases, no index matches and every request gets an
  // ordinary name. The long name below has 28 characters, against a column of 20 in the export's
  // narrow case; "Igreja 1" has 8 and fits.
  if (i != recusado) return QStringLiteral("Igreja %1").arg(i + 1);
  if (causa == Causa::Coluna_Estreita) return QStringLiteral("Igreja Presbiteriana Central");
  if (causa == Causa::Chave_Repetida) return QStringLiteral("Repetido");
  return QStringLiteral("Igreja %1").arg(i + 1);
}

// Runs every cause at every position, each on a new installation: five requests are stored,
// Temp.Mdb is prepared, the button is clicked, and both databases are read again for Confere.
void Lotes_Adaptação::exporta(const std::vector<Causa>& causas) {
  for (Causa causa : causas) {
    for (int posição : Posições) {
      novaInstalação(causa == Causa::Disco_Cheio ? disco_.ponto() : dir_.path(), QStringLiteral("igreja central"));
      computadorDoFabricante(true);
      const int recusado = causa == Causa::Disco_Cheio ? -1 : posição;
      for (int i = 0; i < Linhas; ++i)
        insereAdaptação(Pedido(i, causa), QDate(2026, 1, 10 + i), i, Nome_do_Pedido(i, recusado, causa));
      criaTemp(causa == Causa::Coluna_Estreita ? 20 : 50, causa == Causa::Chave_Repetida);
      abre();

      Resultado antes{adaptações(), adaptações(naTemp()), {}};
      fechaTemp();
      // An export moves the requests, so a complete one leaves the source empty and the
      // destination with its earlier row followed by the five, in their order.
      Resultado inteiro{{}, antes.destino + antes.origem, {}};
      // Confere counts boxes, so any shown while the case was being set up are dropped here.
      fake.boxes.clear();
      // The zero-based positions 0, 2 and 4 become turns 1, 3 and 5. The hook is installed just
      // before the click and removed right after it, so neither the preparation nor the reading
      // back runs under it.
      if (causa == Causa::Disco_Cheio) fake.onEvents = disco_.encheNaVez(posição + 1);
      clica(janela->cmdExportação);
      fake.onEvents = nullptr;
      disco_.enche(-1);

      Resultado depois{adaptações(), adaptações(naTemp()), caixas()};
      fechaTemp();
      Confere("export of requests", causa, posição, antes, depois, inteiro, true);
      // The program goes on, the window back in its browsing state.
      EXPECT_TRUE(fake.ends.empty());
      EXPECT_TRUE(janela->isVisible());
      EXPECT_TRUE(janela->cmdExportação->isEnabled());
      EXPECT_NE(var_Estado_Transação, QStringLiteral("Iniciou Transação"));
    }
  }
}

TEST_F(Lotes_Adaptação, TheExportMovesEveryRequestOrNoneWhenTheTempMdbRefusesOne) {
  exporta({Causa::Coluna_Estreita, Causa::Chave_Repetida});
}

// The full-disk cases form a test of their own, so skipping them where there is no small disk
// leaves the other causes tested.
TEST_F(Lotes_Adaptação, TheExportMovesEveryRequestOrNoneOnAFullDisk) {
  PULA_SEM_DISCO(disco_);
  exporta({Causa::Disco_Cheio});
}

// Follows the same plan as exporta in the other direction: the main database receives the rows,
// and a file from elsewhere is the source, which must come out unchanged whatever the outcome.
void Lotes_Adaptação::importa(const std::vector<Causa>& causas) {
  for (Causa causa : causas) {
    for (int posição : Posições) {
      novaInstalação(causa == Causa::Disco_Cheio ? disco_.ponto() : dir_.path(), QStringLiteral("Norvale Sistemas"));
      criaSistemas({QStringLiteral("Cofrelo")});
      computadorDoFabricante(true);
      // The register starts with one row, which must outlast every outcome. Its name is also the
      // one that collides once the unique index below is added.
      insereAdaptação(QStringLiteral("guardado"), QDate(2025, 5, 5), 0, QStringLiteral("Repetido"));
      if (causa == Causa::Chave_Repetida) {
        var_Catálogo->setActiveConnection(var_Conexão_Principal);
        Acrescenta_Índice(QStringLiteral("tblAdaptação"),
                          {QStringLiteral("idxNome_Sistema_Único"), {QStringLiteral("Nome_Sistema")}, ado::adKeyUnique});
      }

      // Another installation's file, on the test's own disk, with columns wide enough for anything.
      // The import knows an interchange database by the end of its name.
      const QString arquivo = dir_.filePath(QStringLiteral("outra%1temp.mdb").arg(casos_));
      // Create leaves the catalogue connected to the new file, so Cria_Tabela builds there, and
      // externa below is that same connection. It is closed and the catalogue put back on the main
      // connection before the window opens.
      var_Catálogo->Create(Criação_Arquivo(arquivo));
      Cria_Tabela(QStringLiteral("tblAdaptação"), {{QStringLiteral("Data_Solicitação"), ado::adDate},
                                                  {QStringLiteral("Código_Adaptação"), ado::adInteger, 0, true},
                                                  {QStringLiteral("Adaptação"), ado::adLongVarWChar},
                                                  {QStringLiteral("Código_Sistema"), ado::adInteger},
                                                  {QStringLiteral("Nome_Sistema"), ado::adWChar, 100}});
      auto externa = var_Catálogo->ActiveConnection();
      const int recusado = causa == Causa::Disco_Cheio ? -1 : posição;
      for (int i = 0; i < Linhas; ++i) {
        QString nome = Nome_do_Pedido(i, recusado, causa);
        // The refused name must fit the file's column of 100 and yet be too wide for the register,
        // so 60 letters replace the 28-character name used in the export.
        if (causa == Causa::Coluna_Estreita && i == recusado) nome = QString(60, u'n');
        // The index is put in first, making the days 10 to 14. Text and name then go in together
        // in one call, so neither is searched for place markers left by the other.
        externa->Execute(QStringLiteral("Insert Into tblAdaptação (Data_Solicitação, Adaptação, Código_Sistema, "
                                        "Nome_Sistema) Values (#01/1%1/2026#, '%2', 9, '%3')")
                             .arg(i)
                             .arg(Pedido(i, causa), nome));
      }
      const QStringList na_origem = adaptações(externa);
      externa->Close();
      var_Catálogo->setActiveConnection(var_Conexão_Principal);
      // The bytes are taken only after the writing connection is closed, when the file has its
      // final content.
      QFile lido(arquivo);
      ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
      const QByteArray bytes = lido.readAll();
      lido.close();

      abre();
      Resultado antes{na_origem, adaptações(), {}};
      QStringList importadas;
      // An imported row is expected to differ from its source only in the system code, 9 in the
      // file and 0 in the register. The loop variable is a copy, so na_origem keeps the 9 for the
      // comparison of the source.
      for (QString linha : na_origem) importadas << linha.replace(QStringLiteral("|9|"), QStringLiteral("|0|"));
      Resultado inteiro{na_origem, antes.destino + importadas, {}};
      fake.boxes.clear();
      clica(janela->cmdImportação);
      // The answer for the file dialog has to be waiting before the fields are filled in, because
      // the keys below set the import going.
      fake.fileAnswers = {arquivo};
      digita(janela->txtCódigo_Sistema, QStringLiteral("1"));
      QTest::keyClick(janela->txtCódigo_Sistema, Qt::Key_Return);
      if (causa == Causa::Disco_Cheio) fake.onEvents = disco_.encheNaVez(posição + 1);
      janela->dbData_Solicitação->setFocus();
      QTest::keyClick(janela->dbData_Solicitação, Qt::Key_Return);
      // Waits at most 50 times 10 ms, half a second, and stops as soon as the window closes. If it
      // never closes, the visibility check below reports it.
      for (int vez = 0; vez < 50 && janela->isVisible(); ++vez) QTest::qWait(10);
      fake.onEvents = nullptr;
      disco_.enche(-1);

      auto fonte = ado::make_connection();
      fonte->Open(Conexão_Arquivo(arquivo));
      Resultado depois{adaptações(fonte), adaptações(), caixas()};
      fonte->Close();
      Confere("import of an interchange database", causa, posição, antes, depois, inteiro, true);
      // The comparison comes after fonte is closed, so it covers the import and the test's own
      // second opening of the file. Equal rows alone would not show that the file was left
      // untouched.
      ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
      EXPECT_EQ(lido.readAll(), bytes);
      lido.close();
      // The import ends by closing its window, as every import does; the program goes on.
      EXPECT_TRUE(fake.ends.empty());
      EXPECT_FALSE(janela->isVisible());
      EXPECT_NE(var_Estado_Transação, QStringLiteral("Iniciou Transação"));
    }
  }
}

TEST_F(Lotes_Adaptação, AnInterchangeImportTakesEveryRequestOrNoneWhenTheRegisterRefusesOne) {
  importa({Causa::Coluna_Estreita, Causa::Chave_Repetida});
}

TEST_F(Lotes_Adaptação, AnInterchangeImportTakesEveryRequestOrNoneOnAFullDisk) {
  PULA_SEM_DISCO(disco_);
  importa({Causa::Disco_Cheio});
}

// ---- The content pack merged at start ----

class Lotes_Pacote : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // The connections and the catalogue are globals that outlive a test, so each test starts and
    // ends by resetting them.
    Reinicia_Estado_Compartilhado();
  }
  void TearDown() override {
    Reinicia_Estado_Compartilhado();
    // The cases point the program at folders of their own; the path goes back to dir_ before the
    // base fixture takes its folder down.
    App::setPath(dir_.path());
    ProgramFolderTest::TearDown();
  }

  // A fresh program folder below `base`, with the main database and its stored rows.
  void novaInstalação(const QString& base) {
    Reinicia_Estado_Compartilhado();
    if (!pasta_.isEmpty()) QDir(pasta_).removeRecursively();
    pasta_ = base + QStringLiteral("/pacote%1").arg(++casos_);
    for (const char* sub : {"Dados", "Ajuda", "Relatórios", "Sons", "Ícones"})
      ASSERT_TRUE(QDir(pasta_).mkpath(QString::fromUtf8(sub)));
    App::setPath(pasta_);
    pacote::criaDados(false);
    pacote::abreConexões();
    // The stored question has the same text in Pergunta and Pergunta_Original, so it can collide
    // in either column. Its kind is G, which keeps it out of the upgrade pass, where only kind B
    // is taken.
    pacote::acrescenta(var_Conexão_Principal,
                       std::vector<pacote::Pergunta>{{"Pergunta antiga", "Sim", "Não", "Talvez", "Nunca", "G", false,
                                                      false, "Pergunta antiga"}});
    pacote::acrescenta(var_Conexão_Principal,
                       std::vector<pacote::Dinâmica>{{"Batata Quente", "Uma bola", "Passe a bola"}});
  }

  void mescla(const std::vector<Causa>& causas);

  QString pasta_;
  int casos_ = 0;
  testsupport::DiscoPequeno disco_;
  pacote::Janela janela_;
};

// For each case, builds a pack of five questions and one group activity, zips it into Dados, runs
// the merge and checks the database. It then checks what became of the zip, which has three
// possible ends: still in place, gone after a complete merge, or kept under another name.
void Lotes_Pacote::mescla(const std::vector<Causa>& causas) {
  for (Causa causa : causas) {
    for (int posição : Posições) {
      novaInstalação(causa == Causa::Disco_Cheio ? disco_.ponto() : dir_.path());
      if (causa == Causa::Chave_Repetida) {
        var_Catálogo->setActiveConnection(var_Conexão_Principal);
        Acrescenta_Índice(QStringLiteral("tblPergunta"),
                          {QStringLiteral("idxPergunta_Única"), {QStringLiteral("Pergunta")}, ado::adKeyUnique});
      }
      const int recusado = causa == Causa::Disco_Cheio ? -1 : posição;
      std::vector<pacote::Pergunta> novas;
      for (int i = 0; i < Linhas; ++i)
        novas.push_back({i == recusado && causa == Causa::Chave_Repetida ? QStringLiteral("Pergunta antiga")
                                                                           : QStringLiteral("Pergunta %1").arg(i + 1),
                         "a", "b", "c", "d", "G", false, false, QStringLiteral("Original %1").arg(i + 1)});
      // The pack is put together below dir_, so on the small disk only the zip takes up room
      // before the merge starts.
      const QString montagem = dir_.filePath(QStringLiteral("montagem%1/Temp.Mdb").arg(casos_));
      QDir().mkpath(QFileInfo(montagem).path());
      {
        pacote::Arquivo arquivo(montagem);
        arquivo.perguntas(novas).dinâmicas({{"Teia", QVariant(), "Passe o barbante", "Reflexão"}});
        if (causa == Causa::Coluna_Estreita) {
          // The pack's kind column is wider than the main database's.
          arquivo.conexão->Execute(QStringLiteral("Alter Table tblPergunta Alter Column Tipo Text(10)"));
          // Position 2 changes 'Original 3'. The five letters of 'Geral' fit the widened column of
          // the pack but not the one-character column they are merged into.
          arquivo.conexão->Execute(QStringLiteral("Update tblPergunta Set Tipo = 'Geral' Where Pergunta_Original = "
                                                  "'Original %1'")
                                       .arg(recusado + 1));
        }
        arquivo.fecha();
      }
      const QString zip = pasta_ + QStringLiteral("/Dados/Temp.Zip");
      pacote::compacta(montagem, zip);
      QFile lido(zip);
      ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
      const QByteArray bytes = lido.readAll();
      lido.close();

      Resultado antes{{}, pacote::perguntas() + pacote::dinâmicas(), {}};
      // The order follows the reading after the merge: stored questions, the five new ones, the
      // stored activity, then the new one. The activity belongs to the same batch, so questions
      // merged without it would not count as whole.
      QStringList inteiras = pacote::perguntas();
      for (int i = 0; i < Linhas; ++i) inteiras << QStringLiteral("Pergunta %1|a|b|c|d|G|false|false|Original %1").arg(i + 1);
      inteiras << pacote::dinâmicas() << QStringLiteral("Teia|<null>|Passe o barbante|Reflexão|<null>");
      Resultado inteiro{{}, inteiras, {}};
      fake.boxes.clear();
      if (causa == Causa::Disco_Cheio) fake.onEvents = disco_.encheNaVez(posição + 1);
      Importação_de_Conteúdo_Zip(janela_.widget);
      fake.onEvents = nullptr;
      disco_.enche(-1);

      QStringList caixas;
      for (const auto& caixa : fake.boxes) caixas << caixa.prompt;
      Resultado depois{{}, pacote::perguntas() + pacote::dinâmicas(), caixas};
      Confere("content pack", causa, posição, antes, depois, inteiro, true);
      EXPECT_TRUE(fake.ends.empty());
      EXPECT_NE(var_Estado_Transação, QStringLiteral("Iniciou Transação"));
      const QStringList guardados =
          QDir(pasta_ + QStringLiteral("/Dados")).entryList({QStringLiteral("Pacote Recusado *")}, QDir::Files);
      if (QFile::exists(zip)) {
        // The disk filled while the pack was being unpacked: it stays as it came, for the next start.
        EXPECT_EQ(causa, Causa::Disco_Cheio);
        EXPECT_TRUE(guardados.isEmpty());
        EXPECT_EQ(depois.destino, antes.destino);
        continue;
      }
      // Once the zip has left its place, the database unpacked from it must be gone too, whether
      // the rows were taken or refused.
      EXPECT_FALSE(QFile::exists(pasta_ + QStringLiteral("/Dados/Temp.Mdb")));
      if (depois.destino == inteiro.destino) {
        EXPECT_TRUE(guardados.isEmpty());
        continue;
      }
      // The refused pack stays, whole, under a name that tells what happened and that the next
      // start leaves alone; the box says where.
      ASSERT_EQ(guardados.size(), 1) << guardados.join(u';').toStdString();
      // The day is written out, so this relies on the program's clock standing at that day. What
      // lies between the day and the ending is left open.
      EXPECT_TRUE(guardados[0].startsWith(QStringLiteral("Pacote Recusado 2026-12-12 ")) &&
                  guardados[0].endsWith(QStringLiteral(" Temp.Zip")))
          << guardados[0].toStdString();
      QFile guardado(pasta_ + QStringLiteral("/Dados/") + guardados[0]);
      ASSERT_TRUE(guardado.open(QIODevice::ReadOnly));
      EXPECT_EQ(guardado.readAll(), bytes);
      ASSERT_EQ(caixas.size(), 1);
      EXPECT_TRUE(caixas[0].contains(guardados[0])) << caixas[0].toStdString();
    }
  }
}

// ---- An upgrade's pass over every row of a table ----

// The pass writes each qualifying question's correct answer into another column: into Tipo (one
// character) for a narrow column, into Pergunta_Original (unique here) for a key collision. A refused
// row rolls the whole pass back, is told once, and ends the run before a new version is written.
TEST_F(Lotes_Pacote, AnUpgradePassChangesEveryRowOrNoneAndEndsTheRunAtARefusal) {
  for (Causa causa : {Causa::Coluna_Estreita, Causa::Chave_Repetida}) {
    // At -1 no row gets the bad answer, so the same code also shows that a pass with nothing to
    // refuse changes all five rows, shows no box and lets the run go on.
    for (int posição : {-1, 0, 2, 4}) {  // -1: nothing refused
      novaInstalação(dir_.path());
      var_Catálogo->setActiveConnection(var_Conexão_Principal);
      Acrescenta_Índice(QStringLiteral("tblPergunta"), {QStringLiteral("idxPergunta_Original_Única"),
                                                        {QStringLiteral("Pergunta_Original")}, ado::adKeyUnique});
      std::vector<pacote::Pergunta> linhas;
      for (int i = 0; i < Linhas; ++i) {
        // "G" fits the one-character Tipo and "GB" does not. For the key, "Revista 1" to "Revista
        // 5" are all different, while "Pergunta antiga" is already the stored question's
        // Pergunta_Original.
        QString resposta = causa == Causa::Coluna_Estreita ? QStringLiteral("G") : QStringLiteral("Revista %1").arg(i + 1);
        if (i == posição) resposta = causa == Causa::Coluna_Estreita ? QStringLiteral("GB") : QStringLiteral("Pergunta antiga");
        linhas.push_back({QStringLiteral("Pergunta %1").arg(i + 1), resposta, "b", "c", "d", "B", false, false,
                          QStringLiteral("Original %1").arg(i + 1)});
      }
      pacote::acrescenta(var_Conexão_Principal, linhas);
      const QString coluna = causa == Causa::Coluna_Estreita ? QStringLiteral("Tipo") : QStringLiteral("Pergunta_Original");
      const QStringList antes = pacote::perguntas();
      // The stored question is not of kind B, so it is expected back unchanged and in first place.
      QStringList inteiro = {antes[0]};
      for (const auto& linha : linhas) {
        pacote::Pergunta nova = linha;
        // The expected row repeats the pass by hand. With the narrow column, question 1 becomes
        // "Pergunta 1|G|b|c|d|G|false|false|Original 1"; with the key, "Pergunta 1|Revista
        // 1|b|c|d|B|false|false|Revista 1".
        if (causa == Causa::Coluna_Estreita) nova.tipo = linha.correta;
        else nova.original = linha.correta;
        inteiro << QStringLiteral("%1|%2|b|c|d|%3|false|false|%4")
                       .arg(nova.pergunta, nova.correta, nova.tipo, nova.original.toString());
      }

      fake.boxes.clear();
      bool encerrou = false;
      try {
        // The first function changes the current record and the second decides whether it
        // qualifies; both read it through var_Tabela_Principal. In the narrow case the change
        // overwrites Tipo itself, so a row already written no longer qualifies.
        Percorre_Registros(
            QStringLiteral("tblPergunta"), janela_.widget,
            [&] { var_Tabela_Principal->Fields(coluna).setValue(var_Tabela_Principal->Fields("Resposta_Correta").Value()); },
            [] { return var_Tabela_Principal->Fields("Tipo").Value().toString() == QStringLiteral("B"); });
      } catch (const desktop::ProgramEnded&) {
        // The end of the program arrives here as an exception, which lets the test go on and look
        // at the database afterwards.
        encerrou = true;
      }

      QStringList caixas;
      for (const auto& caixa : fake.boxes) caixas << caixa.prompt;
      Confere("upgrade pass", causa, posição, {{}, antes, {}}, {{}, pacote::perguntas(), caixas}, {{}, inteiro, {}},
              posição >= 0);
      EXPECT_EQ(encerrou, posição >= 0);
      EXPECT_NE(var_Estado_Transação, QStringLiteral("Iniciou Transação"));
      // Only the narrow column is expected to be named in the box. The check for an empty list
      // protects the index; a missing box has already been reported by Confere.
      if (posição >= 0 && causa == Causa::Coluna_Estreita && !caixas.isEmpty()) {
        EXPECT_TRUE(caixas[0].contains(QStringLiteral("campo Tipo"))) << caixas[0].toStdString();
      }
    }
  }
}

TEST_F(Lotes_Pacote, APackGoesInWholeOrIsKeptUnderATellingNameWhenTheDatabaseRefusesARow) {
  mescla({Causa::Coluna_Estreita, Causa::Chave_Repetida});
}

TEST_F(Lotes_Pacote, APackGoesInWholeOrIsKeptUnderATellingNameOnAFullDisk) {
  PULA_SEM_DISCO(disco_);
  mescla({Causa::Disco_Cheio});
}

}  // namespace
