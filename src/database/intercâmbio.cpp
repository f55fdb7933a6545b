/*
 * Readies a database file to receive exported tables, and moves the program's shared temporary
 * connection and catalog onto it and back. A fixed list of table shapes drives the building of
 * tables, so a rebuilt table takes its columns and indexes from that list and not from the old
 * one. The usual path is to test the file, create it if absent, rebuild a table or just open the
 * file, copy rows, then hand the connections back. The connections are globals, so whoever points
 * them at the file must return them before other code relies on them.
 */
#include "database/intercâmbio.h"

#include <QDir>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "comum/conexão.h"
#include "database/importação.h"
#include "platform/ado/ado.h"
#include "platform/ado/compaction.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/own_file.h"
#include "platform/error.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

// Built at the first call and kept for the life of the program, so references into it stay valid
// and callers need not copy a shape.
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

// A linear search that ignores letter case; it returns a reference into the static list or throws,
// so a caller has no empty result to test for.
const Tabela_Intercâmbio& Forma_Intercâmbio(const QString& tabela) {
  for (const Tabela_Intercâmbio& forma : Tabelas())
    if (forma.nome.compare(tabela, Qt::CaseInsensitive) == 0) return forma;
  throw vb::Error(3265, QStringLiteral("O item não pode ser encontrado na coleção correspondente ao nome ou ordinal "
                                       "solicitado."));
}

void Cria_Tabela_Intercâmbio(const QString& tabela) {
  const Tabela_Intercâmbio& forma = Forma_Intercâmbio(tabela);
  // The name comes from the shape and not from the argument: asked for "TBLPERGUNTA", this creates
  // "tblPergunta".
  Cria_Tabela(forma.nome, forma.colunas, forma.índices);
}

QString Caminho_Intercâmbio() { return Arquivo_da_Pasta_Dados(Arquivo_Intercâmbio); }

void Cria_Banco_Intercâmbio(const QString& caminho) {
  if (QFileInfo::exists(caminho)) return;
  // A folder this account may not write into is told as the refusal it is, naming the file.
  if (::access(QFile::encodeName(QFileInfo(caminho).absolutePath()).constData(), W_OK | X_OK) != 0)
    ownfile::fail(caminho, errno);
  var_Catálogo->Create(Criação_Arquivo(caminho));
}

void Descarta_Intercâmbio_Criado(const QString& caminho) { ado::removeDatabaseWithoutRows(caminho); }

namespace {

// Does nothing unless the connection has a connection string and is open, so it can be called in
// either state. The detach is requested without knowing whether Dados was attached, and is skipped
// while a transaction is open.
void Fecha_Temporária() {
  if (!var_Conexão_Temporária->ConnectionString().isEmpty() && var_Conexão_Temporária->State() == ado::adStateOpen) {
    if (!var_Conexão_Temporária->InTransaction()) var_Conexão_Temporária->DetachDatabase(Esquema_Dados);
    Fechar_Conexão(var_Conexão_Temporária);
  }
}

// Does not close anything itself: each caller here runs Fecha_Temporária first.
void Abre_Temporária(const QString& conexão) { var_Conexão_Temporária->Open(conexão, QString(), QString(), -1); }

}  // namespace

bool Intercâmbio_Negado(const QString& caminho, const QString& título_módulo, const QString& procedimento) {
  const QByteArray nome = QFile::encodeName(caminho);
  const QByteArray pasta = QFile::encodeName(QFileInfo(caminho).absolutePath());
  // The rights asked of the file as this process holds them (its effective user and groups), and
  // of its folder, where the database's journal is made beside it.
  if (::faccessat(AT_FDCWD, nome.constData(), W_OK, AT_EACCESS) == 0 &&
      ::faccessat(AT_FDCWD, pasta.constData(), W_OK | X_OK, AT_EACCESS) == 0)
    return false;
  // Saved before any other call can change errno. The && stops at the first failed test, so this
  // is the reason of the file when the file is refused, and of the folder only when the file
  // passed.
  const int falha = errno;
  // Only a refusal by rights or a read-only file system counts. A missing file gives ENOENT and so
  // answers false, leaving the caller to go on.
  if (falha != EACCES && falha != EPERM && falha != EROFS) return false;
  try {
    // Raised only to be caught just below, so that the refusal is worded like any other file error
    // yet does not leave this function.
    ownfile::fail(caminho, falha);
  } catch (const vb::Error& erro) {
    Avisa_Falha_de_Arquivo(erro, QStringLiteral("Nada foi exportado e o arquivo ficou como estava."), título_módulo,
                           procedimento);
  }
  return true;
}

bool Intercâmbio_Utilizável(const QString& caminho, const QString& título_módulo, const QString& procedimento) {
  const QFileInfo arquivo(caminho);
  // A link whose target is missing does not "exist" but is still a link: it gets past this line
  // and is then told as not being a file.
  if (!arquivo.exists() && !arquivo.isSymLink()) return true;
  QString motivo;
  if (!arquivo.isFile()) {
    motivo = QStringLiteral("não é um arquivo");
  } else if (Intercâmbio_Negado(caminho, título_módulo, procedimento)) {
    // The refusal has already been shown in its own box, so this returns without reaching the one
    // below.
    return false;
  } else if (!arquivo.isWritable() || !QFileInfo(arquivo.absolutePath()).isWritable()) {
    motivo = QStringLiteral("está protegido contra gravação");
  } else {
    try {
      // Held for writing as the export will hold it, and read through to its last page.
      ado::HeldDatabase banco(caminho, true);
      banco.check();
    } catch (const vb::Error& e) {
      // Error 70 and error 3260 have their own wording; any other number raised by the opening or
      // the check is told as damage.
      motivo = e.number == 70 ? QStringLiteral("está protegido contra gravação")
               : e.number == 3260 ? QStringLiteral("está sendo usado por outro programa")
                                  : QStringLiteral("está danificado ou incompleto");
    }
  }
  if (motivo.isEmpty()) return true;
  desktop::MsgBox(QStringLiteral("O arquivo ") + QDir::toNativeSeparators(caminho) + QStringLiteral(" não pôde ser usado, pois ") +
                      motivo + QStringLiteral(".\r\rNada foi exportado e o arquivo ficou como estava!!!"),
                  desktop::vbExclamation, QStringLiteral("Atenção!!!"));
  return false;
}

