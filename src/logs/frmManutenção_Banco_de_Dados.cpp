/*
 * Shows the audit rows one at a time and deletes those of a period, for one user or for all. To
 * let the shared table and search routines work on the audit table, the global main connection is
 * lent to Manutenção.Mdb while a connection of the window's own keeps the search defaults open.
 * The same boxes serve for showing a row and for entering what to delete; var_Operação_Atual tells
 * the two apart. The Exclusão button prepares the deletion, OK carries it out, and Exibir_Campos
 * returns to showing. Closing or destroying the window puts the connections back.
 */
#include "logs/frmManutenção_Banco_de_Dados.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "comum/conexão.h"
#include "platform/ado/jet_sql.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/datebox.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/numberbox.h"
#include "platform/text/vb.h"
#include "shared/cadastro.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/localiza.h"
#include "shared/mensagens.h"
#include "shared/permissão.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const QString Nome_Janela = QStringLiteral("frmManutenção_Banco_de_Dados");
const QString Tabela = QStringLiteral("tblManutenção_Banco_de_Dados");
// Label17 switches between this text and "Data Inicial:". The constructor and Modo_Consulta share
// the constant, so leaving a deletion restores the very same padding.
const QString Rótulo_Data = QStringLiteral("           Data:");

}  // namespace

frmManutenção_Banco_de_Dados::frmManutenção_Banco_de_Dados(QWidget* parent)
    : Janela_Cadastro(Nome_Janela, QStringLiteral("Manutenção do Banco de Dados"), false, parent) {
  setHelpTopic(QStringLiteral("Manutenção do Banco de Dados"));
  // Only deletion, the search and the paging are this window's.
  delete cmdInclusão;
  delete cmdAlteração;
  delete cmdCancelar;
  // Qt takes a deleted child out of its parent, but these inherited members would still hold the
  // old addresses.
  cmdInclusão = cmdAlteração = cmdCancelar = nullptr;

  auto rótulo = [this](const char* nome, const QString& texto) {
    auto* l = new QLabel(texto, this);
    l->setObjectName(QString::fromUtf8(nome));
    return l;
  };
  // A maximum of 0 or less sets no limit. The 8 given for the time is the length of "00:00:00".
  auto caixa = [this](const char* nome, int máximo) {
    auto* t = new QLineEdit(this);
    t->setObjectName(QString::fromUtf8(nome));
    if (máximo > 0) desktop::SetMaxLength(t, máximo);
    return t;
  };

  fraManutenção_Banco_de_Dados = new QGroupBox(this);
  fraManutenção_Banco_de_Dados->setObjectName(QStringLiteral("fraManutenção_Banco_de_Dados"));
  Label1 = rótulo("Label1", QStringLiteral("Manutenção:"));
  txtManutenção = caixa("txtManutenção", 100);
  Label10 = rótulo("Label10", QStringLiteral("Usuário:"));
  txtUsuário = caixa("txtUsuário", 20);
  Label17 = rótulo("Label17", Rótulo_Data);
  dbData_Manutenção = new desktop::DateBox(this);
  dbData_Manutenção->setObjectName(QStringLiteral("dbData_Manutenção"));
  Label31 = rótulo("Label31", QStringLiteral("às"));
  txtHora_Manutenção = caixa("txtHora_Manutenção", 8);
  Label30 = rótulo("Label30", QStringLiteral("hs"));
  Label2 = rótulo("Label2", QStringLiteral("Data Final:"));
  dbData_Manutenção_Final = new desktop::DateBox(this);
  dbData_Manutenção_Final->setObjectName(QStringLiteral("dbData_Manutenção_Final"));
  nbQuantidade_Manutenções = new desktop::NumberBox(this);
  nbQuantidade_Manutenções->setObjectName(QStringLiteral("nbQuantidade_Manutenções"));
  nbQuantidade_Manutenções->setReadOnly(true);
  // The largest signed 32-bit number, so the box's own limit does not get in the way of a row
  // count of that type.
  nbQuantidade_Manutenções->setMaxValue(2147483647.0);
  Label13 = rótulo("Label13", QStringLiteral("manutenções efetuadas pelos usuários no Banco de Dados do sistema"));
  // The last day belongs to the deletion alone; cmdExclusão_Click shows this pair and
  // Modo_Consulta hides it again.
  Label2->setVisible(false);
  dbData_Manutenção_Final->setVisible(false);

  auto* campos = new QGridLayout(fraManutenção_Banco_de_Dados);
  campos->addWidget(Label1, 0, 0, Qt::AlignRight);
  campos->addWidget(txtManutenção, 0, 1, 1, 7);
  campos->addWidget(Label10, 1, 0, Qt::AlignRight);
  campos->addWidget(txtUsuário, 1, 1, 1, 2);
  campos->addWidget(Label17, 2, 0, Qt::AlignRight);
  campos->addWidget(dbData_Manutenção, 2, 1);
  campos->addWidget(Label31, 2, 2, Qt::AlignCenter);
  campos->addWidget(txtHora_Manutenção, 2, 3);
  campos->addWidget(Label30, 2, 4);
  campos->addWidget(Label2, 2, 5, Qt::AlignRight);
  campos->addWidget(dbData_Manutenção_Final, 2, 6);
  campos->addWidget(nbQuantidade_Manutenções, 3, 1);
  campos->addWidget(Label13, 3, 2, 1, 6);
  campos->setColumnStretch(7, 1);
  // Wide enough for a full time in the box's own font, with 16 pixels to spare.
  const int largura_hora = txtHora_Manutenção->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 16;
  txtHora_Manutenção->setFixedWidth(largura_hora);
  // Room for the longest user name and for a description as the saves write it.
  txtUsuário->setMinimumWidth(txtUsuário->fontMetrics().horizontalAdvance(QString(20, u'W')) + 24);
  txtManutenção->setMinimumWidth(txtManutenção->fontMetrics().horizontalAdvance(QString(100, u'e')) + 24);

  auto* botões = new QHBoxLayout;
  for (QPushButton* b : {cmdExclusão, cmdLocaliza, cmdMovimenta_Registro[1], cmdMovimenta_Registro[2], cmdOk, cmdSair})
    botões->addWidget(b);
  auto* janela = new QVBoxLayout(this);
  janela->addWidget(fraManutenção_Banco_de_Dados);
  janela->addLayout(botões);

  SetValidate(dbData_Manutenção, [this](bool& Cancel) { dbData_Manutenção_Validate(Cancel); });
  SetValidate(dbData_Manutenção_Final, [this](bool& Cancel) { dbData_Manutenção_Final_Validate(Cancel); });
}

