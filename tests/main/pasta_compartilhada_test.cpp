// Several accounts of one group on one program folder, laid out as the administrator leaves it: the
// folders the programs write into are the group's, setgid and group-writable, the program folder
// itself sticky besides (only a name's owner renames or removes it); the programs, the .reg, the
// sounds and icons and the shipped help pages are root's and read-only, the help pages immutable.
// Every member works with umask 002. The databases the programs make are the group's like the lock
// files: 0666 less the maker's umask. Each account's work runs in a process of its own under its own
// user id (the tests run as root; otherwise the accounts are the tests' own, and a file "this
// account may only read" is made read-only for everyone instead).
#include <fcntl.h>
#include <grp.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include "backup/cofrelo.h"
#include "backup/funções_sistema.h"
#include "comum/log_ocorrencias.h"
#include "content/frmAdaptação.h"
#include "content/frmDinâmica.h"
#include "database/intercâmbio.h"
#include "database/pacote_fixture.h"
#include "logs/frmImpressão_Log_De_Ocorrências.h"
#include "main/frmConfiguração.h"
#include "main/frmLogin.h"
#include "main/frmPrincipal.h"
#include "platform/ado/ado.h"
#include "platform/ado/compaction.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "platform/desktop/settings.h"
#include "quiz/frmPergunta.h"
#include "shared/ajuda.h"
#include "shared/estado.h"
#include "shared/frmImpressão.h"
#include "shared/mensagens.h"
#include "shared/tabelas.h"
#include "support/banco_instalado.h"
#include "support/child_process.h"
#include "support/fake_desktop.h"
#include "support/janelas_modais.h"
#include "support/imutavel.h"
#include "support/log_lido.h"
#include "support/program_folder.h"
#include "updater/frmRenovex.h"
#include "updater/funções_sistema_renovex.h"
#include "updater/renovex_fixture.h"
#include "updater/servidor_http.h"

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

// A start that leaves the Temp.Mdb an earlier export left in Dados where it is (the start would set
// it aside under a name of its own): the file is moved out of the start's way and back, as it was.
bool Inicia_Deixando_a_Exportação() {
  const QString temp = App::File(QStringLiteral("Dados/Temp.Mdb"));
  if (!QFileInfo::exists(temp)) return Inicia();
  const QString fora = temp + QStringLiteral(".fora");
  if (!QFile::rename(temp, fora)) return false;
  const bool iniciou = Inicia();
  return QFile::rename(fora, temp) && iniciou;
}

// The window's export as the member clicks it, after a start that leaves an earlier export alone.
template <typename Janela>
void Exporta(const QString& usuário) {
  if (!Inicia_Deixando_a_Exportação()) return;
  var_Usuário_Atual = usuário;
  Abre_Tabela_Critério_de_Consulta(QStringLiteral("tblCritério_de_Consulta"));
  var_Tabela_Critério_de_Consulta->setIndex(QStringLiteral("idxTabela_Usuário"));
  Janela janela;
  janela.Load();
  janela.cmdExportação->click();
  std::printf("EXPORTOU\n");
}

