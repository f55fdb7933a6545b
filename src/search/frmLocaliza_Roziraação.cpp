/*
 * Lets the user search one table by one condition and choose a row from the hits, shown fourteen
 * at a time. Form_Load fills the field lists and the starting choices; the handlers of the lists
 * and boxes keep the condition in shared variables and on the status line; cmdOk_Click turns it
 * into SQL and opens the result in the shared var_Tabela_Dynaset. Rows are addressed by their
 * position in that result: the paging buttons go on from the first and last positions on screen,
 * and a click finds its row through Posição_Linha. The outcome goes back in shared variables, with
 * the result standing on the chosen row in an ordinary search. In selection mode the candidates
 * are found beforehand, and only the chosen code is handed back.
 */
#include "search/frmLocaliza_Roziraação.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/desktop/controls.h"
#include "platform/desktop/datebox.h"
#include "platform/desktop/flexgrid.h"
#include "platform/desktop/numberbox.h"
#include "platform/desktop/pointer.h"
#include "platform/desktop/sortedlist.h"
#include "platform/text/vb.h"
#include "search/itens_campo.h"
#include "shared/cadastro.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/grade.h"
#include "shared/literal.h"
#include "shared/localiza.h"
#include "shared/mensagens.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const QString Nome_Janela = QStringLiteral("frmLocaliza_Roziraação");
const QString Processamento = QStringLiteral("Ícones\\Processamento.Ico");
const QString Desenvolvedor = QStringLiteral("Rezozadu Vodiri");
const QString Próximos = QStringLiteral("Navegando Próximos 14");
const QString Últimos = QStringLiteral("Navegando Últimos 14");
// The grid's 15 rows (the heading and these fourteen), the captions of the paging buttons and the
// numbering of the lookup's slots from 1 to 14 all rest on this figure, so it cannot be changed
// alone.
constexpr int Linhas_Página = 14;
constexpr int Largura_Código = 90;

// Same order as Legendas, and the index is also that of the option button: button 3 stands for
// ">=", button 6 for "Like". The entries go into the SQL as they are, and other code compares
// var_Operador with the exact text "Like".
const char* const Operadores[7] = {"=", "<>", ">", ">=", "<", "<=", "Like"};
const char* const Legendas[7] = {"&= a...", "<> &de...", "> &que...", ">= &a...", "< q&ue...", "<= a&...",
                                 "&Em qualquer posição..."};

// Names three columns, parted by "|". The fourth, which holds the code, gets its blank heading and
// its width in Aplica_Formato.
QString Cabeçalho() {
  return QStringLiteral("<Roziraação localizada no banco de dados...      |<1º. campo a ser ") +
         QStringLiteral("mostrado...  |<2º. campo a ser mostrado... ");
}

// Cut or padded with blanks to exactly `largura` characters.
QString Ajusta(const QString& texto, int largura) {
  return texto.size() >= largura ? texto.left(largura) : texto + vb::Space(largura - texto.size());
}

// A number as the SQL text and the status line write it: no thousands separators, "." before
// any decimals.
QString Número_SQL(double valor) { return QString::number(valor, 'g', 15); }

// A value as the grid and the status line show it.
QString Texto_Valor(const QVariant& valor) {
  if (!valor.isValid() || valor.isNull()) return QString();
  switch (valor.typeId()) {
    case QMetaType::QString:
      return valor.toString();
    case QMetaType::Int:
      return QString::number(valor.toInt());
    case QMetaType::Bool:
      return vb::BoolText(valor.toBool());
    case QMetaType::Double:
    case QMetaType::Float: {
      // Fifteen significant digits drop the noise of binary fractions: 0.1 + 0.2 shows as "0,3".
      // The comma is for display, so this text must not go into a query; Número_SQL writes that
      // one.
      QString texto = QString::number(valor.toDouble(), 'g', 15);
      return texto.replace(u'.', u',');
    }
    case QMetaType::QDate:
      return vb::FormatDate(valor.toDate());
    case QMetaType::QDateTime: {
      const QDateTime quando = valor.toDateTime();
      // A date and a time share one type, so the value itself tells which was meant. Midnight
      // shows the date alone; 30 December 1899, day zero of OLE Automation dates, shows the time
      // alone. The midnight test comes first, so day zero at midnight shows as a date.
      if (quando.time() == QTime(0, 0)) return vb::FormatDate(quando.date());
      if (quando.date() == QDate(1899, 12, 30)) return vb::FormatTime(quando.time());
      return vb::FormatDateTime(quando);
    }
    default:
      return valor.toString();
  }
}

// Tells a row that has been deleted from a real failure. The callers pass over the first and throw
// the second on.
bool Sumiu(const vb::Error& e) { return e.number == ado::adErrNoCurrentRecord; }

// Leaves the result past its last row, which takes a step onto that row first. An empty result has
// no row to step onto and is left as it is.
void Posiciona_Após_Fim() {
  const long total = var_Tabela_Dynaset->RecordCount();
  if (total == 0) return;
  var_Tabela_Dynaset->setAbsolutePosition(total);
  var_Tabela_Dynaset->MoveNext();
}

}  // namespace

