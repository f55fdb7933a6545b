#include "shared/janela_cadastro.h"

#include <QPushButton>
#include <algorithm>

#include "platform/desktop/controls.h"
#include "platform/text/vb.h"
#include "shared/cadastro.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/localiza.h"
#include "shared/mensagens.h"
#include "shared/permissão.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

bool Pesquisa_Ativa() { return !var_Tabela_Dynaset->Source().isEmpty(); }

namespace {

// The code of the row on screen when an inclusion began: a refused inclusion shows it again.
QVariant código_antes_da_inclusão;

void Guarda_Registro_Atual() {
  código_antes_da_inclusão.clear();
  try {
    const ado::RecordsetPtr& tabela = var_Tabela_Principal;
    if (tabela->State() == ado::adStateOpen && !tabela->EOF_() && !tabela->BOF())
      código_antes_da_inclusão = tabela->Fields(1).Value();
  } catch (const vb::Error&) {
  }
}

}  // namespace

void Fecha_Pesquisa_Ativa() {
  if (!Pesquisa_Ativa()) return;
  if (var_Tabela_Dynaset->State() == ado::adStateOpen) var_Tabela_Dynaset->Close();
  var_Tabela_Dynaset->setSource(QString());
}

Janela_Cadastro::Janela_Cadastro(const QString& nome, const QString& entidade, bool masculino, QWidget* parent)
    : desktop::Form(nome, parent), entidade_(entidade), masculino_(masculino) {
  auto botão = [this](const QString& texto, const QString& nome_botão, auto handler) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nome_botão);
    connect(b, &QPushButton::clicked, this, handler);
    return b;
  };
  cmdInclusão = botão(QStringLiteral("&Inclusão"), QStringLiteral("cmdInclusão"), [this] {
    Guarda_Registro_Atual();
    cmdInclusão_Click();
  });
  cmdAlteração = botão(QStringLiteral("&Alteração"), QStringLiteral("cmdAlteração"), [this] { cmdAlteração_Click(); });
  cmdExclusão = botão(QStringLiteral("&Exclusão"), QStringLiteral("cmdExclusão"), [this] { cmdExclusão_Click(); });
  Figura_Exclusão(*cmdExclusão);
  cmdLocaliza = botão(QStringLiteral("&Localiza"), QStringLiteral("cmdLocaliza"), [this] { cmdLocaliza_Click(); });
  cmdMovimenta_Registro[0] = nullptr;
  cmdMovimenta_Registro[1] = botão(QStringLiteral("A&nterior"), desktop::ArrayName(QStringLiteral("cmdMovimenta_Registro"), 1),
                                   [this] { cmdMovimenta_Registro_Click(1); });
  cmdMovimenta_Registro[2] = botão(QStringLiteral("&Próximo"), desktop::ArrayName(QStringLiteral("cmdMovimenta_Registro"), 2),
                                   [this] { cmdMovimenta_Registro_Click(2); });
  cmdOk = botão(QStringLiteral("&OK"), QStringLiteral("cmdOk"), [this] { cmdOk_Click(); });
  cmdCancelar = botão(QStringLiteral("&Cancelar"), QStringLiteral("cmdCancelar"), [this] { cmdCancelar_Click(); });
  cmdSair = botão(QStringLiteral("&Sair"), QStringLiteral("cmdSair"), [this] { cmdSair_Click(); });
  // Leaving is never held up by a field's check.
  desktop::SetCausesValidation(cmdSair, false);
}

void Janela_Cadastro::SetValidate(QWidget* control, std::function<void(bool& Cancel)> handler) {
  if (!handler) {
    desktop::Form::SetValidate(control, nullptr);
    return;
  }
  desktop::Form::SetValidate(control, [handler = std::move(handler)](bool& Cancel) {
    if (var_Operação_Atual == QStringLiteral("Consulta")) return;
    handler(Cancel);
  });
}

void Janela_Cadastro::Abre_Cadastro(bool verifica_permissão) {
  var_Rotina_Atual = Name();
  desktop::SetCausesValidation(cmdCancelar, false);
  setWindowTitle(QStringLiteral(" "));
  cmdOk->setEnabled(false);
  cmdCancelar->setEnabled(false);
  var_Exibe_Duplicidade = true;
  var_Instrução_SQL.clear();
  if (verifica_permissão) Verifica_Permissão_De_Acesso();
  Finaliza_Transação();
  Fecha_Pesquisa_Ativa();
  var_Existe_Registro = true;
  Abre_Tabelas();
  Exibir_Campos();
}