// An attempt of a member on a name it must not change ("renomeia", "remove", "substitui",
// "escreve", "cria-dentro"); errno's text when it was refused, an empty text when it was done. A
// rename that went through is undone, so that the next attempt meets the name as it was.
QString Tenta(const QString& tentativa, const QString& caminho) {
  const QByteArray nome = QFile::encodeName(caminho);
  struct stat st {};
  const bool pasta = ::lstat(nome.constData(), &st) == 0 && S_ISDIR(st.st_mode);
  const auto recusa = [](const char* passo) {
    return QString::fromLatin1(passo) + QString::fromLocal8Bit(std::strerror(errno));
  };
  if (tentativa == u"renomeia") {
    const QByteArray fora = nome + ".fora";
    if (::rename(nome.constData(), fora.constData()) != 0) return recusa("");
    ::rename(fora.constData(), nome.constData());
    return QString();
  }
  if (tentativa == u"remove") {
    if ((pasta ? ::rmdir(nome.constData()) : ::unlink(nome.constData())) != 0) return recusa("");
    return QString();
  }
  if (tentativa == u"substitui") {
    // One of the member's own beside it, then renamed over it.
    const QByteArray novo = nome + ".novo";
    if (pasta) {
      if (::mkdir(novo.constData(), 0775) != 0) return recusa("making its own: ");
    } else {
      const int fd = ::open(novo.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0775);
      if (fd < 0) return recusa("making its own: ");
      ::close(fd);
    }
    if (::rename(novo.constData(), nome.constData()) != 0) {
      const QString porquê = recusa("");
      pasta ? ::rmdir(novo.constData()) : ::unlink(novo.constData());
      return porquê;
    }
    return QString();
  }
  if (tentativa == u"escreve") {
    const int fd = ::open(nome.constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return recusa("");
    const bool escrito = ::write(fd, "alheio\n", 7) == 7;
    ::close(fd);
    return escrito ? QString() : recusa("");
  }
  if (tentativa == u"cria-dentro") {
    const QByteArray dentro = nome + "/Alheio.wav";
    const int fd = ::open(dentro.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0664);
    if (fd < 0) return recusa("");
    ::close(fd);
    return QString();
  }
  return QStringLiteral("unknown attempt");
}

// The report of the activity log, as the member prints it from its window.
void Imprime_Log() {
  var_Razão_Social_Atual = QStringLiteral("Norvale Ruverovozod");
  var_Impressão_Retrato = true;
  var_Tamanho_Fonte = 0;
  testsupport::Imprime_Log_de_Ocorrências();
  var_Canal_Relatório.close();
}

const QString Chave_Internet =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");

const std::map<QString, Trabalho>& Trabalhos() {
  static const std::map<QString, Trabalho> trabalhos = {
      {QStringLiteral("inicia"),
       [](const QStringList&) {
         if (!Inicia()) return;
         std::printf("REVELAÇÕES %s\n", qPrintable(Valor(QStringLiteral("Select Count (*) From tblRevelação")).toString()));
         std::printf("DINÂMICAS %s\n", qPrintable(Valor(QStringLiteral("Select Count (*) From tblDinâmica")).toString()));
       }},
      // The delivery as Renovex leaves it: a fresh quotation index.
      {QStringLiteral("entrega"),
       [](const QStringList&) {
         pacote::Arquivo(App::File(QStringLiteral("Dados/Temp.Mdb")))
             .revelações({{QStringLiteral("amor"), 1, 3}, {QStringLiteral("fé"), 2, 4}, {QStringLiteral("paz"), 3, 5}});
       }},
      // What an account working with umask 022 leaves: the old error file and the log, 0644 (with
      // "só-erro" or "só-log", that one alone).
      {QStringLiteral("antigos-022"),
       [](const QStringList& extras) {
         ::umask(022);
         if (!extras.contains(QStringLiteral("só-log"))) {
           QFile erro(App::File(QStringLiteral("Erro.Txt")));
           if (erro.open(QIODevice::WriteOnly)) erro.write("registro antigo\r\n");
         }
         if (!extras.contains(QStringLiteral("só-erro"))) Log_de_Ocorrências::Acrescenta({QStringLiteral("registro atual")});
       }},
      // The old error file alone, as a member with umask 002 left it.
      {QStringLiteral("erro-antigo"),
       [](const QStringList&) {
         QFile erro(App::File(QStringLiteral("Erro.Txt")));
         if (erro.open(QIODevice::WriteOnly)) erro.write("registro antigo\r\n");
       }},
      // A start whose memory may not grow past 2 GB: one that would read a huge file whole fails.
      {QStringLiteral("inicia-limitado"),
       [](const QStringList&) {
#if !defined(__SANITIZE_ADDRESS__)
         const rlimit limite{2048LL << 20, 2048LL << 20};
         ::setrlimit(RLIMIT_AS, &limite);
#endif
         if (Inicia())
           std::printf("REVELAÇÕES %s\n",
                       qPrintable(Valor(QStringLiteral("Select Count (*) From tblRevelação")).toString()));
       }},
      // A content pack with one dynamic (named extras[0], else "Roda"), left in Dados.
      {QStringLiteral("pacote"),
       [](const QStringList& extras) {
         QTemporaryDir trabalho;
         const QString temp = trabalho.path() + QStringLiteral("/Temp.Mdb");
         pacote::Arquivo(temp).dinâmicas(
             {{extras.value(0, QStringLiteral("Roda")), QVariant(), QStringLiteral("Siga em roda.")}});
         pacote::compacta(temp, App::File(QStringLiteral("Dados/Temp.Zip")));
       }},
      // A content pack whose dynamic's kind is longer than the main database's column takes.
      {QStringLiteral("pacote-longo"),
       [](const QStringList&) {
         QTemporaryDir trabalho;
         const QString temp = trabalho.path() + QStringLiteral("/Temp.Mdb");
         {
           pacote::Arquivo arquivo(temp);
           arquivo.dinâmicas({{QStringLiteral("Roda"), QVariant(), QStringLiteral("Siga em roda.")}});
           arquivo.conexão->Execute(QStringLiteral("Alter Table tblDinâmica Alter Column Tipo_Dinâmica Text(50)"));
           arquivo.conexão->Execute(QStringLiteral("Update tblDinâmica Set Tipo_Dinâmica = 'Encerramento longo'"));
           arquivo.fecha();
         }
         pacote::compacta(temp, App::File(QStringLiteral("Dados/Temp.Zip")));
       }},
      // A question, a dynamic and an adaptation request in the registers, and the questions' export
      // a colleague working with umask 022 left in Dados (0644, its own).
      {QStringLiteral("conteúdo-e-exportação-022"),
       [](const QStringList&) {
         if (!Inicia()) return;
         pacote::acrescenta(var_Conexão_Principal,
                            std::vector<pacote::Pergunta>{{QStringLiteral("Quem?"), QStringLiteral("A"),
                                                           QStringLiteral("B"), QStringLiteral("C"),
                                                           QStringLiteral("D")}});
         var_Conexão_Principal->Execute(QStringLiteral(
             "Insert Into tblDinâmica (Dinâmica, Instruções, Tipo_Dinâmica) Values ('Roda', 'Siga', 'Salão')"));
         var_Conexão_Principal->Execute(
             QStringLiteral("Insert Into tblAdaptação (Data_Solicitação, Adaptação, Código_Sistema, Nome_Sistema) "
                            "Values (#01/15/2026#, 'um', 9, 'Quiribo')"));
         ::umask(022);
         pacote::Arquivo(App::File(QStringLiteral("Dados/Temp.Mdb")))
             .perguntas({{QStringLiteral("Onde?"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                          QStringLiteral("D")}});
         std::printf("FEITO\n");
       }},
      {QStringLiteral("exporta-perguntas"), [](const QStringList&) { Exporta<frmPergunta>(QStringLiteral("Ana")); }},
      // Whether an export would be refused the interchange file at extras[0] by this account's rights.
      {QStringLiteral("intercâmbio-negado"),
       [](const QStringList& extras) {
         std::printf("NEGADO %d\n", int(Intercâmbio_Negado(extras.value(0), QStringLiteral("frmPergunta"),
                                                           QStringLiteral("cmdExportação_Click"))));
       }},
      {QStringLiteral("exporta-adaptações"),
       [](const QStringList&) {
         // On the maker's computer, where the requests are exported.
         var_Unidade_Norvale = QStringLiteral("/mnt/norvale");
         Exporta<frmAdaptação>(QStringLiteral("Supervisor"));
       }},
      {QStringLiteral("exporta-dinâmicas-deixando"),
       [](const QStringList& extras) {
         qputenv("QUIRIBO_UNIDADES", extras.value(0).toLocal8Bit());
         Exporta<frmDinâmica>(QStringLiteral("Supervisor"));
       }},
      // The maker's export of the dynamics (extras: the folder standing for drive C:, "audita" for
      // the audit switch on, "insere" to add a dynamic first).
      {QStringLiteral("exporta-dinâmicas"),
       [](const QStringList& extras) {
         if (!Inicia()) return;
         qputenv("QUIRIBO_UNIDADES", extras.value(0).toLocal8Bit());
         if (extras.contains(QStringLiteral("insere")))
           var_Conexão_Principal->Execute(QStringLiteral(
               "Insert Into tblDinâmica (Dinâmica, Instruções, Tipo_Dinâmica) Values ('Roda', 'Siga', 'Salão')"));
         var_Usuário_Atual = QStringLiteral("Supervisor");
         var_Registra_Atividades = extras.contains(QStringLiteral("audita"));
         Abre_Tabela_Critério_de_Consulta(QStringLiteral("tblCritério_de_Consulta"));
         var_Tabela_Critério_de_Consulta->setIndex(QStringLiteral("idxTabela_Usuário"));
         frmDinâmica janela;
         janela.Load();
         janela.cmdExportação->click();
         std::printf("EXPORTOU\n");
       }},
      // The user (extras[0]) opens the configuration and, when it lets him, turns the audit switch;
      // with "audita" the audit switch is on meanwhile.
      {QStringLiteral("configura"),
       [](const QStringList& extras) {
         if (!Inicia()) return;
         var_Usuário_Atual = extras.value(0);
         var_Registra_Atividades = extras.contains(QStringLiteral("audita"));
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
      // Each extra "attempt|name" (a name in the program folder) tried: "TENTATIVA attempt|name"
      // followed by " FEITA" or " RECUSADA " and why.
      {QStringLiteral("tenta"),
       [](const QStringList& extras) {
         for (const QString& par : extras) {
           const QString porquê = Tenta(par.section(u'|', 0, 0), App::File(par.section(u'|', 1)));
           std::printf("TENTATIVA %s %s\n", qPrintable(par),
                       porquê.isEmpty() ? "FEITA" : qPrintable(QStringLiteral("RECUSADA ") + porquê));
         }
       }},
      // The login of the supervisor over the loaded main window, with the member's own settings
      // store (extras[0]), into which the login imports the settings file.
      {QStringLiteral("login"),
       [](const QStringList& extras) {
         desktop::SetSettingsFile(extras.value(0));
         if (!Inicia()) return;
         testsupport::Fecha_Conexões();  // the main window opens them as the program does
         Instala_Ganchos_das_Janelas();
         frmPrincipal principal;
         principal.Load();
         var_Usuário_Atual.clear();
         frmLogin janela(&principal);
         testsupport::Entra(janela);
         std::printf("USUÁRIO %s\n", qPrintable(var_Usuário_Atual));
         std::printf("RECEIVE %s\n",
                     qPrintable(desktop::RegistryValue(Chave_Internet, QStringLiteral("ReceiveTimeout")).toString()));
       }},
      // Records of the member's in the activity log: extras[0] followed by 1, 2 … up to extras[1].
      {QStringLiteral("registra"),
       [](const QStringList& extras) {
         QStringList linhas;
         for (int n = 1; n <= extras.value(1).toInt(); ++n) linhas << extras.value(0) + QStringLiteral(" %1").arg(n);
         Log_de_Ocorrências::Acrescenta(linhas);
       }},
      {QStringLiteral("relatório-log"),
       [](const QStringList&) {
         if (!Inicia()) return;
         Imprime_Log();
         std::printf("IMPRESSO\n");
       }},
      // A run of Renovex against the site extras[0].
      {QStringLiteral("renovex"),
       [](const QStringList& extras) {
         qputenv("RENOVEX_SITE", extras.value(0).toUtf8());
         Funções_Sistema_Renovex::Define_Verificação_Conexão([] { return 1; });
         {
           frmRenovex janela;
           janela.Form_Load();
         }
         Funções_Sistema_Renovex::Fecha_Conexão();
         std::printf("RENOVADO\n");
       }},
      // Cofrelo: a backup (compacting the database first) or a restore of the default archive.
      {QStringLiteral("cofrelo"),
       [](const QStringList& extras) {
         Funções_Sistema::var_Operação_Atual = QStringLiteral("Efetuando cofrelo do banco de dados");
         Cofrelo::Opções opções;
         opções.cofrelo = extras.value(0) != QStringLiteral("restaura");
         opções.compactar_dados = !extras.contains(QStringLiteral("sem-compactar"));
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
  // The program as a person starts it: its error boxes are shown.
  App::setStartedWithArguments(false);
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

// The shipped files a member must never change, as the administrator leaves them.
const QStringList Programas = {QStringLiteral("Quiribo"), QStringLiteral("Cofrelo"), QStringLiteral("Renovex")};
const QString Reg = QStringLiteral("Configura_Page_Time_Out.reg");
const QString Som = QStringLiteral("Sons/acerto.wav");
const QString Ícone = QStringLiteral("Ícones/Dado 1.Ico");
const QStringList Páginas = {QStringLiteral("Ajuda/Index.Html"), QStringLiteral("Ajuda/Faq.Html"),
                             QStringLiteral("Ajuda/Estilo.css")};
// A quotation as it ships: the group's, for Renovex refreshes it.
const QString Citação_Enviada = QStringLiteral("Ajuda/cit_0007.txt");

bool Escreve(const QString& caminho, const QByteArray& bytes) {
  QFile arquivo(caminho);
  return arquivo.open(QIODevice::WriteOnly) && arquivo.write(bytes) == bytes.size();
}

// A shipped file: the one the build put in the program's folder, else `substituto`.
QByteArray Enviado(const QString& relativo, const QByteArray& substituto) {
  QFile arquivo(QStringLiteral(QUIRIBO_PROGRAM_DIR "/") + relativo);
  return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : substituto;
}

bool Dono(const QString& caminho, uid_t uid, gid_t gid) {
  return ::lchown(QFile::encodeName(caminho).constData(), uid, gid) == 0;
}
bool Modo_de(const QString& caminho, mode_t modo) { return ::chmod(QFile::encodeName(caminho).constData(), modo) == 0; }

using testsupport::Imutável;

class PastaCompartilhadaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temporária.isValid());
    pasta = temporária.path() + QStringLiteral("/Quiribo");
    // The way to the folder is open to every account.
    ::chmod(QFile::encodeName(temporária.path()).constData(), 0755);
    const mode_t antes = ::umask(002);
    ASSERT_TRUE(QDir().mkpath(pasta));
    for (const char* sub : {"Dados", "Ajuda", "Relatórios", "Sons", "Ícones"})
      ASSERT_TRUE(QDir(pasta).mkdir(QString::fromUtf8(sub)));
    ::umask(antes);

    // What the installation put there: stand-ins for the programs, the shipped files.
    for (const QString& programa : Programas)
      ASSERT_TRUE(Escreve(arquivo(programa), "#!/bin/sh\nexit 0\n"));
    QFile modelo(QStringLiteral(QUIRIBO_SOURCE_DIR "/assets/Configura_Page_Time_Out.reg"));
    ASSERT_TRUE(modelo.open(QIODevice::ReadOnly));
    ASSERT_TRUE(Escreve(arquivo(Reg), Enviado(Reg, modelo.readAll())));
    for (const QString& relativo : QStringList{Som, Ícone, Citação_Enviada} + Páginas)
      ASSERT_TRUE(Escreve(arquivo(relativo), Enviado(relativo, relativo.toUtf8() + "\n")));
    // The other sounds and icons the build ships, for the windows that show them.
    for (const char* sub : {"Sons", "Ícones"}) {
      const QDir enviados(QStringLiteral(QUIRIBO_PROGRAM_DIR "/") + QString::fromUtf8(sub));
      for (const QString& nome : enviados.entryList(QDir::Files)) {
        const QString destino = arquivo(QString::fromUtf8(sub) + u'/' + nome);
        if (!QFileInfo::exists(destino)) {
          ASSERT_TRUE(QFile::copy(enviados.filePath(nome), destino));
        }
      }
    }

    // The administrator's commands. Without root nothing can be given to root, and the flag is
    // refused: the modes alone.
    const bool root = Como_Root();
    for (const QString& programa : Programas) {
      if (root) {
        ASSERT_TRUE(Dono(arquivo(programa), 0, 0));
      }
      ASSERT_TRUE(Modo_de(arquivo(programa), 0755));
    }
    if (root) {
      ASSERT_TRUE(Dono(arquivo(Reg), 0, 0));
    }
    ASSERT_TRUE(Modo_de(arquivo(Reg), 0644));
    for (const char* sub : {"Sons", "Ícones"}) {
      const QString raiz = arquivo(QString::fromUtf8(sub));
      QStringList todos{raiz};
      for (QDirIterator it(raiz, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                           QDirIterator::Subdirectories);
           it.hasNext();)
        todos << it.next();
      for (const QString& caminho : todos) {
        if (root) {
          ASSERT_TRUE(Dono(caminho, 0, 0));
        }
        ASSERT_TRUE(Modo_de(caminho, Modo(caminho) & ~mode_t(022)));
      }
    }
    for (const char* sub : {"", "/Dados", "/Relatórios", "/Ajuda"}) {
      const QString caminho = pasta + QString::fromUtf8(sub);
      if (root) {
        ASSERT_TRUE(Dono(caminho, 0, Grupo));
      }
      ASSERT_TRUE(Modo_de(caminho, *sub ? 02775 : 03775));
    }
    if (root) {
      ASSERT_TRUE(Dono(arquivo(Citação_Enviada), 0, Grupo));
    }
    ASSERT_TRUE(Modo_de(arquivo(Citação_Enviada), 0664));
    for (const QString& página : Páginas) {
      if (root) {
        ASSERT_TRUE(Dono(arquivo(página), 0, 0));
      }
      ASSERT_TRUE(Modo_de(arquivo(página), 0644));
      if (!Imutável(arquivo(página), true)) {
        sem_imutável = QStringLiteral("the immutable flag could not be set on %1: %2")
                           .arg(página, QString::fromLocal8Bit(std::strerror(errno)));
        break;
      }
      imutáveis << arquivo(página);
    }
  }

  void TearDown() override {
    // The temporary folder is removed afterwards, which an immutable file would stop.
    for (const QString& caminho : imutáveis) Imutável(caminho, false);
  }

  // The layout before the program folder was protected: the root folder setgid and group-writable
  // but not sticky, the help pages without the immutable flag.
  void layout_antigo() {
    for (const QString& caminho : imutáveis) Imutável(caminho, false);
    imutáveis.clear();
    ASSERT_TRUE(Modo_de(pasta, 02775));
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
  QStringList imutáveis;
  QString sem_imutável;  // why the help pages could not be made immutable; empty when they were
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

  // With a content pack waiting too: both are kept, and no box says to take either away.
  executa(Primeira, QStringLiteral("pacote"));
  ASSERT_TRUE(QFile::exists(arquivo(QStringLiteral("Dados/Temp.Zip"))));
  linhas = executa(Segunda, QStringLiteral("inicia"));
  const QString com_pacote = linhas.join(u'\n');
  EXPECT_EQ(Caixas(linhas).size(), 2) << com_pacote.toStdString();
  EXPECT_FALSE(com_pacote.contains(QStringLiteral("Retire"))) << com_pacote.toStdString();
  EXPECT_EQ(Caixas(linhas).filter(QStringLiteral("possa gravar o banco de dados")).size(), 2) << com_pacote.toStdString();
  EXPECT_TRUE(QFile::exists(arquivo(QStringLiteral("Dados/Temp.Mdb"))));
  EXPECT_TRUE(QFile::exists(arquivo(QStringLiteral("Dados/Temp.Zip"))));

  ::chmod(QFile::encodeName(arquivo(QStringLiteral("Dados/Dados.Mdb"))).constData(), 0664);
  linhas = executa(Primeira, QStringLiteral("inicia"));
  EXPECT_TRUE(linhas.contains(QStringLiteral("REVELAÇÕES 3"))) << linhas.join(u'\n').toStdString();
  EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("Dados/Temp.Mdb"))));
  EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("Dados/Temp.Zip"))));
}