frmLocaliza_Roziraação::frmLocaliza_Roziraação(QWidget* parent) : desktop::Form(Nome_Janela, parent) {
  setHelpTopic(QStringLiteral("Consulta"));
  setWindowTitle(QStringLiteral("Localizar..."));
  auto nomeia = [](auto* controle, const QString& nome) {
    controle->setObjectName(nome);
    return controle;
  };
  auto lista = [&](QWidget* quadro, const QString& nome) {
    auto* l = nomeia(new desktop::SortedList(quadro), nome);
    l->setFont(desktop::FixedFont());
    return l;
  };

  Frame1 = nomeia(new QGroupBox(QStringLiteral("Selecione o campo que deseja pesquisar no banco de dados:"), this),
                  QStringLiteral("Frame1"));
  cboCampo_de_Pesquisa = lista(Frame1, QStringLiteral("cboCampo_de_Pesquisa"));
  Frame2 = nomeia(new QGroupBox(QStringLiteral("Selecione os campos a serem mostrados nesta tela de consulta:"), this),
                  QStringLiteral("Frame2"));
  cboCampo_a_Ser_Mostrado = lista(Frame2, QStringLiteral("cboCampo_a_Ser_Mostrado"));
  cboCampo_a_Ser_Mostrado_2 = lista(Frame2, QStringLiteral("cboCampo_a_Ser_Mostrado_2"));

  fraCondição = nomeia(new QGroupBox(QStringLiteral("Condição de pesquisa a ser efetuada:"), this),
                       QStringLiteral("fraCondição"));
  for (int i = 0; i < 7; ++i) {
    optOpção[i] = nomeia(new QRadioButton(QString::fromUtf8(Legendas[i]), fraCondição),
                         desktop::ArrayName(QStringLiteral("optOpção"), i));
    // "clicked" comes from the user's action and not from setChecked, so optOpção_Click can set
    // the buttons itself without being called again.
    connect(optOpção[i], &QRadioButton::clicked, this, [this, i] { optOpção_Click(i); });
  }

  fraGrupo = nomeia(new QGroupBox(QStringLiteral("Digite a informação que será pesquisada no banco de dados:"), this),
                    QStringLiteral("fraGrupo"));
  txtConteúdo = nomeia(new QLineEdit(fraGrupo), QStringLiteral("txtConteúdo"));
  txtConteúdo->setFont(desktop::FixedFont());
  desktop::SetMaxLength(txtConteúdo, 100);
  nbConteúdo = nomeia(new desktop::NumberBox(fraGrupo), QStringLiteral("nbConteúdo"));
  nbConteúdo->setFont(desktop::FixedFont());
  nbConteúdo->setMinValue(0);
  nbConteúdo->setMaxValue(999999999);
  dbConteúdo = nomeia(new desktop::DateBox(fraGrupo), QStringLiteral("dbConteúdo"));
  dbConteúdo->setFont(desktop::FixedFont());
  optConteúdo[0] = nomeia(new QRadioButton(QStringLiteral("Verdadeiro"), fraGrupo),
                          desktop::ArrayName(QStringLiteral("optConteúdo"), 0));
  optConteúdo[1] = nomeia(new QRadioButton(QStringLiteral("Falso"), fraGrupo),
                          desktop::ArrayName(QStringLiteral("optConteúdo"), 1));

  Label2 = nomeia(new QLabel(QStringLiteral("Pesquisando por..."), this), QStringLiteral("Label2"));
  lblPesquisa = nomeia(new QLabel(this), QStringLiteral("lblPesquisa"));
  lblPesquisa->setFont(desktop::FixedFont());
  // The label repeats what the user types. Left to detect the format itself, it would take text
  // such as "<b>" for markup and not show it.
  lblPesquisa->setTextFormat(Qt::PlainText);
  lblPesquisa->setMinimumWidth(1);
  // With the width ignored, a long search text is cut at the label's edge and does not widen the
  // window.
  lblPesquisa->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  flxLocaliza = nomeia(new desktop::FlexGrid(this), QStringLiteral("flxLocaliza"));
  flxLocaliza->setFont(desktop::FixedFont());
  flxLocaliza->setRows(15);
  flxLocaliza->setCols(4);
  flxLocaliza->setFormatString(Cabeçalho());
  flxLocaliza->setColWidth(3, Largura_Código);
  // The whole page of fourteen rows in sight.
  flxLocaliza->setMinimumHeight(flxLocaliza->horizontalHeader()->sizeHint().height() +
                                Linhas_Página * flxLocaliza->verticalHeader()->defaultSectionSize() +
                                2 * flxLocaliza->frameWidth());
  desktop::SetEnterPassesThrough(flxLocaliza, true);
  flxLocaliza->onClick = [this] { flxLocaliza_Click(); };
  flxLocaliza->onKeyPress = [this](int& KeyAscii) { flxLocaliza_KeyPress(KeyAscii); };

  auto botão = [&](const QString& texto, const QString& nome) { return nomeia(new QPushButton(texto, this), nome); };
  cmdOk = botão(QStringLiteral("&OK"), QStringLiteral("cmdOk"));
  cmdPróximos_14 = botão(QStringLiteral("Pró&ximos 14"), QStringLiteral("cmdPróximos_14"));
  cmdÚltimos_14 = botão(QStringLiteral("Ú&ltimos 14"), QStringLiteral("cmdÚltimos_14"));
  cmdSair = botão(QStringLiteral("&Sair"), QStringLiteral("cmdSair"));
  // In a Qt dialog an auto-default button is pressed by Enter from another control. Here Enter
  // belongs to the controls, above all to the grid, where it chooses the row.
  for (QPushButton* b : {cmdOk, cmdPróximos_14, cmdÚltimos_14, cmdSair}) b->setAutoDefault(false);

  // Layout.
  auto* campo = new QVBoxLayout(Frame1);
  campo->addWidget(cboCampo_de_Pesquisa);
  auto* mostrados = new QVBoxLayout(Frame2);
  mostrados->addWidget(cboCampo_a_Ser_Mostrado);
  mostrados->addWidget(cboCampo_a_Ser_Mostrado_2);
  auto* condição = new QGridLayout(fraCondição);
  // Fills four rows downward, then a second column: button 5 goes to row 1, column 1.
  for (int i = 0; i < 7; ++i) condição->addWidget(optOpção[i], i % 4, i / 4);
  auto* valor = new QVBoxLayout(fraGrupo);
  valor->addWidget(txtConteúdo);
  valor->addWidget(nbConteúdo);
  valor->addWidget(dbConteúdo);
  auto* simnão = new QHBoxLayout;
  simnão->addWidget(optConteúdo[0]);
  simnão->addWidget(optConteúdo[1]);
  simnão->addStretch();
  valor->addLayout(simnão);
  valor->addStretch();

  auto* janela = new QVBoxLayout(this);
  janela->addWidget(Frame1);
  janela->addWidget(Frame2);
  auto* meio = new QHBoxLayout;
  meio->addWidget(fraCondição);
  meio->addWidget(fraGrupo, 1);
  janela->addLayout(meio);
  auto* status = new QHBoxLayout;
  status->addWidget(Label2);
  status->addWidget(lblPesquisa, 1);
  janela->addLayout(status);
  janela->addWidget(flxLocaliza, 1);
  auto* botões = new QHBoxLayout;
  botões->addWidget(cmdOk);
  botões->addWidget(cmdPróximos_14);
  botões->addWidget(cmdÚltimos_14);
  botões->addStretch();
  botões->addWidget(cmdSair);
  janela->addLayout(botões);

  // Every column in sight.
  flxLocaliza->setMinimumWidth(flxLocaliza->horizontalHeader()->length() + 2 * flxLocaliza->frameWidth() +
                               flxLocaliza->verticalScrollBar()->sizeHint().width());

  // Handlers.
  cboCampo_de_Pesquisa->onClick = [this] { cboCampo_de_Pesquisa_Click(); };
  SetValidate(cboCampo_a_Ser_Mostrado, [this](bool& Cancel) { cboCampo_a_Ser_Mostrado_Validate(Cancel); });
  SetValidate(cboCampo_a_Ser_Mostrado_2, [this](bool& Cancel) { cboCampo_a_Ser_Mostrado_2_Validate(Cancel); });
  connect(txtConteúdo, &QLineEdit::textChanged, this, [this] { txtConteúdo_Change(); });
  connect(nbConteúdo, &QDoubleSpinBox::valueChanged, this, [this] { nbConteúdo_Change(); });
  connect(dbConteúdo, &QLineEdit::textChanged, this, [this] { dbConteúdo_Change(); });
  for (int i = 0; i < 2; ++i) connect(optConteúdo[i], &QRadioButton::clicked, this, [this, i] { optConteúdo_Click(i); });
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
  connect(cmdPróximos_14, &QPushButton::clicked, this, [this] { cmdPróximos_14_Click(); });
  connect(cmdÚltimos_14, &QPushButton::clicked, this, [this] { cmdÚltimos_14_Click(); });
  connect(cmdSair, &QPushButton::clicked, this, [this] { cmdSair_Click(); });

  // The value boxes share one place in the frame. They start hidden, and
  // cboCampo_de_Pesquisa_Click shows the one that suits the chosen field's type.
  for (QWidget* caixa : {static_cast<QWidget*>(txtConteúdo), static_cast<QWidget*>(nbConteúdo),
                         static_cast<QWidget*>(dbConteúdo), static_cast<QWidget*>(optConteúdo[0]),
                         static_cast<QWidget*>(optConteúdo[1])})
    caixa->hide();
}

