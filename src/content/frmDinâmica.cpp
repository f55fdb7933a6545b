/*
 * Keeps the register of group dynamics: the constructor builds the form by hand, Abre_Tabelas puts
 * the table in the shared var_Tabela_Principal, and Exibir_Campos fills the form from its current
 * row. Including and altering only prepare the form and record the operation in
 * var_Operação_Atual; cmdOk_Click then writes the row, and cmdCancelar_Click or closing the window
 * gives the edit up. Código_Exibido ties the titles and the export to the row on screen. The
 * export walks the same recordset, so it must find that row again at its end. The click handlers
 * pass a vb::Error to Trata_Erro instead of letting it out.
 */
#include "content/frmDinâmica.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "database/intercâmbio.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/datebox.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/drives.h"
#include "platform/text/vb.h"
#include "shared/cadastro.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/localiza.h"
#include "shared/mensagens.h"
#include "shared/permissão.h"
#include "shared/progresso.h"
#include "shared/relatório.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const QString Nome_Janela = QStringLiteral("frmDinâmica");
const QString Tabela = QStringLiteral("tblDinâmica");
const QString Índice_Código = QStringLiteral("idxCódigo_Dinâmica");
// The operation names are both title text and state: cmdOk_Click compares var_Operação_Atual with
// this one to decide whether to add a row.
const QString Inclusão = QStringLiteral("Inclusão");
const QString Alteração = QStringLiteral("Alteração");
const QString Exclusão = QStringLiteral("Exclusão");
const QString Consulta = QStringLiteral("Consulta");

// The kinds of dynamic, by option: what the option says and what the row stores.
struct Tipo {
  const char* legenda;
  const char* gravado;
};
// The position is the index of the option button, and the last entry doubles as the fallback. The
// stored texts are compared exactly when a row is read back, so changing one would make rows
// already saved fall to "Meditação". Frase_do_Tipo repeats the first three and must change with
// them.
constexpr Tipo Tipos[4] = {{"Ao ar livre", "Ar Livre"},
                           {"Em salão fechado", "Salão"},
                           {"Em programa J.A.", "J.A."},
                           {"Como meditação", "Meditação"}};

// The maker's marker, on the first drive whatever the maker-machine mode found at start.
const QString Marca_do_Fabricante = QStringLiteral("\\Instala\\Utilitários\\Norvale2.Jpg");

// The drives are read again at every call. The emptiness test must come first, since first() may
// not be called on an empty list.
bool Na_Máquina_do_Fabricante() {
  const QStringList unidades = desktop::DriveRoots();
  return !unidades.isEmpty() && QFileInfo::exists(desktop::OnDrive(unidades.first(), Marca_do_Fabricante));
}

// The linking text carries its own blanks, so that "Alteração", " da Dinâmica " and code 12 join
// into one readable title.
QString Título_da_Dinâmica(const QString& operação, std::int32_t código, const QString& ligação) {
  return operação + ligação + vb::FormatNumberBR(código);
}

}  // namespace

// An option outside 0 to 2 gives the last kind: 1 gives "Salão", while 3, -1 and 7 all give
// "Meditação".
QString frmDinâmica::Tipo_da_Opção(int opção) {
  return QString::fromUtf8(Tipos[opção >= 0 && opção <= 2 ? opção : 3].gravado);
}

// Blanks around the text are ignored but letter case counts: " Salão " gives 1, "salão" gives 3.
// An empty or unknown text also gives 3, so a row holding one is stored as "Meditação" once it is
// altered and confirmed.
int frmDinâmica::Opção_do_Tipo(const QString& tipo) {
  const QString aparado = vb::Trim(tipo);
  for (int opção = 0; opção <= 2; ++opção)
    if (aparado == QString::fromUtf8(Tipos[opção].gravado)) return opção;
  return 3;
}

