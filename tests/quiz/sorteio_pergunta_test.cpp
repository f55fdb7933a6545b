// The question of each turn: drawn among the questions of the game's kind not shown yet, its
// answers placed at random, and recorded as shown across games.
#define QTEST_QPA_MOUSE_HANDLING
#include <QLabel>
#include <QRadioButton>
#include <QSet>
#include <gtest/gtest.h>

#include "platform/text/vb.h"
#include "quiz/jogo_fixture.h"
#include "shared/estado.h"
#include "support/disco_pequeno.h"
#include "support/child_process.h"
#include "support/escritor_livre.h"
#include "support/registros.h"
#include "platform/desktop/app.h"
#include <QDateTime>
#include <utility>

namespace {

using namespace Funções_Públicas;

class Sorteio : public jogotest::JogoTest {
 protected:
  // A one-player game of the kind; its first turn drawn at `fração`.
  void começa(const QString& tipo, float fração = 0) {
    var_Tipo_Pergunta_Jogo = tipo;
    abreJogo();
    próximaRodada(fração);
    entraNomes({QStringLiteral("Ana")});
  }
  // A right answer, and the next turn drawn at `fração`.
  void próxima(float fração = 0) {
    próximaRodada(fração);
    responde(0);
  }
  QString naTela() const { return jogo->lblPergunta->text(); }
  QStringList respostas() const {
    QStringList textos;
    for (const QRadioButton* resposta : jogo->optResposta) textos << resposta->text();
    return textos;
  }
  // "code dd/MM/yyyy" for every shown question.
  QStringList mostradasComDia() {
    QStringList linhas;
    auto rs = var_Conexão_Principal->Execute(QStringLiteral("Select * From tblPergunta_Já_Mostrada"));
    while (!rs->EOF_()) {
      linhas << rs->Fields("Código_Pergunta").Value().toString() + u' ' +
                    vb::FormatDate(rs->Fields("Data_Jogo").Value().toDateTime().date());
      rs->MoveNext();
    }
    return linhas;
  }
};

TEST_F(Sorteio, OnlyQuestionsOfTheChosenKind) {
  pergunta(QStringLiteral("Geral 1"), {"a", "b", "c", "d"}, QStringLiteral("G"));
  pergunta(QStringLiteral("Geral 2"), {"a", "b", "c", "d"}, QStringLiteral("G"));
  pergunta(QStringLiteral("Bíblia 1"), {"a", "b", "c", "d"}, QStringLiteral("B"));
  pergunta(QStringLiteral("Outra 1"), {"a", "b", "c", "d"}, QStringLiteral("X"));
  struct Caso {
    const char* tipo;
    QSet<QString> sorteadas;
  };
  for (const Caso& caso : {Caso{"G", {"Geral 1", "Geral 2"}}, Caso{"B", {"Bíblia 1"}},
                           Caso{"A", {"Geral 1", "Geral 2", "Bíblia 1", "Outra 1"}}}) {
    SCOPED_TRACE(caso.tipo);
    var_Conexão_Principal->Execute(QStringLiteral("Delete From tblPergunta_Já_Mostrada"));
    // Eight turns: every question of the kind comes up, again and again once all were shown.
    começa(QString::fromUtf8(caso.tipo), 0.99f);
    QSet<QString> sorteadas{naTela()};
    for (int turno = 1; turno < 8; ++turno) {
      próxima(0.99f);
      sorteadas << naTela();
    }
    EXPECT_EQ(sorteadas, caso.sorteadas);
    EXPECT_EQ(caixas().size(), 8);
    fake.boxes.clear();
  }
}

TEST_F(Sorteio, NoQuestionRepeatsAcrossGamesUntilAllOfTheKindWereShown) {
  perguntas(4, QStringLiteral("G"));                             // codes 1 to 4
  const int bíblia = pergunta(QStringLiteral("Bíblia"), {"a", "b", "c", "d"}, QStringLiteral("B"));
  mostrada(bíblia, QDate(2026, 12, 10));

  // A first game: each draw among the questions not shown yet, with equal chances.
  começa(QStringLiteral("G"), 0.5f);   // of 1 2 3 4
  EXPECT_EQ(naTela(), QStringLiteral("Pergunta 3"));
  próxima(0.0f);                       // of 1 2 4
  EXPECT_EQ(naTela(), QStringLiteral("Pergunta 1"));
  próxima(0.99f);                      // of 2 4
  EXPECT_EQ(naTela(), QStringLiteral("Pergunta 4"));
  jogo->close();

  // The next day's game shows the one left first; then the questions of the kind shown on the
  // oldest day come back, while the other kind's row stays.
  fake.clock = fake.clock.addDays(1);
  começa(QStringLiteral("G"), 0.99f);
  EXPECT_EQ(naTela(), QStringLiteral("Pergunta 2"));
  próxima(0.5f);                       // of 1 3 4
  EXPECT_EQ(naTela(), QStringLiteral("Pergunta 3"));
  EXPECT_EQ(mostradasComDia(), (QStringList{"5 10/12/2026", "2 13/12/2026", "3 13/12/2026"}));
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(Sorteio, QuestionsWithCodesAboveTheirCountAreDrawnToo) {
  perguntas(5);
  for (int código : {1, 2, 3}) removePergunta(código);
  começa(QStringLiteral("G"));
  EXPECT_EQ(naTela(), QStringLiteral("Pergunta 4"));
  próxima();
  EXPECT_EQ(naTela(), QStringLiteral("Pergunta 5"));
  EXPECT_EQ(jogo->windowTitle(), QStringLiteral("Existem atualmente 2 perguntas cadastradas..."));
}

TEST_F(Sorteio, TheShownTableKeeps501RowsDroppingTheOldest) {
  const int código = pergunta(1);
  var_Conexão_Principal->BeginTrans();
  for (int i = 0; i < 501; ++i)
    var_Conexão_Principal->Execute(
        QStringLiteral("Insert Into tblPergunta_Já_Mostrada (Código_Pergunta, Data_Jogo) Values (%1, #%2#)")
            .arg(1000 + i)
            .arg(i == 7 ? QStringLiteral("1/1/2026") : QStringLiteral("2/1/2026")));
  var_Conexão_Principal->CommitTrans();
  começa(QStringLiteral("A"));
  EXPECT_EQ(naTela(), QStringLiteral("Pergunta 1"));
  const QList<int> códigos = mostradas();
  EXPECT_EQ(códigos.size(), 501);
  EXPECT_FALSE(códigos.contains(1007));
  EXPECT_TRUE(códigos.contains(código));
  EXPECT_EQ(jogo->var_Quantidade_Perguntas_Já_Mostradas, 501);
}

TEST_F(Sorteio, AKindWithoutQuestionsPlaysTheOthers) {
  perguntas(2, QStringLiteral("G"));
  começa(QStringLiteral("B"));
  EXPECT_EQ(naTela(), QStringLiteral("Pergunta 1"));
  EXPECT_EQ(caixas(), QStringList{vez(QStringLiteral("Ana"))});
}

TEST_F(Sorteio, QuestionsDeletedDuringTheGameAreTold) {
  perguntas(2);
  começa(QStringLiteral("A"));
  var_Conexão_Principal->Execute(QStringLiteral("Delete From tblPergunta"));
  // The question on screen is still judged; the next turn has none.
  próxima();
  EXPECT_EQ(fake.sounds.size(), 1);
  EXPECT_EQ(caixas(), (QStringList{vez(QStringLiteral("Ana")), vez(QStringLiteral("Ana")), mensagem(102)}));
  EXPECT_EQ(naTela(), QString());
  EXPECT_EQ(respostas(), (QStringList{"", "", "", ""}));
  // Nothing to answer; a skip still passes the turn.
  fake.rndValues.clear();
  ajuda(0);
  EXPECT_EQ(caixas().size(), 5);
  EXPECT_TRUE(fake.ends.empty());
}

// Every question of the kind was shown, and the disk is full: forgetting the oldest ones is refused.
// The refusal is told once, the record of the questions shown stays as it was, no question is on
// screen, and the game goes on: with room again, the next turn draws and records as always.
TEST_F(Sorteio, ATurnWhoseRecordIsRefusedIsToldOnceAndLeavesTheShownQuestionsAsTheyWere) {
  testsupport::DiscoPequeno disco;
  PULA_SEM_DISCO(disco);
  testsupport::Muda_Programa(disco.ponto() + QStringLiteral("/programa"));
  var_Tipo_Pergunta_Jogo = QStringLiteral("A");
  perguntas(2);
  mostrada(1, QDate(2026, 12, 10));
  mostrada(2, QDate(2026, 12, 10));
  const QStringList antes = mostradasComDia();

  disco.enche(0);
  começa(QStringLiteral("G"));
  EXPECT_EQ(mostradasComDia(), antes);
  ASSERT_EQ(caixas().size(), 2) << caixas().join(u'\n').toStdString();
  EXPECT_EQ(caixas()[0], vez(QStringLiteral("Ana")));
  EXPECT_TRUE(caixas()[1].contains(QStringLiteral("Nenhuma informação foi gravada"))) << caixas()[1].toStdString();
  EXPECT_EQ(naTela(), QString());
  EXPECT_TRUE(fake.ends.empty());

  disco.enche(-1);
  próximaRodada();
  ajuda(0);  // a skip passes the turn
  EXPECT_EQ(naTela(), QStringLiteral("Pergunta 1"));
  EXPECT_EQ(mostradas(), QList<int>{1});
  EXPECT_TRUE(fake.ends.empty());
  jogo.reset();
  testsupport::Volta_ao_Programa(dir_.path());
}

// Every question was shown on one day; another copy holds the second of those rows the turn forgets.
// The turn waits holding nothing (a plain writer can write meanwhile), then starts over and goes
// in whole: both rows forgotten and the question drawn recorded, with no box but the turn's.
TEST_F(Sorteio, ATurnThatWaitsForARowAnotherCopyHoldsGoesInWhole) {
  var_Tipo_Pergunta_Jogo = QStringLiteral("A");
  perguntas(2);
  // The row held (the table's first) comes second in the order of the day.
  for (const auto& [código, hora] : {std::pair{1, 12}, std::pair{2, 8}}) {
    auto rs = ado::make_recordset();
    rs->Open(QStringLiteral("tblPergunta_Já_Mostrada"), var_Conexão_Principal, ado::adOpenKeyset,
             ado::adLockPessimistic, ado::adCmdTableDirect);
    rs->AddNew();
    rs->Fields("Código_Pergunta").setValue(código);
    rs->Fields("Data_Jogo").setValue(QDateTime(QDate(2026, 12, 10), QTime(hora, 0)));
    rs->Update();
    rs->Close();
  }
  auto outra = testsupport::Inicia_Cópia_Travando(App::Path(), QStringLiteral("tblPergunta_Já_Mostrada"));
  ASSERT_TRUE(testsupport::waitForLine(*outra, "READY")) << outra->readAllStandardError().toStdString();
  bool livre = false;
  fake.sleptMs = 0;
  fake.onEvents = [&] {
    if (!outra || fake.sleptMs < 1000) return;
    livre = testsupport::Escritor_Livre(App::File("Dados/Dados.Mdb"));
    outra->write("fim\n");
    outra->closeWriteChannel();
    outra->waitForFinished(10000);
    outra.reset();
  };
  começa(QStringLiteral("G"));
  fake.onEvents = nullptr;
  EXPECT_TRUE(livre);
  EXPECT_GE(fake.sleptMs, 1000);
  ASSERT_EQ(mostradas().size(), 1) << mostradasComDia().join(u' ').toStdString();
  EXPECT_EQ(naTela(), QStringLiteral("Pergunta %1").arg(mostradas()[0]));
  EXPECT_EQ(caixas(), QStringList{vez(QStringLiteral("Ana"))});
  EXPECT_TRUE(testsupport::Escritor_Livre(App::File("Dados/Dados.Mdb")));
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(Sorteio, AnswersGoToRandomButtonsAndAnEmptyOneLeavesItsButtonFree) {
  pergunta(QStringLiteral("Quem?"), {"Certa", "Errada a", "", "Errada c"}, QStringLiteral("G"));
  var_Tipo_Pergunta_Jogo = QStringLiteral("A");
  abreJogo();
  // The right answer to button 3; button 3 again is taken, so the first wrong one goes to 0; the
  // empty answer leaves button 2 free, and the last one lands on it.
  roteiro({0.0f, escolhe(3, 4), escolhe(3, 4), escolhe(0, 4), escolhe(2, 4), escolhe(2, 4)});
  entraNomes({QStringLiteral("Ana")});
  EXPECT_EQ(naTela(), QStringLiteral("Quem?"));
  EXPECT_EQ(respostas(), (QStringList{"Errada a", "", "Errada c", "Certa"}));
  EXPECT_TRUE(fake.rndValues.empty());
  // The free button cannot be chosen.
  responde(1);
  EXPECT_TRUE(fake.sounds.isEmpty());
  EXPECT_EQ(caixas().size(), 1);
}

}  // namespace
