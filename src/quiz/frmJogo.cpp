#include "quiz/frmJogo.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/text/vb.h"
#include "quiz/frmHall.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/mensagens.h"
#include "shared/relatório.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const QString Nome_Janela = QStringLiteral("frmJogo");

// The shown-question table is trimmed while it holds more rows than this.
constexpr std::int32_t Máximo_Perguntas_Mostradas = 500;
// The stored text "dd/MM/yyyy name" fits the Jogador column.
constexpr qsizetype Tamanho_Jogador = 50;

// Scores and values as the board writes them.
QString Pontos(double valor) { return Formata_Expressão(valor, 9, 0, false); }

// Every random choice of the game seeds the generator from the clock first.
void Semeia_Gerador() { desktop::RandomizeFromTimer(); }

// A whole number from 0 to quantidade - 1.
int Sorteia(int quantidade) {
  const int n = static_cast<int>(std::floor(double(desktop::Rnd()) * quantidade));
  return n < quantidade ? n : quantidade - 1;
}

void Fonte_da_Resposta(QRadioButton* resposta, int tamanho, bool negrito) {
  QFont fonte = resposta->font();
  fonte.setPointSize(tamanho);
  fonte.setBold(negrito);
  resposta->setFont(fonte);
}

// An option button of a group left unselected (Qt keeps one selected in an exclusive group).
void Desmarca(QRadioButton* resposta) {
  resposta->setAutoExclusive(false);
  resposta->setChecked(false);
  resposta->setAutoExclusive(true);
}

// The codes of a query's first column.
QList<std::int32_t> Códigos(const QString& instrução) {
  QList<std::int32_t> códigos;
  auto linhas = var_Conexão_Principal->Execute(instrução);
  while (!linhas->EOF_()) {
    const QVariant código = linhas->Fields(0).Value();
    if (código.isValid()) códigos << código.toInt();
    linhas->MoveNext();
  }
  return códigos;
}

QString Onde(const QString& filtro) { return filtro.isEmpty() ? QString() : QStringLiteral(" Where ") + filtro; }

// The questions of the kind (a filter on tblPergunta) that are not in the shown-question table.
QList<std::int32_t> Perguntas_Não_Mostradas(const QString& filtro) {
  return Códigos(QStringLiteral("Select Código_Pergunta From tblPergunta Where ") +
                 (filtro.isEmpty() ? QString() : filtro + QStringLiteral(" And ")) +
                 QStringLiteral("Código_Pergunta Not In (Select Código_Pergunta From tblPergunta_Já_Mostrada "
                                "Where Código_Pergunta Is Not Null) Order By Código_Pergunta"));
}

}  // namespace