frmManutenção_Banco_de_Dados::~frmManutenção_Banco_de_Dados() {
  // A window destroyed without closing (an error on the way) still gives the connection back.
  Devolve_Conexão_Principal();
}

void frmManutenção_Banco_de_Dados::Form_Load() {
  try {
    var_Rotina_Atual = Name();
    setWindowIcon(QIcon());
    setWindowTitle(QStringLiteral(" "));
    cmdOk->setEnabled(false);
    var_Exibe_Duplicidade = true;
    var_Instrução_SQL.clear();
    Verifica_Permissão_De_Acesso();
    // A transaction or search left open is ended first, because Abre_Tabelas is about to close the
    // main connection.
    Finaliza_Transação();
    Fecha_Pesquisa_Ativa();
    var_Existe_Registro = true;
    Abre_Tabelas();
    Exibir_Campos();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Name(), QStringLiteral("Form_Load"));
  }
}

void frmManutenção_Banco_de_Dados::Abre_Tabelas() {
  try {
    // The search defaults stay in Dados.Mdb, on a connection of the window's own.
    conexão_critérios_ = ado::make_connection();
    Prossegue(Name(), QStringLiteral("Abre_Tabelas"), __LINE__, [&] {
      conexão_critérios_->Open(Conexão_Dados(QStringLiteral("Dados.Mdb")));
      var_Tabela_Critério_de_Consulta = ado::make_recordset();
      // Opened as a direct table because the Jet provider supports Index and Seek only on such a
      // recordset; the index is chosen two lines below.
      var_Tabela_Critério_de_Consulta->Open(QStringLiteral("tblCritério_de_Consulta"), conexão_critérios_,
                                            ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
      var_Tabela_Critério_de_Consulta->setIndex(QStringLiteral("idxTabela_Usuário"));
    });

    // Raised before the main connection is closed, so from here on Devolve_Conexão_Principal has
    // something to undo, whatever fails next.
    conexão_emprestada_ = true;
    if (!var_Conexão_Principal->ConnectionString().isEmpty()) Fechar_Conexão(var_Conexão_Principal);
    // Only the opening has a handler of its own: without the audit database the loan is undone at
    // once, which also moves the search defaults back to the main connection. Later errors are
    // just reported, and the loan lasts until the window closes.
    try {
      var_Conexão_Principal->Open(Conexão_Dados(QStringLiteral("Manutenção.Mdb")));
    } catch (const vb::Error& e) {
      // No audit database to show: the program keeps its main connection on Dados.Mdb.
      Devolve_Conexão_Principal();
      Trata_Erro(e.number, e.description, __LINE__, Name(), QStringLiteral("Abre_Tabelas"));
      return;
    }
    var_Tabela_Principal = ado::make_recordset();
    Abre_Tabela(Tabela);
    var_Tabela_Principal->setIndex(QStringLiteral("idxCódigo_Manutenção_Banco_de_Dados"));
    // ADO raises an error for MoveFirst on an empty recordset, so the rows are counted first.
    if (Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) != 0) var_Tabela_Principal->MoveFirst();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Name(), QStringLiteral("Abre_Tabelas"));
  }
}

