// How long the audit report takes for one user over one year of a large audit table, against a
// plain SQLite program that selects the same rows in the same order and writes the same lines.
//
// The audit database gets 100,000 rows: 20 users, each with rows over two years at several times a
// day, written in the order the program writes them (one after another, the users interleaved).
// The report then runs as a user runs it, for the user first in the index (so that every other
// user's rows follow it) and the second year: the window shown (offscreen unless QT_QPA_PLATFORM
// says otherwise), the user and the days typed, OK pressed, the report dialog answered with a
// highlight colour, every row printed with its progress and the count. The plain program opens the
// same file through SQLite, selects the user's rows of the period ordered as the index orders them,
// and writes the same body into a buffered file. The two bodies must be equal byte for byte.
//
// Run by hand: ./relatorio_manutencoes [rows, default 100000] [folder for the program folder, default /tmp]
// Runs both several times in turns (RODADAS, default 3) and prints the medians of both times and of
// their ratios, each with its least and greatest; exits 2 when the bodies differ, 1 when the report
// failed.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sqlite3.h>

#include "logs/frmImpressão_Manutenção_Banco_de_Dados.h"
#include "bancada.h"
#include "relatorio_janela.h"
#include "rodadas.h"
#include "platform/ado/ado.h"
#include "platform/ado/jet_values.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "platform/desktop/datebox.h"
#include "platform/desktop/desktop.h"
#include "platform/text/cp1252.h"
#include "platform/text/vb.h"
#include "shared/estado.h"
#include "shared/frmImpressão.h"
#include "shared/relatório.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

QString Usuário(int n) { return QStringLiteral("Usuário %1").arg(n, 2, 10, QLatin1Char('0')); }

