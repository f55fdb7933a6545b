#include "shared/tabelas.h"

#include <array>
#include <functional>

#include "platform/ado/errors.h"
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/form.h"
#include "platform/desktop/pointer.h"
#include "platform/text/vb.h"
#include "shared/cadastro.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/mensagens.h"

using namespace Funções_Públicas;

namespace {

const QString Módulo = QStringLiteral("Funções Públicas");
const QString CR = QStringLiteral("\r");

const QString Ícone_Alteração = QStringLiteral("Ícones\\Alteração.Ico");
const QString Ícone_Processamento = QStringLiteral("Ícones\\Processamento.Ico");
const QString Ícone_Recuperar_Backup = QStringLiteral("Ícones\\Recuperar Backup.Ico");

const QString Iniciou = QStringLiteral("Iniciou Transação");
const QString Finalizou = QStringLiteral("Finalizou Transação");
const QString Desfez = QStringLiteral("Desfez Transação");

// A save refused this many times in a row is given up.
constexpr int Máximo_Tentativas_Gravação = 10;

// The six connections a transaction spans, in their order; never the audit connection.
std::array<ado::ConnectionPtr, 6> Conexões_da_Transação() {
  return {var_Conexão_Principal, var_Conexão_Secundária, var_Conexão_Terciária,
          var_Conexão_Quaternária, var_Conexão_Temporária, var_Conexão_Dbf};
}

// Opens a role's recordset in place of the one it held.
void Abre(ado::RecordsetPtr& papel, const QString& procedimento, const QString& origem,
          const ado::ConnectionPtr& conexão, long opções) {
  const desktop::BusyPointer ponteiro(Ícone_Alteração);
  var_Última_Instrução.clear();
  papel = ado::make_recordset();
  Prossegue(Módulo, procedimento, __LINE__, [&] {
    papel->Open(origem, conexão, ado::adOpenKeyset, ado::adLockPessimistic, opções);
  });
}

// Where `palavra` (lower case) first stands in `texto` at or after `início` (0-based), outside
// quoted texts ('…', "…", […], #…#); -1 when nowhere.
qsizetype Fora_de_Aspas(const QString& texto, const QString& palavra, qsizetype início = 0) {
  const QString minúsculo = vb::LCase(texto);
  QChar fecha;
  for (qsizetype i = 0; i < minúsculo.size(); ++i) {
    const QChar c = minúsculo[i];
    if (!fecha.isNull()) {
      if (c == fecha) fecha = QChar();
      continue;
    }
    if (c == u'\'' || c == u'"' || c == u'#') {
      fecha = c;
      continue;
    }
    if (c == u'[') {
      fecha = u']';
      continue;
    }
    if (i >= início && minúsculo.mid(i, palavra.size()) == palavra) return i;
  }
  return -1;
}

// VB's Trim of a field's value: Null stays Null, everything else becomes trimmed text.
QVariant Valor_Aparado(const QVariant& valor) {
  if (valor.isNull() || !valor.isValid()) return {};
  switch (valor.typeId()) {
    case QMetaType::QDateTime: {
      const QDateTime momento = valor.toDateTime();
      QString texto = vb::FormatDate(momento.date());
      if (momento.time() != QTime(0, 0)) texto += u' ' + vb::FormatTime(momento.time());
      return texto;
    }
    case QMetaType::Double:
      return vb::Trim(vb::CStr(valor.toDouble()));
    case QMetaType::Bool:
      return valor.toBool() ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso");
    default:
      return vb::Trim(valor.toString());
  }
}

QString Verbo_da_Operação(const QString& operação) {
  if (operação == QStringLiteral("Inclusão")) return QStringLiteral("Incluindo");
  if (operação == QStringLiteral("Alteração")) return QStringLiteral("Alterando");
  if (operação == QStringLiteral("Exclusão")) return QStringLiteral("Excluindo");
  return QStringLiteral("Atualizando");
}

// A refusal that no later attempt clears: the database read-only, the disk full, a value the
// column does not take. A lock, a busy database and a duplicate key are not among them, nor the
// errors that the error routine ends the program for.
bool Recusa_Sem_Cura(const vb::Error& erro) {
  if (ado::retryMayCure(erro)) return false;
  if (erro.number == Erro_Múltiplas_Etapas)
    return Texto_do_Erro(erro.number, erro.description, QStringLiteral("Grava")) != Texto_Duplicidade;
  return erro.number == Erro_Não_Especificado || erro.number == Erro_Informação_Já_Cadastrada;
}

// One statement of Grava: an error goes to the error routine, then a second's pause and a pass of
// the event loop before the next statement. The window stays painted meanwhile and takes nothing
// typed or clicked, so no input waits to land in whatever it shows next. Given `recusa`, a refusal
// that no attempt clears goes to it instead (which tells it once), and the step fails at once.
bool Passo_de_Gravação(std::int32_t linha, const std::function<void()>& instrução,
                       const std::function<void(const vb::Error&)>& recusa) {
  try {
    instrução();
    return true;
  } catch (const vb::Error& erro) {
    if (recusa && Recusa_Sem_Cura(erro)) {
      recusa(erro);
      return false;
    }
    Trata_Erro(erro.number, erro.description, linha, Módulo, QStringLiteral("Grava"));
  }
  const desktop::Busy ocupada(desktop::ActiveForm());
  desktop::Sleep(1000);
  desktop::DoEvents();
  return false;
}

// Given `desiste`, a refusal that no attempt clears is told once, with the database's own
// description, and `desiste` is set.
bool Passo_de_Gravação(std::int32_t linha, const std::function<void()>& instrução, bool* desiste = nullptr) {
  if (!desiste) return Passo_de_Gravação(linha, instrução, std::function<void(const vb::Error&)>());
  return Passo_de_Gravação(linha, instrução, [desiste](const vb::Error& erro) {
    Exibe_Recusa(erro.number, erro.description);
    *desiste = true;
  });
}

// An audit row the audit database refuses for good, told once. A refusal by the file's rights is
// told as the error routine tells a file refused (70 and the database's name, in the box and the
// log record); outside a batch the box says that the information itself was saved.
void Exibe_Recusa_Auditoria(const vb::Error& erro);

// One save of the audit row: an error no attempt clears is told once (Exibe_Recusa_Auditoria) and
// sets `recusada`; any other goes to the error routine, as every statement of Grava does.
bool Grava_Auditoria(std::int32_t linha, bool& recusada) {
  return Passo_de_Gravação(linha, [] { var_Tabela_Manutenção->Update(); }, [&recusada](const vb::Error& erro) {
    Exibe_Recusa_Auditoria(erro);
    recusada = true;
  });
}

// The closing sentence of a batch's refusal when the batch gives none of its own.
const QString Nada_Gravado = QStringLiteral("Nenhuma informação foi gravada e os dados ficaram como estavam antes "
                                            "deste processamento");

// Drops the row being written, if any.
void Descarta_Linha(const ado::RecordsetPtr& tabela) {
  try {
    if (tabela->State() == ado::adStateOpen && tabela->EditMode() != ado::adEditNone) tabela->CancelUpdate();
  } catch (const vb::Error&) {
  }
}

// Rolls back the six connections, each on its own: a connection whose commit went through, or that
// the database already rolled back, has nothing to undo.
void Desfaz_Conexões() {
  for (const auto& conexão : Conexões_da_Transação()) {
    try {
      conexão->RollbackTrans();
    } catch (const vb::Error&) {
    }
  }
}

// Commits the six connections. A commit the database refuses (a reader holding the file past the
// busy time-out, a full disk) rolls every connection back, so that none stays inside its
// transaction holding the file's write lock; the state becomes "Desfez Transação" and the refusal
// is told once. Any other error goes to the error routine, as every statement's does. Returns
// whether the commit went through.
bool Efetiva_Conexões(const QString& procedimento) {
  for (const auto& conexão : Conexões_da_Transação()) {
    try {
      conexão->CommitTrans();
    } catch (const vb::Error& erro) {
      if (conexão->State() != ado::adStateOpen || !conexão->InTransaction()) {
        Trata_Erro(erro.number, erro.description, __LINE__, Módulo, procedimento);
        continue;
      }
      Desfaz_Conexões();
      var_Estado_Transação = Desfez;
      Exibe_Recusa(erro.number, erro.description);
      return false;
    }
  }
  var_Estado_Transação = Finalizou;
  return true;
}

}  // namespace

