/*
 * Builds the question window and runs two passes over tblPergunta, each driven by a flag column:
 * an index on the flag and Seek(false) find the next row to handle, and handling it sets the flag
 * or deletes the row. The duplicate check loops inside one call, while the review handles one
 * question per call and is started again from cmdOk_Click. The methods share var_Tabela_Principal,
 * whose current row is the one shown, locked, saved or deleted, along with var_Operação_Atual and
 * var_Cancelar_Processamento. The button handlers that work on the table catch vb::Error and hand
 * it to Trata_Erro.
 */
#include "quiz/frmVerifica_Pergunta.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ado/errors.h"
#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/drives.h"
#include "platform/text/vb.h"
#include "shared/cadastro.h"
#include "shared/literal.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/janela_cadastro.h"
#include "shared/mensagens.h"
#include "shared/permissão.h"
#include "shared/progresso.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const QString Nome_Janela = QStringLiteral("frmVerifica_Pergunta");
const QString Tabela = QStringLiteral("tblPergunta");
// The user name that Libera_Execução accepts in place of the marker file; the comparison is exact,
// case included.
const QString Desenvolvedor = QStringLiteral("Rezozadu Vodiri");
// Name of the operation while the review is between two questions. cmdOk_Click saves only under
// "Alteração", so this value also keeps it from saving twice.
const QString Coerência = QStringLiteral("Coerência");
const QChar CR = QChar(13);

// Limits on what can be typed, in characters. The answer limit also sets the width of the answer
// boxes, so changing it changes the layout too.
constexpr int Tamanho_Pergunta = 124;
constexpr int Tamanho_Resposta = 50;

// The maker's own computer: its marker file on the first drive.
bool Máquina_Norvale() {
  // With no drive listed the answer is false, and first() is not reached: Qt does not allow it on
  // an empty list.
  const QStringList unidades = desktop::DriveRoots();
  return !unidades.isEmpty() &&
         QFile::exists(desktop::OnDrive(unidades.first(), QStringLiteral("\\Instala\\Utilitários\\Norvale2.Jpg")));
}

QString Código_Formatado(std::int32_t código) { return código == 0 ? QString() : vb::FormatNumberBR(código); }

// Gives 0 when the recordset stands on no readable row; Código_Formatado turns that 0 into an
// empty text, so a title then ends without a number.
std::int32_t Código_Atual() {
  return Registro_Legível(var_Tabela_Principal) ? var_Tabela_Principal->Fields("Código_Pergunta").Value().toInt() : 0;
}

// Counts through the source of the open recordset, so var_Tabela_Principal must already be set.
// Callers test for 0 before they move or seek.
std::int32_t Total_Perguntas() { return Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal); }

}  // namespace