// The audit rows, as the saves of 20 users write them over two years.
void Escreve_Manutenções(int linhas) {
  sqlite3* banco = nullptr;
  ado::openDatabaseFile(App::File(QStringLiteral("Dados/Manutenção.Mdb")), false, &banco);
  sqlite3_exec(banco, "Begin", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(banco,
                     "Insert Into \"tblManutenção_Banco_de_Dados\" (\"Manutenção\", \"Usuário\", "
                     "\"Data_Manutenção\", \"Hora_Manutenção\") Values (?, ?, ?, ?)",
                     -1, &st, nullptr);
  const QDate início(2025, 1, 1);
  const int dias = início.daysTo(QDate(2027, 1, 1));
  for (int i = 0; i < linhas; ++i) {
    const int usuário = i % 20 + 1;
    const qint64 passo = static_cast<qint64>(i) * dias * 86400 / linhas;
    const QDate dia = início.addDays(passo / 86400);
    const QTime hora = QTime(0, 0).addSecs(static_cast<int>(passo % 86400));
    const QByteArray texto = QStringLiteral("Alterando Pergunta onde Código_Pergunta = %1 {%2} ação").arg(i).arg(usuário).toUtf8();
    const QByteArray nome = Usuário(usuário).toUtf8();
    const QByteArray data = ado::jet::isoDateTime(dia).toUtf8();
    const QByteArray horário = vb::FormatTime(hora).toUtf8();
    sqlite3_bind_text(st, 1, texto.constData(), static_cast<int>(texto.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, nome.constData(), static_cast<int>(nome.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, data.constData(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, horário.constData(), static_cast<int>(horário.size()), SQLITE_TRANSIENT);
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

QString Coloca(QString linha, const QString& texto, int primeira, int última) {
  const int largura = última - primeira + 1;
  linha.replace(primeira - 1, largura, texto.left(largura).leftJustified(largura));
  return linha;
}

// The same body, written by a plain program over the same file.
QByteArray Programa_Simples(const QString& usuário, const QDate& primeiro, const QDate& último, const QString& saída) {
  QFile rtf(saída);
  rtf.open(QIODevice::WriteOnly | QIODevice::Truncate);
  auto grava = [&](const QString& linha) { rtf.write(text::toCp1252(linha) + "\r\n"); };
  auto linha = [&](const QString& texto) { grava(Texto_Rtf(texto.leftJustified(137)) + QStringLiteral("\\par")); };
  const QString branca(137, u' ');
  grava(QStringLiteral("\\fs14\\b\\i0"));
  QString l = Coloca(branca, QStringLiteral("PERÍODO:"), 1, 8);
  l = Coloca(l, vb::FormatDate(primeiro), 10, 19);
  l = Coloca(l, QStringLiteral("a"), 21, 21);
  linha(Coloca(l, vb::FormatDate(último), 23, 32));
  grava(QStringLiteral("\\par"));
  linha(Coloca(branca, QStringLiteral("USUÁRIO: ") + usuário, 1, 59));
  grava(QStringLiteral("\\fs14\\b0\\i0"));
  grava(QStringLiteral("\\par"));
  linha(Coloca(Coloca(branca, QStringLiteral("DATA E HORA DA MANUTENÇÃO:"), 1, 26),
               QStringLiteral("MANUTENÇÃO EFETUADA NO BANCO DE DADOS ") + QString(65, u'.') + u':', 30, 133));

  sqlite3* banco = nullptr;
  ado::openDatabaseFile(App::File(QStringLiteral("Dados/Manutenção.Mdb")), false, &banco);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(banco,
                     "Select \"Usuário\", \"Data_Manutenção\", \"Hora_Manutenção\", \"Manutenção\" "
                     "From \"tblManutenção_Banco_de_Dados\" Where \"Usuário\" = ? And \"Data_Manutenção\" >= ? "
                     "And \"Data_Manutenção\" < ? Order By \"Usuário\", \"Data_Manutenção\", \"Hora_Manutenção\"",
                     -1, &st, nullptr);
  const QByteArray nome = usuário.toUtf8();
  const QByteArray de = ado::jet::isoDateTime(primeiro).toUtf8();
  const QByteArray até = ado::jet::isoDateTime(último.addDays(1)).toUtf8();
  sqlite3_bind_text(st, 1, nome.constData(), static_cast<int>(nome.size()), SQLITE_STATIC);
  sqlite3_bind_text(st, 2, de.constData(), static_cast<int>(de.size()), SQLITE_STATIC);
  sqlite3_bind_text(st, 3, até.constData(), static_cast<int>(até.size()), SQLITE_STATIC);
  bool destaque = true;
  int linhas = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    auto coluna = [&](int c) {
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    };
    if (coluna(0) != usuário) continue;
    destaque = !destaque;
    grava(destaque ? QStringLiteral("\\cf1\\b1") : QStringLiteral("\\cf0\\b0"));
    const QDate dia = ado::jet::fromIso(coluna(1)).date();
    linha(Coloca(Coloca(branca, vb::FormatDate(dia) + QStringLiteral(", às ") + coluna(2) + QStringLiteral(" hs"), 1, 26),
                 coluna(3), 30, 133));
    ++linhas;
  }
  sqlite3_finalize(st);
  sqlite3_close(banco);
  grava(QStringLiteral("\\cf0\\b0"));
  grava(QStringLiteral("\\par"));
  grava(QStringLiteral("\\fs14\\b\\i0"));
  linha(QStringLiteral("QUANTIDADE DE MANUTENÇÕES : ") + Formata_Expressão(linhas, 6, 0, false));
  grava(QStringLiteral("\\fs14\\b0\\i0"));
  grava(QStringLiteral("}"));
  rtf.close();
  rtf.open(QIODevice::ReadOnly);
  return rtf.readAll();
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication aplicação(argc, argv);
  const int linhas = argc > 1 ? std::atoi(argv[1]) : 100000;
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
  Escreve_Manutenções(linhas);
  std::printf("folder: %s\n%d audit rows written in %.1f s\n", qPrintable(pasta.path()), linhas,
              relógio.elapsed() / 1000.0);
  if (bancada::Executa_Início()) {
    std::fprintf(stderr, "the program did not start\n");
    return 1;
  }
  var_Razão_Social_Atual = QStringLiteral("Norvale Ruverovozod");
  var_Usuário_Atual = QStringLiteral("Supervisor");

  const QString usuário = Usuário(1);
  const QDate primeiro(2026, 1, 1), último(2026, 12, 31);
  // The report and the plain program in turns, several times (RODADAS, default 3).
  bancada::Medida medida;
  QByteArray corpo, simples;
  for (int vez = bancada::Rodadas(3); vez > 0; --vez) {
    const double segundos_relatório =
        bancada::Roda_Relatório<frmImpressão_Manutenção_Banco_de_Dados>([&](auto& janela) {
          janela.cboUsuário->setEditText(usuário);
          janela.dbData_Inicial->setValue(primeiro);
          janela.dbData_Final->setValue(último);
          bool cancela = false;
          janela.dbData_Final_Validate(cancela);
        });
    if (segundos_relatório < 0) return 1;
    if (!var_Arquivo_Relatório.endsWith(QStringLiteral(".Rtf"))) {
      std::fprintf(stderr, "the report did not run to its end\n");
      return 1;
    }
    corpo = Corpo(bancada::Lê_Relatório_Gerado());

    relógio.restart();
    simples = Programa_Simples(usuário, primeiro, último, pasta.filePath(QStringLiteral("Relatórios/Simples.Rtf")));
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
