/*
 * Edits the rows of tblCritério_de_Consulta, each of which ties a user and a table to three of
 * that table's fields. The base class Janela_Cadastro supplies the buttons and the shared steps of
 * showing, locking, finishing and cancelling, while this code fills the lists and moves values
 * between them and the row. The three field lists depend on the chosen table, so Monta_Campos must
 * fill them before a stored field can be selected. Fields are stored as ordinals, not names. A row
 * can be altered or deleted only by the user it belongs to.
 */
#include "search/frmCritério_de_Consulta.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdint>

#include "database/esquema.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/sortedlist.h"
#include "platform/text/vb.h"
#include "search/itens_campo.h"
#include "shared/cadastro.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/mensagens.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const QString Nome_Janela = QStringLiteral("frmCritério_de_Consulta");
const QString Tabela = QStringLiteral("tblCritério_de_Consulta");
// The same texts are shown in titles and compared with var_Operação_Atual: cmdOk_Click adds a row
// only under Inclusão, and cboTabela_Validate rebuilds the field lists only under Inclusão or
// Alteração.
const QString Inclusão = QStringLiteral("Inclusão");
const QString Alteração = QStringLiteral("Alteração");
const QString Exclusão = QStringLiteral("Exclusão");

// The width of a field item's name.
constexpr int Largura_Item = 60;
// The lengths of the Tabela and Usuário columns.
constexpr int Tamanho_Tabela = 50;
constexpr int Tamanho_Usuário = 20;

// "#,#": digit groups, and nothing at all for 0.
QString Código_Formatado(std::int32_t código) { return código == 0 ? QString() : vb::FormatNumberBR(código); }

// A row that cannot be read gives 0, which Código_Formatado shows as nothing, so the title simply
// ends without a number.
std::int32_t Código_Atual() {
  return Registro_Legível(var_Tabela_Principal)
             ? var_Tabela_Principal->Fields("Código_Critério_de_Consulta").Value().toInt()
             : 0;
}

// The ordinal of the list's chosen field; 0 when none is chosen.
int Ordinal_Escolhido(const desktop::SortedList& lista) { return Ordinal_Campo(lista.Text(), Largura_Item); }

// An item's place in the list need not equal its field ordinal, so the ordinal is read from each
// item in turn: the one carrying ordinal 3 may stand at index 0. When none matches, the list is
// left as it was.
void Escolhe_Ordinal(desktop::SortedList& lista, int ordinal) {
  for (int i = 0; i < lista.ListCount(); ++i) {
    if (Ordinal_Campo(lista.List(i), Largura_Item) != ordinal) continue;
    lista.setListIndex(i);
    return;
  }
}

// Raises Cancel but does not lower it, so callers can test it straight afterwards to see whether
// the check passed.
void Lista_Obrigatória(const desktop::SortedList& lista, bool& Cancel) {
  if (lista.ListIndex() >= 0) return;
  Mensagem(10);
  Cancel = true;
}

}  // namespace

