// How the search dialog's pages cost against plain SQLite on the same file, with 100,000 questions:
//  1. the first page of a search that matches every row, from OK until the page is shown;
//  2. every page, "Próximos 14" pressed until there is nothing more (the grid's own cost apart);
//  3. a choice on the last page, until the chosen code is set.
// The plain side runs on a handle opened by the program's own opener, so Like and the collation are
// the same on both sides. Every measure runs several times (RODADAS, default 3); each line gives the
// median of the dialog's times, of the plain times and of their ratios, each with its least and
// greatest: "<measure>: dialog <s> s (<min>-<max>), plain …, ratio <r> (<min>-<max>), median of <n> runs".
// Run by hand: ./pesquisa [questions, default 100000] [folder for the program folder, default /tmp]
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <vector>

#include "database/frmAtualiza_Versão.h"
#include "platform/ado/ado.h"
#include "platform/ado/jet_sql.h"
#include "platform/ado/sqlite_opener.h"
#include "bancada.h"
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/flexgrid.h"
#include "platform/desktop/pointer.h"
#include "platform/text/vb.h"
#include "search/frmLocaliza_Roziraação.h"
#include "shared/estado.h"
#include "shared/grade.h"
#include "shared/tabelas.h"
#include "rodadas.h"

using namespace Funções_Públicas;

