/*
 * Adds the data-access version to the inherited identification grid; the label is created empty
 * and filled at load from the shared main connection.
 */
#include "main/frmSobre.h"

#include <QGridLayout>
#include <QPushButton>

#include "platform/desktop/app.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {
const QString Nome_Janela = QStringLiteral("frmSobre");
}

frmSobre::frmSobre(QWidget* parent) : Janela_de_Identificação(Nome_Janela, parent) {
  Label6 = new QLabel(QStringLiteral("Versão do Banco de Dados:"), this);
  Label6->setObjectName(QStringLiteral("Label6"));
  lblVersão_ADO = new QLabel(this);
  lblVersão_ADO->setObjectName(QStringLiteral("lblVersão_ADO"));
  cmdSair = new QPushButton(QStringLiteral("&Sair"), this);
  cmdSair->setObjectName(QStringLiteral("cmdSair"));
  connect(cmdSair, &QPushButton::clicked, this, [this] { cmdSair_Click(); });
  grade->addWidget(Label6, 7, 0);
  grade->addWidget(lblVersão_ADO, 7, 1);
  grade->addWidget(cmdSair, 8, 1, Qt::AlignRight);
}

void frmSobre::Form_Load() {
  try {
    Carrega(QStringLiteral("Sobre o sistema ") + App::Title());
    // Needs var_Conexão_Principal to be set already. If Carrega throws a vb::Error, this line is
    // skipped and the label stays empty.
    lblVersão_ADO->setText(QStringLiteral("ADO ") + var_Conexão_Principal->Version());
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Form_Load"));
  }
}

void frmSobre::cmdSair_Click() {
  // The user window turns this shared flag on for its own saves; here it is switched off before
  // closing.
  var_Exibe_Duplicidade = false;
  Unload();
}