void Exibe_Recusa(std::int32_t número, const QString& descrição) {
  var_Mensagem_Erro = Valor_Recusado(número, descrição) ? Texto_Valor_Recusado(descrição)
                                                        : Texto_do_Erro(número, descrição, QStringLiteral("Grava"));
  QString texto = var_Mensagem_Erro + u'.';
  if (var_Mensagem_Erro != descrição) texto += CR + CR + descrição;
  if (var_Lote_Aberto) texto += CR + CR + (var_Complemento_Lote.isEmpty() ? Nada_Gravado : var_Complemento_Lote) + u'.';
  desktop::MsgBox(texto, desktop::vbCritical, App::Title());
}

namespace {
void Exibe_Recusa_Auditoria(const vb::Error& erro) {
  if (!ado::refusedByRights(erro)) {
    Exibe_Recusa(erro.number, erro.description);
    return;
  }
  const QString complemento =
      var_Lote_Aberto ? (var_Complemento_Lote.isEmpty() ? Nada_Gravado : var_Complemento_Lote)
                      : QStringLiteral("A informação foi gravada; somente o registro desta atividade no banco de dados "
                                       "de auditoria não pôde ser gravado");
  Avisa_Falha_de_Arquivo(vb::Error(70, App::File(QStringLiteral("Dados/Manutenção.Mdb")) + QStringLiteral(": ") +
                                           erro.description),
                         erro.description + CR + CR + complemento + u'.', Módulo, QStringLiteral("Grava"));
}
}  // namespace

