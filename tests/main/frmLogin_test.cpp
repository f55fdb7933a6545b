// The login over a loaded main window, driven as a user would: the built-in users, wrong passwords
// and names, the run counter with Renovex, the settings file and the runtime package's folder, the
// ways out, and a user row held by another copy of the program.
#define QTEST_QPA_MOUSE_HANDLING
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "main/frmLogin.h"
#include "main/frmPrincipal.h"
#include "main/principal_banco_fixture.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/app.h"
#include "platform/desktop/settings.h"
#include "platform/desktop/system.h"
#include "shared/ajuda.h"
#include "shared/estado.h"
#include "support/banco_instalado.h"
#include "support/child_process.h"
#include "support/fake_desktop.h"
#include "support/registros.h"

namespace {

using namespace Funções_Públicas;

void digita(const QString& texto) { QTest::keyClicks(QApplication::focusWidget(), texto); }
void tecla(Qt::Key tecla) { QTest::keyClick(QApplication::focusWidget(), tecla); }

// Types the user's name, tabs to the password, types it and clicks OK.
void entra(frmLogin& janela, const QString& usuário, const QString& senha) {
  janela.cboUsuário->setFocus();
  janela.cboUsuário->setEditText(QString());
  digita(usuário);
  tecla(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), janela.txtSenha);
  digita(senha);
  QTest::mouseClick(janela.cmdOk, Qt::LeftButton);
}

// A login in a process of its own on the program folder args[0], with the settings store args[1]:
// the program's start, the main window loaded, then the login of the supervisor, its address space
// bounded to what the process holds by then and 1 GB more, so that a login that would read a huge
// file whole fails there instead of taking the machine with it. Prints each box it showed ("CAIXA "
// and its text on one line) and the user logged in ("USUÁRIO ").
CHILD_ROUTINE("login-limitado") {
  App::setPath(args.value(0));
  desktop::SetSettingsFile(args.value(1));
  App::setStartedWithArguments(false);
  testsupport::ScopedFakeDesktop desktop;
  Reinicia_Estado_Compartilhado();
  const auto mostra_caixas = [&] {
    for (const testsupport::BoxCall& caixa : desktop.fake.boxes)
      std::printf("CAIXA %s\n", QString(caixa.prompt).replace(u'\r', u' ').replace(u'\n', u' ').toUtf8().constData());
    std::fflush(stdout);
  };
  try {
    if (testsupport::Executa_Início().encerrou) {
      mostra_caixas();
      return 2;
    }
    testsupport::Fecha_Conexões();  // the main window opens them as the program does
    Instala_Ganchos_das_Janelas();
    frmPrincipal principal;
    principal.Load();
    var_Usuário_Atual.clear();
    desktop.fake.boxes.clear();
    if (const int falha = testsupport::limitAddressSpaceGrowth(1024LL << 20)) return falha;
    frmLogin janela(&principal);
    testsupport::Entra(janela);
  } catch (const desktop::ProgramEnded&) {
    std::printf("ENCERROU\n");
  }
  mostra_caixas();
  std::printf("USUÁRIO %s\n", var_Usuário_Atual.toUtf8().constData());
  std::fflush(stdout);
  std::_Exit(0);
}

class LoginTest : public maintest::JanelasTest {
 protected:
  void SetUp() override {
    JanelasTest::SetUp();
    testsupport::Fecha_Conexões();
    principal = std::make_unique<frmPrincipal>();
    principal->Load();
    var_Usuário_Atual.clear();  // the background picture took the supervisor's settings
    fake.boxes.clear();
  }
  void TearDown() override {
    principal.reset();
    qunsetenv("QUIRIBO_UNIDADES");
    JanelasTest::TearDown();
  }

  // Shows the login over the main window while `passo` acts on it.
  void login(const std::function<void(frmLogin&)>& passo) {
    comJanelas(
        [&] {
          frmLogin janela(principal.get());
          janela.Show_Modal();
        },
        {[&](QWidget& janela) { passo(dynamic_cast<frmLogin&>(janela)); }});
  }
  // A login without showing the window: its handlers as the user's actions call them.
  void loginDireto(const QString& usuário, const QString& senha) {
    frmLogin janela(principal.get());
    janela.Load();
    janela.cboUsuário->setEditText(usuário);
    bool cancela = false;
    janela.cboUsuário_Validate(cancela);
    ASSERT_FALSE(cancela);
    janela.txtSenha->setText(senha);
    janela.cmdOk_Click();
  }
  int execuções(const char* usuário) { return doUsuário(QString::fromUtf8(usuário), "Quantidade_Execuções").toInt(); }

