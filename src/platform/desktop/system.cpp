/*
 * Answers for the screen's size and sets the program's date format and Qt's own texts. A given
 * screen size, the default locale and the installed translator are state of the whole process, so
 * a change reaches every later caller.
 */
#include "platform/desktop/system.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QTranslator>
#include <QWidget>
#include <algorithm>

namespace desktop {

namespace {
// A default QSize is invalid, so the real screen is used until a size is given.
QSize& givenScreen() {
  static QSize size;
  return size;
}
}  // namespace

QSize ScreenSize() {
  if (givenScreen().isValid()) return givenScreen();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->size();
  return {};
}

void setScreenSize(const QSize& pixels) { givenScreen() = pixels; }

bool SetShortDateFormat(const QString& format) {
  QLocale chosen(QLocale::Portuguese, QLocale::Brazil);
  if (chosen.dateFormat(QLocale::ShortFormat) != format) {
    const QList<QLocale> all = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    const auto found = std::find_if(all.begin(), all.end(),
                                    [&](const QLocale& l) { return l.dateFormat(QLocale::ShortFormat) == format; });
    if (found == all.end()) return false;
    // The first match wins, and its number format and month names come with it.
    chosen = *found;
  }
  QLocale::setDefault(chosen);
  // Windows told every window of a settings change; here the widgets learn of the new locale.
  if (qApp)
    for (QWidget* widget : QApplication::allWidgets()) QCoreApplication::postEvent(widget, new QEvent(QEvent::LocaleChange));
  return true;
}

bool InstallPlatformTranslations(const QStringList& folders) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return false;
  for (const QString& folder : folders) {
    // Owned by the application, since installing a translator does not transfer ownership; one
    // that fails is deleted at once.
    auto* translator = new QTranslator(application);
    if (translator->load(QStringLiteral("qtbase_pt_BR"), folder) && QCoreApplication::installTranslator(translator))
      return true;
    delete translator;
  }
  return false;
}

bool InstallPlatformTranslations() {
  // Clears itself when the application object is destroyed, so a later one gets its own
  // translator. The null test below keeps a missing application from counting as done.
  static QPointer<QCoreApplication> done;
  if (done && done == QCoreApplication::instance()) return true;
  // Qt's own folder first; Debian's place for the file when Qt was built to look elsewhere.
  if (!InstallPlatformTranslations({QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                    QStringLiteral("/usr/share/qt6/translations")}))
    return false;
  done = QCoreApplication::instance();
  return true;
}

}  // namespace desktop