// ---- Batches ----

void Inicia_Lote(const QString& complemento) {
  Inicia_Transação();
  var_Lote_Aberto = true;
  var_Complemento_Lote = complemento;
}

bool Lote_Recusado() { return var_Lote_Recusado; }

bool Finaliza_Lote() {
  if (!var_Lote_Aberto || var_Lote_Recusado || var_Transação_Recomeçada || var_Estado_Transação != Iniciou) {
    Desfaz_Lote();
    return false;
  }
  const desktop::BusyPointer ponteiro(Ícone_Alteração);
  // A refused commit is told with the batch's words.
  const bool efetivou = Efetiva_Conexões(QStringLiteral("Finaliza_Lote"));
  var_Lote_Aberto = false;
  if (!efetivou) {
    var_Lote_Recusado = true;
    return false;
  }
  var_Valor_Recusado = false;
  return true;
}

void Desfaz_Lote() {
  Desfaz_Transação();
  var_Lote_Aberto = false;
}

// ---- Table openers ----

void Abre_Tabela(const QString& origem) {
  Abre(var_Tabela_Principal, QStringLiteral("Abre_Tabela"), origem, var_Conexão_Principal, ado::adCmdTableDirect);
}

void Abre_Tabela_Secundária(const QString& origem) {
  Abre(var_Tabela_Secundária, QStringLiteral("Abre_Tabela_Secundária"), origem, var_Conexão_Secundária,
       ado::adCmdTableDirect);
}

void Abre_Tabela_Terciária(const QString& origem) {
  Abre(var_Tabela_Terciária, QStringLiteral("Abre_Tabela_Terciária"), origem, var_Conexão_Terciária,
       ado::adCmdTableDirect);
}

