// The old error file "Erro.Txt" taken into the activity log at a start (Retoma_Erro_Txt), while
// other copies of the programs append to the log and other members act in the folder.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

#include "comum/log_ocorrencias.h"
#include "database/atualizações.h"
#include "platform/desktop/app.h"
#include "support/child_process.h"
#include "support/log_lido.h"
#include "support/program_folder.h"

namespace {

QString L(const char* utf8) { return QString::fromUtf8(utf8); }

// Another copy of the programs: appends "filho N" records to the log of the folder (args[0]) until
// the file args[1] exists, then prints how many it wrote.
CHILD_ROUTINE("acrescenta-ao-log") {
  App::setPath(args.value(0));
  std::printf("PRONTO\n");
  std::fflush(stdout);
  int escritos = 0;
  while (!QFile::exists(args.value(1))) {
    Log_de_Ocorrências::Acrescenta({QStringLiteral("filho %1").arg(escritos)});
    ++escritos;
  }
  std::printf("FILHO %d\n", escritos);
  std::fflush(stdout);
  return 0;
}

class ErroTxtTest : public testsupport::ProgramFolderTest {
 protected:
  QString log() const { return file(L("Log de Ocorrências.Log")); }

  // A file of `linhas` records "<prefixo> N", CR LF ended, 16 bytes each.
  void escreve_registros(const QString& nome, const char* prefixo, int linhas) {
    QByteArray bytes;
    bytes.reserve(qsizetype(linhas) * 16);
    char linha[32];
    for (int i = 0; i < linhas; ++i) {
      std::snprintf(linha, sizeof linha, "%s %08d\r\n", prefixo, i);
      bytes += linha;
    }
    writeFile(nome, bytes);
  }

  // Nothing of an earlier attempt: no old file, no log, no work file.
  void limpa() {
    QFile::remove(file(L("Erro.Txt")));
    testsupport::Apaga_Log_Lido(dir_.path());
    QFile::remove(log());
  }

  static constexpr int Dez_MB = 10 * (1 << 20) / 16;
};

// The log is swapped for a link to the running account's own file the moment the take-in opens it
// (as a member who may write in the folder could): the file behind the link keeps its bytes, and
// the old records are taken in all the same.
TEST_F(ErroTxtTest, ALinkRenamedOverTheLogWhileTheOldFileIsTakenInReachesNothingBehindIt) {
  QTemporaryDir fora;
  const QString do_usuário = fora.filePath(L("authorized_keys"));
  const QByteArray chave = "ssh-ed25519 AAAA chave do usuário\n";
  bool trocou = false;
  for (int tentativa = 0; tentativa < 5 && !trocou; ++tentativa) {
    SCOPED_TRACE("attempt " + std::to_string(tentativa + 1));
    limpa();
    {
      QFile f(do_usuário);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(chave);
    }
    escreve_registros(L("Erro.Txt"), "antigo", Dez_MB);
    escreve_registros(L("Log de Ocorrências.Log"), "atual ", Dez_MB);

    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_GE(::inotify_add_watch(fd, QFile::encodeName(log()).constData(), IN_OPEN), 0);
    std::atomic<bool> fim{false}, trocado{false};
    std::thread membro([&] {
      while (!fim) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        // The log was opened: a link to the user's file takes its name in one move.
        const QByteArray ligação = QFile::encodeName(file(L("troca")));
        if (::symlink(QFile::encodeName(do_usuário).constData(), ligação.constData()) != 0) return;
        trocado = std::rename(ligação.constData(), QFile::encodeName(log()).constData()) == 0;
        return;
      }
    });
    Retoma_Erro_Txt();
    trocou = trocado;
    fim = true;
    membro.join();
    ::close(fd);

    QFile f(do_usuário);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), chave);
    EXPECT_EQ(QFileInfo(do_usuário).symLinkTarget(), QString());
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_TRUE(trocou) << "the take-in never opened the log while the member watched";
  EXPECT_FALSE(QFile::exists(file(L("Erro.Txt"))));
  EXPECT_TRUE(testsupport::Log_Lido(dir_.path()).startsWith("antigo 00000000\r\n"));
}