frmVerifica_Pergunta::frmVerifica_Pergunta(QWidget* parent) : desktop::Form(Nome_Janela, parent) {
  setHelpTopic(QStringLiteral("Verifica Pergunta"));

  // The four answer boxes share one font and one length limit. The object name is set here because
  // each box is built by the same code.
  auto resposta = [this](const QString& nome) {
    auto* caixa = new QLineEdit(this);
    caixa->setObjectName(nome);
    caixa->setFont(desktop::FixedFont());
    desktop::SetMaxLength(caixa, Tamanho_Resposta);
    return caixa;
  };
  txtPergunta = new QPlainTextEdit(this);
  txtPergunta->setObjectName(QStringLiteral("txtPergunta"));
  txtPergunta->setFont(desktop::FixedFont());
  txtPergunta->setTabChangesFocus(true);
  desktop::SetMaxLength(txtPergunta, Tamanho_Pergunta, true);
  desktop::SetEnterMovesOn(txtPergunta, true);
  txtResposta_Correta = resposta(QStringLiteral("txtResposta_Correta"));
  txtResposta_Incorreta_1 = resposta(QStringLiteral("txtResposta_Incorreta_1"));
  txtResposta_Incorreta_2 = resposta(QStringLiteral("txtResposta_Incorreta_2"));
  txtResposta_Incorreta_3 = resposta(QStringLiteral("txtResposta_Incorreta_3"));

  // Takes the handler as a member pointer, so the same public Click methods serve the buttons and
  // the direct calls made between methods, such as cmdOk_Click starting the next review step.
  auto botão = [this](const QString& nome, const QString& legenda, void (frmVerifica_Pergunta::*clique)()) {
    auto* b = new QPushButton(legenda, this);
    b->setObjectName(nome);
    connect(b, &QPushButton::clicked, this, [this, clique] { (this->*clique)(); });
    return b;
  };
  cmdVerifica_Duplicidade = botão(QStringLiteral("cmdVerifica_Duplicidade"),
                                  QStringLiteral("Verifica &Duplicidade das Perguntas Cadastradas"),
                                  &frmVerifica_Pergunta::cmdVerifica_Duplicidade_Click);
  cmdVerifica_Coerência = botão(QStringLiteral("cmdVerifica_Coerência"),
                                QStringLiteral("&Verifica Coerência das Perguntas Cadastradas"),
                                &frmVerifica_Pergunta::cmdVerifica_Coerência_Click);
  cmdAlteração = botão(QStringLiteral("cmdAlteração"), QStringLiteral("&Alteração"),
                       &frmVerifica_Pergunta::cmdAlteração_Click);
  cmdExclusão = botão(QStringLiteral("cmdExclusão"), QStringLiteral("&Exclusão"), &frmVerifica_Pergunta::cmdExclusão_Click);
  Figura_Exclusão(*cmdExclusão);
  cmdOk = botão(QStringLiteral("cmdOk"), QStringLiteral("&OK"), &frmVerifica_Pergunta::cmdOk_Click);
  cmdCancelar = botão(QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), &frmVerifica_Pergunta::cmdCancelar_Click);
  cmdSair = botão(QStringLiteral("cmdSair"), QStringLiteral("&Sair"), &frmVerifica_Pergunta::cmdSair_Click);
  // Leaving for Cancelar does not run the field checks; otherwise a blank mandatory text would
  // hold the focus and an alteration could not be abandoned.
  desktop::SetCausesValidation(cmdCancelar, false);

  pgbBarra_De_Progresso = new QProgressBar(this);
  pgbBarra_De_Progresso->setObjectName(QStringLiteral("pgbBarra_De_Progresso"));
  // A range of 0 to 1 at value 0 draws an empty bar. With 0 to 0, Qt would show its moving "busy"
  // bar instead.
  pgbBarra_De_Progresso->setRange(0, 1);
  pgbBarra_De_Progresso->setValue(0);

  auto* campos = new QGridLayout;
  campos->addWidget(new QLabel(QStringLiteral("Descrição da Pergunta:")), 0, 0, 1, 2);
  campos->addWidget(txtPergunta, 1, 0, 1, 2);
  campos->addWidget(new QLabel(QStringLiteral("Resposta Correta:")), 2, 0);
  campos->addWidget(txtResposta_Correta, 2, 1);
  campos->addWidget(new QLabel(QStringLiteral("Opções de Respostas Incorretas:")), 3, 0, 1, 2);
  campos->addWidget(new QLabel(QStringLiteral("1ª Resposta:")), 4, 0);
  campos->addWidget(txtResposta_Incorreta_1, 4, 1);
  campos->addWidget(new QLabel(QStringLiteral("2ª Resposta:")), 5, 0);
  campos->addWidget(txtResposta_Incorreta_2, 5, 1);
  campos->addWidget(new QLabel(QStringLiteral("3ª Resposta:")), 6, 0);
  campos->addWidget(txtResposta_Incorreta_3, 6, 1);
  const QFontMetrics medida(desktop::FixedFont());
  // Room for four lines of text, plus the frame and the document margin, each counted twice for
  // top and bottom.
  txtPergunta->setFixedHeight(4 * medida.lineSpacing() + 2 * txtPergunta->frameWidth() +
                              2 * static_cast<int>(txtPergunta->document()->documentMargin()));
  // Width of 52 capital Ms: the 50 characters an answer may have and two to spare. The other
  // answer boxes share the grid column, so they follow this width.
  txtResposta_Correta->setMinimumWidth(medida.horizontalAdvance(QString(Tamanho_Resposta + 2, u'M')));

  auto* execuções = new QHBoxLayout;
  execuções->addWidget(cmdVerifica_Duplicidade);
  execuções->addWidget(cmdVerifica_Coerência);
  auto* comandos = new QHBoxLayout;
  for (QPushButton* b : {cmdAlteração, cmdExclusão, cmdOk, cmdCancelar, cmdSair}) comandos->addWidget(b);

  auto* janela = new QVBoxLayout(this);
  janela->addLayout(campos);
  janela->addWidget(pgbBarra_De_Progresso);
  janela->addLayout(execuções);
  janela->addLayout(comandos);
  setMinimumWidth(780);

  // The buttons come before the texts in the tab order. Each setTabOrder call links one
  // neighbouring pair, so the list must stay in sequence for the chain to hold.
  const QList<QWidget*> ordem = {cmdVerifica_Duplicidade, cmdVerifica_Coerência, cmdAlteração, cmdExclusão, cmdOk,
                                 cmdCancelar, cmdSair, txtPergunta, txtResposta_Correta, txtResposta_Incorreta_1,
                                 txtResposta_Incorreta_2, txtResposta_Incorreta_3};
  for (int i = 1; i < ordem.size(); ++i) setTabOrder(ordem[i - 1], ordem[i]);

  SetValidate(txtPergunta, [this](bool& Cancel) { txtPergunta_Validate(Cancel); });
  SetValidate(txtResposta_Correta, [this](bool& Cancel) { txtResposta_Correta_Validate(Cancel); });
  SetValidate(txtResposta_Incorreta_1, [this](bool& Cancel) { txtResposta_Incorreta_1_Validate(Cancel); });
  SetValidate(txtResposta_Incorreta_2, [this](bool& Cancel) { txtResposta_Incorreta_2_Validate(Cancel); });
  SetValidate(txtResposta_Incorreta_3, [this](bool& Cancel) { txtResposta_Incorreta_3_Validate(Cancel); });
}