// A content pack at the start of an account that may only read the main database: refused for
// who starts, not for what it holds, it stays as it came (no "Pacote Recusado"), told as the main
// database's refusal, and the next start of an account that may write takes it in.
TEST_F(PastaCompartilhadaTest, APackTheRightsRefuseWaitsForAStartThatMayWrite) {
  if (!Como_Root()) GTEST_SKIP() << "two accounts need the tests to run as root";
  instala();
  executa(Primeira, QStringLiteral("pacote"));
  const QString zip = arquivo(QStringLiteral("Dados/Temp.Zip"));
  QFile lido(zip);
  ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
  const QByteArray bytes = lido.readAll();
  lido.close();
  só_leitura();
  for (int vez = 0; vez < 2; ++vez) {
    const QStringList linhas = executa(Segunda, QStringLiteral("inicia"));
    const QString tudo = linhas.join(u'\n');
    EXPECT_TRUE(linhas.contains(QStringLiteral("DINÂMICAS 0"))) << tudo.toStdString();
    ASSERT_EQ(Caixas(linhas).size(), 1) << tudo.toStdString();
    EXPECT_TRUE(Caixas(linhas)[0].contains(Recusa)) << tudo.toStdString();
    EXPECT_TRUE(Caixas(linhas)[0].contains(arquivo(QStringLiteral("Dados/Dados.Mdb")))) << tudo.toStdString();
    EXPECT_TRUE(Caixas(linhas)[0].contains(QStringLiteral("possa gravar o banco de dados"))) << tudo.toStdString();
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll(), bytes);
    lido.close();
    EXPECT_EQ(QDir(arquivo(QStringLiteral("Dados"))).entryList({QStringLiteral("*Temp.Mdb"), QStringLiteral("*Temp.Zip")},
                                                                 QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Temp.Zip")});
  }

  ::chmod(QFile::encodeName(arquivo(QStringLiteral("Dados/Dados.Mdb"))).constData(), 0664);
  const QStringList linhas = executa(Segunda, QStringLiteral("inicia"));
  EXPECT_EQ(Caixas(linhas), QStringList()) << linhas.join(u'\n').toStdString();
  EXPECT_TRUE(linhas.contains(QStringLiteral("DINÂMICAS 1"))) << linhas.join(u'\n').toStdString();
  EXPECT_FALSE(QFile::exists(zip));
}

// A pack the main database refuses for what it holds (a dynamic's kind longer than its column) goes
// aside at the start of an account that may write, as before: it would be refused again.
TEST_F(PastaCompartilhadaTest, APackRefusedForItsContentGoesAside) {
  if (!Como_Root()) GTEST_SKIP() << "two accounts need the tests to run as root";
  instala();
  executa(Primeira, QStringLiteral("pacote-longo"));
  const QStringList linhas = executa(Segunda, QStringLiteral("inicia"));
  const QString tudo = linhas.join(u'\n');
  EXPECT_TRUE(linhas.contains(QStringLiteral("DINÂMICAS 0"))) << tudo.toStdString();
  EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("Dados/Temp.Zip"))));
  const QStringList guardados =
      QDir(arquivo(QStringLiteral("Dados"))).entryList({QStringLiteral("Pacote Recusado * Temp.Zip")}, QDir::Files);
  ASSERT_EQ(guardados.size(), 1) << tudo.toStdString();
  EXPECT_EQ(Caixas(linhas).filter(guardados[0]).size(), 1) << tudo.toStdString();
}

