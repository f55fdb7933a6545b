/*
 * Holds the shared workings of the register windows: confirming an operation, switching the
 * command buttons, clearing, checking and capitalising fields, and moving between records while
 * other copies of the program may delete rows. Controls are found by name or by walking the
 * window, so a window takes part by using the expected names. The current operation in
 * var_Operação_Atual decides how several of the routines behave. Record moves work on the search
 * result while var_Tabela_Dynaset has a source, and on var_Tabela_Principal otherwise. In both,
 * field 1 is the record's code.
 */
#include "shared/cadastro.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <array>
#include <functional>

#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/datebox.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/numberbox.h"
#include "platform/desktop/pointer.h"
#include "platform/text/vb.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/localiza.h"
#include "shared/mensagens.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;
using desktop::Control;

namespace {

const QString Módulo = QStringLiteral("Funções Públicas");
const QString Processamento = QStringLiteral("Ícones\\Processamento.Ico");
constexpr char Sem_Transformação[] = "Sem_Transformação";

void Inverte(QWidget& controle) { controle.setEnabled(!desktop::Enabled(&controle)); }

// Hyphens, apostrophes and full stops are not separators, so "ana-maria" becomes "Ana-maria".
bool Separa_Palavras(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == QChar(0);
}

// A field's text and the way back to where it came from; no text for other kinds.
struct Texto_do_Campo {
  QString texto;
  std::function<void(const QString&)> grava;
};

// Date and number boxes are tested before QLineEdit, so they get their own treatment even if they
// also count as one. An empty `grava` means the text may be read but not written. On false,
// `campo` is left as it was. The writers hold the bare control pointer, so they must be used while
// the control lives.
bool Lê_Texto(QWidget* controle, Texto_do_Campo& campo) {
  if (auto* data = dynamic_cast<desktop::DateBox*>(controle)) {
    campo = {data->text(), [data](const QString& t) { data->setText(t); }};
  } else if (auto* número = dynamic_cast<desktop::NumberBox*>(controle)) {
    // Digits only: nothing to capitalise, nothing to write back.
    campo = {número->text(), nullptr};
  } else if (auto* linha = qobject_cast<QLineEdit*>(controle)) {
    campo = {linha->text(), [linha](const QString& t) { linha->setText(t); }};
  } else if (auto* simples = qobject_cast<QPlainTextEdit*>(controle)) {
    campo = {simples->toPlainText(), [simples](const QString& t) { simples->setPlainText(t); }};
  } else if (auto* rico = qobject_cast<QTextEdit*>(controle)) {
    campo = {rico->toPlainText(), [rico](const QString& t) { rico->setPlainText(t); }};
  } else if (auto* combo = qobject_cast<QComboBox*>(controle)) {
    // A drop-down list takes only the text of one of its items: it keeps its choice as it is.
    if (!combo->isEditable()) return false;
    campo = {combo->currentText(), [combo](const QString& t) { combo->setEditText(t); }};
  } else if (auto* rótulo = qobject_cast<QLabel*>(controle)) {
    // Only a label with a border is taken as showing data; the others are captions and must keep
    // their wording.
    if (desktop::BorderStyle(rótulo) != 1) return false;
    campo = {rótulo->text(), [rótulo](const QString& t) { rótulo->setText(t); }};
  } else {
    return false;
  }
  return true;
}

bool No_Fim(const ado::RecordsetPtr& tabela) { return tabela->BOF() || tabela->EOF_(); }

// Moves on in the direction (1 back, else forward) while the row stood on was deleted meanwhile.
void Passa_Excluídos(const ado::RecordsetPtr& tabela, int direção) {
  // The walk can end at BOF or EOF when no readable row is left that way, so Movimenta_Registro
  // looks at the ends again after calling it.
  while (!No_Fim(tabela) && !Registro_Legível(tabela)) {
    if (direção == 1) tabela->MovePrevious();
    else tabela->MoveNext();
  }
}

}  // namespace

