// How long the activity-log report takes on a large log, against a plain loop that reads the same
// file and writes the same report body.
//
// The log is written by the three programs' own log writers (Quiribo's, Cofrelo's and Renovex's
// records, with damaged lines among them) up to the size asked. The report then runs as a user runs
// it: the window shown (offscreen unless QT_QPA_PLATFORM says otherwise), OK pressed, the report
// dialog answered with a highlight colour, every line printed with its progress, the summary, the
// log removed. The plain loop reads a copy of the same log line by line, writes the same lines and
// summary into a buffered file, and nothing else. The two bodies must be equal byte for byte.
//
// Run by hand: ./relatorio_log [megabytes, default 50] [folder for the program folder, default /tmp]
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
#include <cstdio>

#include "bancada.h"
#include "relatorio_janela.h"
#include "rodadas.h"
#include "comum/log_ocorrencias.h"
#include "logs/frmImpressão_Log_De_Ocorrências.h"
#include "logs/leitura_log.h"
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

// Records of the three programs, written through their writers, until the log holds `bytes`.
void Escreve_Log(qint64 bytes) {
  using namespace Log_de_Ocorrências;
  const QByteArray lixo = QByteArray("{lixo} \\x\\ \x81\x8D\x8F\x90\x9D ") + QByteArray(1, '\0') + "\x1B\xC3( fim\r\n";
  const QStringList destinos = {QStringLiteral("Dados/Cópia do Banco de Dados.Zip"),
                                QStringLiteral("\\\\servidor\\cópias\\Cópia do Banco de Dados.Zip"),
                                QStringLiteral("C:\\Quiribo\\Dados\\Cópia do Banco de Dados.Zip"),
                                QStringLiteral("/mnt/pendrive/Cópia do Banco de Dados.Zip"), QString()};
  for (int n = 0; QFileInfo(Arquivo()).size() < bytes; ++n) {
    switch (n % 6) {
      case 0:
        Grava_Erro_Quiribo(QStringLiteral("Arquivo não encontrado número %1").arg(n), QStringLiteral("frmPrincipal"),
                           QStringLiteral("Form_Load"), n % 500, 53, QStringLiteral("Consulta"),
                           QStringLiteral("Supervisor"));
        break;
      case 1: Grava_Backup_Cofrelo(destinos[(n / 6) % destinos.size()]); break;
      case 2: Grava_Restauração_Cofrelo(); break;
      case 3:
        Grava_Erro_Cofrelo(QStringLiteral("Disco cheio"), QStringLiteral("frmCofrelo"), QStringLiteral("cmdOk_Click"), 0,
                           61, QStringLiteral("Efetuando cofrelo do banco de dados"), QString());
        break;
      case 4:
        Grava_Erro_Renovex(QStringLiteral("Host not found"), QStringLiteral("frmRenovex"), QStringLiteral("Form_Load"),
                           360, 12007, 1, 8, App::Path(), QStringLiteral("Renovex"));
        break;
      case 5: {
        QFile log(Arquivo());
        log.open(QIODevice::Append);
        log.write(lixo);
        break;
      }
    }
  }
}

// The report's body: every line after the dialog's opening (up to and including the paper line).
QByteArray Corpo(const QByteArray& relatório) {
  const qsizetype papel = relatório.indexOf("\\paperh");
  if (papel < 0) return {};
  return relatório.mid(relatório.indexOf("\r\n", papel) + 2);
}