frmDinâmica::frmDinâmica(QWidget* parent) : Janela_Cadastro(Nome_Janela, QStringLiteral("Dinâmica"), false, parent) {
  setHelpTopic(QStringLiteral("Dinâmica"));
  auto nomeia = [](auto* controle, const QString& nome) {
    controle->setObjectName(nome);
    return controle;
  };
  // Buttons get the window as parent at once; labels and boxes are made without one and are
  // adopted when the layout of their group box takes them.
  auto botão = [&](const QString& texto, const QString& nome) { return nomeia(new QPushButton(texto, this), nome); };
  auto rótulo = [&](const QString& texto, const QString& nome) { return nomeia(new QLabel(texto), nome); };
  auto texto_longo = [&](const QString& nome) {
    auto* caixa = nomeia(new QPlainTextEdit, nome);
    caixa->setFont(desktop::FixedFont());
    caixa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without this, Tab would put a tab character into the text instead of moving to the next
    // field.
    caixa->setTabChangesFocus(true);
    // Enter moves on as in every field; Shift+Enter or Ctrl+Enter keeps the paragraphs.
    desktop::SetEnterMovesOn(caixa, true, true);
    return caixa;
  };

  // Here the search asks for no right; browsing asks for the right to query.
  Pesquisa_Exige_Consulta = false;
  cmdExportação = botão(QStringLiteral("E&xporta"), QStringLiteral("cmdExportação"));
  cmdImpressão = botão(QStringLiteral("I&mprime"), QStringLiteral("cmdImpressão"));
  connect(cmdExportação, &QPushButton::clicked, this, [this] { cmdExportação_Click(); });
  connect(cmdImpressão, &QPushButton::clicked, this, [this] { cmdImpressão_Click(); });

  fraDinâmica = nomeia(new QGroupBox(this), QStringLiteral("fraDinâmica"));
  Label1 = rótulo(QStringLiteral("Dinâmica:"), QStringLiteral("Label1"));
  Label2 = rótulo(QStringLiteral("Materiais necessários:"), QStringLiteral("Label2"));
  Label3 = rótulo(QStringLiteral("Instruções:"), QStringLiteral("Label3"));
  Label17 = rótulo(QStringLiteral("Realizada em:"), QStringLiteral("Label17"));
  txtDinâmica = nomeia(new QLineEdit, QStringLiteral("txtDinâmica"));
  txtDinâmica->setFont(desktop::FixedFont());
  desktop::SetMaxLength(txtDinâmica, 50);
  // Room for the whole name.
  desktop::FitToLength(txtDinâmica);
  txtMateriais = texto_longo(QStringLiteral("txtMateriais"));
  txtInstruções = texto_longo(QStringLiteral("txtInstruções"));
  dbData_Última_Realização = nomeia(new desktop::DateBox, QStringLiteral("dbData_Última_Realização"));
  dbData_Última_Realização->setFont(desktop::FixedFont());
  // Room for a whole date beside the calendar's button.
  dbData_Última_Realização->setMinimumWidth(
      QFontMetrics(dbData_Última_Realização->font()).horizontalAdvance(QStringLiteral("00/00/00000")) + 40);

  fraDados = nomeia(new QGroupBox(QStringLiteral("Dinâmica APENAS pode ser realizada:")), QStringLiteral("fraDados"));
  auto* opções = new QHBoxLayout(fraDados);
  // The four buttons end up as children of the same group box, which is what makes Qt keep them
  // exclusive: checking one clears the others, as Mostra_Campos relies on.
  for (int índice = 0; índice <= 3; ++índice) {
    optTipo_Dinâmica[índice] = nomeia(new QRadioButton(QString::fromUtf8(Tipos[índice].legenda)),
                                      desktop::ArrayName(QStringLiteral("optTipo_Dinâmica"), índice));
    opções->addWidget(optTipo_Dinâmica[índice]);
  }
  opções->addStretch();

  auto* campos = new QGridLayout(fraDinâmica);
  campos->addWidget(Label1, 0, 0);
  // Aligned left so that the box keeps the width fitted to its 50 characters instead of stretching
  // over the column.
  campos->addWidget(txtDinâmica, 0, 1, Qt::AlignLeft);
  campos->addWidget(Label2, 1, 0, Qt::AlignTop);
  campos->addWidget(txtMateriais, 1, 1);
  campos->addWidget(Label3, 2, 0, Qt::AlignTop);
  campos->addWidget(txtInstruções, 2, 1);
  campos->addWidget(Label17, 3, 0);
  campos->addWidget(dbData_Última_Realização, 3, 1, Qt::AlignLeft);
  campos->addWidget(fraDados, 4, 0, 1, 2);
  // Spare height goes to the two long texts only, one part to the materials and two to the
  // instructions: of 90 extra pixels, about 30 and 60.
  campos->setRowStretch(1, 1);
  campos->setRowStretch(2, 2);
  // Qt orders only widgets of the same window, so these calls must come after the layout has
  // adopted the fields.
  setTabOrder(txtDinâmica, txtMateriais);
  setTabOrder(txtMateriais, txtInstruções);
  setTabOrder(txtInstruções, dbData_Última_Realização);
  setTabOrder(dbData_Última_Realização, optTipo_Dinâmica[0]);

  auto* comandos = new QHBoxLayout;
  for (QPushButton* b : {cmdInclusão, cmdAlteração, cmdExclusão, cmdLocaliza, cmdMovimenta_Registro[1],
                         cmdMovimenta_Registro[2], cmdExportação, cmdImpressão})
    comandos->addWidget(b);
  comandos->addStretch();
  auto* coluna = new QVBoxLayout;
  for (QPushButton* b : {cmdOk, cmdCancelar, cmdSair}) coluna->addWidget(b);
  coluna->addStretch();

  pgbBarra_De_Progresso = nomeia(new QProgressBar(this), QStringLiteral("pgbBarra_De_Progresso"));
  pgbBarra_De_Progresso->setTextVisible(false);

  auto* janela = new QGridLayout(this);
  janela->addLayout(comandos, 0, 0, 1, 2);
  janela->addWidget(fraDinâmica, 1, 0);
  janela->addLayout(coluna, 1, 1);
  janela->addWidget(pgbBarra_De_Progresso, 2, 0, 1, 2);
  resize(sizeHint().width(), 560);

  // Only these three fields are checked on leaving. The materials have no check and may stay
  // empty.
  SetValidate(txtDinâmica, [this](bool& Cancel) { txtDinâmica_Validate(Cancel); });
  SetValidate(txtInstruções, [this](bool& Cancel) { txtInstruções_Validate(Cancel); });
  SetValidate(dbData_Última_Realização, [this](bool& Cancel) { dbData_Última_Realização_Validate(Cancel); });
}

