/*
 * Lets a user name and a first and last day be chosen, then prints the matching audit rows in one
 * forward walk of an index and ends with their count. Loading fills the list of names and opens
 * the audit table; validating the last day leads to OK, which opens the table again and hands the
 * report body to Gera_Relatório as a callback. A finished report closes the window, while an
 * unfinished one leaves it open. The tables, connections, counters and print line are shared
 * globals, so the order of opening, walking and giving back matters.
 */
#include "logs/frmImpressão_Manutenção_Banco_de_Dados.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "comum/conexão.h"
#include "platform/ado/ado.h"
#include "platform/ado/jet_sql.h"
#include "platform/ado/jet_text.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/datebox.h"
#include "platform/desktop/desktop.h"
#include "platform/text/vb.h"
#include "shared/cadastro.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/janela_relatório.h"
#include "shared/janela_cadastro.h"
#include "shared/mensagens.h"
#include "shared/permissão.h"
#include "shared/progresso.h"
#include "shared/relatório.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const QString Nome_Janela = QStringLiteral("frmImpressão_Manutenção_Banco_de_Dados");
const QString Tabela = QStringLiteral("tblManutenção_Banco_de_Dados");
// The key parts are user, day and time, in that order. The Seek in Imprime_Manutenções passes its
// three values in the same order, and its early exits rely on this sorting.
const QString Índice = QStringLiteral("idxUsuário_Data_Manutenção_Hora_Manutenção");

}  // namespace

frmImpressão_Manutenção_Banco_de_Dados::frmImpressão_Manutenção_Banco_de_Dados(QWidget* parent)
    : desktop::Form(Nome_Janela, parent) {
  setHelpTopic(QStringLiteral("Impressão das Manutenções Efetuadas no Banco de Dados"));
  auto rótulo = [this](const char* nome, const QString& texto) {
    auto* l = new QLabel(texto, this);
    l->setObjectName(QString::fromUtf8(nome));
    return l;
  };
  const QFont courier = desktop::FixedFont(QFont().pointSize());

  fraImpressão_Manutenção_Banco_de_Dados = new QGroupBox(this);
  fraImpressão_Manutenção_Banco_de_Dados->setObjectName(QStringLiteral("fraImpressão_Manutenção_Banco_de_Dados"));
  Label4 = rótulo("Label4", QStringLiteral("Usuário:"));
  cboUsuário = new QComboBox(this);
  cboUsuário->setObjectName(QStringLiteral("cboUsuário"));
  cboUsuário->setEditable(true);
  // A name may be typed as well as picked; NoInsert keeps Enter from adding the typed text to the
  // list read from tblUsuário.
  cboUsuário->setInsertPolicy(QComboBox::NoInsert);
  cboUsuário->setFont(courier);
  cboUsuário->setMinimumContentsLength(20);
  Label1 = rótulo("Label1", QStringLiteral("Rozirae o período de abrangência a ser considerado pelo relatório:"));
  lblCampo_de_Consulta = rótulo("lblCampo_de_Consulta", QString());
  lblCampo_de_Consulta->setFont(courier);
  lblCampo_de_Consulta->setMinimumWidth(QFontMetrics(courier).horizontalAdvance(QStringLiteral(" Data_Manutenção ")));
  Label5 = rótulo("Label5", QStringLiteral("de"));
  dbData_Inicial = new desktop::DateBox(this);
  dbData_Inicial->setObjectName(QStringLiteral("dbData_Inicial"));
  Label3 = rótulo("Label3", QStringLiteral("a"));
  dbData_Final = new desktop::DateBox(this);
  dbData_Final->setObjectName(QStringLiteral("dbData_Final"));
  // The controls were created with the window as parent; adding them to this layout moves them
  // into the group box.
  auto* campos = new QGridLayout(fraImpressão_Manutenção_Banco_de_Dados);
  campos->addWidget(Label4, 0, 0, Qt::AlignRight);
  campos->addWidget(cboUsuário, 0, 1, 1, 4);
  campos->addWidget(Label1, 1, 0, 1, 6);
  campos->addWidget(lblCampo_de_Consulta, 2, 0);
  campos->addWidget(Label5, 2, 1, Qt::AlignRight);
  campos->addWidget(dbData_Inicial, 2, 2);
  campos->addWidget(Label3, 2, 3, Qt::AlignCenter);
  campos->addWidget(dbData_Final, 2, 4);
  // Column 5 holds no field of its own and takes the spare width, so the two dates stay close to
  // their labels when the window grows.
  campos->setColumnStretch(5, 1);
  // The progress bar and both buttons are created here, so this has to run before the members are
  // used and the clicks connected.
  const Controles_Relatório controles = Monta_Janela_Relatório(*this, fraImpressão_Manutenção_Banco_de_Dados);
  pgbBarra_De_Progresso = controles.pgbBarra_De_Progresso;
  cmdOk = controles.cmdOk;
  cmdSair = controles.cmdSair;
  // Leaving checks nothing.
  desktop::SetCausesValidation(cmdSair, false);
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
  connect(cmdSair, &QPushButton::clicked, this, [this] { cmdSair_Click(); });

  SetValidate(cboUsuário, [this](bool& Cancel) { cboUsuário_Validate(Cancel); });
  SetValidate(dbData_Inicial, [this](bool& Cancel) { dbData_Inicial_Validate(Cancel); });
  SetValidate(dbData_Final, [this](bool& Cancel) { dbData_Final_Validate(Cancel); });
}

