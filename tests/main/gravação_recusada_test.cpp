// Saves outside the registers' own road, and a register's inclusion, whose commit another program
// refuses: it reads Dados.Mdb (a report, a compaction, a copy on a shared folder) past the busy
// time-out at the moment of the commit. Each case: the refusal told once, no success told, memory
// and screen as stored, and the database free for a plain writer at once afterwards.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cctype>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <ostream>
#include <sqlite3.h>
#include <string>

#include "database/atualizações.h"
#include "database/frmAtualiza_Versão.h"
#include "main/frmConfiguração.h"
#include "main/frmLogin.h"
#include "main/frmUsuário.h"
#include "main/usuario_fixture.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "platform/desktop/flexgrid.h"
#include "quiz/frmJogo.h"
#include "quiz/frmPergunta.h"
#include "quiz/frmVerifica_Pergunta.h"
#include "shared/fundo.h"
#include "shared/permissão.h"
#include "shared/principal_fixture.h"
#include "shared/senha.h"
#include "shared/tabelas.h"
#include "support/child_process.h"
#include "support/escritor_livre.h"

namespace {

using namespace Funções_Públicas;

// Declared ahead because the two types need each other: the steps in Recusa take the fixture by
// reference, and the fixture is parameterised by Recusa.
class GravaçãoRecusada;

struct Recusa {
  // Also the source of the test's name, with everything but letters and digits dropped, so two
  // cases must still differ after that.
  const char* nome;
  // Before the reader comes: the windows open, the row on screen.
  std::function<void(GravaçãoRecusada&)> prepara;
  // The save; it calls prende() where the reader comes in (before its commit).
  std::function<void(GravaçãoRecusada&)> age;
  // Memory and screen against what is stored, once the reader is gone.
  std::function<void(GravaçãoRecusada&)> confere;
  // Each text is searched for inside the boxes shown, so a fragment is enough. An empty list skips
  // the check.
  QStringList sucessos;  // texts that would tell the save as done
  bool nova_operação = false;  // the window goes on into an operation of its own (a transaction open)
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const Recusa& r, std::ostream* os) { *os << r.nome; }

// Runs one Recusa at a time. The fixture owns the windows a case opens and the reader process, so
// that TearDown can clear up even when an assertion cuts a step short. The steps are lambdas
// outside the class, which is why the inherited helpers are made public here.
class GravaçãoRecusada : public usuariotest::UsuarioTest, public ::testing::WithParamInterface<Recusa> {
 public:
  // What the cases use of the fixtures.
  using UsuarioTest::boxes;
  using UsuarioTest::clica;
  using UsuarioTest::doUsuário;
  using UsuarioTest::entra;
  using UsuarioTest::inserePermissão;
  using UsuarioTest::insereUsuário;
  using UsuarioTest::manutenções;
  using UsuarioTest::message;
  using UsuarioTest::mostraAtiva;
  using UsuarioTest::permissões;
  using tabelastest::Consultas::conta;
  using testsupport::ProgramFolderTest::fake;
  using testsupport::ProgramFolderTest::file;

  void SetUp() override {
    UsuarioTest::SetUp();
    // Taken before a case can shorten the time-out; solta() and TearDown() both put this value
    // back.
    espera_ = ado::busyTimeoutMs();
    principal = std::make_unique<principaltest::frmPrincipal>();
    var_Janela_Principal = principal.get();
    entra(QStringLiteral("Supervisor"));
  }
  void TearDown() override {
    // The reader goes first, since a case that stopped halfway may still have it running and
    // holding the database. Then the windows are destroyed, then the main window they were opened
    // under, and the base fixture clears up last.
    solta();
    ado::setBusyTimeoutMs(espera_);
    usuário.reset();
    configuração.reset();
    jogo.reset();
    verifica.reset();
    pergunta.reset();
    var_Janela_Principal = nullptr;
    principal.reset();
    var_Principal_Ativada = false;
    // The environment belongs to the whole process, so the drives set by marca() would otherwise
    // still be there for the next test.
    qunsetenv("QUIRIBO_UNIDADES");
    UsuarioTest::TearDown();
  }

