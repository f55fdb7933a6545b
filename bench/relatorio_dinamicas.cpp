// How long the dynamics report takes for a large register, against a plain SQLite program that
// reads the same rows in the same order and writes the same lines.
//
// The register gets 10,000 dynamics (written in no particular order, of every kind, some with
// blanks around the kind, an empty one, dates and materials of several lengths). The report then
// runs as a user runs it: the window shown (offscreen unless QT_QPA_PLATFORM says otherwise), OK
// pressed, the report dialog answered with a highlight colour, every row printed with its progress
// and the totals. The plain program opens the same file through SQLite, selects the rows in name
// order, builds the same 137-character lines and writes the same bytes (Windows-1252, CR LF, the
// highlight words) with stdio. The two bodies must be equal byte for byte.
//
// Run by hand: ./relatorio_dinamicas [rows, default 10000] [folder for the program folder, default /tmp]
// Runs both several times in turns (RODADAS, default 3) and prints the medians of both times and of
// their ratios, each with its least and greatest; exits 2 when the bodies differ, 1 when the report
// failed.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <cstdio>
#include <sqlite3.h>

#include "bancada.h"
#include "relatorio_janela.h"
#include "rodadas.h"
#include "content/frmImpressão_Dinâmica.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/text/cp1252.h"
#include "platform/text/vb.h"
#include "shared/estado.h"
#include "shared/frmImpressão.h"
#include "shared/relatório.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