// After a normal close Form_Unload has already cleared the flag and this call does nothing; it
// matters when the window is destroyed without unloading.
frmImpressão_Manutenção_Banco_de_Dados::~frmImpressão_Manutenção_Banco_de_Dados() { Devolve_Conexão_Secundária(); }

void frmImpressão_Manutenção_Banco_de_Dados::Form_Load() {
  try {
    var_Rotina_Atual = Nome_Janela;
    setWindowIcon(QIcon());
    setWindowTitle(QStringLiteral("Relatório de Manutenção_Banco_de_Dados"));
    var_Exibe_Duplicidade = true;
    var_Instrução_SQL.clear();
    var_Operação_Atual = QStringLiteral("Impressão");
    Verifica_Permissão_De_Acesso();
    // Any one of the four permissions is enough. With none the window unloads before a table is
    // opened, and as nothing was lent yet, giving the connection back is a no-op.
    if (!var_Permite_Inclusão && !var_Permite_Alteração && !var_Permite_Exclusão && !var_Permite_Consulta) {
      Mensagem(4);
      Unload();
      return;
    }
    Finaliza_Transação();
    Fecha_Pesquisa_Ativa();
    Abre_Tabelas();
    // OK stays off until the last day passes its validation, which calls Habilitar_Botão_OK.
    cmdOk->setEnabled(false);
    lblCampo_de_Consulta->setText(QStringLiteral(" Data_Manutenção"));
    // Both ends start at today, which makes a one-day period if they are left alone.
    dbData_Inicial->setValue(desktop::Date());
    dbData_Final->setValue(desktop::Date());
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Form_Load"));
  }
}

// An error while reading the users is reported and ends here, so the audit table is still opened
// afterwards.
void frmImpressão_Manutenção_Banco_de_Dados::Abre_Tabelas() {
  try {
    var_Tabela_Principal = ado::make_recordset();
    Abre_Tabela(QStringLiteral("tblUsuário"));
    var_Tabela_Principal->setIndex(QStringLiteral("idxUsuário"));
    if (cboUsuário->count() == 0) {
      // MoveFirst on an empty recordset raises an error in ADO, hence the count first; with no
      // users the loop finds EOF at once.
      if (Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) != 0) var_Tabela_Principal->MoveFirst();
      for (; !var_Tabela_Principal->EOF_(); var_Tabela_Principal->MoveNext())
        cboUsuário->addItem(var_Tabela_Principal->Fields("Usuário").Value().toString());
      // Qt selects the first item added to an empty list. Clearing that leaves the text empty, so
      // cboUsuário_Validate insists on a name being given.
      cboUsuário->setCurrentIndex(-1);
    }
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Abre_Tabelas"));
  }
  Abre_Manutenções();
}

void frmImpressão_Manutenção_Banco_de_Dados::Abre_Manutenções() {
  try {
    // Raised before the connection is touched, so a failure at any later step still lets
    // Devolve_Conexão_Secundária restore it.
    secundária_emprestada_ = true;
    if (!var_Conexão_Secundária->ConnectionString().isEmpty()) Fechar_Conexão(var_Conexão_Secundária);
    try {
      var_Conexão_Secundária->Open(Conexão_Dados(QStringLiteral("Manutenção.Mdb")));
    } catch (const vb::Error& e) {
      // No audit database: the program keeps its secondary connection on Dados.Mdb.
      Devolve_Conexão_Secundária();
      // Rethrown so that the outer handler reports it and the audit table is not opened on the
      // wrong database. That handler names "Abre_Tabelas" as the origin, and nothing reaches the
      // caller.
      throw;
    }
    var_Tabela_Secundária = ado::make_recordset();
    Abre_Tabela_Secundária(Tabela);
    var_Tabela_Secundária->setIndex(Índice);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Abre_Tabelas"));
  }
}

