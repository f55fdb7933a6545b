// The register of adaptation requests driven as a user would: the two switches of the maker, the
// save, the system lookup, who may do what, the export into Temp.Mdb and the import of requests.
#define QTEST_QPA_MOUSE_HANDLING
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "comum/conexão.h"
#include "comum/log_ocorrencias.h"
#include "content/adaptacao_fixture.h"
#include "database/intercâmbio.h"
#include "platform/ado/ado.h"
#include "platform/ado/ado_fixture.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "platform/desktop/datebox.h"
#include "platform/desktop/drives.h"
#include "platform/desktop/flexgrid.h"
#include "search/frmLocaliza_Roziraação.h"
#include "shared/cadastro.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "support/child_process.h"
#include "support/banco_instalado.h"
#include "support/dbase_fixture.h"
#include "support/escritor_livre.h"
#include "support/fake_desktop.h"
#include "support/janelas_modais.h"
#include "support/layout_check.h"
#include "support/montagem_tmpfs.h"
#include "support/morte_no_disco.h"
#include "support/pausa_na_abertura.h"
#include "support/registros.h"
#include "support/vigia.h"

namespace {

using namespace Funções_Públicas;

const QString Confirma_Inclusão = QStringLiteral("Confirma INCLUSÃO?");
const QString Não_Encontrado = QStringLiteral("Código não encontrado no sistema! Tente novamente");
const QString Hoje = QStringLiteral("12/12/2026");  // the fake desktop's clock

// Another copy of the program: alters the request with the text args[1] as an alteration does
// (its lock taken), and saves args[2] as its text when told "grava".
CHILD_ROUTINE("adaptacao-outra-copia") {
  auto conexão = ado::make_connection();
  conexão->Open(Conexão_Arquivo(args.value(0) + QStringLiteral("/Dados/Dados.Mdb")));
  conexão->BeginTrans();
  auto tabela = ado::make_recordset();
  tabela->Open("tblAdaptação", conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  while (!tabela->EOF_() && tabela->Fields("Adaptação").Value().toString() != args.value(1)) tabela->MoveNext();
  tabela->Fields(0).setValue(tabela->Fields(0).Value());
  std::printf("READY\n");
  std::fflush(stdout);
  std::string linha;
  while (std::getline(std::cin, linha)) {
    if (linha == "grava") {
      tabela->Fields("Adaptação").setValue(args.value(2));
      tabela->Update();
      conexão->CommitTrans();
      std::printf("SAVED\n");
      std::fflush(stdout);
    }
    if (linha == "fim") break;
  }
  return 0;
}

// Another copy of the program that moves every request away (its own export) while this one
// exports: it deletes them all in a transaction, holding the register's write lock, says READY, and
// commits once this copy's export has made Temp.Mdb (past its check for an empty register, before
// it takes the register's write lock); args: the program folder.
CHILD_ROUTINE("adaptacao-exclui-todas") {
  auto conexão = ado::make_connection();
  conexão->Open(Conexão_Arquivo(args.value(0) + QStringLiteral("/Dados/Dados.Mdb")));
  conexão->BeginTrans();
  conexão->Execute(QStringLiteral("Delete From tblAdaptação"));
  std::printf("READY\n");
  std::fflush(stdout);
  const QString pacote = args.value(0) + QStringLiteral("/Dados/Temp.Mdb");
  while (!QFile::exists(pacote)) QThread::msleep(2);
  conexão->CommitTrans();
  std::printf("COMMITTED\n");
  std::fflush(stdout);
  return 0;
}

// Another run of the program on the same folder, on the maker's computer, that exports the
// requests, its process killed just before the n-th write of the export's files (Dados.Mdb,
// Temp.Mdb, their journals); args: the program folder, n, the mount table. When the export ends
// before that, it prints "ESCRITAS" and how many writes it made.
CHILD_ROUTINE("adaptacao-exporta-morrendo") {
  testsupport::ScopedFakeDesktop desktop;
  // Every database of the run goes through the counting file system, from its start.
  testsupport::Morre_na_Escrita({}, 0);
  desktop::SetMountTable(args.value(2));
  App::setPath(args.value(0));
  Reinicia_Estado_Compartilhado();
  // The start sets aside a Temp.Mdb it finds (it is not a pack to take in): the file waits beside.
  const QString pacote = App::File(QStringLiteral("Dados/Temp.Mdb"));
  if (!QFile::rename(pacote, pacote + QStringLiteral(".fora"))) return 3;
  if (testsupport::Executa_Início().encerrou) return 2;
  if (!QFile::rename(pacote + QStringLiteral(".fora"), pacote)) return 4;
  var_Usuário_Atual = QStringLiteral("Supervisor");
  var_Unidade_Norvale = QStringLiteral("/mnt/norvale");
  frmAdaptação janela;
  janela.Load();
  janela.show();
  testsupport::Morre_na_Escrita({QStringLiteral("Dados.Mdb"), QStringLiteral("Temp.Mdb")}, args.value(1).toInt());
  janela.cmdExportação_Click();
  std::printf("ESCRITAS %d\n", testsupport::Escritas_Contadas());
  std::fflush(stdout);
  // Its work is done and stored: the run ends here, as at a kill, without closing anything.
  std::_Exit(0);
}

// Another copy of the program that deletes every request and ends; args: the program folder.
CHILD_ROUTINE("adaptacao-apaga-todas") {
  auto conexão = ado::make_connection();
  conexão->Open(Conexão_Arquivo(args.value(0) + QStringLiteral("/Dados/Dados.Mdb")));
  conexão->Execute(QStringLiteral("Delete From tblAdaptação"));
  conexão->Close();
  return 0;
}

// Another run of the program on the same folder, on the maker's computer, its register window
// open: at "exporta" it exports the requests, then prints "EXPORTOU", the boxes the export showed
// (one a line) and "FIM", and ends. With "pausa", its export stops just before it attaches
// Dados.Mdb to Temp.Mdb (the file made or found, no database held), prints "PAUSA" and goes on at
// "segue". args: the program folder, the mount table, "pausa" or nothing.
CHILD_ROUTINE("adaptacao-exporta-a-pedido") {
  testsupport::ScopedFakeDesktop desktop;
  desktop::SetMountTable(args.value(1));
  App::setPath(args.value(0));
  Reinicia_Estado_Compartilhado();
  if (testsupport::Executa_Início().encerrou) return 2;
  var_Usuário_Atual = QStringLiteral("Supervisor");
  var_Unidade_Norvale = QStringLiteral("/mnt/norvale");
  frmAdaptação janela;
  janela.Load();
  janela.show();
  const auto diz = [](const QString& texto) {
    std::printf("%s\n", texto.toUtf8().constData());
    std::fflush(stdout);
  };
  const auto ouve = [] {
    std::string linha;
    std::getline(std::cin, linha);
    return linha;
  };
  diz(QStringLiteral("READY"));
  if (ouve() != "exporta") return 5;
  if (args.value(2) == QStringLiteral("pausa"))
    testsupport::Pausa_na_Abertura(QStringLiteral("/Dados.Mdb"), [&] {
      diz(QStringLiteral("PAUSA"));
      ouve();
    });
  desktop.fake.boxes.clear();
  janela.cmdExportação_Click();
  diz(QStringLiteral("EXPORTOU"));
  for (const testsupport::BoxCall& caixa : desktop.fake.boxes) diz(QString(caixa.prompt).replace(u'\n', u' ').replace(u'\r', u' '));
  diz(QStringLiteral("FIM"));
  return 0;
}

class Adaptacao : public adaptacaotest::AdaptacaoTest {
 protected:
  void TearDown() override {
    if (outra) {
      outra->write("fim\n");
      outra->waitForBytesWritten(5000);
      outra->waitForFinished(10000);
      outra.reset();
    }
    if (conexão_temp) conexão_temp->Close();
    AdaptacaoTest::TearDown();
  }
  ado::ConnectionPtr naTemp() {
    if (!conexão_temp) {
      conexão_temp = ado::make_connection();
      conexão_temp->Open(Conexão_Arquivo(Caminho_Intercâmbio()));
    }
    return conexão_temp;
  }
  void fechaTemp() {
    if (conexão_temp) conexão_temp->Close();
    conexão_temp.reset();
  }
  // Exports, keeping the caption read at every yield.
  void exporta() {
    legendas.clear();
    fake.onEvents = [this] { legendas << janela->windowTitle(); };
    clica(janela->cmdExportação);
    fake.onEvents = nullptr;
  }
  // Arms the import and leaves the date box: the picker answers `arquivo` ("" cancels it).
  void importa(const QString& arquivo) {
    clica(janela->cmdImportação);
    fake.fileAnswers = {arquivo};
    // In the maker's folder the system is chosen first.
    if (janela->txtCódigo_Sistema->isVisible()) {
      EXPECT_EQ(QApplication::focusWidget(), janela->txtCódigo_Sistema);
      digita(janela->txtCódigo_Sistema, QStringLiteral("1"));
      QTest::keyClick(janela->txtCódigo_Sistema, Qt::Key_Return);
    }
    janela->dbData_Solicitação->setFocus();
    QTest::keyClick(janela->dbData_Solicitação, Qt::Key_Return);
    for (int vez = 0; vez < 20 && janela->isVisible(); ++vez) QTest::qWait(10);
  }

  std::unique_ptr<QProcess> outra;
  ado::ConnectionPtr conexão_temp;
  QStringList legendas;
};

// ---- What a person sees ----

TEST_F(Adaptacao, EveryControlShowsWholeAndNoneLiesOverAnother) {
  instalaEm(QStringLiteral("Norvale Sistemas"));
  insereAdaptação(QString(400, u'W'));
  abre();
  QApplication::processEvents();
  // The code box is narrower than its 50 characters on purpose: it shows a whole code.
  EXPECT_EQ(testsupport::Problemas_de_Layout(
                *janela, {}, {{QStringLiteral("txtCódigo_Sistema"), frmAdaptação::Caracteres_Código_Visíveis}})
                .join(u'\n')
                .toStdString(),
            "");
}

// ---- The maker's folder and the maker's computer ----

TEST_F(Adaptacao, TheMakersFolderShowsTheCodeBoxAndTheMakersComputerLooksTheSystemUp) {
  const struct {
    bool pasta, computador;
    const char* rótulo;
    bool sistemas_abertos;
  } casos[] = {{false, false, "igreja central", false},
               {true, false, "Norvale Sistemas", false},
               {false, true, "igreja central", true},
               {true, true, "Quiribo", true}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.pasta) + std::to_string(caso.computador));
    instalaEm(caso.pasta ? QStringLiteral("Norvale Sistemas") : QStringLiteral("igreja central"));
    criaSistemas({QStringLiteral("Cofrelo"), QStringLiteral("Quiribo")});
    insereAdaptação(QStringLiteral("Um pedido"), QDate(2026, 1, 15), 2, QStringLiteral("Quiribo"));
    computadorDoFabricante(caso.computador);
    abre();
    EXPECT_EQ(janela->txtCódigo_Sistema->isVisible(), caso.pasta);
    EXPECT_EQ(janela->lblSistema->text(), QString::fromUtf8(caso.rótulo));
    EXPECT_EQ(var_Tabela_Secundária->State() == ado::adStateOpen, caso.sistemas_abertos);
    EXPECT_EQ(boxes(), QStringList());
    janela.reset();
  }
}

