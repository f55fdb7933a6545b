/*
 * Prints tblDinâmica as a report in fixed text columns and counts the rows of each kind for the
 * closing totals. Form_Load tests the user's rights before it opens the table, so a refused window
 * leaves the table alone. cmdOk_Click hands Imprime_Dinâmicas to Gera_Relatório as a callback and
 * unloads the window when that call returns true. The record set, the print line and the progress
 * counters are shared globals rather than members, so the report sets its counters itself before
 * the loop.
 */
#include "content/frmImpressão_Dinâmica.h"

#include <QIcon>
#include <QPushButton>
#include <array>

#include "platform/ado/ado.h"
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

const QString Nome_Janela = QStringLiteral("frmImpressão_Dinâmica");

}  // namespace

// The result serves both as index into the four counters of por_tipo and as argument of
// Texto_do_Tipo, so it has to stay within 0 to 3. " Salão " gives 1, while "salão" matches nothing
// and is counted under 3.
int frmImpressão_Dinâmica::Índice_do_Tipo(const QString& tipo) {
  const QString aparado = vb::Trim(tipo);
  if (aparado == QStringLiteral("Ar Livre")) return 0;
  if (aparado == QStringLiteral("Salão")) return 1;
  if (aparado == QStringLiteral("J.A.")) return 2;
  return 3;
}

// The leading blanks are part of the printed text: they move the shorter texts toward the middle
// of the 16 characters that the longest ones take.
QString frmImpressão_Dinâmica::Texto_do_Tipo(int índice) {
  switch (índice) {
    case 0:
      return QStringLiteral("   Ao ar livre");
    case 1:
      return QStringLiteral("Em salão fechado");
    case 2:
      return QStringLiteral("Em programa J.A.");
    default:
      return QStringLiteral(" Como meditação");
  }
}

frmImpressão_Dinâmica::frmImpressão_Dinâmica(QWidget* parent) : desktop::Form(Nome_Janela, parent) {
  setHelpTopic(QStringLiteral("Impressão das Dinâmicas"));
  const Controles_Relatório controles = Monta_Janela_Relatório(*this);
  pgbBarra_De_Progresso = controles.pgbBarra_De_Progresso;
  cmdOk = controles.cmdOk;
  cmdSair = controles.cmdSair;
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
  connect(cmdSair, &QPushButton::clicked, this, [this] { cmdSair_Click(); });
}

void frmImpressão_Dinâmica::Form_Load() {
  try {
    var_Rotina_Atual = Nome_Janela;
    setWindowIcon(QIcon());
    setWindowTitle(QStringLiteral("Relatório de Dinâmicas"));
    var_Exibe_Duplicidade = true;
    var_Instrução_SQL.clear();
    var_Operação_Atual = QStringLiteral("Impressão");
    Verifica_Permissão_De_Acesso();
    // One right of the four is enough. The return after Unload keeps the table from being opened
    // for a window that was refused.
    if (!var_Permite_Inclusão && !var_Permite_Alteração && !var_Permite_Exclusão && !var_Permite_Consulta) {
      Mensagem(4);
      Unload();
      return;
    }
    Finaliza_Transação();
    Fecha_Pesquisa_Ativa();
    Abre_Tabelas();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Form_Load"));
  }
}

void frmImpressão_Dinâmica::Abre_Tabelas() {
  try {
    var_Tabela_Principal = ado::make_recordset();
    Abre_Tabela(QStringLiteral("tblDinâmica"));
    var_Tabela_Principal->setIndex(QStringLiteral("idxDinâmica"));
    // ADO raises an error for MoveFirst on an empty record set, hence the count first.
    if (Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) != 0) var_Tabela_Principal->MoveFirst();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("Abre_Tabelas"));
  }
}

void frmImpressão_Dinâmica::cmdOk_Click() {
  try {
    if (!cmdOk->isEnabled()) return;
    // One report per opening: OK stays off, also after a report dialog that was left.
    cmdOk->setEnabled(false);
    // False leaves the window open with OK already off, so Sair is what remains.
    if (!Gera_Relatório(this, QStringLiteral("Impressão das Dinâmicas"), [&] { Imprime_Dinâmicas(); })) return;
    cmdSair_Click();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Nome_Janela, QStringLiteral("cmdOk_Click"));
  }
}

