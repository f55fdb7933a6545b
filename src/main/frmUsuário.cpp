#include "main/frmUsuário.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/dirlist.h"
#include "platform/desktop/drives.h"
#include "platform/desktop/flexgrid.h"
#include "platform/text/vb.h"
#include "shared/cadastro.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/grade.h"
#include "shared/localiza.h"
#include "shared/mensagens.h"
#include "shared/permissão.h"
#include "shared/senha.h"
#include "shared/tabelas.h"
#include "shared/utilitários.h"

using namespace Funções_Públicas;

namespace {

const QString Nome_Janela = QStringLiteral("frmUsuário");
const QString Supervisor = QStringLiteral("Supervisor");
const QString Desenvolvedor = QStringLiteral("Rezozadu Vodiri");
const QString Inclusão = QStringLiteral("Inclusão");
const QString Alteração = QStringLiteral("Alteração");
const QString Exclusão = QStringLiteral("Exclusão");
const QString Consulta = QStringLiteral("Consulta");

const QString Sim = QStringLiteral("  Sim");
const QString Não = QStringLiteral("  NÃO");
const char* const Direitos[] = {"Permissão_De_Inclusão", "Permissão_De_Alteração", "Permissão_De_Exclusão",
                                "Permissão_De_Consulta"};
constexpr int Coluna_Código = 5;

// The length of the Usuário column.
constexpr int Tamanho_Nome = 20;

QString Formato_Grade() {
  return QStringLiteral("<Permissões de Acesso") + vb::Space(27) +
         QStringLiteral("|<Inclusão|<Alteração|<Exclusão|<Consulta|");
}

// "#,#": digit groups, and nothing at all for 0.
QString Código_Formatado(std::int32_t código) { return código == 0 ? QString() : vb::FormatNumberBR(código); }

// The program installed in a folder named "quiribo" (any case) right under its drive's root: the
// maker's own installation, whose users get no default search row.
bool Instalado_na_Pasta_Quiribo() {
  const QFileInfo pasta(QDir::cleanPath(QFileInfo(App::Path()).absoluteFilePath()));
  const QString acima = pasta.path();
  return vb::LCase(pasta.fileName()) == QStringLiteral("quiribo") &&
         (acima == QStringLiteral("/") || desktop::MountOf(acima).point == acima);
}

}  // namespace