frmJogo::frmJogo(QWidget* parent) : desktop::Form(Nome_Janela, parent) {
  setHelpTopic(QStringLiteral("Novo Jogo"));
  auto nomeia = [](auto* controle, const QString& nome) {
    controle->setObjectName(nome);
    return controle;
  };
  auto rótulo = [&](const QString& nome, QWidget* dono) { return nomeia(new QLabel(dono), nome); };
  auto mostrador = [&](const QString& nome, QWidget* dono) {
    QLabel* campo = rótulo(nome, dono);
    desktop::SetBorderStyle(campo, 1);
    return campo;
  };

  // Every control keeps its place during the game: each is given, from the start, the room of the
  // longest text it will show, and a hidden help keeps its space.
  auto reserva = [](QWidget* controle, const QStringList& amostras) {
    QFontMetrics medida(controle->font());
    int largura = 0;
    for (const QString& amostra : amostras) largura = std::max(largura, medida.horizontalAdvance(amostra));
    auto* rótulo = qobject_cast<QLabel*>(controle);
    const int moldura = rótulo ? 2 * (rótulo->frameWidth() + rótulo->margin() + 2) : 8;
    controle->setMinimumWidth(largura + moldura);
  };
  const QString nome_mais_longo(50, u'W');
  const QString pontos_mais_longos = QStringLiteral("999.999.999 pts");

  // The players: name, score and level of each.
  fraJogadores = nomeia(new QGroupBox(QStringLiteral("Pontuação e Nível dos Jogadores:"), this), "fraJogadores");
  auto* grade_jogadores = new QGridLayout(fraJogadores);
  for (int i = 1; i <= 5; ++i) {
    grade_jogadores->addWidget(new QLabel(QStringLiteral("Jogador %1").arg(i), fraJogadores), i, 0);
    txtJogador[i] = nomeia(new QLineEdit(fraJogadores), desktop::ArrayName(QStringLiteral("txtJogador"), i));
    desktop::SetMaxLength(txtJogador[i], 50);
    txtJogador[i]->setFont(desktop::FixedFont());
    desktop::FitToLength(txtJogador[i]);
    txtJogador[i]->installEventFilter(this);
    grade_jogadores->addWidget(txtJogador[i], i, 1);
    lblPontuação[i] = mostrador(desktop::ArrayName(QStringLiteral("lblPontuação"), i), fraJogadores);
    lblPontuação[i]->setFont(desktop::FixedFont());
    lblPontuação[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    reserva(lblPontuação[i], {pontos_mais_longos});
    grade_jogadores->addWidget(lblPontuação[i], i, 2);
    grade_jogadores->addWidget(new QLabel(QStringLiteral("Nível"), fraJogadores), i, 3);
    lblNível[i] = mostrador(desktop::ArrayName(QStringLiteral("lblNível"), i), fraJogadores);
    reserva(lblNível[i], {QStringLiteral("9999")});
    grade_jogadores->addWidget(lblNível[i], i, 4);
  }
  grade_jogadores->setColumnStretch(1, 1);
  // A game has at least one player: the first box keeps the focus while it holds no name.
  SetValidate(txtJogador[1], [this](bool& Cancel) {
    Cancel = entrando_nomes_ && vb::Trim(txtJogador[1]->text()).isEmpty();
  });

  // The player whose turn it is, on one line.
  fraJogador = nomeia(new QGroupBox(QStringLiteral("Jogador Atual"), this), "fraJogador");
  auto* linha_atual = new QHBoxLayout(fraJogador);
  lblJogador_Atual = mostrador(QStringLiteral("lblJogador_Atual"), fraJogador);
  lblJogador_Atual->setFont(desktop::FixedFont());
  reserva(lblJogador_Atual, {nome_mais_longo});
  linha_atual->addWidget(lblJogador_Atual, 1);
  linha_atual->addWidget(new QLabel(QStringLiteral("Pontuação:"), fraJogador));
  lblPontuação_Atual = mostrador(QStringLiteral("lblPontuação_Atual"), fraJogador);
  lblPontuação_Atual->setFont(desktop::FixedFont());
  lblPontuação_Atual->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  reserva(lblPontuação_Atual, {pontos_mais_longos});
  linha_atual->addWidget(lblPontuação_Atual);
  linha_atual->addWidget(new QLabel(QStringLiteral("Nível:"), fraJogador));
  lblNível_Atual = mostrador(QStringLiteral("lblNível_Atual"), fraJogador);
  reserva(lblNível_Atual, {QStringLiteral("9999")});
  linha_atual->addWidget(lblNível_Atual);

  // The question, its value and its answers. The answers get the room of a long answer in the
  // right answer's size and weight, whatever they show.
  fraPergunta = nomeia(new QGroupBox(QStringLiteral("Descrição da Pergunta"), this), "fraPergunta");
  auto* coluna_pergunta = new QVBoxLayout(fraPergunta);
  lblPergunta = rótulo(QStringLiteral("lblPergunta"), fraPergunta);
  lblPergunta->setWordWrap(true);
  lblPergunta->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblPergunta->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  lblPergunta->setFixedHeight(lblPergunta->fontMetrics().lineSpacing() * 3 + 4);
  coluna_pergunta->addWidget(lblPergunta);
  auto* linha_valor = new QHBoxLayout;
  lblPontuação_1 = rótulo(QStringLiteral("lblPontuação_1"), fraPergunta);
  lblPontuação_2 = rótulo(QStringLiteral("lblPontuação_2"), fraPergunta);
  lblPontuação_2->setFont(desktop::FixedFont());
  lblPontuação_2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblPontuação_3 = rótulo(QStringLiteral("lblPontuação_3"), fraPergunta);
  reserva(lblPontuação_1, {QStringLiteral("Valendo")});
  reserva(lblPontuação_2, {QStringLiteral("999.999.999")});
  reserva(lblPontuação_3, {QStringLiteral("pontos...")});
  linha_valor->addWidget(lblPontuação_1);
  linha_valor->addWidget(lblPontuação_2);
  linha_valor->addWidget(lblPontuação_3);
  linha_valor->addStretch();
  coluna_pergunta->addLayout(linha_valor);
  fraResposta = nomeia(new QGroupBox(QStringLiteral("Escolha uma das respostas:"), fraPergunta), "fraResposta");
  auto* coluna_respostas = new QVBoxLayout(fraResposta);
  for (int k = 0; k < 4; ++k) {
    optResposta[k] = nomeia(new QRadioButton(fraResposta), desktop::ArrayName(QStringLiteral("optResposta"), k));
    Fonte_da_Resposta(optResposta[k], 12, true);
    optResposta[k]->setText(QString(40, u'M'));
    optResposta[k]->setMinimumWidth(optResposta[k]->sizeHint().width());
    optResposta[k]->setFixedHeight(optResposta[k]->sizeHint().height());
    optResposta[k]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    optResposta[k]->setText(QString());
    Fonte_da_Resposta(optResposta[k], 8, false);
    coluna_respostas->addWidget(optResposta[k]);
    connect(optResposta[k], &QRadioButton::clicked, this, [this, k] { optResposta_Click(k); });
  }
  coluna_pergunta->addWidget(fraResposta);

  // The helps and the die; a help taken away leaves its place empty.
  fraAjuda = nomeia(new QGroupBox(QStringLiteral("Ajudas Ainda Disponíveis"), this), "fraAjuda");
  auto* grade_ajudas = new QGridLayout(fraAjuda);
  const char* ajudas[6] = {"Pular pela &1ª vez",          "Pular pela &2ª vez",        "Pular pela &3ª vez",
                           "Pedir Ajuda ao Dad&o",        "Pedir Ajuda aos &Apóstolos", "Pedir Ajuda A &Deus"};
  for (int j = 0; j < 6; ++j) {
    chkAjuda[j] = nomeia(new QCheckBox(QString::fromUtf8(ajudas[j]), fraAjuda),
                         desktop::ArrayName(QStringLiteral("chkAjuda"), j));
    QSizePolicy política = chkAjuda[j]->sizePolicy();
    política.setRetainSizeWhenHidden(true);
    chkAjuda[j]->setSizePolicy(política);
    grade_ajudas->addWidget(chkAjuda[j], j, 0);
    connect(chkAjuda[j], &QCheckBox::toggled, this, [this, j] { chkAjuda_Click(j); });
  }
  imgDado = rótulo(QStringLiteral("imgDado"), fraAjuda);
  imgDado->setFixedSize(36, 36);
  imgDado->setAlignment(Qt::AlignCenter);
  grade_ajudas->addWidget(imgDado, 0, 1, 6, 1, Qt::AlignCenter);

  // The message panel, as wide as its longest line.
  auto* painel = new QVBoxLayout;
  for (QLabel** linha : {&lblResposta_Usuário_1, &lblResposta_Usuário_2, &lblResposta_Usuário_3,
                         &lblResposta_Usuário_4}) {
    *linha = new QLabel(this);
    QFont fonte = (*linha)->font();
    fonte.setBold(true);
    (*linha)->setFont(fonte);
    (*linha)->setAlignment(Qt::AlignCenter);
    reserva(*linha, {QStringLiteral("dos jogadores..."), QStringLiteral("ou peça alguma"),
                     QStringLiteral("respostas que"), QStringLiteral("das Ajudas!!!"), QStringLiteral("Sugestões de")});
    painel->addWidget(*linha);
  }
  lblResposta_Usuário_1->setObjectName(QStringLiteral("lblResposta_Usuário_1"));
  lblResposta_Usuário_2->setObjectName(QStringLiteral("lblResposta_Usuário_2"));
  lblResposta_Usuário_3->setObjectName(QStringLiteral("lblResposta_Usuário_3"));
  lblResposta_Usuário_4->setObjectName(QStringLiteral("lblResposta_Usuário_4"));

  cmdSair = nomeia(new QPushButton(QStringLiteral("&Sair"), this), "cmdSair");
  // A click on Sair takes no focus, so leaving a name box for it starts no game.
  cmdSair->setFocusPolicy(Qt::TabFocus);
  // Leaving runs no check on the way: an empty first name box does not hold the board open.
  desktop::SetCausesValidation(cmdSair, false);
  connect(cmdSair, &QPushButton::clicked, this, [this] { cmdSair_Click(); });

  // The players, the turn and the question on the left; the helps, the panel and Sair on the right.
  auto* grade = new QGridLayout(this);
  grade->addWidget(fraJogadores, 0, 0);
  grade->addWidget(fraJogador, 1, 0);
  grade->addWidget(fraPergunta, 2, 0);
  auto* lateral = new QVBoxLayout;
  lateral->addWidget(fraAjuda);
  lateral->addLayout(painel);
  lateral->addStretch();
  lateral->addWidget(cmdSair, 0, Qt::AlignRight);
  grade->addLayout(lateral, 0, 1, 3, 1);
  grade->setColumnStretch(0, 1);
  grade->setRowStretch(2, 1);
}

// ---- Opening ----

void frmJogo::Form_Load() {
  try {
    var_Rotina_Atual = Nome_Janela;
    var_Exibe_Duplicidade = false;
    var_Instrução_SQL.clear();
    Finaliza_Transação();
    if (!var_Tabela_Dynaset->Source().isEmpty()) {
      if (var_Tabela_Dynaset->State() == ado::adStateOpen) var_Tabela_Dynaset->Close();
      var_Tabela_Dynaset->setSource(QString());
    }
    Abre_Tabelas();

    const std::int32_t perguntas = Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal);
    setCaption(QStringLiteral("Existem atualmente ") + (perguntas == 0 ? QString() : vb::FormatNumberBR(perguntas)) +
               QStringLiteral(" perguntas cadastradas..."));
    fraResposta->setEnabled(false);
    fraAjuda->setEnabled(false);
    fraJogadores->setEnabled(false);
    entrando_nomes_ = false;
    if (perguntas == 0) {
      Mensagem(102);
      return;
    }

    for (int i = 1; i <= 5; ++i) {
      lblPontuação[i]->setText(Pontos(0) + QStringLiteral(" pts"));
      txtJogador[i]->setEnabled(true);
      txtJogador[i]->clear();
      lblNível[i]->setText(QStringLiteral("1"));
      for (int j = 0; j <= 5; ++j) var_Ajudas_Jogadores[i][j] = true;
      var_Continua_Jogando[i] = true;
      var_Valor_Pontos_Jogadores[i] = 10;
      var_Pontuação_Jogadores[i] = 0;
    }
    var_Quantidade_Jogadores = 0;
    var_Competidor_Atual = 1;
    lblJogador_Atual->clear();
    lblPontuação_Atual->clear();
    lblNível_Atual->clear();
    entrando_nomes_ = true;
    fraJogadores->setEnabled(true);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Form_Load"));
  }
}