void frmImpressão_Manutenção_Banco_de_Dados::Devolve_Conexão_Secundária() {
  // A finished report comes here from Form_Unload and again from the destructor; the flag lets
  // only the first call reopen the connection.
  if (!secundária_emprestada_) return;
  secundária_emprestada_ = false;
  if (!var_Conexão_Secundária->ConnectionString().isEmpty()) Fechar_Conexão(var_Conexão_Secundária);
  // Errors here carry the name "cmdSair_Click", although OK and the destructor also lead to this
  // line.
  Prossegue(Nome_Janela, QStringLiteral("cmdSair_Click"), __LINE__,
            [&] { var_Conexão_Secundária->Open(Conexão_Dados(QStringLiteral("Dados.Mdb"))); });
}

void frmImpressão_Manutenção_Banco_de_Dados::cboUsuário_Validate(bool& Cancel) {
  // An empty name must not hold back someone who is leaving by Sair.
  if (desktop::ButtonValue(cmdSair)) return;
  if (cboUsuário->currentText().isEmpty()) {
    Mensagem(3);
    Cancel = true;
  }
}

void frmImpressão_Manutenção_Banco_de_Dados::dbData_Inicial_Validate(bool& Cancel) {
  QString texto = dbData_Inicial->text();
  if (!Calendário(texto, 0, *this)) Cancel = true;
}

void frmImpressão_Manutenção_Banco_de_Dados::dbData_Final_Validate(bool& Cancel) {
  QString texto = dbData_Final->text();
  if (!Calendário(texto, 0, *this)) {
    Cancel = true;
    // Returning here keeps a refused date from reaching the line that enables OK.
    return;
  }
  Habilitar_Botão_OK(*this);
}

void frmImpressão_Manutenção_Banco_de_Dados::cmdOk_Click() {
  try {
    if (!cmdOk->isEnabled()) {
      Devolve_Conexão_Secundária();
      return;
    }
    // Turned off before the work starts: the walk processes events between rows, and a second
    // click could otherwise start a report inside this one.
    cmdOk->setEnabled(false);
    // A dialog left earlier gave the connection back: this report reads the audit table again.
    Abre_Manutenções();
    const bool feito = Gera_Relatório(this, QStringLiteral("Impressão das Manutenções Efetuadas no Banco de Dados"),
                                      [&] { Imprime_Manutenções(); });
    if (!feito) {
      Devolve_Conexão_Secundária();
      return;
    }
    // Closing through Unload runs Form_Unload, which gives the connection back after a finished
    // report.
    cmdSair_Click();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdOk_Click"));
  }
}