// Fills the boxes from the current row of var_Tabela_Principal; it runs on loading and after each
// OK that gets past the checks on the dates.
void frmManutenção_Banco_de_Dados::Exibir_Campos() {
  try {
    // Showing a row ends a deletion that was being filled in: OK no longer deletes anything.
    if (var_Operação_Atual != QStringLiteral("Consulta")) Modo_Consulta();
    // Both checks come before the first field is read, since ADO raises an error when there is no
    // current row.
    if (!Inicia_Exibição()) return;
    if (Exibe_Sem_Registro()) return;
    const ado::RecordsetPtr& tabela = var_Tabela_Principal;
    txtManutenção->setText(vb::Trim(tabela->Fields("Manutenção").Value().toString()));
    txtUsuário->setText(vb::Trim(tabela->Fields("Usuário").Value().toString()));
    const QVariant data = tabela->Fields("Data_Manutenção").Value();
    if (data.isValid() && !data.isNull()) dbData_Manutenção->setValue(data.toDateTime().date());
    txtHora_Manutenção->setText(tabela->Fields("Hora_Manutenção").Value().toString());

    // No Where clause: the quantity is that of the whole table, even while a search shows only
    // some of its rows.
    var_Instrução_SQL = QStringLiteral("Select * From ") + Tabela;
    nbQuantidade_Manutenções->setValue(Lastrec(var_Instrução_SQL, var_Conexão_Principal));

    QString título = var_Operação_Atual + QStringLiteral(" de Manutenção do Banco de Dados ") +
                     vb::FormatNumberBR(tabela->Fields("Código_Manutenção_Banco_de_Dados").Value().toDouble());
    if (Pesquisa_Ativa()) {
      const QString pesquisa = var_Tabela_Dynaset->Source();
      // InStr counts from 1, and adding 6 skips "Where" and its space. In "Select * From
      // tblManutenção_Banco_de_Dados Where ..." the word is at 44, so the title takes up to 50
      // characters of the condition from position 50.
      var_Posição_Conteúdo = static_cast<std::int32_t>(vb::InStr(pesquisa, QStringLiteral("Where")));
      título += QStringLiteral(" | Mostrando ") + QStringLiteral("apenas ") + vb::Mid(pesquisa, var_Posição_Conteúdo + 6, 50);
    }
    setWindowTitle(título);
    update();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Name(), QStringLiteral("Exibir_Campos"));
  }
}

