// The question checks driven as the maker would, on databases installed by the start-up run: the
// marker and the rights at opening, the duplicate check with its boxes answered by a script, the
// coherence review, and another copy of the program holding or deleting a question.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "main/usuario_fixture.h"
#include "platform/ado/ado.h"
#include "platform/desktop/app.h"
#include "quiz/frmVerifica_Pergunta.h"
#include "shared/janela_cadastro.h"
#include "shared/tabelas.h"
#include "support/child_process.h"
#include "support/disco_pequeno.h"

using namespace Funções_Públicas;

namespace {

const QString CR2 = QStringLiteral("\r\r");
const QString Pedido = QStringLiteral("Rozirae a palavra a ser pesquisada para a pergunta: \r\r");

// Another copy of the program on the same Dados: "trava" holds the question of the given code and
// waits for "fim"; "exclui" deletes it and ends.
CHILD_ROUTINE("verifica-outra-cópia") {
  auto conexão = ado::make_connection();
  conexão->Open(tabelastest::connectionString(args.value(0), "Dados.Mdb"));
  auto tabela = ado::make_recordset();
  tabela->Open("tblPergunta", conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  // Seek works only on a table opened directly and with its index chosen, so both come before it.
  tabela->setIndex(QStringLiteral("idxCódigo_Pergunta"));
  tabela->Seek(args.value(2).toInt());
  if (args.value(1) == QStringLiteral("exclui")) {
    tabela->Delete();
    return 0;
  }
  // Writing the field's own value back starts an edit without altering the content, and
  // pessimistic locking takes the lock at that moment. With no Update after it the edit stays
  // open, so the question is held until the routine ends.
  tabela->Fields(0).setValue(tabela->Fields(0).Value());
  std::printf("READY\n");
  // Output to a pipe is buffered; without the flush the parent would go on waiting for READY,
  // which is printed only once the lock is held.
  std::fflush(stdout);
  std::string linha;
  // A closed input ends the loop as well, so the copy does not outlive a parent that never sends
  // the word.
  while (std::getline(std::cin, linha))
    if (linha == "fim") break;
  return 0;
}

// Gives each test a logged-in supervisor, pretended drives and, on request, a second process
// working on the same questions. Most tests call marca before abre, because the window settles
// which runs it offers when it opens. The duplicate check runs to its end or its cancelling inside
// one click, so the answers to its boxes and word requests must be queued beforehand, and whatever
// has to happen in the middle goes into onEvents or onBox. Afterwards daPergunta reads the table
// and ligados the buttons.
class VerificaPergunta : public usuariotest::UsuarioTest {
 protected:
  void SetUp() override {
    UsuarioTest::SetUp();
    entra(QStringLiteral("Supervisor"));
  }
  void TearDown() override {
    // The copy holding a question is told to stop first, so that its lock is gone before the
    // window and the databases are torn down. The closed channel is a second signal for it, and
    // both waits have a limit.
    if (outra) {
      outra->write("fim\n");
      outra->waitForBytesWritten(5000);
      outra->closeWriteChannel();
      outra->waitForFinished(10000);
    }
    janela.reset();
    // The environment belongs to the whole process; a variable left behind would point the next
    // test at drives already deleted.
    qunsetenv("QUIRIBO_UNIDADES");
    UsuarioTest::TearDown();
  }

  // The maker's marker on the first of two drives.
  void marca() {
    QDir(unidades.path()).mkpath(QStringLiteral("c/Instala/Utilitários"));
    QDir(unidades.path()).mkpath(QStringLiteral("d"));
    QFile marcador(unidades.path() + QStringLiteral("/c/Instala/Utilitários/Norvale2.Jpg"));
    ASSERT_TRUE(marcador.open(QIODevice::WriteOnly));
    qputenv("QUIRIBO_UNIDADES", (unidades.path() + QStringLiteral("/c:") + unidades.path() + QStringLiteral("/d")).toUtf8());
  }
  // Returns the code of the new question, which the tests use to read it back. The wrong answers
  // are the same for all questions, so only the text and the right answer tell two of them apart.
  // By default a question is still open to both runs.
  int pergunta(const QString& texto, const QString& correta, bool comparada = false, bool verificada = false) {
    return insere(QStringLiteral("tblPergunta"), {{"Pergunta", texto},
                                                  {"Resposta_Correta", correta},
                                                  {"Resposta_Incorreta_1", QStringLiteral("um")},
                                                  {"Resposta_Incorreta_2", QStringLiteral("dois")},
                                                  {"Resposta_Incorreta_3", QStringLiteral("três")},
                                                  {"Tipo", QStringLiteral("B")},
                                                  {"Já_Comparada", comparada},
                                                  {"Já_Verificada", verificada},
                                                  {"Pergunta_Original", QStringLiteral(" ")}});
  }
  void abre() {
    janela = std::make_unique<frmVerifica_Pergunta>();
    janela->Load();
    mostraAtiva(*janela);
  }
  // A column of the question with that code, read afresh (invalid when there is none).
  QVariant daPergunta(int código, const QString& coluna) {
    auto rs = var_Conexão_Quaternária->Execute(
        QStringLiteral("Select * From tblPergunta Where Código_Pergunta = %1").arg(código));
    return rs->EOF_() ? QVariant() : rs->Fields(coluna).Value();
  }
  // The audit rows of the questions.
  QStringList doQuestionário() {
    return manutenções().filter(QStringLiteral(" Pergunta onde "));
  }
  // Which questions are compared (C), not yet (-) or gone (x), in the given order.
  QString comparadas(std::initializer_list<int> códigos) {
    QString marcas;
    for (int c : códigos) {
      const QVariant v = daPergunta(c, QStringLiteral("Já_Comparada"));
      // An invalid value also reads as false, so a missing question must be told apart first or it
      // would pass for one not yet compared.
      marcas += !v.isValid() ? u'x' : v.toBool() ? u'C' : u'-';
    }
    return marcas;
  }
  // The enabled buttons: runs D and V, Alteração A, Exclusão E, OK O, Cancelar C, Sair S.
  QString ligados() const {
    QString s;
    // The order of this table is the order of the letters: DVAES means that all are enabled but OK
    // and Cancelar.
    const std::pair<QPushButton*, char> botões[] = {
        {janela->cmdVerifica_Duplicidade, 'D'}, {janela->cmdVerifica_Coerência, 'V'}, {janela->cmdAlteração, 'A'},
        {janela->cmdExclusão, 'E'}, {janela->cmdOk, 'O'}, {janela->cmdCancelar, 'C'}, {janela->cmdSair, 'S'}};
    for (auto [b, letra] : botões)
      if (b->isEnabled()) s += QLatin1Char(letra);
    return s;
  }

  // With trava the process is kept in outra and goes on holding the question until TearDown stops
  // it. With exclui the call returns only after the child has ended, so the deletion is complete,
  // and outra is emptied so that TearDown does not signal a finished process.
  void outraCópia(const QString& ação, int código) {
    outra = testsupport::startChild("verifica-outra-cópia", {App::Path(), ação, QString::number(código)});
    if (ação == QStringLiteral("trava")) {
      ASSERT_TRUE(testsupport::waitForLine(*outra, "READY")) << outra->readAllStandardError().toStdString();
    } else {
      ASSERT_TRUE(outra->waitForFinished(20000));
      ASSERT_EQ(outra->exitCode(), 0) << outra->readAllStandardError().toStdString();
      outra.reset();
    }
  }

  QTemporaryDir unidades;
  std::unique_ptr<frmVerifica_Pergunta> janela;
  std::unique_ptr<QProcess> outra;
};

// ---- Opening ----

TEST_F(VerificaPergunta, WithoutTheMarkerNothingRunsAndTheGateRefusesEvenTheSupervisor) {
  const int a = pergunta(QStringLiteral("Quem construiu a arca?"), QStringLiteral("Noé"));
  abre();
  EXPECT_EQ(janela->windowTitle(), QStringLiteral(" "));
  EXPECT_EQ(janela->HelpTopic(), QStringLiteral("Verifica Pergunta"));
  EXPECT_EQ(var_Rotina_Atual, QStringLiteral("frmVerifica_Pergunta"));
  EXPECT_EQ(ligados(), QStringLiteral("S"));
  EXPECT_EQ(QApplication::focusWidget(), janela->cmdSair);
  // A disabled button takes no mouse click, so the handlers are called directly: the refusal must
  // also stand on its own inside them.
  janela->cmdVerifica_Duplicidade_Click();
  janela->cmdVerifica_Coerência_Click();
  EXPECT_EQ(boxes(), (QStringList{message(2), message(2)}));
  EXPECT_EQ(comparadas({a}), QStringLiteral("-"));
  EXPECT_TRUE(janela->isVisible());
}

TEST_F(VerificaPergunta, WithTheMarkerOnTheFirstDriveBothRunsAreOffered) {
  marca();
  abre();
  EXPECT_EQ(ligados(), QStringLiteral("DVS"));
  EXPECT_EQ(QApplication::focusWidget(), janela->cmdVerifica_Duplicidade);
  EXPECT_EQ(boxes(), QStringList());
}

TEST_F(VerificaPergunta, AUserWithoutRightsGetsMessage4AndCanOnlyLeave) {
  marca();
  insereUsuário(QStringLiteral("Ana"), QStringLiteral("ana"));
  inserePermissão(QStringLiteral("frmVerifica_Pergunta"), QStringLiteral("Ana"), "FFFF");
  // This log-in replaces the supervisor's from SetUp. The marker is in place, so the refusal can
  // come only from the rights.
  entra(QStringLiteral("Ana"));
  abre();
  EXPECT_EQ(boxes(), QStringList{message(4)});
  EXPECT_EQ(ligados(), QStringLiteral("S"));
  clica(janela->cmdSair);
  EXPECT_FALSE(janela->isVisible());
}

// ---- The duplicate check ----

TEST_F(VerificaPergunta, TheCheckAsksAWordShowsThePairsAndDeletesOnlyTheQuestionUnderCheck) {
  marca();
  const int a = pergunta(QStringLiteral("Quem construiu a Arca?"), QStringLiteral("Noé"));
  const int b = pergunta(QStringLiteral("Quem entrou primeiro na arca?"), QStringLiteral("Noé"));
  const int c = pergunta(QStringLiteral("Quem plantou uma vinha?"), QStringLiteral("Noé"));
  const int u = pergunta(QStringLiteral("Quem matou Golias?"), QStringLiteral("Davi"));
  const int feita = pergunta(QStringLiteral("Quem foi o primeiro rei?"), QStringLiteral("Noé"), true);
  abre();
  fake.boxes.clear();
  // A word absent from A asks again; A and B are kept; then B is called a duplicate of A.
  fake.inputAnswers = {QStringLiteral("xyz"), QStringLiteral("ARC"), QStringLiteral("arca"), QStringLiteral("vinha")};
  // OK answers the refusal of xyz. Yes keeps A, since ARC finds the arca of B whatever the case.
  // No means that the two texts are not different, so B, the question under check, is deleted and
  // A stays.
  fake.boxAnswers = {desktop::vbOK, desktop::vbYes, desktop::vbNo};
  clica(janela->cmdVerifica_Duplicidade);

  // Four requests for three questions, as A is asked twice. The Golias question has the only Davi
  // answer, so there is nothing to compare it with and no word is asked; the one marked beforehand
  // is not checked either.
  EXPECT_EQ(fake.inputPrompts,
            (QStringList{Pedido + QStringLiteral("Quem construiu a Arca?"), Pedido + QStringLiteral("Quem construiu a Arca?"),
                         Pedido + QStringLiteral("Quem entrou primeiro na arca?"),
                         Pedido + QStringLiteral("Quem plantou uma vinha?")}));
  // The last box shows that a question already marked still serves as the other half of a pair: A
  // was finished before the turn of B came.
  EXPECT_EQ(boxes(), (QStringList{Mensagem_Jogo(104) + QStringLiteral("!!!"),
                                  QStringLiteral("Quem construiu a Arca?") + CR2 + QStringLiteral("é diferente de") + CR2 +
                                      QStringLiteral("Quem entrou primeiro na arca?"),
                                  QStringLiteral("Quem entrou primeiro na arca?") + CR2 +
                                      QStringLiteral("é diferente de") + CR2 + QStringLiteral("Quem construiu a Arca?")}));
  EXPECT_EQ(fake.boxes[1].style, desktop::vbYesNoCancel + desktop::vbQuestion);
  EXPECT_EQ(fake.boxes[1].title, App::Title());
  EXPECT_EQ(comparadas({a, b, c, u, feita}), QStringLiteral("CxCCC"));
  // The mark and the deletion alike.
  const QString onde = QStringLiteral("Atualizando Pergunta onde Pergunta = ");
  // Three of these rows stand for marks and the second for the deletion of B, in the order of the
  // check. The question marked from the start gets none.
  EXPECT_EQ(doQuestionário(), (QStringList{onde + QStringLiteral("Quem construiu a Arca?"),
                                           onde + QStringLiteral("Quem entrou primeiro na arca?"),
                                           onde + QStringLiteral("Quem plantou uma vinha?"),
                                           onde + QStringLiteral("Quem matou Golias?")}));
  EXPECT_FALSE(janela->isVisible());
  EXPECT_FALSE(Pesquisa_Ativa());
}

TEST_F(VerificaPergunta, CancelInAPairBoxCommitsAndClosesLeavingTheQuestionUnmarked) {
  marca();
  // An apostrophe in the answer is part of the answer, not of the check's SQL.
  const int u = pergunta(QStringLiteral("Quem?"), QStringLiteral("D'Ávila"), false);
  const int a = pergunta(QStringLiteral("Quem pintou?"), QStringLiteral("D'Ávila"));
  const int b = pergunta(QStringLiteral("Quem pintou 'isto'?"), QStringLiteral("D'Ávila"));
  const int outra_resposta = pergunta(QStringLiteral("Quem pintou aquilo?"), QStringLiteral("D"));
  abre();
  fake.boxes.clear();
  // The empty word (the box cancelled) is in every question.
  fake.inputAnswers = {QString(), QString(10000, u'\'')};
  fake.boxAnswers = {desktop::vbYes, desktop::vbYes, desktop::vbOK, desktop::vbCancel};
  clica(janela->cmdVerifica_Duplicidade);
  // u meets a and b; a is asked with a word of apostrophes it lacks (104), then meets u and Cancel ends.
  ASSERT_EQ(boxes().size(), 4);
  EXPECT_EQ(boxes()[2], Mensagem_Jogo(104) + QStringLiteral("!!!"));
  // The mark on u outlives the Cancel because it was committed, while a, still in the middle of
  // its pairs, stays open. The answer D is no partner for D'Ávila: only whole answers match.
  EXPECT_EQ(comparadas({u, a, b, outra_resposta}), QStringLiteral("C---"));
  EXPECT_FALSE(janela->isVisible());
  EXPECT_EQ(fake.ends, std::vector<int>());
}

TEST_F(VerificaPergunta, AnEmptyTableClosesBothRunsAtOnceAndRefusesEditAndDelete) {
  marca();
  abre();
  clica(janela->cmdVerifica_Duplicidade);
  EXPECT_FALSE(janela->isVisible());
  abre();
  clica(janela->cmdVerifica_Coerência);
  EXPECT_FALSE(janela->isVisible());
  abre();
  fake.boxes.clear();
  // Edit and delete are off when the window opens, hence the direct calls; each handler must
  // notice by itself that there is no question.
  janela->cmdAlteração_Click();
  janela->cmdExclusão_Click();
  EXPECT_EQ(boxes(), (QStringList{message(22), message(23)}));
  EXPECT_TRUE(fake.inputPrompts.isEmpty());
}

TEST_F(VerificaPergunta, CancelarBetweenTwoQuestionsStopsTheCheckAndKeepsWhatItDid) {
  marca();
  const int a = pergunta(QStringLiteral("Um"), QStringLiteral("Única 1"));
  const int b = pergunta(QStringLiteral("Dois"), QStringLiteral("Única 2"));
  abre();
  bool cancelou = false;
  fake.onEvents = [&] {
    if (cancelou) return;
    cancelou = true;
    // The other buttons take no clicks while the check runs.
    QTest::mouseClick(janela->cmdSair, Qt::LeftButton);
    QTest::mouseClick(janela->cmdCancelar, Qt::LeftButton);
  };
  clica(janela->cmdVerifica_Duplicidade);
  EXPECT_TRUE(cancelou);
  EXPECT_TRUE(janela->isVisible());
  // The cancel takes effect only between questions: the one in hand is finished and marked, the
  // next is untouched.
  EXPECT_EQ(comparadas({a, b}), QStringLiteral("C-"));
  EXPECT_EQ(ligados(), QStringLiteral("DVAES"));
  EXPECT_FALSE(Pesquisa_Ativa());
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta ") + QString::number(a));
  // A check started again resumes at the question left unmarked.
  fake.onEvents = nullptr;
  clica(janela->cmdVerifica_Duplicidade);
  EXPECT_EQ(comparadas({a, b}), QStringLiteral("CC"));
  EXPECT_FALSE(janela->isVisible());
}

// ---- The coherence review ----

TEST_F(VerificaPergunta, TheReviewWalksTheUnreviewedQuestionsAndClosesAfterTheLast) {
  marca();
  pergunta(QStringLiteral("Já vista"), QStringLiteral("Certa"), false, true);
  const int b = pergunta(QStringLiteral("quem foi Moisés?"), QStringLiteral("profeta"));
  const int c = pergunta(QStringLiteral("Outra"), QStringLiteral("Certa"));
  abre();
  clica(janela->cmdVerifica_Coerência);
  EXPECT_EQ(janela->txtPergunta->toPlainText(), QStringLiteral("quem foi Moisés?"));
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Alteração da Pergunta ") + QString::number(b));
  EXPECT_EQ(ligados(), QStringLiteral("OC"));
  EXPECT_EQ(QApplication::focusWidget(), janela->txtPergunta);
  EXPECT_EQ(janela->pgbBarra_De_Progresso->minimum(), 1);
  EXPECT_EQ(janela->pgbBarra_De_Progresso->maximum(), 3);
  EXPECT_EQ(janela->pgbBarra_De_Progresso->value(), 1);

  janela->txtResposta_Incorreta_1->setText(QStringLiteral("rei do egito"));
  fake.boxes.clear();
  clica(janela->cmdOk);
  EXPECT_EQ(boxes(), QStringList{QStringLiteral("Confirma COERÊNCIA?")});
  // Saving capitalises the answers, even the one nobody edited, and leaves a small word such as do
  // alone: rei do egito becomes Rei do Egito. The question's own text is stored as it stands.
  EXPECT_EQ(daPergunta(b, QStringLiteral("Pergunta")).toString(), QStringLiteral("quem foi Moisés?"));
  EXPECT_EQ(daPergunta(b, QStringLiteral("Resposta_Correta")).toString(), QStringLiteral("Profeta"));
  EXPECT_EQ(daPergunta(b, QStringLiteral("Resposta_Incorreta_1")).toString(), QStringLiteral("Rei do Egito"));
  EXPECT_TRUE(daPergunta(b, QStringLiteral("Já_Verificada")).toBool());
  EXPECT_EQ(doQuestionário(), QStringList{QStringLiteral("Atualizando Pergunta onde Pergunta = quem foi Moisés?")});
  EXPECT_EQ(janela->txtPergunta->toPlainText(), QStringLiteral("Outra"));
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Alteração da Pergunta ") + QString::number(c));

  // A blank box is never saved.
  janela->txtResposta_Correta->clear();
  fake.boxes.clear();
  janela->cmdOk_Click();
  EXPECT_EQ(boxes(), QStringList{message(10)});
  janela->txtResposta_Correta->setText(QStringLiteral("certa"));
  clica(janela->cmdOk);
  EXPECT_TRUE(daPergunta(c, QStringLiteral("Já_Verificada")).toBool());
  EXPECT_FALSE(janela->isVisible());
}

TEST_F(VerificaPergunta, CancelLeavesTheReviewAndADeletionIsAuditedAsSuch) {
  marca();
  const int a = pergunta(QStringLiteral("Primeira"), QStringLiteral("certa"));
  const int b = pergunta(QStringLiteral("Segunda"), QStringLiteral("Certa"));
  abre();
  clica(janela->cmdVerifica_Coerência);
  janela->txtResposta_Correta->setText(QStringLiteral("mudada"));
  clica(janela->cmdCancelar);
  // No alteration is under way: OK is off.
  EXPECT_EQ(ligados(), QStringLiteral("DVAES"));
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta ") + QString::number(a));
  // Cancel brings the stored answer back over the typed one. Its small initial also shows that
  // nothing was saved, since saving would have capitalised it.
  EXPECT_EQ(janela->txtResposta_Correta->text(), QStringLiteral("certa"));
  EXPECT_EQ(daPergunta(a, QStringLiteral("Resposta_Correta")).toString(), QStringLiteral("certa"));
  EXPECT_EQ(QApplication::focusWidget(), janela->cmdAlteração);
  // Nor does OK act by itself: no review is confirmed, nothing switches to an alteration.
  fake.boxes.clear();
  janela->cmdOk_Click();
  EXPECT_EQ(boxes(), QStringList{});
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta ") + QString::number(a));
  EXPECT_FALSE(daPergunta(a, QStringLiteral("Já_Verificada")).toBool());

  fake.boxes.clear();
  clica(janela->cmdExclusão);
  EXPECT_EQ(boxes(), QStringList{QStringLiteral("Confirma EXCLUSÃO?")});
  EXPECT_FALSE(daPergunta(a, QStringLiteral("Pergunta")).isValid());
  // A deletion made by hand is logged as Excluindo, unlike one made by the duplicate check, which
  // is logged as Atualizando just like a mark.
  EXPECT_EQ(doQuestionário(), QStringList{QStringLiteral("Excluindo Pergunta onde Pergunta = Primeira")});
  EXPECT_EQ(janela->txtPergunta->toPlainText(), QStringLiteral("Segunda"));
  EXPECT_EQ(ligados(), QStringLiteral("DVAES"));
  (void)b;
}

// The disk is full: the deletion is refused, told once, and the question stays stored and on screen.
TEST_F(VerificaPergunta, ADeletionTheDatabaseRefusesKeepsTheQuestionOnScreen) {
  testsupport::DiscoPequeno disco;
  PULA_SEM_DISCO(disco);
  testsupport::Muda_Programa(disco.ponto() + QStringLiteral("/programa"));
  // The program now runs from the small disk, so the log-in made in SetUp is repeated there before
  // anything is stored.
  entra(QStringLiteral("Supervisor"));
  marca();
  const int a = pergunta(QStringLiteral("Primeira"), QStringLiteral("certa"));
  pergunta(QStringLiteral("Segunda"), QStringLiteral("Certa"));
  abre();
  // The review left at once: the window browses its first question.
  clica(janela->cmdVerifica_Coerência);
  clica(janela->cmdCancelar);
  ASSERT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta ") + QString::number(a));

  fake.boxes.clear();
  // The disk is full only around the click: the questions are stored and the window is loaded
  // before it, and room returns before the results are read.
  disco.enche(0);
  clica(janela->cmdExclusão);
  disco.enche(-1);
  ASSERT_EQ(boxes().size(), 2) << boxes().join(u'\n').toStdString();  // the question and the refusal
  EXPECT_EQ(daPergunta(a, QStringLiteral("Pergunta")).toString(), QStringLiteral("Primeira"));
  EXPECT_EQ(janela->txtPergunta->toPlainText(), QStringLiteral("Primeira"));
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta ") + QString::number(a));
  EXPECT_NE(var_Estado_Transação, QStringLiteral("Iniciou Transação"));
  EXPECT_TRUE(fake.ends.empty());
  // The window has to go here and not in TearDown: disco is local and disappears with the test
  // body, before TearDown runs, and the program must be back in its own folder by then.
  janela.reset();
  testsupport::Volta_ao_Programa(dir_.path());
}

// ---- Another copy of the program ----

TEST_F(VerificaPergunta, TheCheckWaitsForAHeldQuestionUntilCancelar) {
  marca();
  const int a = pergunta(QStringLiteral("Um"), QStringLiteral("Única 1"));
  const int b = pergunta(QStringLiteral("Dois"), QStringLiteral("Única 2"));
  abre();
  outraCópia(QStringLiteral("trava"), a);
  // The time is what the fake desktop has counted as slept. The check has to keep waiting through
  // three seconds of it before Cancelar is pressed, and the look at the button stops further
  // clicks once it is off.
  fake.onEvents = [&] {
    if (fake.sleptMs >= 3000 && janela->cmdCancelar->isEnabled()) QTest::mouseClick(janela->cmdCancelar, Qt::LeftButton);
  };
  clica(janela->cmdVerifica_Duplicidade);
  EXPECT_GE(fake.sleptMs, 3000);
  EXPECT_EQ(boxes(), QStringList());
  EXPECT_TRUE(janela->isVisible());
  EXPECT_EQ(ligados(), QStringLiteral("DVAES"));
  // A held question is waited for, not skipped: b has no mark although it was free.
  EXPECT_EQ(comparadas({a, b}), QStringLiteral("--"));
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(VerificaPergunta, AQuestionAnotherCopyDeletedIsPassedOver) {
  marca();
  const int a = pergunta(QStringLiteral("Um"), QStringLiteral("Par"));
  const int b = pergunta(QStringLiteral("Dois"), QStringLiteral("Única 2"));
  const int c = pergunta(QStringLiteral("Três"), QStringLiteral("Única 3"));
  const int d = pergunta(QStringLiteral("Quatro"), QStringLiteral("Par"));
  abre();
  // B goes while the check is on A, before it wrote anything.
  fake.inputAnswers = {QStringLiteral("zzz"), QString(), QString()};
  // OK closes the refusal of zzz, the box during which B is deleted. The empty words then pair A
  // with D and D with A, and Yes keeps both.
  fake.boxAnswers = {desktop::vbOK, desktop::vbYes, desktop::vbYes};
  bool excluiu = false;
  fake.onBox = [&](const testsupport::BoxCall&) {
    if (excluiu) return;
    excluiu = true;
    outraCópia(QStringLiteral("exclui"), b);
  };
  clica(janela->cmdVerifica_Duplicidade);
  EXPECT_TRUE(excluiu);
  EXPECT_EQ(comparadas({a, b, c, d}), QStringLiteral("CxCC"));
  // No time slept: a question that is gone is told apart from one that is held, which the check
  // would wait for.
  EXPECT_EQ(fake.sleptMs, 0);
  EXPECT_EQ(boxes().size(), 3);
  EXPECT_FALSE(janela->isVisible());
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(VerificaPergunta, EditingAHeldQuestionIsRefusedWithTheBusyBox) {
  marca();
  const int a = pergunta(QStringLiteral("Um"), QStringLiteral("Certa"));
  abre();
  outraCópia(QStringLiteral("trava"), a);
  // Where the duplicate check waits without a box, the review reports the held question with one
  // and leaves OK off.
  clica(janela->cmdVerifica_Coerência);
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].startsWith(QStringLiteral("Não foi possível concluir este processamento")));
  EXPECT_FALSE(janela->cmdOk->isEnabled());
  EXPECT_TRUE(janela->cmdCancelar->isEnabled());
  clica(janela->cmdCancelar);
  EXPECT_EQ(ligados(), QStringLiteral("DVAES"));
  fake.boxes.clear();
  janela->cmdExclusão_Click();
  // One box, and it is the busy one: the hold is found before the deletion is even put to the user
  // for confirmation.
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].startsWith(QStringLiteral("Não foi possível concluir este processamento")));
  EXPECT_TRUE(daPergunta(a, QStringLiteral("Pergunta")).isValid());
}

}  // namespace