void frmImpressão_Manutenção_Banco_de_Dados::Imprime_Manutenções() {
  // Sair and the close box wait for the end of the report.
  const desktop::Busy ocupada(this);
  const QString usuário = vb::Trim(cboUsuário->currentText());
  const QDate primeiro = dbData_Inicial->Value();
  const QDate último = dbData_Final->Value();

  Configura_Impressora(false, true, false);
  // The two numbers are the first and last column of a field: the 8 characters of "PERÍODO:" take
  // 1 to 8, and the dates get ten columns each, 10 to 19 and 23 to 32. Imprime then prints the
  // line built up so far.
  Preenche_Linha(QStringLiteral("PERÍODO:"), 1, 8);
  Preenche_Linha(dbData_Inicial->text(), 10, 19);
  Preenche_Linha(QStringLiteral("a"), 21, 21);
  Preenche_Linha(dbData_Final->text(), 23, 32);
  Imprime(var_Linha_Impressão, 0, false);
  Imprime(QString(), 0, false);
  Preenche_Linha(QStringLiteral("USUÁRIO: ") + cboUsuário->currentText(), 1, 59);
  Imprime(var_Linha_Impressão, 0, false);
  Configura_Impressora(false, false, false);
  Imprime(QString(), 0, false);
  Preenche_Linha(QStringLiteral("DATA E HORA DA MANUTENÇÃO:"), 1, 26);
  // The title has 38 characters, the dots 65 and the colon 1: 104 in all, exactly columns 30 to
  // 133. A change of wording needs a matching number of dots.
  Preenche_Linha(QStringLiteral("MANUTENÇÃO EFETUADA NO BANCO DE DADOS ") + QString(65, u'.') + u':', 30, 133);
  Imprime(var_Linha_Impressão, 0, false);

  // The rows the walk reads: the user's (as the index compares names) from the first day on.
  var_Total_Registros = 0;
  // Without a valid first day the total stays 0, the walk is skipped and the report shows a
  // quantity of zero.
  if (primeiro.isValid())
    var_Total_Registros = Lastrec(Tabela + QStringLiteral(" Where Usuário = ") + ado::jet::quoteText(usuário) +
                                      QStringLiteral(" And Data_Manutenção >= CDate('") + vb::FormatDate(primeiro) +
                                      QStringLiteral("')"),
                                  var_Conexão_Secundária);
  var_Total_Registros_SQL = 0;
  var_Contador_Progresso = 0;
  var_Início_Processamento = desktop::Time();
  // The walk keeps its own pointer, so it stays on the same recordset even if an event handled by
  // DoEvents assigns the global another one.
  const ado::RecordsetPtr tabela = var_Tabela_Secundária;
  if (var_Total_Registros != 0 && tabela->State() == ado::adStateOpen) {
    // Midnight is the lowest time of a day, so the first row of the first day is found, or the
    // next row in the index if that day has none. With rows on days 9 and 12 and a first day of
    // 10, the walk starts at 12.
    tabela->Seek(QVariantList{usuário, QDateTime(primeiro, QTime(0, 0)), QStringLiteral("00:00:00")}, ado::adSeekAfterEQ);
    while (!tabela->EOF_()) {
      const QString do_registro = tabela->Fields("Usuário").Value().toString();
      // Past the user's rows in the index: no later row can be the user's.
      if (!ado::jet::equal(do_registro, usuário)) break;
      ++var_Contador_Progresso;
      Barra_de_Progresso(1, var_Total_Registros, var_Contador_Progresso, *this);

      const QVariant data = tabela->Fields("Data_Manutenção").Value();
      const QDate dia = data.toDateTime().date();
      var_Indicador_Relatório_Manutenção = true;
      if (!dia.isValid()) var_Indicador_Relatório_Manutenção = false;
      // Stricter than the test that ends the walk: a name the index takes as equal but that
      // differs in a character is read and counted in the progress, not printed.
      if (var_Indicador_Relatório_Manutenção && vb::Trim(do_registro) != usuário)
        var_Indicador_Relatório_Manutenção = false;
      // Days ascend within one user, so the first row past the last day ends the walk. With 10
      // rows from the first day on and 4 inside the period, it stops at the fifth, and the bar is
      // completed after the loop. An empty last day sets no upper limit.
      if (var_Indicador_Relatório_Manutenção && !dbData_Final->IsEmpty() && dia > último) break;
      if (var_Indicador_Relatório_Manutenção) {
        Destaca_Impressão(false);
        Preenche_Linha(vb::FormatDate(dia) + QStringLiteral(", às ") +
                           tabela->Fields("Hora_Manutenção").Value().toString() + QStringLiteral(" hs"),
                       1, 26);
        Preenche_Linha(tabela->Fields("Manutenção").Value().toString(), 30, 133);
        Imprime(var_Linha_Impressão, 0, false);
        ++var_Total_Registros_SQL;
      }
      tabela->MoveNext();
      desktop::DoEvents();
    }
  }
  // The rows after the chosen user's last day are none of the report's: the work is done.
  Barra_de_Progresso_Concluída(1, var_Total_Registros, *this);

  Destaca_Impressão(true);
  Imprime(QString(), 0, false);
  Configura_Impressora(false, true, false);
  // This counts the rows printed; var_Contador_Progresso counts the rows read and can be higher.
  Preenche_Linha(QStringLiteral("QUANTIDADE DE MANUTENÇÕES : ") + Formata_Expressão(var_Total_Registros_SQL, 6, 0, false),
                 1, 133);
  Imprime(var_Linha_Impressão, 0, false);
  Configura_Impressora(false, false, false);
}

void frmImpressão_Manutenção_Banco_de_Dados::cmdSair_Click() { Unload(); }

void frmImpressão_Manutenção_Banco_de_Dados::Form_Unload(bool&) {
  Devolve_Conexão_Secundária();
  var_Exibe_Duplicidade = false;
}