// ---- Opening ----

void frmLocaliza_Roziraação::Form_Load() {
  // The order matters: the old result is dropped, the lists are filled and the grid cleared before
  // the defaults are chosen, and the names of the shown fields are taken from the lists once those
  // choices stand. The lookup's candidates come last, since clearing the grid would wipe them.
  try {
    var_Rotina_Atual = Nome_Janela;
    // The recordset is shared and may still hold an earlier search. It is closed first because ADO
    // refuses a new Source while a recordset is open. With no result open, the paging buttons and
    // an ordinary click have nothing to act on.
    if (!var_Tabela_Dynaset->Source().isEmpty()) {
      if (var_Tabela_Dynaset->State() == ado::adStateOpen) var_Tabela_Dynaset->Close();
      var_Tabela_Dynaset->setSource(QString());
    }
    setWindowIcon(QIcon());
    setWindowTitle(QStringLiteral("Localizar..."));

    desktop::SortedList* listas[] = {cboCampo_de_Pesquisa, cboCampo_a_Ser_Mostrado, cboCampo_a_Ser_Mostrado_2};
    for (auto* l : listas) l->Clear();
    ado::Fields& campos = var_Tabela_Pesquisa->Fields();
    for (int ordinal = 0; ordinal < campos.Count(); ++ordinal) {
      // The item carries the field's ordinal beside its name, because the search defaults are
      // stored as ordinals and Ordinal_Campo has to get them back from the list's text.
      const QString item = Item_Campo(campos.Item(ordinal).Name(), ordinal);
      for (auto* l : listas) l->AddItem(item);
    }

    Limpa_Grade();
    Cabeçalho_Padrão();
    Sombreia();

    // While this is set, cboCampo_de_Pesquisa_Click leaves the focus alone. That handler clears it
    // on its way out, so it covers a single run.
    var_Carregando = true;

    // The search defaults: the user's own, else those of the first user who has some for the
    // table. The audit table's register works on another database, where there are none.
    bool achou = false;
    long padrão[3] = {0, 0, 0};
    // Drops the first three characters of the table's name and keeps at most fifty of the rest:
    // "tblCliente" is looked up as "Cliente".
    const QString tabela = vb::Left(vb::Mid(var_Tabela_Pesquisa->Source(), 4), 50);
    const ado::RecordsetPtr critérios = var_Tabela_Critério_de_Consulta;
    if (var_Tabela_Principal->Source() != QStringLiteral("tblManutenção_Banco_de_Dados") &&
        critérios->State() == ado::adStateOpen) {
      if (critérios->Index() != QStringLiteral("idxTabela_Usuário")) critérios->setIndex(QStringLiteral("idxTabela_Usuário"));
      // Seek compares its values with the columns of the current index in order, here the table
      // and then the user. When nothing matches, the recordset is left at its end.
      critérios->Seek(QVariantList{tabela, var_Usuário_Atual}, ado::adSeekFirstEQ);
      achou = !critérios->EOF_();
      if (!achou) {
        // Looks for the first key at or after this table with a blank user, which is the table's
        // first user. If the table has no rows, the seek can land on the next table's, so the name
        // found is compared before it is accepted.
        critérios->Seek(QVariantList{tabela, QStringLiteral(" ")}, ado::adSeekAfterEQ);
        achou = !critérios->EOF_() && vb::Trim(critérios->Fields("Tabela").Value().toString()) == vb::Trim(tabela);
      }
      if (achou) {
        padrão[0] = critérios->Fields("Campo_de_Pesquisa").Value().toInt();
        padrão[1] = critérios->Fields("Primeiro_Campo_de_Consulta").Value().toInt();
        padrão[2] = critérios->Fields("Segundo_Campo_de_Consulta").Value().toInt();
      }
    }
    if (achou) {
      for (int k = 0; k < 3; ++k) {
        auto* l = listas[k];
        // Stays -1 when no field has the stored ordinal any more. That list is then left without a
        // choice, which cmdOk_Click checks for the search field and Prepara_Leitura for the shown
        // ones.
        int escolha = -1;
        for (int i = 0; i < l->ListCount() && escolha < 0; ++i)
          if (Ordinal_Campo(l->List(i)) == padrão[k]) escolha = i;
        if (escolha >= 0) l->setListIndex(escolha);
      }
    } else if (cboCampo_de_Pesquisa->ListCount() > 0) {
      // Without defaults the lists take their first, second and third items, or the last one when
      // there are fewer: a table of two fields gives indexes 0, 1 and 1, a table of one gives 0, 0
      // and 0.
      cboCampo_de_Pesquisa->setListIndex(0);
      cboCampo_a_Ser_Mostrado->setListIndex(std::min(1, cboCampo_a_Ser_Mostrado->ListCount() - 1));
      cboCampo_a_Ser_Mostrado_2->setListIndex(cboCampo_a_Ser_Mostrado_2->ListCount() > 2 ? 2
                                                 : cboCampo_a_Ser_Mostrado_2->ListCount() - 1);
    }

    // One user starts with "Like" (6), the others with ">=" (3). The call also writes the status
    // line, so it comes after the search field is chosen.
    optOpção_Click(var_Usuário_Atual == Desenvolvedor ? 6 : 3);

    cmdÚltimos_14->setEnabled(false);
    cmdPróximos_14->setEnabled(false);
    var_Código_Escolhido = 0;
    var_Navegação.clear();
    // Trimmed: a lookup's pages read the fields by these names before any OK.
    var_Campo_a_Ser_Mostrado = Nome_Campo_Mostrado(cboCampo_a_Ser_Mostrado->Text());
    var_Campo_a_Ser_Mostrado_2 = Nome_Campo_Mostrado(cboCampo_a_Ser_Mostrado_2->Text());

    // A lookup's candidates; an ordinary search after a lookup lists none of them.
    var_Contador_Registros = 0;
    Posição_Linha.fill(0);
    Primeira_Posição = Última_Posição = 0;
    if (var_Modo_Seleção) {
      // The slots count from 1 and a zero code marks an empty one. Filled slots are packed
      // together: with slots 1 and 3 filled, the candidates stand in rows 1 and 2.
      for (int vaga = 1; vaga <= Linhas_Página; ++vaga) {
        if (var_Códigos_Encontrados[vaga] == 0) continue;
        ++var_Contador_Registros;
        flxLocaliza->setTextMatrix(var_Contador_Registros, 0, var_Descrições_Encontradas[vaga]);
        flxLocaliza->setTextMatrix(var_Contador_Registros, 3, QString::number(var_Códigos_Encontrados[vaga]));
        Posição_Linha[var_Contador_Registros] = var_Contador_Registros;
      }
      if (var_Contador_Registros > 0) {
        Primeira_Posição = 1;
        Última_Posição = var_Contador_Registros;
      }
      // Fewer than fourteen candidates are taken as the whole result, and paging stays off. With
      // fourteen there may be more, so the query still in var_Instrução_SQL is opened again;
      // Última_Posição is 14, and the next page starts at 15.
      if (var_Contador_Registros == Linhas_Página) {
        // Those fourteen are the result's first page: the next one begins at its fifteenth row.
        Abre_Tabela_Dynaset(var_Instrução_SQL, var_Conexão_Principal->ConnectionString());
        cmdPróximos_14->setEnabled(true);
      }
    }
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Form_Load"));
  }
}

