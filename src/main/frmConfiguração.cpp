#include "main/frmConfiguração.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/text/vb.h"
#include "shared/cadastro.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/mensagens.h"
#include "shared/permissão.h"
#include "shared/principal.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {
const QString Nome_Janela = QStringLiteral("frmConfiguração");
}

frmConfiguração::frmConfiguração(QWidget* parent) : desktop::Form(Nome_Janela, parent) {
  setHelpTopic(QStringLiteral("Configuração do Sistema"));
  auto nomeia = [](auto* controle, const char* nome) {
    controle->setObjectName(QString::fromUtf8(nome));
    return controle;
  };
  fraConfiguração = nomeia(new QGroupBox(QStringLiteral("Configuração do Sistema:"), this), "fraConfiguração");
  chkMonitora_Log_das_Atividades =
      nomeia(new QCheckBox(QStringLiteral("Monitora Log das Atividades?")), "chkMonitora_Log_das_Atividades");
  txtRazão_Social = nomeia(new QLineEdit, "txtRazão_Social");
  desktop::SetMaxLength(txtRazão_Social, 50);
  txtRazão_Social->setFont(desktop::FixedFont());
  desktop::FitToLength(txtRazão_Social);
  // Shown only: no window stores the company name, so nothing typed there would be kept.
  txtRazão_Social->setReadOnly(true);
  Label3 = nomeia(new QLabel(QStringLiteral("Nº. da versão do sistema:")), "Label3");
  lblVersão = nomeia(new QLabel, "lblVersão");
  lblVersão->setFont(desktop::FixedFont());
  desktop::SetBorderStyle(lblVersão, 1);
  cmdOk = nomeia(new QPushButton(QStringLiteral("&OK"), this), "cmdOk");
  cmdSair = nomeia(new QPushButton(QStringLiteral("&Sair"), this), "cmdSair");
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
  connect(cmdSair, &QPushButton::clicked, this, [this] { cmdSair_Click(); });

  auto* campos = new QGridLayout(fraConfiguração);
  campos->addWidget(chkMonitora_Log_das_Atividades, 0, 0, 1, 2);
  campos->addWidget(txtRazão_Social, 1, 0, 1, 2);
  campos->addWidget(Label3, 2, 0);
  campos->addWidget(lblVersão, 2, 1);
  auto* botões = new QHBoxLayout;
  botões->addStretch();
  botões->addWidget(cmdOk);
  botões->addWidget(cmdSair);
  auto* janela = new QVBoxLayout(this);
  janela->addWidget(fraConfiguração);
  janela->addLayout(botões);
  setTabOrder(chkMonitora_Log_das_Atividades, cmdOk);
  setTabOrder(cmdOk, cmdSair);
}

void frmConfiguração::Form_Load() {
  try {
    var_Rotina_Atual = Nome_Janela;
    setWindowIcon(QIcon());
    var_Operação_Atual = QStringLiteral("Alteração");
    setWindowTitle(var_Operação_Atual + QStringLiteral(" da Configuração do ") + App::Title());
    cmdOk->setEnabled(false);
    var_Exibe_Duplicidade = false;
    var_Instrução_SQL.clear();

    // The window stays open without values, with only Sair of use, whenever loading stops.
    Verifica_Permissão_De_Acesso();
    if (!var_Permite_Inclusão && !var_Permite_Alteração && !var_Permite_Exclusão && !var_Permite_Consulta) {
      Mensagem(4);
      return;
    }
    Finaliza_Transação();
    if (!var_Tabela_Dynaset->Source().isEmpty()) {
      if (var_Tabela_Dynaset->State() == ado::adStateOpen) var_Tabela_Dynaset->Close();
      var_Tabela_Dynaset->setSource(QString());
    }
    Abre_Tabelas();
    if (Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) == 0) {
      Mensagem(22);
      return;
    }
    // On the row before it is locked: moving afterwards would write the locked row back and hold
    // the whole database for as long as the window stays open.
    var_Tabela_Principal->MoveFirst();
    // Only a user who may change the row holds it against the other copies of the program; the
    // lock is the row's alone, and other copies save anything else meanwhile.
    if (var_Permite_Alteração) {
      Inicia_Transação();
      Trava(var_Tabela_Principal, var_Conexão_Principal, false);
      if (!var_Registro_Travado) return;
    }
    cmdOk->setEnabled(true);

    const ado::RecordsetPtr tabela = var_Tabela_Principal;
    txtRazão_Social->setText(vb::Trim(tabela->Fields("Razão_Social").Value().toString()));
    chkMonitora_Log_das_Atividades->setChecked(tabela->Fields("Monitora_Log_das_Atividades").Value().toBool());
    lblVersão->setText(tabela->Fields("Versão_Maior").Value().toString() + u'.' +
                       tabela->Fields("Versão_Menor").Value().toString() + u'.' +
                       tabela->Fields("Versão_Revisão").Value().toString());
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Form_Load"));
  }
}

void frmConfiguração::Abre_Tabelas() {
  try {
    var_Tabela_Principal = ado::make_recordset();
    Abre_Tabela(QStringLiteral("tblConfigur"));
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Abre_Tabelas"));
  }
}

void frmConfiguração::cmdOk_Click() {
  try {
    if (!cmdOk->isEnabled()) return;
    if (!var_Permite_Alteração) {
      Mensagem(4);
      return;
    }
    Transformar_Campos(*this);
    if (Confirma(*this)) {
      const ado::RecordsetPtr tabela = var_Tabela_Principal;
      tabela->Fields("Monitora_Log_das_Atividades").setValue(chkMonitora_Log_das_Atividades->isChecked());
      // The switch still in force decides whether this save leaves an audit row.
      Grava(tabela, false);
      var_Registra_Atividades = tabela->Fields("Monitora_Log_das_Atividades").Value().toBool();
    }
    var_Versão_Sistema = QString::number(App::Major()) + u'.' + QString::number(App::Minor()) + u'.' +
                         QString::number(App::Revision());
    if (QWidget* principal = Janela_Principal()) principal->setWindowTitle(var_Título_Sistema + var_Versão_Sistema);
    cmdSair_Click();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdOk_Click"));
  }
}

void frmConfiguração::cmdSair_Click() { Unload(); }

void frmConfiguração::Form_Unload(bool&) {
  var_Exibe_Duplicidade = false;
  try {
    // Commits the save and lets the row go; a row left unsaved goes back as it was.
    const ado::RecordsetPtr tabela = var_Tabela_Principal;
    const bool da_janela = tabela->Source() == QStringLiteral("tblConfigur");
    if (da_janela) Descarta_Edição();
    // A refused save leaves the audit switch in force as it is stored.
    if (!Finaliza_Gravação(tabela) && da_janela && tabela->State() == ado::adStateOpen && !tabela->EOF_() &&
        !tabela->BOF())
      var_Registra_Atividades = tabela->Fields("Monitora_Log_das_Atividades").Value().toBool();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdSair_Click"));
  }
}