// The result tells only about the main table: true when it stands on an existing row, whether or
// not it had to move. It is false for a closed table, one at either end, one with no row left, or
// after an error.
bool Posiciona_Registro_Exibido() {
  // Only a row that was there and is gone is passed over; a recordset at either end stays there.
  auto passa = [](const ado::RecordsetPtr& tabela) {
    if (tabela->State() != ado::adStateOpen || No_Fim(tabela)) return false;
    return Passa_Registro_Excluído(tabela);
  };
  try {
    if (!var_Tabela_Dynaset->Source().isEmpty()) {
      // The code has to follow the result's row before Localiza_Registro_Dynaset runs, since the
      // row may just have changed to a neighbour of a deleted one.
      if (passa(var_Tabela_Dynaset)) var_Código_Localizado = var_Tabela_Dynaset->Fields(1).Value().toInt();
      Localiza_Registro_Dynaset();
    }
    return passa(var_Tabela_Principal);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Módulo, QStringLiteral("Posiciona_Registro_Exibido"));
  }
  return false;
}

bool Confirma(QWidget& janela) {
  bool confirmado = false;
  try {
    const int resposta = desktop::MsgBox(QStringLiteral("Confirma ") + vb::UCase(var_Operação_Atual) + u'?',
                                         desktop::vbYesNo + desktop::vbQuestion, App::Title());
    if (resposta != desktop::vbYes) return false;
    // Set before the animation, so an error while loading a picture is reported but does not undo
    // the user's Yes.
    confirmado = true;
    if (var_Operação_Atual == QStringLiteral("Exclusão")) {
      auto& botão = Control<QAbstractButton>(&janela, QStringLiteral("cmdExclusão"));
      // Eight frames of 70 ms hold the caller for a little over half a second, so the deletion
      // itself starts only after the animation. DoEvents lets each frame be painted.
      for (int quadro = 1; quadro <= 8; ++quadro) {
        desktop::LoadPicture(&botão, App::File(QStringLiteral("Ícones\\Explosão %1.ico").arg(quadro)));
        desktop::Sleep(70);
        desktop::DoEvents();
      }
      Figura_Exclusão(botão);
    }
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Módulo, QStringLiteral("Confirma"));
  }
  return confirmado;
}

void Figura_Exclusão(QAbstractButton& cmdExclusão) {
  desktop::LoadPicture(&cmdExclusão, App::File(QStringLiteral("Ícones\\Exclusão.ico")));
}

// Each button is flipped from its present state, not set to a known one, so calls must come in
// pairs: one on entering an operation, one on leaving it. An extra call would leave the window's
// buttons reversed.
void Habilitar_Comandos(QWidget& janela) {
  desktop::BusyPointer ponteiro(Processamento);
  try {
    for (const char* nome : {"cmdInclusão", "cmdAlteração", "cmdExclusão", "cmdLocaliza"})
      Inverte(Control(&janela, QString::fromUtf8(nome)));
    Inverte(Control(&janela, QStringLiteral("cmdMovimenta_Registro"), 1));
    Inverte(Control(&janela, QStringLiteral("cmdMovimenta_Registro"), 2));
    QWidget& ok = Control(&janela, QStringLiteral("cmdOk"));
    // In an inclusion OK is switched off whatever its state; Habilitar_Botão_OK is what turns it
    // on.
    if (var_Operação_Atual == QStringLiteral("Inclusão")) ok.setEnabled(false);
    else Inverte(ok);
    Inverte(Control(&janela, QStringLiteral("cmdCancelar")));
    Inverte(Control(&janela, QStringLiteral("cmdSair")));
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Módulo, QStringLiteral("Habilitar_Comandos"));
  }
}

