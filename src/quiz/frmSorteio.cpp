/*
 * Draws random whole numbers up to the end of a range, without repeating one until the form is
 * loaded again. Form_Load empties the record of drawn numbers, and each press of the draw button
 * first checks that a number is left, then plays an animation, picks the number and pushes it onto
 * the history. The record is kept twice: a list, used to count what remains, and a table of flags,
 * used to test one number at once, so both must change together. The animation lets window events
 * through, so sorteando_ keeps a second draw or a close from cutting in.
 */
#include "quiz/frmSorteio.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/desktop/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/numberbox.h"
#include "platform/desktop/pointer.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/janela_cadastro.h"
#include "shared/mensagens.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const QString Nome_Janela = QStringLiteral("frmSorteio");
const QString Título = QStringLiteral("Sorteio de Contemplados");

constexpr double Maior_Número = 999999;
// The most the animation's first stage shows: 6 × 999999.
constexpr double Maior_Animação = 6 * Maior_Número;

// The digits of the history, index 0 and 7 alike, 1 and 8 alike, and so on.
const QColor Cores[7] = {QColor(255, 0, 0),   QColor(255, 0, 255), QColor(0, 128, 128), QColor(128, 128, 255),
                         QColor(0, 192, 0),   QColor(0, 192, 192), QColor(128, 128, 0)};

// The parent passed in owns the box. The starting value must lie within the limits given with it.
desktop::NumberBox* Caixa_Número(QWidget* pai, const QString& nome, double mínimo, double máximo, double valor) {
  auto* caixa = new desktop::NumberBox(pai);
  caixa->setObjectName(nome);
  caixa->setMinValue(mínimo);
  caixa->setMaxValue(máximo);
  caixa->setValue(valor);
  caixa->setAlignment(Qt::AlignRight);
  return caixa;
}

void Pinta_Dígitos(QWidget* caixa, const QColor& cor) {
  QPalette paleta = caixa->palette();
  paleta.setColor(QPalette::Text, cor);
  caixa->setPalette(paleta);
}

}  // namespace

frmSorteio::frmSorteio(QWidget* parent) : desktop::Form(Nome_Janela, parent) {
  setHelpTopic(Título);

  nbNúmero_Inicial = Caixa_Número(this, QStringLiteral("nbNúmero_Inicial"), 1, Maior_Número, 1);
  nbNúmero_Final = Caixa_Número(this, QStringLiteral("nbNúmero_Final"), 1, Maior_Número, 1);
  nbNúmero_Sorteado = Caixa_Número(this, QStringLiteral("nbNúmero_Sorteado"), 0, Maior_Animação, Maior_Número);
  nbNúmero_Sorteado->setReadOnly(true);
  nbNúmero_Sorteado->setFocusPolicy(Qt::NoFocus);
  QFont grande = nbNúmero_Sorteado->font();
  grande.setPointSize(grande.pointSize() * 2);
  grande.setBold(true);
  nbNúmero_Sorteado->setFont(grande);
  nbNúmero_Sorteado->setMinimumWidth(QFontMetrics(grande).horizontalAdvance(QStringLiteral("99999999")));
  Pinta_Dígitos(nbNúmero_Sorteado, QColor(0, 0, 255));

  fraSorteio = new QGroupBox(QStringLiteral("Números Já Contemplados:"), this);
  fraSorteio->setObjectName(QStringLiteral("fraSorteio"));
  auto* histórico = new QGridLayout(fraSorteio);
  // Boxes 0 to 6 fill the left column and 7 to 13 the right one: box 9 goes to row 2, column 1, in
  // the colour of box 2.
  for (int i = 0; i < 14; ++i) {
    auto* caixa = Caixa_Número(fraSorteio, desktop::ArrayName(QStringLiteral("nbNúmero_Contemplado"), i), 0,
                               Maior_Número, 0);
    caixa->setReadOnly(true);
    caixa->setFocusPolicy(Qt::NoFocus);
    Pinta_Dígitos(caixa, Cores[i % 7]);
    nbNúmero_Contemplado[i] = caixa;
    histórico->addWidget(caixa, i % 7, i / 7);
  }

  cmdSorteia = new QPushButton(QStringLiteral("Novo Sorteio"), this);
  cmdSorteia->setObjectName(QStringLiteral("cmdSorteia"));
  cmdSair = new QPushButton(QStringLiteral("&Sair"), this);
  cmdSair->setObjectName(QStringLiteral("cmdSair"));
  connect(cmdSorteia, &QPushButton::clicked, this, [this] { cmdSorteia_Click(); });
  connect(cmdSair, &QPushButton::clicked, this, [this] { cmdSair_Click(); });

  auto* faixa = new QHBoxLayout;
  faixa->addWidget(nbNúmero_Inicial);
  faixa->addWidget(new QLabel(QStringLiteral("a"), this));
  faixa->addWidget(nbNúmero_Final);
  auto* botões = new QHBoxLayout;
  botões->addStretch();
  botões->addWidget(cmdSorteia);
  botões->addWidget(cmdSair);

  auto* janela = new QVBoxLayout(this);
  auto* rótulo = new QLabel(QStringLiteral("Rozirae a faixa de abrangência a ser considerado pelo sorteio:"), this);
  rótulo->setWordWrap(true);
  janela->addWidget(rótulo);
  janela->addLayout(faixa);
  janela->addWidget(nbNúmero_Sorteado);
  janela->addWidget(fraSorteio);
  janela->addLayout(botões);

  setMinimumWidth(desktop::CaptionWidth(Título) + 40);
  setTabOrder(nbNúmero_Inicial, nbNúmero_Final);
  setTabOrder(nbNúmero_Final, cmdSorteia);
  setTabOrder(cmdSorteia, cmdSair);
}