frmCritério_de_Consulta::frmCritério_de_Consulta(QWidget* parent)
    : Janela_Cadastro(Nome_Janela, QStringLiteral("Critério de Consulta"), true, parent) {
  setHelpTopic(QStringLiteral("Critério de Consulta"));

  fraCritério_de_Consulta = new QGroupBox(this);
  fraCritério_de_Consulta->setObjectName(QStringLiteral("fraCritério_de_Consulta"));
  // The four lists are children of the frame and share the fixed font, which the width worked out
  // below relies on.
  auto lista = [this](const QString& nome) {
    auto* l = new desktop::SortedList(fraCritério_de_Consulta);
    l->setObjectName(nome);
    l->setFont(desktop::FixedFont());
    return l;
  };
  cboTabela = lista(QStringLiteral("cboTabela"));
  cboCampo_de_Pesquisa = lista(QStringLiteral("cboCampo_de_Pesquisa"));
  cboPrimeiro_Campo_de_Consulta = lista(QStringLiteral("cboPrimeiro_Campo_de_Consulta"));
  cboSegundo_Campo_de_Consulta = lista(QStringLiteral("cboSegundo_Campo_de_Consulta"));
  txtUsuário = new QLineEdit(fraCritério_de_Consulta);
  txtUsuário->setObjectName(QStringLiteral("txtUsuário"));
  txtUsuário->setFont(desktop::FixedFont());
  desktop::SetMaxLength(txtUsuário, Tamanho_Usuário);
  // It only shows whose row it is.
  txtUsuário->setReadOnly(true);

  // A whole field item in sight.
  const QFontMetrics medida(desktop::FixedFont());
  // Room for 66 characters: the 60 of the field's name and six more for the rest of the item and
  // the box.
  const int largura_lista = medida.horizontalAdvance(QString(Largura_Item + 6, u'M'));
  for (desktop::SortedList* l :
       {cboTabela, cboCampo_de_Pesquisa, cboPrimeiro_Campo_de_Consulta, cboSegundo_Campo_de_Consulta})
    l->setMinimumWidth(largura_lista);

  auto* campos = new QGridLayout(fraCritério_de_Consulta);
  campos->addWidget(new QLabel(QStringLiteral("Tabela:")), 0, 0);
  campos->addWidget(cboTabela, 0, 1);
  campos->addWidget(new QLabel(QStringLiteral("Campo de Pesquisa:")), 1, 0);
  campos->addWidget(cboCampo_de_Pesquisa, 1, 1);
  campos->addWidget(new QLabel(QStringLiteral("Primeiro Campo de Consulta:")), 2, 0);
  campos->addWidget(cboPrimeiro_Campo_de_Consulta, 2, 1);
  campos->addWidget(new QLabel(QStringLiteral("Segundo Campo de Consulta:")), 3, 0);
  campos->addWidget(cboSegundo_Campo_de_Consulta, 3, 1);
  campos->addWidget(new QLabel(QStringLiteral("Usuário:")), 4, 0);
  campos->addWidget(txtUsuário, 4, 1, Qt::AlignLeft);
  txtUsuário->setMinimumWidth(medida.horizontalAdvance(QString(Tamanho_Usuário + 2, u'M')));

  auto* comandos = new QHBoxLayout;
  // These buttons are not created here; they come from the base class and are just placed in the
  // row.
  for (QPushButton* b : {cmdInclusão, cmdAlteração, cmdExclusão, cmdLocaliza, cmdMovimenta_Registro[1],
                         cmdMovimenta_Registro[2], cmdOk, cmdCancelar, cmdSair})
    comandos->addWidget(b);
  auto* janela = new QVBoxLayout(this);
  janela->addWidget(fraCritério_de_Consulta);
  janela->addLayout(comandos);

  // The commands that browse, the lists in the order they are filled in, then the rest.
  QWidget* anterior = nullptr;
  for (QWidget* controle : std::initializer_list<QWidget*>{
           cmdAlteração, cmdExclusão, cmdLocaliza, cmdMovimenta_Registro[1], cmdMovimenta_Registro[2], cboTabela,
           cboCampo_de_Pesquisa, cboPrimeiro_Campo_de_Consulta, cboSegundo_Campo_de_Consulta, cmdOk, cmdCancelar,
           cmdSair, cmdInclusão, txtUsuário}) {
    // Each control is linked to the one before it. The first has none, hence the null test.
    if (anterior) setTabOrder(anterior, controle);
    anterior = controle;
  }

  SetValidate(cboTabela, [this](bool& Cancel) { cboTabela_Validate(Cancel); });
  SetValidate(cboCampo_de_Pesquisa, [this](bool& Cancel) { cboCampo_de_Pesquisa_Validate(Cancel); });
  SetValidate(cboPrimeiro_Campo_de_Consulta,
              [this](bool& Cancel) { cboPrimeiro_Campo_de_Consulta_Validate(Cancel); });
  SetValidate(cboSegundo_Campo_de_Consulta, [this](bool& Cancel) { cboSegundo_Campo_de_Consulta_Validate(Cancel); });
}

// ---- Opening and showing ----

void frmCritério_de_Consulta::Form_Load() {
  try {
    Abre_Cadastro(true);
    cmdAlteração->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Form_Load"));
  }
}

