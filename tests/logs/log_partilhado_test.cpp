// The activity log in a program folder shared by the members of one group, as the administrator sets
// it up: root's, writable by the group, setgid and sticky (03775), so that only a name's owner may
// rename or remove it. One member's report takes in the log another member made, and the work files
// another member left, each record printed once and none lost, while the programs keep appending.
// Each member's work runs in a process of its own under its own user id: the tests need root.
#include <grp.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unordered_map>
#include <vector>

#include "comum/log_ocorrencias.h"
#include "logs/frmImpressão_Log_De_Ocorrências.h"
#include "platform/desktop/app.h"
#include "shared/estado.h"
#include "shared/tabelas.h"
#include "shared/frmImpressão.h"
#include "support/child_process.h"
#include "support/fake_desktop.h"
#include "support/janelas_modais.h"
#include "support/log_lido.h"

namespace {

QString L(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr gid_t Grupo = 64000;
const QString Ana = QStringLiteral("64001");
const QString Bruno = QStringLiteral("64002");

const QString Log = L("Log de Ocorrências.Log");
const QString Relatório = L("Relatórios/Impressão do Log de Ocorrências.Rtf");

using Linhas = std::vector<std::string>;

// One record line as the members write them: "<prefix> <8 digits>".
QByteArray Registro(const QString& prefixo, int número) {
  return prefixo.toLatin1() + ' ' + QByteArray::number(número).rightJustified(8, '0');
}

// A member's work in the program folder, under the member's own account (umask 002).
// args: program folder, user id, work, its extras. Prints "FIM" at its end, and for a report each
// box it showed as "CAIXA <text>".
CHILD_ROUTINE("membro-do-log") {
  ::umask(002);
  const uid_t conta = args.value(1).toUInt();
  if (::setgroups(1, &Grupo) != 0 || ::setgid(Grupo) != 0 || ::setuid(conta) != 0) {
    std::printf("NO-SETUID\n");
    return 2;
  }
  App::setPath(args.value(0));
  const QString trabalho = args.value(2);
  const QString prefixo = args.value(3);
  const int quantidade = args.value(4).toInt();
  if (trabalho == L("escreve")) {
    // Records written by the programs' own writer.
    for (int i = 0; i < quantidade; ++i) Log_de_Ocorrências::Acrescenta({QString::fromLatin1(Registro(prefixo, i))});
  } else if (trabalho == L("deixa") || trabalho == L("volume")) {
    // A whole file of records at once: a work file a killed report left, or a large log.
    QByteArray bytes;
    bytes.reserve(qsizetype(quantidade) * 18);
    for (int i = 0; i < quantidade; ++i) bytes += Registro(prefixo, i) + "\r\n";
    QFile arquivo(trabalho == L("deixa") ? frmImpressão_Log_De_Ocorrências::Arquivo_de_Trabalho()
                                         : Log_de_Ocorrências::Arquivo());
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(bytes) != bytes.size()) return 3;
  } else if (trabalho == L("acrescenta")) {
    // Appends until the file args[4] exists; tells when it has begun and how many it wrote.
    int escritos = 0;
    for (; escritos < 10; ++escritos) Log_de_Ocorrências::Acrescenta({QString::fromLatin1(Registro(prefixo, escritos))});
    std::printf("PRONTO\n");
    std::fflush(stdout);
    while (!QFile::exists(args.value(4))) {
      Log_de_Ocorrências::Acrescenta({QString::fromLatin1(Registro(prefixo, escritos))});
      ++escritos;
    }
    std::printf("ESCRITOS %d\n", escritos);
  } else if (trabalho == L("relatório")) {
    testsupport::ScopedFakeDesktop desktop;
    Reinicia_Estado_Compartilhado();
    testsupport::Imprime_Log_de_Ocorrências();
    for (const testsupport::BoxCall& caixa : desktop.fake.boxes)
      std::printf("CAIXA %s\n", QString(caixa.prompt).replace(u'\r', u' ').toUtf8().constData());
  }
  std::printf("FIM\n");
  std::fflush(stdout);
  return 0;
}

class LogPartilhadoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "two accounts need the tests to run as root";
    ASSERT_TRUE(temporária.isValid());
    pasta = temporária.path() + L("/Quiribo");
    ::chmod(QFile::encodeName(temporária.path()).constData(), 0755);
    ASSERT_TRUE(QDir().mkpath(pasta));
    ASSERT_EQ(::chown(QFile::encodeName(pasta).constData(), 0, Grupo), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(pasta).constData(), 03775), 0);
    const QString relatórios = pasta + L("/Relatórios");
    ASSERT_TRUE(QDir().mkdir(relatórios));
    ASSERT_EQ(::chown(QFile::encodeName(relatórios).constData(), 0, Grupo), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(relatórios).constData(), 02775), 0);
  }

  QString arquivo(const QString& nome) const { return pasta + u'/' + nome; }

  std::unique_ptr<QProcess> inicia(const QString& conta, const QString& trabalho, const QStringList& extras = {}) {
    return testsupport::startChild(L("membro-do-log"), QStringList{pasta, conta, trabalho} + extras);
  }

  // Runs one work of a member to its end; its printed lines.
  QStringList executa(const QString& conta, const QString& trabalho, const QStringList& extras = {}) {
    auto filho = inicia(conta, trabalho, extras);
    filho->waitForFinished(300000);
    const QStringList linhas = QString::fromUtf8(filho->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(linhas.contains(L("FIM"))) << trabalho.toStdString() << ": " << linhas.join(u'\n').toStdString()
                                           << filho->readAllStandardError().toStdString();
    return linhas;
  }

  // A member's report: the record lines it printed, in order; its boxes go to `caixas`.
  Linhas relatório(const QString& conta, QStringList* caixas = nullptr) {
    QFile::remove(arquivo(Relatório));
    const QStringList linhas = executa(conta, L("relatório"));
    const QStringList mostradas = linhas.filter(QRegularExpression(L("^CAIXA ")));
    if (caixas) *caixas = mostradas;
    else EXPECT_EQ(mostradas, QStringList());
    QFile rtf(arquivo(Relatório));
    EXPECT_TRUE(rtf.open(QIODevice::ReadOnly)) << "no report";
    Linhas impressos;
    static const QRegularExpression registro(L("^\\S+ \\d{8}$"));
    for (QByteArray linha : rtf.readAll().split('\n')) {
      linha = linha.trimmed();
      if (!linha.endsWith("\\par")) continue;
      linha.chop(4);
      if (registro.match(QString::fromLatin1(linha)).hasMatch()) impressos.push_back(linha.toStdString());
    }
    return impressos;
  }

  // The record lines still waiting in the log and the work files beside it.
  Linhas restantes() const {
    Linhas linhas;
    for (const QByteArray& linha : testsupport::Log_Lido(pasta).split('\n'))
      if (!linha.trimmed().isEmpty()) linhas.push_back(linha.trimmed().toStdString());
    return linhas;
  }

  QStringList trabalhos() const {
    return QDir(pasta).entryList({Log + L(".Imprimindo*")}, QDir::AllEntries | QDir::System);
  }

  static Linhas Registros(const QString& prefixo, int de, int até) {
    Linhas registros;
    for (int i = de; i < até; ++i) registros.push_back(Registro(prefixo, i).toStdString());
    return registros;
  }

  static struct stat Estado(const QString& caminho) {
    struct stat st {};
    ::lstat(QFile::encodeName(caminho).constData(), &st);
    return st;
  }

  QTemporaryDir temporária;
  QString pasta;
};

