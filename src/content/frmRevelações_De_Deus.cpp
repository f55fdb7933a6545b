/*
 * Searches the quotations of tblRevelação by keyword or by the text of their files, and lists the
 * hits in a grid from which a quotation file is opened. cmdOk_Click resets the grid and the
 * counters, then runs one of two searches; both pass their hits to Lista_Revelação. The subject
 * search queries through var_Tabela_Principal, while the text search walks var_Tabela_Secundária,
 * the same record set in which a grid selection later seeks its row. Because the text search lets
 * events through, the busy state has to keep the grid from moving that record set, and the window
 * may be gone when the search returns.
 */
#include "content/frmRevelações_De_Deus.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QIcon>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ado/ado.h"
#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/flexgrid.h"
#include "platform/text/vb.h"
#include "shared/ajuda.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/grade.h"
#include "shared/literal.h"
#include "shared/mensagens.h"
#include "shared/progresso.h"
#include "shared/relatório.h"
#include "shared/revelações.h"
#include "shared/tabelas.h"
#include "shared/utilitários.h"

using namespace Funções_Públicas;

namespace {

const QString Nome_Janela = QStringLiteral("frmRevelações_De_Deus");
// The leading < is the FlexGrid format mark for a left-aligned column. It counts among the 108
// characters to which the heading is padded.
const QString Cabeçalho = QStringLiteral("<Revelação de Deus");
constexpr int Largura_Cabeçalho = 108;
constexpr int Tamanho_Prévia = 110;
constexpr int Linhas_da_Grade = 26;  // the header and 25 hits
constexpr std::int32_t Linhas_Texto_Pequeno = 30;
const QString Desenvolvedor = QStringLiteral("Rezozadu Vodiri");
const QString Supervisor = QStringLiteral("Supervisor");

// No current record: the row is gone (another copy rebuilt the index meanwhile).
constexpr std::int32_t Sem_Registro_Atual = 3021;

}  // namespace

// ---- The pieces that need no window ----------------------------------------------------------

bool Palavra_Chave_Confere(const QString& palavras_chave, const QString& texto, std::int32_t* posição) {
  // Both sides are lowered before the search. In "fé, amor, paz" the text "amor" is found at index
  // 4, so `posição` becomes 5; index 8 holds the comma and index 3 the blank, and the keyword
  // matches.
  const QString procurado = vb::Trim(texto).toLower();
  const QString lista = palavras_chave.toLower();
  const qsizetype início = procurado.isEmpty() ? -1 : lista.indexOf(procurado);
  if (posição) *posição = static_cast<std::int32_t>(início + 1);
  if (início < 0) return false;
  const qsizetype depois = início + procurado.size();
  // The end of the list is tested first, since lista[depois] would lie outside the string there.
  const bool termina = depois == lista.size() || lista[depois] == u',';
  if (início == 0) return termina;
  // A blank inside a keyword also counts as a start, so "deus" matches the keyword "amor de deus".
  return lista[início - 1] == u' ' && termina;
}

QString Texto_da_Revelação(const QStringList& linhas) {
  QString texto;
  for (const QString& linha : linhas) texto += linha + u' ';
  return texto;
}

QString Prévia_da_Revelação(const QStringList& linhas) {
  QString prévia;
  // The length is tested before a line is added, so the preview may pass 110: with lines of 60
  // characters it grows to 61, then 122, and stops there.
  for (qsizetype i = 0; prévia.size() < Tamanho_Prévia && i < linhas.size(); ++i) prévia += linhas[i] + u' ';
  return prévia;
}

bool Número_de_Revelação_Válido(qint64 número) { return número >= 0 && número <= 9999; }

QString Caminho_da_Revelação(qint64 número) {
  // The range check has to come before the padding: a number of five digits would ask for 4 - 5 =
  // -1 zeros. Number 7 gets three zeros and gives cit_0007.txt.
  if (!Número_de_Revelação_Válido(número)) return QString();
  const QString zeros = vb::String(4 - Lennum(static_cast<double>(número)), u'0');
  return Arquivo_na_Pasta(App::File(QStringLiteral("Ajuda")),
                          QStringLiteral("cit_") + zeros + vb::CStr(static_cast<double>(número)) + QStringLiteral(".txt"));
}