TEST_F(Adaptacao, WithoutTheTableOfSystemsEveryCodeIsUnknownOnTheMakersComputer) {
  instalaEm(QStringLiteral("Norvale Sistemas"));
  insereAdaptação(QStringLiteral("Um pedido"), QDate(2026, 1, 15), 2, QStringLiteral("Quiribo"));
  computadorDoFabricante(true);
  abre();
  EXPECT_EQ(janela->lblSistema->text(), Não_Encontrado);
  EXPECT_EQ(janela->txtAdaptação->toPlainText(), QStringLiteral("Um pedido"));
  EXPECT_TRUE(fake.ends.empty());
}

// ---- Saving ----

TEST_F(Adaptacao, AnInclusionStoresTheRequestAsTypedWithTodayAndTheCapitalisedFolderName) {
  abre();
  clica(janela->cmdInclusão);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Inclusão de Adaptações"));
  EXPECT_FALSE(janela->cmdExportação->isEnabled());
  EXPECT_FALSE(janela->cmdImportação->isEnabled());
  ASSERT_EQ(QApplication::focusWidget(), janela->txtAdaptação);
  const QString pedido = QStringLiteral("incluir d'água \"50%\"; Drop Table tblAdaptação; -- Ω ✓ 😀 ") + QString(10000, u'x');
  janela->txtAdaptação->insertPlainText(pedido);
  // Enter moves on from the request box; OK is then on (the code box is hidden here).
  QTest::keyClick(janela->txtAdaptação, Qt::Key_Return);
  EXPECT_NE(QApplication::focusWidget(), janela->txtAdaptação);
  EXPECT_TRUE(janela->cmdOk->isEnabled());
  // Saved without the date box being visited.
  clica(janela->cmdOk);
  EXPECT_EQ(boxes(), QStringList{Confirma_Inclusão});
  EXPECT_EQ(adaptações(), QStringList{pedido + QStringLiteral("|") + Hoje + QStringLiteral("|0|Igreja Central")});
  EXPECT_EQ(manutenções().size(), 1);
  EXPECT_TRUE(janela->windowTitle().startsWith(QStringLiteral("Consulta da Adaptação ")));
  EXPECT_TRUE(janela->cmdExportação->isEnabled());
  EXPECT_TRUE(fake.ends.empty());
}

// Enter in the request box never breaks its line, with Shift or Ctrl either: the text stays one
// line, and the focus stays or moves on.
TEST_F(Adaptacao, NoEnterBreaksTheLineOfTheRequestBox) {
  abre();
  for (const Qt::KeyboardModifiers teclas : {Qt::KeyboardModifiers(Qt::ShiftModifier),
                                             Qt::KeyboardModifiers(Qt::ControlModifier),
                                             Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)}) {
    for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter}) {
      SCOPED_TRACE(std::to_string(int(teclas)) + " " + std::to_string(int(tecla)));
      clica(janela->cmdInclusão);
      ASSERT_EQ(QApplication::focusWidget(), janela->txtAdaptação);
      QTest::keyClicks(janela->txtAdaptação, QStringLiteral("primeira"));
      QTest::keyClick(janela->txtAdaptação, tecla, teclas);
      if (QApplication::focusWidget() == janela->txtAdaptação) QTest::keyClicks(janela->txtAdaptação, QStringLiteral("segunda"));
      EXPECT_FALSE(janela->txtAdaptação->toPlainText().contains(u'\n'));
      EXPECT_EQ(janela->txtAdaptação->document()->blockCount(), 1);
      clica(janela->cmdCancelar);
    }
  }
  EXPECT_TRUE(fake.ends.empty());
}

// Inclusions made from the keyboard alone, one after another: the access key of Inclusão pressed
// while the request box has the focus (where the save before leaves it) starts the next one, and
// leaving the typed request by Tab turns OK on every time.
TEST_F(Adaptacao, EveryInclusionTypedTheSameWayTurnsOkOn) {
  abre();
  janela->txtAdaptação->setFocus();
  for (const char* pedido : {"primeiro pedido", "segundo pedido", "terceiro pedido"}) {
    SCOPED_TRACE(pedido);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return janela->windowTitle() == QStringLiteral("Inclusão de Adaptações"); }));
    ASSERT_EQ(QApplication::focusWidget(), janela->txtAdaptação);
    digita(janela->txtAdaptação, QString::fromUtf8(pedido));
    QTest::keyClick(janela->txtAdaptação, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), janela->dbData_Solicitação);
    digita(janela->dbData_Solicitação, QStringLiteral("01/02/2026"));
    QTest::keyClick(janela->dbData_Solicitação, Qt::Key_Tab);
    EXPECT_TRUE(janela->cmdOk->isEnabled());
    ASSERT_EQ(QApplication::focusWidget(), janela->cmdOk);
    QTest::keyClick(janela->cmdOk, Qt::Key_Return);
    EXPECT_TRUE(janela->windowTitle().startsWith(QStringLiteral("Consulta da Adaptação "))) << janela->windowTitle().toStdString();
    // The save leaves the focus in the request box, where the next inclusion starts from.
    ASSERT_EQ(QApplication::focusWidget(), janela->txtAdaptação);
  }
  EXPECT_EQ(adaptações(), (QStringList{"primeiro pedido|01/02/2026|0|Igreja Central", "segundo pedido|01/02/2026|0|Igreja Central",
                                       "terceiro pedido|01/02/2026|0|Igreja Central"}));
  EXPECT_EQ(boxes(), QStringList(3, Confirma_Inclusão));
}

TEST_F(Adaptacao, ALongSystemLabelIsCutToFiftyAndAnEmptyOneIsStoredAsNoValue) {
  instalaEm(QStringLiteral("Norvale Sistemas"));
  const QString longo = QStringLiteral("Sistema De Controle De Patrimonio Das Igrejas Do") + QString(2, u'x');
  criaSistemas({longo});
  computadorDoFabricante(true);
  abre();
  clica(janela->cmdInclusão);
  digita(janela->txtAdaptação, QStringLiteral("pedido"));
  QTest::keyClick(janela->txtAdaptação, Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), janela->txtCódigo_Sistema);
  digita(janela->txtCódigo_Sistema, QStringLiteral("1"));
  QTest::keyClick(janela->txtCódigo_Sistema, Qt::Key_Return);
  ASSERT_TRUE(janela->cmdOk->isEnabled());
  clica(janela->cmdOk);
  const QStringList linhas = adaptações();
  ASSERT_EQ(linhas.size(), 1);
  const QString nome = linhas[0].section(u'|', 3);
  EXPECT_EQ(nome, Capitaliza_Texto(longo));
  EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("pedido|") + Hoje + QStringLiteral("|1|")));
}