// ---- Opening and showing ----

void frmDinâmica::Form_Load() {
  try {
    Abre_Cadastro(true);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Form_Load"));
  }
}

void frmDinâmica::Abre_Tabelas() {
  try {
    // Each call starts a new recordset, so a pointer copied from var_Tabela_Principal before the
    // call still refers to the earlier one.
    var_Tabela_Principal = ado::make_recordset();
    Abre_Tabela(Tabela);
    // The index by code must be set for the Seek that brings the row back after an export.
    var_Tabela_Principal->setIndex(Índice_Código);
    // MoveFirst is skipped on an empty register, where there is no row to move to.
    if (Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) != 0) var_Tabela_Principal->MoveFirst();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Abre_Tabelas"));
  }
}

void frmDinâmica::Exibir_Campos() {
  try {
    // A refusal here leaves the form, the title and Código_Exibido as they were.
    if (!Inicia_Exibição()) return;
    const ado::RecordsetPtr tabela = var_Tabela_Principal;
    // A dynamic another copy deleted gives its place to its neighbour.
    if (!Sem_Registro_Atual() && !Registro_Existe(tabela)) Passa_Registro_Excluído(tabela);
    // Cleared before the test for a missing row, so that with nothing to show the code stays 0,
    // which the export reads as "no row to return to".
    Código_Exibido = 0;
    if (Exibe_Sem_Registro()) return;

    Mostra_Campos();
    Código_Exibido = tabela->Fields("Código_Dinâmica").Value().toInt();
    Mostra_Título(Título_da_Dinâmica(var_Operação_Atual, Código_Exibido, QStringLiteral(" da Dinâmica ")));
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Exibir_Campos"));
  }
}

// Fills the fields alone and leaves the title and Código_Exibido untouched, so cmdAlteração_Click
// can call it to refresh the form under the lock.
void frmDinâmica::Mostra_Campos() {
  const ado::RecordsetPtr tabela = var_Tabela_Principal;
  txtDinâmica->setText(vb::Trim(tabela->Fields("Dinâmica").Value().toString()));
  txtMateriais->setPlainText(vb::Trim(tabela->Fields("Materiais").Value().toString()));
  txtInstruções->setPlainText(vb::Trim(tabela->Fields("Instruções").Value().toString()));
  optTipo_Dinâmica[Opção_do_Tipo(tabela->Fields("Tipo_Dinâmica").Value().toString())]->setChecked(true);
  dbData_Última_Realização->setText(tabela->Fields("Data_Última_Realização").Value().toString());
}