// Writes the condition as it stands, with "Like" put into words: the field Nome, "Like" and
// "silva" give " Nome contém silva".
void frmLocaliza_Roziraação::Atualiza_Status() {
  QString linha = u' ' + var_Campo_de_Pesquisa + u' ';
  if (var_Operador != QStringLiteral("Like")) linha += var_Operador + u' ' + Texto_Valor(var_Conteúdo);
  else linha += QStringLiteral("contém ") + Texto_Valor(var_Conteúdo);
  lblPesquisa->setText(linha);
}

void frmLocaliza_Roziraação::optOpção_Click(int Index) {
  try {
    for (int i = 0; i < 7; ++i) {
      // Qt does not let the checked button of an exclusive group be unchecked by code, so the
      // exclusion is lifted while each button is set. It is restored at once for the user's own
      // clicks.
      optOpção[i]->setAutoExclusive(false);
      optOpção[i]->setChecked(i == Index);
      optOpção[i]->setAutoExclusive(true);
    }
    for (int i = 0; i < 7; ++i)
      if (optOpção[i]->isChecked()) {
        var_Operador = QString::fromUtf8(Operadores[i]);
        break;
      }
    Atualiza_Status();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("optOpção_Click"));
  }
}

// Sair closes the dialog from these lists too: the check lets its click through and changes nothing.
void frmLocaliza_Roziraação::cboCampo_a_Ser_Mostrado_Validate(bool&) {
  if (desktop::ButtonValue(cmdSair)) return;
  // Takes effect on the next page read, even without another OK: the query brings all the columns,
  // and Prepara_Leitura looks the names up again for each page.
  var_Campo_a_Ser_Mostrado = Nome_Campo_Mostrado(cboCampo_a_Ser_Mostrado->Text());
}

void frmLocaliza_Roziraação::cboCampo_a_Ser_Mostrado_2_Validate(bool&) {
  if (desktop::ButtonValue(cmdSair)) return;
  var_Campo_a_Ser_Mostrado_2 = Nome_Campo_Mostrado(cboCampo_a_Ser_Mostrado_2->Text());
}

// ---- The value box ----

