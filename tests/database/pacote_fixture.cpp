/*
 * Builds Jet databases with known tables and rows for tests, and reads rows back as text. An
 * Arquivo creates one file through a catalog; its chained calls each make a table and fill it
 * through a shared insert loop, and closing lets go of the handles. For the main database,
 * criaDados has to run before abreConexões, which opens the program's shared connections on that
 * file. The row readers query through the main one of these, so they need it open first.
 */
#include "database/pacote_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "platform/ado/ado_fixture.h"
#include "platform/desktop/app.h"
#include "platform/zip/zipkit.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;
using adotest::buildTable;
using adotest::Col;
using ado::adBoolean;
using ado::adDate;
using ado::adInteger;
using ado::adLongVarWChar;
using ado::adWChar;

namespace pacote {

QString conexão(const QString& caminho) {
  return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + caminho +
         QStringLiteral(";Jet OLEDB:Database Password=pravo");
}

// Código_Pergunta is the one column with the fourth value set: acrescenta leaves it out and
// perguntas() sorts by it, so the database has to number the rows itself.
void criaPergunta(const ado::CatalogPtr& catálogo) {
  buildTable(catálogo, QStringLiteral("tblPergunta"),
             {{"Pergunta", adWChar, 124},
              {"Código_Pergunta", adInteger, 0, true},
              {"Resposta_Correta", adWChar, 50},
              {"Resposta_Incorreta_1", adWChar, 50},
              {"Resposta_Incorreta_2", adWChar, 50},
              {"Resposta_Incorreta_3", adWChar, 50},
              {"Tipo", adWChar, 1},
              {"Já_Comparada", adBoolean},
              {"Já_Verificada", adBoolean},
              {"Pergunta_Original", adWChar, 124, false, true}},
             {"idxCódigo_Pergunta:Código_Pergunta", "idxPergunta:Pergunta", "idxPergunta_Original:Pergunta_Original",
              "idxJá_Comparada:Já_Comparada", "idxJá_Verificada:Já_Verificada"});
}

// Data_Última_Realização is a long text column, not a date column, so dates go in and come back as
// strings.
void criaDinâmica(const ado::CatalogPtr& catálogo) {
  buildTable(catálogo, QStringLiteral("tblDinâmica"),
             {{"Dinâmica", adWChar, 50},
              {"Código_Dinâmica", adInteger, 0, true},
              {"Materiais", adLongVarWChar, 0, false, true},
              {"Instruções", adLongVarWChar},
              {"Data_Última_Realização", adLongVarWChar, 0, false, true},
              {"Tipo_Dinâmica", adWChar, 9}},
             {"idxCódigo_Dinâmica:Código_Dinâmica"}, {"idxDinâmica:1:Dinâmica"});
}

void criaRevelação(const ado::CatalogPtr& catálogo) {
  buildTable(catálogo, QStringLiteral("tblRevelação"),
             {{"Palavra_Chave", adLongVarWChar},
              {"Código_Revelação", adInteger, 0, true},
              {"Código_Revelação_de_Deus", adInteger},
              {"Quantidade_Linhas", adInteger}},
             {"idxCódigo_Revelação:Código_Revelação"});
}

namespace {
// The caller's escreve only fills fields; the loop owns AddNew and Update, so a new table needs
// just one lambda. The table is opened directly, which means tabela has to be a table name and not
// a query. An empty list still opens the table and commits an empty transaction. If a row throws,
// the commit is skipped and the transaction stays open until Arquivo::fecha() rolls it back.
template <class Linha, class Escreve>
void acrescentaLinhas(const ado::ConnectionPtr& conexão, const QString& tabela, const std::vector<Linha>& linhas,
                      Escreve escreve) {
  auto rs = ado::make_recordset();
  rs->Open(tabela, conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  conexão->BeginTrans();
  for (const Linha& linha : linhas) {
    rs->AddNew();
    escreve(*rs, linha);
    rs->Update();
  }
  conexão->CommitTrans();
  rs->Close();
}
}  // namespace

void acrescenta(const ado::ConnectionPtr& conexão, const std::vector<Pergunta>& perguntas) {
  acrescentaLinhas(conexão, QStringLiteral("tblPergunta"), perguntas, [](ado::Recordset& rs, const Pergunta& p) {
    rs.Fields("Pergunta").setValue(p.pergunta);
    rs.Fields("Resposta_Correta").setValue(p.correta);
    rs.Fields("Resposta_Incorreta_1").setValue(p.incorreta_1);
    rs.Fields("Resposta_Incorreta_2").setValue(p.incorreta_2);
    rs.Fields("Resposta_Incorreta_3").setValue(p.incorreta_3);
    rs.Fields("Tipo").setValue(p.tipo);
    rs.Fields("Já_Comparada").setValue(p.comparada);
    rs.Fields("Já_Verificada").setValue(p.verificada);
    rs.Fields("Pergunta_Original").setValue(p.original);
  });
}

void acrescenta(const ado::ConnectionPtr& conexão, const std::vector<Dinâmica>& dinâmicas) {
  acrescentaLinhas(conexão, QStringLiteral("tblDinâmica"), dinâmicas, [](ado::Recordset& rs, const Dinâmica& d) {
    rs.Fields("Dinâmica").setValue(d.nome);
    rs.Fields("Materiais").setValue(d.materiais);
    rs.Fields("Instruções").setValue(d.instruções);
    // Dinâmica has no date member, so each row gets this same text; dinâmicas() returns it as the
    // last field.
    rs.Fields("Data_Última_Realização").setValue(QStringLiteral("01/02/2003"));
    rs.Fields("Tipo_Dinâmica").setValue(d.tipo);
  });
}

void acrescenta(const ado::ConnectionPtr& conexão, const std::vector<Revelação>& revelações) {
  acrescentaLinhas(conexão, QStringLiteral("tblRevelação"), revelações, [](ado::Recordset& rs, const Revelação& r) {
    rs.Fields("Palavra_Chave").setValue(r.palavras);
    rs.Fields("Código_Revelação_de_Deus").setValue(r.citação);
    rs.Fields("Quantidade_Linhas").setValue(r.linhas);
  });
}

// The folder is made first because the catalog creates the file but not its parent folders. The
// connection kept here is the one the catalog opened, so tables and rows go through the same
// session. The pacote:: prefix is needed because the member conexão hides the function of that
// name.
Arquivo::Arquivo(const QString& caminho) : catálogo(ado::make_catalog()) {
  QDir().mkpath(QFileInfo(caminho).path());
  catálogo->Create(pacote::conexão(caminho));
  this->conexão = catálogo->ActiveConnection();
}

Arquivo::~Arquivo() { fecha(); }

// Creates the table on each call, so call it once per file; an empty list leaves the table without
// rows.
Arquivo& Arquivo::perguntas(const std::vector<Pergunta>& linhas) {
  criaPergunta(catálogo);
  acrescenta(conexão, linhas);
  return *this;
}

Arquivo& Arquivo::dinâmicas(const std::vector<Dinâmica>& linhas) {
  criaDinâmica(catálogo);
  acrescenta(conexão, linhas);
  return *this;
}

Arquivo& Arquivo::revelações(const std::vector<Revelação>& linhas) {
  criaRevelação(catálogo);
  acrescenta(conexão, linhas);
  return *this;
}

// May be called early and again by the destructor: after the first call the connection is null and
// the block is skipped. An open transaction is rolled back first because ADO refuses to close a
// connection that has one pending. The catalog is released too, since it refers to the same
// connection.
void Arquivo::fecha() {
  if (conexão && conexão->State() == ado::adStateOpen) {
    if (conexão->InTransaction()) conexão->RollbackTrans();
    conexão->Close();
  }
  conexão.reset();
  catálogo.reset();
}

// The tables stay empty. The local Arquivo closes the file on return, before abreConexões opens it
// again.
void criaDados(bool comRevelação) {
  Arquivo dados(App::File(QStringLiteral("Dados/Dados.Mdb")));
  criaPergunta(dados.catálogo);
  criaDinâmica(dados.catálogo);
  if (comRevelação) criaRevelação(dados.catálogo);
}

void abreConexões() {
  // Has to name the same file that criaDados made through App::File.
  const QString dados = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=") + App::Path() +
                        QStringLiteral("\\Dados\\Dados.Mdb;Jet OLEDB:Database Password=pravo");
  var_Conexão_Principal->Open(dados, "", "", -1);
  var_Catálogo->setActiveConnection(var_Conexão_Principal);
  var_Conexão_Secundária->Open(dados, "", "", -1);
  var_Conexão_Terciária->Open(dados, "", "", -1);
  var_Conexão_Quaternária->Open(dados, "", "", -1);
  var_Conexão_Temporária->Open(dados, "", "", -1);
  // For dBase the data source is a folder, with each file in it acting as a table.
  var_Conexão_Dbf->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/;Extended Properties=Dbase IV;"),
                        "", "", -1);
}

// A failed ASSERT_EQ returns only from this helper, so the calling test goes on unless it checks
// for a fatal failure.
void compacta(const QString& arquivo, const QString& zip) {
  zipkit::ZipSettings ajustes;
  ajustes.archive = zip;
  ajustes.include = {arquivo};
  ASSERT_EQ(zipkit::zip(ajustes).status, zipkit::Ok);
}

// The widget is declared before barra, so it exists when the bar is made; as parent it also
// deletes the bar.
Janela::Janela() : barra(new QProgressBar(&widget)) {
  barra->setObjectName(QStringLiteral("pgbBarra_De_Progresso"));
}

QString texto(const QVariant& valor) { return valor.isValid() ? valor.toString() : QStringLiteral("<null>"); }

namespace {
// Fields are joined in the order of the Select, so a row holding A, Null and an empty text gives
// "A|<null>|". No rows give an empty list.
QStringList linhas(const QString& sql) {
  QStringList saída;
  auto rs = var_Conexão_Principal->Execute(sql);
  while (!rs->EOF_()) {
    QStringList campos;
    for (int i = 0; i < rs->Fields().Count(); ++i) campos << texto(rs->Fields(i).Value());
    saída << campos.join(u'|');
    rs->MoveNext();
  }
  return saída;
}
}  // namespace

QStringList perguntas() {
  return linhas(QStringLiteral(
      "Select Pergunta, Resposta_Correta, Resposta_Incorreta_1, Resposta_Incorreta_2, Resposta_Incorreta_3, Tipo, "
      "Já_Comparada, Já_Verificada, Pergunta_Original From tblPergunta Order By Código_Pergunta"));
}

QStringList dinâmicas() {
  // The type comes before the date here, unlike in the table, and expected texts depend on that
  // order.
  return linhas(QStringLiteral(
      "Select Dinâmica, Materiais, Instruções, Tipo_Dinâmica, Data_Última_Realização From tblDinâmica Order By "
      "Código_Dinâmica"));
}

QStringList revelações() {
  return linhas(QStringLiteral(
      "Select Palavra_Chave, Código_Revelação, Código_Revelação_de_Deus, Quantidade_Linhas From tblRevelação Order "
      "By Código_Revelação"));
}

}  // namespace pacote
