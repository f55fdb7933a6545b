#include "main/frmLogin.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "shared/janela_cadastro.h"
#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/drives.h"
#include "platform/desktop/own_file.h"
#include "platform/desktop/settings.h"
#include "platform/desktop/system.h"
#include "platform/text/vb.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/fundo.h"
#include "shared/mensagens.h"
#include "shared/principal.h"
#include "shared/revelações.h"
#include "shared/senha.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const QString Nome_Janela = QStringLiteral("frmLogin");
const QString Arquivo_Configurações = QStringLiteral("Configura_Page_Time_Out.reg");

// The screen a login that starts Renovex finds too small (in twips, both ways).
constexpr int Tela_Mínima = 9000;
// The run counter goes 0, 1, ..., 16 and back to 0; Renovex starts when a login reads 0.
constexpr std::int32_t Execuções_Máximas = 15;

void Erro(const vb::Error& e, std::int32_t linha, const char* procedimento) {
  Trata_Erro(e.number, e.description, linha, Nome_Janela, QString::fromUtf8(procedimento));
}

// A path on the drive that stood for C: (0) or D: (1); "" when the machine has no such drive.
QString Na_Unidade(int unidade, const QString& caminho) {
  const QStringList raízes = desktop::DriveRoots();
  return unidade < raízes.size() ? desktop::OnDrive(raízes[unidade], caminho) : QString();
}

}  // namespace

frmLogin::frmLogin(QWidget* parent) : desktop::Form(Nome_Janela, parent) {
  setHelpTopic(QStringLiteral("Login de Acesso"));
  auto nomeia = [](auto* controle, const char* nome) {
    controle->setObjectName(QString::fromUtf8(nome));
    return controle;
  };
  fraLogin = nomeia(new QGroupBox(this), "fraLogin");
  Image1 = nomeia(new QLabel(fraLogin), "Image1");
  Image1->setPixmap(desktop::ProgramIcon(App::File(QStringLiteral("Ícones\\Norvale Ruverovozod.Ico"))).pixmap(48, 48));
  Label3 = nomeia(new QLabel(QStringLiteral("Usuário:"), fraLogin), "Label3");
  cboUsuário = nomeia(new QComboBox(fraLogin), "cboUsuário");
  cboUsuário->setEditable(true);
  cboUsuário->setInsertPolicy(QComboBox::NoInsert);
  cboUsuário->setFont(desktop::FixedFont());
  cboUsuário->setMinimumContentsLength(20);
  Label4 = nomeia(new QLabel(QStringLiteral("Senha:"), fraLogin), "Label4");
  txtSenha = nomeia(new QLineEdit(fraLogin), "txtSenha");
  txtSenha->setFont(desktop::FixedFont());
  txtSenha->setEchoMode(QLineEdit::Password);
  txtSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // '*'
  desktop::SetMaxLength(txtSenha, 8);
  Label3->setBuddy(cboUsuário);
  Label4->setBuddy(txtSenha);
  cmdOk = nomeia(new QPushButton(QStringLiteral("&OK"), this), "cmdOk");
  cmdSair = nomeia(new QPushButton(QStringLiteral("&Sair"), this), "cmdSair");
  // Sair ends the program whatever the user box holds: it runs no check on the way.
  desktop::SetCausesValidation(cmdSair, false);

  SetValidate(cboUsuário, [this](bool& Cancel) { cboUsuário_Validate(Cancel); });
  SetValidate(txtSenha, [this](bool& Cancel) { txtSenha_Validate(Cancel); });
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
  connect(cmdSair, &QPushButton::clicked, this, [this] { cmdSair_Click(); });

  auto* quadro = new QGridLayout(fraLogin);
  quadro->addWidget(Image1, 0, 0, 2, 1);
  quadro->addWidget(Label3, 0, 1);
  quadro->addWidget(cboUsuário, 0, 2);
  quadro->addWidget(Label4, 1, 1);
  quadro->addWidget(txtSenha, 1, 2);
  auto* janela = new QVBoxLayout(this);
  janela->addWidget(fraLogin);
  auto* botões = new QHBoxLayout;
  botões->addStretch();
  botões->addWidget(cmdOk);
  botões->addWidget(cmdSair);
  janela->addLayout(botões);
}

