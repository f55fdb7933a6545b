// The question register driven as a user would, on databases installed by the start-up run: the
// register's road, its captions and checks, a search result, another copy of the program holding
// or deleting a question, and the export to Temp.Mdb with its way back into another installation.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "comum/conexão.h"
#include "database/intercâmbio.h"
#include "main/usuario_fixture.h"
#include "platform/ado/ado.h"
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "quiz/frmPergunta.h"
#include "shared/tabelas.h"
#include "support/child_process.h"
#include "support/escritor_livre.h"
#include "support/morte_no_disco.h"
#include "support/pausa_na_abertura.h"
#include "support/banco_instalado.h"
#include "support/fake_desktop.h"
#include "support/disco_pequeno.h"
#include "support/vigia.h"
#include "platform/ado/ado_fixture.h"

using namespace Funções_Públicas;

namespace {

const QString Sem_Perguntas =
    QStringLiteral("Dúvidas como cadastrar nova Pergunta no sistema? Tecle F1 para ler o manual on-line...");

// Another copy of the program on the same Dados: "trava" holds the question of the given code and
// waits for "fim"; "exclui" deletes it and ends; "altera" stores "Outra certa" as its right answer.
CHILD_ROUTINE("pergunta-outra-cópia") {
  auto conexão = ado::make_connection();
  conexão->Open(tabelastest::connectionString(args.value(0), "Dados.Mdb"));
  auto tabela = ado::make_recordset();
  tabela->Open("tblPergunta", conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  tabela->setIndex(QStringLiteral("idxCódigo_Pergunta"));
  tabela->Seek(args.value(2).toInt());
  if (args.value(1) == QStringLiteral("exclui")) {
    tabela->Delete();
    return 0;
  }
  if (args.value(1) == QStringLiteral("altera")) {
    tabela->Fields("Resposta_Correta").setValue(QStringLiteral("Outra certa"));
    tabela->Update();
    return 0;
  }
  tabela->Fields(0).setValue(tabela->Fields(0).Value());
  std::printf("READY\n");
  std::fflush(stdout);
  std::string linha;
  while (std::getline(std::cin, linha))
    if (linha == "fim") break;
  return 0;
}

// Another run of the program on the same folder that exports the questions, its process killed
// just before the n-th write of the export's files (Dados.Mdb, Temp.Mdb, their journals); args:
// the program folder, n. When the export ends before that, it prints "ESCRITAS" and how many writes
// it made.
CHILD_ROUTINE("pergunta-exporta-morrendo") {
  testsupport::ScopedFakeDesktop desktop;
  // Every database of the run goes through the counting file system, from its start.
  testsupport::Morre_na_Escrita({}, 0);
  App::setPath(args.value(0));
  Reinicia_Estado_Compartilhado();
  // The start sets aside a Temp.Mdb it finds (it is not a pack to take in): the pack waits beside.
  const QString pacote = App::File(QStringLiteral("Dados/Temp.Mdb"));
  if (!QFile::rename(pacote, pacote + QStringLiteral(".fora"))) return 3;
  if (testsupport::Executa_Início().encerrou) return 2;
  if (!QFile::rename(pacote + QStringLiteral(".fora"), pacote)) return 4;
  var_Usuário_Atual = QStringLiteral("Ana");
  frmPergunta janela;
  janela.Load();
  janela.show();
  testsupport::Morre_na_Escrita({QStringLiteral("Dados.Mdb"), QStringLiteral("Temp.Mdb")}, args.value(1).toInt());
  janela.cmdExportação_Click();
  std::printf("ESCRITAS %d\n", testsupport::Escritas_Contadas());
  std::fflush(stdout);
  // The run ends as the program does, its connections still open: they close at the exit.
  return 0;
}

class Pergunta : public usuariotest::UsuarioTest {
 protected:
  void SetUp() override {
    UsuarioTest::SetUp();
    entra(QStringLiteral("Ana"));
  }
  void TearDown() override {
    if (outra) {
      outra->write("fim\n");
      outra->waitForBytesWritten(5000);
      outra->closeWriteChannel();
      outra->waitForFinished(10000);
    }
    janela.reset();
    UsuarioTest::TearDown();
  }

  int inserePergunta(const QString& pergunta, const QString& tipo = QStringLiteral("G"),
                     const QVariant& original = QStringLiteral(" ")) {
    return insere(QStringLiteral("tblPergunta"), {{"Pergunta", pergunta},
                                                  {"Resposta_Correta", QStringLiteral("Certa")},
                                                  {"Resposta_Incorreta_1", QStringLiteral("Um")},
                                                  {"Resposta_Incorreta_2", QStringLiteral("Dois")},
                                                  {"Resposta_Incorreta_3", QStringLiteral("Três")},
                                                  {"Tipo", tipo},
                                                  {"Já_Comparada", true},
                                                  {"Já_Verificada", false},
                                                  {"Pergunta_Original", original}});
  }
  void abre() {
    janela = std::make_unique<frmPergunta>();
    janela->Load();
    mostraAtiva(*janela);
    fake.boxes.clear();
  }
  // A column of the question with that code, read afresh (invalid when there is none).
  QVariant daPergunta(int código, const QString& coluna) {
    auto rs = var_Conexão_Quaternária->Execute(
        QStringLiteral("Select * From tblPergunta Where Código_Pergunta = %1").arg(código));
    return rs->EOF_() ? QVariant() : rs->Fields(coluna).Value();
  }
  // The rows of a tblPergunta, "Código|Pergunta|Correta|1|2|3|Tipo|C|V|Original", in code order.
  static QStringList linhas(const ado::ConnectionPtr& conexão) {
    QStringList todas;
    auto rs = conexão->Execute(QStringLiteral("Select * From tblPergunta Order By Código_Pergunta"));
    for (; !rs->EOF_(); rs->MoveNext()) {
      QStringList campos;
      for (const char* c : {"Código_Pergunta", "Pergunta", "Resposta_Correta", "Resposta_Incorreta_1",
                            "Resposta_Incorreta_2", "Resposta_Incorreta_3", "Tipo", "Já_Comparada", "Já_Verificada",
                            "Pergunta_Original"})
        campos << rs->Fields(c).Value().toString();
      todas << campos.join(u'|');
    }
    return todas;
  }
  ado::ConnectionPtr temp() {
    auto conexão = ado::make_connection();
    conexão->Open(Conexão_Dados(QStringLiteral("Temp.Mdb")));
    return conexão;
  }
  void preenche(QWidget* caixa, const QString& texto) {
    caixa->setFocus();
    digita(caixa, texto);
    QTest::keyClick(caixa, Qt::Key_Return);
  }
  void outraCópia(const QString& ação, int código) {
    outra = testsupport::startChild("pergunta-outra-cópia", {App::Path(), ação, QString::number(código)});
    if (ação == QStringLiteral("trava")) {
      ASSERT_TRUE(testsupport::waitForLine(*outra, "READY")) << outra->readAllStandardError().toStdString();
    } else {
      ASSERT_TRUE(outra->waitForFinished(20000));
      ASSERT_EQ(outra->exitCode(), 0) << outra->readAllStandardError().toStdString();
      outra.reset();
    }
  }

  std::unique_ptr<frmPergunta> janela;
  std::unique_ptr<QProcess> outra;
};

// ---- The register's road ----

TEST_F(Pergunta, AnInclusionTypedAsAUserTypesItKeepsTheQuestionAndCapitalisesTheAnswers) {
  abre();
  EXPECT_EQ(janela->windowTitle(), Sem_Perguntas);
  EXPECT_EQ(QApplication::focusWidget(), janela->cmdAlteração);
  EXPECT_FALSE(janela->optTipo[0]->isChecked() || janela->optTipo[1]->isChecked());

  clica(janela->cmdInclusão);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Inclusão de Perguntas"));
  EXPECT_EQ(QApplication::focusWidget(), janela->txtPergunta);
  EXPECT_FALSE(janela->cmdOk->isEnabled());
  EXPECT_FALSE(janela->cmdExportação->isEnabled());

  // Enter moves on from the question and breaks no line in it.
  preenche(janela->txtPergunta, QStringLiteral("qual é a 'capital' do estado do rio?"));
  EXPECT_EQ(QApplication::focusWidget(), janela->txtResposta_Correta);
  preenche(janela->txtResposta_Correta, QStringLiteral("rio de janeiro"));
  preenche(janela->txtResposta_Incorreta_1, QStringLiteral("são paulo"));
  preenche(janela->txtResposta_Incorreta_2, QStringLiteral("x' or '1'='1"));
  EXPECT_FALSE(janela->cmdOk->isEnabled());
  preenche(janela->txtResposta_Incorreta_3, QStringLiteral("salvador da bahia"));
  EXPECT_TRUE(janela->cmdOk->isEnabled());
  clica(janela->cmdOk);

  EXPECT_EQ(boxes(), QStringList{QStringLiteral("Confirma INCLUSÃO?")});
  // No kind was chosen: the question is stored as Bible knowledge; the flags start False.
  EXPECT_EQ(linhas(var_Conexão_Quaternária),
            QStringList{QStringLiteral("1|qual é a 'capital' do estado do rio?|Rio de Janeiro|São Paulo|X' Or "
                                       "'1'='1|Salvador da Bahia|B|false|false| ")});
  EXPECT_EQ(manutenções().size(), 1);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta 1"));
  EXPECT_TRUE(janela->optTipo[1]->isChecked());
  EXPECT_FALSE(janela->cmdOk->isEnabled());
  EXPECT_TRUE(janela->cmdInclusão->isEnabled());
  EXPECT_TRUE(janela->cmdExportação->isEnabled());
}

TEST_F(Pergunta, TheBoxesHoldTheirColumnsWhateverIsPasted) {
  abre();
  clica(janela->cmdInclusão);
  janela->txtPergunta->setFocus();
  janela->txtPergunta->insertPlainText(QString(9990, u'a') + QStringLiteral("\nbcdefghij"));
  EXPECT_EQ(janela->txtPergunta->toPlainText(), QString(124, u'a'));
  janela->txtPergunta->clear();
  janela->txtPergunta->insertPlainText(QStringLiteral("uma\nlinha"));
  EXPECT_EQ(janela->txtPergunta->toPlainText(), QStringLiteral("uma linha"));
  janela->txtResposta_Correta->setFocus();
  janela->txtResposta_Correta->insert(QString(10000, u'r'));
  EXPECT_EQ(janela->txtResposta_Correta->text().size(), 50);
}

TEST_F(Pergunta, OkWithABlankAnswerWritesNothingAndCancelChecksNoField) {
  abre();
  clica(janela->cmdInclusão);
  digita(janela->txtPergunta, QStringLiteral("Pergunta?"));
  // The user skips to the last answer: the boxes between were never entered.
  preenche(janela->txtResposta_Incorreta_3, QStringLiteral("três"));
  ASSERT_TRUE(janela->cmdOk->isEnabled());
  clica(janela->cmdOk);
  EXPECT_EQ(boxes(), QStringList{message(10)});
  EXPECT_EQ(QApplication::focusWidget(), janela->txtResposta_Correta);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Inclusão de Perguntas"));
  EXPECT_EQ(conta(QStringLiteral("tblPergunta"), var_Conexão_Quaternária), 0);

  // Leaving the blank box for Cancel checks nothing; the cancelled inclusion leaves the empty
  // register's hint, not what was typed.
  fake.boxes.clear();
  clica(janela->cmdCancelar);
  EXPECT_TRUE(boxes().isEmpty());
  EXPECT_EQ(janela->windowTitle(), Sem_Perguntas);
  EXPECT_TRUE(janela->txtPergunta->toPlainText().isEmpty());
  EXPECT_TRUE(janela->cmdInclusão->isEnabled());
  EXPECT_FALSE(janela->cmdCancelar->isEnabled());
  EXPECT_EQ(conta(QStringLiteral("tblPergunta"), var_Conexão_Quaternária), 0);
}

// An access key whose button is off types nothing: with OK and Sair off during an inclusion, Alt+O
// and Alt+S leave the focused box as it was, in the question's box and in a one-line box.
TEST_F(Pergunta, AnAccessKeyOfAButtonThatIsOffTypesNothing) {
  abre();
  clica(janela->cmdInclusão);
  ASSERT_EQ(QApplication::focusWidget(), janela->txtPergunta);
  digita(janela->txtPergunta, QStringLiteral("Pergunta?"));
  ASSERT_FALSE(janela->cmdOk->isEnabled());
  for (Qt::Key tecla : {Qt::Key_O, Qt::Key_S}) QTest::keyClick(janela->txtPergunta, tecla, Qt::AltModifier);
  EXPECT_EQ(janela->txtPergunta->toPlainText(), QStringLiteral("Pergunta?"));
  QTest::keyClick(janela->txtPergunta, Qt::Key_Return);
  preenche(janela->txtResposta_Correta, QStringLiteral("Um"));
  preenche(janela->txtResposta_Incorreta_1, QStringLiteral("Dois"));
  preenche(janela->txtResposta_Incorreta_2, QStringLiteral("Três"));
  digita(janela->txtResposta_Incorreta_3, QStringLiteral("Quatro"));
  ASSERT_EQ(QApplication::focusWidget(), janela->txtResposta_Incorreta_3);
  ASSERT_FALSE(janela->cmdOk->isEnabled());
  ASSERT_FALSE(janela->cmdSair->isEnabled());
  for (Qt::Key tecla : {Qt::Key_O, Qt::Key_S}) QTest::keyClick(janela->txtResposta_Incorreta_3, tecla, Qt::AltModifier);
  EXPECT_EQ(janela->txtResposta_Incorreta_3->text(), QStringLiteral("Quatro"));
  EXPECT_EQ(QApplication::focusWidget(), janela->txtResposta_Incorreta_3);

  // A key of a button that is on still presses it.
  ASSERT_TRUE(janela->cmdCancelar->isEnabled());
  QTest::keyClick(janela->txtResposta_Incorreta_3, Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !janela->cmdCancelar->isEnabled(); }, 5000));
  EXPECT_EQ(conta(QStringLiteral("tblPergunta"), var_Conexão_Quaternária), 0);
}