// ---- The operations ----

void frmDinâmica::cmdInclusão_Click() {
  try {
    if (!var_Permite_Inclusão) {
      Mensagem(4);
      return;
    }
    // No row is added yet: AddNew waits for cmdOk_Click, so giving up an inclusion leaves no new
    // row to remove.
    Inicia_Transação();
    var_Operação_Atual = Inclusão;
    setWindowTitle(var_Operação_Atual + QStringLiteral(" de Dinâmicas"));
    Limpar_Campos(*this);
    Habilitar_Comandos(*this);
    // This window switches its two own buttons itself. They stay off during the operation, as both
    // work from the recordset being edited; cmdOk_Click and cmdCancelar_Click turn them on again.
    cmdImpressão->setEnabled(false);
    cmdExportação->setEnabled(false);
    txtDinâmica->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdInclusão_Click"));
  }
}

void frmDinâmica::cmdAlteração_Click() {
  try {
    if (!var_Permite_Alteração) {
      Mensagem(4);
      return;
    }
    // The tests run from the right to the lock, and the operation, the title and the buttons
    // change only after all have passed, so an early return leaves the window browsing as before.
    if (Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) == 0) {
      Mensagem(22);
      return;
    }
    if (!Registro_Ainda_Existe(22)) return;
    if (!Inicia_Operação(var_Tabela_Principal)) return;
    // The lock read the dynamic as it is stored now: another copy may have saved it since.
    Mostra_Campos();
    var_Operação_Atual = Alteração;
    setWindowTitle(Título_da_Dinâmica(Alteração, Código_Exibido, QStringLiteral(" da Dinâmica ")));
    Habilitar_Comandos(*this);
    cmdImpressão->setEnabled(false);
    cmdExportação->setEnabled(false);
    txtDinâmica->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdAlteração_Click"));
  }
}

void frmDinâmica::cmdExclusão_Click() {
  try {
    if (!var_Permite_Exclusão) {
      Mensagem(4);
      return;
    }
    if (Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) == 0) {
      Mensagem(23);
      return;
    }
    // The row is checked again because another copy may have deleted it since it was shown. From
    // here Exclusão_Confirmada takes over; this handler writes nothing to the row itself.
    if (!Registro_Ainda_Existe(23)) return;
    const ado::RecordsetPtr tabela = var_Tabela_Principal;
    Exclusão_Confirmada(tabela, [this] {
      setWindowTitle(Título_da_Dinâmica(Exclusão, Código_Exibido, QStringLiteral(" dd Dinâmica ")));
    });
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdExclusão_Click"));
  }
}