// Bordered labels are emptied like fields, while labels without a border keep their captions.
// Kinds not named here, such as radio buttons, keep their state.
void Limpar_Campos(QWidget& janela) {
  desktop::BusyPointer ponteiro(Processamento);
  for (QWidget* controle : desktop::Controls(&janela)) {
    if (auto* data = dynamic_cast<desktop::DateBox*>(controle)) {
      data->clear();
    } else if (auto* número = dynamic_cast<desktop::NumberBox*>(controle)) {
      // A box whose range leaves out 0 ends on the end of its range nearest to it.
      número->setValue(0);
      if (número->Value() != 0) número->setValue(0.01);
      if (número->Value() > 1) número->setValue(1);
    } else if (auto* linha = qobject_cast<QLineEdit*>(controle)) {
      linha->clear();
    } else if (auto* simples = qobject_cast<QPlainTextEdit*>(controle)) {
      simples->clear();
    } else if (auto* rico = qobject_cast<QTextEdit*>(controle)) {
      rico->clear();
    } else if (auto* combo = qobject_cast<QComboBox*>(controle)) {
      combo->setCurrentIndex(-1);
      if (combo->isEditable()) combo->setEditText(QString());
    } else if (auto* rótulo = qobject_cast<QLabel*>(controle)) {
      if (desktop::BorderStyle(rótulo) == 1) rótulo->clear();
    } else if (auto* marca = qobject_cast<QCheckBox*>(controle)) {
      marca->setCheckState(Qt::Unchecked);
    }
  }
}

// `tabela` serves only for the check that there are records; the move itself is made on the search
// result or on var_Tabela_Principal. Direction 1 goes back and any other value goes forward.
void Movimenta_Registro(const ado::RecordsetPtr& tabela, std::int16_t direção) {
  desktop::BusyPointer ponteiro(QStringLiteral("Ícones\\Alteração.Ico"));
  try {
    const bool resultado_ativo = !var_Tabela_Dynaset->Source().isEmpty();
    // A search result that is closed or has no current row is dropped. Clearing its source makes
    // the next call move in the main table; this call moves nothing.
    if (resultado_ativo && (var_Tabela_Dynaset->State() != ado::adStateOpen || var_Tabela_Dynaset->BOF() ||
                            var_Tabela_Dynaset->EOF_())) {
      Mensagem(26);
      if (var_Tabela_Dynaset->State() == ado::adStateOpen) var_Tabela_Dynaset->Close();
      var_Tabela_Dynaset->setSource(QString());
      return;
    }
    if (Lastrec(tabela->Source(), var_Conexão_Principal) == 0) {
      Mensagem(9);
      return;
    }

    // Raised only after the early returns and lowered below the catch, so the flag is down again
    // after an error too.
    var_Movimentando_Registro = true;
    const ado::RecordsetPtr registros = resultado_ativo ? var_Tabela_Dynaset : var_Tabela_Principal;
    // Rows another copy of the program deleted meanwhile are passed over.
    registros->Resync();
    if (direção == 1) {
      // Already before the first row, there is no previous one to move to.
      if (!registros->BOF()) {
        registros->MovePrevious();
        Passa_Excluídos(registros, 1);
      }
      // Suppose rows 1, 2, 3 with row 1 deleted elsewhere but still in the recordset. Going back
      // from row 2 skips row 1 and reaches BOF; MoveFirst returns to row 1, the forward pass stops
      // on row 2, and message 11 tells there is nothing before it.
      if (registros->BOF()) {
        registros->MoveFirst();
        Passa_Excluídos(registros, 2);
        Mensagem(11);
      }
    } else {
      // Already past the last row, there is no next one to move to.
      if (!registros->EOF_()) {
        registros->MoveNext();
        Passa_Excluídos(registros, 2);
      }
      if (registros->EOF_()) {
        Mensagem(12);
        // From EOF, MovePrevious lands on the last row; if that one was deleted, the pass goes on
        // backwards to one that can be read.
        registros->MovePrevious();
        Passa_Excluídos(registros, 1);
      }
    }
    // When no readable row is left the recordset stays at an end, where there is no code to read,
    // and var_Código_Localizado keeps its value.
    if (resultado_ativo && !No_Fim(registros)) var_Código_Localizado = registros->Fields(1).Value().toInt();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Módulo, QStringLiteral("Movimenta_Registro"));
  }
  var_Movimentando_Registro = false;
}

void Descarta_Edição() {
  // The state is tested first because a closed ADO recordset has no edit mode to ask for. With no
  // edit under way nothing is cancelled.
  if (var_Tabela_Principal->State() == ado::adStateOpen && var_Tabela_Principal->EditMode() != ado::adEditNone)
    var_Tabela_Principal->CancelUpdate();
}

