// A new installation as a user meets it: the program folder as the build ships it, started for the
// first time (the databases are made and the program closes with message 25), then again (the
// first-start content is taken in, the login opens, and the main window shows a quotation and a
// background picture, ready for a game on the shipped questions).
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QProcess>
#include <memory>

#include "main/frmLogin.h"
#include "main/frmPrincipal.h"
#include "platform/desktop/desktop.h"
#include "quiz/frmJogo.h"
#include "quiz/frmPergunta.h"
#include "shared/ajuda.h"
#include "shared/estado.h"
#include "shared/mensagens.h"
#include "shared/tabelas.h"
#include "shared/tabelas_fixture.h"
#include "support/janelas_modais.h"
#include "support/program_folder.h"
#include "support/vigia.h"

namespace {

using namespace Funções_Públicas;

// Copies a folder of the built program folder into the test's own.
void copiaPasta(const QString& origem, const QString& destino) {
  QDir().mkpath(destino);
  QDirIterator arquivos(origem, QDir::Files);
  while (arquivos.hasNext()) {
    const QString arquivo = arquivos.next();
    QFile::copy(arquivo, destino + u'/' + arquivos.fileName());
  }
}

// The rows of a tab-separated content source (its header line left out).
QStringList linhasDe(const char* fonte) {
  QFile arquivo(QStringLiteral(QUIRIBO_SOURCE_DIR "/content/") + QString::fromUtf8(fonte));
  if (!arquivo.open(QIODevice::ReadOnly)) return {};
  QStringList linhas = QString::fromUtf8(arquivo.readAll()).split(u'\n', Qt::SkipEmptyParts);
  linhas.removeFirst();
  return linhas;
}

class NovaInstalaçãoTest : public testsupport::ProgramFolderTest, public tabelastest::Consultas {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    Reinicia_Estado_Compartilhado();
    Instala_Ganchos_das_Janelas();
    for (const char* pasta : {"Ajuda", "Ícones", "Sons"})
      copiaPasta(QStringLiteral(QUIRIBO_PROGRAM_DIR "/") + QString::fromUtf8(pasta), file(QString::fromUtf8(pasta)));
    QFile::copy(QStringLiteral(QUIRIBO_PROGRAM_DIR "/Configura_Page_Time_Out.reg"),
                file(QStringLiteral("Configura_Page_Time_Out.reg")));
  }
  void TearDown() override {
    principal.reset();
    Reinicia_Estado_Compartilhado();
    ProgramFolderTest::TearDown();
  }

  // A start of the program: true when it ended during the main window's load.
  bool inicia() {
    principal = std::make_unique<frmPrincipal>();
    try {
      principal->Load();
    } catch (const desktop::ProgramEnded&) {
      principal.reset();
      Reinicia_Estado_Compartilhado();  // what the end of the process leaves
      return true;
    }
    return false;
  }

  // Shows the main window; its first activation opens the login, passed by the supervisor.
  void entraComoSupervisor() {
    bool login_aberto = false;
    testsupport::Com_Janelas([&] { principal->show(); },
                             {[&](QWidget& janela) {
                               auto& login = dynamic_cast<frmLogin&>(janela);
                               login_aberto = true;
                               login.cboUsuário->setEditText(QStringLiteral("Supervisor"));
                               bool cancela = false;
                               login.cboUsuário_Validate(cancela);
                               login.txtSenha->setText(QStringLiteral("pravo"));
                               login.cmdOk_Click();
                             }});
    EXPECT_TRUE(login_aberto);
  }

  QStringList caixas() const {
    QStringList textos;
    for (const auto& caixa : fake.boxes) textos << caixa.prompt;
    return textos;
  }
  static QString mensagem(int n) { return Mensagem_Sistema(n) + QStringLiteral("!!!"); }

  std::unique_ptr<frmPrincipal> principal;
};

TEST_F(NovaInstalaçãoTest, TheFirstStartInstallsAndEndsTheSecondReachesTheLogin) {
  ASSERT_TRUE(inicia());
  EXPECT_EQ(caixas(), QStringList{mensagem(25)});
  EXPECT_TRUE(QFile::exists(file(QStringLiteral("Dados/Dados.Mdb"))));
  EXPECT_TRUE(QFile::exists(file(QStringLiteral("Dados/Manutenção.Mdb"))));

  fake.boxes.clear();
  ASSERT_FALSE(inicia());
  EXPECT_EQ(principal->windowTitle(), QStringLiteral("Quiribo v. 4.14.10"));
  entraComoSupervisor();
  EXPECT_EQ(var_Usuário_Atual, QStringLiteral("Supervisor"));
  EXPECT_EQ(caixas(), QStringList{});
}