// A value the column refuses (here a database whose answer column is narrower than the box) is told
// once, naming the field; nothing is stored, no audit row tells of a save, and the window goes on:
// Cancel leaves the register empty and the next inclusion stores its one row.
TEST_F(Pergunta, AValueTheColumnRefusesIsToldOnceAndStoresNothing) {
  var_Conexão_Quaternária->Execute(QStringLiteral("Alter Table tblPergunta Alter Column Resposta_Correta Text(5)"));
  abre();
  clica(janela->cmdInclusão);
  preenche(janela->txtPergunta, QStringLiteral("Qual é a capital do estado do rio?"));
  preenche(janela->txtResposta_Correta, QStringLiteral("rio de janeiro"));
  preenche(janela->txtResposta_Incorreta_1, QStringLiteral("niterói"));
  preenche(janela->txtResposta_Incorreta_2, QStringLiteral("santos"));
  preenche(janela->txtResposta_Incorreta_3, QStringLiteral("vitória"));
  ASSERT_TRUE(janela->cmdOk->isEnabled());
  clica(janela->cmdOk);

  ASSERT_EQ(fake.boxes.size(), 2u) << boxes().join(u'\n').toStdString();
  EXPECT_EQ(fake.boxes[0].prompt, QStringLiteral("Confirma INCLUSÃO?"));
  EXPECT_TRUE(fake.boxes[1].prompt.startsWith(
      QStringLiteral("O banco de dados recusou o valor informado no campo Resposta_Correta.")))
      << fake.boxes[1].prompt.toStdString();
  EXPECT_EQ(fake.boxes[1].style, desktop::vbCritical);
  EXPECT_TRUE(fake.ends.empty());
  EXPECT_EQ(conta(QStringLiteral("tblPergunta"), var_Conexão_Quaternária), 0);
  EXPECT_TRUE(manutenções().isEmpty());

  fake.boxes.clear();
  clica(janela->cmdCancelar);
  EXPECT_TRUE(boxes().isEmpty());
  EXPECT_EQ(conta(QStringLiteral("tblPergunta"), var_Conexão_Quaternária), 0);

  // The next inclusion stores exactly its own row: nothing of the refused one was left pending.
  clica(janela->cmdInclusão);
  preenche(janela->txtPergunta, QStringLiteral("Qual é a capital do estado do rio?"));
  preenche(janela->txtResposta_Correta, QStringLiteral("rio"));
  preenche(janela->txtResposta_Incorreta_1, QStringLiteral("niterói"));
  preenche(janela->txtResposta_Incorreta_2, QStringLiteral("santos"));
  preenche(janela->txtResposta_Incorreta_3, QStringLiteral("vitória"));
  clica(janela->cmdOk);
  EXPECT_EQ(boxes(), QStringList{QStringLiteral("Confirma INCLUSÃO?")});
  EXPECT_EQ(linhas(var_Conexão_Quaternária),
            QStringList{QStringLiteral("1|Qual é a capital do estado do rio?|Rio|Niterói|Santos|Vitória|B|false|false| ")});
  EXPECT_EQ(manutenções().size(), 1);
}

