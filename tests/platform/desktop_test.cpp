#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/desktop.h"
#include "support/janelas_modais.h"
#include "support/nomes_plantados.h"
#include "support/program_folder.h"

namespace {

using namespace desktop;
using testsupport::ProgramFolderTest;

class DesktopSeams : public ProgramFolderTest {};

TEST_F(DesktopSeams, AppPointsAtTheProgramFolder) {
  EXPECT_EQ(App::Path(), dir_.path());
  EXPECT_EQ(App::File(QStringLiteral("Dados\\Dados.Mdb")), dir_.path() + QStringLiteral("/Dados/Dados.Mdb"));
  // A file asked for again after the folder moved is in the new folder.
  const QString antes = App::Path();
  App::setPath(dir_.path() + QStringLiteral("/Outra"));
  EXPECT_EQ(App::File(QStringLiteral("Dados\\Dados.Mdb")), dir_.path() + QStringLiteral("/Outra/Dados/Dados.Mdb"));
  App::setPath(antes);
  EXPECT_EQ(App::File(QStringLiteral("\\Dados\\Dados.Mdb")), dir_.path() + QStringLiteral("/Dados/Dados.Mdb"));
  EXPECT_EQ(App::Title(), QStringLiteral("Quiribo"));
  EXPECT_EQ(App::Version(), QStringLiteral("4.14.10"));
  EXPECT_FALSE(App::StartedWithArguments());
  App::setStartedWithArguments(true);
  EXPECT_TRUE(App::StartedWithArguments());
}

TEST_F(DesktopSeams, BoxesAnswerAsScriptedAndAreRecorded) {
  fake.boxAnswers = {vbNo};
  EXPECT_EQ(MsgBox(QStringLiteral("Confirma?"), vbYesNo + vbQuestion, QStringLiteral("T")), vbNo);
  // With the script used up, a box gets its first button.
  EXPECT_EQ(MsgBox(QStringLiteral("De novo?"), vbYesNo), vbYes);
  EXPECT_EQ(MsgBox(QStringLiteral("Aviso")), vbOK);
  ASSERT_EQ(fake.boxes.size(), 3u);
  EXPECT_EQ(fake.boxes[0].prompt, QStringLiteral("Confirma?"));
  EXPECT_EQ(fake.boxes[0].style, vbYesNo + vbQuestion);
  EXPECT_EQ(fake.boxes[0].title, QStringLiteral("T"));

  fake.inputAnswers = {QStringLiteral("42")};
  EXPECT_EQ(InputBox(QStringLiteral("Número?")), QStringLiteral("42"));
  EXPECT_EQ(InputBox(QStringLiteral("Outro?"), QString(), QStringLiteral("padrão")), QStringLiteral("padrão"));
  EXPECT_EQ(fake.inputPrompts, (QStringList{QStringLiteral("Número?"), QStringLiteral("Outro?")}));
}

TEST_F(DesktopSeams, PickersAnswerAsScriptedAndAreRecorded) {
  fake.fileAnswers = {QStringLiteral("/p/Temp.Mdb"), QString()};
  Desktop& d = current();
  EXPECT_EQ(d.openFileName(QStringLiteral("Abrir"), QStringLiteral("/p"), QStringLiteral("*.Mdb")),
            QStringLiteral("/p/Temp.Mdb"));
  EXPECT_EQ(d.saveFileName(QStringLiteral("Salvar"), QStringLiteral("/q"), QStringLiteral("*.Rtf")), QString());
  // With the script used up, a picker is cancelled.
  EXPECT_EQ(d.folderName(QStringLiteral("Pasta"), QStringLiteral("/r")), QString());
  ASSERT_EQ(fake.pickers.size(), 3u);
  const testsupport::PickerCall expected[] = {
      {QStringLiteral("open"), QStringLiteral("Abrir"), QStringLiteral("/p"), QStringLiteral("*.Mdb")},
      {QStringLiteral("save"), QStringLiteral("Salvar"), QStringLiteral("/q"), QStringLiteral("*.Rtf")},
      {QStringLiteral("folder"), QStringLiteral("Pasta"), QStringLiteral("/r"), QString()}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(fake.pickers[i].kind, expected[i].kind) << i;
    EXPECT_EQ(fake.pickers[i].title, expected[i].title) << i;
    EXPECT_EQ(fake.pickers[i].folder, expected[i].folder) << i;
    EXPECT_EQ(fake.pickers[i].filter, expected[i].filter) << i;
  }
}

TEST_F(DesktopSeams, ShellProcessesSoundAndPointerAreRecorded) {
  bool nãoAberto = false;
  ShellOpen(QStringLiteral("mailto:x@y"), [&] { nãoAberto = true; });
  EXPECT_FALSE(nãoAberto);
  EXPECT_TRUE(StartProgram(QStringLiteral("/p/Renovex"), {QStringLiteral("a")}));
  PlaySound(QStringLiteral("/p/Sons/acerto.wav"));
  Beep();
  SetMousePointer(vbCustom, QStringLiteral("/p/Ícones/Alteração.Ico"));
  SetMousePointer(vbDefault);
  EXPECT_EQ(fake.opened, QStringList{QStringLiteral("mailto:x@y")});
  EXPECT_EQ(fake.started, QStringList{QStringLiteral("/p/Renovex a")});
  EXPECT_EQ(fake.sounds, QStringList{QStringLiteral("/p/Sons/acerto.wav")});
  EXPECT_EQ(fake.beeps, 1);
  EXPECT_EQ(fake.pointers, (QStringList{QStringLiteral("99 /p/Ícones/Alteração.Ico"), QStringLiteral("0")}));
}

TEST_F(DesktopSeams, ClockSleepAndEvents) {
  const QDateTime start = Now();
  int seen = 0;
  fake.onEvents = [&] { ++seen; };
  Sleep(1000);
  DoEvents();
  EXPECT_EQ(Now(), start.addSecs(1));
  EXPECT_EQ(fake.sleptMs, 1000);
  EXPECT_EQ(fake.events, 1);
  EXPECT_EQ(seen, 2);
  EXPECT_DOUBLE_EQ(Timer(), Now().time().msecsSinceStartOfDay() / 1000.0);
}

// An icon of the program folder is shown only when a file of its own stands at its name, within
// the bound of an icon: a link to a picture of the user's, a pipe, a folder or a file beyond the
// bound gives no picture and is told once in a box naming it and what stands there, without
// waiting on the pipe; nothing at the name gives no picture, as before, and no box.
TEST_F(DesktopSeams, AnIconIsShownOnlyFromAFileOfItsOwnWithinItsBound) {
  QTemporaryDir fora;
  ASSERT_TRUE(fora.isValid());
  QImage imagem(16, 16, QImage::Format_RGB32);
  imagem.fill(Qt::darkCyan);
  const QString do_usuário = fora.filePath(QStringLiteral("foto.png"));
  ASSERT_TRUE(imagem.save(do_usuário, "PNG"));
  ASSERT_EQ(::chmod(QFile::encodeName(do_usuário).constData(), 0600), 0);
  QDir().mkpath(file(QStringLiteral("Ícones")));
  const QString ícone = file(QStringLiteral("Ícones/Ok.Ico"));

  struct Caso {
    const char* nome;
    std::function<bool()> planta;
    bool figura;
    const char* caixa;  // a piece of the box's text; nullptr for no box
  };
  const std::vector<Caso> casos = {
      {"an icon of its own", [&] { return imagem.save(ícone, "PNG"); }, true, nullptr},
      {"nothing", [] { return true; }, false, nullptr},
      {"a link to a picture of the user's",
       [&] { return ::symlink(QFile::encodeName(do_usuário).constData(), QFile::encodeName(ícone).constData()) == 0; },
       false, "(Código 75)"},
      {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(ícone).constData(), 0666) == 0; }, false, "pipe nomeado"},
      {"a folder", [&] { return QDir().mkdir(ícone); }, false, "uma pasta"},
      {"a picture beyond the bound of an icon",
       [&] {
         if (!imagem.save(ícone, "PNG")) return false;
         QFile f(ícone);
         return f.resize(desktop::kIconLimit + 1);
       },
       false, "(Código 321)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    testsupport::Plantio::Remove(ícone);
    ASSERT_TRUE(c.planta());
    fake.boxes.clear();
    QLabel rótulo;
    QPushButton botão;
    {
      testsupport::Vigia_de_Fila vigia({ícone}, std::chrono::seconds(5));
      LoadPicture(&rótulo, ícone);
      LoadPicture(&botão, ícone);  // the same name again: told once
      EXPECT_FALSE(vigia.Precisou()) << "the picture waited on the pipe";
    }
    EXPECT_EQ(!rótulo.pixmap().isNull(), c.figura);
    EXPECT_EQ(!botão.icon().isNull(), c.figura);
    EXPECT_EQ(Picture(&rótulo), ícone);
    if (!c.caixa) {
      EXPECT_TRUE(fake.boxes.empty());
      continue;
    }
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_TRUE(fake.boxes[0].prompt.contains(ícone)) << fake.boxes[0].prompt.toStdString();
    EXPECT_TRUE(fake.boxes[0].prompt.contains(QString::fromUtf8(c.caixa))) << fake.boxes[0].prompt.toStdString();
  }
  testsupport::Plantio::Remove(ícone);
  QFile f(do_usuário);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_FALSE(QImage::fromData(f.readAll()).isNull());
}

