#include "database/esquema.h"

#include "platform/ado/ado.h"
#include "platform/desktop/desktop.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/progresso.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const QString AutoIncremento = QStringLiteral("AutoIncrement");
const QString Aceita_Texto_Vazio = QStringLiteral("Jet OLEDB:Allow Zero Length");

// The stored table, or nullptr when the catalog has none of that name.
ado::TablePtr Tabela_Guardada(const QString& tabela) {
  try {
    return var_Catálogo->Tables(tabela);
  } catch (const vb::Error& erro) {
    if (erro.number == ado::adErrItemNotFound) return nullptr;
    throw;
  }
}

bool Tem_Coluna(const ado::TablePtr& tabela, const QString& coluna) {
  for (int i = 0; i < tabela->Columns().Count(); ++i)
    if (tabela->Columns(i).Name().compare(coluna, Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool Tem_Índice(const ado::TablePtr& tabela, const QString& índice) {
  for (int i = 0; i < tabela->Indexes().Count(); ++i)
    if (tabela->Indexes().Item(i)->Name().compare(índice, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Each property is set on the column fetched afresh: setting one on a stored table reloads its columns.
void Define_Propriedades(const ado::TablePtr& tabela, const Coluna_Nova& nova) {
  if (nova.autoincremento) tabela->Columns(nova.nome).Properties(AutoIncremento).setValue(true);
  if (nova.aceita_texto_vazio) tabela->Columns(nova.nome).Properties(Aceita_Texto_Vazio).setValue(true);
}

// Adds the index or key to the table fetched into var_Catálogo_Tabela.
void Acrescenta_à_Tabela(const Índice_Novo& índice) {
  if (Tem_Índice(var_Catálogo_Tabela, índice.nome)) return;
  for (const QString& coluna : índice.colunas)
    if (!Tem_Coluna(var_Catálogo_Tabela, coluna)) return;
  if (índice.chave == 0) {
    var_Catálogo_Índice = ado::make_index();
    var_Catálogo_Índice->setName(índice.nome);
    for (const QString& coluna : índice.colunas) var_Catálogo_Índice->Columns().Append(coluna);
    var_Catálogo_Tabela->Indexes().Append(var_Catálogo_Índice);
    var_Catálogo_Índice.reset();
  } else {
    var_Catálogo_Chave = ado::make_key();
    var_Catálogo_Chave->setName(índice.nome);
    var_Catálogo_Chave->setType(static_cast<ado::KeyTypeEnum>(índice.chave));
    for (const QString& coluna : índice.colunas) var_Catálogo_Chave->Columns().Append(coluna);
    var_Catálogo_Tabela->Keys().Append(var_Catálogo_Chave);
    var_Catálogo_Chave.reset();
  }
}

}  // namespace

bool Tabela_Existe(const QString& tabela) { return Tabela_Guardada(tabela) != nullptr; }

ado::DataTypeEnum Tipo_da_Coluna(const QString& tabela, const QString& coluna) {
  const ado::TablePtr guardada = Tabela_Guardada(tabela);
  if (!guardada || !Tem_Coluna(guardada, coluna)) return ado::adEmpty;
  return guardada->Columns(coluna).Type();
}

bool Índice_Existe(const QString& tabela, const QString& índice) {
  const ado::TablePtr guardada = Tabela_Guardada(tabela);
  return guardada && Tem_Índice(guardada, índice);
}

void Cria_Tabela(const QString& tabela, const std::vector<Coluna_Nova>& colunas,
                 const std::vector<Índice_Novo>& índices) {
  if (!Tabela_Existe(tabela)) {
    var_Catálogo_Tabela = ado::make_table();
    var_Catálogo_Tabela->setName(tabela);
    var_Catálogo_Tabela->setParentCatalog(var_Catálogo);
    for (const Coluna_Nova& coluna : colunas) {
      var_Catálogo_Tabela->Columns().Append(coluna.nome, coluna.tipo, coluna.tamanho);
      Define_Propriedades(var_Catálogo_Tabela, coluna);
    }
    var_Catálogo->Tables().Append(var_Catálogo_Tabela);
    var_Catálogo_Tabela.reset();
  }
  if (índices.empty()) return;
  var_Catálogo_Tabela = var_Catálogo->Tables(tabela);
  for (const Índice_Novo& índice : índices) Acrescenta_à_Tabela(índice);
  var_Catálogo_Tabela.reset();
}

void Acrescenta_Coluna(const QString& tabela, const Coluna_Nova& coluna) {
  var_Catálogo_Tabela = var_Catálogo->Tables(tabela);
  if (!Tem_Coluna(var_Catálogo_Tabela, coluna.nome)) {
    var_Catálogo_Tabela->Columns().Append(coluna.nome, coluna.tipo, coluna.tamanho);
    Define_Propriedades(var_Catálogo_Tabela, coluna);
  } else if (coluna.aceita_texto_vazio) {
    // A start that stopped between the append and the property left the column refusing "".
    var_Catálogo_Tabela->Columns(coluna.nome).Properties(Aceita_Texto_Vazio).setValue(true);
  }
  var_Catálogo_Tabela.reset();
}

void Exclui_Coluna(const QString& tabela, const QString& coluna) {
  var_Catálogo_Tabela = var_Catálogo->Tables(tabela);
  if (Tem_Coluna(var_Catálogo_Tabela, coluna)) var_Catálogo_Tabela->Columns().Delete(coluna);
  var_Catálogo_Tabela.reset();
}

void Acrescenta_Índice(const QString& tabela, const Índice_Novo& índice) {
  var_Catálogo_Tabela = var_Catálogo->Tables(tabela);
  Acrescenta_à_Tabela(índice);
  var_Catálogo_Tabela.reset();
}

void Exclui_Índice(const QString& tabela, const QString& índice) {
  var_Catálogo_Tabela = var_Catálogo->Tables(tabela);
  if (Tem_Índice(var_Catálogo_Tabela, índice)) var_Catálogo_Tabela->Indexes().Delete(índice);
  var_Catálogo_Tabela.reset();
}

namespace {

// The closing sentence of a refused pass of the upgrade: the run cannot go on with a table half
// changed, and the next start runs the step again.
const QString Passo_Recusado = QStringLiteral(
    "Nenhuma informação deste passo da atualização foi gravada e o sistema será encerrado. A atualização será "
    "refeita no próximo início do sistema");

// Writes the fields of a row of a pass: a value its column refuses is told (naming the field) and
// ends the batch, which the save then finds refused; any other error goes on to the run.
void Escreve_Linha(const std::function<void()>& escreve) {
  try {
    escreve();
  } catch (const vb::Error& erro) {
    if (!Valor_Recusado(erro.number, erro.description)) throw;
    Trata_Erro(erro.number, erro.description, __LINE__, QStringLiteral("frmAtualiza_Versão"),
               QStringLiteral("Percorre_Registros"));
  }
}

// Commits the pass; a refused one (already told, and rolled back) ends the run before the version
// is written.
void Finaliza_Passo() {
  if (!Finaliza_Lote()) desktop::End(1);
}

}  // namespace

void Percorre_Registros(const QString& tabela, QWidget& janela, const std::function<void()>& escreve,
                        const std::function<bool()>& qualifica, bool exclui) {
  Abre_Tabela(tabela);
  for (;;) {
    Inicia_Lote(Passo_Recusado);
    var_Total_Registros = Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal);
    if (var_Total_Registros != 0) var_Tabela_Principal->MoveFirst();

    var_Contador_Progresso = 0;
    var_Início_Processamento = desktop::Time();
    bool tomada = false;
    while (!var_Tabela_Principal->EOF_()) {
      ++var_Contador_Progresso;
      Barra_de_Progresso(1, var_Total_Registros, var_Contador_Progresso, janela);
      if (!qualifica || qualifica()) {
        Trava(var_Tabela_Principal, var_Conexão_Principal, true);
        // Another copy held the row: waiting for it undid the pass, which starts over.
        if (Transação_Recomeçada()) {
          tomada = true;
          break;
        }
        if (escreve) Escreve_Linha(escreve);
        if (!Grava(var_Tabela_Principal, exclui)) break;
      }
      var_Tabela_Principal->MoveNext();
      desktop::DoEvents();
    }
    if (!tomada) break;
    if (var_Tabela_Principal->EditMode() != ado::adEditNone) var_Tabela_Principal->CancelUpdate();
    var_Tabela_Principal->Requery();
  }
  if (!Lote_Recusado()) Barra_de_Progresso_Concluída(1, var_Total_Registros, janela);
  Finaliza_Passo();
  Libera(var_Tabela_Principal);
}

void Copia_Registros(const QStringList& colunas, QWidget& janela, bool transação_por_linha) {
  if (transação_por_linha) Inicia_Lote(Passo_Recusado);
  var_Total_Registros = Lastrec(var_Tabela_Temporária->Source(), var_Conexão_Temporária);
  if (var_Total_Registros != 0) var_Tabela_Temporária->MoveFirst();
  var_Contador_Progresso = 0;
  var_Início_Processamento = desktop::Time();
  while (!var_Tabela_Temporária->EOF_()) {
    ++var_Contador_Progresso;
    Barra_de_Progresso(1, var_Total_Registros, var_Contador_Progresso, janela);
    var_Tabela_Principal->AddNew();
    // Inside the caller's batch an error goes to the caller, which tells it in its own words.
    const auto escreve = [&] {
      for (const QString& coluna : colunas)
        var_Tabela_Principal->Fields(coluna).setValue(var_Tabela_Temporária->Fields(coluna).Value());
    };
    if (transação_por_linha) Escreve_Linha(escreve);
    else escreve();
    if (!Grava(var_Tabela_Principal, false)) break;
    var_Tabela_Temporária->MoveNext();
    desktop::DoEvents();
  }
  if (!Lote_Recusado()) Barra_de_Progresso_Concluída(1, var_Total_Registros, janela);
  if (transação_por_linha) Finaliza_Passo();
}

void Acrescenta_Ausentes(const QStringList& chaves, const std::function<void(qsizetype)>& escreve) {
  Inicia_Lote(Passo_Recusado);
  for (qsizetype i = 0; i < chaves.size(); ++i) {
    var_Tabela_Principal->Seek(chaves[i], ado::adSeekFirstEQ);
    if (var_Tabela_Principal->EOF_()) {
      var_Tabela_Principal->AddNew();
      Escreve_Linha([&] { escreve(i); });
      if (!Grava(var_Tabela_Principal, false)) break;
    }
    desktop::DoEvents();
  }
  Finaliza_Passo();
}

void Libera(ado::RecordsetPtr& tabela) {
  if (tabela->State() == ado::adStateOpen) tabela->Close();
  tabela = ado::make_recordset();
}