TEST_F(Pergunta, AnAlterationKeepsTheStampAndTheFlags) {
  const int código = inserePergunta(QStringLiteral("Antiga?"), QStringLiteral("X"), QStringLiteral("Original?"));
  abre();
  // A kind other than G shows as Bible knowledge.
  EXPECT_TRUE(janela->optTipo[1]->isChecked());
  clica(janela->cmdAlteração);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Alteração da Pergunta 1"));
  EXPECT_TRUE(janela->cmdOk->isEnabled());
  janela->txtPergunta->selectAll();
  preenche(janela->txtPergunta, QStringLiteral("nova?"));
  janela->optTipo[0]->setChecked(true);
  clica(janela->cmdOk);
  EXPECT_EQ(boxes(), QStringList{QStringLiteral("Confirma ALTERAÇÃO?")});
  EXPECT_EQ(linhas(var_Conexão_Quaternária),
            QStringList{QStringLiteral("%1|nova?|Certa|Um|Dois|Três|G|true|false|Original?").arg(código)});
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta 1"));
}

TEST_F(Pergunta, AnAlterationStartsFromWhatAnotherCopySavedAfterTheQuestionWasShown) {
  const int código = inserePergunta(QStringLiteral("Antiga?"));
  abre();
  ASSERT_EQ(janela->txtResposta_Correta->text(), QStringLiteral("Certa"));
  outraCópia(QStringLiteral("altera"), código);
  clica(janela->cmdAlteração);
  ASSERT_EQ(janela->windowTitle(), QStringLiteral("Alteração da Pergunta 1"));
  EXPECT_EQ(janela->txtResposta_Correta->text(), QStringLiteral("Outra certa"));
  janela->txtPergunta->selectAll();
  preenche(janela->txtPergunta, QStringLiteral("nova?"));
  clica(janela->cmdOk);
  EXPECT_EQ(boxes(), QStringList{QStringLiteral("Confirma ALTERAÇÃO?")});
  EXPECT_TRUE(linhas(var_Conexão_Quaternária)[0].startsWith(QStringLiteral("%1|nova?|Outra Certa|").arg(código)))
      << linhas(var_Conexão_Quaternária)[0].toStdString();
}