QString Texto_Não_Encontrado(const QString& texto) {
  return QStringLiteral("Expressão ") + u'"' + vb::UCase(texto) + u'"' +
         QStringLiteral(" não encontrada entre as Revelações de Deus...");
}

// ---- The window ---------------------------------------------------------------------------------

frmRevelações_De_Deus::frmRevelações_De_Deus(QWidget* parent) : desktop::Form(Nome_Janela, parent) {
  setHelpTopic(QStringLiteral("Revelações de Deus"));

  fraRevelações_De_Deus =
      new QGroupBox(QStringLiteral("Selecione o tipo de pesquisa a ser feita entre as Revelações de Deus:"), this);
  fraRevelações_De_Deus->setObjectName(QStringLiteral("fraRevelações_De_Deus"));
  auto* opções = new QHBoxLayout(fraRevelações_De_Deus);
  const QString rótulos[2] = {QStringLiteral("Pesquisa por um &assunto específico"),
                              QStringLiteral("Pesquisa por um &texto específico")};
  for (int i = 0; i < 2; ++i) {
    optPesquisa[i] = new QRadioButton(rótulos[i], fraRevelações_De_Deus);
    optPesquisa[i]->setObjectName(desktop::ArrayName(QStringLiteral("optPesquisa"), i));
    // The filter is how eventFilter learns that an option got the focus; the clicked signal alone
    // would not tell it.
    optPesquisa[i]->installEventFilter(this);
    connect(optPesquisa[i], &QRadioButton::clicked, this, [this, i] { optPesquisa_Click(i); });
    opções->addWidget(optPesquisa[i]);
  }
  opções->addStretch(1);

  txtPesquisa = new QLineEdit(this);
  txtPesquisa->setObjectName(QStringLiteral("txtPesquisa"));
  desktop::SetMaxLength(txtPesquisa, 50);
  SetValidate(txtPesquisa, [this](bool& Cancel) { txtPesquisa_Validate(Cancel); });

  cmdOk = new QPushButton(QStringLiteral("&OK"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
  cmdSair = new QPushButton(QStringLiteral("&Sair"), this);
  cmdSair->setObjectName(QStringLiteral("cmdSair"));
  // Sair is never held back by the check of the search text.
  desktop::SetCausesValidation(cmdSair, false);
  connect(cmdSair, &QPushButton::clicked, this, [this] { cmdSair_Click(); });

  pgbBarra_De_Progresso = new QProgressBar(this);
  pgbBarra_De_Progresso->setObjectName(QStringLiteral("pgbBarra_De_Progresso"));
  pgbBarra_De_Progresso->setTextVisible(false);
  pgbBarra_De_Progresso->setValue(pgbBarra_De_Progresso->minimum());

  flxRevelações_de_Deus = new desktop::FlexGrid(this);
  flxRevelações_de_Deus->setObjectName(QStringLiteral("flxRevelações_de_Deus"));
  flxRevelações_de_Deus->setCols(2);
  flxRevelações_de_Deus->setRows(Linhas_da_Grade);
  // The hidden column carries the key that Lista_Revelação stores and
  // flxRevelações_De_Deus_SelChange seeks.
  flxRevelações_de_Deus->setColumnHidden(1, true);
  // The header's 108 characters set the width of the previews' column: one fixed-width font for
  // both, and room for the whole column.
  flxRevelações_de_Deus->setFont(desktop::FixedFont());
  flxRevelações_de_Deus->horizontalHeader()->setFont(desktop::FixedFont());
  flxRevelações_de_Deus->setFormatString(Cabeçalho + vb::Space(Largura_Cabeçalho - Cabeçalho.size()));
  flxRevelações_de_Deus->setMinimumWidth(flxRevelações_de_Deus->ColWidth(0) +
                                         flxRevelações_de_Deus->verticalScrollBar()->sizeHint().width() +
                                         2 * flxRevelações_de_Deus->frameWidth());
  flxRevelações_de_Deus->onSelChange = [this] { flxRevelações_De_Deus_SelChange(); };

  auto* janela = new QVBoxLayout(this);
  janela->addWidget(fraRevelações_De_Deus);
  auto* linha = new QHBoxLayout;
  linha->addWidget(txtPesquisa, 1);
  linha->addWidget(cmdOk);
  linha->addWidget(cmdSair);
  janela->addLayout(linha);
  janela->addWidget(pgbBarra_De_Progresso);
  janela->addWidget(flxRevelações_de_Deus, 1);
  resize(sizeHint().width(), 600);
}

void frmRevelações_De_Deus::Form_Load() {
  try {
    var_Rotina_Atual = Name();
    setWindowIcon(QIcon());
    setCaption(QStringLiteral(" "));
    var_Exibe_Duplicidade = true;
    var_Instrução_SQL.clear();

    Finaliza_Transação();
    if (!var_Tabela_Dynaset->Source().isEmpty()) {
      // ADO does not let the source of an open record set be changed, so a leftover one is closed
      // before its source is cleared.
      if (var_Tabela_Dynaset->State() == ado::adStateOpen) var_Tabela_Dynaset->Close();
      var_Tabela_Dynaset->setSource(QString());
    }

    // Has to run before the header is built, because it sets var_Total_Revelações, the divisor of
    // the percentage.
    Abre_Tabelas();

    // The short quotations, counted for every user.
    var_Instrução_SQL = QStringLiteral("Select * From tblRevelação Where Quantidade_Linhas < 30");
    Abre_Tabela(var_Instrução_SQL);
    var_Total_Registros = Lastrec(var_Instrução_SQL, var_Conexão_Principal);

    flxRevelações_de_Deus->Clear();
    QString formato = Cabeçalho;
    if (var_Usuário_Atual == Desenvolvedor) {
      // An empty index has no share of short quotations: 0 %.
      const double percentual = var_Total_Revelações != 0 ? var_Total_Registros / var_Total_Revelações * 100 : 0;
      formato += vb::Space(34) + QStringLiteral("Quantidade de Citações com Texto Pequeno: ") +
                 Formata_Expressão(var_Total_Registros, 4, 0, false) + QStringLiteral(" (") +
                 Formata_Expressão(percentual, 6, 2, false) + QStringLiteral("%)");
    }
    // The width is measured without outer blanks. The plain heading has 18 characters and so gets
    // 90 blanks; a heading that already reaches 108 gets none.
    const qsizetype faltam = Largura_Cabeçalho - vb::Len(vb::Trim(formato));
    if (faltam > 0) formato += vb::Space(faltam);
    flxRevelações_de_Deus->setFormatString(formato);
    Monta_Flex_Grid(*flxRevelações_de_Deus);

    const std::int32_t linhas = Lastrec(var_Tabela_Secundária->Source(), var_Conexão_Secundária);
    // The range test also ends the loop at 9999, the last index of the bitset, whose operator[]
    // does not check its bounds.
    for (std::int32_t número = 1; número <= linhas && Número_de_Revelação_Válido(número); ++número)
      var_Revelações_Lidas[static_cast<size_t>(número)] = false;

    // The maker's computer searches by text; elsewhere the subject option gets the first focus and
    // with it the selection.
    if (!var_Unidade_Norvale.isEmpty()) optPesquisa[1]->setChecked(true);
    (optPesquisa[1]->isChecked() ? optPesquisa[1] : optPesquisa[0])->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Name(), QStringLiteral("Form_Load"));
  }
}

// Opens the record set that the window keeps using: the text search walks it and a grid selection
// seeks in it. Seek needs a current index, so the one on the quotation's code is set right after
// opening.
void frmRevelações_De_Deus::Abre_Tabelas() {
  try {
    var_Tabela_Secundária = ado::make_recordset();
    Abre_Tabela_Secundária(QStringLiteral("tblRevelação"));
    var_Tabela_Secundária->setIndex(QStringLiteral("idxCódigo_Revelação"));
    var_Total_Revelações = Lastrec(var_Tabela_Secundária->Source(), var_Conexão_Secundária);
    if (var_Total_Revelações != 0) var_Tabela_Secundária->MoveFirst();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Name(), QStringLiteral("Abre_Tabelas"));
  }
}

