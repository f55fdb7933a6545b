/*
 * Shows the stored best scores and, after a game, ranks that game's players. The constructor
 * builds two grids of blank labels and Form_Load fills them: the ranking from the shared state the
 * board leaves behind, the ten lines from tblPontuação, read through the shared
 * var_Tabela_Terciária. The board must therefore store its scores and set var_Fim_de_Jogo before
 * it opens the hall. Form_Unload ends that state when the hall closes.
 */
#include "quiz/frmHall.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/text/vb.h"
#include "quiz/frmJogo.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/relatório.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const QString Nome_Janela = QStringLiteral("frmHall");
// Indexes the ten-element label arrays of the header, so it must match them. The board trims
// tblPontuação to ten rows by a number of its own.
constexpr int Linhas_Hall = 10;

QString Pontos(double valor) { return Formata_Expressão(valor, 9, 0, false) + QStringLiteral(" pts"); }
QString Colocação(int lugar) { return vb::CStr(lugar) + QStringLiteral("º."); }

}  // namespace

// The board is both the Qt parent and a plain pointer that may be null; the hall does not own it
// and tests it before use.
frmHall::frmHall(frmJogo* jogo) : desktop::Form(Nome_Janela, jogo), jogo_(jogo) {
  setHelpTopic(QStringLiteral("Hall da Fama"));
  auto rótulo = [](const QString& nome, QWidget* dono) {
    auto* campo = new QLabel(dono);
    campo->setObjectName(nome);
    return campo;
  };
  // One line: place, name, score.
  auto linha = [&](QGridLayout* grade, QWidget* dono, int k, QLabel*& lugar, QLabel*& nome, QLabel*& pontos,
                   const QString& sufixo) {
    // The labels come in as references to pointers, so these assignments fill the member arrays; k
    // is array index, grid row and object number at once.
    lugar = rótulo(desktop::ArrayName(QStringLiteral("lblColocação") + sufixo, k), dono);
    nome = rótulo(desktop::ArrayName(QStringLiteral("lblJogador") + sufixo, k), dono);
    pontos = rótulo(desktop::ArrayName(QStringLiteral("lblPontuação") + sufixo, k), dono);
    pontos->setFont(desktop::FixedFont());
    pontos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grade->addWidget(lugar, k, 0);
    grade->addWidget(nome, k, 1);
    grade->addWidget(pontos, k, 2);
  };

  fraHall = new QGroupBox(QStringLiteral("Hall da Fama:"), this);
  fraHall->setObjectName(QStringLiteral("fraHall"));
  auto* grade_hall = new QGridLayout(fraHall);
  for (int k = 0; k < Linhas_Hall; ++k)
    linha(grade_hall, fraHall, k, lblColocação[k], lblJogador[k], lblPontuação[k], QString());
  grade_hall->setColumnStretch(1, 1);

  fraPontuação = new QGroupBox(QStringLiteral("Pontuação dos Jogadores na Última Rodada:"), this);
  fraPontuação->setObjectName(QStringLiteral("fraPontuação"));
  auto* grade_jogo = new QGridLayout(fraPontuação);
  for (int k = 0; k < 5; ++k)
    linha(grade_jogo, fraPontuação, k, lblColocação_Jogo[k], lblJogador_Jogo[k], lblPontuação_Jogo[k],
          QStringLiteral("_Jogo"));
  grade_jogo->setColumnStretch(1, 1);

  lblResposta_1 = rótulo(QStringLiteral("lblResposta_1"), this);
  lblResposta_2 = rótulo(QStringLiteral("lblResposta_2"), this);
  Image1 = rótulo(QStringLiteral("Image1"), this);
  Image2 = rótulo(QStringLiteral("Image2"), this);
  desktop::LoadPicture(Image1, App::File(QStringLiteral("Ícones\\Norvale Ruverovozod.Ico")));
  desktop::LoadPicture(Image2, App::File(QStringLiteral("Ícones\\Norvale Ruverovozod.Ico")));
  cmdSair = new QPushButton(QStringLiteral("&Sair"), this);
  cmdSair->setObjectName(QStringLiteral("cmdSair"));
  connect(cmdSair, &QPushButton::clicked, this, [this] { cmdSair_Click(); });

  auto* coluna = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  topo->addWidget(Image1);
  topo->addWidget(fraHall, 1);
  topo->addWidget(Image2);
  coluna->addLayout(topo);
  coluna->addWidget(fraPontuação);
  coluna->addWidget(lblResposta_1, 0, Qt::AlignCenter);
  coluna->addWidget(lblResposta_2, 0, Qt::AlignCenter);
  coluna->addWidget(cmdSair, 0, Qt::AlignRight);
}