TEST_F(Pergunta, DeletingTheLastQuestionShowsTheOneBeforeAndDeletingTheOnlyOneEmptiesTheRegister) {
  inserePergunta(QStringLiteral("Um?"));
  inserePergunta(QStringLiteral("Dois?"));
  abre();
  clica(janela->cmdMovimenta_Registro[2]);
  ASSERT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta 2"));
  clica(janela->cmdExclusão);
  EXPECT_EQ(boxes(), QStringList{QStringLiteral("Confirma EXCLUSÃO?")});
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta 1"));
  EXPECT_EQ(janela->txtPergunta->toPlainText(), QStringLiteral("Um?"));

  clica(janela->cmdExclusão);
  EXPECT_EQ(janela->windowTitle(), Sem_Perguntas);
  EXPECT_EQ(janela->txtPergunta->toPlainText(), QString());
  EXPECT_EQ(conta(QStringLiteral("tblPergunta"), var_Conexão_Quaternária), 0);
  EXPECT_EQ(manutenções().size(), 2);
}

TEST_F(Pergunta, AnEmptyRegisterRefusesWithItsMessages) {
  abre();
  const std::pair<QPushButton*, int> casos[] = {{janela->cmdAlteração, 22},
                                                {janela->cmdExclusão, 23},
                                                {janela->cmdMovimenta_Registro[1], 9},
                                                {janela->cmdMovimenta_Registro[2], 9}};
  for (const auto& [botão, mensagem] : casos) {
    fake.boxes.clear();
    clica(botão);
    EXPECT_EQ(boxes(), QStringList{message(mensagem)}) << botão->objectName().toStdString();
    EXPECT_EQ(janela->windowTitle(), Sem_Perguntas);
    EXPECT_FALSE(janela->cmdCancelar->isEnabled());
  }
  EXPECT_TRUE(fake.ends.empty());
}

// ---- A search result ----

TEST_F(Pergunta, ASearchResultShowsItsConditionPagesInsideAndIsDroppedBySaves) {
  for (const char* p : {"Um?", "Dois?", "Três?", "Quatro?"})
    inserePergunta(QString::fromUtf8(p), QStringLiteral("G"));
  abre();
  // What the search dialog hands over: its text, its result and the code chosen.
  var_Instrução_SQL = QStringLiteral("Select * From tblPergunta Where Código_Pergunta >= 2 Order By Código_Pergunta");
  Abre_Tabela_Dynaset(var_Instrução_SQL, var_Conexão_Principal->ConnectionString());
  var_Tabela_Dynaset->MoveNext();
  var_Código_Localizado = 3;
  janela->Exibir_Campos();
  const QString condição = QStringLiteral(" | Mostrando apenas Código_Pergunta >= 2 Order By Código_Pergunta");
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta 3") + condição);

  // Deleting inside the result shows the result's next question.
  clica(janela->cmdExclusão);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta 4") + condição);
  clica(janela->cmdMovimenta_Registro[1]);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta 2") + condição);
  fake.boxes.clear();
  clica(janela->cmdMovimenta_Registro[1]);
  EXPECT_EQ(boxes(), QStringList{message(11)});
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta 2") + condição);

  // A save drops the search: paging covers the whole register again.
  clica(janela->cmdAlteração);
  clica(janela->cmdOk);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta 2"));
  clica(janela->cmdMovimenta_Registro[1]);
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta 1"));
}

// ---- Another copy of the program ----