// ---- Opening and showing ----

void frmVerifica_Pergunta::Form_Load() {
  try {
    var_Rotina_Atual = Nome_Janela;
    setWindowIcon(QIcon());
    setCaption(QStringLiteral(" "));
    // Everything but cmdSair starts disabled, so that the early return for a user without rights
    // leaves a window that can only be closed.
    for (QPushButton* b : {cmdOk, cmdCancelar, cmdAlteração, cmdExclusão, cmdVerifica_Duplicidade, cmdVerifica_Coerência})
      b->setEnabled(false);
    cmdSair->setEnabled(true);
    var_Operação_Atual.clear();
    var_Instrução_SQL.clear();
    var_Exibe_Duplicidade = true;
    var_Contador_Revisão = 0;

    // The rights are settled before the table is opened: a user with none of the four gets the
    // message and Abre_Tabelas is not reached.
    Verifica_Permissão_De_Acesso();
    if (!var_Permite_Inclusão && !var_Permite_Alteração && !var_Permite_Exclusão && !var_Permite_Consulta) {
      Mensagem(4);
      cmdSair->setFocus();
      return;
    }

    // A transaction or search still open from earlier work is ended first, so that this window
    // starts on the plain table.
    Finaliza_Transação();
    Fecha_Pesquisa_Ativa();
    // Exibir_Campos stops at a blank panel while this is false, so it is set before the questions
    // can be shown.
    var_Existe_Registro = true;
    Abre_Tabelas();
    // The marker file alone decides here. Without it both runs stay disabled and the focus goes to
    // cmdSair, the one button enabled at this point.
    if (Máquina_Norvale()) {
      cmdVerifica_Duplicidade->setEnabled(true);
      cmdVerifica_Coerência->setEnabled(true);
      cmdVerifica_Duplicidade->setFocus();
    } else {
      cmdSair->setFocus();
    }
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Form_Load"));
  }
}

// Cancel is left as it came, so this handler does not refuse the closing.
void frmVerifica_Pergunta::Form_Unload(bool& Cancel) { var_Exibe_Duplicidade = false; }

void frmVerifica_Pergunta::Abre_Tabelas() {
  try {
    var_Tabela_Principal = ado::make_recordset();
    Abre_Tabela(Tabela);
    // In ADO, MoveFirst on an empty recordset is an error, hence the count first.
    if (Total_Perguntas() != 0) var_Tabela_Principal->MoveFirst();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Abre_Tabelas"));
  }
}