TEST(DisplayText, WindowsLineEndsBreakLinesOnScreen) {
  EXPECT_EQ(DisplayText(QStringLiteral("Um.\r\rDois\r\nTrês\nQuatro")), QStringLiteral("Um.\n\nDois\nTrês\nQuatro"));
}

TEST_F(DesktopSeams, RandomFollowsTheScriptThenVbSequence) {
  fake.rndValues = {0.5f, 0.25f};
  Randomize();
  Randomize(1234.5);
  fake.clock.setTime(QTime(0, 0, 12, 500));  // the timer reads 12.5 four times
  RandomizeFromTimer();
  EXPECT_EQ(fake.randomizes, 3);
  EXPECT_EQ(fake.seeds, (std::vector<double>{1234.5, 24414.0625}));
  EXPECT_FLOAT_EQ(Rnd(), 0.5f);
  EXPECT_FLOAT_EQ(Rnd(), 0.25f);
  VbRandom vbSequence;
  const float expected = vbSequence.next();
  EXPECT_FLOAT_EQ(Rnd(), expected);
}

TEST(VbRandomGenerator, MatchesVbFirstValuesAndStaysInRange) {
  // VB6 without Randomize: Rnd gives 0.7055475, 0.533424, 0.5795186 ...
  VbRandom r;
  EXPECT_NEAR(r.next(), 0.7055475, 1e-6);
  EXPECT_NEAR(r.next(), 0.533424, 1e-6);
  EXPECT_NEAR(r.next(), 0.5795186, 1e-6);
  VbRandom seeded;
  seeded.reseed(51234.5);
  for (int i = 0; i < 10000; ++i) {
    const float v = seeded.next();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
  }
}

