#include "platform/desktop/system.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace desktop {

namespace {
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
    chosen = *found;
  }
  QLocale::setDefault(chosen);
  // Windows told every window of a settings change; here the widgets learn of the new locale.
  if (qApp)
    for (QWidget* widget : QApplication::allWidgets()) QCoreApplication::postEvent(widget, new QEvent(QEvent::LocaleChange));
  return true;
}

}  // namespace desktop