frmUsuário::frmUsuário(QWidget* parent) : Janela_Cadastro(Nome_Janela, QStringLiteral("Usuário"), true, parent) {
  setHelpTopic(QStringLiteral("Usuário"));
  auto nomeia = [](auto* controle, const QString& nome) {
    controle->setObjectName(nome);
    return controle;
  };
  auto caixa = [&](int tamanho, bool senha, const QString& nome) {
    auto* linha = nomeia(new QLineEdit, nome);
    linha->setFont(desktop::FixedFont());
    desktop::SetMaxLength(linha, tamanho);
    if (senha) {
      linha->setEchoMode(QLineEdit::Password);
      linha->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // '*'
      // A password keeps its letters as typed.
      Marca_Sem_Transformação(linha);
    }
    return linha;
  };

  fraPermissão = nomeia(new QGroupBox(this), QStringLiteral("fraPermissão"));
  flxPermissão_de_Acesso = nomeia(new desktop::FlexGrid(fraPermissão), QStringLiteral("flxPermissão_de_Acesso"));
  flxPermissão_de_Acesso->setFont(desktop::FixedFont());
  flxPermissão_de_Acesso->setFormatString(Formato_Grade());
  flxPermissão_de_Acesso->setColumnHidden(Coluna_Código, true);
  // Every right in sight.
  int largura = 2 * flxPermissão_de_Acesso->frameWidth() + flxPermissão_de_Acesso->verticalScrollBar()->sizeHint().width();
  for (int coluna = 0; coluna < Coluna_Código; ++coluna) largura += flxPermissão_de_Acesso->ColWidth(coluna);
  flxPermissão_de_Acesso->setMinimumWidth(largura);
  desktop::SetEnterPassesThrough(flxPermissão_de_Acesso, true);
  flxPermissão_de_Acesso->onClick = [this] { flxPermissão_De_Acesso_Click(); };
  flxPermissão_de_Acesso->onKeyPress = [this](int& KeyAscii) { flxPermissão_De_Acesso_KeyPress(KeyAscii); };

  fraUsuário = nomeia(new QGroupBox(this), QStringLiteral("fraUsuário"));
  txtUsuário = caixa(Tamanho_Nome, false, QStringLiteral("txtUsuário"));
  // The longest name whole, inside the box's frame and margins.
  txtUsuário->setMinimumWidth(txtUsuário->fontMetrics().horizontalAdvance(QString(Tamanho_Nome, u'X')) + 16);
  txtSenha = caixa(8, true, QStringLiteral("txtSenha"));
  txtSenha_Confirmação = caixa(8, true, QStringLiteral("txtSenha_Confirmação"));
  drvImagens = nomeia(new desktop::DriveListBox, QStringLiteral("drvImagens"));
  DirImagens = nomeia(new desktop::DirListBox, QStringLiteral("DirImagens"));
  chkMuda_Fundo_de_Tela = nomeia(new QCheckBox(QStringLiteral("Atualizar Fundo de Tela do Windows?")),
                                 QStringLiteral("chkMuda_Fundo_de_Tela"));

  // The user's data, in the order Enter walks through it.
  auto* dados = new QGridLayout(fraUsuário);
  dados->addWidget(new QLabel(QStringLiteral("Usuário:")), 0, 0);
  dados->addWidget(txtUsuário, 0, 1);
  dados->addWidget(new QLabel(QStringLiteral("Senha:")), 1, 0);
  dados->addWidget(txtSenha, 1, 1);
  dados->addWidget(new QLabel(QStringLiteral("Confirme a senha:")), 2, 0);
  dados->addWidget(txtSenha_Confirmação, 2, 1);
  // The longest text of the frame breaks into lines, so that the frame and the rights beside it fit
  // a 1024-pixel screen.
  auto* pasta = new QLabel(QStringLiteral("Selecione a pasta onde estão gravadas as imagens de sua preferência:"));
  pasta->setWordWrap(true);
  dados->addWidget(pasta, 3, 0, 1, 2);
  dados->addWidget(drvImagens, 4, 0, 1, 2);
  dados->addWidget(DirImagens, 5, 0, 1, 2);
  dados->addWidget(chkMuda_Fundo_de_Tela, 6, 0, 1, 2);
  // The focus walks the rights, the commands, then the user's data in the order Enter takes; a
  // button turned off under the focus hands it on along this order (Cancelar to the commands, never
  // to a field whose check would then run).
  QWidget* anterior = nullptr;
  for (QWidget* controle : std::initializer_list<QWidget*>{
           flxPermissão_de_Acesso, cmdSair, cmdOk, cmdCancelar, cmdInclusão, cmdExclusão, cmdLocaliza, cmdAlteração,
           cmdMovimenta_Registro[1], cmdMovimenta_Registro[2], txtUsuário, txtSenha, txtSenha_Confirmação, drvImagens,
           DirImagens, chkMuda_Fundo_de_Tela}) {
    if (anterior) setTabOrder(anterior, controle);
    anterior = controle;
  }

  auto* permissões = new QVBoxLayout(fraPermissão);
  permissões->addWidget(flxPermissão_de_Acesso);

  auto* comandos = new QHBoxLayout;
  for (QPushButton* b : {cmdInclusão, cmdAlteração, cmdExclusão, cmdLocaliza, cmdMovimenta_Registro[1],
                         cmdMovimenta_Registro[2], cmdOk, cmdCancelar, cmdSair})
    comandos->addWidget(b);
  auto* janela = new QGridLayout(this);
  janela->addWidget(fraUsuário, 0, 0);
  janela->addWidget(fraPermissão, 0, 1);
  janela->addLayout(comandos, 1, 0, 1, 2);

  SetValidate(txtUsuário, [this](bool& Cancel) { txtUsuário_Validate(Cancel); });
  SetValidate(txtSenha, [this](bool& Cancel) { txtSenha_Validate(Cancel); });
  SetValidate(txtSenha_Confirmação, [this](bool& Cancel) { txtSenha_Confirmação_Validate(Cancel); });
  SetValidate(DirImagens, [this](bool& Cancel) { DirImagens_Validate(Cancel); });
  drvImagens->onChange = [this] { drvImagens_Change(); };
}

// ---- Opening and showing ----

void frmUsuário::Form_Load() {
  try {
    Abre_Cadastro(true);
    fraPermissão->setEnabled(false);
    // The window opens on its commands: a required field holds no focus while the register is empty.
    cmdAlteração->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Form_Load"));
  }
}

