#include "search/frmLocaliza_Roziraação.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/desktop/controls.h"
#include "platform/desktop/flexgrid.h"
#include "platform/text/vb.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/grade.h"
#include "shared/localiza.h"

using namespace Funções_Públicas;

namespace {
const QString Nome_Janela = QStringLiteral("frmLocaliza_Roziraação");
}

frmLocaliza_Roziraação::frmLocaliza_Roziraação(QWidget* parent) : desktop::Form(Nome_Janela, parent) {
  setHelpTopic(QStringLiteral("Consulta"));
  setWindowTitle(QStringLiteral("Localiza"));
  flxLocaliza = new desktop::FlexGrid(this);
  flxLocaliza->setObjectName(QStringLiteral("flxLocaliza"));
  flxLocaliza->setFont(desktop::FixedFont());
  flxLocaliza->setRows(15);
  flxLocaliza->setCols(4);
  flxLocaliza->setColWidth(0, 420);
  flxLocaliza->setColWidth(3, 90);
  // The whole page of fourteen rows in sight.
  flxLocaliza->setMinimumHeight(flxLocaliza->horizontalHeader()->sizeHint().height() +
                                14 * flxLocaliza->verticalHeader()->defaultSectionSize() +
                                2 * flxLocaliza->frameWidth());
  desktop::SetEnterPassesThrough(flxLocaliza, true);
  flxLocaliza->onClick = [this] { flxLocaliza_Click(); };
  flxLocaliza->onKeyPress = [this](int& KeyAscii) { flxLocaliza_KeyPress(KeyAscii); };

  cmdSair = new QPushButton(QStringLiteral("&Sair"), this);
  cmdSair->setObjectName(QStringLiteral("cmdSair"));
  connect(cmdSair, &QPushButton::clicked, this, [this] { cmdSair_Click(); });

  auto* janela = new QVBoxLayout(this);
  janela->addWidget(flxLocaliza);
  auto* botões = new QHBoxLayout;
  botões->addStretch();
  botões->addWidget(cmdSair);
  janela->addLayout(botões);
  // Every column in sight.
  flxLocaliza->setMinimumWidth(flxLocaliza->horizontalHeader()->length() + 2 * flxLocaliza->frameWidth() +
                               flxLocaliza->verticalScrollBar()->sizeHint().width());
}

void frmLocaliza_Roziraação::Form_Load() {
  try {
    var_Rotina_Atual = Nome_Janela;
    var_Código_Escolhido = 0;
    var_Contador_Registros = 0;
    for (int vaga = 1; vaga <= 14; ++vaga) {
      if (var_Códigos_Encontrados[vaga] == 0) continue;
      ++var_Contador_Registros;
      flxLocaliza->setTextMatrix(var_Contador_Registros, 0, var_Descrições_Encontradas[vaga]);
      flxLocaliza->setTextMatrix(var_Contador_Registros, 3, QString::number(var_Códigos_Encontrados[vaga]));
    }
    Monta_Flex_Grid(*flxLocaliza);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Form_Load"));
  }
}

void frmLocaliza_Roziraação::flxLocaliza_Click() {
  try {
    // An empty row, or one without a code, chooses nothing.
    const auto código = static_cast<std::int32_t>(vb::Val(flxLocaliza->TextMatrix(flxLocaliza->Row(), 3)));
    if (código == 0) return;
    var_Código_Escolhido = código;
    Unload();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("flxLocaliza_Click"));
  }
}

void frmLocaliza_Roziraação::flxLocaliza_KeyPress(int& KeyAscii) {
  if (KeyAscii != 13) return;
  KeyAscii = 0;
  flxLocaliza_Click();
}

void frmLocaliza_Roziraação::cmdSair_Click() { Unload(); }

void Mostra_Lista_de_Escolha() {
  frmLocaliza_Roziraação janela;
  janela.Show_Modal();
}

void Mostra_Localizar(QWidget* janela) {
  frmLocaliza_Roziraação pesquisa(janela);
  pesquisa.Show_Modal();
}