frmLocaliza_Roziraação::Classe frmLocaliza_Roziraação::Classe_do_Campo(const QString& campo) const {
  // Sorts the field by its ADO type number. The class decides both which value box is shown and
  // how cmdOk_Click writes the value in SQL; a type not listed, or an empty name, has no box.
  if (campo.isEmpty()) return Classe::Nenhuma;
  switch (static_cast<int>(var_Tabela_Pesquisa->Fields(campo).Type())) {
    case 2: case 3: case 4: case 5: case 6: case 14: case 16: case 20: case 131: case 204: case 205:
      return Classe::Número;
    case 8: case 129: case 130: case 200: case 201: case 202: case 203:
      return Classe::Texto;
    case 7: case 133: case 134: case 135:
      return Classe::Data;
    case 11:
      return Classe::SimNão;
    default:
      return Classe::Nenhuma;
  }
}

void frmLocaliza_Roziraação::cboCampo_de_Pesquisa_Click() {
  try {
    for (QWidget* caixa : {static_cast<QWidget*>(nbConteúdo), static_cast<QWidget*>(txtConteúdo),
                           static_cast<QWidget*>(dbConteúdo), static_cast<QWidget*>(optConteúdo[0]),
                           static_cast<QWidget*>(optConteúdo[1])})
      caixa->hide();
    var_Campo_de_Pesquisa = Nome_Campo_Pesquisa(cboCampo_de_Pesquisa->Text());
    QWidget* foco = nullptr;
    switch (Classe_do_Campo(var_Campo_de_Pesquisa)) {
      case Classe::Número:
        nbConteúdo->show();
        foco = nbConteúdo;
        break;
      case Classe::Texto:
        txtConteúdo->show();
        foco = txtConteúdo;
        break;
      case Classe::Data:
        dbConteúdo->show();
        foco = dbConteúdo;
        break;
      case Classe::SimNão:
        optConteúdo[0]->show();
        optConteúdo[1]->show();
        foco = optConteúdo[1];
        break;
      case Classe::Nenhuma:
        break;
    }
    if (foco && !var_Carregando) foco->setFocus();
    Atualiza_Status();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cboCampo_de_Pesquisa_Click"));
  }
  // Outside the try block, so the flag is cleared after an error as well and the next choice moves
  // the focus again.
  var_Carregando = false;
}

void frmLocaliza_Roziraação::txtConteúdo_Change() {
  var_Conteúdo = txtConteúdo->text();
  Atualiza_Status();
}

void frmLocaliza_Roziraação::nbConteúdo_Change() {
  var_Conteúdo = nbConteúdo->Value();
  Atualiza_Status();
}

void frmLocaliza_Roziraação::dbConteúdo_Change() {
  // The text goes to the status line as typed, finished or not. cmdOk_Click checks it and writes
  // the date in the form the query needs.
  var_Conteúdo = dbConteúdo->IsEmpty() ? QStringLiteral("is null") : u'#' + dbConteúdo->Text() + u'#';
  Atualiza_Status();
}

void frmLocaliza_Roziraação::optConteúdo_Click(int) {
  // Both buttons lead here. The first one's state gives the value, so the index is not needed.
  var_Conteúdo = optConteúdo[0]->isChecked();
  Atualiza_Status();
}

// ---- The search ----

void frmLocaliza_Roziraação::Cabeçalho_Padrão() { Aplica_Formato(Cabeçalho()); }

// The paging buttons and the click in an ordinary search ask this before they touch the rows.
// Form_Load closes the old result, so it is false until an OK or a full page of lookup candidates
// opens a new one.
bool frmLocaliza_Roziraação::Resultado_Aberto() const {
  return var_Tabela_Dynaset->State() == ado::adStateOpen;
}

