/*
 * Asks for confirmation before leaving, adding a question and two buttons to the grid inherited
 * from Janela_de_Identificação; the window title is set at load, and both handlers act on
 * program-wide state.
 */
#include "main/frmSair.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "platform/desktop/desktop.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {
const QString Nome_Janela = QStringLiteral("frmSair");
}

frmSair::frmSair(QWidget* parent) : Janela_de_Identificação(Nome_Janela, parent) {
  Label6 = new QLabel(QStringLiteral("Deseja realmente sair do sistema?"), this);
  Label6->setObjectName(QStringLiteral("Label6"));
  cmdSair = new QPushButton(QStringLiteral("&Sair"), this);
  cmdSair->setObjectName(QStringLiteral("cmdSair"));
  cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
  connect(cmdSair, &QPushButton::clicked, this, [this] { cmdSair_Click(); });
  connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
  // The question spans both columns of row 7; the buttons share row 8, pushed right by the
  // stretch.
  grade->addWidget(Label6, 7, 0, 1, 2);
  auto* botões = new QHBoxLayout;
  botões->addStretch();
  botões->addWidget(cmdSair);
  botões->addWidget(cmdCancelar);
  grade->addLayout(botões, 8, 0, 1, 2);
}

void frmSair::Form_Load() {
  try {
    Carrega(QStringLiteral("Sair do sistema..."));
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Form_Load"));
  }
}

void frmSair::cmdSair_Click() { desktop::End(0); }

void frmSair::cmdCancelar_Click() {
  // Shared flag, not a member: the value left here outlives this window.
  var_Exibe_Duplicidade = false;
  Finaliza_Transação();
  Unload();
  // Other windows share this text too: frmUsuário, for one, compares it with Inclusão and
  // Alteração when saving.
  var_Operação_Atual = QStringLiteral("Consulta");
}