void Abre_Tabela_Quaternária(const QString& origem) {
  Abre(var_Tabela_Quaternária, QStringLiteral("Abre_Tabela_Quaternária"), origem, var_Conexão_Quaternária,
       ado::adCmdTableDirect);
}

void Abre_Tabela_Temporária(const QString& origem) {
  Abre(var_Tabela_Temporária, QStringLiteral("Abre_Tabela_Temporária"), origem, var_Conexão_Temporária,
       ado::adCmdTableDirect);
}

void Abre_Tabela_Dbf(const QString& origem) {
  Abre(var_Tabela_Dbf, QStringLiteral("Abre_Tabela_Dbf"), origem, var_Conexão_Dbf, ado::adCmdTable);
}

void Abre_Tabela_Pesquisa(const QString& origem) {
  Abre(var_Tabela_Pesquisa, QStringLiteral("Abre_Tabela_Pesquisa"), origem, var_Conexão_Principal,
       ado::adCmdTableDirect);
}

void Abre_Tabela_Dynaset(const QString& instrução, const QString& conexão) {
  const desktop::BusyPointer ponteiro(Ícone_Alteração);
  var_Última_Instrução.clear();
  var_Tabela_Dynaset = ado::make_recordset();
  Prossegue(Módulo, QStringLiteral("Abre_Tabela_Dynaset"), __LINE__, [&] {
    var_Tabela_Dynaset->Open(instrução, conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdText);
  });
}

void Abre_Tabela_Critério_de_Consulta(const QString& origem) {
  Abre(var_Tabela_Critério_de_Consulta, QStringLiteral("Abre_Tabela_Critério_de_Consulta"), origem,
       var_Conexão_Principal, ado::adCmdTableDirect);
}

void Abre_Tabela_Manutenção(const QString& origem) {
  Abre(var_Tabela_Manutenção, QStringLiteral("Abre_Tabela_Manutenção"), origem, var_Conexão_Manutenção,
       ado::adCmdTableDirect);
}

// ---- Counting ----

QString Instrução_de_Contagem(const QString& texto) {
  const QString contagem = QStringLiteral("Select Count (*) From ");
  const QString minúsculo = vb::LCase(texto);
  const QString seleção = QStringLiteral("select * from");

  const qsizetype posição_seleção = minúsculo.indexOf(seleção);
  if (posição_seleção >= 0) {
    // The table name follows the opening words and their blank, up to the next blank (or the end).
    qsizetype início = posição_seleção + seleção.size();
    while (início < texto.size() && texto[início] == u' ') ++início;
    qsizetype fim = texto.indexOf(u' ', início);
    if (fim < 0) fim = texto.size();
    QString instrução = contagem + texto.mid(início, fim - início);

    const qsizetype onde = Fora_de_Aspas(texto, QStringLiteral("where"), fim);
    if (onde >= 0) {
      instrução += u' ' + texto.mid(onde);
      const qsizetype ordem = Fora_de_Aspas(instrução, QStringLiteral("order by"));
      if (ordem >= 0) instrução = vb::RTrim(instrução.left(ordem));
    }
    return instrução;
  }

  if (var_Movimentando_Registro && var_Contador_Registros != 0 &&
      minúsculo.contains(QStringLiteral("select count (*) from")))
    return contagem + vb::Mid(texto, 22);

  return contagem + texto;
}