// Checks the input, builds the SQL for the field's class, opens the result and shows its first
// page. A single hit is chosen at once, and the dialog then closes without a click.
void frmLocaliza_Roziraação::cmdOk_Click() {
  const QString Procedimento = QStringLiteral("cmdOk_Click");
  try {
    // Nothing to search by: the defaults named a field the table no longer has.
    if (cboCampo_de_Pesquisa->ListIndex() < 0 || var_Campo_de_Pesquisa.isEmpty()) {
      Mensagem(10);
      cboCampo_de_Pesquisa->setFocus();
      return;
    }
    const Classe classe = Classe_do_Campo(var_Campo_de_Pesquisa);
    // The date box takes any text until it is checked here: no search on a text that is no date.
    if (classe == Classe::Data) {
      QString data = dbConteúdo->Text();
      if (!Calendário(data, 1, *this)) {
        dbConteúdo->setFocus();
        return;
      }
    }

    cmdÚltimos_14->setEnabled(true);
    cmdPróximos_14->setEnabled(true);
    if (!cmdOk->isEnabled()) return;

    var_Campo_a_Ser_Mostrado = Nome_Campo_Mostrado(cboCampo_a_Ser_Mostrado->Text());
    var_Campo_a_Ser_Mostrado_2 = Nome_Campo_Mostrado(cboCampo_a_Ser_Mostrado_2->Text());

    const QString tabela = var_Tabela_Pesquisa->Source();
    // All the columns are asked for, because the code is read as the second field (index 1) and
    // the shown fields may change between pages.
    const QString prefixo = QStringLiteral("Select * From ") + tabela + QStringLiteral(" Where ") +
                            var_Campo_de_Pesquisa + u' ';
    QString mostrado;
    // The value is read from its box again. After a change of field var_Conteúdo can still hold
    // what was entered for the former one, since it changes only when a box does.
    switch (classe) {
      case Classe::Número: {
        const double número = nbConteúdo->Value();
        var_Conteúdo = número;
        // For 12.5 and ">" on a field Preço the condition reads "Preço > 12.5". The comma that
        // Texto_Valor would write is not a decimal point in SQL.
        mostrado = Número_SQL(número);
        var_Instrução_SQL = prefixo + var_Operador + u' ' + mostrado;
        break;
      }
      case Classe::Texto: {
        const QString texto = txtConteúdo->text();
        var_Conteúdo = texto;
        mostrado = texto;
        // "Like" looks for the text anywhere in the field, so it stands between "%" signs, the
        // wildcard Jet takes through ADO: "silva" gives Like '%silva%'. The other operators
        // compare with the whole text in quotes.
        if (var_Operador != QStringLiteral("Like"))
          var_Instrução_SQL = prefixo + var_Operador + QStringLiteral(" '") + Literal(texto) + u'\'';
        else
          var_Instrução_SQL = prefixo + QStringLiteral("Like '%") + Literal_Like(texto) + QStringLiteral("%'");
        break;
      }
      case Classe::Data: {
        const QDate data = dbConteúdo->Value();
        if (data.isValid()) {
          // Jet reads a date between "#" signs with the month first, whatever the regional
          // settings: 5 March 2024 must go in as #3/5/2024#. Once the SQL is built, var_Conteúdo
          // is set again to the date in the form the user reads.
          var_Conteúdo = QStringLiteral("#%1/%2/%3#").arg(data.month()).arg(data.day()).arg(data.year(), 4, 10, QChar(u'0'));
          var_Instrução_SQL = prefixo + var_Operador + var_Conteúdo.toString();
          var_Conteúdo = u'#' + vb::FormatDate(data) + u'#';
        } else {
          var_Conteúdo = QStringLiteral("is null");
          // In SQL a comparison with Null is never true, so an empty date box asks for the empty
          // fields and the chosen operator is left out.
          var_Instrução_SQL = prefixo + QStringLiteral("is null");
        }
        mostrado = var_Conteúdo.toString();
        break;
      }
      case Classe::SimNão:
        var_Conteúdo = optConteúdo[0]->isChecked();
        mostrado = Texto_Valor(var_Conteúdo);
        // The query takes the value as Jet SQL writes it; the status line as the platform shows it.
        var_Instrução_SQL =
            prefixo + var_Operador + u' ' + (var_Conteúdo.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
        break;
      case Classe::Nenhuma:
        mostrado = Texto_Valor(var_Conteúdo);
        break;
    }

    lblPesquisa->setText(u' ' + var_Campo_de_Pesquisa + u' ' +
                         (var_Operador == QStringLiteral("Like") ? QStringLiteral("contém ") : var_Operador + u' ') +
                         mostrado);

    Esvazia_Linhas();
    flxLocaliza->setTextMatrix(1, 0, QStringLiteral("Pesquisando o banco de dados; aguarde..."));
    // Painted at once, because the window handles no events while the query opens and the notice
    // would otherwise not be seen.
    repaint();

    Abre_Tabela_Dynaset(var_Instrução_SQL, var_Conexão_Principal->ConnectionString());

    std::vector<Linha> página;
    bool mais = false;
    {
      desktop::BusyPointer ponteiro(Processamento);
      var_Contador_Registros = 0;
      Limpa_Grade();
      Cabeçalho_Padrão();
      // If nothing is found these stay at zero, which the paging buttons and flxLocaliza_Click
      // take as no place to go to. Positions left from the former search would point into the
      // wrong result.
      Posição_Linha.fill(0);
      Primeira_Posição = Última_Posição = 0;
      if (Resultado_Aberto()) {
        página = Lê_Página(1, +1);
        if (página.empty()) {
          Mostra_Nada_Encontrado();
        } else {
          // The counter goes up before it is used, so the first hit lands in row 1, under the
          // heading.
          for (const Linha& linha : página) Mostra_Linha(++var_Contador_Registros, linha);
          // Taken from the rows themselves, not counted, because deleted rows leave gaps: if row 4
          // is gone, the page holds positions 1 to 3 and 5 to 15, and the next one must begin at
          // 16.
          Primeira_Posição = página.front().posição;
          Última_Posição = página.back().posição;
          mais = Há_Linha_Além(Última_Posição, +1);
          // The result stands on the last row shown, or past its end when the page reached it.
          if (mais) var_Tabela_Dynaset->setAbsolutePosition(Última_Posição);
          else Posiciona_Após_Fim();
        }
      } else {
        Mostra_Nada_Encontrado();
      }
    }
    // A short page is the whole result. A full one leaves both buttons on; each finds out when
    // pressed whether there is anything in its direction, and turns itself off if not.
    if (var_Contador_Registros < Linhas_Página) {
      cmdÚltimos_14->setEnabled(false);
      cmdPróximos_14->setEnabled(false);
    }
    Sombreia();

    // Opens the single hit again by its code, so the result holds that row alone at position 1.
    // This relies on the naming of tables and code fields: for tblCliente and code 57 the
    // condition is Código_Cliente = 57. The grid's row is set first because flxLocaliza_Click
    // works on the current one.
    if (var_Contador_Registros == 1) {
      const QString entidade = vb::Mid(tabela, 4);
      const QString código = flxLocaliza->TextMatrix(1, 3);
      var_Instrução_SQL = QStringLiteral("Select * From tbl") + entidade + QStringLiteral(" Where Código_") + entidade +
                          QStringLiteral(" = ") + código;
      Abre_Tabela_Dynaset(var_Instrução_SQL, var_Conexão_Principal->ConnectionString());
      Posição_Linha.fill(0);
      Posição_Linha[1] = 1;
      Primeira_Posição = Última_Posição = 1;
      flxLocaliza->setRow(1);
      flxLocaliza_Click();
    }
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, Procedimento);
  }
}

// ---- The result's rows ----

void frmLocaliza_Roziraação::Prepara_Leitura() {
  // Turns the three field names into column indexes once per page, so that Lê_Linha does not look
  // them up for each row. The result must be open. An index of -1 means the column stays empty.
  ado::Fields& campos = var_Tabela_Dynaset->Fields();
  const QString* nomes[3] = {&var_Campo_de_Pesquisa, &var_Campo_a_Ser_Mostrado, &var_Campo_a_Ser_Mostrado_2};
  for (int k = 0; k < 3; ++k) {
    Campo_Lido[k] = -1;
    // A shown list left without a choice leaves its column empty.
    if (nomes[k]->isEmpty()) continue;
    // The name is taken back from the result, so the comparison below uses its own spelling and
    // not the one held by the dialog.
    const QString nome = campos.Item(*nomes[k]).Name();
    for (int i = 0; i < campos.Count(); ++i)
      if (campos.Item(i).Name() == nome) Campo_Lido[k] = i;
  }
  Pesquisa_SimNão = Campo_Lido[0] >= 0 && campos.Item(Campo_Lido[0]).Type() == ado::adBoolean;
  // Headings are cut or padded to 48, 29 and 28 characters, so the format has the same length
  // whatever the fields are called: "Nome" gets 44 blanks in the first column.
  Formato_Linhas = u'<' + Ajusta(var_Campo_de_Pesquisa, 48) + QStringLiteral("|<") + Ajusta(var_Campo_a_Ser_Mostrado, 29) +
                   QStringLiteral("|<") + Ajusta(var_Campo_a_Ser_Mostrado_2, 28);
}