// --- refusals that name their file -------------------------------------------------------------

QString Log() { return QStringLiteral("Log de Ocorrências.Log"); }

// The boxes that tell `número` as the error routines tell it.
QStringList Com_Código(const QStringList& linhas, int número) {
  return Caixas(linhas).filter(QStringLiteral("(Código %1) -> ").arg(número));
}

// A first start after members with umask 022 left an old error file (the starting member's own:
// in the sticky program folder no other member may move it) and made the log (another member's,
// 0644): the old file is moved aside as it is, without writing the log, so the log's rights do not
// keep it out; the start installs without a box, and the old records come before the log's as its
// report reads them.
TEST_F(PastaCompartilhadaTest, AFirstStartTakesTheOldErrorFileInBesideALogAnotherMemberMadeReadOnly) {
  if (!Como_Root()) GTEST_SKIP() << "two accounts need the tests to run as root";
  executa(Segunda, QStringLiteral("antigos-022"), {QStringLiteral("só-erro")});
  executa(Primeira, QStringLiteral("antigos-022"), {QStringLiteral("só-log")});
  ASSERT_EQ(Modo(arquivo(Log())), 0644u);
  ASSERT_EQ(Modo(arquivo(QStringLiteral("Erro.Txt"))), 0644u);

  QStringList linhas = executa(Segunda, QStringLiteral("inicia"));
  QString tudo = linhas.join(u'\n');
  // The start ends as a first start does, with the version installed (message 25).
  EXPECT_TRUE(linhas.contains(QStringLiteral("ENCERROU"))) << tudo.toStdString();
  EXPECT_TRUE(Caixas(linhas).filter(QStringLiteral("(Código ")).isEmpty()) << tudo.toStdString();
  EXPECT_FALSE(QFileInfo::exists(arquivo(QStringLiteral("Erro.Txt"))));
  EXPECT_EQ(testsupport::Log_Lido(pasta), QByteArray("registro antigo\r\nregistro atual\r\n"));

  // The next start goes through to the login.
  linhas = executa(Segunda, QStringLiteral("inicia"));
  tudo = linhas.join(u'\n');
  EXPECT_EQ(linhas.filter(QStringLiteral("REVELAÇÕES ")).size(), 1) << tudo.toStdString();
  EXPECT_TRUE(Caixas(linhas).filter(QStringLiteral("(Código ")).isEmpty()) << tudo.toStdString();
}

