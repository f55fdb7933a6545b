#include "database/intercâmbio.h"

#include <QFileInfo>

#include "comum/conexão.h"
#include "database/importação.h"
#include "platform/ado/ado.h"
#include "platform/error.h"
#include "shared/estado.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const std::vector<Tabela_Intercâmbio>& Tabelas() {
  static const std::vector<Tabela_Intercâmbio> tabelas = {
      {QStringLiteral("tblPergunta"),
       {{QStringLiteral("Pergunta"), ado::adWChar, 124},
        {QStringLiteral("Código_Pergunta"), ado::adInteger, 0, true},
        {QStringLiteral("Resposta_Correta"), ado::adWChar, 50},
        {QStringLiteral("Resposta_Incorreta_1"), ado::adWChar, 50},
        {QStringLiteral("Resposta_Incorreta_2"), ado::adWChar, 50},
        {QStringLiteral("Resposta_Incorreta_3"), ado::adWChar, 50},
        {QStringLiteral("Tipo"), ado::adWChar, 1},
        {QStringLiteral("Já_Comparada"), ado::adBoolean},
        {QStringLiteral("Já_Verificada"), ado::adBoolean},
        {QStringLiteral("Pergunta_Original"), ado::adWChar, 124, false, true}},
       {{QStringLiteral("idxCódigo_Pergunta"), {QStringLiteral("Código_Pergunta")}},
        {QStringLiteral("idxPergunta"), {QStringLiteral("Pergunta")}},
        {QStringLiteral("idxPergunta_Original"), {QStringLiteral("Pergunta_Original")}}}},
      {QStringLiteral("tblDinâmica"),
       {{QStringLiteral("Dinâmica"), ado::adWChar, 50},
        {QStringLiteral("Código_Dinâmica"), ado::adInteger, 0, true},
        {QStringLiteral("Materiais"), ado::adLongVarWChar, 0, false, true},
        {QStringLiteral("Instruções"), ado::adLongVarWChar},
        {QStringLiteral("Data_Última_Realização"), ado::adLongVarWChar, 0, false, true},
        {QStringLiteral("Tipo_Dinâmica"), ado::adWChar, 9}},
       {{QStringLiteral("idxCódigo_Dinâmica"), {QStringLiteral("Código_Dinâmica")}},
        {QStringLiteral("idxDinâmica"), {QStringLiteral("Dinâmica")}, ado::adKeyPrimary}}},
      {QStringLiteral("tblAdaptação"),
       {{QStringLiteral("Data_Solicitação"), ado::adDate},
        {QStringLiteral("Código_Adaptação"), ado::adInteger, 0, true},
        {QStringLiteral("Adaptação"), ado::adLongVarWChar},
        {QStringLiteral("Código_Sistema"), ado::adInteger},
        {QStringLiteral("Nome_Sistema"), ado::adWChar, 50}},
       {{QStringLiteral("idxCódigo_Adaptação"), {QStringLiteral("Código_Adaptação")}}}},
      {QStringLiteral("tblRevelação"),
       {{QStringLiteral("Palavra_Chave"), ado::adLongVarWChar},
        {QStringLiteral("Código_Revelação"), ado::adInteger, 0, true},
        {QStringLiteral("Código_Revelação_de_Deus"), ado::adInteger},
        {QStringLiteral("Quantidade_Linhas"), ado::adInteger}},
       {{QStringLiteral("idxCódigo_Revelação"), {QStringLiteral("Código_Revelação")}}}},
  };
  return tabelas;
}

}  // namespace

const Tabela_Intercâmbio& Forma_Intercâmbio(const QString& tabela) {
  for (const Tabela_Intercâmbio& forma : Tabelas())
    if (forma.nome.compare(tabela, Qt::CaseInsensitive) == 0) return forma;
  throw vb::Error(3265, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                       "ordinal."));
}

void Cria_Tabela_Intercâmbio(const QString& tabela) {
  const Tabela_Intercâmbio& forma = Forma_Intercâmbio(tabela);
  Cria_Tabela(forma.nome, forma.colunas, forma.índices);
}

QString Caminho_Intercâmbio() { return Arquivo_da_Pasta_Dados(Arquivo_Intercâmbio); }

void Cria_Banco_Intercâmbio(const QString& caminho) {
  if (QFileInfo::exists(caminho)) return;
  var_Catálogo->Create(Criação_Arquivo(caminho));
}