void frmJogo::Abre_Tabelas() {
  try {
    var_Tabela_Principal = ado::make_recordset();
    Abre_Tabela(QStringLiteral("tblPergunta"));
    var_Tabela_Principal->setIndex(QStringLiteral("idxCódigo_Pergunta"));
    var_Tabela_Secundária = ado::make_recordset();
    Abre_Tabela_Secundária(QStringLiteral("tblPergunta_Já_Mostrada"));
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Abre_Tabelas"));
  }
}

// ---- Entering the players ----

int frmJogo::Jogador_da_Caixa(const QObject* caixa) const {
  for (int i = 1; i <= 5; ++i)
    if (txtJogador[i] == caixa) return i;
  return 0;
}

bool frmJogo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    if (const int i = Jogador_da_Caixa(watched)) {
      const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
      if (event->type() == QEvent::FocusIn) {
        txtJogador_GotFocus(i);
      } else if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) {
        // The focus went to another control of the board (not to a message box or another window).
        txtJogador_Validate(i);
        txtJogador_LostFocus(i);
      }
    }
  }
  return desktop::Form::eventFilter(watched, event);
}

void frmJogo::txtJogador_GotFocus(int) {
  if (!entrando_nomes_) return;
  Mostra_Painel(QString(), QStringLiteral("Rozirae o nome"), QStringLiteral("dos jogadores..."), QString());
}

