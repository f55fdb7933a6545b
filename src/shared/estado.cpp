// The shared state put back as a program finds it at start. Every variable of estado.h and
// tabelas.h has its line here: a variable added there gets its line here too.
#include "shared/estado.h"

#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

// Leaves a recordset closed, its pending edit dropped; errors of a half-dead object do not matter.
void Fecha(const ado::RecordsetPtr& tabela) {
  if (!tabela) return;
  try {
    if (tabela->State() != ado::adStateOpen) return;
    if (tabela->EditMode() != ado::adEditNone) tabela->CancelUpdate();
  } catch (const vb::Error&) {
  }
  try {
    tabela->Close();
  } catch (const vb::Error&) {
  }
}

// Leaves a connection closed, its transaction rolled back.
void Fecha(const ado::ConnectionPtr& conexão) {
  if (!conexão) return;
  try {
    if (conexão->State() != ado::adStateOpen) return;
    if (conexão->InTransaction()) conexão->RollbackTrans();
  } catch (const vb::Error&) {
  }
  try {
    conexão->Close();
  } catch (const vb::Error&) {
  }
}

}  // namespace

void Reinicia_Estado_Compartilhado() {
  // Connections and recordsets: closed, then fresh objects in their places.
  for (ado::RecordsetPtr* tabela :
       {&var_Tabela_Principal, &var_Tabela_Secundária, &var_Tabela_Terciária, &var_Tabela_Quaternária,
        &var_Tabela_Temporária, &var_Tabela_Dbf, &var_Tabela_Pesquisa, &var_Tabela_Dynaset,
        &var_Tabela_Critério_de_Consulta, &var_Tabela_Manutenção, &var_Tabela_Contagem}) {
    Fecha(*tabela);
    *tabela = ado::make_recordset();
  }
  for (ado::ConnectionPtr* conexão :
       {&var_Conexão_Principal, &var_Conexão_Secundária, &var_Conexão_Terciária, &var_Conexão_Quaternária,
        &var_Conexão_Temporária, &var_Conexão_Dbf, &var_Conexão_Manutenção}) {
    Fecha(*conexão);
    *conexão = ado::make_connection();
  }
  var_Catálogo = std::make_shared<ado::Catalog>();
  var_Catálogo_Tabela.reset();
  var_Catálogo_Índice.reset();
  var_Catálogo_Chave.reset();
  var_Chave_Registro = QVariant();
  var_Texto_Manutenção.clear();

  // Record counting and searching.
  var_Última_Instrução.clear();
  var_Quantidade_Registros = 0;
  var_Instrução_SQL.clear();

  // Transactions and record locks.
  var_Estado_Transação.clear();
  var_Registro_Travado = false;

  // User, window, operation and rights.
  var_Operação_Atual.clear();
  var_Usuário_Atual.clear();
  var_Rotina_Atual.clear();
  var_Permite_Inclusão = false;
  var_Permite_Alteração = false;
  var_Permite_Exclusão = false;
  var_Permite_Consulta = false;
  var_Registra_Atividades = false;
  var_Senha_Autenticada = false;

  // Error bookkeeping.
  var_Mensagem_Erro.clear();
  var_Repetições_Erro = 0;
  var_Duplicidade_Tratada = false;
  var_Duplicidade_Exibida = false;
  var_Exibe_Duplicidade = false;
  var_Valor_Recusado = false;
  var_Lote_Aberto = false;
  var_Lote_Recusado = false;
  var_Complemento_Lote.clear();
  var_Transação_Recomeçada = false;

  // Moving between records and the lookup hand-over.
  var_Movimentando_Registro = false;
  var_Contador_Registros = 0;
  var_Código_Localizado = 0;
  var_Modo_Seleção = false;
  var_Código_Escolhido = 0;
  var_Descrições_Encontradas.fill(QString());
  var_Códigos_Encontrados.fill(0);
  var_Roziraação_Encontrada = false;

  // Register windows.
  var_Existe_Registro = false;
  var_Posição_Texto = 0;
  var_Posição_Conteúdo = 0;

  // Progress of a long loop.
  var_Total_Registros = 0;
  var_Total_Registros_SQL = 0;
  var_Indicador_Relatório_Manutenção = false;
  var_Contador_Progresso = 0;
  var_Início_Processamento = QTime();
  var_Cancelar_Processamento = false;
  var_Tempo_Decorrido = QTime();

  // Reports.
  var_Título_Relatório.clear();
  var_Impressão_Confirmada = false;
  var_Impressão_Retrato = true;
  var_Tamanho_Fonte = 0;
  var_Cor_Relatório = 1;
  var_Destaque_Ativo = true;
  var_Linha_Impressão.clear();
  var_Arquivo_Relatório.clear();
  var_Razão_Social_Atual.clear();
  if (var_Canal_Relatório.isOpen()) var_Canal_Relatório.close();
  var_Canal_Relatório.setFileName(QString());
  var_Linhas_Parágrafo.assign(201, QString());
  var_Quebra_Linha_Parágrafo.assign(201, false);
  var_Quantidade_Linhas_Parágrafo = 0;

  var_Fim_de_Jogo = false;
  var_Unidade_Norvale.clear();
  var_Retorno_Zip = 0;
  var_Contador_Geral = 0;
  var_Contador_Longo = 0;

  var_Título_Sistema.clear();
  var_Versão_Sistema.clear();

  // The main window and the quotation of the moment.
  var_Janela_Principal = nullptr;
  var_Principal_Ativada = false;
  var_Citação_Atual = 0;
  var_Arquivo_Encontrado.clear();
  var_Linha_Arquivo.clear();
}