void frmDinâmica::cmdOk_Click() {
  try {
    // A disabled button sends no click, so this stops direct calls to the method while OK is off.
    if (!cmdOk->isEnabled()) return;
    // Materials and instructions are stored as typed; only the name is capitalised.
    const QString materiais = txtMateriais->toPlainText();
    const QString instruções = txtInstruções->toPlainText();
    // The date is also taken before Transformar_Campos runs over the window, so what is stored
    // comes from the text as it stood in the box.
    const QString data = dbData_Última_Realização->text();
    Transformar_Campos(*this);
    if (Confirma(*this)) {
      const ado::RecordsetPtr tabela = var_Tabela_Principal;
      // Only an inclusion adds a row; an alteration writes into the current row, the one locked by
      // cmdAlteração_Click.
      if (var_Operação_Atual == Inclusão) tabela->AddNew();
      tabela->Fields("Dinâmica").setValue(vb::Trim(txtDinâmica->text()));
      tabela->Fields("Materiais").setValue(materiais);
      tabela->Fields("Instruções").setValue(instruções);
      // Starts at the last kind, so only the first three buttons need testing; with none of them
      // checked, "Meditação" is stored.
      int opção = 3;
      for (int índice = 0; índice <= 2; ++índice) {
        if (!optTipo_Dinâmica[índice]->isChecked()) continue;
        opção = índice;
        break;
      }
      tabela->Fields("Tipo_Dinâmica").setValue(Tipo_da_Opção(opção));
      // The date as dd/MM/yyyy; an empty box stores nothing, and a text that is no date (kept from
      // elsewhere, never checked here) stays as it was.
      const QDate dia = desktop::DateBox::parse(data);
      tabela->Fields("Data_Última_Realização")
          .setValue(vb::Trim(data).isEmpty() ? QVariant() : dia.isValid() ? QVariant(vb::FormatDate(dia)) : QVariant(data));
      Grava(tabela, false);
      Conclui_Operação(tabela);
      // Reopening replaces var_Tabela_Principal, so from here the local pointer may be the old
      // recordset. The flag is lowered afterwards so that the next OK does not reopen the tables
      // again.
      if (var_Duplicidade_Exibida) Abre_Tabelas();
      var_Duplicidade_Exibida = false;
    } else {
      Descarta_Edição();
    }
    cmdImpressão->setEnabled(true);
    cmdExportação->setEnabled(true);
    // Serves the branch where the user did not confirm, and after a reopening it acts on the new
    // recordset, which the call above did not reach.
    Conclui_Operação(var_Tabela_Principal);
    Fecha_Pesquisa_Ativa();
    // Reads the row back, so the form shows what was stored, and after an inclusion the title and
    // Código_Exibido take the code of the row now current.
    Exibir_Campos();
    Habilitar_Comandos(*this);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdOk_Click"));
  }
}

void frmDinâmica::cmdCancelar_Click() {
  try {
    Habilitar_Comandos(*this);
    cmdImpressão->setEnabled(true);
    cmdExportação->setEnabled(true);
    Cancela_Operação(var_Tabela_Principal);
    // Comes last because a disabled widget takes no focus in Qt, and the commands are switched
    // back above.
    cmdAlteração->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdCancelar_Click"));
  }
}

// ---- Field checks ----

void frmDinâmica::txtDinâmica_Validate(bool& Cancel) {
  // A name made only of blanks counts as empty.
  if (!vb::Trim(txtDinâmica->text()).isEmpty()) return;
  Mensagem(10);
  Cancel = true;
}

void frmDinâmica::txtInstruções_Validate(bool& Cancel) {
  if (vb::Trim(txtInstruções->toPlainText()).isEmpty()) {
    Mensagem(10);
    Cancel = true;
    return;
  }
  // Passing this check is what calls for the OK button, so OK depends on the user going through
  // the instructions. Cancelled checks return before reaching it.
  Habilitar_Botão_OK(*this);
}

void frmDinâmica::dbData_Última_Realização_Validate(bool& Cancel) {
  // The check works on a local copy, which is never written back to the box.
  QString texto = dbData_Última_Realização->text();
  if (!Calendário(texto, 1, *this)) Cancel = true;
}

// ---- The export ----

void frmDinâmica::cmdExportação_Click() {
  try {
    // The gate is the marker file, not a right of the user, and it is looked for at each click.
    if (!Na_Máquina_do_Fabricante()) {
      Mensagem(2);
      return;
    }
    Habilitar_Comandos(*this);
    cmdExportação->setEnabled(false);
    cmdImpressão->setEnabled(false);
    const QString arquivo = Caminho_Intercâmbio();
    // Exporta_Dinâmicas handles its own vb::Error, so after a failed export the lines below still
    // run and give the buttons back.
    if (Intercâmbio_Utilizável(arquivo, Nome_Janela, QStringLiteral("cmdExportação_Click"))) Exporta_Dinâmicas(arquivo);
    Habilitar_Comandos(*this);
    cmdExportação->setEnabled(true);
    cmdImpressão->setEnabled(true);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdExportação_Click"));
  }
}