  // The reader comes in, with a busy time-out short enough for the commit to give up soon.
  void prende() {
    // A second call while a reader is running does nothing, so there is at most one reader to
    // release.
    if (leitor) return;
    ado::setBusyTimeoutMs(200);
    leitor = testsupport::Inicia_Leitor(App::File(QStringLiteral("Dados/Dados.Mdb")));
    // Starting the process is not enough. The save may go on only once the reader has printed
    // READY, or the commit could get through before the reader is there.
    ASSERT_TRUE(testsupport::waitForLine(*leitor, QStringLiteral("READY"))) << leitor->readAllStandardError().toStdString();
  }
  // Ends the reader by the word "fim" and the end of its input, waits up to ten seconds for it to
  // exit, and restores the usual time-out for the checks that follow. Without a reader it does
  // nothing, so the test body and TearDown() can both call it.
  void solta() {
    if (!leitor) return;
    leitor->write("fim\n");
    leitor->closeWriteChannel();
    leitor->waitForFinished(10000);
    leitor.reset();
    ado::setBusyTimeoutMs(espera_);
  }
  bool prendeu() const { return leitor != nullptr; }

  QVariant valor(const QString& consulta) { return adotest::scalar(var_Conexão_Quaternária, consulta); }
  // The boxes that tell the database was held by another.
  QStringList recusas() const { return boxes().filter(QStringLiteral("bloquead")); }

  // The maker's marker on the first of two drives (the question check runs only there).
  void marca() {
    QDir(file(QStringLiteral("unidades"))).mkpath(QStringLiteral("c/Instala/Utilitários"));
    QDir(file(QStringLiteral("unidades"))).mkpath(QStringLiteral("d"));
    QFile marcador(file(QStringLiteral("unidades/c/Instala/Utilitários/Norvale2.Jpg")));
    ASSERT_TRUE(marcador.open(QIODevice::WriteOnly));
    // Two folders of the test's own directory stand for the drives, joined by a colon. The
    // variable has to be set before the window that looks for the marker is loaded.
    qputenv("QUIRIBO_UNIDADES",
            (file(QStringLiteral("unidades/c")) + u':' + file(QStringLiteral("unidades/d"))).toUtf8());
  }
  // Inserts a complete question and returns the value insere() gives, which the question check
  // uses as Código_Pergunta. By default the question is not yet reviewed, so a review will offer
  // it.
  int inserePergunta(const QString& texto, bool verificada = false) {
    return insere(QStringLiteral("tblPergunta"), {{"Pergunta", texto},
                                                  {"Resposta_Correta", QStringLiteral("Certa")},
                                                  {"Resposta_Incorreta_1", QStringLiteral("Um")},
                                                  {"Resposta_Incorreta_2", QStringLiteral("Dois")},
                                                  {"Resposta_Incorreta_3", QStringLiteral("Três")},
                                                  {"Tipo", QStringLiteral("G")},
                                                  {"Já_Comparada", false},
                                                  {"Já_Verificada", verificada},
                                                  {"Pergunta_Original", QStringLiteral(" ")}});
  }
  // Reads from the open user register, so abreUsuário() must have run before.
  QString célula(int linha, int coluna) { return usuário->flxPermissão_de_Acesso->TextMatrix(linha, coluna); }
  // Takes the same coordinates as célula(), where row 0 is the heading. The grid's items do not
  // count the heading, hence linha - 1: clicaCélula(1, 4) clicks item (0, 4).
  void clicaCélula(int linha, int coluna) {
    desktop::FlexGrid& grade = *usuário->flxPermissão_de_Acesso;
    // Scrolling comes first because the rectangle is relative to the visible part of the grid; a
    // cell out of view would give a point the click could not reach.
    grade.scrollToItem(grade.item(linha - 1, coluna));
    const QRect área = grade.visualItemRect(grade.item(linha - 1, coluna));
    ASSERT_TRUE(área.isValid());
    QTest::mouseClick(grade.viewport(), Qt::LeftButton, {}, área.center());
  }
  // The user register on the user with that code, as a search would leave it.
  void abreUsuário(int código) {
    usuário = std::make_unique<frmUsuário>();
    usuário->Load();
    mostraAtiva(*usuário);
    // Seek looks the value up in the current index, so the index on the user's code must be chosen
    // first. Exibir_Campos then brings the row found to the screen.
    var_Tabela_Principal->setIndex(QStringLiteral("idxCódigo_Usuário"));
    var_Tabela_Principal->Seek(código);
    usuário->Exibir_Campos();
  }
  // Types as a user does: focus, text, then Return.
  static void digitaEmFrente(QWidget* caixa, const QString& texto) {
    caixa->setFocus();
    // In a one-line box the selection makes the typing replace the old text. A box of another
    // kind, such as the QPlainTextEdit of a question, gets the text added at its cursor.
    if (auto* linha = qobject_cast<QLineEdit*>(caixa)) linha->selectAll();
    digita(caixa, texto);
    QTest::keyClick(caixa, Qt::Key_Return);
  }
  // The next turn's chance: the first question not shown yet, its answers in stored order.
  void próximaRodada() {
    // Values left over from an earlier turn would be drawn first and shift all five, so the queue
    // is emptied before it is filled.
    fake.rndValues.clear();
    // The first value, 0, picks the question. The other four are the midpoints of the quarters of
    // the range 0 to 1, so with four answers they fall on the first, second, third and fourth
    // place, well away from the borders where rounding could matter.
    fake.rndValues.insert(fake.rndValues.end(), {0.0f, 0.125f, 0.375f, 0.625f, 0.875f});
  }
  // One text for each answer button, in button order. Buttons without an answer give empty
  // strings, so a turn with no question yields four empty strings and not an empty list.
  QStringList respostas() const {
    QStringList textos;
    for (QRadioButton* r : jogo->optResposta) textos << r->text();
    return textos;
  }