TEST(VbRandomGenerator, RandomizeWithANumberSeedsTheRealGenerator) {
  // The same number from the same state gives the same draws; another number, other draws.
  auto real = makeRealDesktop();
  real->randomize(86399.5 * 86399.5);
  VbRandom same, other;
  same.reseed(86399.5 * 86399.5);
  other.reseed(3.0);
  std::vector<float> drawn, expected, elsewhere;
  for (int i = 0; i < 5; ++i) {
    drawn.push_back(real->rnd());
    expected.push_back(same.next());
    elsewhere.push_back(other.next());
  }
  EXPECT_EQ(drawn, expected);
  EXPECT_NE(drawn, elsewhere);
}

// A loop that yields after every item, however quick its items, still lets every event through:
// the first yield at once, the later ones at least once a millisecond.
TEST(RealDesktopEvents, ATightLoopOfYieldsStillDeliversEvents) {
  auto real = makeRealDesktop();
  for (int round = 0; round < 3; ++round) {
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    if (round == 0) {
      real->doEvents();
      EXPECT_TRUE(fired);
      continue;
    }
    QElapsedTimer waited;
    waited.start();
    while (!fired && waited.elapsed() < 2000) real->doEvents();
    EXPECT_TRUE(fired) << round;
    EXPECT_LT(waited.elapsed(), 1000) << round;
  }
}

