/*
 * Turns the chosen option into the letter in var_Tipo_Pergunta_Jogo and runs the game board from
 * inside the OK handler. That shared variable is the only thing handed over: the board reads it
 * each time it draws a question, so it has to be set before the board is shown.
 */
#include "quiz/frmInício_Jogo.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/desktop/controls.h"
#include "quiz/frmJogo.h"
#include "shared/erros.h"
#include "shared/estado.h"

using namespace Funções_Públicas;

namespace {
const QString Nome_Janela = QStringLiteral("frmInício_Jogo");
}

frmInício_Jogo::frmInício_Jogo(QWidget* parent) : desktop::Form(Nome_Janela, parent) {
  setQuotationKey(false);
  Frame2 = new QGroupBox(QStringLiteral("Deseja receber apenas:"), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* opções = new QVBoxLayout(Frame2);
  const char* tipos[3] = {"Perguntas específicas sobre Conhecimento Geral",
                          "&Perguntas específicas sobre Conhecimento Bíblico", "Ambas"};
  // The position carries the meaning: cmdOk_Click tests buttons 0 and 1 by index, so the texts
  // cannot be reordered alone.
  for (int i = 0; i < 3; ++i) {
    optTipo_Pergunta[i] = new QRadioButton(QString::fromUtf8(tipos[i]), Frame2);
    optTipo_Pergunta[i]->setObjectName(desktop::ArrayName(QStringLiteral("optTipo_Pergunta"), i));
    opções->addWidget(optTipo_Pergunta[i]);
  }
  cmdOk = new QPushButton(QStringLiteral("&OK"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdSair = new QPushButton(QStringLiteral("&Sair"), this);
  cmdSair->setObjectName(QStringLiteral("cmdSair"));
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
  connect(cmdSair, &QPushButton::clicked, this, [this] { cmdSair_Click(); });

  auto* coluna = new QVBoxLayout(this);
  coluna->addWidget(Frame2);
  auto* botões = new QHBoxLayout;
  botões->addStretch();
  botões->addWidget(cmdOk);
  botões->addWidget(cmdSair);
  coluna->addLayout(botões);
}

void frmInício_Jogo::Form_Load() {
  var_Rotina_Atual = Nome_Janela;
  setWindowIcon(QIcon());
  setCaption(QStringLiteral("Início do Jogo"));
  var_Exibe_Duplicidade = false;
  var_Instrução_SQL.clear();
  cmdOk->setEnabled(true);
}

void frmInício_Jogo::cmdOk_Click() {
  try {
    // A disabled button emits no click, so this guards direct calls to the public method.
    if (!cmdOk->isEnabled()) return;
    // The board filters on "G" and "B" only; "A" matches neither test there and so leaves the
    // questions unfiltered.
    var_Tipo_Pergunta_Jogo = optTipo_Pergunta[0]->isChecked()   ? QStringLiteral("G")
                             : optTipo_Pergunta[1]->isChecked() ? QStringLiteral("B")
                                                                : QStringLiteral("A");
    // The dialog stays underneath for the whole game and closes with the board.
    frmJogo jogo(this);
    jogo.Show_Modal();
    // Reached once the modal board has closed. A vb::Error that comes out of the board skips this,
    // and the dialog stays open.
    Unload();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdOk_Click"));
  }
}

void frmInício_Jogo::cmdSair_Click() {
  var_Exibe_Duplicidade = false;
  Unload();
}