void frmHall::Form_Load() {
  try {
    var_Rotina_Atual = Nome_Janela;
    setWindowIcon(QIcon());
    setCaption(QStringLiteral("Hall da Fama"));
    var_Exibe_Duplicidade = false;
    var_Instrução_SQL.clear();
    // Ranked from memory before any table is touched, so a vb::Error while reading tblPontuação,
    // which Abre_Tabelas catches itself, leaves this ranking on screen.
    if (var_Fim_de_Jogo) Classifica_Jogadores();
    Finaliza_Transação();
    if (!var_Tabela_Dynaset->Source().isEmpty()) {
      if (var_Tabela_Dynaset->State() == ado::adStateOpen) var_Tabela_Dynaset->Close();
      var_Tabela_Dynaset->setSource(QString());
    }
    Abre_Tabelas();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Form_Load"));
  }
}

void frmHall::Classifica_Jogadores() {
  const std::int32_t jogadores = var_Quantidade_Jogadores;
  // Player numbers run from 1 to 5, as in the shared arrays; slot 0 stays unused.
  std::array<bool, 6> colocado{};
  for (int lugar = 1; lugar <= jogadores; ++lugar) {
    // The highest score not placed yet; among equal scores the higher player number.
    double maior = 0;
    int candidato = 0;
    for (int j = 1; j <= jogadores; ++j) {
      // Only a strictly lower score is passed over, so a later equal one takes the lead. With 30,
      // 50 and 50 the first pass ends on player 3, the second on player 2 and the third on player
      // 1. A score of 0 still qualifies, since it is not below the starting maximum.
      if (colocado[j] || var_Pontuação_Jogadores[j] < maior) continue;
      maior = var_Pontuação_Jogadores[j];
      candidato = j;
    }
    if (candidato == 0) break;
    lblColocação_Jogo[lugar - 1]->setText(Colocação(lugar));
    lblJogador_Jogo[lugar - 1]->setText(jogo_ ? jogo_->txtJogador[candidato]->text() : QString());
    lblPontuação_Jogo[lugar - 1]->setText(Pontos(var_Pontuação_Jogadores[candidato]));
    colocado[candidato] = true;
  }
}

void frmHall::Abre_Tabelas() {
  try {
    var_Tabela_Terciária = ado::make_recordset();
    Abre_Tabela_Terciária(QStringLiteral("tblPontuação"));
    var_Tabela_Terciária->setIndex(QStringLiteral("idxPontuação"));
    // An empty table leaves the ten lines and both messages below untouched.
    if (Lastrec(var_Tabela_Terciária->Source(), var_Conexão_Terciária) == 0) return;

    // The rows come lowest score first; the ten highest fill the lines from the bottom up, and the
    // places count from 1 at the best score, however few rows there are.
    std::vector<std::pair<QString, double>> linhas;
    var_Tabela_Terciária->MoveFirst();
    while (!var_Tabela_Terciária->EOF_()) {
      linhas.emplace_back(var_Tabela_Terciária->Fields("Jogador").Value().toString(),
                          var_Tabela_Terciária->Fields("Pontuação").Value().toDouble());
      var_Tabela_Terciária->MoveNext();
    }
    const int mostradas = std::min<int>(static_cast<int>(linhas.size()), Linhas_Hall);
    // Skips the lowest rows when there are more than ten, as can happen when the board could not
    // delete a surplus score. With 12 rows, mostradas is 10 and primeira 2, so rows 0 and 1 are
    // left out.
    const int primeira = static_cast<int>(linhas.size()) - mostradas;
    var_Linhas_Colocadas = 0;
    for (int n = 1; n <= mostradas; ++n) {
      const auto& [jogador, pontuação] = linhas[primeira + n - 1];
      const int k = Linhas_Hall - n;
      lblColocação[k]->setText(Colocação(mostradas - n + 1));
      lblJogador[k]->setText(jogador);
      lblPontuação[k]->setText(Pontos(pontuação));
      ++var_Linhas_Colocadas;
    }
    if (var_Fim_de_Jogo) {
      lblResposta_1->setText(QStringLiteral("Término do jogo!!!"));
      lblResposta_2->setText(QStringLiteral("Confira a classificação..."));
    }
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Abre_Tabelas"));
  }
}

void frmHall::cmdSair_Click() { Unload(); }

void frmHall::Form_Unload(bool&) {
  // However the hall closes after a game, the board underneath is left with its panels off.
  if (var_Fim_de_Jogo && jogo_) {
    jogo_->fraResposta->setEnabled(false);
    jogo_->fraAjuda->setEnabled(false);
    jogo_->fraJogadores->setEnabled(false);
    for (QLabel* rótulo : {jogo_->lblResposta_Usuário_1, jogo_->lblResposta_Usuário_2, jogo_->lblResposta_Usuário_3,
                           jogo_->lblResposta_Usuário_4, jogo_->lblPontuação_1, jogo_->lblPontuação_2,
                           jogo_->lblPontuação_3})
      rótulo->clear();
  }
  var_Exibe_Duplicidade = false;
  // Cleared only after the test above has read it; left set, the next hall opened from the menu
  // would rank the finished game's players again.
  var_Fim_de_Jogo = false;
}
