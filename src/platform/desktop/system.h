#pragma once
// What the program reads of the machine's screen and sets of its own date format.
#include <QSize>
#include <QString>
#include <QStringList>

namespace desktop {

// VB measured windows and the screen in twips: 15 to a pixel.
constexpr int TwipsPerPixel = 15;
constexpr int Twips(int pixels) { return pixels * TwipsPerPixel; }
// The nearest whole pixel.
constexpr int Pixels(int twips) { return (twips + TwipsPerPixel / 2) / TwipsPerPixel; }

// The primary screen's size in pixels, or the size a test gave; an invalid size returns to the
// real screen.
QSize ScreenSize();
void setScreenSize(const QSize& pixels);

// The short-date format of this program: Qt's default locale becomes one whose short date is
// `format` (Brazilian Portuguese when it has it) and every window is told of the change. The
// desktop's own settings are left alone. False, with nothing changed, when no locale has it.
bool SetShortDateFormat(const QString& format);

// What Qt draws itself (the standard buttons of the boxes, a text box's context menu, the file
// picker) speaks Brazilian Portuguese: Qt's own translation "qtbase_pt_BR" is loaded from Qt's
// translations folder into the running application. Called once at the start of each program;
// calling it again changes nothing. False when the file is missing or unreadable: the program goes
// on, and Qt's texts stay in English.
bool InstallPlatformTranslations();
// The same from the first of `folders` that holds the file; false, with nothing installed, when
// none does.
bool InstallPlatformTranslations(const QStringList& folders);

}  // namespace desktop