// Needs Prepara_Leitura to have run on the same result, and leaves the result standing on this
// row. It returns false for a deleted row, whose half-filled `linha` must not be used; other
// errors go on to the caller.
bool frmLocaliza_Roziraação::Lê_Linha(long posição, Linha& linha) {
  const ado::RecordsetPtr resultado = var_Tabela_Dynaset;
  resultado->setAbsolutePosition(posição);
  try {
    for (int k = 0; k < 3; ++k) {
      if (Campo_Lido[k] < 0) {
        linha.texto[k].clear();
        continue;
      }
      const QVariant valor = resultado->Fields(Campo_Lido[k]).Value();
      // A searched yes/no field that is Null shows the text for false, where Texto_Valor would
      // leave the cell empty.
      if (k == 0 && Pesquisa_SimNão)
        linha.texto[0] = vb::BoolText(valor.toBool());
      else
        linha.texto[k] = Texto_Valor(valor);
    }
    // The code, already read when it is one of the columns shown.
    const int código = Campo_Lido[1] == 1 ? 1 : Campo_Lido[2] == 1 ? 2 : Campo_Lido[0] == 1 && !Pesquisa_SimNão ? 0 : -1;
    // The code is the result's second field. With Campo_Lido at {2, 1, 3} the first shown column
    // already holds it, so texto[1] is copied. A yes/no search column is not reused, since its
    // text is a word and not a number.
    linha.texto[3] = código >= 0 ? linha.texto[código] : Texto_Valor(resultado->Fields(1).Value());
  } catch (const vb::Error& e) {
    if (Sumiu(e)) return false;  // another copy of the program deleted it
    throw;
  }
  linha.posição = posição;
  return true;
}

// Collects up to fourteen rows from `início`, stepping by `sentido` (+1 or -1) and passing over
// deleted ones, so a page is filled as long as rows remain. The rows come in reading order: going
// back from 14, position 14 is first and 1 last. A start outside the result gives an empty page.
std::vector<frmLocaliza_Roziraação::Linha> frmLocaliza_Roziraação::Lê_Página(long início, int sentido) {
  Prepara_Leitura();
  std::vector<Linha> página;
  const long total = var_Tabela_Dynaset->RecordCount();
  for (long p = início; p >= 1 && p <= total && página.size() < Linhas_Página; p += sentido) {
    Linha linha;
    if (Lê_Linha(p, linha)) página.push_back(std::move(linha));
  }
  return página;
}

// Tells whether a row still exists beyond `posição` in the given direction; counting is not
// enough, as the remaining rows may all be deleted. It moves the current row, so the callers place
// the result again afterwards.
bool frmLocaliza_Roziraação::Há_Linha_Além(long posição, int sentido) {
  const ado::RecordsetPtr resultado = var_Tabela_Dynaset;
  const long total = resultado->RecordCount();
  for (long p = posição + sentido; p >= 1 && p <= total; p += sentido) {
    resultado->setAbsolutePosition(p);
    try {
      // The value is not wanted. Reading it is what makes a deleted row raise its error.
      resultado->Fields(1).Value();
      return true;
    } catch (const vb::Error& e) {
      if (!Sumiu(e)) throw;
    }
  }
  return false;
}

// The message leaves the code's cell empty, so a click on it reads the code as 0 and chooses
// nothing.
void frmLocaliza_Roziraação::Mostra_Nada_Encontrado() {
  flxLocaliza->setTextMatrix(1, 0, QStringLiteral("Nenhuma informação encontrada no banco de dados..."));
  // Longer than its column: the text runs over the row's empty cells, so it is read whole.
  flxLocaliza->setSpan(0, 0, 1, flxLocaliza->Cols());
}

// Empties the rows but keeps the headings, unlike Limpa_Grade. The spans go first: one left from a
// message would cover the other cells of the new first row.
void frmLocaliza_Roziraação::Esvazia_Linhas() {
  flxLocaliza->clearSpans();
  for (int linha = 1; linha <= Linhas_Página; ++linha)
    for (int coluna = 0; coluna < 4; ++coluna) flxLocaliza->setTextMatrix(linha, coluna, QString());
  Posição_Linha.fill(0);
}

void frmLocaliza_Roziraação::Mostra_Linha(int linha_grade, const Linha& linha) {
  for (int coluna = 0; coluna < 4; ++coluna) flxLocaliza->setTextMatrix(linha_grade, coluna, linha.texto[coluna]);
  Aplica_Formato(Formato_Linhas);
  // Links the grid's row to its place in the result; flxLocaliza_Click goes straight there without
  // searching for the code.
  Posição_Linha[linha_grade] = linha.posição;
}

void frmLocaliza_Roziraação::Aplica_Formato(const QString& formato) {
  // Mostra_Linha calls this for every row, so a page sets the format at most once.
  if (formato == Formato_Aplicado) return;
  flxLocaliza->setFormatString(formato);
  // The code's column has no header of its own.
  flxLocaliza->setTextMatrix(0, 3, QStringLiteral(" "));
  flxLocaliza->setColWidth(3, Largura_Código);
  Formato_Aplicado = formato;
}

void frmLocaliza_Roziraação::Limpa_Grade() {
  flxLocaliza->clearSpans();
  flxLocaliza->Clear();
  // Forgotten so that the next Aplica_Formato writes the headings again, even when the format is
  // the one used before.
  Formato_Aplicado.clear();
}

void frmLocaliza_Roziraação::Sombreia() {
  Monta_Flex_Grid(*flxLocaliza);
  // The shading leaves the selection over the whole page: back on the first cell.
  flxLocaliza->setRow(1);
  flxLocaliza->setCol(0);
}

// ---- Paging ----