void frmJogo::txtJogador_Validate(int Index) {
  const QString nome = txtJogador[Index]->text();
  // A name of blanks is no name.
  if (vb::Trim(nome).isEmpty()) {
    if (!nome.isEmpty()) txtJogador[Index]->clear();
    return;
  }
  txtJogador[Index]->setText(vb::UCase(vb::Left(nome, 1)) + vb::LCase(vb::Mid(nome, 2, 50)));
}

void frmJogo::txtJogador_LostFocus(int Index) {
  try {
    if (!entrando_nomes_) return;
    // The players are the boxes filled from the top down, counted afresh every time, so that
    // coming back to a box never counts its player twice.
    std::int32_t jogadores = 0;
    while (jogadores < 5 && !txtJogador[jogadores + 1]->text().isEmpty()) ++jogadores;
    var_Quantidade_Jogadores = jogadores;
    const bool vazia = txtJogador[Index]->text().isEmpty();
    if (!vazia) var_Pontuação_Jogadores[Index] = 0;
    if (vazia || var_Quantidade_Jogadores == 5) {
      entrando_nomes_ = false;
      fraJogadores->setEnabled(false);
      Nova_Rodada();
    }
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("txtJogador_LostFocus"));
  }
}

// ---- A turn ----

void frmJogo::Nova_Rodada() {
  try {
    const int c = var_Competidor_Atual;
    // What the turn records of the questions shown is one batch: a refusal leaves the record of
    // the questions shown as it was, and is told once.
    Inicia_Lote();
    fraAjuda->setEnabled(true);
    var_Pontuação_Atual = var_Pontuação_Jogadores[c];
    var_Jogador_Atual = txtJogador[c]->text();
    var_Nível_Atual = static_cast<std::int32_t>(vb::Val(lblNível[c]->text()));
    for (int j = 0; j <= 5; ++j) {
      chkAjuda[j]->setHidden(!var_Ajudas_Jogadores[c][j]);
      if (var_Ajudas_Jogadores[c][j]) chkAjuda[j]->setChecked(false);
    }
    desktop::LoadPicture(imgDado, QString());
    desktop::MsgBox(vb::UCase(var_Jogador_Atual) + QStringLiteral(", agora é a sua vez de jogar. Boa Sorte!!!"),
                    desktop::vbInformation, App::Title());
    for (QRadioButton* resposta : optResposta) {
      Fonte_da_Resposta(resposta, 8, false);
      resposta->setText(QString());
    }
    lblJogador_Atual->setText(var_Jogador_Atual);
    lblPontuação[c]->setText(Pontos(var_Pontuação_Atual) + QStringLiteral(" pts"));
    lblPontuação_Atual->setText(lblPontuação[c]->text());
    lblNível_Atual->setText(vb::CStr(var_Nível_Atual));
    fraResposta->setEnabled(true);
    fraAjuda->setEnabled(true);
    Mostra_Painel(QStringLiteral("Selecione uma"), QStringLiteral("das respostas,"), QStringLiteral("ou peça alguma"),
                  QStringLiteral("das ajudas..."));
    var_Valor_Pontos = var_Valor_Pontos_Jogadores[c];
    lblPontuação_1->setText(QStringLiteral("Valendo"));
    lblPontuação_2->setText(Pontos(var_Valor_Pontos));
    lblPontuação_3->setText(QStringLiteral("pontos..."));

    // A wait for a row another copy held undoes what the turn recorded: the draw starts over.
    bool sorteada = false;
    for (;;) {
      sorteada = Sorteia_Pergunta();
      if (sorteada) {
        // The question is recorded as shown, on the empty result of the last check.
        var_Tabela_Secundária->AddNew();
        var_Tabela_Secundária->Fields("Código_Pergunta").setValue(var_Tabela_Principal->Fields("Código_Pergunta").Value());
        var_Tabela_Secundária->Fields("Data_Jogo").setValue(desktop::Date());
        Grava(var_Tabela_Secundária, false);
      }
      if (!Transação_Recomeçada()) break;
      Inicia_Lote();
    }
    if (!sorteada) {
      lblPergunta->clear();
      Finaliza_Lote();
      return;
    }
    // A question whose showing could not be recorded is not played: the turn goes on as one
    // that drew none (the refusal was told), and the question stays among those not shown yet.
    if (!Finaliza_Lote()) {
      var_Tabela_Principal->Seek(0, ado::adSeekFirstEQ);
      resposta_correta_.clear();
      lblPergunta->clear();
      return;
    }
    lblPergunta->setText(var_Tabela_Principal->Fields("Pergunta").Value().toString());
    Distribui_Respostas();
  } catch (const vb::Error& e) {
    Desfaz_Lote();
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Nova_Rodada"));
  }
}

