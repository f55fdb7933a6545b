// The save: its loop, the delete, the audit row and the count memory it clears.
#include <gtest/gtest.h>

#include "platform/desktop/app.h"
#include "shared/erros.h"
#include "shared/tabelas_fixture.h"
#include "support/child_process.h"

using namespace Funções_Públicas;

namespace {

// Fixture for Grava, with auditing ready: the audit table open, the switch on and Ana as the
// current user. The tests work on var_Tabela_Principal, which Abre_Tabela opens, and check three
// things after a save: the rows in tblPergunta, the audit rows, and the boxes and pauses recorded
// in fake.
class GravaTest : public tabelastest::BancoTest {
 protected:
  void SetUp() override {
    BancoTest::SetUp();
    // An audit row needs both this open table and the switch below. With either one missing, Grava
    // saves the data and writes no audit row.
    Abre_Tabela_Manutenção("tblManutenção_Banco_de_Dados");
    var_Registra_Atividades = true;
    var_Usuário_Atual = "Ana";
  }
  // A register window's save of a new question: transaction, new row, field, save, commit.
  void incluiPergunta(const QVariant& pergunta, const QString& origem = QStringLiteral("tblPergunta")) {
    // origem may be a table name or a Select text; the audit row quotes whichever was opened.
    Abre_Tabela(origem);
    Inicia_Transação();
    var_Tabela_Principal->AddNew();
    var_Tabela_Principal->Fields("Pergunta").setValue(pergunta);
    var_Tabela_Principal->Fields("Tipo").setValue("B");
    Grava(var_Tabela_Principal, false);
    Finaliza_Transação();
  }
  QStringList perguntas() {
    // Reads through the secondary connection, not the one the save uses, so the result does not
    // depend on the state of the recordset under test.
    return adotest::column(var_Conexão_Secundária, "Select Pergunta From tblPergunta Order By Código_Pergunta", "Pergunta");
  }
};

TEST_F(GravaTest, ASaveStoresTheRowAndOneAuditRow) {
  var_Operação_Atual = "Inclusão";
  Abre_Tabela("tblPergunta");
  // Opening the table may change the pointer too; clearing here limits the list below to what the
  // transaction and the save do.
  fake.pointers.clear();
  Inicia_Transação();
  var_Tabela_Principal->AddNew();
  // The blanks at both ends are stored as typed, while the key in var_Chave_Registro and in the
  // audit text is trimmed.
  var_Tabela_Principal->Fields("Pergunta").setValue("  Quem foi Moisés?  ");
  Grava(var_Tabela_Principal, false);
  Finaliza_Transação();

  EXPECT_EQ(perguntas(), QStringList({"  Quem foi Moisés?  "}));
  EXPECT_EQ(auditoria(), QStringList({"Incluindo Pergunta onde Pergunta = Quem foi Moisés?|Ana|12/12/2026|14:30:00"}));
  EXPECT_EQ(var_Chave_Registro.toString(), "Quem foi Moisés?");
  EXPECT_EQ(var_Mensagem_Erro, "");
  EXPECT_EQ(var_Tabela_Principal->EditMode(), ado::adEditNone);
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_EQ(fake.sleptMs, 0);
  const QString alteração = ponteiro("Alteração.Ico");
  // Three pairs, the change pointer and then back to "0", from Inicia_Transação to
  // Finaliza_Transação. An unpaired entry would mean a pointer left showing after the work was
  // done.
  EXPECT_EQ(fake.pointers, QStringList({alteração, "0", alteração, "0", alteração, "0"}));
}

// One save and its audit text. texto is what var_Texto_Manutenção must hold in full; gravado is
// what the row must hold, or null when both are the same. A default QVariant in primeiro stands
// for a Null first field.
struct Auditado {
  const char* operação;
  const char* origem;
  QVariant primeiro;
  const char* texto;  // as built, before the cut
  const char* gravado;
};

TEST_F(GravaTest, TheAuditTextGivesVerbTablePartFirstFieldAndKey) {
  // The words before the key take 35 characters and the key 64 + 1 + 20 = 85, together 120.
  // Character 100 is the blank after the last "a", so the cut text is trimmed to 99.
  const QString longo = QString(64, u'a') + u' ' + QString(20, u'b');  // the text reaches 120
  // These two need names of their own because the table below keeps bare pointers into their
  // bytes.
  const QByteArray texto_longo = ("Incluindo Pergunta onde Pergunta = " + longo).toUtf8();
  const QByteArray cortado = ("Incluindo Pergunta onde Pergunta = " + QString(64, u'a')).toUtf8();
  // Inclusão gives Incluindo and Alteração gives Alterando; another operation, or an empty one,
  // gives Atualizando. The tbl in front of a table name is dropped whatever its case, but a Select
  // text is not shortened that way: its first 50 characters end at "Order B".
  const Auditado casos[] = {
      {"Inclusão", "tblPergunta", "Um", "Incluindo Pergunta onde Pergunta = Um", nullptr},
      {"Alteração", "tblPergunta", "Dois", "Alterando Pergunta onde Pergunta = Dois", nullptr},
      {"Consulta", "TBLPergunta", "Três", "Atualizando Pergunta onde Pergunta = Três", nullptr},
      {"", "tblPergunta", "Quatro", "Atualizando Pergunta onde Pergunta = Quatro", nullptr},
      {"Outra coisa", "tblPergunta", "Cinco", "Atualizando Pergunta onde Pergunta = Cinco", nullptr},
      // A search text is quoted with its first 50 characters.
      {"Alteração", "Select * From tblPergunta Where Tipo = 'B' Order By Pergunta", "Seis",
       "Alterando Select * From tblPergunta Where Tipo = 'B' Order B onde Pergunta = Seis", nullptr},
      // A Null first field leaves the text ending in " = ", stored trimmed.
      {"Inclusão", "tblPergunta", QVariant(), "Incluindo Pergunta onde Pergunta = ",
       "Incluindo Pergunta onde Pergunta ="},
      // Cut at 100 characters, where a blank stands, then trimmed.
      {"Inclusão", "tblPergunta", longo, texto_longo.constData(), cortado.constData()},
  };
  for (const Auditado& caso : casos) {
    SCOPED_TRACE(caso.texto);
    var_Operação_Atual = QString::fromUtf8(caso.operação);
    incluiPergunta(caso.primeiro, QString::fromUtf8(caso.origem));
    EXPECT_EQ(var_Texto_Manutenção, QString::fromUtf8(caso.texto));
    const QString gravado = QString::fromUtf8(caso.gravado ? caso.gravado : caso.texto);
    // last() must not be called on an empty list, so a missing row stops the test here.
    ASSERT_FALSE(auditoria().isEmpty());
    // auditoria() joins the columns with "|": text, user, date and time. Section 0 is the text
    // alone.
    EXPECT_EQ(auditoria().last().section(u'|', 0, 0), gravado);
  }
  EXPECT_EQ(auditoria().size(), static_cast<int>(std::size(casos)));
  EXPECT_EQ(cortado.size(), 99);
  EXPECT_TRUE(fake.boxes.empty());
}

TEST_F(GravaTest, ADeleteRemovesTheRowAuditsItAndForgetsTheCount) {
  inserePerguntas({"Um", "Dois"});
  var_Operação_Atual = "Exclusão";
  Abre_Tabela("tblPergunta");
  // Asking for the count first makes Lastrec remember 2. If the delete did not clear that memory,
  // the same question at the end would still be answered with 2.
  EXPECT_EQ(Lastrec("tblPergunta", var_Conexão_Principal), 2);
  Inicia_Transação();
  // The row is locked inside the transaction before it is deleted. The table was just opened and
  // stands on its first row, so it is "Um" that goes.
  Trava(var_Tabela_Principal, var_Conexão_Principal, false);
  // With true as the second argument Grava deletes the current row instead of saving it. The audit
  // text still names the key of the row that is gone.
  Grava(var_Tabela_Principal, true);
  Finaliza_Transação();

  EXPECT_EQ(perguntas(), QStringList({"Dois"}));
  EXPECT_EQ(auditoria(), QStringList({"Excluindo Pergunta onde Pergunta = Um|Ana|12/12/2026|14:30:00"}));
  EXPECT_EQ(var_Última_Instrução, "");
  EXPECT_EQ(Lastrec("tblPergunta", var_Conexão_Principal), 1);
}

TEST_F(GravaTest, EverySaveForgetsTheRememberedCount) {
  Abre_Tabela("tblPergunta");
  // An empty table gives a count of 0, and that is remembered like another number. The 1 after the
  // save shows that it was counted again.
  EXPECT_EQ(Lastrec("tblPergunta", var_Conexão_Principal), 0);
  Inicia_Transação();
  var_Tabela_Principal->AddNew();
  var_Tabela_Principal->Fields("Pergunta").setValue("Um");
  Grava(var_Tabela_Principal, false);
  Finaliza_Transação();
  EXPECT_EQ(Lastrec("tblPergunta", var_Conexão_Principal), 1);
}

TEST_F(GravaTest, NoAuditRowWithTheSwitchOffOrTheAuditTableUnopened) {
  var_Registra_Atividades = false;
  incluiPergunta("Um");
  var_Registra_Atividades = true;
  // A new recordset that was not opened takes the place of the one from SetUp. The switch is on
  // again, so this alone keeps the second audit row from being written; the question itself must
  // still be saved.
  var_Tabela_Manutenção = ado::make_recordset();
  incluiPergunta("Dois");
  EXPECT_EQ(perguntas(), QStringList({"Um", "Dois"}));
  EXPECT_TRUE(auditoria().isEmpty());
}

// The audit row is not part of the transaction that Desfaz_Transação undoes. An audit row
// therefore tells that a save was made, not that it was committed.
TEST_F(GravaTest, TheAuditRowStaysWhenTheSaveIsRolledBack) {
  var_Operação_Atual = "Inclusão";
  Abre_Tabela("tblPergunta");
  Inicia_Transação();
  var_Tabela_Principal->AddNew();
  var_Tabela_Principal->Fields("Pergunta").setValue("Um");
  Grava(var_Tabela_Principal, false);
  Desfaz_Transação();
  EXPECT_TRUE(perguntas().isEmpty());
  EXPECT_EQ(auditoria(), QStringList({"Incluindo Pergunta onde Pergunta = Um|Ana|12/12/2026|14:30:00"}));
}

TEST_F(GravaTest, ADuplicateKeyEndsTheLoopDropsTheRowAndWritesNoAuditRow) {
  inserePerguntas({"Quem foi Moisés?"});
  var_Exibe_Duplicidade = true;
  // The key differs from the stored one in case alone, including the accented letter, and still
  // counts as a duplicate.
  incluiPergunta("QUEM FOI MOISÉS?");

  EXPECT_TRUE(var_Duplicidade_Tratada);
  EXPECT_TRUE(var_Duplicidade_Exibida);
  EXPECT_EQ(var_Mensagem_Erro, Texto_Duplicidade);
  ASSERT_EQ(fake.boxes.size(), 1u);  // once per save
  EXPECT_EQ(fake.boxes[0].prompt, Texto_Duplicidade + u'.');
  EXPECT_EQ(fake.sleptMs, 2000);  // one pass: two refused saves, a second's pause after each
  EXPECT_EQ(var_Tabela_Principal->EditMode(), ado::adEditNone);
  EXPECT_EQ(perguntas(), QStringList({"Quem foi Moisés?"}));
  EXPECT_TRUE(auditoria().isEmpty());

  // The next save of the window starts clean.
  incluiPergunta("Quem foi Arão?");
  // The flags of the refused save must not outlast it, or the next good save would be taken for a
  // duplicate.
  EXPECT_FALSE(var_Duplicidade_Tratada);
  EXPECT_EQ(auditoria().size(), 1);
}

// An error that waiting cannot cure is not tried again: no pause, one box, and the transaction
// undone. A save refused by a lock, in the next test, is repeated instead.
TEST_F(GravaTest, ARefusalNoRetryClearsIsToldOnceAndTheTransactionRolledBack) {
  inserePerguntas({"Um"});
  Abre_Tabela("tblPergunta");
  Inicia_Transação();
  // This update succeeds by itself. Tipo reading "B" again at the end shows that the whole
  // transaction was undone and not just the refused row.
  var_Tabela_Principal->Fields("Tipo").setValue("G");  // a write of the transaction before the refusal
  var_Tabela_Principal->Update();
  var_Tabela_Principal->AddNew();
  // An empty text is not the same as Null here: a Null question is accepted, as the audit text
  // test shows.
  var_Tabela_Principal->Fields("Pergunta").setValue("");  // an empty text where the column allows none
  Grava(var_Tabela_Principal, false);
  Finaliza_Transação();

  EXPECT_EQ(perguntas(), QStringList({"Um"}));
  EXPECT_EQ(adotest::column(var_Conexão_Secundária, "Select Tipo From tblPergunta", "Tipo"), QStringList({"B"}));
  // The test asks for a commit, yet the state must read as undone: after a refused save
  // Finaliza_Transação must not leave the transaction marked as finished.
  EXPECT_EQ(var_Estado_Transação, "Desfez Transação");
  EXPECT_TRUE(auditoria().isEmpty());
  EXPECT_EQ(var_Tabela_Principal->EditMode(), ado::adEditNone);
  EXPECT_FALSE(var_Mensagem_Erro.isEmpty());
  EXPECT_EQ(fake.sleptMs, 0);
  ASSERT_EQ(fake.boxes.size(), 1u);  // one box, with the database's own words in it
  EXPECT_TRUE(fake.boxes[0].prompt.endsWith(
      "\r\rO campo 'tblPergunta.Pergunta' não pode ser uma seqüência de caracteres de comprimento zero."))
      << fake.boxes[0].prompt.toStdString();
  EXPECT_EQ(fake.boxes[0].style, desktop::vbCritical);
}

TEST_F(GravaTest, ASaveRefusedByALockOverAndOverIsGivenUpAndTold) {
  inserePerguntas({"Um"});
  // Another copy of the program holds the row.
  auto outra = testsupport::Inicia_Cópia_Travando(App::Path(), QStringLiteral("tblPergunta"));
  // The other copy prints READY once it holds the row. Saving before that could succeed and leave
  // nothing to refuse.
  ASSERT_TRUE(testsupport::waitForLine(*outra, "READY")) << outra->readAllStandardError().toStdString();

  Abre_Tabela("tblPergunta");
  auto meu = ado::make_recordset();  // an optimistic recordset meets the lock at every save
  meu->Open("tblPergunta", var_Conexão_Principal, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTableDirect);
  meu->Fields("Tipo").setValue("F");
  Grava(meu, false);

  // Ten refused tries with a pause of 1000 ms after each. The pauses are added up in fake.
  EXPECT_EQ(fake.sleptMs, 10 * 1000);
  // 10 boxes from the tries and 1 closing notice make 11, so the notice is the last one.
  ASSERT_EQ(fake.boxes.size(), 11u);  // the error routine's box at every refusal, then the notice
  EXPECT_EQ(fake.boxes.back().prompt,
            "Não foi possível gravar esta informação, pois o banco de dados a recusou em 10 tentativas seguidas.\r\r"
            "Tente refazer novamente este processamento dentro de alguns instantes...");
  EXPECT_EQ(fake.boxes.back().style, desktop::vbExclamation);
  EXPECT_EQ(fake.boxes.back().title, App::Title());
  // The line "fim" tells the other copy to finish. Waiting for its end comes before the reading,
  // so its lock no longer stands in the way when the table is checked.
  outra->write("fim\n");
  outra->closeWriteChannel();
  outra->waitForFinished(10000);
  // The row still has the "B" it was created with, so the "F" was given up with the save.
  EXPECT_EQ(adotest::column(var_Conexão_Secundária, "Select Tipo From tblPergunta", "Tipo"), QStringList({"B"}));
}

// A delete refused by a lock is not repeated as a save is: one try, one box and one pause of 1000
// ms. Since the row is still there, no audit row may claim that it was deleted.
TEST_F(GravaTest, AFailedDeleteWritesNoAuditRow) {
  inserePerguntas({"Um"});
  // Another copy of the program is editing the row, so the row is locked.
  auto outra = testsupport::Inicia_Cópia_Travando(App::Path(), QStringLiteral("tblPergunta"));
  ASSERT_TRUE(testsupport::waitForLine(*outra, "READY")) << outra->readAllStandardError().toStdString();

  var_Operação_Atual = "Exclusão";
  Abre_Tabela("tblPergunta");
  Grava(var_Tabela_Principal, true);
  EXPECT_EQ(fake.boxes.size(), 1u);  // the error routine's box of a locked row
  EXPECT_EQ(fake.sleptMs, 1000);
  EXPECT_TRUE(auditoria().isEmpty());
  outra->write("fim\n");
  outra->closeWriteChannel();
  outra->waitForFinished(10000);
  EXPECT_EQ(perguntas(), QStringList({"Um"}));
}

}  // namespace