bool Janela_Cadastro::Inicia_Exibição() {
  Finaliza_Transação();
  var_Operação_Atual = QStringLiteral("Consulta");
  Limpar_Campos(*this);
  if (!var_Existe_Registro) return false;
  // On the search result's row, or the table's own; a row another copy deleted is passed over.
  Posiciona_Registro_Exibido();
  return true;
}

bool Janela_Cadastro::Sem_Registro_Atual() {
  const ado::RecordsetPtr& tabela = var_Tabela_Principal;
  return tabela->State() != ado::adStateOpen || tabela->EOF_() || tabela->BOF();
}

bool Janela_Cadastro::Exibe_Sem_Registro() {
  if (!Sem_Registro_Atual()) return false;
  Auxílio_Novo_Cadastro(*this, entidade_, masculino_ ? 1 : 0);
  return true;
}

void Janela_Cadastro::Mostra_Título(const QString& título) {
  if (!Pesquisa_Ativa()) {
    setWindowTitle(título);
    return;
  }
  setWindowTitle(título + QStringLiteral(" | Mostrando apenas ") +
                 vb::Mid(var_Instrução_SQL, vb::InStr(var_Instrução_SQL, QStringLiteral("Where")) + 6, 50));
}

void Janela_Cadastro::cmdMovimenta_Registro_Click(int Index) {
  try {
    if (Navegação_Exige_Consulta && !var_Permite_Consulta) {
      Mensagem(4);
      return;
    }
    const auto direção = static_cast<std::int16_t>(Index);
    if (!var_Existe_Registro || !Pesquisa_Ativa()) Movimenta_Registro(var_Tabela_Principal, direção);
    else Movimenta_Registro(var_Tabela_Dynaset, direção);
    Exibir_Campos();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Name(), QStringLiteral("cmdMovimenta_Registro_Click"));
  }
}

void Janela_Cadastro::cmdLocaliza_Click() {
  try {
    if (Pesquisa_Exige_Consulta && !var_Permite_Consulta) {
      Mensagem(4);
      return;
    }
    Abre_Tabela_Pesquisa(var_Tabela_Principal->Source());
    Mostra_Localiza();
    Exibir_Campos();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Name(), QStringLiteral("cmdLocaliza_Click"));
  }
}

void Janela_Cadastro::Mostra_Localiza() { Mostra_Localizar(this); }

void Janela_Cadastro::cmdSair_Click() { Unload(); }

void Janela_Cadastro::Vai_Ao_Vizinho_do_Excluído(const ado::RecordsetPtr& tabela) {
  if (Pesquisa_Ativa()) {
    // The result stood on the deleted row: read again, its place holds the row that followed it.
    const bool aberto = var_Tabela_Dynaset->State() == ado::adStateOpen;
    const long posição = aberto && !var_Tabela_Dynaset->EOF_() && !var_Tabela_Dynaset->BOF()
                             ? var_Tabela_Dynaset->AbsolutePosition()
                             : 1;
    if (!aberto) {
      var_Contador_Registros = 0;
      return;
    }
    var_Tabela_Dynaset->Requery();
    // Rows another copy deleted meanwhile are no rows of the result any more.
    if (var_Tabela_Dynaset->EOF_() || var_Tabela_Dynaset->BOF() || !Passa_Registro_Excluído(var_Tabela_Dynaset)) {
      var_Contador_Registros = 0;
    } else {
      const long total = var_Tabela_Dynaset->RecordCount();
      if (total > 0) var_Tabela_Dynaset->setAbsolutePosition(std::clamp(posição, 1L, total));
      if (!Passa_Registro_Excluído(var_Tabela_Dynaset)) {
        var_Contador_Registros = 0;
        return;
      }
      var_Código_Localizado = var_Tabela_Dynaset->Fields(1).Value().toInt();
    }
  } else {
    tabela->MoveNext();
    if (tabela->EOF_()) tabela->MovePrevious();
  }
}