// A 10 MB old file is taken in beside a 10 MB log while another thread of the program and another
// process append records through the program's own routine: afterwards, read as the report reads
// the log, every record is there once, the old ones first, then those the log held, then the new.
TEST_F(ErroTxtTest, RecordsOtherCopiesAppendDuringTheTakeInAreAllKeptOnceAfterTheOldOnes) {
  bool durante = false;
  for (int tentativa = 0; tentativa < 5 && !durante; ++tentativa) {
    SCOPED_TRACE("attempt " + std::to_string(tentativa + 1));
    limpa();
    escreve_registros(L("Erro.Txt"), "antigo", Dez_MB);
    escreve_registros(L("Log de Ocorrências.Log"), "atual ", Dez_MB);
    const QString pare = file(L("pare"));
    QFile::remove(pare);

    auto filho = testsupport::startChild(L("acrescenta-ao-log"), {dir_.path(), pare});
    ASSERT_TRUE(testsupport::waitForLine(*filho, L("PRONTO")));
    std::atomic<bool> fim{false};
    std::atomic<int> do_fio{0};
    std::thread fio([&] {
      while (!fim) {
        Log_de_Ocorrências::Acrescenta({QStringLiteral("fio %1").arg(do_fio.load())});
        ++do_fio;
      }
    });
    while (do_fio < 10) std::this_thread::yield();

    const int antes = do_fio;
    Retoma_Erro_Txt();
    durante = do_fio > antes;

    fim = true;
    fio.join();
    writeFile(L("pare"), "");
    ASSERT_TRUE(filho->waitForFinished(60000));
    int do_filho = -1;
    for (const QString& linha : QString::fromUtf8(filho->readAllStandardOutput()).split(u'\n'))
      if (linha.startsWith(L("FILHO "))) do_filho = linha.mid(6).toInt();
    ASSERT_GE(do_filho, 0);

    EXPECT_FALSE(QFile::exists(file(L("Erro.Txt"))));
    const QList<QByteArray> linhas = testsupport::Log_Lido(dir_.path()).split('\n');
    QHash<QByteArray, int> vezes;
    qsizetype último_antigo = -1, primeiro_atual = -1, último_atual = -1, primeiro_novo = -1;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
      const QByteArray linha = linhas[i].trimmed();
      if (linha.isEmpty()) continue;
      ++vezes[linha];
      if (linha.startsWith("antigo")) último_antigo = i;
      if (linha.startsWith("atual")) {
        if (primeiro_atual < 0) primeiro_atual = i;
        último_atual = i;
      }
      if ((linha.startsWith("fio") || linha.startsWith("filho")) && primeiro_novo < 0) primeiro_novo = i;
    }
    int faltam = 0, repetidos = 0;
    const auto confere = [&](const QByteArray& registro) {
      const int n = vezes.value(registro);
      faltam += n == 0;
      repetidos += n > 1;
    };
    char registro[32];
    for (int i = 0; i < Dez_MB; ++i) {
      std::snprintf(registro, sizeof registro, "antigo %08d", i);
      confere(registro);
      std::snprintf(registro, sizeof registro, "atual  %08d", i);
      confere(registro);
    }
    for (int i = 0; i < do_fio; ++i) confere(QByteArrayLiteral("fio ") + QByteArray::number(i));
    for (int i = 0; i < do_filho; ++i) confere(QByteArrayLiteral("filho ") + QByteArray::number(i));
    EXPECT_EQ(faltam, 0) << "records lost";
    EXPECT_EQ(repetidos, 0) << "records twice";
    EXPECT_EQ(vezes.size(), 2 * Dez_MB + do_fio + do_filho);
    EXPECT_LT(último_antigo, primeiro_atual);
    EXPECT_LT(último_atual, primeiro_novo);
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_TRUE(durante) << "no record was appended while the old file was taken in";
}

}  // namespace