TEST_F(Pergunta, AQuestionAnotherCopyHoldsIsNeitherChangedNorDeleted) {
  inserePergunta(QStringLiteral("Um?"));
  abre();
  outraCópia(QStringLiteral("trava"), 1);
  for (QPushButton* botão : {janela->cmdAlteração, janela->cmdExclusão}) {
    fake.boxes.clear();
    clica(botão);
    ASSERT_EQ(boxes().size(), 1) << botão->objectName().toStdString();
    EXPECT_TRUE(boxes()[0].contains(QStringLiteral("outros usuários"))) << boxes()[0].toStdString();
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta 1"));
    EXPECT_TRUE(janela->cmdInclusão->isEnabled());
    EXPECT_FALSE(janela->cmdOk->isEnabled());
  }
  EXPECT_EQ(conta(QStringLiteral("tblPergunta"), var_Conexão_Quaternária), 1);
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(Pergunta, AQuestionAnotherCopyDeletedIsPassedOver) {
  for (const char* p : {"Um?", "Dois?", "Três?"}) inserePergunta(QString::fromUtf8(p));
  abre();
  clica(janela->cmdMovimenta_Registro[2]);
  ASSERT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta 2"));
  outraCópia(QStringLiteral("exclui"), 2);
  clica(janela->cmdAlteração);
  EXPECT_EQ(boxes(), QStringList{message(22)});
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta 3"));

  outraCópia(QStringLiteral("exclui"), 3);
  fake.boxes.clear();
  clica(janela->cmdExclusão);
  EXPECT_EQ(boxes(), QStringList{message(23)});
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta 1"));
  EXPECT_TRUE(fake.ends.empty());
}

// ---- The export ----

class Exportação : public Pergunta {
 protected:
  // Exports, noting the bar and the caption when message 101 shows.
  void exporta() {
    barra = -1;
    fake.onBox = [this](const testsupport::BoxCall& box) {
      if (!box.prompt.startsWith(QStringLiteral("Foi gerado"))) return;
      barra = janela->pgbBarra_De_Progresso->value();
      máximo = janela->pgbBarra_De_Progresso->maximum();
      título = janela->windowTitle();
      comandos_livres = janela->cmdInclusão->isEnabled();
    };
    fake.boxes.clear();
    clica(janela->cmdExportação);
    fake.onBox = nullptr;
  }
  void conexõesDeVolta() {
    EXPECT_EQ(var_Conexão_Temporária->ConnectionString(), Conexão_Dados(QStringLiteral("Dados.Mdb")));
    EXPECT_EQ(var_Conexão_Temporária->State(), ado::adStateOpen);
    EXPECT_EQ(var_Catálogo->ActiveConnection(), var_Conexão_Principal);
  }
  int barra = -1, máximo = -1;
  bool comandos_livres = false;
  QString título;
};

// The disk fills at the first, a middle or the last question: every question is copied and stamped,
// or none is and the register stays as it was; one box tells it, and the window goes on. Temp.Mdb
// keeps the earlier export whole, or goes again when this export had made it.
TEST_F(Exportação, OnAFullDiskEveryQuestionIsCopiedAndStampedOrNone) {
  testsupport::DiscoPequeno disco;
  PULA_SEM_DISCO(disco);
  int recusadas = 0;
  for (int posição : {0, 2, 4}) {
    SCOPED_TRACE(posição);
    janela.reset();
    testsupport::Muda_Programa(disco.ponto() + QStringLiteral("/programa"));
    var_Conexão_Quaternária->Execute(QStringLiteral("Update tblConfigur Set Monitora_Log_das_Atividades = True"));
    entra(QStringLiteral("Ana"));
    for (int i = 0; i < 5; ++i) inserePergunta(QStringLiteral("Pergunta %1?").arg(i + 1));
    abre();
    QStringList anterior;
    if (posição != 0) {
      exporta();
      ASSERT_EQ(fake.boxes.size(), 1u) << boxes().join(u'\n').toStdString();
      auto pacote = temp();
      anterior = linhas(pacote);
      pacote->Close();
      ASSERT_EQ(anterior.size(), 5);
    }
    const QStringList antes = linhas(var_Conexão_Quaternária);

    fake.onEvents = disco.encheNaVez(posição + 1);
    exporta();
    fake.onEvents = nullptr;
    disco.enche(-1);

    const QStringList depois = linhas(var_Conexão_Quaternária);
    QStringList no_pacote;
    if (QFile::exists(Caminho_Intercâmbio())) {
      auto pacote = temp();
      no_pacote = linhas(pacote);
      pacote->Close();
    }
    ASSERT_EQ(fake.boxes.size(), 1u) << boxes().join(u'\n').toStdString();
    EXPECT_TRUE(testsupport::Escritor_Livre(App::File("Dados/Dados.Mdb")));
    EXPECT_TRUE(fake.ends.empty());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->cmdExportação->isEnabled());
    if (fake.boxes[0].prompt.startsWith(QStringLiteral("Foi gerado"))) {
      // The disk still had room: everything went in.
      EXPECT_EQ(no_pacote.size(), 5);
      for (const QString& linha : depois) EXPECT_TRUE(linha.endsWith(u'?')) << linha.toStdString();
    } else {
      ++recusadas;
      EXPECT_EQ(depois, antes);
      EXPECT_EQ(no_pacote.join(u'\n').toStdString(), anterior.join(u'\n').toStdString());
      EXPECT_EQ(QFile::exists(Caminho_Intercâmbio()), posição != 0);
    }
  }
  EXPECT_EQ(recusadas, 3);  // a full disk refuses every write after it filled, the commit included
  janela.reset();
  testsupport::Volta_ao_Programa(dir_.path());
}