void frmRevelações_De_Deus::txtPesquisa_Validate(bool& Cancel) {
  try {
    // During a search row 1 may already hold a hit, which the message below would overwrite if the
    // focus moved. With Sair pressed, an empty field must not hold the user back.
    if (desktop::ButtonValue(cmdSair) || IsBusy()) return;
    if (vb::Trim(txtPesquisa->text()).isEmpty()) {
      Mensagem(10);
      Cancel = true;
      return;
    }
    flxRevelações_de_Deus->setTextMatrix(1, 0, QStringLiteral("Efetuando pesquisa no banco de dados..."));
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Name(), QStringLiteral("txtPesquisa_Validate"));
  }
}

void frmRevelações_De_Deus::cmdOk_Click() {
  if (IsBusy()) return;
  // The text search processes events, so the window can be destroyed before it returns; this
  // pointer turns null then and is tested before the grid is touched.
  const QPointer<frmRevelações_De_Deus> janela(this);
  // Only Sair stays on while the search runs; it, or the close box, stops the search, and the
  // window closes when the guard ends, after the search has returned.
  const desktop::Busy ocupada(this, {cmdSair});
  try {
    // cmdSair_Click leaves this flag true, and the text search would otherwise stop after its
    // first row.
    var_Cancelar_Processamento = false;
    // The old count tells whether the grid grew, so this test has to come before the count is set
    // to 0.
    if (var_Quantidade_Encontrada > Linhas_da_Grade) flxRevelações_de_Deus->setRows(Linhas_da_Grade);
    var_Quantidade_Encontrada = 0;
    flxRevelações_de_Deus->Clear();
    flxRevelações_de_Deus->setFormatString(Cabeçalho + vb::Space(Largura_Cabeçalho - Cabeçalho.size()));

    var_Contador_Progresso = 0;
    var_Início_Processamento = desktop::Time();

    const QString texto = vb::Trim(txtPesquisa->text());
    const bool concluída = optPesquisa[0]->isChecked() ? Pesquisa_por_Assunto(texto) : Pesquisa_por_Texto(texto, ocupada);
    // A stopped search skips this block: it cannot tell that the text occurs nowhere, so no such
    // message is written.
    if (concluída && janela) {
      Barra_de_Progresso_Concluída(1, var_Total_Registros, *this);
      if (var_Quantidade_Encontrada == 0) flxRevelações_de_Deus->setTextMatrix(1, 0, Texto_Não_Encontrado(texto));
      Monta_Flex_Grid(*flxRevelações_de_Deus);
    }
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Name(), QStringLiteral("cmdOk_Click"));
  }
}