// Only prepares a deletion: the boxes of the row shown become the criteria, and nothing is removed
// before OK is pressed and confirmed.
void frmManutenção_Banco_de_Dados::cmdExclusão_Click() {
  try {
    if (!var_Permite_Exclusão) {
      Mensagem(4);
      return;
    }
    // cmdOk_Click refuses to delete under any other value, so this has to be set before OK is
    // enabled.
    var_Operação_Atual = QStringLiteral("Exclusão");
    setWindowTitle(var_Operação_Atual + QStringLiteral(" da Manutenção do Banco de Dados"));
    // A deletion covers whole days, so the time and its labels have no part in it.
    for (QWidget* oculto : std::initializer_list<QWidget*>{Label1, Label30, Label31, txtHora_Manutenção})
      oculto->setVisible(false);
    Label17->setText(QStringLiteral("Data Inicial:"));
    Label2->setVisible(true);
    dbData_Manutenção_Final->setVisible(true);
    // The description box serves as the prompt, in bold red. Its text is not a criterion, and
    // Exibir_Campos replaces it with a row's description.
    txtManutenção->setText(
        QStringLiteral("Rozirae o usuário e o período de abrangência da manutenção a ser excluída:"));
    QPalette cores = txtManutenção->palette();
    cores.setColor(QPalette::Text, QColor(255, 0, 0));
    txtManutenção->setPalette(cores);
    QFont fonte = txtManutenção->font();
    fonte.setBold(true);
    txtManutenção->setFont(fonte);
    // The period starts as the single day of the row shown, and the user box still holds that
    // row's user, so unchanged boxes aim at that user's rows of that day.
    dbData_Manutenção_Final->setText(dbData_Manutenção->text());
    cmdOk->setEnabled(true);
    txtUsuário->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Name(), QStringLiteral("cmdExclusão_Click"));
  }
}

// Restores the widgets that cmdExclusão_Click changed and turns OK off. It leaves
// var_Operação_Atual alone and sets fixed states only, so running it twice in a row does no harm.
// What is changed there for a deletion needs its counterpart here.
void frmManutenção_Banco_de_Dados::Modo_Consulta() {
  for (QWidget* visível : std::initializer_list<QWidget*>{Label1, Label30, Label31, txtHora_Manutenção})
    visível->setVisible(true);
  Label17->setText(Rótulo_Data);
  Label2->setVisible(false);
  dbData_Manutenção_Final->setVisible(false);
  QPalette cores = txtManutenção->palette();
  cores.setColor(QPalette::Text, QColor(0, 0, 0));
  txtManutenção->setPalette(cores);
  QFont fonte = txtManutenção->font();
  fonte.setBold(false);
  txtManutenção->setFont(fonte);
  cmdOk->setEnabled(false);
}

