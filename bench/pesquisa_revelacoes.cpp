// The quotation search window against plain SQLite calls and plain C++, side by side in one run on
// one program folder: 9,999 quotation files (10 to 40 lines, Windows-1252) with one tblRevelação
// row each, installed by the program's own start-up run. Two measures, each printed with its ratio
// (window time / plain time):
//   text search     a phrase that stands in about 1 % of the files, through the window's cmdOk_Click
//                   (progress and a yield to the event loop on every row), against a walk of the
//                   table's rows that reads, decodes and searches each file;
//   subject search  a keyword that stands on 1,000 rows, through cmdOk_Click, against one Like query
//                   with the keyword rule and the reading of each hit's file for its preview.
// Each measure runs several times in turns with its plain side (runs: the first argument, else
// RODADAS, else 3); its line gives the medians of both times and of the ratios, each with its least
// and greatest.
//
//   build/bench/pesquisa_revelacoes [runs] [folder for the program folder, default /tmp]
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "content/frmRevelações_De_Deus.h"
#include "database/frmAtualiza_Versão.h"
#include "platform/ado/ado.h"
#include "platform/ado/sqlite_opener.h"
#include "bancada.h"
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/text/cp1252.h"
#include "rodadas.h"
#include "shared/estado.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

constexpr int Citações = 9999;
const QString Frase = QStringLiteral("Vinde a mim todos os cansados");
const QString Palavra = QStringLiteral("esperança");

// The program's own desktop for events, clock and pointer, as the benchmarks share it; every box is
// answered OK and counted.
class Desktop_de_Medição : public bancada::Mesa {
 public:
  int msgBox(const QString&, int, const QString&) override { return ++caixas, desktop::vbOK; }
};

// One start of the database window; true when it ended the program.
bool Início() {
  frmAtualiza_Versão janela;
  try {
    janela.Show_Modal();
  } catch (const desktop::ProgramEnded&) {
    return true;
  }
  return false;
}

const QStringList Versos = {
    QStringLiteral("O Senhor é o meu pastor, nada me faltará."),
    QStringLiteral("Deitar-me faz em verdes pastos, guia-me mansamente a águas tranquilas."),
    QStringLiteral("Refrigera a minha alma; guia-me pelas veredas da justiça por amor do seu nome."),
    QStringLiteral("Ainda que eu andasse pelo vale da sombra da morte, não temeria mal algum."),
    QStringLiteral("A tua vara e o teu cajado me consolam."),
    QStringLiteral("Bem-aventurados os mansos, porque eles herdarão a terra."),
    QStringLiteral("Buscai primeiro o reino de Deus, e a sua justiça."),
};

// The quotation files and one row each: every 100th file holds the phrase (99 files), one row in
// ten the keyword (1,000 rows).
void Monta_Citações() {
  sqlite3* db = nullptr;
  ado::openDatabaseFile(App::File(QStringLiteral("Dados/Dados.Mdb")), false, &db);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO \"tblRevelação\" (\"Palavra_Chave\", \"Código_Revelação_de_Deus\", "
                     "\"Quantidade_Linhas\") VALUES (?1, ?2, ?3)",
                     -1, &st, nullptr);
  for (int n = 1; n <= Citações; ++n) {
    const int linhas = 10 + n % 31;
    QStringList texto;
    for (int l = 0; l < linhas; ++l) texto << Versos[(n + l) % Versos.size()];
    if (n % 100 == 0) texto[linhas / 2] = Frase + QStringLiteral(" e oprimidos, e eu vos aliviarei.");
    QFile arquivo(App::File(QStringLiteral("Ajuda/cit_%1.txt").arg(n, 4, 10, QChar(u'0'))));
    arquivo.open(QIODevice::WriteOnly);
    arquivo.write(text::toCp1252(texto.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));

    const QByteArray palavras =
        (n % 10 == 1 ? QStringLiteral("fé, ") + Palavra + QStringLiteral(", paz") : QStringLiteral("fé, paz, amor")).toUtf8();
    sqlite3_bind_text(st, 1, palavras.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, n);
    sqlite3_bind_int(st, 3, linhas);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// ---- plain SQLite and C++ ----------------------------------------------------------------------

QStringList Linhas(const QString& caminho, bool& lido) {
  QFile arquivo(caminho);
  lido = arquivo.open(QIODevice::ReadOnly);
  if (!lido) return {};
  static const QRegularExpression fim(QStringLiteral("\r\n|\r|\n"));
  QStringList linhas = text::decodeTextFile(arquivo.readAll()).split(fim);
  if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
  return linhas;
}

QString Caminho(int número) {
  return App::Path() + QStringLiteral("/Ajuda/cit_") + QStringLiteral("%1").arg(número, 4, 10, QChar(u'0')) +
         QStringLiteral(".txt");
}

QString Prévia(const QStringList& linhas) {
  QString prévia;
  for (qsizetype i = 0; prévia.size() < 110 && i < linhas.size(); ++i) prévia += linhas[i] + u' ';
  return prévia;
}

int Texto_Simples(sqlite3* db, QStringList& prévias) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT \"Código_Revelação\", \"Código_Revelação_de_Deus\" FROM \"tblRevelação\" "
                     "ORDER BY \"Código_Revelação\"",
                     -1, &st, nullptr);
  int acertos = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const int número = sqlite3_column_int(st, 1);
    bool lido = false;
    const QStringList linhas = Linhas(Caminho(número), lido);
    if (!lido) continue;
    QString texto;
    for (const QString& l : linhas) texto += l + u' ';
    if (texto.indexOf(Frase, 0, Qt::CaseInsensitive) < 0) continue;
    ++acertos;
    prévias << Prévia(linhas);
  }
  sqlite3_finalize(st);
  return acertos;
}