// In the program folder, where only a file's owner may remove or rename it (the sticky bit), another member's
// old error file cannot be moved aside: the first start tells 70 with its name once and installs,
// and the file's records are taken in once, by its owner's start, never again however many starts
// and reports come between (each report prints the log's files and removes them).
TEST_F(PastaCompartilhadaTest, AnOldErrorFileAnotherMemberCannotMoveIsTakenInOnceByItsOwner) {
  if (!Como_Root()) GTEST_SKIP() << "two accounts need the tests to run as root";
  executa(Primeira, QStringLiteral("erro-antigo"));
  const QString erro = arquivo(QStringLiteral("Erro.Txt"));
  ASSERT_TRUE(QFileInfo::exists(erro));

  QByteArray impresso;
  const auto relatório = [&] {
    impresso += testsupport::Log_Lido(pasta);
    testsupport::Apaga_Log_Lido(pasta);
  };
  QStringList linhas = executa(Segunda, QStringLiteral("inicia"));
  QString tudo = linhas.join(u'\n');
  EXPECT_TRUE(linhas.contains(QStringLiteral("ENCERROU"))) << tudo.toStdString();
  const QStringList recusas = Com_Código(linhas, 70);
  ASSERT_EQ(recusas.size(), 1) << tudo.toStdString();
  EXPECT_TRUE(recusas[0].contains(erro)) << tudo.toStdString();
  EXPECT_EQ(Caixas(linhas).filter(QStringLiteral("(Código ")).size(), 1) << tudo.toStdString();
  EXPECT_TRUE(QFileInfo::exists(erro));
  relatório();

  for (int vez = 0; vez < 2; ++vez) {
    linhas = executa(Segunda, QStringLiteral("inicia"));
    tudo = linhas.join(u'\n');
    EXPECT_EQ(linhas.filter(QStringLiteral("REVELAÇÕES ")).size(), 1) << tudo.toStdString();
    EXPECT_TRUE(Caixas(linhas).filter(QStringLiteral("(Código ")).isEmpty()) << tudo.toStdString();
    relatório();
  }
  linhas = executa(Primeira, QStringLiteral("inicia"));
  EXPECT_EQ(linhas.filter(QStringLiteral("REVELAÇÕES ")).size(), 1) << linhas.join(u'\n').toStdString();
  EXPECT_FALSE(QFileInfo::exists(erro));
  relatório();
  linhas = executa(Primeira, QStringLiteral("inicia"));
  relatório();

  EXPECT_EQ(impresso.count("registro antigo\r\n"), 1) << impresso.toStdString();
}

// A 20 GB old error file (sparse, as one truncate makes it) is no log of the programs': told once
// with its name and 321, left as it is, and the installation finishes without the start's memory
// growing with it (the start runs with its address space bounded).
TEST_F(PastaCompartilhadaTest, AHugeOldErrorFileIsToldAndTheFirstStartInstallsWithoutIt) {
  const QString erro = arquivo(QStringLiteral("Erro.Txt"));
  {
    QFile arquivo_erro(erro);
    ASSERT_TRUE(arquivo_erro.open(QIODevice::WriteOnly));
    ASSERT_TRUE(arquivo_erro.resize(20LL << 30));
  }
  if (Como_Root()) ASSERT_EQ(::chown(QFile::encodeName(erro).constData(), Primeira.toUInt(), Grupo), 0);
  QStringList linhas = executa(Primeira, QStringLiteral("inicia-limitado"));
  QString tudo = linhas.join(u'\n');
  EXPECT_TRUE(linhas.contains(QStringLiteral("ENCERROU"))) << tudo.toStdString();
  const QStringList contados = Com_Código(linhas, 321);
  ASSERT_EQ(contados.size(), 1) << tudo.toStdString();
  EXPECT_TRUE(contados[0].contains(erro)) << tudo.toStdString();
  EXPECT_EQ(QFileInfo(erro).size(), 20LL << 30);
  // The log took the record of it, and nothing of the file.
  EXPECT_LT(QFileInfo(arquivo(Log())).size(), 4096);

  linhas = executa(Primeira, QStringLiteral("inicia-limitado"));
  EXPECT_EQ(linhas.filter(QStringLiteral("REVELAÇÕES ")).size(), 1) << linhas.join(u'\n').toStdString();
}

// Cofrelo's refusals name the file: a log another member made read-only (told once, not once more
// for the record it refuses), and a main database this member may only read, which a backup that
// compacts it says it must write; without the compaction the backup goes through.
TEST_F(PastaCompartilhadaTest, CofrelosRefusalsNameTheFileOnce) {
  if (!Como_Root()) GTEST_SKIP() << "two accounts need the tests to run as root";
  instala();
  executa(Primeira, QStringLiteral("antigos-022"));
  ASSERT_EQ(Modo(arquivo(Log())), 0644u);
  QStringList linhas = executa(Segunda, QStringLiteral("cofrelo"), {QStringLiteral("backup")});
  QString tudo = linhas.join(u'\n');
  EXPECT_FALSE(linhas.contains(QStringLiteral("COMPLETO"))) << tudo.toStdString();
  EXPECT_EQ(Caixas(linhas).size(), 1) << tudo.toStdString();
  EXPECT_EQ(Com_Código(linhas, 70).filter(QStringLiteral("A permissão foi negada: ") + arquivo(Log())).size(), 1)
      << tudo.toStdString();

  ::chmod(QFile::encodeName(arquivo(Log())).constData(), 0664);
  só_leitura();
  linhas = executa(Segunda, QStringLiteral("cofrelo"), {QStringLiteral("backup")});
  tudo = linhas.join(u'\n');
  EXPECT_FALSE(linhas.contains(QStringLiteral("COMPLETO"))) << tudo.toStdString();
  ASSERT_EQ(Caixas(linhas).size(), 1) << tudo.toStdString();
  const QString dados = arquivo(QStringLiteral("Dados/Dados.Mdb"));
  EXPECT_TRUE(Com_Código(linhas, 70).value(0).contains(QStringLiteral("A permissão foi negada: ") + dados))
      << tudo.toStdString();
  EXPECT_TRUE(Caixas(linhas)[0].contains(QStringLiteral("compactação precisa gravar"))) << tudo.toStdString();
  QFile log(arquivo(Log()));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromLatin1(log.readAll()).contains(QStringLiteral("Descrição do erro: A permissão foi negada: ") +
                                                          QString::fromLatin1(dados.toLatin1())))
      << "the log's record names the database";

  linhas = executa(Segunda, QStringLiteral("cofrelo"), {QStringLiteral("backup"), QStringLiteral("sem-compactar")});
  EXPECT_TRUE(linhas.contains(QStringLiteral("COMPLETO"))) << linhas.join(u'\n').toStdString();
}