void frmVerifica_Pergunta::Exibir_Campos() {
  try {
    // Showing a question ends the open transaction and sets the operation to "Consulta". A caller
    // that wants a transaction or another operation name must therefore start or set it after this
    // call, as cmdAlteração_Click does when the review calls it.
    Finaliza_Transação();
    var_Operação_Atual = QStringLiteral("Consulta");
    Limpar_Campos(*this);
    if (!var_Existe_Registro) return;
    // A question another copy deleted is passed over.
    if (!Passa_Registro_Excluído(var_Tabela_Principal)) {
      Auxílio_Novo_Cadastro(*this, QStringLiteral("Pergunta"), 0);
      return;
    }
    Mostra_Campos();
    setCaption(Título_Operação());
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Exibir_Campos"));
  }
}

void frmVerifica_Pergunta::Mostra_Campos() {
  // Fills the panel from the current row and moves nothing. Exibir_Campos uses it for browsing,
  // cmdAlteração_Click to refresh the texts once the row is locked.
  const ado::RecordsetPtr tabela = var_Tabela_Principal;
  txtPergunta->setPlainText(vb::Trim(tabela->Fields("Pergunta").Value().toString()));
  txtResposta_Correta->setText(vb::Trim(tabela->Fields("Resposta_Correta").Value().toString()));
  txtResposta_Incorreta_1->setText(vb::Trim(tabela->Fields("Resposta_Incorreta_1").Value().toString()));
  txtResposta_Incorreta_2->setText(vb::Trim(tabela->Fields("Resposta_Incorreta_2").Value().toString()));
  txtResposta_Incorreta_3->setText(vb::Trim(tabela->Fields("Resposta_Incorreta_3").Value().toString()));
}

QString frmVerifica_Pergunta::Título_Operação() const {
  return var_Operação_Atual + QStringLiteral(" da Pergunta ") + Código_Formatado(Código_Atual());
}

// Cancelar is switched opposite to the others: it is enabled just while they are not. cmdOk is
// left alone, so callers that start or end an alteration must set it themselves.
void frmVerifica_Pergunta::Comandos_Ociosos(bool ligados) {
  for (QPushButton* b : {cmdAlteração, cmdExclusão, cmdSair, cmdVerifica_Duplicidade, cmdVerifica_Coerência})
    b->setEnabled(ligados);
  cmdCancelar->setEnabled(!ligados);
}

bool frmVerifica_Pergunta::Libera_Execução() {
  // The marker file is looked for first; the user name counts just when it is absent. Message 2
  // appears when both fail.
  if (Máquina_Norvale() || var_Usuário_Atual == Desenvolvedor) return true;
  Mensagem(2);
  return false;
}

// ---- The duplicate check ----

void frmVerifica_Pergunta::cmdVerifica_Duplicidade_Click() {
  try {
    // The run lets events through, so a second start could arrive while it is under way;
    // executando_ turns it away before the shared recordset is replaced.
    if (executando_ || !Libera_Execução()) return;
    var_Tabela_Principal = ado::make_recordset();
    Abre_Tabela(Tabela);
    // The index orders the rows by the flag that Compara_Próxima sets, which is what lets its
    // Seek(false) land on a question not yet compared. It must be chosen before the first Seek.
    var_Tabela_Principal->setIndex(QStringLiteral("idxJá_Comparada"));
    // Clears a stop left by an earlier run; otherwise the first pass would end at once.
    var_Cancelar_Processamento = false;
    Comandos_Ociosos(false);

    Inicia_Transação();
    bool parou = false;
    {
      executando_ = true;
      // cmdCancelar is the one button handed to Busy as an exception, so a press can reach
      // cmdCancelar_Click while the loop runs. The object lives until the end of the block.
      desktop::Busy ocupada(this, {cmdCancelar});
      // The body is empty on purpose: each call handles one question and returns whether to go on.
      while (Compara_Próxima(ocupada, parou)) {
      }
      executando_ = false;
      // The candidates of the last question are no search result of the window.
      Fecha_Pesquisa_Ativa();
      // After a press of Cancelar, cmdCancelar_Click has already ended the transaction and shown a
      // question. What is left for this branch is the end with no question to compare, or Cancel
      // in a pair box; both commit and close the window.
      if (!parou) {
        if (Finaliza_Transação()) {
          cmdSair_Click();
        } else {
          // The check's marks and deletions were refused whole (told once): the window stays, on
          // its questions as they are stored, for the check to run again.
          Comandos_Ociosos(true);
          Exibir_Campos();
        }
      }
    }
  } catch (const vb::Error& e) {
    // Without this reset after an error, both runs would go on refusing to start, since each tests
    // executando_ first.
    executando_ = false;
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdVerifica_Duplicidade_Click"));
  }
}