bool frmRevelações_De_Deus::Pesquisa_por_Assunto(const QString& texto) {
  // The Like pattern is only a first sieve, as it also finds the text inside longer words;
  // Palavra_Chave_Confere decides on each row.
  var_Instrução_SQL = QStringLiteral("Select * From tblRevelação Where Palavra_Chave Like '%") + Literal_Like(texto) +
                      QStringLiteral("%'");
  Abre_Tabela(var_Instrução_SQL);
  var_Total_Registros = Lastrec(var_Instrução_SQL, var_Conexão_Principal);
  // No rows still means a completed search, so true lets cmdOk_Click write that nothing was found.
  if (var_Total_Registros == 0 || var_Tabela_Principal->State() != ado::adStateOpen) return true;
  var_Tabela_Principal->MoveFirst();

  const bool cópia_do_fabricante = Cópia_do_Fabricante();
  for (; !var_Tabela_Principal->EOF_(); var_Tabela_Principal->MoveNext()) {
    ++var_Contador_Progresso;
    Barra_de_Progresso(1, var_Total_Registros, var_Contador_Progresso, *this);

    QString palavras;
    qint64 número = -1;
    std::int32_t linhas = 0;
    QVariant código;
    // The fields are read together before any is used, so a row that vanishes halfway leaves no
    // trace in the grid; continue still goes through MoveNext.
    try {
      palavras = var_Tabela_Principal->Fields("Palavra_Chave").Value().toString();
      número = var_Tabela_Principal->Fields("Código_Revelação_de_Deus").Value().toLongLong();
      linhas = var_Tabela_Principal->Fields("Quantidade_Linhas").Value().toInt();
      código = var_Tabela_Principal->Fields("Código_Revelação").Value();
    } catch (const vb::Error& e) {
      if (e.number == Sem_Registro_Atual) continue;  // a row that vanished is passed over
      throw;
    }

    if (!Palavra_Chave_Confere(palavras, texto, &var_Posição_Texto)) continue;
    // The range test must stay first, because the number is the index into the bitset of
    // quotations already opened.
    if (!Número_de_Revelação_Válido(número) || var_Revelações_Lidas[static_cast<size_t>(número)]) continue;
    const bool listada = !cópia_do_fabricante || var_Usuário_Atual == Supervisor ||
                         (var_Usuário_Atual == Desenvolvedor && linhas < Linhas_Texto_Pequeno);
    if (!listada) continue;

    // A file that is missing or cannot be read goes to the error routine; should the program go
    // on, the hit is listed with an empty preview.
    QStringList conteúdo;
    try {
      conteúdo = Linhas_do_Arquivo(Caminho_da_Revelação(número));
    } catch (const vb::Error& e) {
      Trata_Erro(e.number, e.description, __LINE__, Name(), QStringLiteral("cmdOk_Click"));
    }
    Lista_Revelação(conteúdo, código);
  }
  // The loop does not look at var_Cancelar_Processamento, so this search is not stopped halfway
  // and has no false result.
  return true;
}