void frmUsuário::Abre_Tabelas() {
  try {
    var_Tabela_Principal = ado::make_recordset();
    Abre_Tabela(QStringLiteral("tblUsuário"));
    var_Tabela_Principal->setIndex(QStringLiteral("idxCódigo_Usuário"));
    var_Tabela_Secundária = ado::make_recordset();
    Abre_Tabela_Secundária(QStringLiteral("tblPermissão"));
    var_Tabela_Secundária->setIndex(QStringLiteral("idxCódigo_Permissão"));
    if (Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) != 0) var_Tabela_Principal->MoveFirst();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Abre_Tabelas"));
  }
}

void frmUsuário::Exibir_Campos() {
  try {
    if (!Inicia_Exibição()) return;

    Esvazia_Permissões();
    Código_Exibido = 0;
    Nome_Exibido.clear();
    if (Exibe_Sem_Registro()) {
      Monta_Flex_Grid(*flxPermissão_de_Acesso);
      return;
    }

    Mostra_Campos();
    Código_Exibido = var_Tabela_Principal->Fields("Código_Usuário").Value().toInt();
    Nome_Exibido = vb::Trim(var_Tabela_Principal->Fields("Usuário").Value().toString());
    Mostra_Título(Título_Operação());

    Exibe_Permissões();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Exibir_Campos"));
  }
}

void frmUsuário::Mostra_Campos() {
  const ado::RecordsetPtr tabela = var_Tabela_Principal;
  txtUsuário->setText(vb::Trim(tabela->Fields("Usuário").Value().toString()));
  chkMuda_Fundo_de_Tela->setChecked(tabela->Fields("Muda_Fundo_de_Tela").Value().toBool());
  if (vb::Trim(txtUsuário->text()) == var_Usuário_Atual) {
    txtSenha->setText(vb::Trim(tabela->Fields("Senha").Value().toString()));
    // A folder kept in its network form is shown where its share is mounted now.
    const QString local = desktop::LocalPath(vb::Trim(tabela->Fields("Biblioteca_Imagens_Local").Value().toString()));
    const QString rede = desktop::LocalPath(vb::Trim(tabela->Fields("Biblioteca_Imagens_Rede").Value().toString()));
    auto existe = [](const QString& pasta) { return !pasta.isEmpty() && QFileInfo(pasta).isDir(); };
    DirImagens->setPath(existe(local) ? local : existe(rede) ? rede : App::File(QStringLiteral("Ícones")));
  }
}

// ---- The rights grid ----

void frmUsuário::Esvazia_Permissões() {
  var_Quantidade_Permissões = 0;
  flxPermissão_de_Acesso->Clear();
  // One row per window listed, no empty rows below them.
  flxPermissão_de_Acesso->setRows(1);
  flxPermissão_de_Acesso->setFormatString(Formato_Grade());
}

void frmUsuário::Exibe_Permissões() {
  desktop::FlexGrid& grade = *flxPermissão_de_Acesso;
  const ado::RecordsetPtr tabela = var_Tabela_Secundária;
  const QString usuário = vb::Trim(txtUsuário->text());
  var_Total_Registros = Lastrec(tabela->Source(), var_Conexão_Secundária);
  if (var_Total_Registros != 0) tabela->MoveFirst();
  while (!tabela->EOF_()) {
    if (vb::Trim(tabela->Fields("Usuário").Value().toString()) == usuário) {
      const int linha = ++var_Quantidade_Permissões;
      if (linha == grade.Rows()) grade.setRows(grade.Rows() + 1);
      grade.setTextMatrix(linha, 0, tabela->Fields("Rotina").Value().toString());
      for (int coluna = 1; coluna <= 4; ++coluna)
        grade.setTextMatrix(linha, coluna, tabela->Fields(Direitos[coluna - 1]).Value().toBool() ? Sim : Não);
      grade.setTextMatrix(linha, Coluna_Código, tabela->Fields(1).Value().toString());
    }
    tabela->MoveNext();
  }
  Monta_Flex_Grid(grade);
  grade.setColSel(grade.Col());
}

