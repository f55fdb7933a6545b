// Several accounts of one group on one program folder (folders of the group, setgid and group-
// writable, every member with umask 002). The databases the programs make are the group's like the
// lock files: 0666 less the maker's umask. Each account's work runs in a process of its own under
// its own user id (the tests run as root; otherwise the accounts are the tests' own, and a file
// "this account may only read" is made read-only for everyone instead).
#include <grp.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include "backup/cofrelo.h"
#include "backup/funções_sistema.h"
#include "database/pacote_fixture.h"
#include "main/frmConfiguração.h"
#include "platform/ado/ado.h"
#include "platform/ado/compaction.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "shared/estado.h"
#include "shared/mensagens.h"
#include "shared/tabelas.h"
#include "support/banco_instalado.h"
#include "support/child_process.h"
#include "support/fake_desktop.h"
#include "support/program_folder.h"

namespace {

using namespace Funções_Públicas;

constexpr gid_t Grupo = 64000;
const QString Primeira = QStringLiteral("64001");
const QString Segunda = QStringLiteral("64002");

bool Como_Root() { return ::geteuid() == 0; }

mode_t Modo(const QString& caminho) {
  struct stat st {};
  return ::stat(QFile::encodeName(caminho).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// --- the accounts' processes -------------------------------------------------------------------

// The account's own work in its program folder; what it prints is read by the test.
using Trabalho = std::function<void(const QStringList& extras)>;

QVariant Valor(const QString& consulta) {
  return var_Conexão_Principal->Execute(consulta)->Fields(0).Value();
}

// A start of the program: its database window, as the main window shows it.
bool Inicia() {
  if (!testsupport::Executa_Início().encerrou) return true;
  std::printf("ENCERROU\n");
  return false;
}

const std::map<QString, Trabalho>& Trabalhos() {
  static const std::map<QString, Trabalho> trabalhos = {
      {QStringLiteral("inicia"),
       [](const QStringList&) {
         if (Inicia())
           std::printf("REVELAÇÕES %s\n",
                       qPrintable(Valor(QStringLiteral("Select Count (*) From tblRevelação")).toString()));
       }},
      // The delivery as Renovex leaves it: a fresh quotation index.
      {QStringLiteral("entrega"),
       [](const QStringList&) {
         pacote::Arquivo(App::File(QStringLiteral("Dados/Temp.Mdb")))
             .revelações({{QStringLiteral("amor"), 1, 3}, {QStringLiteral("fé"), 2, 4}, {QStringLiteral("paz"), 3, 5}});
       }},
      // The user (extras[0]) opens the configuration and, when it lets him, turns the audit switch.
      {QStringLiteral("configura"),
       [](const QStringList& extras) {
         if (!Inicia()) return;
         var_Usuário_Atual = extras.value(0);
         frmConfiguração janela;
         janela.Load();
         std::printf("DIREITOS %d%d%d%d\n", int(var_Permite_Inclusão), int(var_Permite_Alteração),
                     int(var_Permite_Exclusão), int(var_Permite_Consulta));
         if (janela.cmdOk->isEnabled()) {
           janela.chkMonitora_Log_das_Atividades->setChecked(!janela.chkMonitora_Log_das_Atividades->isChecked());
           janela.cmdOk->click();
         }
         Fechar_Conexão(var_Conexão_Principal);
         var_Conexão_Principal->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=") +
                                     App::File(QStringLiteral("Dados/Dados.Mdb")) +
                                     QStringLiteral(";Jet OLEDB:Database Password=pravo"));
         std::printf("AUDITA %d\n", int(Valor(QStringLiteral("Select Monitora_Log_das_Atividades From tblConfigur")).toBool()));
       }},
      // Cofrelo: a backup (compacting the database first) or a restore of the default archive.
      {QStringLiteral("cofrelo"),
       [](const QStringList& extras) {
         Funções_Sistema::var_Operação_Atual = QStringLiteral("Efetuando cofrelo do banco de dados");
         Cofrelo::Opções opções;
         opções.cofrelo = extras.value(0) != QStringLiteral("restaura");
         opções.destino = Cofrelo::Cópia_Padrão();
         if (Cofrelo::Executa_Cofrelo(opções, [](const QString&) {})) std::printf("COMPLETO\n");
       }},
  };
  return trabalhos;
}

// args: program folder, user id ("" for the tests' own account), work, its extras.
CHILD_ROUTINE("membro-do-grupo") {
  ::umask(002);
  if (!args.value(1).isEmpty()) {
    const uid_t conta = args.value(1).toUInt();
    if (::setgroups(1, &Grupo) != 0 || ::setgid(Grupo) != 0 || ::setuid(conta) != 0) {
      std::printf("NO-SETUID\n");
      std::fflush(stdout);
      std::_Exit(2);
    }
  }
  App::setPath(args.value(0));
  testsupport::ScopedFakeDesktop desktop;
  Reinicia_Estado_Compartilhado();
  try {
    Trabalhos().at(args.value(2))(args.mid(3));
  } catch (const desktop::ProgramEnded&) {
    std::printf("ENCERROU\n");
  }
  for (const auto& caixa : desktop.fake.boxes) std::printf("BOX %s\n", qPrintable(QString(caixa.prompt).replace(u'\r', u'|')));
  std::printf("FIM\n");
  std::fflush(stdout);
  std::_Exit(0);
}

// --- the folder --------------------------------------------------------------------------------

class PastaCompartilhadaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temporária.isValid());
    pasta = temporária.path() + QStringLiteral("/Quiribo");
    // The way to the folder is open to every account; the folder and its subfolders are the
    // group's, setgid and writable by the group.
    ::chmod(QFile::encodeName(temporária.path()).constData(), 0755);
    const mode_t antes = ::umask(002);
    ASSERT_TRUE(QDir().mkpath(pasta));
    if (Como_Root()) {
      ASSERT_EQ(::chown(QFile::encodeName(pasta).constData(), 0, Grupo), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(pasta).constData(), 02775), 0);
    }
    for (const char* sub : {"Dados", "Ajuda", "Relatórios", "Sons", "Ícones"})
      ASSERT_TRUE(QDir(pasta).mkdir(QString::fromUtf8(sub)));
    ::umask(antes);
  }

  QString arquivo(const QString& relativo) const { return pasta + u'/' + relativo; }

  // Runs one work of an account to its end; its printed lines, the boxes as "BOX <text>".
  QStringList executa(const QString& conta, const QString& trabalho, const QStringList& extras = {}) {
    auto filho = testsupport::startChild(QStringLiteral("membro-do-grupo"),
                                         QStringList{pasta, Como_Root() ? conta : QString(), trabalho} + extras);
    filho->waitForFinished(180000);
    const QStringList linhas = QString::fromUtf8(filho->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(linhas.contains(QStringLiteral("FIM")))
        << trabalho.toStdString() << ": " << linhas.join(u'\n').toStdString() << filho->readAllStandardError().toStdString();
    return linhas;
  }

  // The first start of the first account: the databases made, the program ended with message 25.
  void instala() {
    const QStringList linhas = executa(Primeira, QStringLiteral("inicia"));
    ASSERT_TRUE(linhas.contains(QStringLiteral("ENCERROU"))) << linhas.join(u'\n').toStdString();
  }

  // The main database as the second account meets one it may only read.
  void só_leitura() {
    ASSERT_EQ(::chmod(QFile::encodeName(arquivo(QStringLiteral("Dados/Dados.Mdb"))).constData(),
                      Como_Root() ? 0644 : 0444),
              0);
  }

  QTemporaryDir temporária;
  QString pasta;
};

