/*
 * Builds the progress bar and buttons of a report window, stacks them under the caller's fields
 * and returns pointers to them; the window owns the widgets.
 */
#include "shared/janela_relatório.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/desktop/form.h"

Controles_Relatório Monta_Janela_Relatório(QWidget& janela, QWidget* campos) {
  Controles_Relatório c{};
  c.pgbBarra_De_Progresso = new QProgressBar(&janela);
  c.pgbBarra_De_Progresso->setObjectName(QStringLiteral("pgbBarra_De_Progresso"));
  c.pgbBarra_De_Progresso->setRange(0, 100);
  c.pgbBarra_De_Progresso->setValue(0);
  c.cmdOk = new QPushButton(QStringLiteral("&OK"), &janela);
  c.cmdOk->setObjectName(QStringLiteral("cmdOk"));
  c.cmdSair = new QPushButton(QStringLiteral("&Sair"), &janela);
  c.cmdSair->setObjectName(QStringLiteral("cmdSair"));

  auto* botões = new QHBoxLayout;
  // The stretch takes the spare width, which keeps both buttons at the right.
  botões->addStretch();
  botões->addWidget(c.cmdOk);
  botões->addWidget(c.cmdSair);
  // Installs itself on the window, which must not have a layout yet.
  auto* layout = new QVBoxLayout(&janela);
  if (campos) layout->addWidget(campos);
  layout->addWidget(c.pgbBarra_De_Progresso);
  layout->addLayout(botões);
  // A sample caption with long counts sets the narrowest width allowed.
  janela.setMinimumWidth(desktop::CaptionWidth(QStringLiteral(
      "Terminará em 0 dias e 00:00:00 hs    Processando 999.999 de 999.999    (100,00%)")));
  return c;
}