void frmUsuário::flxPermissão_De_Acesso_Click() {
  try {
    desktop::FlexGrid& grade = *flxPermissão_de_Acesso;
    const int linha = grade.Row();
    const int coluna = grade.Col();
    if (linha < 1 || linha > var_Quantidade_Permissões || coluna < 1 || coluna > 4) return;
    grade.setTextMatrix(linha, coluna, grade.TextMatrix(linha, coluna) == Sim ? Não : Sim);
    var_Tabela_Secundária->Seek(static_cast<std::int32_t>(vb::Val(grade.TextMatrix(linha, Coluna_Código))),
                                ado::adSeekFirstEQ);
    Habilitar_Botão_OK(*this);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("flxPermissão_De_Acesso_Click"));
  }
}

void frmUsuário::flxPermissão_De_Acesso_KeyPress(int& KeyAscii) {
  if (KeyAscii != 13) return;
  KeyAscii = 0;
  flxPermissão_De_Acesso_Click();
}

void frmUsuário::Grava_Permissões() {
  const desktop::FlexGrid& grade = *flxPermissão_de_Acesso;
  const ado::RecordsetPtr tabela = var_Tabela_Secundária;
  for (int linha = 1; linha <= var_Quantidade_Permissões; ++linha) {
    tabela->Seek(static_cast<std::int32_t>(vb::Val(grade.TextMatrix(linha, Coluna_Código))), ado::adSeekFirstEQ);
    // A row another copy of the program deleted meanwhile is left out; no other row takes its place.
    if (tabela->EOF_()) continue;
    for (int coluna = 1; coluna <= 4; ++coluna)
      tabela->Fields(Direitos[coluna - 1]).setValue(grade.TextMatrix(linha, coluna) == Sim);
    Grava(tabela, false);
  }
}

// ---- The operations ----

bool frmUsuário::Senha_Confirmada() {
  Autentica_Senha();
  // The re-entry switched the duplicate box off; this window wants it.
  var_Exibe_Duplicidade = true;
  return var_Senha_Autenticada;
}

QString frmUsuário::Título_Operação() const {
  return var_Operação_Atual + QStringLiteral(" do Usuário ") + Código_Formatado(Código_Exibido);
}

void frmUsuário::cmdInclusão_Click() {
  try {
    if (!var_Permite_Inclusão) {
      Mensagem(4);
      return;
    }
    if (!Senha_Confirmada()) return;
    Inicia_Transação();
    fraPermissão->setEnabled(false);
    var_Operação_Atual = Inclusão;
    setWindowTitle(var_Operação_Atual + QStringLiteral(" de Usuários"));
    Limpar_Campos(*this);
    Habilitar_Comandos(*this);
    const QString ícones = App::File(QStringLiteral("Ícones"));
    drvImagens->setDrive(ícones);
    DirImagens->setPath(ícones);
    txtUsuário->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdInclusão_Click"));
  }
}

void frmUsuário::cmdAlteração_Click() {
  try {
    if (!var_Permite_Alteração) {
      Mensagem(4);
      return;
    }
    // The user on screen is the one stored under the code shown, whatever was typed over the name.
    const QString usuário = Nome_Exibido;
    if (usuário != var_Usuário_Atual && var_Usuário_Atual != Supervisor) {
      Mensagem(8);
      return;
    }
    if (!Senha_Confirmada()) return;
    // The re-entry gave the table back on the row shown: that row is the one locked.
    if (Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) == 0 || Código_Exibido == 0) {
      Mensagem(22);
      return;
    }
    if (!Registro_Ainda_Existe(22)) return;
    if (!Inicia_Operação(var_Tabela_Principal)) return;
    // The lock read the row as it is stored now: another copy may have saved it, or the user's
    // rights, since they were shown.
    Mostra_Campos();
    Esvazia_Permissões();
    Exibe_Permissões();
    if (var_Usuário_Atual == Supervisor) {
      // Another user's record: only the rights can be changed.
      fraUsuário->setEnabled(usuário == Supervisor);
      fraPermissão->setEnabled(true);
    } else {
      fraPermissão->setEnabled(false);
    }
    var_Operação_Atual = Alteração;
    setWindowTitle(Título_Operação());
    Habilitar_Comandos(*this);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdAlteração_Click"));
  }
}