// The register: `linhas` dynamics in place of what the first start put there.
void Escreve_Dinâmicas(int linhas) {
  sqlite3* banco = nullptr;
  ado::openDatabaseFile(App::File(QStringLiteral("Dados/Dados.Mdb")), false, &banco);
  sqlite3_exec(banco, "Begin", nullptr, nullptr, nullptr);
  sqlite3_exec(banco, "Delete From \"tblDinâmica\"", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(banco,
                     "Insert Into \"tblDinâmica\" (\"Dinâmica\", \"Materiais\", \"Instruções\", "
                     "\"Data_Última_Realização\", \"Tipo_Dinâmica\") Values (?, ?, ?, ?, ?)",
                     -1, &st, nullptr);
  static const char* const tipos[] = {"Ar Livre", "Salão", "J.A.", "Meditação", " Salão ", "salão", nullptr};
  for (int i = 0; i < linhas; ++i) {
    // Written out of name order: the report orders them.
    const int n = static_cast<int>((static_cast<qint64>(i) * 7919) % linhas);
    const QByteArray nome = QStringLiteral("Dinâmica %1 {ação}").arg(n, 6, 10, QLatin1Char('0')).toUtf8();
    const QByteArray materiais =
        (n % 5 == 0 ? QString() : QStringLiteral("Cadeiras, bolas \\ cordas, %1 apitos e um quadro de giz para todos").arg(n))
            .toUtf8();
    const QByteArray instruções = QStringLiteral("Forme uma roda.\r\nSiga as regras.").toUtf8();
    const QByteArray data = QStringLiteral("%1/%2/2025").arg(n % 28 + 1, 2, 10, QLatin1Char('0')).arg(n % 12 + 1, 2, 10, QLatin1Char('0')).toUtf8();
    const char* tipo = tipos[n % 7];
    sqlite3_bind_text(st, 1, nome.constData(), static_cast<int>(nome.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, materiais.constData(), static_cast<int>(materiais.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, instruções.constData(), static_cast<int>(instruções.size()), SQLITE_TRANSIENT);
    if (n % 3 == 0)
      sqlite3_bind_null(st, 4);
    else
      sqlite3_bind_text(st, 4, data.constData(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
    if (tipo)
      sqlite3_bind_text(st, 5, tipo, -1, SQLITE_STATIC);
    else
      sqlite3_bind_null(st, 5);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(banco, "Commit", nullptr, nullptr, nullptr);
  sqlite3_close(banco);
}

// The report's body: every line after the dialog's opening (up to and including the paper line).
QByteArray Corpo(const QByteArray& relatório) {
  const qsizetype papel = relatório.indexOf("\\paperh");
  if (papel < 0) return {};
  return relatório.mid(relatório.indexOf("\r\n", papel) + 2);
}

// The same body, written by a plain program over the same file.
QByteArray Programa_Simples(const QString& saída) {
  std::FILE* rtf = std::fopen(QFile::encodeName(saída).constData(), "wb");
  auto grava = [&](const QString& linha) {
    const QByteArray bytes = text::toCp1252(linha) + "\r\n";
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), rtf);
  };
  auto imprime = [&](const QString& linha) { grava(Texto_Rtf(linha) + QStringLiteral("\\par")); };
  QString linha(137, u' ');
  imprime(QStringLiteral("DINÂMICA ") + QString(40, u'.') +
          QStringLiteral(":  FORMA DE REALIZÁ-LA:  REALIZADA:  MATERIAIS NECESSÁRIOS ........................:    "));

  sqlite3* banco = nullptr;
  ado::openDatabaseFile(App::File(QStringLiteral("Dados/Dados.Mdb")), false, &banco);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(banco,
                     "Select \"Dinâmica\", \"Tipo_Dinâmica\", \"Data_Última_Realização\", \"Materiais\" "
                     "From \"tblDinâmica\" Order By \"Dinâmica\" Collate JET",
                     -1, &st, nullptr);
  static const std::array<QString, 4> textos = {QStringLiteral("   Ao ar livre"), QStringLiteral("Em salão fechado"),
                                                QStringLiteral("Em programa J.A."), QStringLiteral(" Como meditação")};
  std::array<int, 4> por_tipo{};
  int total = 0;
  bool destaque = true;
  auto coloca = [&](const QString& texto, int primeira, int largura) {
    linha.replace(primeira - 1, largura, texto.left(largura).leftJustified(largura));
  };
  while (sqlite3_step(st) == SQLITE_ROW) {
    auto coluna = [&](int c) {
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    };
    const QString tipo = coluna(1).trimmed();
    const int índice = tipo == QStringLiteral("Ar Livre") ? 0 : tipo == QStringLiteral("Salão") ? 1
                       : tipo == QStringLiteral("J.A.")   ? 2
                                                          : 3;
    destaque = !destaque;
    grava(destaque ? QStringLiteral("\\cf1\\b1") : QStringLiteral("\\cf0\\b0"));
    linha.fill(u' ');
    coloca(coluna(0), 1, 50);
    coloca(textos[índice], 54, 20);
    coloca(coluna(2), 75, 10);
    coloca(coluna(3), 87, 47);
    imprime(linha);
    ++por_tipo[índice];
    ++total;
  }
  sqlite3_finalize(st);
  sqlite3_close(banco);

  grava(QStringLiteral("\\cf0\\b0"));
  grava(QStringLiteral("\\par"));
  grava(QStringLiteral("\\fs14\\b\\i0"));
  const std::array<std::pair<const char*, int>, 5> totais{{
      {"QUANTIDADE TOTAL DE DINÂMICAS .........:", total},
      {"QUANTIDADE DE DINÂMICAS \"AO AR LIVRE\" .:", por_tipo[0]},
      {"QUANTDADE DE DINÂMICAS \"SALÃO FECHADO\" :", por_tipo[1]},
      {"QUANTIDADE DE DINÂMICAS \"PROGRAMA J.A.\":", por_tipo[2]},
      {"QUANTIDADE DE \"MEDITAÇÕES\" ............:", por_tipo[3]},
  }};
  for (std::size_t i = 0; i < totais.size(); ++i) {
    if (i > 0) grava(QStringLiteral("\\par"));
    imprime((QString::fromUtf8(totais[i].first) + Formata_Expressão(totais[i].second, 6, 0, false)).leftJustified(137));
  }
  grava(QStringLiteral("\\fs14\\b0\\i0"));
  grava(QStringLiteral("}"));
  std::fclose(rtf);
  QFile lido(saída);
  lido.open(QIODevice::ReadOnly);
  return lido.readAll();
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication aplicação(argc, argv);
  const int linhas = argc > 1 ? std::atoi(argv[1]) : 10000;
  QTemporaryDir pasta(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/quiribo-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/quiribo-XXXXXX"));
  for (const char* sub : {"Dados", "Relatórios", "Ícones"}) QDir(pasta.path()).mkpath(QString::fromUtf8(sub));
  App::setPath(pasta.path());
  // The program's own pointers, as an installation has them.
  const QDir ícones(QCoreApplication::applicationDirPath() + QStringLiteral("/../programa/Ícones"));
  for (const QString& ícone : ícones.entryList(QDir::Files))
    QFile::copy(ícones.filePath(ícone), pasta.filePath(QStringLiteral("Ícones/") + ícone));
  bancada::Mesa mesa;
  desktop::install(&mesa);
  if (!bancada::Executa_Início()) {
    std::fprintf(stderr, "the databases were not installed\n");
    return 1;
  }
  QElapsedTimer relógio;
  relógio.start();
  Escreve_Dinâmicas(linhas);
  std::printf("folder: %s\n%d dynamics written in %.1f s\n", qPrintable(pasta.path()), linhas,
              relógio.elapsed() / 1000.0);
  if (bancada::Executa_Início()) {
    std::fprintf(stderr, "the program did not start\n");
    return 1;
  }
  var_Razão_Social_Atual = QStringLiteral("Norvale Ruverovozod");
  var_Usuário_Atual = QStringLiteral("Supervisor");

  // The report and the plain program in turns, several times (RODADAS, default 3).
  bancada::Medida medida;
  QByteArray corpo, simples;
  for (int vez = bancada::Rodadas(3); vez > 0; --vez) {
    const double segundos_relatório = bancada::Roda_Relatório<frmImpressão_Dinâmica>();
    if (segundos_relatório < 0) return 1;
    if (!var_Arquivo_Relatório.endsWith(QStringLiteral(".Rtf"))) {
      std::fprintf(stderr, "the report did not run to its end\n");
      return 1;
    }
    corpo = Corpo(bancada::Lê_Relatório_Gerado());

    relógio.restart();
    simples = Programa_Simples(pasta.filePath(QStringLiteral("Relatórios/Simples.Rtf")));
    medida.acrescenta(segundos_relatório, relógio.elapsed() / 1000.0);
    if (corpo != simples) break;
  }
  medida.imprime("report with its window against the plain program", "report", "plain program", "s", 3);
  desktop::install(nullptr);
  Reinicia_Estado_Compartilhado();
  if (corpo != simples || corpo.isEmpty()) {
    std::fprintf(stderr, "the two bodies differ (%lld and %lld bytes)\n", static_cast<long long>(corpo.size()),
                 static_cast<long long>(simples.size()));
    QFile diferente(pasta.filePath(QStringLiteral("Relatórios/Corpo.Rtf")));
    diferente.open(QIODevice::WriteOnly);
    diferente.write(corpo);
    pasta.setAutoRemove(false);
    return 2;
  }
  std::printf("the bodies are equal (%lld bytes)\n", static_cast<long long>(corpo.size()));
  return 0;
}