void frmCritério_de_Consulta::Abre_Tabelas() {
  try {
    var_Tabela_Principal = ado::make_recordset();
    Abre_Tabela(Tabela);
    // The count guards MoveFirst, which in ADO is an error on an empty recordset.
    if (Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) != 0) var_Tabela_Principal->MoveFirst();
    // The tables of the main database, once per opening.
    if (cboTabela->ListCount() == 0) {
      ado::Tables& tabelas = var_Catálogo->Tables();
      const int quantidade = tabelas.Count();
      for (int i = 0; i < quantidade; ++i) {
        const QString nome = tabelas(i)->Name();
        // Tables without the "tbl" prefix, in whatever case, are not offered.
        if (vb::LCase(vb::Left(nome, 3)) != QStringLiteral("tbl")) continue;
        // Mid counts from 1, so starting at 4 drops the prefix: "tblPergunta" is listed as
        // "Pergunta". Monta_Campos puts "tbl" back to open the table.
        cboTabela->AddItem(vb::Left(vb::Mid(nome, 4), Tamanho_Tabela));
      }
    }
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Abre_Tabelas"));
  }
}

void frmCritério_de_Consulta::Exibir_Campos() {
  try {
    // Either base class step can end the display here, before a field of the row is read.
    if (!Inicia_Exibição() || Exibe_Sem_Registro()) return;
    Mostra_Campos();
    Mostra_Título(Título_Operação());
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Exibir_Campos"));
  }
}

void frmCritério_de_Consulta::Mostra_Campos() {
  const ado::RecordsetPtr tabela = var_Tabela_Principal;
  const QString nome = tabela->Fields("Tabela").Value().toString();
  // The stored name is trimmed, cut to the column's length and put in lower case, so that it meets
  // its list entry whatever the case of either.
  const QString procurada = vb::LCase(vb::Left(vb::Trim(nome), Tamanho_Tabela));
  // Cleared first: if the stored table is no longer in the list, nothing stays selected, instead
  // of the previous row's table.
  cboTabela->setCurrentIndex(-1);
  for (int i = 0; i < cboTabela->ListCount(); ++i) {
    if (vb::LCase(vb::Left(cboTabela->List(i), Tamanho_Tabela)) != procurada) continue;
    cboTabela->setListIndex(i);
    break;
  }
  // Must come before the three selections below, which search the lists this call fills.
  Monta_Campos(vb::Trim(nome));
  Escolhe_Ordinal(*cboCampo_de_Pesquisa, tabela->Fields("Campo_de_Pesquisa").Value().toInt());
  Escolhe_Ordinal(*cboPrimeiro_Campo_de_Consulta, tabela->Fields("Primeiro_Campo_de_Consulta").Value().toInt());
  Escolhe_Ordinal(*cboSegundo_Campo_de_Consulta, tabela->Fields("Segundo_Campo_de_Consulta").Value().toInt());
  txtUsuário->setText(vb::Trim(tabela->Fields("Usuário").Value().toString()));
  var_Tabela_Exibida = nome;
}

void frmCritério_de_Consulta::Monta_Campos(const QString& tabela) {
  cboCampo_de_Pesquisa->Clear();
  cboPrimeiro_Campo_de_Consulta->Clear();
  cboSegundo_Campo_de_Consulta->Clear();
  // Noted before the checks that can end the method, so a table that is missing or fails to open
  // still counts as the one the lists, now empty, belong to. cboTabela_Validate compares against
  // this name.
  Tabela_dos_Campos = tabela;
  // A table dropped since the row was saved has no fields to offer.
  if (tabela.isEmpty() || !Tabela_Existe(QStringLiteral("tbl") + tabela)) return;
  Abre_Tabela_Pesquisa(QStringLiteral("tbl") + tabela);
  // If the table did not open there are no fields to read, and the three lists stay empty.
  if (var_Tabela_Pesquisa->State() != ado::adStateOpen) return;
  ado::Fields& campos = var_Tabela_Pesquisa->Fields();
  const int quantidade = campos.Count();
  for (int i = 0; i < quantidade; ++i) {
    // The item carries the field's position along with its name, and the same item goes into all
    // three lists. Ordinal_Campo later reads the position back, so both calls must use the same
    // width.
    const QString item = Item_Campo(var_Tabela_Pesquisa->Fields(i).Name(), i, Largura_Item);
    cboCampo_de_Pesquisa->AddItem(item);
    cboPrimeiro_Campo_de_Consulta->AddItem(item);
    cboSegundo_Campo_de_Consulta->AddItem(item);
  }
}

