// The record lock: taken by writing the first field, refused while another copy of the program
// edits the row, with or without waiting for it.
#include <gtest/gtest.h>

#include <QFile>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/desktop/app.h"
#include "shared/tabelas_fixture.h"
#include "support/child_process.h"
#include "support/escritor_livre.h"
#include "support/registros.h"
#include "support/vigia.h"
#include "platform/ado/errors.h"

using namespace Funções_Públicas;

namespace {

const QString Caixa_de_Conflito = QStringLiteral(
    "Não foi possível concluir este processamento, pois neste exato momento há outros usuários utilizando esta "
    "mesma informação!!!\r\rTente refazer novamente este processamento dentro de alguns instantes...");

class TravaTest : public tabelastest::BancoTest {
 protected:
  void TearDown() override {
    if (outra) encerraOutra();
    BancoTest::TearDown();
  }
  void iniciaOutra() {
    outra = testsupport::Inicia_Cópia_Travando(App::Path(), QStringLiteral("tblPergunta"));
    ASSERT_TRUE(testsupport::waitForLine(*outra, "READY")) << outra->readAllStandardError().toStdString();
  }
  void encerraOutra() {
    outra->write("fim\n");
    outra->waitForBytesWritten(5000);
    outra->closeWriteChannel();
    outra->waitForFinished(10000);
    EXPECT_EQ(outra->exitCode(), 0);
    outra.reset();
  }
  std::unique_ptr<QProcess> outra;
};

TEST_F(TravaTest, AnEmptyTableCountsAsLockedAndARowGoesIntoEditing) {
  Abre_Tabela("tblPergunta");
  Trava(var_Tabela_Principal, var_Conexão_Principal, false);
  EXPECT_TRUE(var_Registro_Travado);
  EXPECT_EQ(var_Tabela_Principal->EditMode(), ado::adEditNone);

  inserePerguntas({"Um"});
  Abre_Tabela("tblPergunta");
  Trava(var_Tabela_Principal, var_Conexão_Principal, true);
  EXPECT_TRUE(var_Registro_Travado);
  EXPECT_EQ(var_Tabela_Principal->EditMode(), ado::adEditInProgress);
  EXPECT_EQ(var_Tabela_Principal->Fields("Pergunta").Value().toString(), "Um");
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_EQ(fake.sleptMs, 0);
}

TEST_F(TravaTest, NoCurrentRowGoesToTheErrorRoutine) {
  inserePerguntas({"Um"});
  Abre_Tabela("tblPergunta");
  var_Tabela_Principal->MoveNext();  // after the last row
  EXPECT_THROW(Trava(var_Tabela_Principal, var_Conexão_Principal, false), desktop::ProgramEnded);
  EXPECT_TRUE(var_Registro_Travado);
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_TRUE(fake.boxes[0].prompt.contains("Sub-Rotina ..: Trava_Registro()"));
}

TEST_F(TravaTest, ARowEditedByAnotherCopyIsRefusedWithTheBoxAndTheTransactionUndone) {
  inserePerguntas({"Um"});
  iniciaOutra();
  Abre_Tabela("tblPergunta");
  Inicia_Transação();
  Trava(var_Tabela_Principal, var_Conexão_Principal, false);

  EXPECT_FALSE(var_Registro_Travado);
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_EQ(fake.boxes[0].prompt, Caixa_de_Conflito);
  EXPECT_EQ(fake.boxes[0].style, desktop::vbExclamation);
  EXPECT_EQ(fake.boxes[0].title, "Quiribo");
  EXPECT_EQ(var_Estado_Transação, "Desfez Transação");
  EXPECT_FALSE(var_Conexão_Principal->InTransaction());
  EXPECT_EQ(var_Tabela_Principal->EditMode(), ado::adEditNone);
  EXPECT_EQ(fake.sleptMs, 0);
  EXPECT_FALSE(QFile::exists(App::File("Log de Ocorrências.Log")));  // not an error of the program

  // Once the other copy is done, the user's next try takes the lock.
  encerraOutra();
  Inicia_Transação();
  Trava(var_Tabela_Principal, var_Conexão_Principal, false);
  EXPECT_TRUE(var_Registro_Travado);
  EXPECT_EQ(fake.boxes.size(), 1u);
}

TEST_F(TravaTest, TheWaitingModeTriesOnceASecondAndGoesOnWhenTheOtherCopyEnds) {
  inserePerguntas({"Um"});
  iniciaOutra();
  Abre_Tabela("tblPergunta");
  Inicia_Transação();
  int chamadas = 0;
  fake.onEvents = [&] {
    // The other copy finishes its work while this one waits.
    if (++chamadas == 3) encerraOutra();
  };
  Trava(var_Tabela_Principal, var_Conexão_Principal, true);

  EXPECT_TRUE(var_Registro_Travado);
  EXPECT_TRUE(fake.boxes.empty());
  // Two refused attempts, each followed by a second's pause; events after every attempt of the loop.
  EXPECT_EQ(fake.sleptMs, 2000);
  EXPECT_EQ(fake.events, 2);
  // The transaction held nothing while it waited: it goes on as it was, and the save is its own.
  EXPECT_EQ(var_Estado_Transação, "Iniciou Transação");
  EXPECT_FALSE(Transação_Recomeçada());
  EXPECT_EQ(var_Tabela_Principal->EditMode(), ado::adEditInProgress);
  var_Tabela_Principal->Fields("Tipo").setValue("G");
  EXPECT_TRUE(Grava(var_Tabela_Principal, false));
  EXPECT_TRUE(Finaliza_Transação());
  EXPECT_EQ(adotest::scalar(var_Conexão_Secundária, "Select Tipo From tblPergunta").toString(), "G");
}

// A transaction that already wrote, and meets a row another copy holds, lets go of everything it
// held while it waits (the other copy's save goes through meanwhile), then asks for its work to
// start over: nothing of it is stored, and no later save of it goes in on its own.
TEST_F(TravaTest, AWaitAfterAWriteUndoesTheWorkSoThatTheOtherCopySavesAndTheWorkStartsOver) {
  inserePerguntas({"Um", "Dois"});
  outra = testsupport::Inicia_Cópia_Travando(App::Path(), QStringLiteral("tblPergunta"), QStringLiteral("idxPergunta"),
                                             QStringLiteral("Dois"));
  ASSERT_TRUE(testsupport::waitForLine(*outra, "READY")) << outra->readAllStandardError().toStdString();
  Abre_Tabela("tblPergunta");
  var_Tabela_Principal->setIndex(QStringLiteral("idxPergunta"));
  var_Tabela_Principal->Seek(QStringLiteral("Um"));
  Inicia_Transação();
  Trava(var_Tabela_Principal, var_Conexão_Principal, true);
  var_Tabela_Principal->Fields("Tipo").setValue("G");
  ASSERT_TRUE(Grava(var_Tabela_Principal, false));

  var_Tabela_Principal->Seek(QStringLiteral("Dois"));
  bool escritor_livre = false;
  fake.onEvents = [&] {
    if (!outra) return;
    // While this copy waits, a plain writer can write: it holds no lock on the file.
    escritor_livre = testsupport::Escritor_Livre(App::File("Dados/Dados.Mdb"));
    encerraOutra();
  };
  Trava(var_Tabela_Principal, var_Conexão_Principal, true);
  fake.onEvents = nullptr;
  EXPECT_TRUE(escritor_livre);
  EXPECT_TRUE(var_Registro_Travado);
  EXPECT_TRUE(Transação_Recomeçada());
  EXPECT_EQ(var_Estado_Transação, "Iniciou Transação");
  // The first save went with the undoing; what follows is refused without a word.
  EXPECT_EQ(adotest::scalar(var_Conexão_Secundária, "Select Tipo From tblPergunta Where Pergunta = 'Um'").toString(), "B");
  var_Tabela_Principal->Fields("Tipo").setValue("G");
  EXPECT_FALSE(Grava(var_Tabela_Principal, false));
  EXPECT_FALSE(Finaliza_Transação());
  EXPECT_EQ(adotest::scalar(var_Conexão_Secundária, "Select Count(*) From tblPergunta Where Tipo = 'G'").toInt(), 0);
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_FALSE(var_Conexão_Principal->InTransaction());
  // Starting over clears it.
  Inicia_Transação();
  EXPECT_FALSE(Transação_Recomeçada());
  Desfaz_Transação();
}

TEST_F(TravaTest, TheWaitingModeGivesUpOnARowAnotherCopyDeleted) {
  inserePerguntas({"Um", "Dois"});
  Abre_Tabela("tblPergunta");
  var_Conexão_Secundária->Execute(QStringLiteral("Delete From tblPergunta Where Pergunta = 'Um'"));
  Inicia_Transação();
  Trava(var_Tabela_Principal, var_Conexão_Principal, true);
  EXPECT_FALSE(var_Registro_Travado);
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_EQ(fake.sleptMs, 0);
  EXPECT_TRUE(fake.ends.empty());
  // The next row is locked as ever.
  var_Tabela_Principal->MoveNext();
  Trava(var_Tabela_Principal, var_Conexão_Principal, true);
  EXPECT_TRUE(var_Registro_Travado);
  Finaliza_Transação();
}

// A row or the database held by another connection of this same program: waiting could never
// free it, since the holder is the program that waits. It is an error told once by the error
// routine, never a wait, with or without the wait flag.
TEST_F(TravaTest, AHoldOfThisProgramsOwnIsAnErrorToldOnceNeverAWait) {
  inserePerguntas({"Um"});
  const QString dados = tabelastest::connectionString(App::Path(), QStringLiteral("Dados.Mdb"));
  auto outra_conexão = ado::make_connection();
  outra_conexão->Open(dados);
  auto editada = ado::make_recordset();
  editada->Open("tblPergunta", outra_conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  editada->Fields(0).setValue(editada->Fields(0).Value());

  Abre_Tabela("tblPergunta");
  for (const bool aguardar : {false, true}) {
    SCOPED_TRACE(aguardar);
    fake.boxes.clear();
    fake.ends.clear();
    fake.sleptMs = 0;
    const testsupport::Vigia vigia(fake, std::chrono::seconds(60));
    Inicia_Transação();
    EXPECT_THROW(Trava(var_Tabela_Principal, var_Conexão_Principal, aguardar), desktop::ProgramEnded);
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_TRUE(fake.boxes[0].prompt.contains(QStringLiteral("outra conexão deste mesmo programa")))
        << fake.boxes[0].prompt.toStdString();
    EXPECT_EQ(fake.sleptMs, 0);
    Desfaz_Transação();
  }
  editada->CancelUpdate();

  // The database: another handle of the program (a file with Dados.Mdb attached) is writing it.
  ASSERT_TRUE(QFile::copy(App::File(QStringLiteral("Dados/Manutenção.Mdb")), App::File(QStringLiteral("Dados/Outro.Mdb"))));
  auto com_dados = ado::make_connection();
  com_dados->Open(tabelastest::connectionString(App::Path(), QStringLiteral("Outro.Mdb")));
  com_dados->AttachDatabase(App::File(QStringLiteral("Dados/Dados.Mdb")), QStringLiteral("Dados"));
  com_dados->BeginTrans();
  com_dados->Execute(QStringLiteral("Update [Dados].tblPergunta Set Tipo = 'G'"));
  try {
    var_Conexão_Secundária->Execute(QStringLiteral("Update tblPergunta Set Tipo = 'B'"));
    ADD_FAILURE() << "the write went through";
  } catch (const vb::Error& erro) {
    EXPECT_EQ(erro.number, ado::errLockedByThisProgram) << erro.description.toStdString();
    EXPECT_FALSE(ado::retryMayCure(erro));
  }
  com_dados->RollbackTrans();
  com_dados->Close();
  outra_conexão->Close();
}

}  // namespace