TEST_F(NovaInstalaçãoTest, StartedTwiceItShowsAQuotationAndAPictureAndPlaysOnTheShippedQuestions) {
  for (const char* pacote : {"Temp.Mdb", "Temp.Zip"})
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUIRIBO_PACK_DIR "/") + QString::fromUtf8(pacote),
                            file(QStringLiteral("Dados/") + QString::fromUtf8(pacote))));
  ASSERT_TRUE(inicia());
  EXPECT_EQ(caixas(), QStringList{mensagem(25)});
  fake.boxes.clear();

  ASSERT_FALSE(inicia());
  entraComoSupervisor();
  EXPECT_EQ(caixas(), QStringList{});
  EXPECT_FALSE(QFile::exists(file(QStringLiteral("Dados/Temp.Mdb"))));
  EXPECT_FALSE(QFile::exists(file(QStringLiteral("Dados/Temp.Zip"))));

  EXPECT_FALSE(principal->txtRevelações_de_Deus->toPlainText().trimmed().isEmpty());
  EXPECT_FALSE(principal->imgFundo->pixmap().isNull());

  const QStringList perguntas = linhasDe("tblPergunta.tsv");
  EXPECT_EQ(conta(QStringLiteral("tblPergunta"), var_Conexão_Principal), perguntas.size());
  EXPECT_EQ(conta(QStringLiteral("tblRevelação"), var_Conexão_Principal), linhasDe("tblRevelação.tsv").size());

  // One player's first turn draws a shipped question with its four shipped answers.
  var_Tipo_Pergunta_Jogo = QStringLiteral("A");
  frmJogo jogo;
  jogo.Load();
  jogo.show();
  jogo.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&jogo));
  jogo.txtJogador[1]->setFocus();
  QTest::keyClicks(jogo.txtJogador[1], QStringLiteral("Ana"));
  QTest::keyClick(jogo.txtJogador[1], Qt::Key_Return);
  jogo.txtJogador[2]->setFocus();
  QTest::keyClick(jogo.txtJogador[2], Qt::Key_Return);

  QStringList respostas;
  for (auto* botão : jogo.optResposta) respostas << botão->text();
  respostas.sort();
  bool achada = false;
  for (const QString& linha : perguntas) {
    const QStringList campos = linha.split(u'\t');
    if (campos.value(0) != jogo.lblPergunta->text().trimmed()) continue;
    QStringList esperadas = campos.mid(1, 4);
    esperadas.sort();
    EXPECT_EQ(respostas, esperadas);
    achada = true;
  }
  EXPECT_TRUE(achada) << jogo.lblPergunta->text().toStdString();
}

// The lock file beside Dados.Mdb cannot serve: a folder at its name, or a file nobody may write
// (made immutable, which only root can do). The first start, the second start up to the login and
// a register's alteration each end with the error routine's box at once, instead of waiting for a
// lock that never comes, and change nothing: the next start, the file mended, goes as it would.
class ArquivoDeTravasInutilizável : public NovaInstalaçãoTest {
 protected:
  void TearDown() override {
    conserta();
    NovaInstalaçãoTest::TearDown();
  }
  // Puts the unusable lock file in place; false (with the reason) when this machine cannot.
  bool estraga(bool pasta, QString& motivo) {
    const QString nome = file(QStringLiteral("Dados/Dados.ldb"));
    QFile::remove(nome);
    if (pasta) return QDir().mkpath(nome);
    QFile arquivo(nome);
    if (!arquivo.open(QIODevice::WriteOnly)) return false;
    arquivo.close();
    const int rc = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), nome});
    if (rc != 0) {
      motivo = QStringLiteral("chattr +i is not possible here (it needs root and a file system that keeps the flag)");
      return false;
    }
    imutável_ = nome;
    return true;
  }
  void conserta() {
    if (!imutável_.isEmpty()) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), imutável_});
    imutável_.clear();
    const QString nome = file(QStringLiteral("Dados/Dados.ldb"));
    QDir(nome).removeRecursively();
    QFile::remove(nome);
  }
  // One error box of the error routine, and the program ended.
  void esperaErroDoArquivo() {
    ASSERT_EQ(caixas().size(), 1) << caixas().join(u'\n').toStdString();
    EXPECT_EQ(fake.boxes[0].style & 0xF0, desktop::vbCritical);
    EXPECT_EQ(fake.ends.size(), 1u);
    EXPECT_EQ(fake.sleptMs, 0);
  }
  static int execuçõesDoSupervisor() {
    auto rs = var_Conexão_Principal->Execute(QStringLiteral("Select * From tblUsuário Where Usuário = 'Supervisor'"));
    return rs->EOF_() ? -1 : rs->Fields("Quantidade_Execuções").Value().toInt();
  }
  QString imutável_;
};