  std::unique_ptr<frmPrincipal> principal;
};

TEST_F(LoginTest, TheBuiltInUsersLogInWithCapitalsAccepted) {
  struct Case {
    const char* usuário;
    const char* senha;
  };
  for (const Case& c : {Case{"Supervisor", "pravo"}, Case{"Rezozadu Vodiri", "QuarNET"}}) {
    SCOPED_TRACE(c.usuário);
    fake.started.clear();
    login([&](frmLogin& janela) {
      EXPECT_EQ(janela.windowTitle(), QStringLiteral("Login do Quiribo v. 4.14.10"));
      EXPECT_EQ(var_Rotina_Atual, QStringLiteral("frmLogin"));
      EXPECT_FALSE(janela.cmdOk->isEnabled());
      QStringList nomes;
      for (int i = 0; i < janela.cboUsuário->count(); ++i) nomes << janela.cboUsuário->itemText(i);
      EXPECT_EQ(nomes, (QStringList{"Rezozadu Vodiri", "Supervisor"}));
      entra(janela, QString::fromUtf8(c.usuário), QString::fromUtf8(c.senha));
      EXPECT_FALSE(janela.isVisible());
    });
    EXPECT_EQ(var_Usuário_Atual, QString::fromUtf8(c.usuário));
    EXPECT_EQ(execuções(c.usuário), 1);
    EXPECT_EQ(fake.started, QStringList{App::File("Renovex")});
  }
  EXPECT_EQ(boxes(), QStringList());
  EXPECT_TRUE(fake.ends.empty());

  // What the login leaves open for the rest of the run, and what it set.
  EXPECT_TRUE(var_Registra_Atividades);
  EXPECT_EQ(var_Tabela_Critério_de_Consulta->State(), ado::adStateOpen);
  EXPECT_EQ(var_Tabela_Critério_de_Consulta->Index(), QStringLiteral("idxTabela_Usuário"));
  EXPECT_EQ(var_Tabela_Manutenção->State(), ado::adStateOpen);
  EXPECT_EQ(var_Tabela_Principal->State(), ado::adStateClosed);
  EXPECT_EQ(auditoria(), (QStringList{"Atualizando Usuário onde Usuário = Supervisor|Supervisor|12/12/2026|14:30:00",
                                      "Atualizando Usuário onde Usuário = Rezozadu Vodiri|Rezozadu Vodiri|12/12/2026|14:30:00"}));
  EXPECT_EQ(QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("dd/MM/yyyy"));
  EXPECT_EQ(QLocale().toString(QDate(2026, 3, 4), QLocale::ShortFormat), QStringLiteral("04/03/2026"));
}

TEST_F(LoginTest, AWrongPasswordAsksAgainWithoutLimit) {
  login([&](frmLogin& janela) {
    for (const char* errada : {"quarnet", "prav", ""}) {
      SCOPED_TRACE(errada);
      fake.boxes.clear();
      entra(janela, QStringLiteral("Supervisor"), QString::fromUtf8(errada));
      EXPECT_EQ(boxes(), QStringList{message(1)});
      EXPECT_TRUE(janela.isVisible());
      EXPECT_EQ(janela.txtSenha->text(), QString());
      EXPECT_EQ(QApplication::focusWidget(), janela.txtSenha);
    }
    fake.boxes.clear();
    digita(QStringLiteral("PRAVO"));
    QTest::mouseClick(janela.cmdOk, Qt::LeftButton);
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_FALSE(janela.isVisible());
  });
  EXPECT_EQ(var_Usuário_Atual, QStringLiteral("Supervisor"));
  EXPECT_EQ(execuções("Supervisor"), 1);  // counted once, for the login that passed
  EXPECT_EQ(auditoria().size(), 1);
}