bool frmJogo::Sorteia_Pergunta() {
  Semeia_Gerador();
  QString filtro;
  if (var_Tipo_Pergunta_Jogo == QStringLiteral("G")) filtro = QStringLiteral("Tipo = 'G'");
  else if (var_Tipo_Pergunta_Jogo == QStringLiteral("B")) filtro = QStringLiteral("Tipo = 'B'");
  // A kind without any question: the game goes on with the questions of every kind.
  if (!filtro.isEmpty() &&
      Lastrec(QStringLiteral("Select * From tblPergunta Where ") + filtro, var_Conexão_Principal) == 0)
    filtro.clear();

  // Every question of the kind not shown yet has the same chance; when all of them were shown,
  // those shown longest ago are shown again.
  QList<std::int32_t> códigos = Perguntas_Não_Mostradas(filtro);
  if (códigos.isEmpty()) {
    Esquece_Mais_Antigas(filtro);
    // The questions could not be forgotten (the refusal was told, or a wait undid the turn's work):
    // none is drawn this time.
    if (Lote_Recusado() || Transação_Recomeçada()) {
      var_Tabela_Principal->Seek(0, ado::adSeekFirstEQ);
      resposta_correta_.clear();
      return false;
    }
    códigos = Perguntas_Não_Mostradas(filtro);
  }
  if (códigos.isEmpty()) {
    // The questions were deleted while the game ran: no question is on screen.
    var_Tabela_Principal->Seek(0, ado::adSeekFirstEQ);
    resposta_correta_.clear();
    Mensagem(102);
    return false;
  }
  const std::int32_t código = códigos[Sorteia(static_cast<int>(códigos.size()))];
  var_Tabela_Principal->Seek(código, ado::adSeekFirstEQ);

  Descarta_Mostrada_Mais_Antiga();
  var_Instrução_SQL = QStringLiteral("Select * From tblPergunta_Já_Mostrada where Código_Pergunta = ") +
                      QString::number(código);
  Abre_Tabela_Secundária(var_Instrução_SQL);
  return true;
}