bool Registro_Legível(const ado::RecordsetPtr& tabela) {
  if (tabela->State() != ado::adStateOpen || tabela->EOF_() || tabela->BOF()) return false;
  try {
    // The value is read only as a probe: "no current record" means the row is gone, and any other
    // error goes on to the caller.
    tabela->Fields(1).Value();
    return true;
  } catch (const vb::Error& e) {
    if (e.number != ado::adErrNoCurrentRecord) throw;
    return false;
  }
}

// Registro_Legível asks only the recordset, which may still hold a row deleted elsewhere, so the
// database is asked as well. With source Clientes and a field Código holding 7, the query is
// "Select Count (*) From Clientes Where Código = 7". The code must therefore be a whole number.
bool Registro_Existe(const ado::RecordsetPtr& tabela) {
  if (!Registro_Legível(tabela)) return false;
  const QString origem = tabela->Source();
  if (origem.contains(u' ')) return true;  // a search text: its rows are taken as it read them
  ado::Field& código = tabela->Fields(1);
  const ado::RecordsetPtr contagem = tabela->ActiveConnection()->Execute(
      QStringLiteral("Select Count (*) From ") + origem + QStringLiteral(" Where ") + código.Name() +
      QStringLiteral(" = ") + QString::number(código.Value().toLongLong()));
  return contagem->Fields(0).Value().toLongLong() > 0;
}

// Searches forward first, then backward from the end. Standing on 5 in rows 4, 5, 6 with 5 and 6
// deleted, it passes 6, reaches EOF, comes back over 6 and 5 and stops on 4. True means it stands
// on an existing row, moved or not; when none exists it ends at BOF.
bool Passa_Registro_Excluído(const ado::RecordsetPtr& tabela) {
  // Without a current row there is no row to pass over: the window shows none, never some other.
  if (tabela->State() != ado::adStateOpen || No_Fim(tabela)) return false;
  tabela->Resync();
  if (Registro_Existe(tabela)) return true;
  while (!tabela->EOF_()) {
    tabela->MoveNext();
    if (Registro_Existe(tabela)) return true;
  }
  while (!tabela->BOF()) {
    tabela->MovePrevious();
    if (Registro_Existe(tabela)) return true;
  }
  return false;
}

// "MARIA DA SILVA E FILHOS" first becomes "Maria Da Silva E Filhos", then "Maria da Silva e
// Filhos". A connective needs a blank on both sides, so one at the very start or end of the text
// keeps its capital.
QString Capitaliza_Texto(const QString& original) {
  // StrConv's proper case: words are separated by blanks and control characters only.
  QString texto = original;
  bool início = true;
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const QChar c = texto.at(i);
    if (Separa_Palavras(c)) {
      início = true;
      continue;
    }
    // Any first character uses up the capital, a digit too, so "3M" becomes "3m".
    texto[i] = início ? c.toUpper() : c.toLower();
    início = false;
  }

  static const std::array<const char*, 6> procurados = {" E ", " Da ", " De ", " Do ", " Das ", " Dos "};
  for (const char* conectivo : procurados) {
    const QString procurado = QString::fromLatin1(conectivo);
    const QString minúsculo = procurado.toLower();
    var_Posição_Texto = static_cast<std::int32_t>(vb::InStr(1, texto, procurado, true));
    while (var_Posição_Texto > 0) {
      // InStr counts from 1 and replace from 0, hence the -1. The replacement has the same length,
      // so later positions hold. Resuming one character further on lets the closing blank of one
      // match open the next, as in "A E E B".
      texto.replace(var_Posição_Texto - 1, minúsculo.size(), minúsculo);
      var_Posição_Texto = static_cast<std::int32_t>(vb::InStr(var_Posição_Texto + 1, texto, procurado, true));
    }
  }
  return texto;
}

// The mark is a dynamic property on the control itself, so it must be set before
// Transformar_Campos walks the window, and it lasts as long as the control.
void Marca_Sem_Transformação(QWidget* campo) { campo->setProperty(Sem_Transformação, true); }