TEST_F(LoginTest, ANameNotInTheRegisterOrNoNameIsRefusedWithMessage3) {
  login([&](frmLogin& janela) {
    // Leaving an empty user box: message 3, and the focus stays.
    janela.cboUsuário->setFocus();
    tecla(Qt::Key_Tab);
    EXPECT_EQ(boxes(), QStringList{message(3)});
    EXPECT_EQ(desktop::ControlOf(QApplication::focusWidget()), janela.cboUsuário);
    EXPECT_FALSE(janela.cmdOk->isEnabled());

    // A name typed that no user has: refused at OK, the window stays and nothing ends.
    fake.boxes.clear();
    entra(janela, QStringLiteral("Fulano de Tal"), QStringLiteral("pravo"));
    EXPECT_EQ(boxes(), QStringList{message(3)});
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(desktop::ControlOf(QApplication::focusWidget()), janela.cboUsuário);

    fake.boxes.clear();
    entra(janela, QStringLiteral("Rezozadu Vodiri"), QStringLiteral("quarnet"));
    EXPECT_FALSE(janela.isVisible());
  });
  EXPECT_EQ(boxes(), QStringList());
  EXPECT_TRUE(fake.ends.empty());
  EXPECT_EQ(var_Usuário_Atual, QStringLiteral("Rezozadu Vodiri"));
}

TEST_F(LoginTest, TheRunCounterGoesRoundAndRenovexStartsWhenItReadsZero) {
  QList<int> contadores;
  QList<int> partidas;  // the logins that started Renovex, from 1
  for (int login = 1; login <= 18; ++login) {
    const qsizetype antes = fake.started.size();
    loginDireto(QStringLiteral("Supervisor"), QStringLiteral("pravo"));
    contadores << execuções("Supervisor");
    if (fake.started.size() > antes) partidas << login;
  }
  EXPECT_EQ(contadores, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 1}));
  EXPECT_EQ(partidas, (QList<int>{1, 18}));
  EXPECT_EQ(fake.started.value(0), App::File("Renovex"));
  EXPECT_EQ(execuções("Rezozadu Vodiri"), 0);  // each user has a counter of his own
  EXPECT_EQ(boxes(), QStringList());
}

TEST_F(LoginTest, AScreenBelow9000TwipsEitherWayGetsMessage20OnARenovexLogin) {
  struct Case {
    QSize tela;
    int contador;
    bool mensagem;
  };
  for (const Case& c : {Case{{640, 480}, 0, true}, Case{{800, 599}, 0, true}, Case{{599, 800}, 0, true},
                        Case{{800, 600}, 0, false}, Case{{640, 480}, 5, false}}) {
    SCOPED_TRACE(QStringLiteral("%1x%2 counter %3").arg(c.tela.width()).arg(c.tela.height()).arg(c.contador).toStdString());
    desktop::setScreenSize(c.tela);
    defineExecuções(QStringLiteral("Supervisor"), c.contador);
    fake.boxes.clear();
    loginDireto(QStringLiteral("Supervisor"), QStringLiteral("pravo"));
    EXPECT_EQ(boxes(), c.mensagem ? QStringList{message(20)} : QStringList());
    EXPECT_EQ(var_Usuário_Atual, QStringLiteral("Supervisor"));
  }
}

TEST_F(LoginTest, TheSettingsFileGoesIntoTheStoreAndItsAbsenceIsToldWithoutStopping) {
  const QString chave = QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
  loginDireto(QStringLiteral("Supervisor"), QStringLiteral("pravo"));
  EXPECT_EQ(desktop::RegistryValue(chave, QStringLiteral("ReceiveTimeout")).toString(), QStringLiteral("60000"));
  EXPECT_EQ(boxes(), QStringList());

  ASSERT_TRUE(QFile::remove(file("Configura_Page_Time_Out.reg")));
  login([&](frmLogin& janela) {
    EXPECT_EQ(boxes(), QStringList{message(37)});
    EXPECT_EQ(janela.cboUsuário->count(), 2);
    entra(janela, QStringLiteral("Supervisor"), QStringLiteral("pravo"));
    EXPECT_FALSE(janela.isVisible());
  });
  EXPECT_EQ(var_Usuário_Atual, QStringLiteral("Supervisor"));
}