// Another run exports while this one looks on, and is killed at each write of the export's files
// in turn: before it, between the two files' commits, after it. After every kill both databases hold
// exactly what they held before (the stamps as they were, the pack's table as it was) or exactly
// the whole export, and a plain writer can write Dados.Mdb at once.
TEST_F(Exportação, AKillAtAnyWriteLeavesBothDatabasesBeforeOrWhole) {
  for (int i = 1; i <= 3; ++i) inserePergunta(QStringLiteral("Pergunta %1?").arg(i));
  abre();
  exporta();  // the pack's file is there, with a table of its own
  ASSERT_EQ(boxes().size(), 1) << boxes().join(u'\n').toStdString();
  ASSERT_TRUE(boxes()[0].startsWith(QStringLiteral("Foi gerado"))) << boxes()[0].toStdString();
  janela.reset();

  // Before: the stamps blank, the pack's table empty; after: every question stamped and copied.
  auto volta_ao_antes = [&] {
    var_Conexão_Quaternária->Execute(QStringLiteral("Update tblPergunta Set Pergunta_Original = ' '"));
    auto pacote = temp();
    pacote->Execute(QStringLiteral("Delete From tblPergunta"));
    pacote->Close();
  };
  auto exporta_morrendo = [&](int n) {
    auto outra = testsupport::startChild(QStringLiteral("pergunta-exporta-morrendo"), {App::Path(), QString::number(n)});
    EXPECT_TRUE(outra->waitForFinished(60000));
    const QString saída = QString::fromUtf8(outra->readAllStandardOutput());
    if (outra->exitStatus() != QProcess::NormalExit) return -1;
    EXPECT_TRUE(saída.startsWith(QStringLiteral("ESCRITAS "))) << outra->readAllStandardError().toStdString();
    return saída.mid(9).trimmed().toInt();
  };
  volta_ao_antes();
  const QStringList registro_antes = linhas(var_Conexão_Quaternária);
  QStringList registro_depois, pacote_depois;
  for (const QString& linha : registro_antes) {
    QStringList campos = linha.split(u'|');
    campos[9] = campos[1];
    registro_depois << campos.join(u'|');
    campos[0] = QString::number(pacote_depois.size() + 1);
    pacote_depois << campos.join(u'|');
  }
  // A whole run counts the writes.
  const int escritas = exporta_morrendo(0);
  ASSERT_GT(escritas, 0);
  EXPECT_EQ(linhas(var_Conexão_Quaternária), registro_depois);

  int antes_inteiras = 0, depois_inteiras = 0;
  for (int n = 1; n <= escritas; ++n) {
    SCOPED_TRACE(n);
    volta_ao_antes();
    ASSERT_EQ(exporta_morrendo(n), -1);
    const QStringList registro = linhas(var_Conexão_Quaternária);
    auto pacote = temp();
    const QStringList no_pacote = linhas(pacote);
    pacote->Close();
    const bool antes = registro == registro_antes && no_pacote.isEmpty();
    const bool depois = registro == registro_depois && no_pacote == pacote_depois;
    EXPECT_TRUE(antes || depois) << "register:\n" << registro.join(u'\n').toStdString() << "\npack:\n"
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

TEST_F(Exportação, CopiesEveryQuestionRenumberedAndStampsBothDatabases) {
  // Codes with a gap, and a question whose stamp is still the register's blank.
  inserePergunta(QStringLiteral("Um?"), QStringLiteral("G"), QStringLiteral("Velho?"));
  const int apagada = inserePergunta(QStringLiteral("Some?"));
  inserePergunta(QStringLiteral("O'Dois; Drop Table tblPergunta"), QStringLiteral("B"));
  var_Conexão_Quaternária->Execute(QStringLiteral("Delete From tblPergunta Where Código_Pergunta = %1").arg(apagada));
  // Another table of an earlier pack stays.
  {
    auto conexão = ado::make_connection();
    var_Catálogo->Create(Criação_Dados(QStringLiteral("Temp.Mdb")));
    conexão->Open(Conexão_Dados(QStringLiteral("Temp.Mdb")));
    conexão->Execute(QStringLiteral("Create Table tblDinâmica (Dinâmica text(50))"));
    conexão->Close();
    var_Catálogo->setActiveConnection(var_Conexão_Principal);
  }
  abre();
  clica(janela->cmdMovimenta_Registro[2]);
  ASSERT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta 3"));
  const int auditadas = manutenções().size();

  for (int vez = 1; vez <= 2; ++vez) {
    exporta();
    ASSERT_EQ(boxes().size(), 1) << boxes().join(u'\n').toStdString();
    EXPECT_TRUE(boxes()[0].startsWith(QStringLiteral("Foi gerado o arquivo TEMP.MDB na pasta ") + App::Path()));
    EXPECT_EQ(barra, 2);
    EXPECT_EQ(máximo, 2);
    EXPECT_TRUE(título.contains(QStringLiteral("Processando 2 de 2"))) << título.toStdString();
    EXPECT_TRUE(comandos_livres);
    // Back on the question it showed, in browsing state.
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta 3"));
    EXPECT_TRUE(janela->cmdAlteração->isEnabled());
    EXPECT_FALSE(janela->cmdOk->isEnabled());
    conexõesDeVolta();
  }

  const QString dois = QStringLiteral("O'Dois; Drop Table tblPergunta");
  auto pacote = temp();
  EXPECT_EQ(linhas(pacote), (QStringList{QStringLiteral("1|Um?|Certa|Um|Dois|Três|G|true|false|Um?"),
                                         QStringLiteral("2|%1|Certa|Um|Dois|Três|B|true|false|%1").arg(dois)}));
  EXPECT_EQ(linhas(var_Conexão_Quaternária),
            (QStringList{QStringLiteral("1|Um?|Certa|Um|Dois|Três|G|true|false|Um?"),
                         QStringLiteral("3|%1|Certa|Um|Dois|Três|B|true|false|%1").arg(dois)}));
  // One audit row per question copied, none for the stamps.
  EXPECT_EQ(manutenções().size(), auditadas + 4);

  // The pack's table has its shape: ten columns, three plain indexes.
  auto catálogo = std::make_shared<ado::Catalog>();
  catálogo->setActiveConnection(pacote);
  ado::TablePtr tabela = catálogo->Tables(QStringLiteral("tblPergunta"));
  QStringList colunas;
  for (int i = 0; i < tabela->Columns().Count(); ++i) {
    ado::Column& c = tabela->Columns()(i);
    colunas << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(c.Name())
                   .arg(c.Type())
                   .arg(c.DefinedSize())
                   .arg(c.Properties(QStringLiteral("AutoIncrement")).Value().toBool() ? "true" : "false")
                   .arg(c.Properties(QStringLiteral("Jet OLEDB:Allow Zero Length")).Value().toBool() ? "true" : "false");
  }
  EXPECT_EQ(colunas, (QStringList{"Pergunta 130 124 false false", "Código_Pergunta 3 0 true false",
                                  "Resposta_Correta 130 50 false false", "Resposta_Incorreta_1 130 50 false false",
                                  "Resposta_Incorreta_2 130 50 false false", "Resposta_Incorreta_3 130 50 false false",
                                  "Tipo 130 1 false false", "Já_Comparada 11 0 false false",
                                  "Já_Verificada 11 0 false false", "Pergunta_Original 130 124 false true"}));
  QStringList índices;
  for (int i = 0; i < tabela->Indexes().Count(); ++i) {
    ado::IndexPtr índice = tabela->Indexes()(i);
    índices << índice->Name() + u' ' + índice->Columns()(0) + (índice->Unique() ? QStringLiteral(" unique") : QString());
  }
  índices.sort();
  EXPECT_EQ(índices, (QStringList{"idxCódigo_Pergunta Código_Pergunta", "idxPergunta Pergunta",
                                  "idxPergunta_Original Pergunta_Original"}));
  EXPECT_TRUE(catálogo->Tables(QStringLiteral("tblDinâmica")) != nullptr);
  pacote->Close();
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(Exportação, AnEmptyRegisterStillMakesThePack) {
  abre();
  exporta();
  EXPECT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].startsWith(QStringLiteral("Foi gerado")));
  EXPECT_EQ(janela->windowTitle(), Sem_Perguntas);
  auto pacote = temp();
  EXPECT_EQ(conta(QStringLiteral("tblPergunta"), pacote), 0);
  conexõesDeVolta();
}

// Another copy deletes the question on screen before the export: the export reads the register as
// it stands, from its first question. The only question gone, it is an export of nothing, told as
// an empty register's is; the window goes on.
TEST_F(Exportação, AQuestionAnotherCopyDeletedFromTheScreenIsNotExported) {
  for (int perguntas : {1, 3}) {
    SCOPED_TRACE(perguntas);
    var_Conexão_Quaternária->Execute(QStringLiteral("Delete From tblPergunta"));
    QList<int> códigos;
    QStringList ficam;
    for (int i = 1; i <= perguntas; ++i) {
      códigos << inserePergunta(QStringLiteral("Pergunta %1?").arg(i));
      if (i < perguntas) ficam << QStringLiteral("Pergunta %1?").arg(i);
    }
    abre();
    // The last question on screen, deleted by the other copy.
    for (int i = 1; i < perguntas; ++i) clica(janela->cmdMovimenta_Registro[2]);
    ASSERT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta %1").arg(códigos.last()));
    outraCópia(QStringLiteral("exclui"), códigos.last());
    exporta();
    EXPECT_TRUE(fake.ends.empty());
    ASSERT_EQ(boxes().size(), 1) << boxes().join(u'\n').toStdString();
    EXPECT_TRUE(boxes()[0].startsWith(QStringLiteral("Foi gerado"))) << boxes()[0].toStdString();
    auto pacote = temp();
    EXPECT_EQ(adotest::column(pacote, QStringLiteral("Select * From tblPergunta Order By Código_Pergunta"),
                              QStringLiteral("Pergunta")),
              ficam);
    pacote->Close();
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->windowTitle(),
              perguntas == 1 ? Sem_Perguntas : QStringLiteral("Consulta da Pergunta %1").arg(códigos.first()));
    EXPECT_EQ(janela->txtPergunta->toPlainText(), perguntas == 1 ? QString() : QStringLiteral("Pergunta 1?"));
    EXPECT_TRUE(janela->cmdExportação->isEnabled());
    EXPECT_TRUE(janela->cmdInclusão->isEnabled());
    conexõesDeVolta();
    janela.reset();
  }
}