// The dynamics export of a member the folder refuses names the file: a Dados folder where Temp.Mdb
// cannot be made, and an audit database that refuses the export's audit rows.
TEST_F(PastaCompartilhadaTest, TheDynamicsExportsRefusalsNameTheFile) {
  if (!Como_Root()) GTEST_SKIP() << "two accounts need the tests to run as root";
  instala();
  const QString unidade = temporária.path() + QStringLiteral("/unidade_c");
  ASSERT_TRUE(QDir().mkpath(unidade + QStringLiteral("/Instala/Utilitários")));
  QFile marca(unidade + QStringLiteral("/Instala/Utilitários/Norvale2.Jpg"));
  ASSERT_TRUE(marca.open(QIODevice::WriteOnly));
  marca.close();
  const QString temp = arquivo(QStringLiteral("Dados/Temp.Mdb"));

  // The first member's export makes the window's rights row and leaves a dynamic to export.
  QStringList linhas = executa(Primeira, QStringLiteral("exporta-dinâmicas"), {unidade, QStringLiteral("insere")});
  ASSERT_TRUE(linhas.contains(QStringLiteral("EXPORTOU"))) << linhas.join(u'\n').toStdString();
  ASSERT_TRUE(QFile::remove(temp));

  // Dados, where Temp.Mdb is made, is not the group's to write.
  const QByteArray pasta_dados = QFile::encodeName(arquivo(QStringLiteral("Dados")));
  ASSERT_EQ(::chmod(pasta_dados.constData(), 02755), 0);
  linhas = executa(Segunda, QStringLiteral("exporta-dinâmicas"), {unidade});
  QString tudo = linhas.join(u'\n');
  EXPECT_EQ(Caixas(linhas).size(), 1) << tudo.toStdString();
  EXPECT_EQ(Com_Código(linhas, 70).filter(QStringLiteral("A permissão foi negada: ") + temp).size(), 1)
      << tudo.toStdString();
  ASSERT_EQ(::chmod(pasta_dados.constData(), 02775), 0);

  // The audit database is the first member's, 0644: the export's audit rows are refused.
  const QString manutenção = arquivo(QStringLiteral("Dados/Manutenção.Mdb"));
  ASSERT_EQ(::chmod(QFile::encodeName(manutenção).constData(), 0644), 0);
  linhas = executa(Segunda, QStringLiteral("exporta-dinâmicas"), {unidade, QStringLiteral("audita")});
  tudo = linhas.join(u'\n');
  EXPECT_EQ(Caixas(linhas).size(), 1) << tudo.toStdString();
  const QStringList recusas = Com_Código(linhas, 70).filter(QStringLiteral("A permissão foi negada: ") + manutenção);
  ASSERT_EQ(recusas.size(), 1) << tudo.toStdString();
  EXPECT_TRUE(recusas[0].contains(Recusa)) << tudo.toStdString();
  EXPECT_FALSE(QFile::exists(temp));
}

// The Temp.Mdb a colleague working with umask 022 left (0644, the colleague's): each export of
// another member, the questions', the dynamics' and the requests', tells 70 naming the file, in
// the box and the log record, and leaves the file as it was.
TEST_F(PastaCompartilhadaTest, AnExportIntoAnotherMembersReadOnlyTempMdbNamesTheFile) {
  if (!Como_Root()) GTEST_SKIP() << "two accounts need the tests to run as root";
  instala();
  QStringList linhas = executa(Primeira, QStringLiteral("conteúdo-e-exportação-022"));
  ASSERT_TRUE(linhas.contains(QStringLiteral("FEITO"))) << linhas.join(u'\n').toStdString();
  const QString temp = arquivo(QStringLiteral("Dados/Temp.Mdb"));
  ASSERT_EQ(Modo(temp), 0644u);
  QFile lido(temp);
  ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
  const QByteArray bytes = lido.readAll();
  lido.close();
  const QString unidade = temporária.path() + QStringLiteral("/unidade_c");
  ASSERT_TRUE(QDir().mkpath(unidade + QStringLiteral("/Instala/Utilitários")));
  QFile marca(unidade + QStringLiteral("/Instala/Utilitários/Norvale2.Jpg"));
  ASSERT_TRUE(marca.open(QIODevice::WriteOnly));
  marca.close();

  const QString negada = QStringLiteral("A permissão foi negada: ") + temp;
  for (const char* exportação : {"exporta-perguntas", "exporta-dinâmicas-deixando", "exporta-adaptações"}) {
    SCOPED_TRACE(exportação);
    testsupport::Apaga_Log_Lido(pasta);
    linhas = executa(Segunda, QString::fromUtf8(exportação), {unidade});
    const QString tudo = linhas.join(u'\n');
    EXPECT_TRUE(linhas.contains(QStringLiteral("EXPORTOU"))) << tudo.toStdString();
    ASSERT_EQ(Caixas(linhas).size(), 1) << tudo.toStdString();
    EXPECT_EQ(Com_Código(linhas, 70).filter(negada).size(), 1) << tudo.toStdString();
    EXPECT_TRUE(QString::fromUtf8(testsupport::Log_Lido(pasta)).contains(negada) ||
                QString::fromLatin1(testsupport::Log_Lido(pasta)).contains(negada))
        << testsupport::Log_Lido(pasta).toStdString();
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(lido.readAll(), bytes);
    lido.close();
    EXPECT_EQ(QFileInfo(temp).ownerId(), Primeira.toUInt());
  }
}

// A Temp.Mdb the account may write, standing in a folder it may not (where the export's journal
// would go), is refused as the file's own rights refuse it: 70 with its name, nothing touched.
TEST_F(PastaCompartilhadaTest, AnInterchangeFileInAFolderTheAccountMayNotWriteIsRefusedWithItsName) {
  if (!Como_Root()) GTEST_SKIP() << "two accounts need the tests to run as root";
  const QString fechada = arquivo(QStringLiteral("Dados/Fechada"));
  const QString aberta = arquivo(QStringLiteral("Dados/Aberta"));
  for (const QString& sub : {fechada, aberta}) {
    ASSERT_TRUE(QDir().mkpath(sub));
    QFile temp(sub + QStringLiteral("/Temp.Mdb"));
    ASSERT_TRUE(temp.open(QIODevice::WriteOnly));
    temp.write("interchange");
    temp.close();
    ASSERT_EQ(::chmod(QFile::encodeName(temp.fileName()).constData(), 0666), 0);
  }
  ASSERT_EQ(::chmod(QFile::encodeName(fechada).constData(), 0755), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(aberta).constData(), 02775), 0);

  QStringList linhas = executa(Segunda, QStringLiteral("intercâmbio-negado"), {fechada + QStringLiteral("/Temp.Mdb")});
  QString tudo = linhas.join(u'\n');
  EXPECT_TRUE(linhas.contains(QStringLiteral("NEGADO 1"))) << tudo.toStdString();
  EXPECT_EQ(Com_Código(linhas, 70).filter(fechada + QStringLiteral("/Temp.Mdb")).size(), 1) << tudo.toStdString();

  linhas = executa(Segunda, QStringLiteral("intercâmbio-negado"), {aberta + QStringLiteral("/Temp.Mdb")});
  tudo = linhas.join(u'\n');
  EXPECT_TRUE(linhas.contains(QStringLiteral("NEGADO 0"))) << tudo.toStdString();
  EXPECT_EQ(Caixas(linhas), QStringList()) << tudo.toStdString();
}