// What any member of the group may put at the settings file's name instead of it: a file far
// beyond any settings file (sparse, 20 GB), a pipe nobody writes to, a link to a settings file of
// the user's own, a folder. Each is told in a box naming the file and what stands there, nothing of
// it reaches the store, and the login goes on, in bounded memory and without waiting: each login
// runs in a process of its own that must end within a minute.
TEST_F(LoginTest, WhatStandsAtTheSettingsFilesNameInsteadOfItIsToldAndTheLoginGoesOn) {
  const QString chave = QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
  const QString reg = file("Configura_Page_Time_Out.reg");
  QTemporaryDir fora;
  ASSERT_TRUE(fora.isValid());
  const QString do_usuário = fora.filePath("Minhas configurações.reg");
  const QByteArray conteúdo_do_usuário =
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet "
      "Settings]\r\n\"ReceiveTimeout\"=dword:00000001\r\n";
  {
    QFile f(do_usuário);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(conteúdo_do_usuário), conteúdo_do_usuário.size());
  }

  struct Caso {
    const char* nome;
    std::function<bool()> planta;
    int número;
    const char* porquê;  // a piece of the box's text
  };
  const std::vector<Caso> casos = {
      {"a sparse file of 20 GB",
       [&] {
         QFile f(reg);
         return f.open(QIODevice::WriteOnly) && f.write("REGEDIT4\r\n") > 0 && f.resize(20LL << 30);
       },
       321, "21474836480 bytes"},
      {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(reg).constData(), 0666) == 0; }, 75, "pipe nomeado"},
      {"a link to the user's settings file",
       [&] { return ::symlink(QFile::encodeName(do_usuário).constData(), QFile::encodeName(reg).constData()) == 0; }, 75,
       "ligação simbólica"},
      {"a folder", [&] { return QDir().mkdir(reg); }, 75, "uma pasta"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    desktop::SaveSetting(QStringLiteral("Teste"), QStringLiteral("Seção"), QStringLiteral("Chave"), QStringLiteral("antes"));
    ASSERT_TRUE(desktop::ImportRegistryFile(QStringLiteral(QUIRIBO_SOURCE_DIR "/assets/Configura_Page_Time_Out.reg")));
    QDir(reg).removeRecursively();
    QFile::remove(reg);
    ASSERT_TRUE(c.planta());

    auto filho = testsupport::startChild(QStringLiteral("login-limitado"), {App::Path(), desktop::SettingsFile()});
    const bool terminou = filho->waitForFinished(60000);
    if (!terminou) {
      filho->kill();
      filho->waitForFinished();
    }
    const QString saída = QString::fromUtf8(filho->readAllStandardOutput());
    ASSERT_TRUE(terminou) << "the login was still waiting after a minute";
    ASSERT_EQ(filho->exitStatus(), QProcess::NormalExit) << filho->readAllStandardError().toStdString();
    ASSERT_EQ(filho->exitCode(), 0) << saída.toStdString() << filho->readAllStandardError().toStdString();

    QStringList caixas;
    for (const QString& linha : saída.split(u'\n'))
      if (linha.startsWith(QStringLiteral("CAIXA "))) caixas << linha.mid(6);
    ASSERT_EQ(caixas.size(), 1) << saída.toStdString();
    EXPECT_FALSE(saída.contains(QStringLiteral("ENCERROU"))) << saída.toStdString();
    EXPECT_TRUE(caixas[0].contains(QStringLiteral("(Código %1)").arg(c.número))) << caixas[0].toStdString();
    EXPECT_TRUE(caixas[0].contains(QStringLiteral("Configura_Page_Time_Out.reg"))) << caixas[0].toStdString();
    EXPECT_TRUE(caixas[0].contains(QString::fromUtf8(c.porquê))) << caixas[0].toStdString();
    EXPECT_TRUE(caixas[0].contains(QStringLiteral("O login prossegue"))) << caixas[0].toStdString();
    EXPECT_TRUE(saída.contains(QStringLiteral("USUÁRIO Supervisor\n"))) << saída.toStdString();

    // The store keeps what it had; the user's file behind the link is as it was.
    EXPECT_EQ(desktop::RegistryValue(chave, QStringLiteral("ReceiveTimeout")).toString(), QStringLiteral("60000"));
    EXPECT_EQ(desktop::GetSetting(QStringLiteral("Teste"), QStringLiteral("Seção"), QStringLiteral("Chave")),
              QStringLiteral("antes"));
    QFile f(do_usuário);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), conteúdo_do_usuário);
  }
  QDir(reg).removeRecursively();
  QFile::remove(reg);
}