namespace {

// The program's own desktop for events, clock and pointer, as the benchmarks share it; every box
// is answered OK and its text kept.
class Desktop_de_Medição : public bancada::Mesa {
 public:
  QStringList caixas;
  int msgBox(const QString& prompt, int, const QString&) override { return caixas << prompt, desktop::vbOK; }
};

bool Início() {
  Reinicia_Estado_Compartilhado();
  frmAtualiza_Versão janela;
  try {
    janela.Show_Modal();
  } catch (const desktop::ProgramEnded&) {
    return true;
  }
  return false;
}

sqlite3* Abre_Direto() {
  sqlite3* banco = nullptr;
  if (ado::openDatabaseFile(App::File(QStringLiteral("Dados\\Dados.Mdb")), false, &banco) != SQLITE_OK) std::exit(3);
  return banco;
}

void Executa(sqlite3* banco, const char* sql) {
  char* erro = nullptr;
  if (sqlite3_exec(banco, sql, nullptr, nullptr, &erro) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n", erro);
    std::exit(4);
  }
}

void Acrescenta_Perguntas(sqlite3* banco, int quantidade) {
  Executa(banco, "BEGIN");
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(banco,
                     "INSERT INTO tblPergunta (Pergunta, Resposta_Correta, Resposta_Incorreta_1, Resposta_Incorreta_2, "
                     "Resposta_Incorreta_3, Tipo, Já_Comparada, Já_Verificada, Pergunta_Original) "
                     "VALUES (?1, 'Certa', 'Errada A', 'Errada B', 'Errada C', 'G', 0, 0, ?1)",
                     -1, &st, nullptr);
  for (int n = 1; n <= quantidade; ++n) {
    const QByteArray texto = QStringLiteral("Pergunta número %1?").arg(n).toUtf8();
    sqlite3_bind_text(st, 1, texto.constData(), static_cast<int>(texto.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE) {
      std::fprintf(stderr, "%s\n", sqlite3_errmsg(banco));
      std::exit(4);
    }
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  Executa(banco, "COMMIT");
}

volatile qint64 Sorvedouro = 0;

// Steps a statement to its end; returns the rows, and the first column of each in `ids` if given.
int Percorre(sqlite3* banco, const QString& sql, std::vector<qint64>* ids = nullptr, int colunas = 0) {
  sqlite3_stmt* st = nullptr;
  const QByteArray texto = sql.toUtf8();
  if (sqlite3_prepare_v2(banco, texto.constData(), -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", texto.constData(), sqlite3_errmsg(banco));
    std::exit(5);
  }
  int linhas = 0;
  qint64 soma = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++linhas;
    if (ids) ids->push_back(sqlite3_column_int64(st, 0));
    for (int c = 0; c < colunas; ++c) {
      if (sqlite3_column_type(st, c) == SQLITE_TEXT) soma += sqlite3_column_bytes(st, c);
      else soma += sqlite3_column_int64(st, c);
    }
  }
  sqlite3_finalize(st);
  Sorvedouro = Sorvedouro + soma;  // what was read is used
  return linhas;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication aplicação(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int quantidade = argc > 1 ? std::atoi(argv[1]) : 100000;
  QTemporaryDir pasta(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/quiribo-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/quiribo-XXXXXX"));
  QDir(pasta.path()).mkpath(QStringLiteral("Dados"));
  App::setPath(pasta.path());
  Desktop_de_Medição mesa;
  desktop::install(&mesa);

  // Installed as the tests install it: the first start builds the databases and ends, the second
  // opens the connections.
  if (!Início() || Início()) return 1;
  sqlite3* banco = Abre_Direto();
  Acrescenta_Perguntas(banco, quantidade);
  var_Usuário_Atual = QStringLiteral("Supervisor");
  Abre_Tabela_Critério_de_Consulta(QStringLiteral("tblCritério_de_Consulta"));
  var_Tabela_Critério_de_Consulta->setIndex(QStringLiteral("idxTabela_Usuário"));
  std::printf("%d questions in %s\n", quantidade, qPrintable(pasta.path()));

  const QString condição = QStringLiteral("Pergunta Like '%Pergunta%'");
  const QString onde = ado::jet::translate(QStringLiteral("Select * From tblPergunta Where ") + condição)
                           .section(QStringLiteral(" Where "), 1, -1, QString::SectionCaseInsensitiveSeps);
  const QString colunas = QStringLiteral("Pergunta, Código_Pergunta, Já_Comparada, Código_Pergunta");
  QElapsedTimer relógio;
  const int rodadas = bancada::Rodadas(3);
  bancada::Medida m_primeira, m_todas, m_escolha;
  bancada::Série s_catorze, s_janela, s_grade;

  Abre_Tabela_Pesquisa(QStringLiteral("tblPergunta"));
  frmLocaliza_Roziraação janela;
  janela.Load();
  janela.optOpção_Click(6);
  janela.txtConteúdo->setText(QStringLiteral("Pergunta"));

  // The grid's own work, page by page, from texts in memory.
  std::vector<QString> textos;
  textos.reserve(static_cast<size_t>(quantidade));
  for (int n = 1; n <= quantidade; ++n) textos.push_back(QStringLiteral("Pergunta número %1?").arg(n));
  desktop::FlexGrid& grade = *janela.flxLocaliza;
  const QString formato = u'<' + QStringLiteral("Pergunta").leftJustified(48) + QStringLiteral("|<") +
                          QStringLiteral("Código_Pergunta").leftJustified(29) + QStringLiteral("|<") +
                          QStringLiteral("Já_Comparada").leftJustified(28);
  std::vector<qint64> ids;
  int páginas = 0;
  QString última_linha;
  for (int rodada = 0; rodada < rodadas; ++rodada) {
    // 1. The first page.
    relógio.start();
    janela.cmdOk_Click();
    const double primeira = relógio.nsecsElapsed() / 1e9;
    if (var_Contador_Registros != 14) return 6;
    ids.clear();
    relógio.start();
    // In the result's order, the table's own.
    Percorre(banco, QStringLiteral("SELECT rowid FROM tblPergunta WHERE ") + onde + QStringLiteral(" ORDER BY rowid"), &ids);
    Percorre(banco, QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM tblPergunta WHERE rowid BETWEEN %1 AND %2")
                        .arg(ids[0]).arg(ids[13]), nullptr, 4);
    m_primeira.acrescenta(primeira, relógio.nsecsElapsed() / 1e9);
    relógio.start();
    Percorre(banco, QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM tblPergunta WHERE ") + onde +
                        QStringLiteral(" LIMIT 14"), nullptr, 4);
    s_catorze.acrescenta(relógio.nsecsElapsed() / 1e9);

    // 2. Every page, then the grid alone, then the plain side.
    páginas = 1;
    mesa.caixas.clear();
    relógio.start();
    while (mesa.caixas.isEmpty()) {
      janela.cmdPróximos_14_Click();
      ++páginas;
    }
    const double todas = relógio.nsecsElapsed() / 1e9;
    última_linha = grade.TextMatrix(1, 0);

    // The dialog sets the header once, with the first row it fills.
    grade.Clear();
    grade.setFormatString(formato);
    grade.setColWidth(3, 90);
    relógio.start();
    for (int início = 14; início < quantidade; início += 14) {
      for (int linha = 1; linha <= 14; ++linha)
        for (int coluna = 0; coluna < 4; ++coluna) grade.setTextMatrix(linha, coluna, QString());
      for (int linha = 1; linha <= 14 && início + linha <= quantidade; ++linha) {
        const QString código = QString::number(início + linha);
        grade.setTextMatrix(linha, 0, textos[static_cast<size_t>(início + linha - 1)]);
        grade.setTextMatrix(linha, 1, código);
        grade.setTextMatrix(linha, 2, QStringLiteral("False"));
        grade.setTextMatrix(linha, 3, código);
      }
      Monta_Flex_Grid(grade);
      grade.setRow(1);
      grade.setCol(0);
    }
    const double só_grade = relógio.nsecsElapsed() / 1e9;

    relógio.start();
    Percorre(banco, QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM tblPergunta WHERE ") + onde, nullptr, 4);
    m_todas.acrescenta(todas - só_grade, relógio.nsecsElapsed() / 1e9);
    s_janela.acrescenta(todas);
    s_grade.acrescenta(só_grade);
  }
  m_primeira.imprime("first page", "dialog", "plain", "s", 6);
  bancada::Imprime_Série("  (plain, the first fourteen rows only)", s_catorze, "s", 6);
  std::printf("every page: %d pages, the last beginning with \"%s\"\n", páginas, qPrintable(última_linha));
  bancada::Imprime_Série("  (the dialog with its grid)", s_janela, "s", 4);
  bancada::Imprime_Série("  (the grid alone)", s_grade, "s", 4);
  m_todas.imprime("every page", "dialog", "plain", "s", 4);

  // 3. A choice on the last page, many times over, in each run.
  const int vezes = 1000;
  const qint64 último = static_cast<qint64>(ids.size()) - (quantidade % 14 == 0 ? 14 : quantidade % 14);
  const qint64 esperado = ids[static_cast<size_t>(último + 4)];
  std::int32_t localizado = 0;
  for (int rodada = 0; rodada < rodadas; ++rodada) {
    grade.setRow(5);
    relógio.start();
    for (int i = 0; i < vezes; ++i) {
      var_Código_Localizado = 0;
      janela.flxLocaliza_Click();
    }
    const double escolha = relógio.nsecsElapsed() / 1e9 / vezes;
    localizado = var_Código_Localizado;
    relógio.start();
    for (int i = 0; i < vezes; ++i)
      Percorre(banco, QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM tblPergunta WHERE rowid BETWEEN %1 AND %2")
                          .arg(ids[static_cast<size_t>(último)]).arg(ids.back()), nullptr, 4);
    m_escolha.acrescenta(escolha, relógio.nsecsElapsed() / 1e9 / vezes);
  }
  m_escolha.imprime("choice on the last page", "dialog", "plain", "s", 6);

  sqlite3_close(banco);
  janela.flxLocaliza->Clear();
  Reinicia_Estado_Compartilhado();
  desktop::install(nullptr);
  const bool certo = páginas == (quantidade + 13) / 14 && localizado == esperado;
  if (!certo) std::printf("unexpected: %d pages, code %d (expected %lld)\n", páginas, localizado, esperado);
  return certo ? 0 : 2;
}