// Another member's log is copied into the reporter's own work file and emptied where it stands: the
// report holds every record, the log stays its maker's file, and no work file is left. The next
// reports, by either member, print only what was written after.
TEST_F(LogPartilhadoTest, AnotherMembersLogIsPrintedOnceAndStaysItsMakersEmptiedFile) {
  executa(Ana, L("escreve"), {L("ana"), L("200")});
  const struct stat antes = Estado(arquivo(Log));
  ASSERT_EQ(antes.st_uid, Ana.toUInt());

  EXPECT_EQ(relatório(Bruno), Registros(L("ana"), 0, 200));
  const struct stat depois = Estado(arquivo(Log));
  EXPECT_EQ(depois.st_ino, antes.st_ino);
  EXPECT_EQ(depois.st_uid, Ana.toUInt());
  EXPECT_EQ(depois.st_size, 0);
  EXPECT_EQ(trabalhos(), QStringList());

  executa(Ana, L("escreve"), {L("novo"), L("30")});
  EXPECT_EQ(relatório(Bruno), Registros(L("novo"), 0, 30));
  executa(Ana, L("escreve"), {L("ultimo"), L("5")});
  EXPECT_EQ(relatório(Ana), Registros(L("ultimo"), 0, 5));
  EXPECT_EQ(restantes(), Linhas());
  EXPECT_EQ(trabalhos(), QStringList());
}

// A work file one member's killed report left is printed by another member's report, which may not
// remove it: it is emptied instead, told nothing, and never printed again.
TEST_F(LogPartilhadoTest, AWorkFileAnotherMemberLeftIsPrintedOnceAndNeverAgain) {
  executa(Ana, L("deixa"), {L("sobra"), L("40")});
  executa(Ana, L("escreve"), {L("ana"), L("3")});

  Linhas esperados = Registros(L("sobra"), 0, 40);
  for (const std::string& registro : Registros(L("ana"), 0, 3)) esperados.push_back(registro);
  EXPECT_EQ(relatório(Bruno), esperados);
  EXPECT_EQ(restantes(), Linhas());

  executa(Ana, L("escreve"), {L("depois"), L("2")});
  EXPECT_EQ(relatório(Bruno), Registros(L("depois"), 0, 2));
  EXPECT_EQ(relatório(Ana), Linhas());
  EXPECT_EQ(restantes(), Linhas());
}