QStringList Caixas(const QStringList& linhas) { return linhas.filter(QRegularExpression(QStringLiteral("^BOX "))); }

TEST_F(PastaCompartilhadaTest, TheSecondAccountSavesBacksUpRestoresAndTakesADeliveryIn) {
  if (!Como_Root()) GTEST_SKIP() << "two accounts need the tests to run as root";
  instala();
  for (const char* banco : {"Dados/Dados.Mdb", "Dados/Manutenção.Mdb"}) {
    const QString caminho = arquivo(QString::fromUtf8(banco));
    EXPECT_EQ(Modo(caminho), 0664u) << banco;
    EXPECT_EQ(QFileInfo(caminho).groupId(), Grupo) << banco;
  }
  executa(Primeira, QStringLiteral("entrega"));

  // The second account's start takes the first one's delivery in.
  QStringList linhas = executa(Segunda, QStringLiteral("inicia"));
  EXPECT_EQ(Caixas(linhas), QStringList()) << linhas.join(u'\n').toStdString();
  EXPECT_TRUE(linhas.contains(QStringLiteral("REVELAÇÕES 3"))) << linhas.join(u'\n').toStdString();
  EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("Dados/Temp.Mdb"))));

  linhas = executa(Segunda, QStringLiteral("configura"), {QStringLiteral("Supervisor")});
  EXPECT_EQ(Caixas(linhas).filter(QStringLiteral("somente leitura")), QStringList()) << linhas.join(u'\n').toStdString();
  EXPECT_TRUE(linhas.contains(QStringLiteral("AUDITA 0"))) << linhas.join(u'\n').toStdString();

  for (const char* vez : {"backup", "restaura"}) {
    linhas = executa(Segunda, QStringLiteral("cofrelo"), {QString::fromUtf8(vez)});
    EXPECT_TRUE(linhas.contains(QStringLiteral("COMPLETO"))) << vez << ": " << linhas.join(u'\n').toStdString();
  }
  // The first account goes on saving in the database the second one restored.
  linhas = executa(Primeira, QStringLiteral("configura"), {QStringLiteral("Supervisor")});
  EXPECT_EQ(Caixas(linhas).filter(QStringLiteral("somente leitura")), QStringList()) << linhas.join(u'\n').toStdString();
  EXPECT_TRUE(linhas.contains(QStringLiteral("AUDITA 1"))) << linhas.join(u'\n').toStdString();
  EXPECT_EQ(Modo(arquivo(QStringLiteral("Dados/Dados.Mdb"))), 0664u);
}