std::int32_t Lastrec(const QString& texto, const ado::ConnectionPtr& conexão) {
  if (texto == var_Última_Instrução) return var_Quantidade_Registros;

  const desktop::BusyPointer ponteiro(Ícone_Processamento);
  const QString título = Módulo + CR + CR + QStringLiteral("Instrução ") +
                         QStringLiteral("SQL que apresentou problema: ") + texto;
  const QString procedimento = QStringLiteral("Lastrec");

  std::int32_t quantidade = 0;
  QString instrução;
  Prossegue(título, procedimento, __LINE__, [&] { instrução = Instrução_de_Contagem(texto); });

  var_Tabela_Contagem = ado::make_recordset();
  const bool aberta = Prossegue(título, procedimento, __LINE__, [&] {
    var_Tabela_Contagem->Open(instrução, conexão, ado::adOpenKeyset, ado::adLockPessimistic,
                              ado::adCmdTableDirect);
  });
  // A count that could not be made is 0.
  if (aberta)
    Prossegue(título, procedimento, __LINE__,
              [&] { quantidade = var_Tabela_Contagem->Fields(0).Value().toInt(); });

  var_Quantidade_Registros = quantidade;
  var_Tabela_Contagem = ado::make_recordset();
  var_Última_Instrução = texto;
  return quantidade;
}

void Fechar_Conexão(const ado::ConnectionPtr& conexão) {
  if (var_Estado_Transação == Iniciou) {
    const desktop::BusyPointer ponteiro(Ícone_Recuperar_Backup);
    Mensagem(28);
    Desfaz_Transação();
  }
  // Closing a closed connection does nothing.
  Prossegue(Módulo, QStringLiteral("Fechar_Conexão"), __LINE__, [&] {
    if (conexão->State() == ado::adStateOpen) conexão->Close();
  });
}

// ---- Transactions ----

void Inicia_Transação() {
  const desktop::BusyPointer ponteiro(Ícone_Alteração);
  // An unfinished transaction is undone without a word.
  if (var_Estado_Transação == Iniciou) Desfaz_Transação();
  // A new save (or batch) starts with nothing refused.
  var_Valor_Recusado = false;
  var_Lote_Aberto = false;
  var_Lote_Recusado = false;
  var_Transação_Recomeçada = false;
  for (const auto& conexão : Conexões_da_Transação())
    Prossegue(Módulo, QStringLiteral("Inicia_Transação"), __LINE__, [&] { conexão->BeginTrans(); });
  var_Estado_Transação = Iniciou;
}

bool Transação_Recomeçada() { return var_Transação_Recomeçada; }

bool Finaliza_Transação() {
  const desktop::BusyPointer ponteiro(Ícone_Alteração);
  var_Valor_Recusado = false;
  if (var_Estado_Transação != Iniciou) return true;
  // Work that a wait undid, and that did not start over, is not committed in part.
  if (var_Transação_Recomeçada) {
    Desfaz_Transação();
    return false;
  }
  return Efetiva_Conexões(QStringLiteral("Finaliza_Transação"));
}

bool Finaliza_Gravação(const ado::RecordsetPtr& tabela) {
  if (Finaliza_Transação()) return true;
  // The row in editing goes; moving off the row and back reads it as the rollback left it. The
  // refusal was told: a row that cannot be read again says nothing more.
  try {
    if (tabela->State() != ado::adStateOpen) return false;
    if (tabela->EditMode() != ado::adEditNone) tabela->CancelUpdate();
    if (tabela->EOF_() || tabela->BOF()) return false;
    tabela->MoveNext();
    tabela->MovePrevious();
  } catch (const vb::Error&) {
  }
  return false;
}

void Desfaz_Transação() {
  const desktop::BusyPointer ponteiro(Ícone_Alteração);
  // Work undone is over: nothing is left to start over.
  var_Transação_Recomeçada = false;
  if (var_Estado_Transação != Iniciou) return;
  for (const auto& conexão : Conexões_da_Transação())
    Prossegue(Módulo, QStringLiteral("Desfaz_Transação"), __LINE__, [&] { conexão->RollbackTrans(); });
  var_Estado_Transação = Desfez;
}

// ---- Record locks ----