// A member appends records in a loop while a report takes a log of tens of megabytes, by another
// member (copied and emptied) or by the log's maker (moved): every record is printed or left waiting,
// exactly once. A run counts when records came both before and after the report's cut.
TEST_F(LogPartilhadoTest, RecordsAppendedWhileTheReportTakesTheLogAreEachKeptOnce) {
  constexpr int Volume = 24 * (1 << 20) / 18;  // 24 MB of 18-byte records
  for (const QString& quem : {Bruno, Ana}) {
    SCOPED_TRACE(quem == Bruno ? "another member's report: copied and emptied" : "the maker's report: moved");
    bool durante = false;
    for (int tentativa = 0; tentativa < 5 && !durante; ++tentativa) {
      SCOPED_TRACE("attempt " + std::to_string(tentativa + 1));
      testsupport::Apaga_Log_Lido(pasta);
      const QString pare = temporária.path() + L("/pare");
      QFile::remove(pare);
      executa(Ana, L("volume"), {L("volume"), QString::number(Volume)});

      auto escritor = inicia(Ana, L("acrescenta"), {L("laco"), pare});
      ASSERT_TRUE(testsupport::waitForLine(*escritor, L("PRONTO")));
      const Linhas impressos = relatório(quem);
      QFile(pare).open(QIODevice::WriteOnly);
      ASSERT_TRUE(escritor->waitForFinished(60000));
      int escritos = -1;
      for (const QString& linha : QString::fromUtf8(escritor->readAllStandardOutput()).split(u'\n'))
        if (linha.startsWith(L("ESCRITOS "))) escritos = linha.mid(9).toInt();
      ASSERT_GT(escritos, 0);

      const Linhas restam = restantes();
      std::unordered_map<std::string, int> vezes;
      int laço_impressos = 0, laço_restantes = 0;
      for (const std::string& linha : impressos) {
        ++vezes[linha];
        laço_impressos += linha.starts_with("laco ");
      }
      for (const std::string& linha : restam) {
        ++vezes[linha];
        laço_restantes += linha.starts_with("laco ");
      }
      durante = laço_impressos > 0 && laço_restantes > 0;

      const Linhas volume = Registros(L("volume"), 0, Volume);
      EXPECT_TRUE(impressos.size() >= volume.size() && std::equal(volume.begin(), volume.end(), impressos.begin()))
          << "the large log is printed whole, first";
      EXPECT_EQ(vezes.size(), std::size_t(Volume + escritos));
      Linhas todos = volume;
      for (const std::string& registro : Registros(L("laco"), 0, escritos)) todos.push_back(registro);
      for (const std::string& registro : todos)
        if (const auto achado = vezes.find(registro); achado == vezes.end() || achado->second != 1) {
          ADD_FAILURE() << registro << " appears " << (achado == vezes.end() ? 0 : achado->second) << " times";
          break;
        }
      EXPECT_EQ(trabalhos(), QStringList());
      if (HasFailure()) return;
    }
    EXPECT_TRUE(durante) << "the loop never wrote on both sides of the report's cut";
  }
}

// A lock on the log somebody holds and never releases (a member's own program, or a member's
// doing) keeps no report waiting without end: another member's log is then printed where it stands
// and kept, and one's own is moved, printed and removed, as when no lock is held.
TEST_F(LogPartilhadoTest, ALockNobodyReleasesKeepsNoReportWaiting) {
  struct Caso {
    const char* nome;
    QString conta;   // who reports the log Ana made
    int operação;    // the lock held meanwhile
    bool mantido;    // the records stay in the log afterwards
  };
  for (const Caso& caso : {Caso{"another member's log, a shared lock held", Bruno, LOCK_SH, true},
                           Caso{"one's own log, an exclusive lock held", Ana, LOCK_EX, false}}) {
    SCOPED_TRACE(caso.nome);
    executa(Ana, L("escreve"), {L("preso"), L("40")});
    const int preso = ::open(QFile::encodeName(arquivo(Log)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(preso, 0);
    ASSERT_EQ(::flock(preso, caso.operação), 0);
    EXPECT_EQ(relatório(caso.conta), Registros(L("preso"), 0, 40));
    ::close(preso);
    EXPECT_EQ(restantes(), caso.mantido ? Registros(L("preso"), 0, 40) : Linhas());
    EXPECT_EQ(trabalhos(), QStringList());
    QFile::remove(arquivo(Log));
  }
}

}  // namespace