QString frmCritério_de_Consulta::Título_Operação() const {
  return var_Operação_Atual + QStringLiteral(" do Critério de Consulta ") + Código_Formatado(Código_Atual());
}

bool frmCritério_de_Consulta::De_Outro_Usuário() const {
  // Reads the current row, so callers first make sure that it exists. Spaces at the ends and case
  // are ignored: "ANA " and "ana" are the same user.
  const QString dono = var_Tabela_Principal->Fields("Usuário").Value().toString();
  return vb::LCase(vb::Trim(dono)) != vb::LCase(vb::Trim(var_Usuário_Atual));
}

// ---- The operations ----

void frmCritério_de_Consulta::cmdInclusão_Click() {
  try {
    // The right is checked before the transaction starts, so a refusal leaves nothing open.
    if (!var_Permite_Inclusão) {
      Mensagem(4);
      return;
    }
    Inicia_Transação();
    var_Operação_Atual = Inclusão;
    // The title carries no code, since the new row does not exist yet: cmdOk_Click adds it after
    // the confirmation.
    setWindowTitle(var_Operação_Atual + QStringLiteral(" do Critério de Consultas"));
    Limpar_Campos(*this);
    Habilitar_Comandos(*this);
    cboTabela->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdInclusão_Click"));
  }
}

void frmCritério_de_Consulta::cmdAlteração_Click() {
  try {
    if (!var_Permite_Alteração) {
      Mensagem(4);
      return;
    }
    const ado::RecordsetPtr tabela = var_Tabela_Principal;
    // The checks run from right to existence to owner, and the lock comes last. De_Outro_Usuário
    // reads the row, so it must not come before this test.
    if (Lastrec(tabela->Source(), var_Conexão_Principal) == 0 || !Registro_Existe(tabela)) {
      Mensagem(22);
      // The row on screen may have gone with another copy of the program.
      if (!Sem_Registro_Atual()) Exibir_Campos();
      return;
    }
    if (De_Outro_Usuário()) {
      Mensagem(31);
      return;
    }
    // When the operation cannot begin, the window stays as it was, with its title and commands
    // unchanged.
    if (!Inicia_Operação(tabela)) return;
    // The lock read the row as it is stored now: another copy may have saved it since.
    Mostra_Campos();
    var_Operação_Atual = Alteração;
    setWindowTitle(Título_Operação());
    Habilitar_Comandos(*this);
    cboTabela->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdAlteração_Click"));
  }
}

void frmCritério_de_Consulta::cmdExclusão_Click() {
  try {
    if (!var_Permite_Exclusão) {
      Mensagem(4);
      return;
    }
    const ado::RecordsetPtr tabela = var_Tabela_Principal;
    if (Lastrec(tabela->Source(), var_Conexão_Principal) == 0 || !Registro_Existe(tabela)) {
      Mensagem(23);
      if (!Sem_Registro_Atual()) Exibir_Campos();
      return;
    }
    // Same order of checks as in an alteration, with message 32 for a row that belongs to someone
    // else.
    if (De_Outro_Usuário()) {
      Mensagem(32);
      return;
    }
    // The rest of the deletion is left to the base class; this window supplies the title, as a
    // function, because its wording and code are its own.
    Exclusão_Confirmada(tabela, [this] { setWindowTitle(Título_Operação()); });
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdExclusão_Click"));
  }
}