TEST_F(ArquivoDeTravasInutilizável, TheFirstStartTheLoginAndAnAlterationEndWithAnErrorAtOnce) {
  for (const bool pasta : {true, false}) {
    SCOPED_TRACE(pasta ? "a folder at the lock file's name" : "an immutable lock file");
    QString motivo;
    if (!estraga(pasta, motivo)) {
      if (!motivo.isEmpty()) {
        std::printf("[  SKIPPED ] the immutable case: %s\n", qPrintable(motivo));
        continue;
      }
      FAIL() << "the lock file could not be spoilt";
    }
    const testsupport::Vigia vigia(fake, std::chrono::seconds(60));

    // The first start.
    fake.boxes.clear();
    fake.ends.clear();
    fake.sleptMs = 0;
    ASSERT_TRUE(inicia());
    esperaErroDoArquivo();
    conserta();
    fake.boxes.clear();
    fake.ends.clear();
    ASSERT_TRUE(inicia());
    EXPECT_EQ(caixas(), QStringList{mensagem(25)});

    // The second start, up to the login: the user's run counter stays.
    ASSERT_FALSE(inicia());
    const int execuções = execuçõesDoSupervisor();
    principal.reset();
    Reinicia_Estado_Compartilhado();
    ASSERT_TRUE(estraga(pasta, motivo));
    fake.boxes.clear();
    fake.ends.clear();
    fake.sleptMs = 0;
    // A name the programs refuse to use ends the start itself; a file that cannot be written, the
    // login's count.
    if (!inicia()) {
      frmLogin login(principal.get());
      EXPECT_THROW(login.Load(), desktop::ProgramEnded);
    }
    esperaErroDoArquivo();
    principal.reset();
    Reinicia_Estado_Compartilhado();
    conserta();
    ASSERT_FALSE(inicia());
    EXPECT_EQ(execuçõesDoSupervisor(), execuções);

    // A register's alteration: the question stays as stored.
    var_Usuário_Atual = QStringLiteral("Supervisor");
    testsupport::Insere_Linha(QStringLiteral("tblPergunta"), {{"Pergunta", QStringLiteral("Quem construiu a arca?")},
                                                 {"Resposta_Correta", QStringLiteral("Noé")},
                                                 {"Resposta_Incorreta_1", QStringLiteral("Moisés")},
                                                 {"Resposta_Incorreta_2", QStringLiteral("Davi")},
                                                 {"Resposta_Incorreta_3", QStringLiteral("Jonas")},
                                                 {"Tipo", QStringLiteral("B")},
                                                 {"Já_Comparada", false},
                                                 {"Já_Verificada", false},
                                                 {"Pergunta_Original", QStringLiteral(" ")}});
    principal.reset();
    Reinicia_Estado_Compartilhado();
    ASSERT_FALSE(inicia());
    var_Usuário_Atual = QStringLiteral("Supervisor");
    ASSERT_TRUE(estraga(pasta, motivo));
    fake.boxes.clear();
    fake.ends.clear();
    fake.sleptMs = 0;
    {
      frmPergunta janela;
      janela.Load();
      EXPECT_THROW(janela.cmdAlteração_Click(), desktop::ProgramEnded);
    }
    esperaErroDoArquivo();
    principal.reset();
    Reinicia_Estado_Compartilhado();
    conserta();
    ASSERT_FALSE(inicia());
    EXPECT_EQ(conta(QStringLiteral("tblPergunta"), var_Conexão_Principal), 1);
    principal.reset();
    Reinicia_Estado_Compartilhado();
    // The next case starts from a new installation.
    for (const char* banco : {"Dados/Dados.Mdb", "Dados/Manutenção.Mdb"}) QFile::remove(file(QString::fromUtf8(banco)));
  }
}

}  // namespace