int Assunto_Simples(sqlite3* db, QStringList& prévias) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT \"Palavra_Chave\", \"Código_Revelação_de_Deus\" FROM \"tblRevelação\" "
                     "WHERE \"Palavra_Chave\" LIKE ?1",
                     -1, &st, nullptr);
  const QByteArray padrão = (u'%' + Palavra + u'%').toUtf8();
  sqlite3_bind_text(st, 1, padrão.constData(), -1, SQLITE_TRANSIENT);
  int acertos = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const QString palavras = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    if (!Palavra_Chave_Confere(palavras, Palavra)) continue;
    bool lido = false;
    const QStringList linhas = Linhas(Caminho(sqlite3_column_int(st, 1)), lido);
    ++acertos;
    prévias << Prévia(linhas);
  }
  sqlite3_finalize(st);
  return acertos;
}

// ---- the window ---------------------------------------------------------------------------------

int Pela_Janela(frmRevelações_De_Deus& janela, int opção, const QString& texto) {
  janela.optPesquisa_Click(opção);
  janela.txtPesquisa->setText(texto);
  janela.cmdOk_Click();
  return janela.var_Quantidade_Encontrada;
}

double Milissegundos(const std::function<void()>& medida) {
  QElapsedTimer relógio;
  relógio.start();
  medida();
  return relógio.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication aplicação(argc, argv);
  const int vezes = argc > 1 ? std::max(1, std::atoi(argv[1])) : bancada::Rodadas(3);
  QTemporaryDir pasta(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/quiribo-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/quiribo-XXXXXX"));
  for (const char* sub : {"Dados", "Ajuda", "Ícones"}) QDir(pasta.path()).mkpath(QString::fromUtf8(sub));
  App::setPath(pasta.path());
  Desktop_de_Medição mesa;
  desktop::install(&mesa);

  Reinicia_Estado_Compartilhado();
  const bool instalou = Início();  // the first start installs the databases and ends
  Reinicia_Estado_Compartilhado();
  if (!instalou) return 1;
  Monta_Citações();
  if (Início()) {  // the second opens the connections
    Reinicia_Estado_Compartilhado();
    return 1;
  }
  var_Usuário_Atual = QStringLiteral("Supervisor");
  std::printf("%d quotation files and rows in %s\n", Citações, qPrintable(pasta.path()));

  sqlite3* db = nullptr;
  ado::openDatabaseFile(App::File(QStringLiteral("Dados/Dados.Mdb")), false, &db);

  int resultado = 0;
  {
    frmRevelações_De_Deus janela;
    janela.Load();
    struct Medida {
      const char* nome;
      int opção;
      QString texto;
      std::function<int(QStringList&)> simples;
    };
    for (const Medida& m : {Medida{"text search", 1, Frase, [&](QStringList& p) { return Texto_Simples(db, p); }},
                            Medida{"subject search", 0, Palavra, [&](QStringList& p) { return Assunto_Simples(db, p); }}}) {
      int pela_janela = 0, simples = 0;
      bancada::Medida tempos;
      QStringList prévias;
      for (int vez = 0; vez < vezes; ++vez) {
        const double janela_ms = Milissegundos([&] { pela_janela = Pela_Janela(janela, m.opção, m.texto); });
        tempos.acrescenta(janela_ms, Milissegundos([&] {
                            prévias.clear();
                            simples = m.simples(prévias);
                          }));
      }
      if (pela_janela != simples) resultado = 2;
      std::printf("%s: %d hits\n", m.nome, pela_janela);
      tempos.imprime(m.nome, "window", "plain", "ms", 1);
    }
    janela.Unload();
  }
  sqlite3_close(db);
  Reinicia_Estado_Compartilhado();
  desktop::install(nullptr);
  return resultado;
}