namespace {
// The last waiting attempt found the row deleted by another copy, or met an error no wait cures
// (told): there is nothing to wait for.
bool espera_inútil = false;

// Whether the open transaction holds anything another copy may be waiting for: a row lock, or a
// database's write lock (taken at its first write).
bool Transação_Retém_Travas() {
  for (const auto& conexão : Conexões_da_Transação())
    if (conexão->HoldsLocks()) return true;
  return false;
}

// Undoes the work of the open transaction and opens it again, empty: its row locks and the write
// lock go, rows left in editing with them, and the work must start over (var_Transação_Recomeçada).
// A batch stays a batch.
void Recomeça_Transação() {
  for (const ado::RecordsetPtr& tabela : {var_Tabela_Principal, var_Tabela_Secundária, var_Tabela_Terciária,
                                          var_Tabela_Quaternária, var_Tabela_Temporária, var_Tabela_Dbf,
                                          var_Tabela_Critério_de_Consulta, var_Tabela_Dynaset})
    Descarta_Linha(tabela);
  Desfaz_Conexões();
  for (const auto& conexão : Conexões_da_Transação())
    Prossegue(Módulo, QStringLiteral("Trava_Registro"), __LINE__, [&] { conexão->BeginTrans(); });
  var_Transação_Recomeçada = true;
}
}  // namespace

void Avisa_Informação_em_Uso() {
  desktop::MsgBox(QStringLiteral("Não foi possível concluir este processamento, pois neste exato momento há outros ") +
                      QStringLiteral("usuários utilizando esta mesma informação!!!") + CR + CR +
                      QStringLiteral("Tente refazer ") +
                      QStringLiteral("novamente este processamento dentro de alguns instantes..."),
                  desktop::vbOKOnly + desktop::vbExclamation, App::Title());
}

void Trava(const ado::RecordsetPtr& tabela, const ado::ConnectionPtr& conexão, bool aguardar) {
  var_Registro_Travado = false;
  Trava_Registro(tabela, conexão, aguardar);
  if (!aguardar) return;
  const desktop::Busy ocupada(desktop::ActiveForm());
  while (!var_Registro_Travado && !espera_inútil) {
    Trava_Registro(tabela, conexão, aguardar);
    desktop::DoEvents();
  }
}

void Trava_Registro(const ado::RecordsetPtr& tabela, const ado::ConnectionPtr& conexão, bool aguardar) {
  var_Registro_Travado = true;

  espera_inútil = false;

  // No row, nothing to lock.
  if (Lastrec(tabela->Source(), conexão) == 0) return;

  // A row another copy deleted is given up at once when waiting: it will never be free.
  if (aguardar) {
    bool em_uma_linha = false;
    try {
      em_uma_linha = !tabela->BOF() && !tabela->EOF_();
    } catch (const vb::Error&) {
    }
    if (em_uma_linha && !Registro_Existe(tabela)) {
      espera_inútil = true;
      var_Registro_Travado = false;
      return;
    }
  }

  // Writing the first field's own value puts the row into editing, which takes its lock.
  try {
    ado::Field& campo = tabela->Fields(0);
    campo.setValue(campo.Value());
  } catch (const vb::Error& erro) {
    bool em_uma_linha = false;
    try {
      em_uma_linha = !tabela->BOF() && !tabela->EOF_();
    } catch (const vb::Error&) {
    }
    if (!em_uma_linha) {
      Trata_Erro(erro.number, erro.description, __LINE__, Módulo, QStringLiteral("Trava_Registro"));
      return;
    }
    // Only another copy's hold passes with time. Anything else (a lock file that cannot serve, a
    // full disk, a file replaced under the program, a hold of this program's own) is told once and
    // ends the work whole: the wait ends and the transaction is undone.
    if (!ado::retryMayCure(erro)) {
      Trata_Erro(erro.number, erro.description, __LINE__, Módulo, QStringLiteral("Trava_Registro"));
      espera_inútil = true;
      Desfaz_Transação();
      var_Registro_Travado = false;
      return;
    }
    // Another copy of the program holds the row.
    if (!aguardar)
      Avisa_Informação_em_Uso();
    else {
      // Nothing is held while waiting, so that the other copy can finish its save meanwhile and no
      // two copies ever wait on each other: a transaction that holds a row or the write lock is
      // undone and opened again, and its work starts over once the row is free; one that holds
      // nothing yet waits as it is.
      if (var_Estado_Transação == Iniciou && Transação_Retém_Travas()) Recomeça_Transação();
      const desktop::Busy ocupada(desktop::ActiveForm());
      desktop::Sleep(1000);
      var_Registro_Travado = false;
      return;
    }
    Desfaz_Transação();
    var_Registro_Travado = false;
  }
}