const QString Recusa = QStringLiteral("somente leitura");

// The configuration window of an account that may only read the main database: opened while the
// window's rights row is missing, the row the database refuses leaves the window without rights
// (message 4); opened with the row there, the save is refused. Each told once, and the program goes
// on.
TEST_F(PastaCompartilhadaTest, TheConfigurationOfAnAccountThatMayOnlyReadIsToldAndGoesOn) {
  instala();
  só_leitura();
  QStringList linhas = executa(Segunda, QStringLiteral("configura"), {QStringLiteral("Supervisor")});
  QString tudo = linhas.join(u'\n');
  EXPECT_FALSE(linhas.contains(QStringLiteral("ENCERROU"))) << tudo.toStdString();
  EXPECT_TRUE(linhas.contains(QStringLiteral("DIREITOS 0000"))) << tudo.toStdString();
  EXPECT_EQ(Caixas(linhas),
            QStringList({Caixas(linhas).filter(Recusa).value(0),
                         QStringLiteral("BOX ") + QString(Mensagem_Sistema(4)).replace(u'\r', u'|') + QStringLiteral("!!!")}))
      << tudo.toStdString();
  EXPECT_EQ(Caixas(linhas).filter(Recusa).size(), 1) << tudo.toStdString();

  // The first account, who may write, opens the window (its rights row is made) and turns the
  // audit off; the second one's save is refused.
  ::chmod(QFile::encodeName(arquivo(QStringLiteral("Dados/Dados.Mdb"))).constData(), 0664);
  linhas = executa(Primeira, QStringLiteral("configura"), {QStringLiteral("Supervisor")});
  ASSERT_TRUE(linhas.contains(QStringLiteral("AUDITA 0"))) << linhas.join(u'\n').toStdString();
  só_leitura();
  linhas = executa(Segunda, QStringLiteral("configura"), {QStringLiteral("Supervisor")});
  tudo = linhas.join(u'\n');
  EXPECT_FALSE(linhas.contains(QStringLiteral("ENCERROU"))) << tudo.toStdString();
  EXPECT_TRUE(linhas.contains(QStringLiteral("DIREITOS 1111"))) << tudo.toStdString();
  EXPECT_TRUE(linhas.contains(QStringLiteral("AUDITA 0"))) << tudo.toStdString();
  EXPECT_EQ(Caixas(linhas).filter(Recusa).size(), 1) << tudo.toStdString();
}

// A sound delivery at the start of an account that may only read the main database: told as the
// main database's refusal, never as a damaged file, and kept for a start that can write.
TEST_F(PastaCompartilhadaTest, ADeliveryTheMainDatabaseRefusesIsToldAsTheRefusalAndKept) {
  instala();
  executa(Primeira, QStringLiteral("entrega"));
  só_leitura();
  QStringList linhas = executa(Segunda, QStringLiteral("inicia"));
  const QString tudo = linhas.join(u'\n');
  EXPECT_FALSE(linhas.contains(QStringLiteral("ENCERROU"))) << tudo.toStdString();
  EXPECT_EQ(Caixas(linhas).size(), 1) << tudo.toStdString();
  EXPECT_EQ(Caixas(linhas).filter(Recusa).size(), 1) << tudo.toStdString();
  EXPECT_EQ(Caixas(linhas).filter(QStringLiteral("Dados.Mdb")).size(), 1) << tudo.toStdString();
  EXPECT_FALSE(tudo.contains(QStringLiteral("danificado"))) << tudo.toStdString();
  EXPECT_TRUE(QFile::exists(arquivo(QStringLiteral("Dados/Temp.Mdb"))));

  ::chmod(QFile::encodeName(arquivo(QStringLiteral("Dados/Dados.Mdb"))).constData(), 0664);
  linhas = executa(Primeira, QStringLiteral("inicia"));
  EXPECT_TRUE(linhas.contains(QStringLiteral("REVELAÇÕES 3"))) << linhas.join(u'\n').toStdString();
  EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("Dados/Temp.Mdb"))));
}

}  // namespace