// A label of the name and the table's first column, 60 characters long: its first 50 are stored.
TEST_F(Adaptacao, ASixtyCharacterSystemLabelStoresItsFirstFifty) {
  instalaEm(QStringLiteral("Norvale Sistemas"));
  var_Catálogo->setActiveConnection(var_Conexão_Principal);
  Cria_Tabela(QStringLiteral("tblSistema"),
              {{QStringLiteral("Cliente"), ado::adWChar, 30}, {QStringLiteral("Sistema"), ado::adWChar, 50},
               {QStringLiteral("Código_Sistema"), ado::adInteger, 0, true}},
              {{QStringLiteral("idxCódigo_Sistema"), {QStringLiteral("Código_Sistema")}},
               {QStringLiteral("idxSistema"), {QStringLiteral("Sistema")}}});
  const QString sistema = QStringLiteral("Controle De Patrimonio Das Igrejas");   // 34
  const QString cliente = QStringLiteral("Igreja Batista Sul Alta");               // 23
  insere(QStringLiteral("tblSistema"), {{"Cliente", cliente}, {"Sistema", sistema}});
  computadorDoFabricante(true);
  abre();
  clica(janela->cmdInclusão);
  digita(janela->txtAdaptação, QStringLiteral("pedido"));
  QTest::keyClick(janela->txtAdaptação, Qt::Key_Return);
  digita(janela->txtCódigo_Sistema, QStringLiteral("1"));
  QTest::keyClick(janela->txtCódigo_Sistema, Qt::Key_Return);
  const QString rótulo = sistema + QStringLiteral(" - ") + cliente;
  ASSERT_EQ(rótulo.size(), 60);
  EXPECT_EQ(janela->lblSistema->text(), rótulo);
  clica(janela->cmdOk);
  const QStringList linhas = adaptações();
  ASSERT_EQ(linhas.size(), 1);
  EXPECT_EQ(linhas[0].section(u'|', 3), Capitaliza_Texto(rótulo).left(50));
}

// ---- The system lookup ----

TEST_F(Adaptacao, TheSystemBoxTakesACodeOrANamesFirstLetters) {
  instalaEm(QStringLiteral("Norvale Sistemas"));
  criaSistemas({QStringLiteral("Cofrelo"), QStringLiteral("Quiribo"), QStringLiteral("Renovex"),
                QStringLiteral("Rezende"), QStringLiteral("D'Água")});
  computadorDoFabricante(true);
  const struct {
    const char* digitado;
    bool abre_escolha;
    bool encontra;
    const char* rótulo;
  } casos[] = {{"3", false, true, "Renovex"},     {"quir", false, true, "Quiribo"},
               {"re", true, true, "Renovex"},     {"zzz", true, false, nullptr},
               {"0", false, false, nullptr},          {"d'á", false, true, "D'Água"},
               {"x' Or 'a'='a", true, false, nullptr}};
  abre();
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.digitado);
    clica(janela->cmdInclusão);
    digita(janela->txtAdaptação, QStringLiteral("pedido"));
    QTest::keyClick(janela->txtAdaptação, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), janela->txtCódigo_Sistema);
    EXPECT_EQ(janela->lblSistema->text(), QStringLiteral("Digite as iniciais p/ pesquisar no banco de dados"));
    digita(janela->txtCódigo_Sistema, QString::fromUtf8(caso.digitado));
    int escolhas = 0;
    auto escolhe = [&](QWidget& w) {
      ++escolhas;
      auto& dlg = dynamic_cast<frmLocaliza_Roziraação&>(w);
      // Several names: the first row; none: the user leaves.
      if (caso.encontra) {
        const QModelIndex célula = dlg.flxLocaliza->model()->index(0, 0);
        QTest::mouseClick(dlg.flxLocaliza->viewport(), Qt::LeftButton, {}, dlg.flxLocaliza->visualRect(célula).center());
      } else {
        QTest::mouseClick(dlg.cmdSair, Qt::LeftButton);
      }
    };
    if (caso.abre_escolha)
      testsupport::Com_Janelas([&] { QTest::keyClick(janela->txtCódigo_Sistema, Qt::Key_Return); }, {escolhe});
    else
      QTest::keyClick(janela->txtCódigo_Sistema, Qt::Key_Return);
    EXPECT_EQ(escolhas, caso.abre_escolha ? 1 : 0);
    EXPECT_EQ(janela->lblSistema->text(), caso.rótulo ? QString::fromUtf8(caso.rótulo) : Não_Encontrado);
    // Refused, the box keeps the focus (a chooser that was open took it meanwhile).
    if (!caso.abre_escolha) EXPECT_EQ(QApplication::focusWidget() == janela->txtCódigo_Sistema, !caso.encontra);
    EXPECT_EQ(janela->cmdOk->isEnabled(), caso.encontra);
    clica(janela->cmdCancelar);
  }
  EXPECT_EQ(adaptações(), QStringList());
  EXPECT_TRUE(fake.ends.empty());
}

// ---- Rights and an empty register ----

struct Direito {
  const char* botão;
  const char* direitos;  // inclusion, alteration, deletion, query
};
class DireitosAdaptacao : public Adaptacao, public ::testing::WithParamInterface<Direito> {};

TEST_P(DireitosAdaptacao, EachButtonWithoutItsRightAnswersMessage4) {
  insereAdaptação(QStringLiteral("a"));
  insereAdaptação(QStringLiteral("b"));
  insereUsuário(QStringLiteral("Ana"), QStringLiteral("ana"));
  inserePermissão(QStringLiteral("frmAdaptação"), QStringLiteral("Ana"), GetParam().direitos);
  abre(QStringLiteral("Ana"));
  auto* botão = janela->findChild<QPushButton*>(QString::fromUtf8(GetParam().botão));
  ASSERT_TRUE(botão);
  clica(botão);
  EXPECT_EQ(boxes(), QStringList{message(4)});
  EXPECT_EQ(adaptações().size(), 2);
  EXPECT_EQ(var_Operação_Atual, QStringLiteral("Consulta"));
}
const Direito Casos_Direitos[] = {{"cmdInclusão", "FTTT"}, {"cmdAlteração", "TFTT"}, {"cmdExclusão", "TTFT"},
                                  {"cmdLocaliza", "TTTF"}, {"cmdMovimenta_Registro(1)", "TTTF"},
                                  {"cmdMovimenta_Registro(2)", "TTTF"}};
INSTANTIATE_TEST_SUITE_P(Adaptacao, DireitosAdaptacao, ::testing::ValuesIn(Casos_Direitos));

TEST_F(Adaptacao, AnEmptyRegisterInvitesToTheFirstRequestAndRefusesAlterationAndDeletion) {
  abre();
  EXPECT_EQ(janela->windowTitle(),
            QStringLiteral("Dúvidas como cadastrar nova Adaptação no sistema? Tecle F1 para ler o manual on-line..."));
  clica(janela->cmdAlteração);
  clica(janela->cmdExclusão);
  EXPECT_EQ(boxes(), (QStringList{message(22), message(23)}));
}

// ---- The date box ----

TEST_F(Adaptacao, TheDateBoxTakesTodayWhenEmptyRefusesANonDateAndWritesTheFolderName) {
  abre();
  clica(janela->cmdInclusão);
  digita(janela->txtAdaptação, QStringLiteral("pedido"));
  const struct {
    const char* digitado;
    bool aceita;
    const char* fica;
  } casos[] = {{"", true, "12/12/2026"}, {"1/2/26", true, "01/02/2026"}, {"31/02/2026", false, "31/02/2026"},
               {"amanhã", false, "amanhã"}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.digitado);
    fake.boxes.clear();
    janela->lblSistema->clear();
    preenche(janela->dbData_Solicitação, QString::fromUtf8(caso.digitado));
    janela->dbData_Solicitação->setText(QString::fromUtf8(caso.digitado));
    QTest::keyClick(janela->dbData_Solicitação, Qt::Key_Return);
    EXPECT_EQ(boxes(), caso.aceita ? QStringList() : QStringList{message(18)});
    EXPECT_EQ(QApplication::focusWidget() == janela->dbData_Solicitação, !caso.aceita);
    EXPECT_EQ(janela->dbData_Solicitação->text(), QString::fromUtf8(caso.fica));
    EXPECT_EQ(janela->lblSistema->text(), caso.aceita ? QStringLiteral("igreja central") : QString());
  }
}

// ---- The export ----

TEST_F(Adaptacao, OnlyTheMakersComputerOrTheDeveloperExportsAndAnEmptyRegisterTouchesNothing) {
  const struct {
    bool computador;
    const char* usuário;
    bool exporta;
  } casos[] = {{true, "Supervisor", true}, {false, "Rezozadu Vodiri", true}, {false, "rezozadu vodiri", false},
               {false, "Supervisor", false}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.usuário);
    var_Conexão_Quaternária->Execute(QStringLiteral("Delete From tblAdaptação"));
    insereAdaptação(QStringLiteral("pedido"));
    computadorDoFabricante(caso.computador);
    abre(QString::fromUtf8(caso.usuário));
    exporta();
    EXPECT_EQ(boxes(), caso.exporta ? QStringList() : QStringList{message(2)});
    EXPECT_EQ(adaptações().isEmpty(), caso.exporta);
    janela.reset();
  }
  // Nothing left to export: message 27, and Temp.Mdb's bytes stay.
  var_Conexão_Quaternária->Execute(QStringLiteral("Delete From tblAdaptação"));
  const QByteArray antes = readFile(QStringLiteral("igreja central/Dados/Temp.Mdb"));
  ASSERT_FALSE(antes.isEmpty());
  computadorDoFabricante(true);
  abre();
  exporta();
  EXPECT_EQ(boxes(), QStringList{message(27)});
  EXPECT_EQ(readFile(QStringLiteral("igreja central/Dados/Temp.Mdb")), antes);
}