void frmUsuário::cmdExclusão_Click() {
  try {
    if (!var_Permite_Exclusão) {
      Mensagem(4);
      return;
    }
    // The user on screen is the one stored under the code shown, whatever was typed over the name.
    const QString usuário = Nome_Exibido;
    if (usuário == Supervisor || usuário == Desenvolvedor) {
      Mensagem(7);
      return;
    }
    if (Sem_Registro_Atual() || Código_Exibido == 0) {
      Mensagem(23);
      return;
    }
    if (!Senha_Confirmada()) return;
    // Another copy may have deleted the user meanwhile.
    if (!Registro_Ainda_Existe(23)) return;

    // From here on the table runs in name order, until a search positions it again.
    ado::RecordsetPtr tabela = var_Tabela_Principal;
    tabela->setIndex(QStringLiteral("idxUsuário"));
    tabela->Seek(usuário, ado::adSeekFirstEQ);
    if (Lastrec(tabela->Source(), var_Conexão_Principal) == 0 || !Registro_Legível(tabela) ||
        tabela->Fields("Código_Usuário").Value().toInt() != Código_Exibido) {
      Mensagem(23);
      Exibir_Campos();
      return;
    }
    // The user's rights go with the user; each row is waited for while another copy holds it. A
    // refused deletion (told once) takes back with it the rights deleted before it: the user stays
    // whole and is shown again.
    Exclusão_Confirmada(tabela, [this] { setWindowTitle(Título_Operação()); }, [usuário] {
      // Read afresh: a deletion that starts over finds again the rights its undoing put back.
      const ado::RecordsetPtr permissões = var_Tabela_Secundária;
      permissões->Requery();
      if (Lastrec(permissões->Source(), var_Conexão_Secundária) != 0) permissões->MoveFirst();
      for (; !permissões->EOF_(); permissões->MoveNext()) {
        if (vb::Trim(permissões->Fields("Usuário").Value().toString()) == usuário) {
          Trava(permissões, var_Conexão_Secundária, true);
          if (!Grava(permissões, true)) return false;
        }
        desktop::DoEvents();
      }
      return true;
    });
    // The commands were off while the window was busy: the focus goes back to them, never into a field.
    cmdAlteração->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdExclusão_Click"));
  }
}

void frmUsuário::cmdCancelar_Click() {
  try {
    fraPermissão->setEnabled(false);
    fraUsuário->setEnabled(true);
    Habilitar_Comandos(*this);
    Cancela_Operação(var_Tabela_Principal);
    cmdAlteração->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdCancelar_Click"));
  }
}

void frmUsuário::cmdOk_Click() {
  try {
    if (!cmdOk->isEnabled()) return;
    const bool supervisor = var_Usuário_Atual == Supervisor;
    // The Supervisor altering another user's record changes only that user's rights.
    const bool só_direitos = supervisor && var_Operação_Atual == Alteração && vb::Trim(txtUsuário->text()) != Supervisor;

    // Capitalised texts; the own name stays as stored, or the user's row would no longer be the user's.
    const QString nome_exibido = txtUsuário->text();
    Transformar_Campos(*this);
    if (vb::Trim(nome_exibido) == var_Usuário_Atual) txtUsuário->setText(nome_exibido);
    const QString usuário = vb::Trim(txtUsuário->text());

    // Only the user's own row, or the Supervisor, is ever written: say so rather than save nothing.
    if (usuário != var_Usuário_Atual && !supervisor) {
      Mensagem(var_Operação_Atual == Inclusão ? 4 : 8);
      return;
    }
    if (txtSenha->text() != txtSenha_Confirmação->text()) {
      Mensagem(5);
      return;
    }
    if (!só_direitos) {
      for (QLineEdit* campo : {txtUsuário, txtSenha}) {
        if (!vb::Trim(campo->text()).isEmpty()) continue;
        Mensagem(10);
        campo->setFocus();
        return;
      }
    }
    fraPermissão->setEnabled(false);
    fraUsuário->setEnabled(true);

    if (Confirma(*this)) {
      const ado::RecordsetPtr tabela = var_Tabela_Principal;
      if (só_direitos) {
        Descarta_Edição();
      } else {
        if (var_Operação_Atual == Inclusão) tabela->AddNew();
        tabela->Fields("Usuário").setValue(usuário);
        tabela->Fields("Senha").setValue(Codifica_Senha(txtSenha->text()));
        tabela->Fields("Muda_Fundo_de_Tela").setValue(chkMuda_Fundo_de_Tela->isChecked());
        tabela->Fields("Quantidade_Execuções").setValue(0);
        Grava_Pasta_Imagens();
        Grava(tabela, false);
        if (var_Duplicidade_Exibida) Abre_Tabelas();  // the refused row goes with the tables
        else if (var_Mensagem_Erro.isEmpty()) Grava_Critério_Padrão(usuário);
        var_Duplicidade_Exibida = false;
      }
      if (supervisor) Grava_Permissões();
    } else {
      Descarta_Edição();
    }
    Encerra_Operação();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdOk_Click"));
  }
}