// An audit row the audit database refuses after a save that went in is told once, as a refusal of
// the audit database, saying the information was saved; the save stands.
TEST_F(PastaCompartilhadaTest, ARefusedAuditRowIsToldOnceAsTheAuditDatabasesRefusal) {
  if (!Como_Root()) GTEST_SKIP() << "two accounts need the tests to run as root";
  instala();
  // The window's rights row is made by the first member, who may write both databases.
  QStringList linhas = executa(Primeira, QStringLiteral("configura"), {QStringLiteral("Supervisor")});
  ASSERT_TRUE(linhas.contains(QStringLiteral("AUDITA 0"))) << linhas.join(u'\n').toStdString();
  const QString manutenção = arquivo(QStringLiteral("Dados/Manutenção.Mdb"));
  ASSERT_EQ(::chmod(QFile::encodeName(manutenção).constData(), 0644), 0);

  linhas = executa(Segunda, QStringLiteral("configura"), {QStringLiteral("Supervisor"), QStringLiteral("audita")});
  const QString tudo = linhas.join(u'\n');
  EXPECT_FALSE(linhas.contains(QStringLiteral("ENCERROU"))) << tudo.toStdString();
  // The save went in.
  EXPECT_TRUE(linhas.contains(QStringLiteral("AUDITA 1"))) << tudo.toStdString();
  // Besides the window's own question, one box.
  const QStringList erros = Caixas(linhas).filter(QStringLiteral("Ocorrência de erro"));
  ASSERT_EQ(erros.size(), 1) << tudo.toStdString();
  EXPECT_EQ(Caixas(linhas).size(), 2) << tudo.toStdString();
  const QString caixa = erros[0];
  EXPECT_TRUE(caixa.contains(QStringLiteral("(Código 70) -> A permissão foi negada: ") + manutenção)) << tudo.toStdString();
  EXPECT_TRUE(caixa.contains(Recusa)) << tudo.toStdString();
  EXPECT_TRUE(caixa.contains(QStringLiteral("A informação foi gravada"))) << tudo.toStdString();
}

// --- the protected names -----------------------------------------------------------------------

// Every entry under a folder with its kind, mode, owners, inode and, for a file, its bytes' digest:
// a name renamed, removed, replaced or written shows.
QStringList Retrato(const QString& raiz) {
  QStringList entradas;
  QDirIterator it(raiz, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString caminho = it.next();
    struct stat st {};
    if (::lstat(QFile::encodeName(caminho).constData(), &st) != 0) continue;
    QString entrada = QStringLiteral("%1 %2 %3:%4 %5")
                          .arg(caminho.mid(raiz.size() + 1))
                          .arg(st.st_mode, 0, 8)
                          .arg(st.st_uid)
                          .arg(st.st_gid)
                          .arg(st.st_ino);
    if (S_ISREG(st.st_mode)) {
      QFile arquivo(caminho);
      if (arquivo.open(QIODevice::ReadOnly))
        entrada += u' ' + QString::fromLatin1(QCryptographicHash::hash(arquivo.readAll(), QCryptographicHash::Sha1).toHex());
    }
    entradas << entrada;
  }
  entradas.sort();
  return entradas;
}

// A member tries, on each name the administrator protected, to rename it away, remove it, put one
// of its own at its name, write into it (the files) and make a file inside (Sons, Ícones): every
// attempt is refused and nothing in the folder changed. On the folder as it was laid out before
// (root folder not sticky, help pages not immutable), a member could rename a program and Dados
// away, put a help page of its own in place of the shipped one, and remove an empty Relatórios.
TEST_F(PastaCompartilhadaTest, NoMemberRenamesRemovesReplacesOrWritesWhatTheAdministratorProtected) {
  if (!Como_Root()) GTEST_SKIP() << "the protection is root's to set up";
  const QStringList arquivo_ = {QStringLiteral("renomeia"), QStringLiteral("remove"), QStringLiteral("substitui"),
                                QStringLiteral("escreve")};
  const QStringList pasta_ = {QStringLiteral("renomeia"), QStringLiteral("remove"), QStringLiteral("substitui")};
  const QStringList pasta_fechada = pasta_ + QStringList{QStringLiteral("cria-dentro")};
  std::vector<std::pair<QString, QStringList>> casos;
  for (const QString& nome : Programas + QStringList{Reg, Som, Ícone}) casos.emplace_back(nome, arquivo_);
  for (const char* nome : {"Sons", "Ícones"}) casos.emplace_back(QString::fromUtf8(nome), pasta_fechada);
  for (const char* nome : {"Dados", "Ajuda", "Relatórios"}) casos.emplace_back(QString::fromUtf8(nome), pasta_);
  if (sem_imutável.isEmpty())
    for (const QString& página : Páginas) casos.emplace_back(página, arquivo_);
  else
    std::printf("[  SKIPPED ] the help pages' cases: %s\n", qPrintable(sem_imutável));

  QStringList pares;
  for (const auto& [nome, tentativas] : casos)
    for (const QString& tentativa : tentativas) pares << tentativa + u'|' + nome;
  const QStringList antes = Retrato(pasta);
  const QStringList linhas = executa(Segunda, QStringLiteral("tenta"), pares);
  for (const QString& par : pares) {
    const QStringList resultado = linhas.filter(QRegularExpression(
        QStringLiteral("^TENTATIVA ") + QRegularExpression::escape(par) + QStringLiteral(" ")));
    ASSERT_EQ(resultado.size(), 1) << par.toStdString() << "\n" << linhas.join(u'\n').toStdString();
    EXPECT_TRUE(resultado[0].contains(QStringLiteral(" RECUSADA ")))
        << par.section(u'|', 1).toStdString() << ": " << par.section(u'|', 0, 0).toStdString() << " went through";
  }
  EXPECT_EQ(Retrato(pasta), antes);

  // On the old layout; each kind of attempt is seen to go through where the rights let it (the
  // group's quotation, the group's folders).
  layout_antigo();
  const QStringList antigos = {QStringLiteral("renomeia|Cofrelo"),         QStringLiteral("renomeia|Dados"),
                               QStringLiteral("substitui|Ajuda/Index.Html"), QStringLiteral("escreve|") + Citação_Enviada,
                               QStringLiteral("cria-dentro|Dados"),         QStringLiteral("remove|Relatórios")};
  const QStringList feitas = executa(Segunda, QStringLiteral("tenta"), antigos);
  for (const QString& par : antigos)
    EXPECT_TRUE(feitas.contains(QStringLiteral("TENTATIVA ") + par + QStringLiteral(" FEITA")))
        << "on the old layout: " << feitas.join(u'\n').toStdString();
}

// --- every task for every member -----------------------------------------------------------------