void frmImpressão_Dinâmica::Imprime_Dinâmicas() {
  // Sair and the close box wait for the end of the report.
  const desktop::Busy ocupada(this, {cmdSair});
  std::array<double, 4> por_tipo{};

  // Each heading fills its columns exactly: 9 characters, 40 dots and the colon make the 50 of
  // columns 1 to 50.
  Preenche_Linha(QStringLiteral("DINÂMICA ") + QString(40, u'.') + u':', 1, 50);
  Preenche_Linha(QStringLiteral("FORMA DE REALIZÁ-LA:"), 53, 72);
  Preenche_Linha(QStringLiteral("REALIZADA:"), 75, 84);
  Preenche_Linha(QStringLiteral("MATERIAIS NECESSÁRIOS ........................:"), 87, 133);
  Imprime(var_Linha_Impressão, 0, false);

  const ado::RecordsetPtr tabela = var_Tabela_Principal;
  // A table that is not open counts as 0 rows: the loop is skipped, and the heading and totals of
  // 0 are still printed.
  var_Total_Registros = tabela->State() == ado::adStateOpen ? Lastrec(tabela->Source(), var_Conexão_Principal) : 0;
  if (var_Total_Registros != 0) tabela->MoveFirst();
  var_Total_Registros_SQL = 0;
  var_Contador_Progresso = 0;
  var_Início_Processamento = desktop::Time();
  while (var_Total_Registros != 0 && !tabela->EOF_()) {
    // Counted before the row is tested, so the bar also advances for a row passed over. With 10
    // rows and one unreadable, the bar reaches 10 and the printed total says 9.
    ++var_Contador_Progresso;
    Barra_de_Progresso(1, var_Total_Registros, var_Contador_Progresso, *this);
    // A dynamic another copy deleted meanwhile is passed over.
    if (Registro_Legível(tabela)) {
      Destaca_Impressão(false);
      const int tipo = Índice_do_Tipo(tabela->Fields("Tipo_Dinâmica").Value().toString());
      Preenche_Linha(tabela->Fields("Dinâmica").Value().toString(), 1, 50);
      Preenche_Linha(Texto_do_Tipo(tipo), 54, 73);
      Preenche_Linha(tabela->Fields("Data_Última_Realização").Value().toString(), 75, 84);
      Preenche_Linha(tabela->Fields("Materiais").Value().toString(), 87, 133);
      por_tipo[tipo] += 1;
      Imprime(var_Linha_Impressão, 0, false);
      ++var_Total_Registros_SQL;
    }
    tabela->MoveNext();
    desktop::DoEvents();
  }
  Barra_de_Progresso_Concluída(1, var_Total_Registros, *this);

  Destaca_Impressão(true);
  Imprime(QString(), 0, false);
  Configura_Impressora(false, true, false);
  // The first total equals the sum of the other four, because the loop raises both counters for
  // the same rows. The order of the entries follows Índice_do_Tipo.
  const std::array<std::pair<const char*, double>, 5> totais{{
      {"QUANTIDADE TOTAL DE DINÂMICAS .........:", var_Total_Registros_SQL},
      {"QUANTIDADE DE DINÂMICAS \"AO AR LIVRE\" .:", por_tipo[0]},
      {"QUANTDADE DE DINÂMICAS \"SALÃO FECHADO\" :", por_tipo[1]},
      {"QUANTIDADE DE DINÂMICAS \"PROGRAMA J.A.\":", por_tipo[2]},
      {"QUANTIDADE DE \"MEDITAÇÕES\" ............:", por_tipo[3]},
  }};
  for (std::size_t i = 0; i < totais.size(); ++i) {
    if (i > 0) Imprime(QString(), 0, false);
    Preenche_Linha(QString::fromUtf8(totais[i].first) + Formata_Expressão(totais[i].second, 6, 0, false), 1, 133);
    Imprime(var_Linha_Impressão, 0, false);
  }
  Configura_Impressora(false, false, false);
}

void frmImpressão_Dinâmica::cmdSair_Click() { Unload(); }

void frmImpressão_Dinâmica::Form_Unload(bool&) { var_Exibe_Duplicidade = false; }