void frmLocaliza_Roziraação::cmdPróximos_14_Click() {
  // Reads on from the row after the last one shown: with 14 as Última_Posição, a full page without
  // gaps is 15 to 28. If nothing is left, the rows on screen stay as they are.
  try {
    var_Navegação = Próximos;
    desktop::BusyPointer ponteiro(Processamento);
    var_Contador_Registros = 0;
    bool mais = false;
    if (Resultado_Aberto() && Última_Posição > 0) {
      // Refreshes the rows the result holds before the page is read, so that rows deleted
      // meanwhile are noticed and passed over.
      var_Tabela_Dynaset->Resync();
      const std::vector<Linha> página = Lê_Página(Última_Posição + 1, +1);
      if (!página.empty()) {
        Esvazia_Linhas();
        for (const Linha& linha : página) Mostra_Linha(++var_Contador_Registros, linha);
        Primeira_Posição = página.front().posição;
        Última_Posição = página.back().posição;
        Sombreia();
      }
      mais = Há_Linha_Além(Última_Posição, +1);
      if (mais) var_Tabela_Dynaset->setAbsolutePosition(Última_Posição);
      else Posiciona_Após_Fim();
    }
    // The message comes with the last page itself, not on a further press, and the button goes off
    // at the same time.
    cmdPróximos_14->setEnabled(mais);
    if (!mais) Mensagem(12);
    cmdÚltimos_14->setEnabled(true);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdPróximos_14_Click"));
  }
}

void frmLocaliza_Roziraação::cmdÚltimos_14_Click() {
  // The mirror of cmdPróximos_14_Click: it reads backward from the row before the first one shown.
  // From the page 15 to 28 it reads 14 down to 1.
  try {
    var_Navegação = Últimos;
    desktop::BusyPointer ponteiro(Processamento);
    var_Contador_Registros = 0;
    bool mais = false;
    if (Resultado_Aberto() && Primeira_Posição > 0) {
      var_Tabela_Dynaset->Resync();
      const std::vector<Linha> página = Lê_Página(Primeira_Posição - 1, -1);
      if (!página.empty()) {
        Esvazia_Linhas();
        // The row just before the former first lands in row 14; earlier rows fill upward.
        for (const Linha& linha : página) {
          ++var_Contador_Registros;
          // If only three rows remain, they take grid rows 14, 13 and 12, and the rows above them
          // stay empty.
          Mostra_Linha(Linhas_Página + 1 - var_Contador_Registros, linha);
        }
        // The page was read backward, so its last element is the earliest position and its first
        // the latest.
        Primeira_Posição = página.back().posição;
        Última_Posição = página.front().posição;
        Sombreia();
      }
      mais = Há_Linha_Além(Primeira_Posição, -1);
      // The result stands before the first row shown.
      if (Primeira_Posição > 1) {
        var_Tabela_Dynaset->setAbsolutePosition(Primeira_Posição - 1);
      } else {
        // There is no position before the first row to set, so the result is put on row 1 and
        // moved back one step, to its beginning.
        var_Tabela_Dynaset->setAbsolutePosition(1);
        var_Tabela_Dynaset->MovePrevious();
      }
    }
    cmdÚltimos_14->setEnabled(mais);
    if (!mais) Mensagem(11);
    cmdPróximos_14->setEnabled(true);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdÚltimos_14_Click"));
  }
}

// ---- The choice ----

void frmLocaliza_Roziraação::flxLocaliza_Click() {
  // In selection mode the code in the grid is enough and no result is read. In an ordinary search
  // the row is read again, because the result must be left standing on it. The dialog closes only
  // when a row has really been chosen.
  try {
    const int linha = flxLocaliza->Row();
    var_Código_Escolhido = static_cast<std::int32_t>(vb::Val(flxLocaliza->TextMatrix(linha, 3)));
    // An empty row, a message or the heading has no number in the code's column, and the dialog
    // stays open.
    if (var_Código_Escolhido == 0) return;
    if (!var_Modo_Seleção) {
      // Straight to the row's place in the result; a row deleted meanwhile cannot be chosen.
      const long posição = linha >= 1 && linha <= Linhas_Página ? Posição_Linha[linha] : 0;
      if (!Resultado_Aberto() || posição < 1 || posição > var_Tabela_Dynaset->RecordCount()) {
        var_Código_Escolhido = 0;
        return;
      }
      // The order is needed: refresh, go to the row, then read its code, so that a row deleted
      // since the page was shown raises its error here.
      var_Tabela_Dynaset->Resync();
      var_Tabela_Dynaset->setAbsolutePosition(posição);
      std::int32_t código = 0;
      try {
        código = var_Tabela_Dynaset->Fields(1).Value().toInt();
      } catch (const vb::Error& e) {
        if (!Sumiu(e)) throw;
      }
      // The row is gone or has no code. Its cells and position are cleared so it cannot be chosen
      // again, and the user may pick another.
      if (código == 0) {
        for (int coluna = 0; coluna < 4; ++coluna) flxLocaliza->setTextMatrix(linha, coluna, QString());
        Posição_Linha[linha] = 0;
        var_Código_Escolhido = 0;
        return;
      }
      var_Código_Localizado = código;
    }
    Unload();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("flxLocaliza_Click"));
  }
}

void frmLocaliza_Roziraação::flxLocaliza_KeyPress(int& KeyAscii) {
  if (KeyAscii != 13) return;
  // Enter is used up here, so the grid does nothing further with the key.
  KeyAscii = 0;
  flxLocaliza_Click();
}

void frmLocaliza_Roziraação::cmdSair_Click() { Unload(); }

// Returns once the dialog has closed; the choice is then in var_Código_Escolhido. This function
// does not set var_Modo_Seleção, so the mode and the candidates must be in place before the call.
void Mostra_Lista_de_Escolha() {
  frmLocaliza_Roziraação janela;
  janela.Show_Modal();
}

// The same dialog, placed over the calling window. Here too the mode is taken as it stands: an
// ordinary search needs var_Modo_Seleção to be false already. The hit is left in
// var_Código_Localizado and as the current row of var_Tabela_Dynaset.
void Mostra_Localizar(QWidget* janela) {
  frmLocaliza_Roziraação pesquisa(janela);
  pesquisa.Show_Modal();
}