void Transformar_Campos(QWidget& janela) {
  desktop::BusyPointer ponteiro(Processamento);
  for (QWidget* controle : desktop::Controls(&janela)) {
    if (controle->property(Sem_Transformação).toBool()) continue;
    Texto_do_Campo campo;
    if (!Lê_Texto(controle, campo) || campo.texto.isEmpty()) continue;
    const QString transformado = Capitaliza_Texto(campo.texto);
    // A text already in its final form is not written back, which spares the control a needless
    // change.
    if (transformado != campo.texto && campo.grava) campo.grava(transformado);
  }
}

// True means the field may be left. `texto` is only read, and a nonzero `vazio` accepts a blank
// date.
bool Calendário(QString& texto, std::int16_t vazio, QWidget& janela) {
  desktop::BusyPointer ponteiro(Processamento);
  // A window without cmdCancelar simply has its dates checked.
  auto* cancelar = dynamic_cast<QAbstractButton*>(desktop::FindControl(&janela, QStringLiteral("cmdCancelar")));
  // Cancel is looked at before the date, so that a wrong date cannot keep the user from giving up
  // the operation.
  if (cancelar && desktop::ButtonValue(cancelar)) return true;
  if (vazio != 0 && vb::Trim(texto).isEmpty()) return true;
  if (desktop::DateBox::parse(texto).isValid()) return true;
  Mensagem(18);
  return false;
}

// With "cliente" and a nonzero `masculino` the caption begins "Dúvidas como cadastrar novo cliente
// no sistema?"; with 0 it says "nova".
void Auxílio_Novo_Cadastro(QWidget& janela, const QString& entidade, std::int16_t masculino) {
  janela.setWindowTitle(QStringLiteral("Dúvidas como cadastrar nov") +
                        (masculino != 0 ? QStringLiteral("o ") : QStringLiteral("a ")) + entidade +
                        QStringLiteral(" no ") + QStringLiteral("sistema? Tecle F1 para ler o manual on-line..."));
  desktop::DoEvents();
}

void Habilitar_Botão_OK(QWidget& janela) {
  desktop::BusyPointer ponteiro(Processamento);
  // In a consultation there is nothing to confirm, so a change in a field must not open OK.
  if (var_Operação_Atual == QStringLiteral("Consulta")) return;
  try {
    Control(&janela, QStringLiteral("cmdOk")).setEnabled(true);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Módulo, QStringLiteral("Habilitar_Botão_OK"));
  }
}

void Facilita_Preenchimento(QWidget&, QLineEdit& caixa, QLabel& rótulo) {
  desktop::BusyPointer ponteiro(Processamento);
  // Outside an inclusion the box holds the record's own data, which must not be wiped.
  if (var_Operação_Atual != QStringLiteral("Inclusão")) return;
  caixa.clear();
  rótulo.setText(QStringLiteral("Digite as iniciais p/ pesquisar no banco de dados"));
}

namespace {
bool Em_Branco(const QString& texto) { return vb::Trim(texto).isEmpty(); }
}  // namespace

// Cancel is only ever raised here, so the caller must start it at false, and a refusal made
// earlier is kept.
void Campo_Obrigatório(const QString& texto, bool& Cancel) {
  if (!Em_Branco(texto)) return;
  Mensagem(10);
  Cancel = true;
}

// Stops at the first blank field, so the user gets one message and the list's order decides where
// the focus goes. Text of blanks alone counts as empty. Each field must be a QPlainTextEdit or a
// QLineEdit, the two kinds whose text is read here.
bool Campos_Preenchidos(std::initializer_list<QWidget*> campos) {
  for (QWidget* campo : campos) {
    const auto* várias_linhas = qobject_cast<QPlainTextEdit*>(campo);
    const QString texto = várias_linhas ? várias_linhas->toPlainText() : qobject_cast<QLineEdit*>(campo)->text();
    if (!Em_Branco(texto)) continue;
    Mensagem(10);
    campo->setFocus();
    return false;
  }
  return true;
}