// The real box, answered from the keyboard alone: every button shows its access key, and its letter
// presses it with or without Alt; Enter presses the default button, Esc the cancelling one.
TEST(RealBoxes, EveryButtonAnswersToItsLetterAndEnterAndEscToo) {
  auto real = makeRealDesktop();
  const Qt::KeyboardModifiers alt = Qt::AltModifier, nenhum = Qt::NoModifier;
  struct Caso {
    int style;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int answer;
  };
  const Caso casos[] = {
      {vbYesNo + vbQuestion, Qt::Key_S, nenhum, vbYes},
      {vbYesNo + vbQuestion, Qt::Key_N, nenhum, vbNo},
      {vbYesNo + vbQuestion, Qt::Key_S, alt, vbYes},
      {vbYesNo + vbQuestion, Qt::Key_N, alt, vbNo},
      {vbYesNo + vbQuestion, Qt::Key_Return, nenhum, vbYes},
      {vbYesNo + vbQuestion + vbDefaultButton2, Qt::Key_Return, nenhum, vbNo},
      {vbYesNo + vbQuestion + vbDefaultButton2, Qt::Key_S, nenhum, vbYes},
      {vbYesNo + vbQuestion, Qt::Key_Escape, nenhum, vbNo},
      {vbYesNoCancel + vbQuestion, Qt::Key_N, nenhum, vbNo},
      {vbYesNoCancel + vbQuestion, Qt::Key_C, nenhum, vbCancel},
      {vbYesNoCancel + vbQuestion, Qt::Key_C, alt, vbCancel},
      {vbYesNoCancel + vbQuestion, Qt::Key_Escape, nenhum, vbCancel},
      {vbOKCancel, Qt::Key_O, nenhum, vbOK},
      {vbOKCancel, Qt::Key_C, nenhum, vbCancel},
      {vbOKCancel, Qt::Key_Escape, nenhum, vbCancel},
      {vbOKOnly + vbExclamation, Qt::Key_O, alt, vbOK},
      {vbOKOnly + vbExclamation, Qt::Key_Return, nenhum, vbOK},
  };
  // In alphabetical order: where the buttons stand follows the desktop's custom.
  const std::map<int, QString> botões = {{vbYesNo, QStringLiteral("&Não|&Sim")},
                                         {vbYesNoCancel, QStringLiteral("&Cancelar|&Não|&Sim")},
                                         {vbOKCancel, QStringLiteral("&Cancelar|&OK")},
                                         {vbOKOnly, QStringLiteral("&OK")}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("style %1, key %2%3")
                     .arg(c.style)
                     .arg(QKeySequence(c.key).toString(), c.modifiers ? QStringLiteral(" with Alt") : QString())
                     .toStdString());
    QString textos;
    bool ignorada = false;
    int resposta = -1;
    testsupport::Com_Janelas(
        [&] { resposta = real->msgBox(QStringLiteral("Confirma EXCLUSÃO?"), c.style, QStringLiteral("Quiribo")); },
        {[&](QWidget& janela) {
          auto* caixa = qobject_cast<QMessageBox*>(&janela);
          ASSERT_NE(caixa, nullptr);
          QStringList lidos;
          for (QAbstractButton* b : caixa->buttons()) lidos << b->text();
          lidos.sort();
          textos = lidos.join(u'|');
          QApplication::setActiveWindow(caixa);
          QWidget* foco = QApplication::focusWidget();
          QTest::keyClick(foco && caixa->isAncestorOf(foco) ? foco : caixa, c.key, c.modifiers);
          // A key that answers has closed the box, or holds its button down for a moment first.
          bool premido = false;
          for (QAbstractButton* b : caixa->buttons()) premido = premido || b->isDown();
          if (caixa->isVisible() && !premido) {
            ignorada = true;
            caixa->done(0);
          }
        }});
    EXPECT_EQ(textos, botões.at(c.style & 0x0F));
    EXPECT_FALSE(ignorada) << "the key did nothing";
    if (!ignorada) EXPECT_EQ(resposta, c.answer);
  }
}