void frmUsuário::Encerra_Operação() {
  Conclui_Operação(var_Tabela_Principal);
  // After a save the window browses the whole table again.
  Fecha_Pesquisa_Ativa();
  Exibir_Campos();
  Habilitar_Comandos(*this);
}

void frmUsuário::Grava_Pasta_Imagens() {
  ado::RecordsetPtr tabela = var_Tabela_Principal;
  const QString pasta = vb::Trim(vb::Left(DirImagens->Path(), 150));
  // A folder on a network share is stored as the share's network name and the rest of its path;
  // any other folder as it was chosen.
  QString montagem = pasta;
  const QString rede = Obter_Formato_UNC(montagem);
  const bool local = rede.isEmpty();
  // The column keeps 150 characters: the network form is cut as the chosen path is.
  const QString guardada = local ? pasta : vb::Trim(vb::Left(rede + pasta.mid(montagem.size()), 150));
  if (var_Operação_Atual == Inclusão) {
    tabela->Fields("Biblioteca_Imagens_Local").setValue(guardada);
    tabela->Fields("Biblioteca_Imagens_Rede").setValue(guardada);
  } else {
    tabela->Fields(local ? "Biblioteca_Imagens_Local" : "Biblioteca_Imagens_Rede").setValue(guardada);
  }
}

void frmUsuário::Grava_Critério_Padrão(const QString& usuário) {
  if (Instalado_na_Pasta_Quiribo()) return;
  if (var_Tabela_Critério_de_Consulta->State() != ado::adStateOpen) {
    Abre_Tabela_Critério_de_Consulta(QStringLiteral("tblCritério_de_Consulta"));
    var_Tabela_Critério_de_Consulta->setIndex(QStringLiteral("idxTabela_Usuário"));
  }
  const ado::RecordsetPtr critérios = var_Tabela_Critério_de_Consulta;
  critérios->Seek(QVariantList{QStringLiteral("Estado"), usuário}, ado::adSeekFirstEQ);
  if (!critérios->EOF_()) return;
  // Field positions of tblEstado: search by Iniciais_Estado, list Estado and Código_Estado.
  critérios->AddNew();
  critérios->Fields("Tabela").setValue(QStringLiteral("Estado"));
  critérios->Fields("Usuário").setValue(usuário);
  critérios->Fields("Campo_de_Pesquisa").setValue(2);
  critérios->Fields("Primeiro_Campo_de_Consulta").setValue(0);
  critérios->Fields("Segundo_Campo_de_Consulta").setValue(1);
  Grava(critérios, false);
}

// ---- Field checks ----

void frmUsuário::txtUsuário_Validate(bool& Cancel) {
  if (vb::Trim(txtUsuário->text()).isEmpty()) {
    Mensagem(10);
    Cancel = true;
    return;
  }
  if (var_Usuário_Atual == Supervisor && var_Operação_Atual == Alteração &&
      vb::Trim(txtUsuário->text()) != Supervisor) {
    txtUsuário->setText(Supervisor);
    Mensagem(38);
    Cancel = true;
  }
}

void frmUsuário::txtSenha_Validate(bool& Cancel) {
  if (!vb::Trim(txtSenha->text()).isEmpty()) return;
  Mensagem(10);
  Cancel = true;
}

void frmUsuário::txtSenha_Confirmação_Validate(bool& Cancel) {
  if (!vb::Trim(txtSenha_Confirmação->text()).isEmpty()) return;
  Mensagem(10);
  Cancel = true;
}

void frmUsuário::DirImagens_Validate(bool&) { Habilitar_Botão_OK(*this); }

void frmUsuário::drvImagens_Change() {
  try {
    DirImagens->setPath(drvImagens->Drive());
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("drvImagens_Change"));
  }
}

// ---- Closing ----

void frmUsuário::Form_Unload(bool& Cancel) {
  try {
    // Closed by its window box in the middle of an operation: nothing typed is kept.
    Descarta_Edição();
    Finaliza_Transação();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdSair_Click"));
  }
  Janela_Cadastro::Form_Unload(Cancel);
}
