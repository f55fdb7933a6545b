#include "platform/desktop/desktop.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QSet>
#include <QProcess>
#include <QPushButton>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <cstring>

#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/own_file.h"

namespace desktop {

namespace {
// The most a sound of the program folder may hold: its sounds are short effects of tens of
// kilobytes; a few seconds of CD-quality audio stay within this.
constexpr qint64 kSoundLimit = 8LL * 1024 * 1024;
}  // namespace

std::optional<QByteArray> ReadProgramFile(const QString& file, qint64 limit, const QString& consequence) {
  try {
    return ownfile::readAll(file, limit);
  } catch (const vb::Error& e) {
    // A file used again and again (a pointer, the dice of a game, a sound) is told once for what
    // stands at its name.
    static QSet<QString> told;
    if (e.number == 53 || told.contains(e.description)) return std::nullopt;
    told.insert(e.description);
    MsgBox(QStringLiteral("Ocorrência de erro...\r\r(Código ") + QString::number(e.number) + QStringLiteral(") -> ") +
               e.description + QStringLiteral(".\r\r") + consequence,
           vbExclamation, App::Title());
    return std::nullopt;
  }
}

float VbRandom::next() {
  seed_ = (seed_ * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
  return static_cast<float>(seed_) / 16777216.0f;
}

void VbRandom::reseed(double number) {
  unsigned long long bits;
  std::memcpy(&bits, &number, sizeof bits);
  unsigned high = static_cast<unsigned>(bits >> 32);
  high = ((high & 0xFFFFu) ^ (high >> 16)) << 8;
  seed_ = (seed_ & 0xFF0000FFu) | (high & 0x00FFFF00u);
}

double Timer() {
  const QTime t = Now().time();
  return t.msecsSinceStartOfDay() / 1000.0;
}

QString DisplayText(const QString& text) {
  QString linhas = text;
  linhas.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  linhas.replace(u'\r', u'\n');
  return linhas;
}

void RandomizeFromTimer() {
  float produto = 1;
  for (int leitura = 0; leitura < 4; ++leitura) produto *= static_cast<float>(Timer());
  Randomize(produto);
}

namespace {
qint64 g_childFileSizeLimit = 0;
}  // namespace

ChildFileSizeLimit::ChildFileSizeLimit(qint64 bytes) : previous_(g_childFileSizeLimit) {
  g_childFileSizeLimit = bytes;
}
ChildFileSizeLimit::~ChildFileSizeLimit() { g_childFileSizeLimit = previous_; }

RunResult RunProgramForReal(const QString& program, const QStringList& arguments, int timeoutMs) {
  RunResult result;
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  if (g_childFileSizeLimit > 0) {
    const rlim_t limit = static_cast<rlim_t>(g_childFileSizeLimit);
    // Runs in the new process, between fork and exec: only the system call.
    process.setChildProcessModifier([limit] {
      struct rlimit bound {limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &bound);
    });
  }
  process.start(program, arguments);
  if (!process.waitForStarted(10000)) {
    result.output = process.errorString();
    return result;
  }
  result.started = true;
  const bool events = QCoreApplication::instance() && QCoreApplication::instance()->thread() == QThread::currentThread();
  QDeadlineTimer deadline(timeoutMs);
  while (process.state() != QProcess::NotRunning) {
    if (deadline.hasExpired()) {
      process.kill();
      process.waitForFinished(5000);
      result.timedOut = true;
      result.output += QString::fromLocal8Bit(process.readAll());
      return result;
    }
    process.waitForFinished(static_cast<int>(std::min<qint64>(std::max<qint64>(deadline.remainingTime(), 1), 50)));
    result.output += QString::fromLocal8Bit(process.readAll());
    if (events) QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  result.output += QString::fromLocal8Bit(process.readAll());
  result.crashed = process.exitStatus() == QProcess::CrashExit;
  result.exitCode = result.crashed ? -1 : process.exitCode();
  return result;
}

void ShellOpenForReal(const QString& target, std::function<void()> notTaken) {
  const auto tellNotTaken = [&notTaken] {
    if (notTaken) notTaken();
  };
  const QFileInfo file(target);
  if (file.isAbsolute() && !file.exists()) return tellNotTaken();
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) {
    const QUrl url = file.isAbsolute() ? QUrl::fromLocalFile(target) : QUrl(target);
    if (!QDesktopServices::openUrl(url)) tellNotTaken();
    return;
  }
  // Kept on the heap and never destroyed while its program runs: destroying a QProcess kills its
  // program, and a viewer the opener became must outlive this call (and the program too). The
  // event loop hears of its end, however late, and the object goes then.
  auto* process = new QProcess;
  // Its output goes where the program's goes: a viewer that writes much never fills a pipe nobody
  // reads. It reads nothing.
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setStandardInputFile(QProcess::nullDevice());
  auto whenNotTaken = std::make_shared<std::function<void()>>(std::move(notTaken));
  QObject::connect(process, &QProcess::errorOccurred, process, [process, whenNotTaken](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    process->deleteLater();
    if (*whenNotTaken) (*whenNotTaken)();
  });
  // xdg-open ends with 0 once a viewer or handler took the target (or ends as the viewer it became
  // ends), and with another status when it found nothing to open it with or the viewer failed. An
  // opener ended by a signal was stopped from outside; it said nothing about the target.
  QObject::connect(process, &QProcess::finished, process, [process, whenNotTaken](int code, QProcess::ExitStatus status) {
    process->deleteLater();
    if (status == QProcess::NormalExit && code != 0 && *whenNotTaken) (*whenNotTaken)();
  });
  process->start(opener, {target});
}

namespace {

class RealDesktop : public Desktop {
 public:
  int msgBox(const QString& prompt, int style, const QString& title) override {
    QMessageBox box;
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    box.setTextFormat(Qt::PlainText);
    box.setText(DisplayText(prompt));
    switch (style & 0xF0) {
      case vbCritical: box.setIcon(QMessageBox::Critical); break;
      case vbQuestion: box.setIcon(QMessageBox::Question); break;
      case vbExclamation: box.setIcon(QMessageBox::Warning); break;
      case vbInformation: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    // Each button has its access key: its letter alone or with Alt presses it (QMessageBox takes
    // the bare letter of a button's mnemonic as Windows does). Enter presses the default button;
    // Esc the one that gives the cancelling answer.
    struct Choice { const char* text; int answer; QMessageBox::ButtonRole role; };
    std::vector<Choice> choices;
    switch (style & 0x0F) {
      case vbOKCancel: choices = {{"&OK", vbOK, QMessageBox::AcceptRole}, {"&Cancelar", vbCancel, QMessageBox::RejectRole}}; break;
      case vbAbortRetryIgnore: choices = {{"&Anular", vbAbort, QMessageBox::RejectRole}, {"&Repetir", vbRetry, QMessageBox::AcceptRole}, {"&Ignorar", vbIgnore, QMessageBox::AcceptRole}}; break;
      case vbYesNoCancel: choices = {{"&Sim", vbYes, QMessageBox::YesRole}, {"&Não", vbNo, QMessageBox::NoRole}, {"&Cancelar", vbCancel, QMessageBox::RejectRole}}; break;
      case vbYesNo: choices = {{"&Sim", vbYes, QMessageBox::YesRole}, {"&Não", vbNo, QMessageBox::NoRole}}; break;
      case vbRetryCancel: choices = {{"&Repetir", vbRetry, QMessageBox::AcceptRole}, {"&Cancelar", vbCancel, QMessageBox::RejectRole}}; break;
      default: choices = {{"&OK", vbOK, QMessageBox::AcceptRole}}; break;
    }
    // Closed by Esc or by its window box: the cancelling answer, as Windows gives.
    const int cancelling = (style & 0x0F) == vbYesNo ? vbNo : (style & 0x0F) == vbOKOnly ? vbOK : vbCancel;
    std::vector<QPushButton*> buttons;
    for (const Choice& c : choices) {
      buttons.push_back(box.addButton(QString::fromUtf8(c.text), c.role));
      if (c.answer == cancelling) box.setEscapeButton(buttons.back());
    }
    const size_t def = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
    if (def < buttons.size()) box.setDefaultButton(buttons[def]);
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i)
      if (box.clickedButton() == buttons[i]) return choices[i].answer;
    return cancelling;
  }

  QString inputBox(const QString& prompt, const QString& title, const QString& value) override {
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, title, DisplayText(prompt), QLineEdit::Normal, value, &ok);
    return ok ? text : QString();
  }

  QString openFileName(const QString& title, const QString& folder, const QString& filter) override {
    return pickFile(QFileDialog::AcceptOpen, title, folder, filter);
  }

  QString saveFileName(const QString& title, const QString& folder, const QString& filter) override {
    return pickFile(QFileDialog::AcceptSave, title, folder, filter);
  }

 private:
  // Qt's own picker, which speaks the program's language, wide enough to show its columns whole.
  static QString pickFile(QFileDialog::AcceptMode mode, const QString& title, const QString& folder,
                          const QString& filter) {
    QFileDialog dialog(nullptr, title, folder, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(dialog.sizeHint().expandedTo(QSize(900, 480)));
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
      view->header()->resizeSection(0, 360);
      for (int column = 1; column < view->header()->count(); ++column)
        view->header()->resizeSection(column, std::max(view->header()->sectionSizeHint(column), 140));
    }
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
  }

 public:

  QString folderName(const QString& title, const QString& folder) override {
    return QFileDialog::getExistingDirectory(nullptr, title, folder);
  }

  void shellOpen(const QString& target, std::function<void()> notTaken) override {
    ShellOpenForReal(target, std::move(notTaken));
  }

  bool startProgram(const QString& program, const QStringList& arguments) override {
    return QProcess::startDetached(program, arguments);
  }

  void playSound(const QString& file) override {
    // One effect at a time, kept alive while it plays, as sndPlaySound with SND_ASYNC.
    static QSoundEffect* effect = nullptr;
    if (!effect) effect = new QSoundEffect(qApp);
    effect->stop();
    // The sound is played from a private copy of the bytes read through the door, within a bound:
    // what stands at its name in the program folder is never opened by the player itself.
    // The new copy is made while the one before is still open, so that its descriptor, and with it
    // the player's source, is never the one before's: the player does not load a source it has
    // already.
    static std::unique_ptr<QTemporaryFile> copy;
    const std::optional<QByteArray> bytes =
        ReadProgramFile(file, kSoundLimit, QStringLiteral("O som deste arquivo não é tocado."));
    if (!bytes) return;
    auto made = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/Quiribo-som-XXXXXX.wav"));
    if (!made->open() || made->write(*bytes) != bytes->size() || !made->flush()) return;
    copy = std::move(made);
    // The copy's name goes at once (a program that ends without cleaning up leaves nothing behind);
    // the player reaches it through the descriptor kept open until the next sound, and nothing is
    // removed by that name later (another program may have made a file there since).
    if (::unlink(QFile::encodeName(copy->fileName()).constData()) == 0) copy->setAutoRemove(false);
    effect->setSource(QUrl::fromLocalFile(QStringLiteral("/proc/self/fd/%1").arg(copy->handle())));
    effect->play();
  }

  void beep() override { QApplication::beep(); }
  // The wait lets events through, so the windows keep painting; a window that must not take input
  // meanwhile is held by a Busy guard (form.h).
  void sleep(int milliseconds) override {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->thread() != QThread::currentThread()) {
      QThread::msleep(static_cast<unsigned long>(milliseconds));
      return;
    }
    QDeadlineTimer deadline(milliseconds);
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      const qint64 left = deadline.remainingTime();
      if (left > 0) QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 10)));
    } while (!deadline.hasExpired());
  }
  // A loop that yields after every item lets events through at most once a millisecond: far more
  // often than a person or the screen can tell, and a long loop does not pay the event loop's round
  // (a poll of every source) for each of its items.
  void doEvents() override {
    if (sinceEvents_.isValid() && sinceEvents_.nsecsElapsed() < 1000000) return;
    QCoreApplication::processEvents();
    sinceEvents_.start();
  }
  QDateTime now() override { return QDateTime::currentDateTime(); }

  void randomize() override { random_.reseed(Timer()); }
  void randomize(double number) override { random_.reseed(number); }
  float rnd() override { return random_.next(); }

  void setMousePointer(int pointer, const QString& iconFile) override {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    if (pointer == vbDefault) return;
    QGuiApplication::setOverrideCursor(pointer == vbCustom ? Cursor(iconFile) : QCursor(Qt::WaitCursor));
  }

  [[noreturn]] void endProgram(int code) override {
    runEndHook();
    std::_Exit(code);
  }

 private:
  // The pointer of an icon file, read once: a long loop sets it for every item it works on.
  const QCursor& Cursor(const QString& iconFile) {
    auto known = cursors_.find(iconFile);
    if (known == cursors_.end()) {
      const QPixmap picture = ProgramPixmap(iconFile);
      known = cursors_.emplace(iconFile, picture.isNull() ? QCursor(Qt::WaitCursor) : QCursor(picture)).first;
    }
    return known->second;
  }

  VbRandom random_;
  std::map<QString, QCursor> cursors_;
  QElapsedTimer sinceEvents_;
};

std::unique_ptr<Desktop>& realDesktop() {
  static std::unique_ptr<Desktop> real = makeRealDesktop();
  return real;
}

Desktop* g_installed = nullptr;
std::function<void()> g_endHook;

}  // namespace

std::unique_ptr<Desktop> makeRealDesktop() { return std::make_unique<RealDesktop>(); }

Desktop& current() { return g_installed ? *g_installed : *realDesktop(); }
void install(Desktop* desktop) { g_installed = desktop; }

void setEndHook(std::function<void()> hook) { g_endHook = std::move(hook); }
void runEndHook() {
  if (!g_endHook) return;
  auto hook = std::move(g_endHook);  // never twice, not even from within itself
  g_endHook = nullptr;
  hook();
}

}  // namespace desktop
