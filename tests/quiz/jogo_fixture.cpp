/*
 * Fills the question and score tables and plays the quiz board with key and mouse events. A test
 * stores its rows, opens the board with abreJogo, queues Rnd values, and then types names or
 * clicks answers. The values must be queued before the action that starts a turn, because that
 * action uses them up. The board is held in jogo, which the driving methods use without a null
 * check, so abreJogo comes first.
 */
#include "quiz/jogo_fixture.h"

#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "platform/desktop/app.h"
#include "platform/text/vb.h"
#include "shared/mensagens.h"

using namespace Funções_Públicas;

namespace jogotest {

QString semBrancos(const QString& texto) { return vb::Trim(texto); }

void JogoTest::SetUp() {
  BancoInstaladoTest::SetUp();
  // These are globals that outlive a test, so each test starts them afresh.
  var_Tipo_Pergunta_Jogo = QStringLiteral("A");
  var_Quantidade_Jogadores = 0;
  var_Pontuação_Jogadores.fill(0);
}

void JogoTest::TearDown() {
  // The board is destroyed while the base fixture is still up.
  jogo.reset();
  BancoInstaladoTest::TearDown();
}

int JogoTest::pergunta(const QString& texto, const QStringList& respostas, const QString& tipo) {
  auto rs = ado::make_recordset();
  rs->Open(QStringLiteral("tblPergunta"), var_Conexão_Principal, ado::adOpenKeyset, ado::adLockPessimistic,
           ado::adCmdTableDirect);
  rs->AddNew();
  rs->Fields("Pergunta").setValue(texto);
  const char* colunas[4] = {"Resposta_Correta", "Resposta_Incorreta_1", "Resposta_Incorreta_2",
                            "Resposta_Incorreta_3"};
  // An empty or absent answer leaves its column unset, so a list shorter than four is accepted.
  for (int i = 0; i < 4; ++i)
    if (i < respostas.size() && !respostas[i].isEmpty()) rs->Fields(colunas[i]).setValue(respostas[i]);
  rs->Fields("Tipo").setValue(tipo);
  rs->Update();
  // The code is read after Update and before Close, while the recordset is still on the new row.
  const int código = rs->Fields("Código_Pergunta").Value().toInt();
  rs->Close();
  return código;
}

int JogoTest::pergunta(int n, const QString& tipo) {
  const QString m = QString::number(n);
  return pergunta(QStringLiteral("Pergunta ") + m,
                  {QStringLiteral("Certa ") + m, QStringLiteral("Errada ") + m + QStringLiteral(" a"),
                   QStringLiteral("Errada ") + m + QStringLiteral(" b"), QStringLiteral("Errada ") + m + QStringLiteral(" c")},
                  tipo);
}

void JogoTest::perguntas(int quantas, const QString& tipo) {
  for (int n = 1; n <= quantas; ++n) pergunta(n, tipo);
}

void JogoTest::removePergunta(int código) {
  var_Conexão_Principal->Execute(QStringLiteral("Delete From tblPergunta Where Código_Pergunta = ") +
                                 QString::number(código));
}

void JogoTest::mostrada(int código, const QDate& dia) {
  auto rs = ado::make_recordset();
  rs->Open(QStringLiteral("tblPergunta_Já_Mostrada"), var_Conexão_Principal, ado::adOpenKeyset,
           ado::adLockPessimistic, ado::adCmdTableDirect);
  rs->AddNew();
  rs->Fields("Código_Pergunta").setValue(código);
  rs->Fields("Data_Jogo").setValue(dia);
  rs->Update();
  rs->Close();
}

QList<int> JogoTest::mostradas() {
  QList<int> códigos;
  for (const QString& código :
       adotest::column(var_Conexão_Principal, QStringLiteral("Select * From tblPergunta_Já_Mostrada"),
                       QStringLiteral("Código_Pergunta")))
    códigos << código.toInt();
  return códigos;
}

void JogoTest::pontuação(const QString& jogador, double pontos) {
  // QString::arg writes the number with a decimal point in any locale, so 2.5 stays valid SQL.
  var_Conexão_Principal->Execute(QStringLiteral("Insert Into tblPontuação (Jogador, Pontuação) Values ('%1', %2)")
                                     .arg(jogador)
                                     .arg(pontos));
}

QStringList JogoTest::pontuações() {
  QStringList linhas;
  auto rs = var_Conexão_Principal->Execute(QStringLiteral("Select * From tblPontuação Order By Pontuação Desc, Jogador"));
  while (!rs->EOF_()) {
    // QString::number keeps six significant digits: 10.0 reads as "10" and 2.5 as "2.5".
    linhas << rs->Fields("Jogador").Value().toString() + u'|' +
                  QString::number(rs->Fields("Pontuação").Value().toDouble());
    rs->MoveNext();
  }
  return linhas;
}

frmJogo& JogoTest::abreJogo() {
  jogo = std::make_unique<frmJogo>();
  jogo->Load();
  jogo->show();
  jogo->activateWindow();
  // The typed keys depend on focus, which needs an active window.
  EXPECT_TRUE(QTest::qWaitForWindowActive(jogo.get()));
  return *jogo;
}

void JogoTest::entraNomes(const QStringList& nomes) {
  for (int i = 1; i <= nomes.size(); ++i) {
    QLineEdit* caixa = jogo->txtJogador[i];
    caixa->setFocus();
    QTest::keyClicks(caixa, nomes[i - 1]);
    QTest::keyClick(caixa, Qt::Key_Return);
  }
  // Two names leave box 3 for the closing Enter; with five names there is no further box.
  if (nomes.size() < 5) {
    jogo->txtJogador[nomes.size() + 1]->setFocus();
    QTest::keyClick(jogo->txtJogador[nomes.size() + 1], Qt::Key_Return);
  }
}

void JogoTest::próximaRodada(float fração) {
  // The order matters: one value for the question, then one per answer. The four placements are
  // 0.125, 0.375, 0.625 and 0.875.
  roteiro({fração, escolhe(0, 4), escolhe(1, 4), escolhe(2, 4), escolhe(3, 4)});
}

void JogoTest::roteiro(std::initializer_list<float> valores) {
  // Values are added at the end, so a help's pick must be queued before the next turn's values.
  fake.rndValues.insert(fake.rndValues.end(), valores.begin(), valores.end());
}

// A click on the button's mark (a radio or check button takes clicks only on its mark and text).
static void clicaNaMarca(QAbstractButton* botão) {
  QTest::mouseClick(botão, Qt::LeftButton, {}, QPoint(8, botão->height() / 2));
}

void JogoTest::responde(int botão) { clicaNaMarca(jogo->optResposta[botão]); }

void JogoTest::ajuda(int caixa) { clicaNaMarca(jogo->chkAjuda[caixa]); }

int JogoTest::botão(const QString& texto) const {
  for (int k = 0; k < 4; ++k)
    if (jogo->optResposta[k]->text() == texto) return k;
  return -1;
}

bool JogoTest::comHall(const std::function<void()>& ação, const std::function<void(frmHall&)>& dentro) {
  bool abriu = false;
  // Looks for the hall whenever events pass, until it has been seen.
  QTimer vigia;
  vigia.setInterval(0);
  // The hall blocks the action that opened it, so the timer works from inside the hall's own event
  // loop.
  vigia.callOnTimeout([&] {
    auto* hall = dynamic_cast<frmHall*>(QApplication::activeModalWidget());
    if (!hall || abriu) return;
    abriu = true;
    // Stopped before the callback, whose own events would otherwise fire the timer again.
    vigia.stop();
    dentro(*hall);
    QTest::mouseClick(hall->cmdSair, Qt::LeftButton);
  });
  vigia.start();
  ação();
  vigia.stop();
  return abriu;
}

bool JogoTest::jogaAtéOFim(const QStringList& nomes, const QList<int>& acertos,
                           const std::function<void(frmHall&)>& dentro) {
  // Queued first because the last Enter of the names already draws a question.
  próximaRodada();
  entraNomes(nomes);
  QList<int> faltam = acertos;
  QList<bool> fora(nomes.size(), false);
  for (int turnos = 0; turnos < 200; ++turnos) {
    const int c = jogo->var_Competidor_Atual - 1;
    int ajuda_mostrada = -1;
    // Counting down leaves the lowest help still shown: with 2 and 5 on the board, the result is
    // 2.
    for (int j = 5; j >= 0; --j)
      if (!jogo->chkAjuda[j]->isHidden()) ajuda_mostrada = j;
    if (faltam[c] > 0) {
      --faltam[c];
      próximaRodada();
      responde(0);
      continue;
    }
    if (ajuda_mostrada >= 0) {
      // A wrong answer costs a help chosen by Rnd; help 2 needs 2.5 / 6, about 0.417.
      roteiro({escolhe(ajuda_mostrada, 6)});
    } else {
      fora[c] = true;
      // The last player's final mistake opens the hall, so no further turn is queued.
      if (!fora.contains(false)) return comHall([&] { responde(1); }, dentro);
    }
    próximaRodada();
    responde(1);
  }
  ADD_FAILURE() << "the game did not end";
  return false;
}

QStringList JogoTest::caixas() const {
  QStringList prompts;
  for (const auto& caixa : fake.boxes) prompts << caixa.prompt;
  return prompts;
}

QString JogoTest::vez(const QString& nome) {
  return vb::UCase(nome) + QStringLiteral(", agora é a sua vez de jogar. Boa Sorte!!!");
}

QString JogoTest::mensagem(int n) { return Mensagem_Jogo(n) + QStringLiteral("!!!"); }

}  // namespace jogotest