void frmJogo::Esquece_Mais_Antigas(const QString& filtro) {
  const QList<std::int32_t> lista = Códigos(QStringLiteral("Select Código_Pergunta From tblPergunta") + Onde(filtro));
  const QSet<std::int32_t> do_tipo(lista.begin(), lista.end());
  Abre_Tabela_Secundária(QStringLiteral("Select * From tblPergunta_Já_Mostrada Order By Data_Jogo"));
  bool achou = false;
  QDate dia;
  while (!var_Tabela_Secundária->EOF_()) {
    const QVariant código = var_Tabela_Secundária->Fields("Código_Pergunta").Value();
    if (código.isValid() && do_tipo.contains(código.toInt())) {
      const QDate data = var_Tabela_Secundária->Fields("Data_Jogo").Value().toDateTime().date();
      if (!achou) {
        achou = true;
        dia = data;
      }
      if (data != dia) break;
      Trava(var_Tabela_Secundária, var_Conexão_Secundária, true);
      if (!Grava(var_Tabela_Secundária, true)) break;
    }
    var_Tabela_Secundária->MoveNext();
  }
}

void frmJogo::Descarta_Mostrada_Mais_Antiga() {
  var_Instrução_SQL = QStringLiteral("Select * From tblPergunta_Já_Mostrada Order By Data_Jogo");
  Abre_Tabela_Secundária(var_Instrução_SQL);
  var_Quantidade_Perguntas_Já_Mostradas = Lastrec(var_Instrução_SQL, var_Conexão_Principal);
  if (var_Quantidade_Perguntas_Já_Mostradas > Máximo_Perguntas_Mostradas) {
    Trava(var_Tabela_Secundária, var_Conexão_Secundária, true);
    Grava(var_Tabela_Secundária, true);
  }
}

void frmJogo::Distribui_Respostas() {
  Semeia_Gerador();
  const QString textos[4] = {var_Tabela_Principal->Fields("Resposta_Correta").Value().toString(),
                             var_Tabela_Principal->Fields("Resposta_Incorreta_1").Value().toString(),
                             var_Tabela_Principal->Fields("Resposta_Incorreta_2").Value().toString(),
                             var_Tabela_Principal->Fields("Resposta_Incorreta_3").Value().toString()};
  resposta_correta_ = textos[0];
  int colocadas = 0;
  while (colocadas != 4) {
    QRadioButton* resposta = optResposta[Sorteia(4)];
    if (!resposta->text().isEmpty()) continue;
    resposta->setText(textos[colocadas]);
    Desmarca(resposta);
    ++colocadas;
  }
}

void frmJogo::Destaca_Resposta_Correta() {
  for (QRadioButton* resposta : optResposta)
    if (resposta->text() == resposta_correta_) Fonte_da_Resposta(resposta, 12, true);
}