void frmLogin::Form_Load() {
  try {
    var_Rotina_Atual = Nome_Janela;
    setWindowIcon(QIcon());
    setWindowTitle(QStringLiteral("Login do ") + var_Título_Sistema + var_Versão_Sistema);
    cmdOk->setEnabled(false);
    var_Exibe_Duplicidade = false;
    var_Instrução_SQL.clear();
    var_Citação_Atual = 0;
    Finaliza_Transação();
    Fecha_Pesquisa_Ativa();
    var_Repetições_Erro = 0;
    var_Existe_Registro = true;
    var_Destaque_Ativo = true;
    var_Cor_Relatório = 1;
    Abre_Tabelas();
    Importa_Configurações();
    Grava_Pasta_Programas();
    if (Controle_Principal<QPlainTextEdit>(QStringLiteral("txtRevelações_de_Deus")).toPlainText().isEmpty())
      Revelações_de_Deus(false);
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "Form_Load");
  }
}

void frmLogin::Abre_Tabelas() {
  try {
    var_Tabela_Critério_de_Consulta = ado::make_recordset();
    Abre_Tabela_Critério_de_Consulta(QStringLiteral("tblCritério_de_Consulta"));
    var_Tabela_Critério_de_Consulta->setIndex(QStringLiteral("idxTabela_Usuário"));

    var_Tabela_Manutenção = ado::make_recordset();
    Abre_Tabela_Manutenção(QStringLiteral("tblManutenção_Banco_de_Dados"));

    var_Tabela_Principal = ado::make_recordset();
    Abre_Tabela(QStringLiteral("tblConfigur"));
    if (Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) != 0) {
      var_Tabela_Principal->MoveFirst();
      var_Registra_Atividades = var_Tabela_Principal->Fields("Monitora_Log_das_Atividades").Value().toBool();
    }

    var_Tabela_Principal = ado::make_recordset();
    Abre_Tabela(QStringLiteral("tblUsuário"));
    var_Tabela_Principal->setIndex(QStringLiteral("idxUsuário"));
    if (cboUsuário->count() == 0) {
      // Every user, in the order of the index.
      if (!var_Tabela_Principal->EOF_()) var_Tabela_Principal->MoveFirst();
      while (!var_Tabela_Principal->EOF_()) {
        cboUsuário->addItem(var_Tabela_Principal->Fields("Usuário").Value().toString());
        var_Tabela_Principal->MoveNext();
      }
      cboUsuário->setCurrentIndex(-1);
    }
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "Abre_Tabelas");
  }
}

// The settings file beside the program goes into the settings store, as Regedit imported it
// silently: a file the store refuses changes nothing and stops nothing. On the maker's computer
// the file is the one of the installer's common files. Any member of the group may have put
// something else under its name: it is read through the door of the programs' own files (a link
// is not followed, a pipe never waited on) and only up to its bound. What is refused is told, and
// the login goes on with the settings the store has.
void frmLogin::Importa_Configurações() {
  const QString arquivo =
      var_Unidade_Norvale.isEmpty()
          ? App::File(Arquivo_Configurações)
          : Na_Unidade(0, QStringLiteral("\\Inno Setup 4\\Arquivos Comuns\\") + Arquivo_Configurações);
  QByteArray conteúdo;
  try {
    conteúdo = ownfile::readAll(arquivo, desktop::kRegistryFileLimit);
  } catch (const vb::Error& e) {
    if (e.number == 53) {
      Mensagem(37);
      return;
    }
    // The error's text names the file; what stands there (or its size) is told after it.
    QString complemento;
    if (e.description.startsWith(arquivo + QStringLiteral(": "))) {
      const QString porquê = e.description.mid(arquivo.size() + 2);
      complemento = porquê.left(1).toUpper() + porquê.mid(1) + QStringLiteral(". ");
    }
    complemento += QStringLiteral("As configurações deste arquivo não foram importadas");
    if (e.number == 321)
      complemento += QStringLiteral(", pois um arquivo de configurações tem no máximo %1 KB")
                         .arg(desktop::kRegistryFileLimit / 1024);
    complemento += QStringLiteral(". O login prossegue com as configurações já existentes.");
    Avisa_Falha_de_Arquivo(e, complemento, Nome_Janela, QStringLiteral("Importa_Configurações"));
    return;
  }
  desktop::ImportRegistry(conteúdo);
}