// Leaves the catalog on the temporary connection, unlike Inicia_Lote_Recriando, so
// Devolve_Conexões_Intercâmbio has to follow. There is no batch here: the old table is gone once
// deleted.
void Recria_Tabela_Intercâmbio(const QString& caminho, const QString& tabela) {
  Fecha_Temporária();
  Abre_Temporária(Conexão_Arquivo(caminho));
  var_Catálogo->setActiveConnection(var_Conexão_Temporária);
  // Counted once, before the deletion; this holds because the loop stops right after deleting and
  // never uses an index past the shortened list.
  const int quantidade = var_Catálogo->Tables().Count();
  // The index is a global shared with the rest of the program, so code added inside this loop must
  // not call anything that changes it.
  for (var_Contador_Geral = 0; var_Contador_Geral <= quantidade - 1; ++var_Contador_Geral) {
    if (var_Catálogo->Tables(static_cast<int>(var_Contador_Geral))->Name().compare(tabela, Qt::CaseInsensitive) != 0)
      continue;
    var_Catálogo->Tables().Delete(tabela);
    break;
  }
  Cria_Tabela_Intercâmbio(tabela);
  // A connection opened before the table was rebuilt would not know it.
  Fecha_Temporária();
  Abre_Temporária(Conexão_Arquivo(caminho));
}

void Inicia_Lote_Recriando(const QString& caminho, const QString& tabela, bool com_dados) {
  Fecha_Temporária();
  Abre_Temporária(Conexão_Arquivo(caminho));
  // Attached ahead of Inicia_Lote so that the batch starts with both files within reach.
  if (com_dados) var_Conexão_Temporária->AttachDatabase(Arquivo_da_Pasta_Dados(QStringLiteral("Dados.Mdb")), Esquema_Dados);
  Inicia_Lote();
  var_Catálogo->setActiveConnection(var_Conexão_Temporária);
  if (Tabela_Existe(tabela)) var_Catálogo->Tables().Delete(tabela);
  Cria_Tabela_Intercâmbio(tabela);
  var_Catálogo_Tabela.reset();
  // The temporary connection is not closed and reopened as in Recria_Tabela_Intercâmbio, because
  // the batch is still open on it; the caller ends that batch.
  var_Catálogo->setActiveConnection(var_Conexão_Principal);
}

void Temporária_no_Intercâmbio(const QString& caminho) {
  Fecha_Temporária();
  Abre_Temporária(Conexão_Arquivo(caminho));
}

void Devolve_Conexões_Intercâmbio() {
  // Moved first, so that the catalog is off the temporary connection before that connection is
  // closed.
  var_Catálogo->setActiveConnection(var_Conexão_Principal);
  Temporária_em_Dados();
}

void Temporária_em_Dados() {
  // The old recordset is let go before its connection closes. The catalog is not touched here, so
  // a caller that left it on the file needs Devolve_Conexões_Intercâmbio instead.
  var_Tabela_Temporária = ado::make_recordset();
  Fecha_Temporária();
  Abre_Temporária(Conexão_Dados(QStringLiteral("Dados.Mdb")));
}

bool Registro_Desde_o_Início(const ado::RecordsetPtr& registro) {
  registro->Requery();
  // A count remembered from before is not the register's now.
  var_Última_Instrução.clear();
  var_Total_Registros = Lastrec(registro->Source(), var_Conexão_Principal);
  return !registro->EOF_();
}

// Sorts and removes duplicates in its own copy of the list, then joins neighbours into ranges. For
// 7, 3, 4, 5, 4 and column X the result is one condition, "X Between 3 And 5 Or X = 7". An empty
// list gives no condition at all. The text carries no parentheses, so a caller adding another test
// with And must supply them.
QStringList Condições_por_Códigos(const QString& coluna, QList<std::int32_t> códigos) {
  // Counts ranges, not codes: 2000 consecutive codes take up one.
  constexpr int Por_Instrução = 500;
  std::sort(códigos.begin(), códigos.end());
  códigos.erase(std::unique(códigos.begin(), códigos.end()), códigos.end());
  QStringList condições, faixas;
  for (qsizetype i = 0; i < códigos.size();) {
    // Ends on the last code of the run. Adding 1 cannot overflow, since it happens only when a
    // larger code follows.
    qsizetype fim = i;
    while (fim + 1 < códigos.size() && códigos[fim + 1] == códigos[fim] + 1) ++fim;
    faixas << (fim == i ? QStringLiteral("%1 = %2").arg(coluna).arg(códigos[i])
                        : QStringLiteral("%1 Between %2 And %3").arg(coluna).arg(códigos[i]).arg(códigos[fim]));
    i = fim + 1;
    // Flushes a full group or the last one: 1200 codes with no neighbours give conditions of 500,
    // 500 and 200 ranges. Each pass adds a range first, so no condition is ever empty, even when
    // the codes end exactly on a full group.
    if (faixas.size() == Por_Instrução || i == códigos.size()) {
      condições << faixas.join(QStringLiteral(" Or "));
      faixas.clear();
    }
  }
  return condições;
}