void frmDinâmica::Exporta_Dinâmicas(const QString& arquivo) {
  // Closing waits for the end of the copy.
  const desktop::Busy ocupada(this);
  // Kept aside because the copy moves the recordset away from this row.
  const std::int32_t código = Código_Exibido;
  // Must be asked before the file is created below; the clean-up at the end uses it to tell a file
  // made here from one that already existed.
  const bool arquivo_novo = !QFileInfo::exists(arquivo);
  bool completa = false;
  try {
    if (arquivo_novo) {
      Cria_Banco_Intercâmbio(arquivo);
      // Closes the connection left on the catalogue by the creation, before the batch starts on
      // the same file.
      if (var_Catálogo->ActiveConnection() && var_Catálogo->ActiveConnection()->State() == ado::adStateOpen)
        var_Catálogo->ActiveConnection()->Close();
    }
    // The rebuilt table and the copy are one batch: a refusal leaves the earlier export as it was.
    Inicia_Lote_Recriando(arquivo, Tabela);
    Abre_Tabela_Temporária(Tabela);
    const ado::RecordsetPtr origem = var_Tabela_Principal;
    const ado::RecordsetPtr destino = var_Tabela_Temporária;
    // A register emptied meanwhile gives an empty table, as an empty register does.
    Registro_Desde_o_Início(origem);
    var_Contador_Progresso = 0;
    var_Início_Processamento = desktop::Time();
    while (!origem->EOF_()) {
      // Counted before the row is tested, so a row passed over still moves the bar: with 10 rows
      // of which 1 is no longer readable, the counter ends at 10 and 9 are copied.
      ++var_Contador_Progresso;
      Barra_de_Progresso(1, var_Total_Registros, var_Contador_Progresso, *this);
      // A dynamic another copy deleted meanwhile is passed over.
      if (Registro_Legível(origem)) {
        destino->AddNew();
        destino->Fields("Dinâmica").setValue(origem->Fields("Dinâmica").Value());
        destino->Fields("Materiais").setValue(origem->Fields("Materiais").Value());
        destino->Fields("Instruções").setValue(origem->Fields("Instruções").Value());
        destino->Fields("Tipo_Dinâmica").setValue(origem->Fields("Tipo_Dinâmica").Value());
        // The date of the last run is deliberately written as null: the copy carries the dynamic
        // without it. The code is not copied either.
        destino->Fields("Data_Última_Realização").setValue(QVariant());
        // A refused row ends the copy at once; the batch is then settled below by Finaliza_Lote.
        if (!Grava(destino, false)) break;
      }
      // Stands outside the test so that an unreadable row is also left behind; inside it, the loop
      // would never get past one.
      origem->MoveNext();
      // Lets the window repaint and react during a long copy; the Busy object above is what keeps
      // it from closing meanwhile.
      desktop::DoEvents();
    }
    if (!Lote_Recusado()) Barra_de_Progresso_Concluída(1, var_Total_Registros, *this);
    // Only this result sets completa. An exception anywhere above leaves it false, and the new
    // file is then up for removal.
    completa = Finaliza_Lote();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdExportação_Click"));
    Desfaz_Lote();
  }
  try {
    // This second block runs after success and failure alike. The connections are given back
    // first, before the file they used may be discarded.
    Devolve_Conexões_Intercâmbio();
    // A file this export made for itself does not outlive a refused export, unless another copy's
    // export wrote into it meanwhile.
    if (arquivo_novo && !completa) Descarta_Intercâmbio_Criado(arquivo);
    // The window shows again the dynamic it showed before.
    const ado::RecordsetPtr tabela = var_Tabela_Principal;
    if (código != 0 && tabela->State() == ado::adStateOpen &&
        Lastrec(tabela->Source(), var_Conexão_Principal) != 0) {
      // Seek leaves the recordset at its end when the code is not found. If dynamic 7 was deleted
      // during the copy, the first row is shown instead.
      tabela->Seek(código, ado::adSeekFirstEQ);
      if (tabela->EOF_()) tabela->MoveFirst();
    }
    Exibir_Campos();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdExportação_Click"));
  }
}

// ---- The printout ----