void frmSorteio::Form_Load() {
  try {
    var_Rotina_Atual = Nome_Janela;
    setWindowIcon(QIcon());
    setCaption(Título);
    var_Exibe_Duplicidade = false;
    var_Instrução_SQL.clear();
    Finaliza_Transação();
    Fecha_Pesquisa_Ativa();
    // Every opening starts afresh, with no number drawn.
    nbNúmero_Inicial->setValue(1);
    nbNúmero_Final->setValue(1);
    nbNúmero_Sorteado->setValue(Maior_Número);
    for (auto* caixa : nbNúmero_Contemplado) caixa->setValue(0);
    fraSorteio->setVisible(true);
    var_Números_Sorteados.clear();
    // One flag for each number from 0 to 999999, so a drawn number is its own index. A draw writes
    // to this table without checking its size, so this must run before the first one.
    sorteado_.assign(static_cast<std::size_t>(Maior_Número) + 1, false);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Form_Load"));
  }
}

// A number outside the table counts as not drawn, which also covers the table while it is still
// empty.
bool frmSorteio::Já_Sorteado(std::int32_t número) const {
  return número >= 0 && static_cast<std::size_t>(número) < sorteado_.size() && sorteado_[número];
}

// Counts from 1 to the end given. With 3, 8 and 12 drawn and an end of 10, two fall inside and 8
// are left. The count holds because the list has no duplicates.
std::int32_t frmSorteio::Restantes(std::int32_t final) const {
  std::int32_t já = 0;
  for (std::int32_t número : var_Números_Sorteados)
    if (número <= final) ++já;
  return final - já;
}

// Dropping the fraction here matters beyond display, since the draw reads its result back from
// this box.
void frmSorteio::Mostra_Sorteado(double número) {
  nbNúmero_Sorteado->setValue(std::floor(número));
  desktop::DoEvents();
}

void frmSorteio::cmdSorteia_Click() {
  try {
    // A press that arrives while a draw lets events through is not a new draw.
    if (sorteando_) return;
    const auto final = static_cast<std::int32_t>(nbNúmero_Final->Value());
    // Also when the end was lowered below the numbers already drawn: nothing is left to draw.
    if (final < 1 || Restantes(final) <= 0) {
      Mensagem(24);
      return;
    }

    // Set before the first number is shown, because showing one already handles pending events.
    sorteando_ = true;
    {
      // The inner block limits the life of both guards: they are released before sorteando_ is
      // cleared, and also when an error leaves the block.
      const desktop::Busy ocupada(this, {cmdSorteia, cmdSair});
      const desktop::BusyPointer ponteiro(QStringLiteral("Ícones\\Processamento.Ico"));
      fraSorteio->setVisible(false);
      desktop::RandomizeFromTimer();

      // From the largest magnitude down to the first whose limit lies below the end of the range.
      for (int estágio = 6; estágio >= 1; --estágio) {
        // The limits run 999999, 99999 and so on down to 9. With an end of 500, stages 6 to 2 play
        // and the loop stops at 99; with an end of 5 no limit is below it, so stage 1 is the last.
        var_Limite_Animação = static_cast<std::int32_t>(std::pow(10, estágio)) - 1;
        for (int vez = 1; vez <= 50; ++vez)
          Mostra_Sorteado(static_cast<double>(desktop::Rnd()) * estágio * var_Limite_Animação + 1);
        if (var_Limite_Animação < final) break;
      }

      // Until the number shown is one not drawn before; at least one is left.
      std::int32_t número = 0;
      // Each try shows five numbers and only the fifth counts. For an end of 10, a random fraction
      // of 0.73 gives 8.3, shown as 8. A number already drawn costs another five, so tries grow as
      // the range fills up.
      do {
        for (int vez = 1; vez <= 5; ++vez) Mostra_Sorteado(static_cast<double>(desktop::Rnd()) * final + 1);
        número = static_cast<std::int32_t>(nbNúmero_Sorteado->Value());
      } while (Já_Sorteado(número));

      var_Números_Sorteados.push_back(número);
      sorteado_[número] = true;
      // Shifts from the last box backwards so that each value is copied before it is overwritten.
      // The oldest of 14 leaves the screen but stays in the list, and so cannot be drawn again.
      for (int i = 13; i >= 1; --i) nbNúmero_Contemplado[i]->setValue(nbNúmero_Contemplado[i - 1]->Value());
      nbNúmero_Contemplado[0]->setValue(número);
      fraSorteio->setVisible(true);
    }
    sorteando_ = false;
  } catch (const vb::Error& e) {
    // Without this reset, an error in one draw would leave both buttons' handlers returning at
    // once.
    sorteando_ = false;
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdSorteia_Click"));
  }
}

void frmSorteio::cmdSair_Click() {
  // The window closes only after a draw that is running.
  if (sorteando_) return;
  var_Exibe_Duplicidade = false;
  Unload();
}
