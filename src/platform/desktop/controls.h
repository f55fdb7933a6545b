#pragma once
// Controls reached by name, as VB's late binding reached them: a window's controls carry their VB
// names as objectName (arrays as "name(index)"), and shared procedures find them at run time.
// Also the few VB properties that Qt widgets lack: a label's border, a button's Value and Picture,
// VB colours.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "platform/error.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace desktop {

// VB's "Object doesn't support this property or method": the number a missing control raises.
constexpr std::int32_t vbErrNoSuchMember = 438;

// "name(index)", the name of one control of an array.
QString ArrayName(const QString& name, int index);

// The window's controls in creation order: every widget below it with a name, except the inner
// parts of composite widgets (the edit of a spin box, the viewport of a grid …). Controls inside a
// frame come right after the frame.
QList<QWidget*> Controls(const QWidget* form);

// The control of that name, or nullptr.
QWidget* FindControl(const QWidget* form, const QString& name);
QWidget* FindControl(const QWidget* form, const QString& name, int index);

// The control of that name; raises vb::Error 438 when the window has none (or none of kind T).
QWidget& Control(const QWidget* form, const QString& name);
QWidget& Control(const QWidget* form, const QString& name, int index);
template <class T>
T& Control(const QWidget* form, const QString& name) {
  if (auto* typed = dynamic_cast<T*>(FindControl(form, name))) return *typed;
  throw vb::Error(vbErrNoSuchMember, QStringLiteral("Object doesn't support this property or method"));
}
template <class T>
T& Control(const QWidget* form, const QString& name, int index) {
  return Control<T>(form, ArrayName(name, index));
}

// The control a widget belongs to: the widget itself, or the composite widget it is an inner part
// of (a spin box's edit, an editable combo's edit, a grid's viewport, the date box's calendar
// button).
QWidget* ControlOf(QWidget* widget);

// VB's Enabled: the control's own setting, whatever its frame's (QWidget::isEnabled also says
// false inside a disabled frame).
bool Enabled(const QWidget* control);

// VB's label BorderStyle: 1 draws a single border (a display field), 0 none (a caption).
void SetBorderStyle(QLabel* label, int style);
int BorderStyle(const QLabel* label);

// VB's CommandButton.Value: True while the button is being pressed.
bool ButtonValue(const QAbstractButton* button);

// A picture file of the program folder (an icon of Ícones, a picture of a user's picture folder):
// any member of the group may have put something else under its name, so it is read through the
// door of the programs' own files (no link followed, never waiting on a pipe, a regular file of one
// name only) and only up to `limit` bytes, then decoded from memory. Its name is looked up without
// regard to case when the exact name is missing. Nothing at the name gives no picture, as a missing
// icon always did; anything else refused (a link, a pipe, a folder, a file beyond the bound) is told
// once per run (for what stands there) in a box naming the file and what stands there, and gives
// no picture.
inline constexpr qint64 kIconLimit = 1024 * 1024;             // an .Ico of every size is far less
inline constexpr qint64 kPictureLimit = 64LL * 1024 * 1024;   // a large photograph, even as a BMP
QPixmap ProgramPixmap(const QString& file, qint64 limit = kIconLimit);
// The same as an icon holding every size the file has.
QIcon ProgramIcon(const QString& file, qint64 limit = kIconLimit);

// VB's Picture of a graphical button: loads the icon file (see ProgramPixmap) and remembers the
// name it was given.
void LoadPicture(QAbstractButton* button, const QString& file);
QString Picture(const QAbstractButton* button);
// The same for a picture box (a label): "" leaves it without a picture.
void LoadPicture(QLabel* picture, const QString& file);
QString Picture(const QLabel* picture);

// Colours as VB writes them: a Long &H00BBGGRR.
QColor VbColor(qint64 bgr);
qint64 ToVbColor(const QColor& color);

// A text box's MaxLength, counted as the database counts a text's length: in characters (code
// points), so a character outside the basic plane (an emoji) counts once. The box holds at most
// `length` characters, typed, pasted or set; what would pass the limit is cut, in whole
// characters, from the end of what was just put in, so a character is never split in half.
void SetMaxLength(QLineEdit* box, int length);
// The limit SetMaxLength gave the box, or its own maxLength when it was given none.
int MaxLength(const QLineEdit* box);

// The same for a multi-line box. With `oneLine`, line breaks that arrive (pasted) become blanks.
void SetMaxLength(QPlainTextEdit* box, int length, bool oneLine = false);

// The number of characters (code points) of a text.
qsizetype CharacterCount(const QString& text);

// Makes a text box at least wide enough to show `characters` characters of its font whole (its
// maximum length when 0).
void FitToLength(QLineEdit* box, int characters = 0);
// The width that shows `characters` characters of the box's font whole (its maximum length when 0).
int WidthForLength(const QLineEdit* box, int characters = 0);

// Courier New where the face that answers for it is fixed-pitch, else the system's fixed font:
// always a fixed-pitch face.
QFont FixedFont(int pointSize = 9);

// Whether every character of the face takes one width (measured, not as fontconfig labels it).
bool IsFixedPitch(const QFont& font);

}  // namespace desktop