void frmJogo::Mostra_Painel(const QString& linha1, const QString& linha2, const QString& linha3,
                            const QString& linha4) {
  lblResposta_Usuário_1->setText(linha1);
  lblResposta_Usuário_2->setText(linha2);
  lblResposta_Usuário_3->setText(linha3);
  lblResposta_Usuário_4->setText(linha4);
}

// ---- Answering ----

void frmJogo::optResposta_Click(int Index) {
  try {
    // An answer a help took off cannot be chosen.
    if (optResposta[Index]->text().isEmpty()) return;
    const int c = var_Competidor_Atual;
    Destaca_Resposta_Correta();
    if (optResposta[Index]->text() != resposta_correta_) {
      desktop::PlaySound(App::File(QStringLiteral("Sons\\erro.wav")));
      Mostra_Painel(QString(), QStringLiteral("ERRADO!!!"), QStringLiteral("Eliminada uma"),
                    QStringLiteral("das Ajudas!!!"));
      var_Valor_Pontos_Jogadores[c] = std::floor(var_Valor_Pontos_Jogadores[c] / 2);
      if (var_Valor_Pontos_Jogadores[c] == 0) var_Valor_Pontos_Jogadores[c] = 1;
      var_Número_Ajudas_Disponíveis = 0;
      for (QCheckBox* ajuda : chkAjuda)
        if (!ajuda->isHidden()) ++var_Número_Ajudas_Disponíveis;
      if (var_Número_Ajudas_Disponíveis == 0) {
        var_Continua_Jogando[c] = false;
        desktop::MsgBox(vb::UCase(var_Jogador_Atual) + QStringLiteral(", você errou e já utilizou todas as ajudas ") +
                            QStringLiteral("disponíveis!!! O jogo continuará para os demais competidores..."),
                        desktop::vbInformation, App::Title());
      } else {
        // One of the helps still shown goes, at random.
        Semeia_Gerador();
        int j;
        do {
          j = Sorteia(6);
        } while (chkAjuda[j]->isHidden());
        var_Ajudas_Jogadores[c][j] = false;
        chkAjuda[j]->hide();
      }
    } else {
      desktop::PlaySound(App::File(QStringLiteral("Sons\\acerto.wav")));
      Mostra_Painel(QString(), QStringLiteral("PARABÉNS!!!"), QStringLiteral("Resposta"), QStringLiteral("correta..."));
      var_Pontuação_Atual += var_Valor_Pontos;
      var_Pontuação_Jogadores[c] += var_Valor_Pontos;
      var_Nível_Atual += 1;
      lblPontuação[c]->setText(Pontos(var_Pontuação_Atual) + QStringLiteral(" pts"));
      txtJogador[c]->setText(var_Jogador_Atual);
      lblNível[c]->setText(vb::CStr(var_Nível_Atual));
      var_Valor_Pontos_Jogadores[c] *= 2;
    }
    Próximo_Competidor();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("optResposta_Click"));
  }
}

// ---- The helps ----

void frmJogo::chkAjuda_Click(int Index) {
  try {
    // Unticking a box (the turn start does) is no help asked for.
    if (!chkAjuda[Index]->isChecked()) return;
    const int c = var_Competidor_Atual;
    fraAjuda->setEnabled(false);

    if (Index <= 2) {
      // A skip uses up the lowest-numbered skip the player still has, whichever box was ticked.
      const int pulo = var_Ajudas_Jogadores[c][0] ? 0 : var_Ajudas_Jogadores[c][1] ? 1 : 2;
      var_Ajudas_Jogadores[c][pulo] = false;
      var_Valor_Pontos_Jogadores[c] = std::floor(var_Valor_Pontos_Jogadores[c] / 1.25);
      if (var_Valor_Pontos_Jogadores[c] == 0) var_Valor_Pontos_Jogadores[c] = 1;
      Destaca_Resposta_Correta();
      Próximo_Competidor();
      return;
    }

    var_Ajudas_Jogadores[c][Index] = false;
    chkAjuda[Index]->hide();
    int eliminar = 0;
    if (Index == 3) {
      // The die rolls until it shows 1, 2 or 3; the board stays open meanwhile, and no answer can
      // be given before the roll has taken its wrong answers away.
      Semeia_Gerador();
      const bool respostas_ativas = fraResposta->isEnabled();
      fraResposta->setEnabled(false);
      {
        const desktop::Busy rolando(this);
        do {
          eliminar = Sorteia(7);
          if (eliminar >= 1)
            desktop::LoadPicture(imgDado, App::File(QStringLiteral("Ícones\\Dado %1.Ico").arg(eliminar)));
          desktop::DoEvents();
          desktop::Sleep(250);
        } while (eliminar < 1 || eliminar > 3);
      }
      fraResposta->setEnabled(respostas_ativas);
      Mostra_Painel(QStringLiteral("Respostas"), QStringLiteral("incorretas"), QStringLiteral("eliminadas:"),
                    vb::CStr(eliminar));
    } else if (Index == 4) {
      eliminar = 2;
      Mostra_Painel(QStringLiteral("Sugestões de"), QStringLiteral("respostas que"), QStringLiteral("podem estar"),
                    QStringLiteral("corretas:"));
    } else {
      eliminar = 3;
    }
    Elimina_Respostas_Incorretas(eliminar);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("chkAjuda_Click"));
  }
}