// ---- The save ----

namespace {
bool Grava_Linha(const ado::RecordsetPtr& tabela, bool excluir, const std::function<void()>* exclusão);
}  // namespace

bool Grava(const ado::RecordsetPtr& tabela, bool excluir) { return Grava_Linha(tabela, excluir, nullptr); }

bool Grava_Exclusão(const ado::RecordsetPtr& tabela, const std::function<void()>& exclusão) {
  return Grava_Linha(tabela, true, &exclusão);
}

namespace {
bool Grava_Linha(const ado::RecordsetPtr& tabela, bool excluir, const std::function<void()>* exclusão) {
  const desktop::BusyPointer ponteiro(Ícone_Alteração);

  // Work that a wait undid stores nothing more until it starts over: the row is dropped without a
  // word.
  if (var_Transação_Recomeçada) {
    Descarta_Linha(tabela);
    var_Mensagem_Erro = QStringLiteral("Recomeçada");
    var_Última_Instrução.clear();
    return false;
  }

  // A row a field refused (already told), or any row of a batch already refused: nothing to store.
  if (var_Valor_Recusado || (var_Lote_Aberto && var_Lote_Recusado)) {
    Descarta_Linha(tabela);
    var_Valor_Recusado = false;
    if (var_Mensagem_Erro.isEmpty()) var_Mensagem_Erro = QStringLiteral("Recusada");
    if (var_Lote_Aberto) {
      var_Lote_Recusado = true;
      Desfaz_Transação();
    }
    var_Última_Instrução.clear();
    return false;
  }

  var_Duplicidade_Tratada = false;
  var_Chave_Registro = QVariant();
  Passo_de_Gravação(__LINE__, [&] { var_Chave_Registro = Valor_Aparado(tabela->Fields(0).Value()); });
  var_Texto_Manutenção.clear();
  var_Duplicidade_Exibida = false;

  bool gravou = false;
  bool desistiu = false;
  if (excluir) {
    gravou = Passo_de_Gravação(__LINE__, [&] {
      if (exclusão) (*exclusão)();
      else tabela->Delete();
    }, &desistiu);
  } else {
    // Two saves a pass; a refused save makes the error routine fill the message and the loop goes
    // round again, until a duplicate key ends it or the saves have been refused too often.
    // A refusal that no attempt clears ends the loop at once.
    var_Mensagem_Erro = QStringLiteral("Apenas para controle de saída do Loop abaixo...");
    int recusas = 0;
    while (!var_Mensagem_Erro.isEmpty() && !var_Duplicidade_Tratada && !desistiu &&
           recusas < Máximo_Tentativas_Gravação) {
      var_Mensagem_Erro.clear();
      if (!Passo_de_Gravação(__LINE__, [&] { tabela->Update(); }, &desistiu)) ++recusas;
      if (!desistiu && !Passo_de_Gravação(__LINE__, [&] { tabela->Update(); }, &desistiu)) ++recusas;
    }
    gravou = var_Mensagem_Erro.isEmpty() && !var_Duplicidade_Tratada && !desistiu;
    if (!gravou) {
      // The refused row is dropped rather than left pending in the recordset.
      Passo_de_Gravação(__LINE__, [&] {
        if (tabela->EditMode() != ado::adEditNone) tabela->CancelUpdate();
      });
      if (!var_Duplicidade_Tratada && !desistiu)
        desktop::MsgBox(QStringLiteral("Não foi possível gravar esta informação, pois o banco de dados a recusou ") +
                            QStringLiteral("em ") + QString::number(recusas) +
                            QStringLiteral(" tentativas seguidas.") + CR + CR + QStringLiteral("Tente refazer ") +
                            QStringLiteral("novamente este processamento dentro de alguns instantes..."),
                        desktop::vbOKOnly + desktop::vbExclamation, App::Title());
    }
  }

  // What was written before the refusal goes with the transaction around the save; in a batch,
  // every save that does not go in ends the batch, told once (a duplicate key too, which a
  // window's single save may pass over without a word).
  if (var_Lote_Aberto && !gravou) {
    if (!excluir && var_Duplicidade_Tratada && !var_Exibe_Duplicidade) Exibe_Recusa(Erro_Múltiplas_Etapas, Texto_Duplicidade);
    Descarta_Linha(tabela);
    var_Lote_Recusado = true;
    desistiu = true;
  }
  if (desistiu) Desfaz_Transação();

  // The audit row tells of a save or delete that happened.
  if (gravou && !var_Tabela_Manutenção->Source().isEmpty() && !var_Duplicidade_Exibida && var_Registra_Atividades) {
    Passo_de_Gravação(__LINE__, [&] { var_Tabela_Manutenção->AddNew(); });
    Passo_de_Gravação(__LINE__, [&] {
      const QString origem = tabela->Source();
      const QString tabela_texto = vb::LCase(vb::Left(origem, 3)) == QStringLiteral("tbl")
                                       ? vb::Trim(vb::Mid(origem, 4, 50))
                                       : vb::Trim(vb::Left(origem, 50));
      var_Texto_Manutenção = Verbo_da_Operação(var_Operação_Atual) + u' ' + tabela_texto +
                             QStringLiteral(" onde ") + vb::Trim(tabela->Fields(0).Name()) + QStringLiteral(" = ") +
                             var_Chave_Registro.toString();
    });
    Passo_de_Gravação(__LINE__, [&] {
      var_Tabela_Manutenção->Fields("Manutenção").setValue(vb::Trim(vb::Left(var_Texto_Manutenção, 100)));
    });
    Passo_de_Gravação(__LINE__, [&] { var_Tabela_Manutenção->Fields("Usuário").setValue(var_Usuário_Atual); });
    Passo_de_Gravação(__LINE__, [&] { var_Tabela_Manutenção->Fields("Data_Manutenção").setValue(desktop::Date()); });
    Passo_de_Gravação(__LINE__, [&] {
      var_Tabela_Manutenção->Fields("Hora_Manutenção").setValue(vb::FormatTime(desktop::Time()));
    });
    // An audit row the audit database refuses for good (a file this account may only read, a full
    // disk) is told once, naming that database. In a batch it ends the batch like a refused save:
    // the batch cannot go in without its record of what it did.
    bool auditoria_recusada = false;
    const bool primeira = Grava_Auditoria(__LINE__, auditoria_recusada);
    const bool segunda = !auditoria_recusada && Grava_Auditoria(__LINE__, auditoria_recusada);
    if (!primeira && !segunda)
      Passo_de_Gravação(__LINE__, [&] {
        if (var_Tabela_Manutenção->EditMode() != ado::adEditNone) var_Tabela_Manutenção->CancelUpdate();
      });
    if (auditoria_recusada && var_Lote_Aberto) {
      var_Lote_Recusado = true;
      Desfaz_Transação();
      gravou = false;
    }
  }

  // Any save may change any count.
  var_Última_Instrução.clear();
  return gravou;
}
}  // namespace