bool frmVerifica_Pergunta::Compara_Próxima(desktop::Busy& ocupada, bool& parou) {
  const ado::RecordsetPtr tabela = var_Tabela_Principal;
  var_Total_Registros = Total_Perguntas();
  if (var_Total_Registros == 0) return false;
  // Each pass seeks afresh instead of moving on. With questions 1, 2 and 3 unmarked, the first
  // pass marks or deletes 1, and the next Seek(false) then finds 2. A pass that leaves its
  // question unmarked meets the same question again.
  tabela->Seek(false);
  if (tabela->EOF_()) return false;

  if (!Trava_Aguardando(ocupada)) {
    // Trava_Aguardando returns false both for a stop and for a deleted row; the cancel flag tells
    // them apart. Only the stop ends the loop.
    if (var_Cancelar_Processamento) {
      parou = true;
      return false;
    }
    // Another copy deleted it: the next pass seeks among the rows as they are now.
    tabela->Requery();
    return true;
  }

  // The code and text are copied now because the comparison below needs them for each candidate:
  // the code to leave out the question itself, the text for the message.
  const std::int32_t código = tabela->Fields("Código_Pergunta").Value().toInt();
  const QString pergunta = tabela->Fields("Pergunta").Value().toString();
  const QString condição =
      QStringLiteral("Resposta_Correta = ") + u'\'' + Literal(tabela->Fields("Resposta_Correta").Value().toString()) + u'\'';
  // The same condition is used in two forms: a full Select to open the candidates, then table and
  // condition alone, the form Lastrec counts by.
  var_Instrução_SQL = QStringLiteral("Select * From tblPergunta Where ") + condição;
  Abre_Tabela_Dynaset(var_Instrução_SQL, var_Conexão_Principal->ConnectionString());
  var_Instrução_SQL = QStringLiteral("tblPergunta Where ") + condição;
  const std::int32_t candidatos = Lastrec(var_Instrução_SQL, var_Conexão_Principal);

  bool continua = true;
  // The question under check matches its own answer, so a count of 1 means no other question
  // shares it. If questions 7 and 9 have the same answer, checking 7 counts 2, and 9 is offered
  // for comparison.
  if (candidatos <= 1) {
    tabela->Fields("Já_Comparada").setValue(true);
    Grava(tabela, false);
  } else {
    var_Tabela_Dynaset->MoveFirst();
    const QString palavra = vb::LCase(desktop::InputBox(QStringLiteral("Rozirae a palavra a ser pesquisada para a ") +
                                                            QStringLiteral("pergunta: ") + CR + CR + pergunta,
                                                        App::Title(), QString()));
    // Both sides are in lower case, so case does not matter. A word missing from the question
    // itself gives message 104; the row stays unmarked and the next pass asks for a word again. An
    // empty word is contained in any text, so it lets all candidates through.
    if (!vb::LCase(pergunta).contains(palavra)) {
      Mensagem(104);
      Descarta_Edição();
    } else {
      bool para = false;
      bool excluída = false;
      while (!var_Tabela_Dynaset->EOF_() && !para) {
        // A candidate that can no longer be read is skipped without a question to the user.
        if (Registro_Legível(var_Tabela_Dynaset)) {
          const QString outra = var_Tabela_Dynaset->Fields("Pergunta").Value().toString();
          if (var_Tabela_Dynaset->Fields("Código_Pergunta").Value().toInt() != código &&
              vb::LCase(outra).contains(palavra)) {
            const int resposta =
                desktop::MsgBox(pergunta + CR + CR + QStringLiteral("é diferente de") + CR + CR + outra,
                                desktop::vbYesNoCancel + desktop::vbQuestion, App::Title());
            // No deletes the question under check, not the candidate beside it. With its subject
            // gone the remaining pairs have no meaning, so the loop stops. Yes matches neither
            // branch and moves on to the next candidate.
            if (resposta == desktop::vbNo) {
              Grava(tabela, true);
              para = excluída = true;
            } else if (resposta == desktop::vbCancel) {
              // The question stays unmarked, so the next run begins with it again.
              para = true;
              continua = false;
            }
          }
        }
        if (!para) var_Tabela_Dynaset->MoveNext();
      }
      // The mark is set only when the candidates ran out without a stop, that is, when no pair was
      // answered with No or Cancel.
      if (!para) {
        tabela->Fields("Já_Comparada").setValue(true);
        Grava(tabela, false);
      } else if (!excluída) {
        // Trava_Aguardando began an edit by writing to the row; after Cancel in a pair box nothing
        // is to be saved, so that edit is dropped.
        Descarta_Edição();
      }
    }
  }
  Fecha_Pesquisa_Ativa();

  // Gives a waiting press of Cancelar its turn between two questions. A request to close the
  // window is then treated as the same press, unless Cancelar has already run.
  desktop::DoEvents();
  if (ocupada.CloseRequested() && !var_Cancelar_Processamento) cmdCancelar_Click();
  if (var_Cancelar_Processamento) {
    parou = true;
    return false;
  }
  // False here comes from Cancel in a pair box; parou stays false, so the caller commits the work
  // done so far and closes.
  return continua;
}