void frmJogo::Elimina_Respostas_Incorretas(int quantidade) {
  Semeia_Gerador();
  auto removível = [&](const QRadioButton* resposta) {
    return !resposta->text().isEmpty() && resposta->text() != resposta_correta_;
  };
  while (quantidade > 0) {
    // An empty or repeated answer may leave fewer wrong answers than the help takes off.
    if (std::none_of(optResposta.begin(), optResposta.end(), removível)) break;
    QRadioButton* resposta = optResposta[Sorteia(4)];
    if (!removível(resposta)) continue;
    resposta->setText(QString());
    --quantidade;
  }
}

// ---- Turns and the end of the game ----

void frmJogo::Próximo_Competidor() {
  try {
    const std::int32_t jogadores = var_Quantidade_Jogadores;
    var_Número_Jogadores_Que_Continuam_Jogando = 0;
    for (int i = 1; i <= jogadores; ++i)
      if (var_Continua_Jogando[i]) ++var_Número_Jogadores_Que_Continuam_Jogando;

    if (var_Número_Jogadores_Que_Continuam_Jogando == 0) {
      Grava_Pontuações();
      var_Fim_de_Jogo = true;
      frmHall hall(this);
      hall.Show_Modal();
      return;
    }

    do {
      var_Competidor_Atual = var_Competidor_Atual >= jogadores ? 1 : var_Competidor_Atual + 1;
    } while (!var_Continua_Jogando[var_Competidor_Atual]);
    Nova_Rodada();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Próximo_Competidor"));
  }
}

void frmJogo::Grava_Pontuações() {
  const QString tabela = QStringLiteral("tblPontuação");
  const QString índice = QStringLiteral("idxPontuação");
  var_Tabela_Terciária = ado::make_recordset();
  Abre_Tabela_Terciária(tabela);
  var_Tabela_Terciária->setIndex(índice);

  // The scores of the game are one batch: all of them stand in the hall of fame, or none.
  Inicia_Lote();
  for (int i = 1; i <= var_Quantidade_Jogadores; ++i) {
    var_Tabela_Terciária->AddNew();
    // The date and the name, cut to the column's size.
    var_Tabela_Terciária->Fields("Jogador").setValue(
        vb::Left(vb::FormatDate(desktop::Date()) + u' ' + txtJogador[i]->text(), Tamanho_Jogador));
    var_Tabela_Terciária->Fields("Pontuação").setValue(var_Pontuação_Jogadores[i]);
    if (!Grava(var_Tabela_Terciária, false)) break;
  }
  if (!Finaliza_Lote()) return;

  var_Total_Registros = Lastrec(var_Tabela_Terciária->Source(), var_Conexão_Principal);
  // The lowest scores go, one at a time, until ten rows are left.
  for (double excedente = var_Total_Registros - 10; excedente > 0; --excedente) {
    var_Tabela_Terciária = ado::make_recordset();
    Abre_Tabela_Terciária(tabela);
    var_Tabela_Terciária->setIndex(índice);
    if (Lastrec(var_Tabela_Terciária->Source(), var_Conexão_Terciária) == 0) continue;
    var_Tabela_Terciária->MoveFirst();
    Inicia_Lote();
    Trava(var_Tabela_Terciária, var_Conexão_Terciária, true);
    // The batch held nothing while it waited: there is nothing to start over.
    Grava(var_Tabela_Terciária, true);
    // A score the database would not let go stays, and so do the ones below it: told once.
    if (!Finaliza_Lote()) break;
  }
}

// ---- Closing ----

void frmJogo::cmdSair_Click() { Unload(); }

void frmJogo::Form_Unload(bool&) {
  entrando_nomes_ = false;
  var_Exibe_Duplicidade = false;
}