namespace {

// Reads the row on screen again, as it is stored: what a refused operation wrote goes from the
// screen with it.
void Relê_Registro(const ado::RecordsetPtr& tabela) {
  try {
    if (tabela->State() != ado::adStateOpen) return;
    if (tabela->EditMode() != ado::adEditNone) tabela->CancelUpdate();
    if (tabela->EOF_() || tabela->BOF()) return;
    tabela->MoveNext();
    tabela->MovePrevious();
  } catch (const vb::Error&) {
  }
}

// Puts `tabela` back on the row of code `código` (its second field) after a deletion of it was
// undone: the table is read again, as the undoing left it.
void Volta_ao_Registro(const ado::RecordsetPtr& tabela, const QVariant& código) {
  try {
    if (tabela->State() != ado::adStateOpen) return;
    if (tabela->EditMode() != ado::adEditNone) tabela->CancelUpdate();
    tabela->Requery();
    for (; !tabela->EOF_(); tabela->MoveNext())
      if (tabela->Fields(1).Value() == código) return;
    if (Lastrec(tabela->Source(), var_Conexão_Principal) != 0) tabela->MoveFirst();
  } catch (const vb::Error&) {
  }
}

}  // namespace

bool Janela_Cadastro::Inicia_Operação(const ado::RecordsetPtr& tabela) {
  Inicia_Transação();
  Trava(tabela, var_Conexão_Principal, false);
  return var_Registro_Travado;
}

bool Janela_Cadastro::Exclusão_Confirmada(const ado::RecordsetPtr& tabela, const std::function<void()>& mostra_operação,
                                          const std::function<bool()>& dependentes) {
  if (!Inicia_Operação(tabela)) return false;
  var_Operação_Atual = QStringLiteral("Exclusão");
  mostra_operação();
  bool excluído = false;
  {
    // The confirmation's animation, and the deletion's retries, let events through.
    const desktop::Busy ocupada(this);
    if (Confirma(*this)) excluído = Exclui_Registro(tabela, dependentes);
    else Desiste_da_Exclusão(tabela);
  }
  Exibir_Campos();
  return excluído;
}

bool Janela_Cadastro::Conclui_Operação(const ado::RecordsetPtr& tabela) {
  if (Finaliza_Transação()) return true;
  // A refused inclusion leaves no row: the one on screen before it is shown again.
  if (var_Operação_Atual == QStringLiteral("Inclusão")) Volta_ao_Registro(tabela, código_antes_da_inclusão);
  else Relê_Registro(tabela);
  return false;
}

bool Janela_Cadastro::Exclui_Registro(const ado::RecordsetPtr& tabela, const std::function<bool()>& dependentes) {
  const QVariant código = tabela->Fields(1).Value();
  for (;;) {
    const bool excluído = (!dependentes || dependentes()) && Grava(tabela, true);
    if (Transação_Recomeçada()) {
      // A wait undid what was deleted: once the row was free the deletion starts over, with the
      // row on screen locked again.
      Inicia_Transação();
      Trava(tabela, var_Conexão_Principal, false);
      if (!var_Registro_Travado) {
        Relê_Registro(tabela);
        return false;
      }
      continue;
    }
    if (!excluído) {
      Desfaz_Transação();
      Relê_Registro(tabela);
      return false;
    }
    break;
  }
  if (!Finaliza_Transação()) {
    Volta_ao_Registro(tabela, código);
    return false;
  }
  var_Quantidade_Registros -= 1;
  Vai_Ao_Vizinho_do_Excluído(tabela);
  return true;
}

void Janela_Cadastro::Cancela_Operação(const ado::RecordsetPtr& tabela) {
  Descarta_Edição();
  // Reading the row again drops what was typed.
  if (Lastrec(tabela->Source(), var_Conexão_Principal) != 0 && var_Operação_Atual != QStringLiteral("Inclusão") &&
      !tabela->EOF_()) {
    tabela->MoveNext();
    tabela->MovePrevious();
  }
  // The screen shows the stored row the table stands on (or the empty register's hint), an
  // Inclusão's typing gone too: the row on screen is the one Alteração and Exclusão act on.
  Exibir_Campos();
  Conclui_Operação(tabela);
  var_Operação_Atual = QStringLiteral("Consulta");
}

void Janela_Cadastro::Desiste_da_Exclusão(const ado::RecordsetPtr& tabela) {
  Descarta_Edição();
  tabela->MoveNext();
  tabela->MovePrevious();
}

bool Janela_Cadastro::Registro_Ainda_Existe(int mensagem) {
  if (Registro_Existe(var_Tabela_Principal)) return true;
  Mensagem(mensagem);
  if (!Sem_Registro_Atual()) {
    Fecha_Pesquisa_Ativa();
    Exibir_Campos();
  }
  return false;
}

void Janela_Cadastro::Form_Unload(bool&) { var_Exibe_Duplicidade = false; }