bool frmVerifica_Pergunta::Trava_Aguardando(desktop::Busy& ocupada) {
  const ado::RecordsetPtr tabela = var_Tabela_Principal;
  for (;;) {
    // Asked again on each try, because the other copy may delete the row while this one waits for
    // it.
    if (!Registro_Existe(tabela)) return false;
    // Writing the first field's own value takes the row's lock; a refusal means another copy holds
    // it. The check's transaction stays as it is while it waits.
    try {
      ado::Field& campo = tabela->Fields(0);
      campo.setValue(campo.Value());
      return true;
    } catch (const vb::Error& erro) {
      // Only another copy's hold passes with time; any other error is told once and stops.
      if (!ado::retryMayCure(erro)) {
        Trata_Erro(erro.number, erro.description, __LINE__, windowTitle(), QStringLiteral("Trava_Aguardando"));
        // Raising the flag makes Compara_Próxima take this as a stop; a bare false would read as a
        // deleted row and the loop would try again.
        var_Cancelar_Processamento = true;
        return false;
      }
    }
    // Pauses between tries, then looks for a stop before trying the lock again.
    desktop::Sleep(1000);
    if (ocupada.CloseRequested() && !var_Cancelar_Processamento) cmdCancelar_Click();
    if (var_Cancelar_Processamento) return false;
  }
}

// ---- The coherence review ----

void frmVerifica_Pergunta::cmdVerifica_Coerência_Click() {
  try {
    // Each call brings up at most one question and returns with it open for alteration;
    // cmdOk_Click calls again for the next. The calls do not pile up, since each OK is a new
    // click.
    if (executando_ || !Libera_Execução()) return;
    var_Tabela_Principal = ado::make_recordset();
    Abre_Tabela(Tabela);
    var_Tabela_Principal->setIndex(QStringLiteral("idxJá_Verificada"));
    var_Cancelar_Processamento = false;
    var_Instrução_SQL.clear();
    var_Operação_Atual = Coerência;
    Comandos_Ociosos(false);

    const ado::RecordsetPtr tabela = var_Tabela_Principal;
    var_Contador_Revisão = 0;
    const std::int32_t total = Total_Perguntas();
    // With the index on the review flag, this goes to the first question not reviewed. An empty
    // table is not sought in, and the test in the loop then ends the run.
    if (total != 0) tabela->Seek(false);
    var_Início_Processamento = desktop::Time();
    while (!var_Cancelar_Processamento) {
      if (tabela->EOF_() || total == 0) {
        Barra_de_Progresso_Concluída(1, total, *this);
        cmdSair_Click();
        return;
      }
      ++var_Contador_Revisão;
      Barra_de_Progresso(1, total, var_Contador_Revisão, *this);
      // A question another copy deleted, or one reviewed meanwhile, is passed over.
      if (Registro_Existe(tabela) && !tabela->Fields("Já_Verificada").Value().toBool()) {
        // The order matters: Exibir_Campos ends the transaction and sets "Consulta", then
        // cmdAlteração_Click opens its own transaction, takes the lock and sets "Alteração".
        Exibir_Campos();
        // cmdAlteração_Click disables these two again once it holds the lock. They stay enabled
        // when it returns early, for instance on a refused lock, so the user can try again or
        // delete the question.
        cmdAlteração->setEnabled(true);
        cmdExclusão->setEnabled(true);
        cmdAlteração_Click();
        return;
      }
      tabela->MoveNext();
    }
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdVerifica_Coerência_Click"));
  }
}