TEST_F(LoginTest, TheFirstProgramFilesFolderFoundNamesTheRuntimePackage) {
  const QString aplicação = QStringLiteral("DLL´s da Norvale Ruverovozod");
  const QString seção = QStringLiteral("Arquivos de Programas");
  struct Case {
    QStringList pastas;  // "C/..." or "D/..."
    const char* gravada; // "" when nothing is written
  };
  for (const Case& c :
       {Case{{"C/Arquivos de Programas", "C/Program Files", "D/Arquivos de Programas"}, "C/Arquivos de Programas"},
        Case{{"C/Program Files", "D/Arquivos de Programas"}, "D/Arquivos de Programas"},
        Case{{"D/Program Files"}, "D/Program Files"}, Case{{"C/Outra"}, ""}}) {
    SCOPED_TRACE(c.gravada);
    QTemporaryDir unidades;
    for (const QString& pasta : c.pastas) ASSERT_TRUE(QDir(unidades.path()).mkpath(pasta));
    qputenv("QUIRIBO_UNIDADES", (unidades.filePath("C") + u':' + unidades.filePath("D")).toUtf8());
    desktop::SaveSetting(aplicação, seção, seção, QStringLiteral("antes"));
    loginDireto(QStringLiteral("Supervisor"), QStringLiteral("pravo"));
    const QString esperada = *c.gravada ? unidades.filePath(QString::fromUtf8(c.gravada)) +
                                              QStringLiteral("/DLL´s da Norvale Ruverovozod")
                                        : QStringLiteral("antes");
    EXPECT_EQ(desktop::GetSetting(aplicação, seção, seção), esperada);
  }
}

TEST_F(LoginTest, SairAndTheCloseBoxEndTheProgramWithoutAMessage) {
  for (bool caixa : {false, true}) {
    SCOPED_TRACE(caixa ? "close box" : "Sair");
    fake.ends.clear();
    login([&](frmLogin& janela) {
      janela.cboUsuário->setFocus();  // an empty user box does not hold Sair back
      if (caixa)
        EXPECT_THROW(janela.close(), desktop::ProgramEnded);
      else
        EXPECT_THROW(QTest::mouseClick(janela.cmdSair, Qt::LeftButton), desktop::ProgramEnded);
      janela.hide();
    });
    EXPECT_EQ(fake.ends, std::vector<int>{0});
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_EQ(var_Usuário_Atual, QString());
  }
}

TEST_F(LoginTest, AUserRowHeldByAnotherCopyIsNotLoggedIn) {
  auto outra = testsupport::Inicia_Cópia_Travando(App::Path(), QStringLiteral("tblUsuário"), QStringLiteral("idxUsuário"),
                                                  QStringLiteral("Supervisor"));
  ASSERT_TRUE(testsupport::waitForLine(*outra, "READY")) << outra->readAllStandardError().toStdString();
  loginDireto(QStringLiteral("Supervisor"), QStringLiteral("pravo"));
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_TRUE(fake.boxes[0].prompt.startsWith(QStringLiteral("Não foi possível concluir este processamento")));
  EXPECT_EQ(var_Usuário_Atual, QString());
  EXPECT_TRUE(fake.started.isEmpty());
  outra->write("fim\n");
  outra->closeWriteChannel();
  ASSERT_TRUE(outra->waitForFinished(10000));

  fake.boxes.clear();
  loginDireto(QStringLiteral("Supervisor"), QStringLiteral("pravo"));
  EXPECT_EQ(boxes(), QStringList());
  EXPECT_EQ(var_Usuário_Atual, QStringLiteral("Supervisor"));
  EXPECT_EQ(execuções("Supervisor"), 1);
}

}  // namespace