// Another copy moves every request while this export waits for the register: once this export
// holds it, the register is empty, and the export ends as one of nothing does (message 27, no
// file left behind), with the window on its empty register, still in use.
TEST_F(Adaptacao, RequestsAnotherCopyMovedWhileTheExportWaitedLeaveAnExportOfNothing) {
  computadorDoFabricante(true);
  for (const char* pedido : {"primeiro", "segundo", "terceiro"}) insereAdaptação(QString::fromUtf8(pedido));
  abre();
  outra = testsupport::startChild("adaptacao-exclui-todas", {App::Path()});
  ASSERT_TRUE(testsupport::waitForLine(*outra, "READY")) << outra->readAllStandardError().toStdString();
  exporta();
  EXPECT_TRUE(testsupport::waitForLine(*outra, "COMMITTED")) << outra->readAllStandardError().toStdString();
  EXPECT_TRUE(fake.ends.empty());
  EXPECT_EQ(boxes(), QStringList{message(27)});
  EXPECT_EQ(adaptações(), QStringList());
  EXPECT_FALSE(QFile::exists(Caminho_Intercâmbio()));
  EXPECT_TRUE(var_Conexão_Temporária->DataSource().endsWith(QStringLiteral("Dados.Mdb")));
  EXPECT_EQ(var_Catálogo->ActiveConnection(), var_Conexão_Principal);
  EXPECT_TRUE(janela->isVisible());
  EXPECT_EQ(janela->windowTitle(),
            QStringLiteral("Dúvidas como cadastrar nova Adaptação no sistema? Tecle F1 para ler o manual on-line..."));
  EXPECT_TRUE(janela->cmdExportação->isEnabled());
  EXPECT_TRUE(janela->cmdInclusão->isEnabled());
  // A new request and its export go as ever.
  insereAdaptação(QStringLiteral("quarto"));
  fake.boxes.clear();
  exporta();
  EXPECT_EQ(boxes(), QStringList());
  EXPECT_EQ(adaptações(naTemp()), QStringList{QStringLiteral("quarto|15/01/2026|0|Igreja Central")});
  EXPECT_TRUE(fake.ends.empty());
}