void frmCritério_de_Consulta::cmdOk_Click() {
  try {
    // A call that arrives while the button is disabled does nothing, so nothing is saved outside
    // an operation that offers OK.
    if (!cmdOk->isEnabled()) return;
    // A row names its table: none chosen, nothing is written.
    if (cboTabela->ListIndex() < 0) {
      Mensagem(10);
      cboTabela->setFocus();
      return;
    }
    // Nor is a field nobody chose: a field list without a choice stores nothing.
    for (desktop::SortedList* lista :
         {cboCampo_de_Pesquisa, cboPrimeiro_Campo_de_Consulta, cboSegundo_Campo_de_Consulta}) {
      if (lista->ListIndex() >= 0) continue;
      Mensagem(10);
      lista->setFocus();
      return;
    }
    Transformar_Campos(*this);
    const ado::RecordsetPtr tabela = var_Tabela_Principal;
    if (Confirma(*this)) {
      // An inclusion needs a new row to write to. In an alteration the values go to the current
      // row, which cmdAlteração_Click locked.
      if (var_Operação_Atual == Inclusão) tabela->AddNew();
      tabela->Fields("Tabela").setValue(vb::Left(cboTabela->Text(), Tamanho_Tabela));
      // Whoever saves becomes the owner. In an alteration this is the user already stored, since
      // rows of others are turned away beforehand.
      tabela->Fields("Usuário").setValue(var_Usuário_Atual);
      // What is stored is the field's position in its table, so a change in the order of that
      // table's columns would make existing rows point to other fields.
      tabela->Fields("Campo_de_Pesquisa").setValue(Ordinal_Escolhido(*cboCampo_de_Pesquisa));
      tabela->Fields("Primeiro_Campo_de_Consulta").setValue(Ordinal_Escolhido(*cboPrimeiro_Campo_de_Consulta));
      tabela->Fields("Segundo_Campo_de_Consulta").setValue(Ordinal_Escolhido(*cboSegundo_Campo_de_Consulta));
      Grava(tabela, false);
      // A second row for the same table and user was refused: it goes with the table.
      if (var_Duplicidade_Exibida) Abre_Tabelas();
      // Lowered after each save, so that a refusal met now does not reopen the table on the next
      // one.
      var_Duplicidade_Exibida = false;
    } else {
      Descarta_Edição();
    }
    // Runs after a save as well as after a refused confirmation, so both paths end the operation
    // the same way.
    Conclui_Operação(tabela);
    // After a save the window browses the whole table again.
    Fecha_Pesquisa_Ativa();
    Exibir_Campos();
    Habilitar_Comandos(*this);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdOk_Click"));
  }
}

void frmCritério_de_Consulta::cmdCancelar_Click() {
  try {
    Habilitar_Comandos(*this);
    Cancela_Operação(var_Tabela_Principal);
    // Comes last because a disabled button cannot take the focus; the commands have to be switched
    // back first.
    cmdAlteração->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdCancelar_Click"));
  }
}

// ---- Field checks ----

void frmCritério_de_Consulta::cboTabela_Validate(bool& Cancel) {
  try {
    Lista_Obrigatória(*cboTabela, Cancel);
    // Without a chosen table there is no name to build field lists from, so the lists are left as
    // they are.
    if (Cancel) return;
    const QString escolhida = vb::Trim(cboTabela->Text());
    // The field lists are rebuilt only for a table other than the one whose fields they hold, in an
    // inclusion as in an alteration: a visit that keeps the table keeps the fields chosen.
    const bool editando = var_Operação_Atual == Inclusão || var_Operação_Atual == Alteração;
    // While merely browsing, the lists are left to Mostra_Campos. In an edit, going from
    // "Pergunta" to another table empties and refills all three, which drops the fields chosen
    // before.
    if (editando && vb::LCase(escolhida) != vb::LCase(Tabela_dos_Campos)) Monta_Campos(escolhida);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cboTabela_Validate"));
  }
}

void frmCritério_de_Consulta::cboCampo_de_Pesquisa_Validate(bool& Cancel) {
  Lista_Obrigatória(*cboCampo_de_Pesquisa, Cancel);
}

void frmCritério_de_Consulta::cboPrimeiro_Campo_de_Consulta_Validate(bool& Cancel) {
  Lista_Obrigatória(*cboPrimeiro_Campo_de_Consulta, Cancel);
  // OK is offered once this list has a choice, though the second field may still be open;
  // cmdOk_Click holds the save back until that one is chosen too.
  if (!Cancel) Habilitar_Botão_OK(*this);
}

void frmCritério_de_Consulta::cboSegundo_Campo_de_Consulta_Validate(bool& Cancel) {
  Lista_Obrigatória(*cboSegundo_Campo_de_Consulta, Cancel);
}