// ---- The operations ----

void frmVerifica_Pergunta::cmdAlteração_Click() {
  try {
    const ado::RecordsetPtr tabela = var_Tabela_Principal;
    if (Total_Perguntas() == 0 || !Registro_Existe(tabela)) {
      Mensagem(22);
      return;
    }
    Inicia_Transação();
    Trava(tabela, var_Conexão_Principal, false);
    // Without the lock nothing on screen changes: the operation, title and buttons stay as they
    // were.
    if (!var_Registro_Travado) return;
    // The lock read the question as it is stored now.
    Mostra_Campos();
    var_Operação_Atual = QStringLiteral("Alteração");
    setCaption(Título_Operação());
    // Leaves OK and Cancelar as the two ways out of the alteration.
    Comandos_Ociosos(false);
    cmdOk->setEnabled(true);
    txtPergunta->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdAlteração_Click"));
  }
}

void frmVerifica_Pergunta::cmdExclusão_Click() {
  try {
    const ado::RecordsetPtr tabela = var_Tabela_Principal;
    if (Total_Perguntas() == 0 || !Registro_Existe(tabela)) {
      Mensagem(23);
      return;
    }
    Inicia_Transação();
    Trava(tabela, var_Conexão_Principal, false);
    if (!var_Registro_Travado) return;
    var_Operação_Atual = QStringLiteral("Exclusão");
    setCaption(Título_Operação());
    bool confirmou;
    {
      // The confirmation's animation lets events through.
      const desktop::Busy ocupada(this);
      confirmou = Confirma(*this);
    }
    if (confirmou) {
      // A deletion the database refuses (told where it was met) leaves the question on screen.
      const QVariant código = tabela->Fields("Código_Pergunta").Value();
      if (!Grava(tabela, true)) {
        Desfaz_Transação();
      } else if (Finaliza_Transação()) {
        // Shows the neighbour of the deleted question: of 1, 2 and 3, deleting 2 goes on to 3,
        // while deleting 3 runs past the end and steps back to 2.
        tabela->MoveNext();
        if (tabela->EOF_()) tabela->MovePrevious();
      } else {
        // The deletion was refused at its commit (told once): the question is stored, and shown.
        Volta_à_Pergunta(código);
      }
    } else {
      Descarta_Edição();
      // One step forward and one back end on the same question, also from the last row, where the
      // first step goes past the end.
      tabela->MoveNext();
      tabela->MovePrevious();
    }
    var_Operação_Atual.clear();
    // No alteration is under way any more: OK has nothing to save.
    cmdOk->setEnabled(false);
    Exibir_Campos();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdExclusão_Click"));
  }
}

void frmVerifica_Pergunta::Volta_à_Pergunta(const QVariant& código) {
  const ado::RecordsetPtr tabela = var_Tabela_Principal;
  // ADO refuses a Requery while an edit is pending, so the edit is cancelled first.
  if (tabela->EditMode() != ado::adEditNone) tabela->CancelUpdate();
  tabela->Requery();
  for (; !tabela->EOF_(); tabela->MoveNext())
    if (tabela->Fields("Código_Pergunta").Value() == código) return;
  // Reached when no row has the code any more; the first question is taken instead, if there is
  // one.
  if (Total_Perguntas() != 0) tabela->MoveFirst();
}