void frmManutenção_Banco_de_Dados::cmdOk_Click() {
  try {
    // OK deletes only in the deletion it confirms.
    if (!cmdOk->isEnabled() || var_Operação_Atual != QStringLiteral("Exclusão")) return;
    // Only days the boxes hold whole go into the statement.
    for (desktop::DateBox* dia : {dbData_Manutenção, dbData_Manutenção_Final}) {
      if (!dia->Value().isValid()) {
        Mensagem(18);
        dia->setFocus();
        return;
      }
    }
    // Declining skips only the deletion: the code below still leaves the deletion mode and shows
    // the first row.
    if (Confirma(*this)) {
      // The shared statement is overwritten here; Exibir_Campos sets it to the Select again when
      // it shows a row.
      var_Instrução_SQL = QStringLiteral("Delete From ") + Tabela + QStringLiteral(" Where ");
      const QString usuário = vb::Trim(txtUsuário->text());
      // An empty user box leaves the condition out, and the period is then deleted for all users.
      // With the name ANA the clause reads Usuário = 'ANA' And Data_Manutenção Between the two
      // days.
      if (!usuário.isEmpty())
        var_Instrução_SQL += QStringLiteral("Usuário = ") + ado::jet::quoteText(usuário) + QStringLiteral(" And ");
      // Between includes both ends, so the same day in both boxes deletes that one day.
      var_Instrução_SQL += QStringLiteral("Data_Manutenção Between CDate('") + vb::FormatDate(dbData_Manutenção->Value()) +
                           QStringLiteral("') And ") + QStringLiteral("CDate('") +
                           vb::FormatDate(dbData_Manutenção_Final->Value()) + QStringLiteral("')");
      Prossegue(Name(), QStringLiteral("cmdOk_Click"), __LINE__, [&] {
        var_Conexão_Principal->Execute(var_Instrução_SQL, nullptr, ado::adExecuteNoRecords);
      });
      // The rows read before are no longer all there.
      var_Tabela_Principal->Requery();
    }
    Modo_Consulta();
    // After the deletion the former current row may be gone, so showing starts again at the first
    // one, if there is any.
    if (Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) != 0) var_Tabela_Principal->MoveFirst();
    // Closed before Exibir_Campos, so that the title no longer announces a filter and the first
    // row of the whole table is shown.
    Fecha_Pesquisa_Ativa();
    Exibir_Campos();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Name(), QStringLiteral("cmdOk_Click"));
  }
}

// Checks this box on its own while the user moves between fields; cmdOk_Click still asks both
// boxes for a valid day before it builds the statement.
void frmManutenção_Banco_de_Dados::dbData_Manutenção_Validate(bool& Cancel) {
  QString texto = dbData_Manutenção->text();
  if (!Calendário(texto, 0, *this)) Cancel = true;
}

void frmManutenção_Banco_de_Dados::dbData_Manutenção_Final_Validate(bool& Cancel) {
  QString texto = dbData_Manutenção_Final->text();
  if (!Calendário(texto, 0, *this)) Cancel = true;
}

void frmManutenção_Banco_de_Dados::cmdSair_Click() { Unload(); }

void frmManutenção_Banco_de_Dados::Form_Unload(bool& Cancel) {
  // Done before the base class unloads, so its own closing work finds the main connection on
  // Dados.Mdb again.
  Devolve_Conexão_Principal();
  Janela_Cadastro::Form_Unload(Cancel);
}

// The order matters: the search is closed first, then the main connection changes database, then
// the search defaults are opened on it, and the window's own connection goes last because the old
// defaults table was reading through it.
void frmManutenção_Banco_de_Dados::Devolve_Conexão_Principal() {
  if (!conexão_emprestada_) return;
  // Cleared before the work, so the destructor's call after Form_Unload returns at once and does
  // not reopen the connection.
  conexão_emprestada_ = false;
  // Errors in these steps are passed on under this name, even when the call came from a failed
  // opening or from the destructor.
  const QString Procedimento = QStringLiteral("cmdSair_Click");
  Fecha_Pesquisa_Ativa();
  if (!var_Conexão_Principal->ConnectionString().isEmpty()) Fechar_Conexão(var_Conexão_Principal);
  Prossegue(Name(), Procedimento, __LINE__,
            [&] { var_Conexão_Principal->Open(Conexão_Dados(QStringLiteral("Dados.Mdb"))); });
  // A new recordset replaces the one opened on conexão_critérios_, so the global no longer depends
  // on that connection when it is closed below.
  var_Tabela_Critério_de_Consulta = ado::make_recordset();
  Abre_Tabela_Critério_de_Consulta(QStringLiteral("tblCritério_de_Consulta"));
  Prossegue(Name(), Procedimento, __LINE__,
            [&] { var_Tabela_Critério_de_Consulta->setIndex(QStringLiteral("idxTabela_Usuário")); });
  if (conexão_critérios_) Fechar_Conexão(conexão_critérios_);
  conexão_critérios_.reset();
}