bool frmRevelações_De_Deus::Pesquisa_por_Texto(const QString& texto, const desktop::Busy& ocupada) {
  const QPointer<frmRevelações_De_Deus> janela(this);
  var_Total_Registros = Lastrec(var_Tabela_Secundária->Source(), var_Conexão_Secundária);
  if (var_Total_Registros == 0) return true;
  // An earlier search leaves the record set at its end, and a grid selection leaves it on the row
  // it sought, so each search goes back to the first row.
  var_Tabela_Secundária->MoveFirst();

  while (!var_Tabela_Secundária->EOF_()) {
    ++var_Contador_Progresso;
    Barra_de_Progresso(1, var_Total_Registros, var_Contador_Progresso, *this);

    qint64 número = -1;
    QVariant código;
    bool presente = true;
    try {
      número = var_Tabela_Secundária->Fields("Código_Revelação_de_Deus").Value().toLongLong();
      código = var_Tabela_Secundária->Fields("Código_Revelação").Value();
    } catch (const vb::Error& e) {
      if (e.number != Sem_Registro_Atual) throw;
      presente = false;  // a row that vanished is passed over
    }

    if (presente && Número_de_Revelação_Válido(número)) {
      // A file that is missing or cannot be read goes to the error routine; should the program go
      // on, the row is passed over.
      QStringList conteúdo;
      bool lido = true;
      try {
        var_Linha_Arquivo.clear();
        conteúdo = Linhas_do_Arquivo(Caminho_da_Revelação(número));
        if (!conteúdo.isEmpty()) var_Linha_Arquivo = conteúdo.last();
      } catch (const vb::Error& e) {
        lido = false;
        Trata_Erro(e.number, e.description, __LINE__, Name(), QStringLiteral("cmdOk_Click"));
      }
      if (lido) {
        // The lines are joined with blanks so that a phrase broken over two lines is found: "amor"
        // and "de Deus" read "amor de Deus". indexOf counts from 0 and gives -1 for no match, so
        // after adding 1 a position of 0 means not found.
        var_Posição_Texto =
            static_cast<std::int32_t>(Texto_da_Revelação(conteúdo).indexOf(texto, 0, Qt::CaseInsensitive) + 1);
        if (var_Posição_Texto != 0) Lista_Revelação(conteúdo, código);
      }
    }

    var_Tabela_Secundária->MoveNext();
    desktop::DoEvents();
    // DoEvents may have destroyed the window, so the pointer is tested before the guard is asked.
    // The close box is noticed through the guard, Sair also through the flag that cmdSair_Click
    // sets.
    if (janela && ocupada.CloseRequested()) var_Cancelar_Processamento = true;
    if (!janela || var_Cancelar_Processamento) return false;
  }
  return true;
}