// The activity log one member made (twenty thousand lines), reported by the other in the sticky
// program folder, where the log cannot be renamed away: its records are printed, then gone from
// the log, which stays there; a second report prints them no more. Each member in turn.
TEST_F(PastaCompartilhadaTest, EachMemberReportsTheActivityLogTheOtherMade) {
  if (!Como_Root()) GTEST_SKIP() << "two accounts need the tests to run as root";
  instala();
  const QString relatório = arquivo(QStringLiteral("Relatórios/Impressão do Log de Ocorrências.Rtf"));
  const auto impresso = [&] {
    QFile arquivo_rtf(relatório);
    return arquivo_rtf.open(QIODevice::ReadOnly) ? QString::fromLatin1(arquivo_rtf.readAll()) : QString();
  };
  const auto mostra = [](const QStringList& linhas) { return linhas.join(u'\n').toStdString(); };
  // A report already standing in Relatórios is replaced after a question: no error box.
  const auto erros = [](const QStringList& linhas) { return Caixas(linhas).filter(QStringLiteral("(Código ")); };

  for (const auto& [conta, outra] : {std::pair{Primeira, Segunda}, std::pair{Segunda, Primeira}}) {
    SCOPED_TRACE("account " + conta.toStdString());
    testsupport::Apaga_Log_Lido(pasta);
    const QString registro = QStringLiteral("Registro da conta ") + outra;
    const QString primeiro = registro + QStringLiteral(" 1\\par");
    const QString último = registro + QStringLiteral(" 20000\\par");
    executa(outra, QStringLiteral("registra"), {registro, QStringLiteral("20000")});
    ASSERT_EQ(QFileInfo(arquivo(Log())).ownerId(), outra.toUInt());
    QStringList linhas = executa(conta, QStringLiteral("relatório-log"));
    EXPECT_TRUE(linhas.contains(QStringLiteral("IMPRESSO"))) << mostra(linhas);
    EXPECT_EQ(erros(linhas), QStringList()) << mostra(linhas);
    const QString rtf = impresso();
    EXPECT_TRUE(rtf.contains(primeiro) && rtf.contains(último)) << mostra(linhas) << rtf.left(4000).toStdString();
    EXPECT_TRUE(QFileInfo::exists(arquivo(Log())));
    EXPECT_FALSE(QString::fromLatin1(testsupport::Log_Lido(pasta)).contains(registro))
        << "left in the log: " << testsupport::Log_Lido(pasta).left(4000).toStdString();
    linhas = executa(conta, QStringLiteral("relatório-log"));
    EXPECT_TRUE(linhas.contains(QStringLiteral("IMPRESSO"))) << mostra(linhas);
    EXPECT_EQ(erros(linhas), QStringList()) << mostra(linhas);
    EXPECT_FALSE(impresso().contains(registro)) << "printed again: " << impresso().left(4000).toStdString();
  }
}

// On the protected folder each member in turn does every task: the login with the settings file
// imported, a save, an export, a content pack the other member left taken in, Cofrelo's backup and
// restore, and Renovex fetching a delivery from the site, which the member's next start takes in.
TEST_F(PastaCompartilhadaTest, EachMemberDoesEveryTaskInTheProtectedFolder) {
  if (!Como_Root()) GTEST_SKIP() << "two accounts need the tests to run as root";
  instala();
  QTemporaryDir servidos;
  ASSERT_TRUE(servidos.isValid());
  renovextest::ServidorHttp servidor(servidos.path());
  const auto mostra = [](const QStringList& linhas) { return linhas.join(u'\n').toStdString(); };
  int versão = 900;

  for (const auto& [conta, outra] : {std::pair{Primeira, Segunda}, std::pair{Segunda, Primeira}}) {
    SCOPED_TRACE("account " + conta.toStdString());

    // The login, with the member's own settings store.
    const QString casa = temporária.path() + QStringLiteral("/casa_") + conta;
    ASSERT_TRUE(QDir().mkpath(casa));
    ASSERT_TRUE(Dono(casa, conta.toUInt(), Grupo));
    QStringList linhas = executa(conta, QStringLiteral("login"), {casa + QStringLiteral("/configurações.ini")});
    EXPECT_EQ(Caixas(linhas), QStringList()) << mostra(linhas);
    EXPECT_TRUE(linhas.contains(QStringLiteral("USUÁRIO Supervisor"))) << mostra(linhas);
    EXPECT_TRUE(linhas.contains(QStringLiteral("RECEIVE 60000"))) << mostra(linhas);

    // A save: the audit switch, on after the installation, turned by each member in turn.
    linhas = executa(conta, QStringLiteral("configura"), {QStringLiteral("Supervisor")});
    EXPECT_EQ(Caixas(linhas), QStringList{QStringLiteral("BOX Confirma ALTERAÇÃO?")}) << mostra(linhas);
    EXPECT_TRUE(linhas.contains(conta == Primeira ? QStringLiteral("AUDITA 0") : QStringLiteral("AUDITA 1")))
        << mostra(linhas);

    // The questions' export, which is then taken away as the maker takes it.
    const QString temp = arquivo(QStringLiteral("Dados/Temp.Mdb"));
    linhas = executa(conta, QStringLiteral("exporta-perguntas"));
    EXPECT_TRUE(linhas.contains(QStringLiteral("EXPORTOU"))) << mostra(linhas);
    EXPECT_EQ(Caixas(linhas).filter(QStringLiteral("(Código ")), QStringList()) << mostra(linhas);
    EXPECT_EQ(QFileInfo(temp).ownerId(), conta.toUInt()) << mostra(linhas);
    QFile::remove(temp);

    // A content pack the other member left, taken in by this member's start.
    const int dinâmicas = conta == Primeira ? 1 : 2;
    executa(outra, QStringLiteral("pacote"), {QStringLiteral("Roda de ") + outra});
    linhas = executa(conta, QStringLiteral("inicia"));
    EXPECT_EQ(Caixas(linhas), QStringList()) << mostra(linhas);
    EXPECT_TRUE(linhas.contains(QStringLiteral("DINÂMICAS %1").arg(dinâmicas))) << mostra(linhas);
    EXPECT_FALSE(QFileInfo::exists(arquivo(QStringLiteral("Dados/Temp.Zip"))));

    // Cofrelo's backup, then its restore.
    for (const char* vez : {"backup", "restaura"}) {
      linhas = executa(conta, QStringLiteral("cofrelo"), {QString::fromUtf8(vez)});
      EXPECT_TRUE(linhas.contains(QStringLiteral("COMPLETO"))) << vez << ": " << mostra(linhas);
    }

    // Renovex fetches a newer delivery; the member's next start takes it in.
    const QString texto = QStringLiteral("Deus é luz (%1).").arg(conta);
    zipfixture::writeBytes(servidos.path() + QStringLiteral("/norvale_citacao/citacao.tmp"),
                           QByteArray::number(++versão) + "\r\n");
    zipfixture::writeBytes(
        servidos.path() + QStringLiteral("/norvale_citacao/citacao.zip"),
        renovextest::Arquivo_Zip(
            servidos.path(),
            {renovextest::Membro_Citação(renovextest::Citação_Mdb(
                 servidos.path(), {{QStringLiteral("luz"), 7, 1}, {QStringLiteral("fé"), 8, 2}, {QStringLiteral("paz"), 9, 3}})),
             {"cit_0007.txt", texto.toUtf8()}},
            24 * 1024));
    const QByteArray log_antes = testsupport::Log_Lido(pasta);
    linhas = executa(conta, QStringLiteral("renovex"), {servidor.endereço() + u'/'});
    EXPECT_TRUE(linhas.contains(QStringLiteral("RENOVADO"))) << mostra(linhas);
    EXPECT_EQ(testsupport::Log_Lido(pasta), log_antes) << mostra(linhas);
    EXPECT_TRUE(QFileInfo::exists(temp)) << mostra(linhas);
    QFile citação(arquivo(Citação_Enviada));
    ASSERT_TRUE(citação.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(citação.readAll()), texto);
    linhas = executa(conta, QStringLiteral("inicia"));
    EXPECT_EQ(Caixas(linhas), QStringList()) << mostra(linhas);
    EXPECT_TRUE(linhas.contains(QStringLiteral("REVELAÇÕES 3"))) << mostra(linhas);
    EXPECT_FALSE(QFileInfo::exists(temp));
  }
}

}  // namespace