// The same body, written by a plain loop over the same file.
QByteArray Laço_Simples(const QString& arquivo, const QString& saída) {
  QFile rtf(saída);
  rtf.open(QIODevice::WriteOnly | QIODevice::Truncate);
  auto grava = [&](const QString& linha) { rtf.write(text::toCp1252(linha) + "\r\n"); };
  bool destaque = true;
  auto destaca = [&](bool reinicia) {
    destaque = !destaque;
    grava(reinicia || !destaque ? QStringLiteral("\\cf0\\b0") : QStringLiteral("\\cf1\\b1"));
    if (reinicia) destaque = true;
  };
  Log_de_Ocorrências::Leitor_de_Linhas leitor;
  Log_de_Ocorrências::Leitor_do_Log leitura(App::Path());
  Log_de_Ocorrências::Resumo_do_Log resumo;
  leitor.Abre(arquivo);
  QByteArray bytes;
  destaca(false);
  while (leitor.Próxima(bytes)) {
    const QString linha = text::fromCp1252(bytes);
    const auto lida = leitura.Lê(linha);
    if (lida.separador) destaca(false);
    grava(Texto_Rtf(linha) + QStringLiteral("\\par"));
    resumo.Acrescenta(lida);
  }
  destaca(true);
  grava(QStringLiteral("\\par"));
  grava(QStringLiteral("\\fs14\\b\\i0"));
  const QString cabeçalho = resumo.Cabeçalho();
  grava(vb::Space(static_cast<int>(66 - cabeçalho.size() / 2.0) - 1) + Texto_Rtf(cabeçalho) + QStringLiteral("\\par"));
  for (const QString& quantidade : resumo.Quantidades()) {
    grava(QStringLiteral("\\par"));
    grava(Texto_Rtf(quantidade.leftJustified(137)) + QStringLiteral("\\par"));
  }
  destaca(true);
  grava(QStringLiteral("}"));
  rtf.close();
  rtf.open(QIODevice::ReadOnly);
  return rtf.readAll();
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication aplicação(argc, argv);
  const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 50;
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
  if (!bancada::Executa_Início() || bancada::Executa_Início()) {
    std::fprintf(stderr, "the databases were not installed\n");
    return 1;
  }
  var_Razão_Social_Atual = QStringLiteral("Norvale Ruverovozod");

  QElapsedTimer relógio;
  relógio.start();
  Escreve_Log(megabytes * 1024 * 1024);
  const QString log = Log_de_Ocorrências::Arquivo();
  const qint64 tamanho = QFileInfo(log).size();
  const QString cópia = pasta.filePath(QStringLiteral("Cópia do log.Log"));
  QFile::copy(log, cópia);
  std::printf("folder: %s\nlog of %.1f MB written in %.1f s\n", qPrintable(pasta.path()), tamanho / 1048576.0,
              relógio.elapsed() / 1000.0);

  // The report, as a user runs it, and the plain loop, in turns: the log is put back from its copy
  // before each report, which removes it.
  bancada::Medida medida;
  QByteArray corpo, simples;
  for (int vez = bancada::Rodadas(3); vez > 0; --vez) {
    if (!QFile::exists(log) && !QFile::copy(cópia, log)) {
      std::fprintf(stderr, "the log could not be put back\n");
      return 1;
    }
    const double segundos_relatório = bancada::Roda_Relatório<frmImpressão_Log_De_Ocorrências>();
    if (segundos_relatório < 0) return 1;
    if (QFile::exists(log) || !var_Arquivo_Relatório.endsWith(QStringLiteral(".Rtf"))) {
      std::fprintf(stderr, "the report did not run to its end\n");
      return 1;
    }
    corpo = Corpo(bancada::Lê_Relatório_Gerado());

    relógio.restart();
    simples = Laço_Simples(cópia, pasta.filePath(QStringLiteral("Relatórios/Simples.Rtf")));
    const double segundos_simples = relógio.elapsed() / 1000.0;
    medida.acrescenta(segundos_relatório, segundos_simples);
    if (corpo != simples) break;
  }
  medida.imprime("report with its window against the plain loop", "report", "plain loop", "s", 2);
  desktop::install(nullptr);
  Reinicia_Estado_Compartilhado();
  if (corpo != simples || corpo.isEmpty()) {
    std::fprintf(stderr, "the two bodies differ (%lld and %lld bytes)\n", static_cast<long long>(corpo.size()),
                 static_cast<long long>(simples.size()));
    return 2;
  }
  std::printf("the bodies are equal (%lld bytes)\n", static_cast<long long>(corpo.size()));
  return 0;
}