void frmVerifica_Pergunta::cmdOk_Click() {
  try {
    // OK saves only the review of the question being altered.
    if (!cmdOk->isEnabled() || var_Operação_Atual != QStringLiteral("Alteração")) return;
    // Nothing is written while one of the texts is blank.
    if (!Campos_Preenchidos({txtPergunta, txtResposta_Correta, txtResposta_Incorreta_1, txtResposta_Incorreta_2,
                             txtResposta_Incorreta_3}))
      return;
    // Both lines shut the entry test above, so a second OK before this one has finished saves
    // nothing.
    cmdOk->setEnabled(false);
    var_Operação_Atual = Coerência;
    const ado::RecordsetPtr tabela = var_Tabela_Principal;
    Inicia_Transação();
    Trava(tabela, var_Conexão_Principal, false);
    if (!var_Registro_Travado) return;
    if (Total_Perguntas() == 0) {
      Mensagem(22);
      return;
    }

    // The answers are capitalised; the question keeps the case it was typed in.
    var_Pergunta_Digitada = txtPergunta->toPlainText();
    Transformar_Campos(*this);
    txtPergunta->setPlainText(var_Pergunta_Digitada);

    if (Confirma(*this)) {
      tabela->Fields("Pergunta").setValue(txtPergunta->toPlainText());
      tabela->Fields("Resposta_Correta").setValue(txtResposta_Correta->text());
      tabela->Fields("Resposta_Incorreta_1").setValue(txtResposta_Incorreta_1->text());
      tabela->Fields("Resposta_Incorreta_2").setValue(txtResposta_Incorreta_2->text());
      tabela->Fields("Resposta_Incorreta_3").setValue(txtResposta_Incorreta_3->text());
      // The mark takes the question out of what Seek(false) finds, which is how the restarted
      // review gets to the next one.
      tabela->Fields("Já_Verificada").setValue(true);
      Grava(tabela, false);
      tabela->MoveNext();
      ++var_Contador_Revisão;
      Barra_de_Progresso(1, Total_Perguntas(), var_Contador_Revisão, *this);
      if (!Finaliza_Transação()) {
        // The review of the question was refused (told once): the review starts again from the
        // first question not reviewed, this one, shown as it is stored.
        Fecha_Pesquisa_Ativa();
        Comandos_Ociosos(true);
        var_Operação_Atual.clear();
        cmdVerifica_Coerência_Click();
        return;
      }
      // No row follows the one just saved: the bar is filled, the recordset is put back on a row,
      // and the window closes.
      if (tabela->EOF_()) {
        Barra_de_Progresso_Concluída(1, Total_Perguntas(), *this);
        tabela->MovePrevious();
        cmdSair_Click();
        return;
      }
    } else {
      // The mark was not set, so the question still counts as not reviewed when the review starts
      // again below.
      Descarta_Edição();
    }
    Fecha_Pesquisa_Ativa();
    Exibir_Campos();
    Comandos_Ociosos(true);
    var_Operação_Atual.clear();
    cmdVerifica_Coerência_Click();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdOk_Click"));
  }
}

void frmVerifica_Pergunta::cmdCancelar_Click() {
  try {
    // Set before anything else, because the running loops read it to learn of the stop. This
    // method is also called by them directly when the user asked to close the window.
    var_Cancelar_Processamento = true;
    Comandos_Ociosos(true);
    cmdOk->setEnabled(false);
    // A duplicate check stopped here leaves no candidate set behind.
    Fecha_Pesquisa_Ativa();
    // The pending edit must go before Exibir_Campos, which ends the transaction and reads the row
    // again.
    Descarta_Edição();
    Exibir_Campos();
    Finaliza_Transação();
    var_Operação_Atual = QStringLiteral("Consulta");
    // Comes after Comandos_Ociosos(true), since a disabled button cannot take the focus.
    cmdAlteração->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdCancelar_Click"));
  }
}

void frmVerifica_Pergunta::cmdSair_Click() {
  // The runs call this too when they reach their end, so it serves as their normal way of closing
  // and not just as the button's.
  var_Exibe_Duplicidade = false;
  Unload();
}

// ---- Field checks ----

void frmVerifica_Pergunta::txtPergunta_Validate(bool& Cancel) { Campo_Obrigatório(txtPergunta->toPlainText(), Cancel); }
void frmVerifica_Pergunta::txtResposta_Correta_Validate(bool& Cancel) {
  Campo_Obrigatório(txtResposta_Correta->text(), Cancel);
}
void frmVerifica_Pergunta::txtResposta_Incorreta_1_Validate(bool& Cancel) {
  Campo_Obrigatório(txtResposta_Incorreta_1->text(), Cancel);
}
void frmVerifica_Pergunta::txtResposta_Incorreta_2_Validate(bool& Cancel) {
  Campo_Obrigatório(txtResposta_Incorreta_2->text(), Cancel);
  // OK is offered from this field on, before the third incorrect answer has been visited.
  // cmdOk_Click checks all five texts itself, so a blank third answer is still caught there.
  if (!Cancel) Habilitar_Botão_OK(*this);
}
void frmVerifica_Pergunta::txtResposta_Incorreta_3_Validate(bool& Cancel) {
  Campo_Obrigatório(txtResposta_Incorreta_3->text(), Cancel);
}