  std::unique_ptr<principaltest::frmPrincipal> principal;
  std::unique_ptr<frmConfiguração> configuração;
  std::unique_ptr<frmUsuário> usuário;
  std::unique_ptr<frmJogo> jogo;
  std::unique_ptr<frmVerifica_Pergunta> verifica;
  std::unique_ptr<frmPergunta> pergunta;
  int código = 0;       // a row the case works on
  // A QVariant because the cases keep different things in it: a folder, an execution count or a
  // window title.
  QVariant guardado;    // a value as stored before the save

 private:
  // Null means that no reader is in; prende(), solta() and prendeu() all go by this.
  std::unique_ptr<QProcess> leitor;
  int espera_ = 0;
};

// The order matters: prepare, drop the boxes of the preparation, save with the reader in, release
// the reader, and then judge. The common checks come before the case's own, because confere may
// carry on using the program and so change the boxes, the transactions and the data.
TEST_P(GravaçãoRecusada, IsToldOnceAndLeavesMemoryAndScreenAsStored) {
  const Recusa& r = GetParam();
  r.prepara(*this);
  // A failed ASSERT inside a lambda leaves only that lambda, so the test has to stop itself here
  // before acting on a half-prepared state.
  if (HasFatalFailure()) return;
  fake.boxes.clear();
  r.age(*this);
  // Guards against a case that proves nothing: if the save never reached the point where prende()
  // is called, no refusal was put to the test.
  ASSERT_TRUE(prendeu()) << "the reader never came";
  // Must come before the checks, so that any lock found from here on is the program's own and not
  // the reader's.
  solta();

  // Exactly one: zero would mean a silent loss, two that the same refusal was told at two levels.
  EXPECT_EQ(recusas().size(), 1) << boxes().join(u'\n').toStdString();
  for (const QString& sucesso : r.sucessos)
    EXPECT_TRUE(boxes().filter(sucesso).isEmpty()) << sucesso.toStdString();
  // A transaction left open would carry the refused changes into the next save. The question check
  // is exempt, since its window goes straight on to offer the question again inside a new
  // transaction.
  if (!r.nova_operação)
    for (const auto& c : {var_Conexão_Principal, var_Conexão_Secundária, var_Conexão_Terciária,
                          var_Conexão_Quaternária, var_Conexão_Temporária})
      EXPECT_FALSE(c->InTransaction());
  // Asked of every case, even one with a transaction open: that transaction must not yet hold a
  // lock that keeps another writer out.
  EXPECT_TRUE(testsupport::Escritor_Livre(App::File(QStringLiteral("Dados/Dados.Mdb"))));
  r.confere(*this);
}

// Sets the stored version back to 1.8.1, so that the next start finds an installation to do.
const QString Versão_Antiga = QStringLiteral("Update tblConfigur Set Versão_Maior = 1, Versão_Menor = 8, Versão_Revisão = 1");
// Gives the three stored parts joined by a bar, for example "1|8|1".
QString Versão_Guardada(GravaçãoRecusada& t) {
  QStringList partes;
  for (const char* coluna : {"Versão_Maior", "Versão_Menor", "Versão_Revisão"})
    partes << t.valor(QStringLiteral("Select %1 From tblConfigur").arg(QString::fromUtf8(coluna))).toString();
  return partes.join(u'|');
}

// Each entry gives the name, prepara, age, confere, the success texts and, where needed,
// nova_operação. The outer lambdas capture nothing; what one step leaves for the next goes through
// the fixture's fields or the program's global variables.
const Recusa Recusas[] = {
    {"the end of an installation",
     [](GravaçãoRecusada& t) {
       var_Conexão_Principal->Execute(Versão_Antiga);
       // The old version has to be written while the connection is open. Closing the connections
       // and resetting the shared state then makes Executa_Início begin like a fresh run of the
       // program.
       testsupport::Fecha_Conexões();
       Reinicia_Estado_Compartilhado();
     },
     [](GravaçãoRecusada& t) {
       // The hook is called with the threshold of each step done. Comparing it with that of the
       // last step lets all the steps run first, so the reader meets the end of the installation
       // and not its middle.
       const std::int32_t último = Passos_de_Atualização().back().limiar;
       const testsupport::Partida partida = testsupport::Executa_Início([&](frmAtualiza_Versão& janela) {
         janela.Após_Passo = [&](std::int32_t limiar) {
           if (limiar == último) t.prende();
         };
       });
       // The work stops whole: the program ends, to be started again.
       EXPECT_TRUE(partida.encerrou);
     },
     [](GravaçãoRecusada& t) {
       // Still the old version although all the steps had run: the installation is kept whole or
       // not at all.
       EXPECT_EQ(Versão_Guardada(t), QStringLiteral("1|8|1"));
       // The next start installs, and tells it once.
       testsupport::Fecha_Conexões();
       Reinicia_Estado_Compartilhado();
       // Drops the refusal, so that the exact comparison below sees just the boxes of the second
       // start.
       t.fake.boxes.clear();
       const testsupport::Partida partida = testsupport::Executa_Início();
       EXPECT_TRUE(partida.encerrou);
       EXPECT_EQ(t.boxes(), QStringList{GravaçãoRecusada::message(25)});
       EXPECT_EQ(Versão_Guardada(t), QStringLiteral("4|14|10"));
     },
     {QStringLiteral("instalada com sucesso")}},

    {"the configuration window",
     [](GravaçãoRecusada& t) {
       t.configuração = std::make_unique<frmConfiguração>();
       t.configuração->Load();
       t.mostraAtiva(*t.configuração);
       // Both the box and the variable must start as true. Otherwise unticking would change
       // nothing, and the checks afterwards could not tell a refused save from a completed one.
       ASSERT_TRUE(t.configuração->chkMonitora_Log_das_Atividades->isChecked());
       ASSERT_TRUE(var_Registra_Atividades);
       t.configuração->chkMonitora_Log_das_Atividades->setChecked(false);
     },
     [](GravaçãoRecusada& t) {
       t.prende();
       t.clica(t.configuração->cmdOk);
     },
     [](GravaçãoRecusada& t) {
       EXPECT_TRUE(t.valor(QStringLiteral("Select Monitora_Log_das_Atividades From tblConfigur")).toBool());
       EXPECT_TRUE(var_Registra_Atividades);
       // The audit row of the attempt stays.
       EXPECT_EQ(t.manutenções().filter(QStringLiteral("Alterando Configur")).size(), 1);
     },
     {}},

    {"the background picture",
     [](GravaçãoRecusada& t) {
       // The folder is never created, so both library paths of the user lead nowhere. The check
       // afterwards expects this same path still stored.
       t.guardado = t.file(QStringLiteral("não existe"));
       var_Conexão_Quaternária->Execute(
           QStringLiteral("Update tblUsuário Set Biblioteca_Imagens_Local = '%1', Biblioteca_Imagens_Rede = '%1' "
                          "Where Usuário = 'Supervisor'")
               .arg(t.guardado.toString()));
       var_Principal_Ativada = true;
     },
     [](GravaçãoRecusada& t) {
       t.prende();
       Muda_Fundo_Tela();
     },
     [](GravaçãoRecusada& t) {
       EXPECT_EQ(t.doUsuário(QStringLiteral("Supervisor"), QStringLiteral("Biblioteca_Imagens_Local")), t.guardado);
       EXPECT_EQ(t.boxes().filter(Mensagem_Sistema(29)).size(), 1);
     },
     {}},

    {"the rights of a window",
     [](GravaçãoRecusada& t) {
       // The four letters stand for inclusion, change, exclusion and consultation, in that order.
       // "TFTF" must therefore give true, false, true, false in the variables checked below,
       // although the commit is refused.
       t.inserePermissão(QStringLiteral("frmPergunta"), QStringLiteral("Supervisor"), "TFTF");
       var_Rotina_Atual = QStringLiteral("frmPergunta");
     },
     [](GravaçãoRecusada& t) {
       t.prende();
       Verifica_Permissão_De_Acesso();
     },
     [](GravaçãoRecusada& t) {
       // Comparing the whole list also catches a duplicated or a missing row, not just changed
       // letters.
       EXPECT_EQ(t.permissões(QStringLiteral("Supervisor")), QStringList{QStringLiteral("frmPergunta|TFTF")});
       EXPECT_TRUE(var_Permite_Inclusão);
       EXPECT_FALSE(var_Permite_Alteração);
       EXPECT_TRUE(var_Permite_Exclusão);
       EXPECT_FALSE(var_Permite_Consulta);
     },
     {}},

    {"the permission grid",
     [](GravaçãoRecusada& t) {
       t.código = t.insereUsuário(QStringLiteral("Ana"), QStringLiteral("ana123"));
       t.inserePermissão(QStringLiteral("frmUsuário"), QStringLiteral("Ana"), "FTFT");
       t.abreUsuário(t.código);
       t.clica(t.usuário->cmdAlteração);
       ASSERT_TRUE(t.usuário->fraPermissão->isEnabled());
       t.clicaCélula(1, 4);
       // The click has changed the screen while "FTFT" is still stored, so there is a difference
       // for the refusal to undo. The two leading blanks are part of the cell's text.
       ASSERT_EQ(t.célula(1, 4), QStringLiteral("  NÃO"));
     },
     [](GravaçãoRecusada& t) {
       t.prende();
       t.clica(t.usuário->cmdOk);
     },
     [](GravaçãoRecusada& t) {
       EXPECT_EQ(t.permissões(QStringLiteral("Ana")), QStringList{QStringLiteral("frmUsuário|FTFT")});
       EXPECT_EQ(t.célula(1, 4), QStringLiteral("  Sim"));
       // The title shows that the window has left the change and is back in consultation, on the
       // same user.
       EXPECT_EQ(t.usuário->windowTitle(), QStringLiteral("Consulta do Usuário %1").arg(t.código));
     },
     {}},

    {"the login counter",
     [](GravaçãoRecusada& t) {
       t.guardado = t.doUsuário(QStringLiteral("Supervisor"), QStringLiteral("Quantidade_Execuções"));
       // Emptied so that finding "Supervisor" there afterwards proves that this login set it, and
       // not the one made in SetUp().
       var_Usuário_Atual.clear();
     },
     [](GravaçãoRecusada& t) {
       frmLogin janela(t.principal.get());
       janela.Load();
       janela.cboUsuário->setEditText(QStringLiteral("Supervisor"));
       bool cancela = false;
       // Called directly, as no focus moves here to trigger it. It reports a rejected name through
       // cancela, which must stay false for the login to go on.
       janela.cboUsuário_Validate(cancela);
       ASSERT_FALSE(cancela);
       janela.txtSenha->setText(QStringLiteral("pravo"));
       // Cleared a second time because this window is loaded and validated within the save step,
       // after the test body has already cleared the boxes.
       t.fake.boxes.clear();
       // Called as late as possible, so that just the work of cmdOk_Click meets the reader and not
       // the loading of the window.
       t.prende();
       janela.cmdOk_Click();
     },
     [](GravaçãoRecusada& t) {
       EXPECT_EQ(t.doUsuário(QStringLiteral("Supervisor"), QStringLiteral("Quantidade_Execuções")), t.guardado);
       EXPECT_EQ(var_Usuário_Atual, QStringLiteral("Supervisor"));  // the password was right
     },
     {}},

    {"a password change",
     [](GravaçãoRecusada& t) {
       t.código = t.insereUsuário(QStringLiteral("Ana"), QStringLiteral("ana123"));
       // Ana herself is logged in, so the case covers a user changing her own password.
       t.entra(QStringLiteral("Ana"));
       t.abreUsuário(t.código);
       t.clica(t.usuário->cmdAlteração, QStringLiteral("ana123"));
       ASSERT_EQ(t.usuário->windowTitle(), QStringLiteral("Alteração do Usuário %1").arg(t.código));
       t.digitaEmFrente(t.usuário->txtSenha, QStringLiteral("nova1"));
       t.digitaEmFrente(t.usuário->txtSenha_Confirmação, QStringLiteral("nova1"));
     },
     [](GravaçãoRecusada& t) {
       t.prende();
       t.clica(t.usuário->cmdOk);
     },
     [](GravaçãoRecusada& t) {
       const int senha = Codifica_Senha(QStringLiteral("ana123"));
       EXPECT_EQ(t.doUsuário(QStringLiteral("Ana"), QStringLiteral("Senha")).toInt(), senha);
       // The box shows the encoded number as stored, not the typed text. Finding "nova1" or its
       // code here would mean that the screen kept the refused password.
       EXPECT_EQ(t.usuário->txtSenha->text(), QString::number(senha));
       EXPECT_EQ(t.usuário->windowTitle(), QStringLiteral("Consulta do Usuário %1").arg(t.código));
     },
     {}},

    {"a game turn",
     [](GravaçãoRecusada& t) {
       t.inserePergunta(QStringLiteral("Primeira?"));
       t.inserePergunta(QStringLiteral("Segunda?"));
       var_Tipo_Pergunta_Jogo = QStringLiteral("A");
       t.jogo = std::make_unique<frmJogo>();
       t.jogo->Load();
       t.mostraAtiva(*t.jogo);
       // Filled after the window is open, so that the opening cannot use up the values meant for
       // the first turn.
       t.próximaRodada();
     },
     [](GravaçãoRecusada& t) {
       t.prende();
       // The names, then an empty box: the first turn starts.
       t.digitaEmFrente(t.jogo->txtJogador[1], QStringLiteral("Ana"));
       t.jogo->txtJogador[2]->setFocus();
       QTest::keyClick(t.jogo->txtJogador[2], Qt::Key_Return);
     },
     [](GravaçãoRecusada& t) {
       // No question to answer, none recorded as shown.
       EXPECT_EQ(t.conta(QStringLiteral("tblPergunta_Já_Mostrada"), var_Conexão_Quaternária), 0);
       EXPECT_TRUE(t.jogo->lblPergunta->text().isEmpty()) << t.jogo->lblPergunta->text().toStdString();
       EXPECT_EQ(t.respostas(), QStringList(4, QString()));
       // The next turn draws among the questions not shown yet, and records what it shows.
       t.fake.boxes.clear();
       // The refused turn may have used up its draws, so the same five values are queued again.
       t.próximaRodada();
       QCheckBox* pula = t.jogo->chkAjuda[0];
       // A QCheckBox reacts on its indicator and text, not on the empty space to the right, so the
       // click goes near the left edge at half height.
       QTest::mouseClick(pula, Qt::LeftButton, {}, QPoint(8, pula->height() / 2));
       // The draw of 0 takes the first question not shown. Getting "Primeira?" proves that the
       // refused turn did not leave it marked as shown.
       EXPECT_EQ(t.jogo->lblPergunta->text(), QStringLiteral("Primeira?"));
       EXPECT_EQ(t.respostas().filter(QStringLiteral("Certa")).size(), 1);
       EXPECT_EQ(t.conta(QStringLiteral("tblPergunta_Já_Mostrada"), var_Conexão_Quaternária), 1);
       EXPECT_TRUE(t.recusas().isEmpty());
     },
     {}},

    {"the question check",
     [](GravaçãoRecusada& t) {
       // Needed before the window is loaded, since the check depends on the marker being found.
       t.marca();
       t.código = t.inserePergunta(QStringLiteral("Segunda?"));
       t.verifica = std::make_unique<frmVerifica_Pergunta>();
       t.verifica->Load();
       t.mostraAtiva(*t.verifica);
       // The one question not reviewed: its save would end the review.
       t.clica(t.verifica->cmdVerifica_Coerência);
       ASSERT_EQ(t.verifica->txtPergunta->toPlainText(), QStringLiteral("Segunda?"));
       // Differs from the stored "Um", so the checks can tell whether the edit was kept or undone.
       t.verifica->txtResposta_Incorreta_1->setText(QStringLiteral("outra"));
     },
     [](GravaçãoRecusada& t) {
       t.prende();
       t.clica(t.verifica->cmdOk);
     },
     [](GravaçãoRecusada& t) {
       // The common tail of both queries, tied to the one question of this case.
       const QString onde = QStringLiteral(" From tblPergunta Where Código_Pergunta = %1").arg(t.código);
       EXPECT_FALSE(t.valor(QStringLiteral("Select Já_Verificada") + onde).toBool());
       EXPECT_EQ(t.valor(QStringLiteral("Select Resposta_Incorreta_1") + onde).toString(), QStringLiteral("Um"));
       // The review goes on: the same question is offered again, as it is stored.
       EXPECT_TRUE(t.verifica->isVisible());
       EXPECT_EQ(t.verifica->txtPergunta->toPlainText(), QStringLiteral("Segunda?"));
       EXPECT_EQ(t.verifica->txtResposta_Incorreta_1->text(), QStringLiteral("Um"));
       EXPECT_EQ(t.verifica->windowTitle(), QStringLiteral("Alteração da Pergunta %1").arg(t.código));
       // And now goes through, to the end of the review.
       t.verifica->txtResposta_Incorreta_1->setText(QStringLiteral("outra"));
       // The same save with the reader gone and the usual time-out back. As this was the last
       // question to review, success also closes the window.
       t.clica(t.verifica->cmdOk);
       EXPECT_TRUE(t.valor(QStringLiteral("Select Já_Verificada") + onde).toBool());
       EXPECT_FALSE(t.verifica->isVisible());
     },
     {},
     true},

    {"a register's inclusion",
     [](GravaçãoRecusada& t) {
       t.inserePergunta(QStringLiteral("Primeira?"));
       t.inserePergunta(QStringLiteral("Segunda?"));
       t.pergunta = std::make_unique<frmPergunta>();
       t.pergunta->Load();
       t.mostraAtiva(*t.pergunta);
       // The case does not assume which of the two questions the register opens on; it keeps the
       // title to compare after the refusal.
       t.guardado = t.pergunta->windowTitle();
       ASSERT_TRUE(t.guardado.toString().startsWith(QStringLiteral("Consulta da Pergunta ")));
       t.clica(t.pergunta->cmdInclusão);
       ASSERT_EQ(t.pergunta->windowTitle(), QStringLiteral("Inclusão de Perguntas"));
       t.digitaEmFrente(t.pergunta->txtPergunta, QStringLiteral("Terceira?"));
       t.digitaEmFrente(t.pergunta->txtResposta_Correta, QStringLiteral("certa"));
       t.digitaEmFrente(t.pergunta->txtResposta_Incorreta_1, QStringLiteral("um"));
       t.digitaEmFrente(t.pergunta->txtResposta_Incorreta_2, QStringLiteral("dois"));
       t.digitaEmFrente(t.pergunta->txtResposta_Incorreta_3, QStringLiteral("três"));
       ASSERT_TRUE(t.pergunta->cmdOk->isEnabled());
     },
     [](GravaçãoRecusada& t) {
       t.prende();
       t.clica(t.pergunta->cmdOk);
     },
     [](GravaçãoRecusada& t) {
       // Still the two questions inserted in the preparation; a third would be the refused one.
       EXPECT_EQ(t.conta(QStringLiteral("tblPergunta"), var_Conexão_Quaternária), 2);
       EXPECT_EQ(t.pergunta->windowTitle(), t.guardado.toString());
       // The title ends in the question's code. With two questions in a new table, an ending of 1
       // means "Primeira?", and otherwise "Segunda?" must be on screen.
       const bool primeira = t.guardado.toString().endsWith(u'1');
       EXPECT_EQ(t.pergunta->txtPergunta->toPlainText(),
                 primeira ? QStringLiteral("Primeira?") : QStringLiteral("Segunda?"));
     },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Todas, GravaçãoRecusada, ::testing::ValuesIn(Recusas),
                         [](const ::testing::TestParamInfo<Recusa>& info) {
                           std::string nome;
                           // GoogleTest does not accept blanks or apostrophes in test names, so "a
                           // register's inclusion" becomes "aregistersinclusion". The cast to
                           // unsigned char is needed because isalnum is undefined for negative
                           // values, which a plain char may hold.
                           for (const char* c = info.param.nome; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) nome += *c;
                           return nome;
                         });

}  // namespace