// Two runs export the requests at once, Temp.Mdb made by this one. The other run exports while
// this one stands between making the file and taking the register, and either exports whole there
// (it takes the register first and moves every request into this run's new file) or stops at the
// same step, to go on once this run's export is over. Whoever moves them, the other run finds the
// register empty, says so, and leaves the file with them: every request is in the register or in
// the file, never in neither.
// Another copy deletes every request while the window shows one: the export says there is none,
// and the window shows the register as it is stored (while the box is up too), no request gone on
// screen; an alteration there is one of an empty register.
TEST_F(Adaptacao, AnExportAfterAnotherCopyEmptiedTheRegisterShowsItEmpty) {
  computadorDoFabricante(true);
  const int código = insereAdaptação(QStringLiteral("primeiro"));
  insereAdaptação(QStringLiteral("segundo"));
  abre();
  ASSERT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Adaptação %1").arg(código));
  ASSERT_EQ(janela->txtAdaptação->toPlainText(), QStringLiteral("primeiro"));
  outra = testsupport::startChild("adaptacao-apaga-todas", {App::Path()});
  ASSERT_TRUE(outra->waitForFinished(20000));
  ASSERT_EQ(outra->exitCode(), 0) << outra->readAllStandardError().toStdString();
  outra.reset();

  const QString vazio = QStringLiteral("Dúvidas como cadastrar nova Adaptação no sistema? Tecle F1 para ler o manual on-line...");
  QStringList na_caixa;
  fake.onBox = [&](const testsupport::BoxCall&) { na_caixa << janela->windowTitle() << janela->txtAdaptação->toPlainText(); };
  exporta();
  fake.onBox = nullptr;
  EXPECT_EQ(boxes(), QStringList{message(27)});
  EXPECT_EQ(na_caixa, (QStringList{vazio, QString()}));
  EXPECT_EQ(janela->windowTitle(), vazio);
  EXPECT_EQ(janela->txtAdaptação->toPlainText(), QString());
  EXPECT_FALSE(QFile::exists(Caminho_Intercâmbio()));
  fake.boxes.clear();
  clica(janela->cmdAlteração);
  EXPECT_EQ(boxes(), QStringList{message(22)});
  EXPECT_EQ(janela->windowTitle(), vazio);
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(Adaptacao, TwoExportsAtOnceLoseNoRequestWhoeverTakesTheRegisterFirst) {
  computadorDoFabricante(true);
  for (const bool outra_primeiro : {true, false}) {
    SCOPED_TRACE(outra_primeiro ? "the other run takes the register first" : "this run takes the register first");
    QFile::remove(Caminho_Intercâmbio());
    var_Conexão_Quaternária->Execute(QStringLiteral("Delete From tblAdaptação"));
    for (const char* pedido : {"primeiro", "segundo", "terceiro"}) insereAdaptação(QString::fromUtf8(pedido));
    const QStringList pedidos = adaptações();
    outra = testsupport::startChild("adaptacao-exporta-a-pedido",
                                    {App::Path(), tabela_montagens_, outra_primeiro ? QString() : QStringLiteral("pausa")});
    ASSERT_TRUE(testsupport::waitForLine(*outra, "READY")) << outra->readAllStandardError().toStdString();
    ASSERT_FALSE(QFile::exists(Caminho_Intercâmbio()));
    abre();
    bool pausou = false;
    testsupport::Pausa_na_Abertura(QStringLiteral("/Dados.Mdb"), [&] {
      pausou = QFile::exists(Caminho_Intercâmbio());
      outra->write("exporta\n");
      outra->waitForBytesWritten(5000);
      EXPECT_TRUE(testsupport::waitForLine(*outra, outra_primeiro ? "EXPORTOU" : "PAUSA"))
          << outra->readAllStandardError().toStdString();
    });
    exporta();
    testsupport::Pausa_na_Abertura(QString(), nullptr);
    EXPECT_TRUE(pausou);
    if (!outra_primeiro) {
      outra->write("segue\n");
      outra->waitForBytesWritten(5000);
      EXPECT_TRUE(testsupport::waitForLine(*outra, "EXPORTOU")) << outra->readAllStandardError().toStdString();
    }
    if (outra->state() != QProcess::NotRunning) EXPECT_TRUE(outra->waitForFinished(20000));
    QStringList caixas_da_outra = QString::fromUtf8(outra->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(caixas_da_outra.value(caixas_da_outra.size() - 1), QStringLiteral("FIM"));
    caixas_da_outra.removeLast();
    outra.reset();

    const QStringList nenhuma = {message(27)};
    EXPECT_EQ(boxes(), outra_primeiro ? nenhuma : QStringList());
    EXPECT_EQ(caixas_da_outra, outra_primeiro ? QStringList() : nenhuma);
    EXPECT_EQ(adaptações(), QStringList());
    ASSERT_TRUE(QFile::exists(Caminho_Intercâmbio()));
    EXPECT_EQ(adaptações(naTemp()), pedidos);
    fechaTemp();
    EXPECT_TRUE(fake.ends.empty());
    janela.reset();
    fake.boxes.clear();
  }
}

TEST_F(Adaptacao, TheExportMovesEveryRequestAndASecondExportKeepsTheFirstOnes) {
  computadorDoFabricante(true);
  const QString longo = QStringLiteral("Ω ✓ 😀 d'água ") + QString(10000, u'i');
  insereAdaptação(QStringLiteral("primeiro"), QDate(2026, 1, 15), 3, QStringLiteral("Quiribo"));
  insereAdaptação(longo, QDate(2025, 12, 25), 0, QVariant());
  insereAdaptação(QStringLiteral("terceiro"), QDate(2024, 2, 29), 7, QStringLiteral("Cofrelo"));
  // Another register's table in Temp.Mdb stays.
  Cria_Banco_Intercâmbio(Caminho_Intercâmbio());
  var_Catálogo->ActiveConnection()->Close();
  var_Catálogo->setActiveConnection(naTemp());
  Cria_Tabela_Intercâmbio(QStringLiteral("tblDinâmica"));
  var_Catálogo->setActiveConnection(var_Conexão_Principal);
  naTemp()->Execute(QStringLiteral("Insert Into tblDinâmica (Dinâmica, Instruções) Values ('Roda', 'x')"));
  fechaTemp();

  abre();
  exporta();
  EXPECT_EQ(boxes(), QStringList());
  EXPECT_EQ(adaptações(), QStringList());
  const QStringList movidas = {QStringLiteral("primeiro|15/01/2026|3|Quiribo"), longo + QStringLiteral("|25/12/2025|0|<null>"),
                               QStringLiteral("terceiro|29/02/2024|7|Cofrelo")};
  EXPECT_EQ(adaptações(naTemp()), movidas);
  EXPECT_EQ(adotest::column(naTemp(), QStringLiteral("Select * From tblAdaptação Order By Código_Adaptação"),
                            QStringLiteral("Código_Adaptação")),
            (QStringList{"1", "2", "3"}));
  EXPECT_EQ(adotest::scalar(naTemp(), QStringLiteral("Select Count (*) From tblDinâmica")).toInt(), 1);
  {
    auto catálogo = std::make_shared<ado::Catalog>();
    catálogo->setActiveConnection(naTemp());
    const QString forma = adotest::describe(catálogo);
    EXPECT_TRUE(forma.contains(QStringLiteral("tblAdaptação"))) << forma.toStdString();
    EXPECT_TRUE(forma.contains(QStringLiteral("idxCódigo_Adaptação"))) << forma.toStdString();
  }
  fechaTemp();
  // Two audit rows a request, as a browsing operation; the progress counts up to the last one.
  const QStringList auditoria = manutenções();
  ASSERT_EQ(auditoria.size(), 6);
  for (const QString& linha : auditoria) EXPECT_TRUE(linha.startsWith(QStringLiteral("Atualizando Adaptação onde "))) << linha.toStdString();
  static const QRegularExpression processando(QStringLiteral("Processando (\\d+) de 3 "));
  int último = 0;
  for (const QString& legenda : legendas) {
    const auto passo = processando.match(legenda);
    if (passo.hasMatch()) último = std::max(último, passo.captured(1).toInt());
  }
  EXPECT_EQ(último, 3);
  EXPECT_TRUE(var_Conexão_Temporária->DataSource().endsWith(QStringLiteral("Dados.Mdb")));
  EXPECT_EQ(var_Catálogo->ActiveConnection(), var_Conexão_Principal);
  EXPECT_TRUE(janela->cmdExportação->isEnabled());

  // A second export: the earlier requests first, then the new one.
  janela.reset();
  insereAdaptação(QStringLiteral("quarto"), QDate(2026, 3, 1), 0, QStringLiteral("Igreja Central"));
  abre();
  exporta();
  EXPECT_EQ(adaptações(naTemp()), movidas + QStringList{QStringLiteral("quarto|01/03/2026|0|Igreja Central")});
  fechaTemp();

  // The next start keeps them in a file of their own, named for the dynamics and requests it holds.
  janela.reset();
  testsupport::Fecha_Conexões();
  fake.boxes.clear();
  ASSERT_FALSE(testsupport::Executa_Início().encerrou);
  EXPECT_FALSE(QFile::exists(Caminho_Intercâmbio()));
  const QStringList guardados = QDir(App::File(QStringLiteral("Dados")))
                                    .entryList({QStringLiteral("* Temp.Mdb")}, QDir::Files);
  ASSERT_EQ(guardados.size(), 1);
  EXPECT_EQ(guardados[0], QStringLiteral("Dinâmicas e Adaptações 2026-12-12 143000 Temp.Mdb"));
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_TRUE(fake.boxes[0].prompt.contains(guardados[0]));
  auto guardado = ado::make_connection();
  guardado->Open(Conexão_Dados(guardados[0]));
  EXPECT_EQ(adaptações(guardado).size(), 4);
  guardado->Close();
}

// A register of a real size, every field filled, its codes with gaps where requests were deleted
// (single codes and runs): every request moves, whole, with no box, and the loop that takes each
// request never meets a lock of the program's own. The deletions are written once the last request
// is read, so no read of the register meets them; what keeps an attached file's changes out of it
// until the commit is shown by the connection's own test.
TEST_F(Adaptacao, ThirtyThousandRequestsMoveWhole) {
  constexpr int linhas = 30000;
  testsupport::Acrescenta_Linhas(QStringLiteral("tblAdaptação"), linhas, [](ado::Recordset& rs, int n) {
    rs.Fields("Data_Solicitação").setValue(QDate(2026, 1, 1).addDays(n % 300));
    rs.Fields("Adaptação").setValue(QStringLiteral("Pedido %1: que o relatório das dinâmicas mostre também a duração "
                                                   "de cada uma e o nome de quem a conduziu.").arg(n));
    rs.Fields("Código_Sistema").setValue(n % 9 + 1);
    rs.Fields("Nome_Sistema").setValue(QStringLiteral("Igreja Central %1").arg(n % 17));
  });
  QStringList lacunas;
  for (int código = 3; código <= linhas; código += 7) lacunas << QString::number(código);
  var_Conexão_Quaternária->Execute(QStringLiteral("Delete From tblAdaptação Where Código_Adaptação In (") +
                                   lacunas.join(u',') +
                                   QStringLiteral(") Or Código_Adaptação Between 100 And 150 Or Código_Adaptação = 1"));
  const int quantas = adotest::scalar(var_Conexão_Quaternária, QStringLiteral("Select Count (*) From tblAdaptação")).toInt();
  ASSERT_EQ(quantas, 25670);
  // Audit off, as a register this size would be exported.
  var_Conexão_Quaternária->Execute(QStringLiteral("Update tblConfigur Set Monitora_Log_das_Atividades = False"));
  computadorDoFabricante(true);
  testsupport::Espera_Curta espera(2000);
  abre();
  var_Registra_Atividades = false;
  {
    testsupport::Vigia vigia(fake, std::chrono::seconds(600));
    ASSERT_NO_THROW(janela->cmdExportação_Click());
  }
  EXPECT_EQ(boxes(), QStringList());
  EXPECT_EQ(adotest::scalar(var_Conexão_Quaternária, QStringLiteral("Select Count (*) From tblAdaptação")).toInt(), 0);
  EXPECT_EQ(adotest::scalar(naTemp(), QStringLiteral("Select Count (*) From tblAdaptação")).toInt(), quantas);
  EXPECT_EQ(adotest::scalar(naTemp(), QStringLiteral("Select Count (*) From tblAdaptação Where Adaptação Like 'Pedido %' "
                                                     "And Data_Solicitação Is Not Null And Código_Sistema > 0 "
                                                     "And Nome_Sistema Like 'Igreja Central %'"))
                .toInt(),
            quantas);
  fechaTemp();
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(Adaptacao, ATempMdbThatCannotBeUsedStopsTheExportBeforeAnythingMoves) {
  computadorDoFabricante(true);
  insereAdaptação(QStringLiteral("pedido"));
  // An old request table without its system name.
  Cria_Banco_Intercâmbio(Caminho_Intercâmbio());
  var_Catálogo->ActiveConnection()->Close();
  naTemp()->Execute(QStringLiteral("Create Table tblAdaptação (Data_Solicitação DateTime, Adaptação Memo)"));
  fechaTemp();
  const QByteArray sem_coluna = readFile(QStringLiteral("igreja central/Dados/Temp.Mdb"));
  const struct {
    const char* caso;
    QByteArray conteúdo;
    bool somente_leitura;
  } casos[] = {{"garbage", QByteArray(8192, 'x'), false},
               {"cut short", sem_coluna.left(sem_coluna.size() / 2), false},
               {"without Nome_Sistema", sem_coluna, false},
               {"read-only", sem_coluna, true}};
  abre();
  const QString temp = Caminho_Intercâmbio();
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    QFile arquivo(temp);
    arquivo.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    arquivo.write(caso.conteúdo);
    arquivo.close();
    if (caso.somente_leitura) arquivo.setPermissions(QFile::ReadOwner);
    fake.boxes.clear();
    exporta();
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_TRUE(fake.boxes[0].prompt.contains(QDir::toNativeSeparators(temp))) << fake.boxes[0].prompt.toStdString();
    EXPECT_EQ(readFile(QStringLiteral("igreja central/Dados/Temp.Mdb")), caso.conteúdo);
    EXPECT_EQ(adaptações().size(), 1);
    EXPECT_EQ(manutenções(), QStringList());
    EXPECT_TRUE(var_Conexão_Temporária->DataSource().endsWith(QStringLiteral("Dados.Mdb")));
    EXPECT_TRUE(janela->cmdExportação->isEnabled());
    EXPECT_TRUE(fake.ends.empty());
  }
  QFile(temp).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// The requests leave the register once all are copied: a deletion the database refuses there
// undoes the whole export, told once, and both files stay as they were.
TEST_F(Adaptacao, ADeletionTheRegisterRefusesUndoesTheWholeExportToldOnce) {
  computadorDoFabricante(true);
  for (const char* pedido : {"primeiro", "segundo", "terceiro"}) insereAdaptação(QString::fromUtf8(pedido));
  {
    sqlite3* dados = nullptr;
    ASSERT_EQ(ado::openDatabaseFile(App::File(QStringLiteral("Dados/Dados.Mdb")), false, &dados), SQLITE_OK);
    const int rc = sqlite3_exec(dados,
                                "CREATE TRIGGER \"Recusa\" BEFORE DELETE ON \"tblAdaptação\" "
                                "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END",
                                nullptr, nullptr, nullptr);
    sqlite3_close(dados);
    ASSERT_EQ(rc, SQLITE_OK);
  }
  abre();
  exporta();
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_TRUE(fake.boxes[0].prompt.contains(QStringLiteral("Nenhuma informação foi gravada"))) << fake.boxes[0].prompt.toStdString();
  EXPECT_EQ(adaptações().size(), 3);
  EXPECT_EQ(adaptações(naTemp()), QStringList());
  fechaTemp();
  EXPECT_TRUE(janela->cmdExportação->isEnabled());
  EXPECT_TRUE(fake.ends.empty());
}

// The writes an export makes in the register name each copied code once and no other: consecutive
// codes as ranges, in any order, a few hundred ranges a statement.
TEST(Intercâmbio, TheCodesOfAnExportsWritesGoAsRangesAFewHundredAStatement) {
  struct Caso {
    QList<std::int32_t> códigos;
    QStringList condições;
  };
  const Caso casos[] = {
      {{}, {}},
      {{5}, {QStringLiteral("C = 5")}},
      {{3, 1, 2, 7, 2}, {QStringLiteral("C Between 1 And 3 Or C = 7")}},
      {{10, 11, 13, 14, 15, 20}, {QStringLiteral("C Between 10 And 11 Or C Between 13 And 15 Or C = 20")}},
  };
  for (const Caso& caso : casos)
    EXPECT_EQ(Condições_por_Códigos(QStringLiteral("C"), caso.códigos), caso.condições) << caso.códigos.size();
  QList<std::int32_t> alternados;
  for (std::int32_t código = 1; código <= 2002; código += 2) alternados << código;
  const QStringList condições = Condições_por_Códigos(QStringLiteral("C"), alternados);
  ASSERT_EQ(condições.size(), 3);
  EXPECT_EQ(condições[0].count(QStringLiteral(" Or ")), 499);
  EXPECT_EQ(condições[2], QStringLiteral("C = 2001"));
}

TEST_F(Adaptacao, ARequestAnotherCopyAltersDuringTheExportMovesAsThatCopySavedIt) {
  computadorDoFabricante(true);
  insereAdaptação(QStringLiteral("primeiro"));
  insereAdaptação(QStringLiteral("segundo"));
  insereAdaptação(QStringLiteral("terceiro"));
  outra = testsupport::startChild("adaptacao-outra-copia", {App::Path(), QStringLiteral("segundo"), QStringLiteral("segundo, revisto")});
  ASSERT_TRUE(testsupport::waitForLine(*outra, "READY")) << outra->readAllStandardError().toStdString();
  abre();
  // The other copy is told to save as soon as the export lets events through; its save can only
  // go through while the export holds no write lock on Dados.Mdb. Should it hang, the other copy
  // is ended after 20 s, which frees the request, and the test fails.
  bool ordenou = false, encerrada = false;
  QElapsedTimer relógio;
  fake.onEvents = [&] {
    if (!ordenou) {
      ordenou = true;
      relógio.start();
      outra->write("grava\n");
      outra->waitForBytesWritten(5000);
    } else if (!encerrada && relógio.elapsed() > 20000) {
      encerrada = true;
      outra->kill();
      outra->waitForFinished(5000);
    }
  };
  clica(janela->cmdExportação);
  fake.onEvents = nullptr;
  EXPECT_TRUE(ordenou);
  ASSERT_FALSE(encerrada) << "the other copy's save never went through";
  EXPECT_TRUE(testsupport::waitForLine(*outra, "SAVED")) << outra->readAllStandardError().toStdString();
  EXPECT_EQ(adaptações(), QStringList());
  EXPECT_EQ(adaptações(naTemp()), (QStringList{QStringLiteral("primeiro|15/01/2026|0|Igreja Central"),
                                               QStringLiteral("segundo, revisto|15/01/2026|0|Igreja Central"),
                                               QStringLiteral("terceiro|15/01/2026|0|Igreja Central")}));
  EXPECT_TRUE(fake.ends.empty());
}

// Another run exports while this one looks on, and is killed at each write of the export's files
// in turn: before it, between the two files' commits, after it. After every kill both databases hold
// exactly what they held before (the requests in the register, none in the file) or exactly the
// whole move (none in the register, every one in the file), and a plain writer can write Dados.Mdb
// at once.
TEST_F(Adaptacao, AKillAtAnyWriteOfTheExportLeavesBothDatabasesBeforeOrWhole) {
  computadorDoFabricante(true);
  const QStringList pedidos = {QStringLiteral("primeiro"), QStringLiteral("segundo"), QStringLiteral("terceiro")};
  for (const QString& pedido : pedidos) insereAdaptação(pedido);
  abre();
  exporta();  // the file is there, with the table of requests
  ASSERT_EQ(boxes(), QStringList());
  const QStringList movidas = adaptações(naTemp());
  ASSERT_EQ(movidas.size(), 3);
  fechaTemp();
  janela.reset();

  auto volta_ao_antes = [&] {
    var_Conexão_Quaternária->Execute(QStringLiteral("Delete From tblAdaptação"));
    for (const QString& pedido : pedidos) insereAdaptação(pedido);
    naTemp()->Execute(QStringLiteral("Delete From tblAdaptação"));
    fechaTemp();
  };
  auto exporta_morrendo = [&](int n) {
    auto outra = testsupport::startChild(QStringLiteral("adaptacao-exporta-morrendo"),
                                         {App::Path(), QString::number(n), tabela_montagens_});
    EXPECT_TRUE(outra->waitForFinished(60000));
    const QString saída = QString::fromUtf8(outra->readAllStandardOutput());
    if (outra->exitStatus() != QProcess::NormalExit) return -1;
    EXPECT_TRUE(saída.startsWith(QStringLiteral("ESCRITAS "))) << outra->readAllStandardError().toStdString();
    return saída.mid(9).trimmed().toInt();
  };
  volta_ao_antes();
  const QStringList registro_antes = adaptações();
  ASSERT_EQ(registro_antes, movidas);
  // A whole run counts the writes.
  const int escritas = exporta_morrendo(0);
  ASSERT_GT(escritas, 0);
  EXPECT_EQ(adaptações(), QStringList());
  EXPECT_EQ(adaptações(naTemp()), movidas);
  fechaTemp();

  int antes_inteiras = 0, depois_inteiras = 0;
  for (int n = 1; n <= escritas; ++n) {
    SCOPED_TRACE(n);
    volta_ao_antes();
    ASSERT_EQ(exporta_morrendo(n), -1);
    const QStringList registro = adaptações();
    const QStringList no_pacote = adaptações(naTemp());
    fechaTemp();
    const bool antes = registro == registro_antes && no_pacote.isEmpty();
    const bool depois = registro.isEmpty() && no_pacote == movidas;
    EXPECT_TRUE(antes || depois) << "register:\n" << registro.join(u'\n').toStdString() << "\nfile:\n"
                                 << no_pacote.join(u'\n').toStdString();
    antes_inteiras += antes;
    depois_inteiras += depois;
    EXPECT_TRUE(testsupport::Escritor_Livre(App::File("Dados/Dados.Mdb")));
  }
  EXPECT_GT(antes_inteiras, 0);
  EXPECT_GT(depois_inteiras, 0);
  std::printf("writes: %d, killed before the commit point: %d, after it: %d\n", escritas, antes_inteiras,
              depois_inteiras);
}

// The close box during an export is answered once the move is over, never under it.
TEST_F(Adaptacao, TheCloseBoxDuringTheExportClosesTheWindowOnceEveryRequestMoved) {
  computadorDoFabricante(true);
  for (const char* texto : {"um", "dois", "três"}) insereAdaptação(QString::fromUtf8(texto));
  abre();
  bool fechou = false;
  fake.onEvents = [&] {
    if (fechou) return;
    fechou = true;
    janela->close();
    EXPECT_TRUE(janela->isVisible());
  };
  clica(janela->cmdExportação);
  fake.onEvents = nullptr;
  EXPECT_TRUE(fechou);
  EXPECT_FALSE(janela->isVisible());
  EXPECT_EQ(adaptações(), QStringList());
  EXPECT_EQ(adaptações(naTemp()).size(), 3);
  EXPECT_EQ(boxes(), QStringList());
}

// ---- The import ----

TEST(AdaptacaoImportacao, TheKindOfFileIsToldByTheEndOfItsName) {
  using Tipo = frmAdaptação::Tipo_Importação;
  const struct {
    const char* arquivo;
    Tipo tipo;
  } casos[] = {{"/x/OLDNORVALE2.ARJ", Tipo::Arquivo_Suporte}, {"/x/norvale2.arj", Tipo::Arquivo_Suporte},
               {"/x/contemp.mdb", Tipo::Banco_Intercâmbio},  {"/x/Adaptações 2026-12-12 143000 Temp.Mdb", Tipo::Banco_Intercâmbio},
               {"/x/Dados.Mdb", Tipo::Log_Ocorrências},      {"/x/Log de Ocorrências.Log", Tipo::Log_Ocorrências},
               {"/x/norvale2.arj.bak", Tipo::Log_Ocorrências}};
  for (const auto& caso : casos)
    EXPECT_EQ(frmAdaptação::Tipo_do_Arquivo(QString::fromUtf8(caso.arquivo)), caso.tipo) << caso.arquivo;
}

TEST(AdaptacaoImportacao, TheLogCollectorTakesQuiribosRecordsOnly) {
  const QString sep = QString(135, u'_');
  const QString linha38 = QString(38, u'a');
  const struct {
    const char* caso;
    QStringList linhas;
    QStringList registros;
  } casos[] = {
      {"one record", {"antes", "Descrição do Erro: X.", "Operação: y", sep, ""},
       {"Descrição do Erro\r\n\r\nOperaçã\r\n\r\n"}},
      {"a 38-character line gives 34", {"Descrição do Erro: a", linha38, sep}, {"Descrição do Err\r\n\r\n" + linha38.left(34) + "\r\n\r\n"}},
      {"short lines add nothing", {"Descrição do Erro: a", "", "ab", "  abcd  ", sep},
       {"Descrição do Err\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"}},
      {"Cofrelo and Renovex", {"Descrição do erro: x.", sep, "Cofrelo realizado em 01/01/2026", sep}, {}},
      {"no closing line", {"Descrição do Erro: a", "b c d e"}, {}},
      {"a second opening goes on in the same", {"Descrição do Erro: a", "Descrição do Erro: b", sep},
       {"Descrição do Err\r\n\r\nDescrição do Err\r\n\r\n"}},
      {"two records", {"Descrição do Erro: um", sep, "", "Descrição do Erro: dois", sep},
       {"Descrição do Erro\r\n\r\n", "Descrição do Erro: \r\n\r\n"}},
      {"no records", {}, {}},
  };
  for (const auto& caso : casos) EXPECT_EQ(Coleta_Registros_Log(caso.linhas), caso.registros) << caso.caso;
  // A line of 10,000 characters keeps all but its last four.
  const QString longa = QStringLiteral("Descrição do Erro: ") + QString(10000, u'z');
  EXPECT_EQ(Coleta_Registros_Log({longa, sep}), QStringList{longa.left(longa.size() - 4) + "\r\n\r\n"});
}

TEST_F(Adaptacao, AnActivityLogBecomesOneRequestPerQuiriboErrorRecordDatedToday) {
  computadorDoFabricante(true);
  insereAdaptação(QStringLiteral("antigo"));
  abre();
  const QString log = Log_de_Ocorrências::Arquivo();
  Log_de_Ocorrências::Grava_Erro_Quiribo(QStringLiteral("Falha ‘um’"), QStringLiteral("frmJogo"), QStringLiteral("Form_Load"), 10,
                                         53, QStringLiteral("Consulta"), QStringLiteral("Supervisor"));
  Log_de_Ocorrências::Grava_Erro_Cofrelo(QStringLiteral("Falha"), QStringLiteral("frmCofrelo"), QStringLiteral("x"), 1, 5,
                                         QStringLiteral("y"), QString());
  Log_de_Ocorrências::Grava_Backup_Cofrelo(QStringLiteral("/mnt/backup"));
  Log_de_Ocorrências::Grava_Erro_Renovex(QStringLiteral("Falha"), QStringLiteral("frmRenovex"), QStringLiteral("Form_Load"), 10, 5,
                                         1, 8, App::Path(), QStringLiteral("Renovex"));
  Log_de_Ocorrências::Grava_Erro_Quiribo(QStringLiteral("Falha dois"), QStringLiteral("frmPergunta"), QStringLiteral("cmdOk_Click"), 20,
                                         3021, QStringLiteral("Inclusão"), QStringLiteral("Ana"));
  QFile arquivo(log);
  ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
  const QStringList linhas = QString::fromLatin1(arquivo.readAll()).split(QStringLiteral("\r\n"));
  arquivo.close();
  importa(log);
  EXPECT_FALSE(janela->isVisible());
  EXPECT_EQ(fake.pickers.size(), 1u);
  EXPECT_EQ(fake.pickers[0].title + fake.pickers[0].folder + fake.pickers[0].filter, QString());
  const QStringList guardadas = adaptações();
  ASSERT_EQ(guardadas.size(), 3);
  EXPECT_TRUE(guardadas[1].startsWith(QStringLiteral("Descrição do Erro: Falha ‘\r\n\r\nCódigo-Fonte: frmJogo"))) << guardadas[1].toStdString();
  EXPECT_TRUE(guardadas[1].endsWith(QStringLiteral("|") + Hoje + QStringLiteral("|0|Igreja Central")));
  EXPECT_TRUE(guardadas[2].startsWith(QStringLiteral("Descrição do Erro: Falha d\r\n\r\n")));
  EXPECT_TRUE(guardadas[2].contains(QStringLiteral("Usuário: Ana")));
  EXPECT_EQ(boxes(), QStringList());
  EXPECT_TRUE(var_Conexão_Temporária->DataSource().endsWith(QStringLiteral("Dados.Mdb")));
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(Adaptacao, AnInterchangeDatabaseAppendsItsRequestsWithTheCodesFoundByName) {
  instalaEm(QStringLiteral("Norvale Sistemas"));
  criaSistemas({QStringLiteral("Cofrelo"), QStringLiteral("Quiribo")});
  computadorDoFabricante(true);
  // Another installation's export.
  const QString outra_temp = dir_.filePath(QStringLiteral("contemp.mdb"));
  var_Catálogo->Create(Criação_Arquivo(outra_temp));
  Cria_Tabela_Intercâmbio(QStringLiteral("tblAdaptação"));
  auto externa = var_Catálogo->ActiveConnection();
  const QString longo = QString(10000, u'l') + QStringLiteral(" ✓");
  externa->Execute(QStringLiteral("Insert Into tblAdaptação (Data_Solicitação, Adaptação, Código_Sistema, Nome_Sistema) "
                                  "Values (#01/15/2026#, 'um', 9, 'Quiribo')"));
  externa->Execute(QStringLiteral("Insert Into tblAdaptação (Data_Solicitação, Adaptação, Código_Sistema, Nome_Sistema) "
                                  "Values (#02/20/2025#, '") + longo + QStringLiteral("', 9, 'Desconhecido')"));
  externa->Close();
  var_Catálogo->setActiveConnection(var_Conexão_Principal);
  const QByteArray bytes = [&] {
    QFile f(outra_temp);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();

  abre();
  importa(outra_temp);
  EXPECT_FALSE(janela->isVisible());
  EXPECT_EQ(boxes(), QStringList());
  EXPECT_EQ(adaptações(), (QStringList{QStringLiteral("um|15/01/2026|2|Quiribo"),
                                       longo + QStringLiteral("|20/02/2025|0|Desconhecido")}));
  EXPECT_EQ(manutenções().size(), 2);
  QFile f(outra_temp);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), bytes);
  EXPECT_TRUE(var_Conexão_Temporária->DataSource().endsWith(QStringLiteral("Dados.Mdb")));
}

TEST_F(Adaptacao, EveryImportPathClosesTheWindowAndADamagedFileImportsNothing) {
  computadorDoFabricante(true);
  writeFile(QStringLiteral("lixo temp.mdb"), QByteArray(4096, '\x07'));
  writeFile(QStringLiteral("binario.log"), QByteArray("\x00\x01\xff\xfe garbage \x00", 14));
  writeFile(QStringLiteral("OLDNORVALE2.ARJ"), QByteArray("arj"));
  {
    // A log one byte beyond what an import reads (64 MB, sparse): refused before it is read.
    QFile enorme(file(QStringLiteral("enorme.log")));
    ASSERT_TRUE(enorme.open(QIODevice::WriteOnly));
    ASSERT_TRUE(enorme.resize((64LL << 20) + 1));
  }
  const struct {
    const char* caso;
    QString arquivo;
    int caixas;
  } casos[] = {{"cancelled", QString(), 0},
               {"garbage interchange database", file(QStringLiteral("lixo temp.mdb")), 1},
               {"binary log", file(QStringLiteral("binario.log")), 0},
               {"a log beyond the bound", file(QStringLiteral("enorme.log")), 1},
               {"support archive", file(QStringLiteral("OLDNORVALE2.ARJ")), 1}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    abre();
    importa(caso.arquivo);
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(fake.boxes.size(), static_cast<size_t>(caso.caixas));
    if (caso.caixas) EXPECT_TRUE(fake.boxes[0].prompt.contains(QDir::toNativeSeparators(caso.arquivo)));
    EXPECT_EQ(adaptações(), QStringList());
    EXPECT_FALSE(janela->var_Modo_Importação);
    janela.reset();
  }
  // Off the maker's computer the button answers message 2.
  computadorDoFabricante(false);
  abre();
  clica(janela->cmdImportação);
  EXPECT_EQ(boxes(), QStringList{message(2)});
  EXPECT_TRUE(janela->isVisible());
}

// The maker's support archive, chosen through the window: its requests join the register with the
// codes found by client name, the two tables are deleted, and the window closes.
TEST_F(Adaptacao, TheMakersSupportArchiveImportsThroughTheWindowAndClosesIt) {
  instalaEm(QStringLiteral("Norvale"));
  criaSistemas({QStringLiteral("Cofrelo"), QStringLiteral("Quiribo")});
  computadorDoFabricante(true);
  var_Unidade_Norvale = pasta_;  // the program runs from Norvale at the root of the maker's drive
  const QString fonte = dir_.filePath(QStringLiteral("fonte"));
  ASSERT_TRUE(QDir().mkpath(fonte));
  testsupport::Grava_Dbf(fonte + QStringLiteral("/NORVALE.DBF"),
                         testsupport::Tabela_Norvale({{QStringLiteral("Quiribo"), QDate(2003, 5, 6), 7},
                                                      {QString(), QDate(2003, 5, 7), 8},
                                                      {QStringLiteral("Outro"), QDate(2003, 5, 8), 9}}));
  testsupport::Grava_Dbf(fonte + QStringLiteral("/MEMORAND.DBF"),
                         testsupport::Tabela_Memorand({{7, QStringLiteral("a")}, {9, QStringLiteral("c")},
                                                       {7, QStringLiteral("b")}}));
  const QString arquivo = fonte + QStringLiteral("/norvale2.arj");
  ASSERT_TRUE(testsupport::Cria_Arj(fonte, arquivo, {"NORVALE.DBF", "MEMORAND.DBF", "MEMORAND.DBT"}));

  abre();
  importa(arquivo);
  EXPECT_FALSE(janela->isVisible());
  EXPECT_EQ(boxes(), QStringList());
  EXPECT_EQ(adaptações(), (QStringList{QStringLiteral(" a b|06/05/2003|2|Quiribo"),
                                       QStringLiteral(" c|08/05/2003|0|Outro")}));
  EXPECT_FALSE(QFile::exists(App::Path() + QStringLiteral("/Dados/NORVALE.DBF")));
  EXPECT_FALSE(QFile::exists(App::Path() + QStringLiteral("/Dados/MEMORAND.DBF")));
  EXPECT_TRUE(var_Conexão_Temporária->DataSource().endsWith(QStringLiteral("Dados.Mdb")));
}

// The same import with the maker's drive a file system of its own (a tmpfs) and the system's real
// mount table: the maker's folder is found after that drive's root, the code box shows, and the
// archive's two tables are read from Norvale/Dados on that drive and then deleted.
TEST_F(Adaptacao, TheMakersSupportArchiveImportsOnADriveOfItsOwnByTheRealMountTable) {
  const QString unidade = dir_.filePath(QStringLiteral("unidade do fabricante"));
  testsupport::MontagemTmpfs montagem;
  if (!montagem.Monta(unidade)) GTEST_SKIP() << montagem.Motivo().toStdString();
  desktop::SetMountTable(QString());
  instalaEm(QStringLiteral("unidade do fabricante/Norvale"));
  criaSistemas({QStringLiteral("Cofrelo"), QStringLiteral("Quiribo")});
  var_Unidade_Norvale = unidade;
  const QString fonte = dir_.filePath(QStringLiteral("fonte"));
  ASSERT_TRUE(QDir().mkpath(fonte));
  testsupport::Grava_Dbf(fonte + QStringLiteral("/NORVALE.DBF"),
                         testsupport::Tabela_Norvale({{QStringLiteral("Quiribo"), QDate(2003, 5, 6), 7}}));
  testsupport::Grava_Dbf(fonte + QStringLiteral("/MEMORAND.DBF"),
                         testsupport::Tabela_Memorand({{7, QStringLiteral("a")}, {7, QStringLiteral("b")}}));
  const QString arquivo = fonte + QStringLiteral("/norvale2.arj");
  ASSERT_TRUE(testsupport::Cria_Arj(fonte, arquivo, {"NORVALE.DBF", "MEMORAND.DBF", "MEMORAND.DBT"}));

  abre();
  EXPECT_TRUE(janela->txtCódigo_Sistema->isVisible());
  importa(arquivo);
  EXPECT_FALSE(janela->isVisible());
  EXPECT_EQ(boxes(), QStringList());
  EXPECT_EQ(adaptações(), QStringList{QStringLiteral(" a b|06/05/2003|2|Quiribo")});
  EXPECT_EQ(QDir(unidade + QStringLiteral("/Norvale/Dados")).entryList({QStringLiteral("*.DBF")}, QDir::Files), QStringList());
  janela.reset();
  testsupport::Fecha_Conexões();
}

// Hostile support archives chosen through the window. Whatever the archive carries beside the
// tables, and whether the import goes through or is refused, no file of Dados is replaced or
// planted, the unpacked tables go, and at most one box tells what happened. A later archive never
// reads an earlier one's leftover Memorand.
TEST_F(Adaptacao, AHostileSupportArchiveReplacesNoFileOfDadosAndLeavesNoTable) {
  instalaEm(QStringLiteral("Norvale"));
  criaSistemas({QStringLiteral("Quiribo")});
  computadorDoFabricante(true);
  var_Unidade_Norvale = pasta_;
  const QString dados = App::Path() + QStringLiteral("/Dados");
  const QString fonte = dir_.filePath(QStringLiteral("fonte"));
  ASSERT_TRUE(QDir().mkpath(fonte));
  const auto escreve = [&](const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  };
  testsupport::Grava_Dbf(fonte + QStringLiteral("/NORVALE.DBF"),
                         testsupport::Tabela_Norvale({{QStringLiteral("Quiribo"), QDate(2003, 5, 6), 7}}));
  testsupport::Grava_Dbf(fonte + QStringLiteral("/MEMORAND.DBF"),
                         testsupport::Tabela_Memorand({{7, QStringLiteral("texto")}}));
  escreve(fonte + QStringLiteral("/Temp.Mdb"), "plantado");
  escreve(fonte + QStringLiteral("/Cópia do Banco de Dados.Zip"), "4 by");
  escreve(fonte + QStringLiteral("/TEMP.ZIP"), "plantado");
  const QStringList plantados = {"Temp.Mdb", "Cópia do Banco de Dados.Zip", "TEMP.ZIP"};

  struct Caso {
    const char* nome;
    QStringList membros;
    std::function<void(const QString& arquivo)> prepara;
    const char* aviso;  // part of the one box; nullptr: the import goes through without a box
  };
  const Caso casos[] = {
      {"tables and planted files", QStringList{"NORVALE.DBF", "MEMORAND.DBF", "MEMORAND.DBT"} + plantados,
       [](const QString&) {}, nullptr},
      {"planted files and no Memorand", QStringList{"NORVALE.DBF"} + plantados, [](const QString&) {},
       "a tabela Memorand não está"},
      {"an earlier archive's Memorand left in Dados", {"NORVALE.DBF"},
       [&](const QString&) {
         QFile::copy(fonte + QStringLiteral("/MEMORAND.DBF"), dados + QStringLiteral("/MEMORAND.DBF"));
         QFile::copy(fonte + QStringLiteral("/MEMORAND.DBT"), dados + QStringLiteral("/MEMORAND.DBT"));
       },
       "a tabela Memorand não está"},
      {"a table stated beyond the cap", {"NORVALE.DBF", "MEMORAND.DBF", "MEMORAND.DBT"},
       [](const QString& arquivo) { ASSERT_TRUE(testsupport::Declara_Tamanho_Arj(arquivo, "NORVALE.DBF", 0xF0000000u)); },
       "ultrapassa o limite"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    escreve(dados + QStringLiteral("/Temp.Mdb"), "pedidos exportados");
    escreve(dados + QStringLiteral("/Cópia do Banco de Dados.Zip"), "a cópia do usuário");
    const QString arquivo = fonte + QStringLiteral("/norvale2.arj");
    QFile::remove(arquivo);
    ASSERT_TRUE(testsupport::Cria_Arj(fonte, arquivo, c.membros));
    c.prepara(arquivo);
    const QStringList antes = adaptações();
    fake.boxes.clear();

    abre();
    importa(arquivo);

    EXPECT_FALSE(janela->isVisible());
    if (c.aviso) {
      ASSERT_EQ(fake.boxes.size(), 1u);
      EXPECT_TRUE(fake.boxes[0].prompt.contains(QString::fromUtf8(c.aviso))) << fake.boxes[0].prompt.toStdString();
      EXPECT_EQ(adaptações(), antes);
    } else {
      EXPECT_TRUE(fake.boxes.empty());
      EXPECT_EQ(adaptações().size(), antes.size() + 1);
    }
    QFile temp(dados + QStringLiteral("/Temp.Mdb"));
    ASSERT_TRUE(temp.open(QIODevice::ReadOnly));
    EXPECT_EQ(temp.readAll(), QByteArray("pedidos exportados"));
    QFile cópia(dados + QStringLiteral("/Cópia do Banco de Dados.Zip"));
    ASSERT_TRUE(cópia.open(QIODevice::ReadOnly));
    EXPECT_EQ(cópia.readAll(), QByteArray("a cópia do usuário"));
    const QStringList restos = QDir(dados).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& nome : restos) {
      EXPECT_FALSE(nome.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) << nome.toStdString();
      EXPECT_FALSE(nome.endsWith(QStringLiteral(".dbt"), Qt::CaseInsensitive)) << nome.toStdString();
      EXPECT_FALSE(nome.startsWith(QStringLiteral(".descompactando"))) << nome.toStdString();
      EXPECT_NE(nome, QStringLiteral("TEMP.ZIP"));
    }
  }
}

}  // namespace