std::vector<frmDinâmica::Parágrafo> frmDinâmica::Parágrafos_das_Instruções(const QString& instruções) {
  std::vector<Parágrafo> parágrafos;
  // início marks where the current paragraph begins and na_quebra tells that the scan is inside a
  // run of breaks. "A", CR LF CR LF, "B" gives "A" with a break and "B" without; a line feed
  // followed by "A" gives an empty paragraph with a break, then "A".
  qsizetype início = 0;
  bool na_quebra = false;
  for (qsizetype i = 0; i < instruções.size(); ++i) {
    const QChar c = instruções.at(i);
    if (c == u'\n' || c == u'\r') {
      // Only the first character of a run closes a paragraph, so CR LF counts once.
      if (!na_quebra) parágrafos.push_back({instruções.mid(início, i - início), true});
      na_quebra = true;
    } else if (na_quebra) {
      início = i;
      na_quebra = false;
    }
  }
  // A text ending in a break has already given its last paragraph: "A" plus a line feed yields one
  // entry, not a second empty one.
  if (!instruções.isEmpty() && !na_quebra) parágrafos.push_back({instruções.mid(início), false});
  return parágrafos;
}

// Each stored text has its own sentence, and anything else falls to meditation, in step with
// Opção_do_Tipo.
QString frmDinâmica::Frase_do_Tipo(const QString& tipo) {
  const QString aparado = vb::Trim(tipo);
  if (aparado == QStringLiteral("Ar Livre")) return QStringLiteral("Realizar APENAS ao ar livre");
  if (aparado == QStringLiteral("Salão")) return QStringLiteral("Realizar APENAS em salão fechado");
  if (aparado == QStringLiteral("J.A.")) return QStringLiteral("Realizar APENAS em programas J.A.");
  return QStringLiteral("Realizar APENAS como tema para meditação");
}

void frmDinâmica::cmdImpressão_Click() {
  try {
    // Nothing on screen to print: an empty register, or a dynamic another copy deleted.
    const ado::RecordsetPtr tabela = var_Tabela_Principal;
    if (!tabela || !Registro_Existe(tabela)) return;
    const QString nome = tabela->Fields("Dinâmica").Value().toString();
    // Not const because the loop below inserts into it. It runs from the end, so each insertion
    // shifts only characters already visited: "a", LF, "b" becomes "a", CR LF, "b", while an
    // existing CR LF stays as it is.
    QString materiais = tabela->Fields("Materiais").Value().toString();
    const QString tipo = tabela->Fields("Tipo_Dinâmica").Value().toString();
    const QString instruções = tabela->Fields("Instruções").Value().toString();
    // The box stores its lines with a line feed alone; the paragraph wrapper breaks at a carriage
    // return (and skips the line feed after it).
    for (qsizetype i = materiais.size() - 1; i >= 0; --i)
      if (materiais.at(i) == u'\n' && (i == 0 || materiais.at(i - 1) != u'\r')) materiais.insert(i, u'\r');

    const bool feito = Gera_Relatório(this, QStringLiteral("Impressão de Dinâmica"), [&] {
      cmdImpressão->setEnabled(false);
      Imprime(QStringLiteral("DINÂMICA ............: ") + nome, 0, false);
      Imprime(QString(), 0, false);
      Edita_Parágrafo(QStringLiteral("MATERIAIS NECESSÁRIOS: ") + materiais, 135, true, false);
      Imprime(QString(), 0, false);
      Imprime(QStringLiteral("TIPO DA DINÂMICA ....: ") + Frase_do_Tipo(tipo), 0, false);
      Imprime(QString(), 0, false);
      Centraliza_Relatório(QStringLiteral("INSTRUÇÕES:"), false);
      // Each paragraph is wrapped on its own, and an empty line follows only those ended by a
      // break, so the last one adds no blank line unless the text ends in a break.
      for (const Parágrafo& parágrafo : Parágrafos_das_Instruções(instruções)) {
        Edita_Parágrafo(parágrafo.texto, 135, true, false);
        if (parágrafo.quebra) Imprime(QString(), 0, false);
      }
    });
    // When no report was made the window stays open; it closes below only after a finished one.
    if (!feito) return;
    cmdImpressão->setEnabled(true);
    cmdSair_Click();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdImpressão_Click"));
  }
}

// ---- Closing ----

void frmDinâmica::Form_Unload(bool& Cancel) {
  try {
    // Closed by its window box in the middle of an operation: nothing typed is kept.
    Descarta_Edição();
    // The typed data is dropped before the transaction is finished, so the edit is no longer
    // pending when it ends.
    Finaliza_Transação();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdSair_Click"));
  }
  // Outside the try block, so the base class still does its own closing after an error handled
  // above.
  Janela_Cadastro::Form_Unload(Cancel);
}