// This export makes Temp.Mdb; before it takes the register, another run exports its requests into
// that file; then a question another copy holds stops this export whole. The file stays, with the
// other run's requests.
TEST_F(Exportação, AStoppedExportLeavesTheFileItMadeWhenAnotherRunsExportWroteIntoIt) {
  const int código = inserePergunta(QStringLiteral("Um?"));
  insere(QStringLiteral("tblAdaptação"), {{"Adaptação", QStringLiteral("pedido")},
                                          {"Data_Solicitação", QDate(2026, 1, 15)},
                                          {"Código_Sistema", 0},
                                          {"Nome_Sistema", QStringLiteral("Igreja Central")}});
  auto exportadora = testsupport::startChild("adaptacao-exporta-a-pedido", {App::Path(), QString(), QString()});
  ASSERT_TRUE(testsupport::waitForLine(*exportadora, "READY")) << exportadora->readAllStandardError().toStdString();
  outraCópia(QStringLiteral("trava"), código);
  ASSERT_FALSE(QFile::exists(Caminho_Intercâmbio()));
  abre();
  testsupport::Pausa_na_Abertura(QStringLiteral("/Dados.Mdb"), [&] {
    exportadora->write("exporta\n");
    exportadora->waitForBytesWritten(5000);
    EXPECT_TRUE(testsupport::waitForLine(*exportadora, "EXPORTOU")) << exportadora->readAllStandardError().toStdString();
  });
  exporta();
  testsupport::Pausa_na_Abertura(QString(), nullptr);
  if (exportadora->state() != QProcess::NotRunning) EXPECT_TRUE(exportadora->waitForFinished(20000));
  EXPECT_EQ(QString::fromUtf8(exportadora->readAllStandardOutput()).trimmed(), QStringLiteral("FIM"));
  ASSERT_EQ(boxes().size(), 1) << boxes().join(u'\n').toStdString();
  EXPECT_TRUE(boxes()[0].contains(QStringLiteral("outros usuários"))) << boxes()[0].toStdString();
  EXPECT_EQ(daPergunta(código, QStringLiteral("Pergunta_Original")).toString(), QStringLiteral(" "));
  EXPECT_EQ(conta(QStringLiteral("tblAdaptação"), var_Conexão_Quaternária), 0);
  ASSERT_TRUE(QFile::exists(Caminho_Intercâmbio()));
  auto pacote = temp();
  EXPECT_EQ(adotest::column(pacote, QStringLiteral("Select * From tblAdaptação"), QStringLiteral("Adaptação")),
            QStringList{QStringLiteral("pedido")});
  pacote->Close();
  conexõesDeVolta();
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(Exportação, ADamagedPackIsLeftAloneAndNothingIsStamped) {
  inserePergunta(QStringLiteral("Um?"));
  const QByteArray lixo("isto não é um banco de dados");
  writeFile(QStringLiteral("Dados/Temp.Mdb"), lixo);
  abre();
  exporta();
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_FALSE(boxes()[0].startsWith(QStringLiteral("Foi gerado")));
  EXPECT_EQ(fake.boxes[0].style & 0xF0, 16);  // the error routine's critical box
  EXPECT_EQ(readFile(QStringLiteral("Dados/Temp.Mdb")), lixo);
  EXPECT_EQ(daPergunta(1, QStringLiteral("Pergunta_Original")).toString(), QStringLiteral(" "));
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta 1"));
  conexõesDeVolta();
  EXPECT_TRUE(fake.ends.empty());
}

// A question another copy holds stops the export whole, told once with the box of information in
// use: nothing goes out, nothing is stamped, and a new file made for it goes again. Once the other
// copy lets it go, the same export goes out whole.
TEST_F(Exportação, AQuestionAnotherCopyHoldsStopsTheExportWholeAndSaysSo) {
  inserePergunta(QStringLiteral("Um?"));
  inserePergunta(QStringLiteral("Dois?"));
  inserePergunta(QStringLiteral("Três?"));
  abre();
  outraCópia(QStringLiteral("trava"), 2);
  exporta();
  ASSERT_EQ(boxes().size(), 1) << boxes().join(u'\n').toStdString();
  EXPECT_TRUE(boxes()[0].startsWith(QStringLiteral("Não foi possível concluir este processamento, pois neste exato "
                                                   "momento há outros usuários utilizando esta mesma informação!!!")));
  EXPECT_FALSE(QFileInfo::exists(App::File(QStringLiteral("Dados/Temp.Mdb"))));
  for (int código : {1, 2, 3}) EXPECT_EQ(daPergunta(código, QStringLiteral("Pergunta_Original")).toString(), QStringLiteral(" "));
  EXPECT_EQ(janela->windowTitle(), QStringLiteral("Consulta da Pergunta 1"));
  conexõesDeVolta();

  outra->write("fim\n");
  outra->closeWriteChannel();
  ASSERT_TRUE(outra->waitForFinished(10000));
  outra.reset();
  exporta();
  ASSERT_EQ(boxes().size(), 1) << boxes().join(u'\n').toStdString();
  EXPECT_TRUE(boxes()[0].startsWith(QStringLiteral("Foi gerado")));
  EXPECT_EQ(conta(QStringLiteral("tblPergunta"), temp()), 3);
  EXPECT_EQ(daPergunta(2, QStringLiteral("Pergunta_Original")).toString(), QStringLiteral("Dois?"));
  EXPECT_TRUE(fake.ends.empty());
}

// A register of a real size, its questions of about 85 characters: every question goes out and is
// stamped, with no box but the export's own. The stamps are written once the last question is
// read, so no read of the register meets them; what keeps an attached file's changes out of it
// until the commit is shown by the connection's own test.
TEST_F(Exportação, ThirtyThousandQuestionsGoOutWholeAndEveryOneIsStamped) {
  constexpr int quantas = 30000;
  testsupport::Acrescenta_Linhas(QStringLiteral("tblPergunta"), quantas, [](ado::Recordset& rs, int n) {
    rs.Fields("Pergunta").setValue(QStringLiteral("Em que livro da Bíblia se conta a história número %1, a que "
                                                  "todos lembram?").arg(n, 5, 10, QLatin1Char('0')));
    rs.Fields("Resposta_Correta").setValue(QStringLiteral("Gênesis"));
    rs.Fields("Resposta_Incorreta_1").setValue(QStringLiteral("Êxodo"));
    rs.Fields("Resposta_Incorreta_2").setValue(QStringLiteral("Números"));
    rs.Fields("Resposta_Incorreta_3").setValue(QStringLiteral("Rute"));
    rs.Fields("Tipo").setValue(n % 2 ? QStringLiteral("B") : QStringLiteral("G"));
    rs.Fields("Já_Comparada").setValue(false);
    rs.Fields("Já_Verificada").setValue(false);
    rs.Fields("Pergunta_Original").setValue(QStringLiteral(" "));
  });
  // Audit off, as a register this size would be exported; a wait for the program's own lock would
  // be told after the short time-out, and a loop ends at the watchdog.
  var_Conexão_Quaternária->Execute(QStringLiteral("Update tblConfigur Set Monitora_Log_das_Atividades = False"));
  testsupport::Espera_Curta espera(2000);
  abre();
  var_Registra_Atividades = false;
  {
    testsupport::Vigia vigia(fake, std::chrono::seconds(600));
    ASSERT_NO_THROW(janela->cmdExportação_Click());
  }
  ASSERT_EQ(boxes().size(), 1) << boxes().join(u'\n').toStdString();
  EXPECT_TRUE(boxes()[0].startsWith(QStringLiteral("Foi gerado")));
  EXPECT_EQ(conta(QStringLiteral("tblPergunta"), temp()), quantas);
  EXPECT_EQ(adotest::scalar(var_Conexão_Quaternária,
                            QStringLiteral("Select Count (*) From tblPergunta Where Pergunta_Original = Pergunta"))
                .toInt(),
            quantas);
  conexõesDeVolta();
  EXPECT_TRUE(fake.ends.empty());
}

}  // namespace