void frmRevelações_De_Deus::Lista_Revelação(const QStringList& linhas, const QVariant& código) {
  const std::int32_t i = ++var_Quantidade_Encontrada;
  // Row 0 is the header, so 26 rows hold hits 1 to 25. Hit 26 equals Rows() and makes it 27 before
  // the row is written.
  if (i == flxRevelações_de_Deus->Rows()) flxRevelações_de_Deus->setRows(i + 1);
  flxRevelações_de_Deus->setTextMatrix(i, 0, Prévia_da_Revelação(linhas));
  flxRevelações_de_Deus->setTextMatrix(i, 1, vb::CStr(código.toDouble()));
}

void frmRevelações_De_Deus::flxRevelações_De_Deus_SelChange() {
  // Seek moves the record set that a running text search is walking, so a selection made meanwhile
  // is ignored; otherwise the search would go on from the wrong row.
  if (IsBusy()) return;
  try {
    const int linha = flxRevelações_de_Deus->Row();
    // Leaves out the header, the unused rows below the last hit, and the message in row 1 when
    // there are no hits.
    if (var_Quantidade_Encontrada == 0 || linha < 1 || linha > var_Quantidade_Encontrada) return;

    var_Tabela_Secundária->Seek(flxRevelações_de_Deus->TextMatrix(linha, 1), ado::adSeekFirstEQ);
    // The row may be gone since the search (another copy rebuilt the index): nothing opens.
    if (var_Tabela_Secundária->EOF_()) return;
    qint64 número = -1;
    try {
      // If the row vanishes between Seek and this read, the number stays -1 and the range test
      // below ends the call.
      número = var_Tabela_Secundária->Fields("Código_Revelação_de_Deus").Value().toLongLong();
    } catch (const vb::Error& e) {
      if (e.number != Sem_Registro_Atual) throw;
    }
    if (!Número_de_Revelação_Válido(número)) return;

    // Opening comes first: if it raises an error, the quotation is neither coloured nor marked as
    // read, and later subject searches still list it.
    Abre_Arquivo(Caminho_da_Revelação(número));
    flxRevelações_de_Deus->setCellForeColor(QColor(0, 0, 255));
    var_Revelações_Lidas[static_cast<size_t>(número)] = true;
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Name(), QStringLiteral("flxRevelações_De_Deus_SelChange"));
  }
}

void frmRevelações_De_Deus::optPesquisa_Click(int Index) {
  try {
    optPesquisa[Index]->setChecked(true);
    // 1 - Index names the other option, which holds only while there are exactly two, numbered 0
    // and 1.
    optPesquisa[1 - Index]->setChecked(false);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Name(), QStringLiteral("optPesquisa_Click"));
  }
}

void frmRevelações_De_Deus::optPesquisa_GotFocus(int Index) {
  try {
    // For the developer user alone, an option that gets the focus empties the search field and
    // passes the focus on to it.
    if (var_Usuário_Atual != Desenvolvedor) return;
    txtPesquisa->clear();
    txtPesquisa->setFocus();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Name(), QStringLiteral("optPesquisa_GotFocus"));
  }
}

void frmRevelações_De_Deus::cmdSair_Click() {
  var_Exibe_Duplicidade = false;
  // Set before Unload so that a running text search stops after its current row.
  var_Cancelar_Processamento = true;
  Unload();
}

bool frmRevelações_De_Deus::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::FocusIn) {
    for (int i = 0; i < 2; ++i) {
      if (objeto != optPesquisa[i]) continue;
      // An option that gets the focus while neither is chosen is chosen, as the first focus does.
      if (!optPesquisa[0]->isChecked() && !optPesquisa[1]->isChecked()) optPesquisa_Click(i);
      optPesquisa_GotFocus(i);
    }
  }
  // The event goes on to the base class, so the option still handles its own focus change.
  return desktop::Form::eventFilter(objeto, evento);
}