TEST_F(DesktopSeams, EndThrowsInTestsAfterTheEndHook) {
  bool hookRan = false;
  setEndHook([&] { hookRan = true; });
  EXPECT_THROW(End(3), ProgramEnded);
  EXPECT_TRUE(hookRan);
  ASSERT_EQ(fake.ends.size(), 1u);
  EXPECT_EQ(fake.ends[0], 3);
}

}  // namespace

namespace {

using namespace desktop;

TEST(RunProgram, ReportsStartExitStatusAndTimeOutWithArgumentsKeptWhole) {
  // An argument with blanks, quotes and shell characters reaches the program as one argument.
  const QString odd = QStringLiteral("a b'$(touch x)\"; c");
  RunResult r = RunProgramForReal("sh", {"-c", "printf '%s|' \"$@\"; exit 3", "sh", odd, "two"}, 10000);
  EXPECT_TRUE(r.started);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.output, odd + "|two|");

  r = RunProgramForReal("sh", {"-c", "read x; exit 0"}, 10000);  // no input: it does not wait for any
  EXPECT_EQ(r.exitCode, 0);

  r = RunProgramForReal("sleep", {"30"}, 200);
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.timedOut);

  r = RunProgramForReal("/nonexistent/program", {}, 1000);
  EXPECT_FALSE(r.started);
}

// Under a file size limit a program cannot write a file past it: the write fails and the program
// ends as crashed, the file no larger than the limit. Out of the limit's scope, it writes freely.
TEST(RunProgram, AFileSizeLimitStopsAProgramWritingPastIt) {
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath(QStringLiteral("grande"));
  const QStringList escreve = {"-c", "head -c 100000 /dev/zero > \"$1\"", "sh", arquivo};
  {
    const ChildFileSizeLimit limite(4096);
    const RunResult r = RunProgramForReal("sh", escreve, 10000);
    EXPECT_TRUE(r.crashed || r.exitCode != 0);
    EXPECT_LE(QFileInfo(arquivo).size(), 4096);
  }
  const RunResult livre = RunProgramForReal("sh", escreve, 10000);
  EXPECT_EQ(livre.exitCode, 0);
  EXPECT_EQ(QFileInfo(arquivo).size(), 100000);
}

TEST(RunProgram, TheFakeDesktopRunsForRealUnlessAnOutcomeIsScripted) {
  testsupport::ScopedFakeDesktop scoped;
  RunResult scripted;
  scripted.started = true;
  scripted.timedOut = true;
  scoped.fake.runResults.push_back(scripted);
  EXPECT_TRUE(RunProgram("true", {"x"}, 1000).timedOut);
  EXPECT_EQ(RunProgram("sh", {"-c", "exit 4"}, 10000).exitCode, 4);
  ASSERT_EQ(scoped.fake.runs.size(), 2u);
  EXPECT_EQ(scoped.fake.runs[0], (QStringList{"true", "x"}));
}

}  // namespace