// The first program-files folder found names the folder of the maker's runtime package, which
// Cofrelo reads back from the settings store. None found: nothing is written.
void frmLogin::Grava_Pasta_Programas() {
  const struct {
    int unidade;
    const char* pasta;
  } candidatas[] = {{0, "\\Arquivos de Programas"}, {1, "\\Arquivos de Programas"},
                    {0, "\\Program Files"},         {1, "\\Program Files"}};
  for (const auto& candidata : candidatas) {
    const QString Pasta_Programas = Na_Unidade(candidata.unidade, QString::fromUtf8(candidata.pasta));
    if (Pasta_Programas.isEmpty() || !QFileInfo(Pasta_Programas).isDir()) continue;
    desktop::SaveSetting(QStringLiteral("DLL´s da Norvale Ruverovozod"), QStringLiteral("Arquivos de Programas"),
                         QStringLiteral("Arquivos de Programas"),
                         Pasta_Programas + QStringLiteral("/DLL´s da Norvale Ruverovozod"));
    return;
  }
}

void frmLogin::cboUsuário_Validate(bool& Cancel) {
  try {
    if (cboUsuário->currentText().isEmpty()) {
      Mensagem(3);
      Cancel = true;
      return;
    }
    cmdOk->setEnabled(true);
    txtSenha->clear();
    txtSenha->setFocus();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "cboUsuário_Validate");
  }
}

void frmLogin::txtSenha_Validate(bool&) { txtSenha->setText(vb::LCase(txtSenha->text())); }

void frmLogin::cmdOk_Click() {
  try {
    if (!cmdOk->isEnabled()) return;
    var_Tabela_Principal->Seek(cboUsuário->currentText(), ado::adSeekFirstEQ);
    // A name typed that is not in the register: nothing to lock or compare.
    if (var_Tabela_Principal->EOF_()) {
      Mensagem(3);
      cboUsuário->setFocus();
      return;
    }
    Trava(var_Tabela_Principal, var_Conexão_Principal, false);
    if (!var_Registro_Travado) return;

    const QVariant senha = var_Tabela_Principal->Fields("Senha").Value();
    if (senha.isNull() || senha.toInt() != Codifica_Senha(txtSenha->text())) {
      Mensagem(1);
      txtSenha->clear();
      txtSenha->setFocus();
      return;
    }

    var_Usuário_Atual = vb::Trim(var_Tabela_Principal->Fields("Usuário").Value().toString());
    const std::int32_t execuções = var_Tabela_Principal->Fields("Quantidade_Execuções").Value().toInt();
    if (execuções == 0) {
      desktop::StartProgram(App::File(QStringLiteral("Renovex")));
      const QSize tela = desktop::ScreenSize();
      if (desktop::Twips(tela.height()) < Tela_Mínima || desktop::Twips(tela.width()) < Tela_Mínima) Mensagem(20);
    }

    Inicia_Transação();
    var_Tabela_Principal->Fields("Quantidade_Execuções").setValue(execuções > Execuções_Máximas ? 0 : execuções + 1);
    Grava(var_Tabela_Principal, false);
    // A refused count keeps the stored one; the user, whose password was right, is in all the same.
    (void)Finaliza_Gravação(var_Tabela_Principal);

    if (!var_Unidade_Norvale.isEmpty()) Muda_Fundo_Tela();
    desktop::SetShortDateFormat(QStringLiteral("dd/MM/yyyy"));

    var_Tabela_Principal = ado::make_recordset();
    logado_ = true;
    Unload();
  } catch (const vb::Error& e) {
    Erro(e, __LINE__, "cmdOk_Click");
  }
}

void frmLogin::cmdSair_Click() {
  var_Exibe_Duplicidade = false;
  desktop::End(0);
}

// Closed without a login (its window box): the program ends as Sair ends it, so the main window is
// never used without a user.
void frmLogin::Form_Unload(bool&) {
  if (!logado_) cmdSair_Click();
}
