#include "platform/desktop/controls.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <memory>
#include <optional>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QValidator>

#include "platform/desktop/desktop.h"

namespace desktop {

namespace {

bool isInnerPart(const QWidget* w) {
  if (w->objectName().startsWith(QLatin1String("qt_"))) return true;
  const QWidget* parent = w->parentWidget();
  if (!parent) return false;
  // The edit of a spin box or combo box; the buttons inside a line edit (the date box's calendar).
  if (qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent) ||
      qobject_cast<const QLineEdit*>(parent))
    return true;
  if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent))
    return area->viewport() == w;
  return false;
}

void collect(const QObject* parent, QList<QWidget*>& out) {
  for (QObject* child : parent->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow()) continue;  // another window's controls are not this one's
    if (isInnerPart(w)) continue;
    if (!w->objectName().isEmpty()) out << w;
    collect(w, out);
  }
}

// The first control named `name` in the order collect lists them, without listing them all.
QWidget* find(const QObject* parent, const QString& name) {
  for (QObject* child : parent->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w->isWindow() || isInnerPart(w)) continue;
    if (w->objectName() == name) return w;
    if (QWidget* found = find(w, name)) return found;
  }
  return nullptr;
}

[[noreturn]] void noSuchControl() {
  throw vb::Error(vbErrNoSuchMember, QStringLiteral("Object doesn't support this property or method"));
}

// The file itself, or one in the same folder whose name differs only in letter case.
QString resolveCase(const QString& file) {
  const QFileInfo info(file);
  if (info.exists()) return file;
  const QDir dir = info.dir();
  for (const QString& entry : dir.entryList(QDir::Files))
    if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  return file;
}

// The bytes of a picture file of the program folder, or none (see ProgramPixmap).
std::optional<QByteArray> pictureBytes(const QString& file, qint64 limit) {
  if (file.isEmpty()) return std::nullopt;
  return ReadProgramFile(resolveCase(file), limit, QStringLiteral("A figura deste arquivo não é exibida."));
}

}  // namespace

QPixmap ProgramPixmap(const QString& file, qint64 limit) {
  QPixmap picture;
  if (const std::optional<QByteArray> bytes = pictureBytes(file, limit)) picture.loadFromData(*bytes);
  return picture;
}

QIcon ProgramIcon(const QString& file, qint64 limit) {
  QIcon icon;
  const std::optional<QByteArray> bytes = pictureBytes(file, limit);
  if (!bytes) return icon;
  QBuffer buffer;
  buffer.setData(*bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  do {
    const QImage image = reader.read();
    if (image.isNull()) break;
    icon.addPixmap(QPixmap::fromImage(image));
  } while (reader.jumpToNextImage());
  return icon;
}

QString ArrayName(const QString& name, int index) {
  return name + u'(' + QString::number(index) + u')';
}

QList<QWidget*> Controls(const QWidget* form) {
  QList<QWidget*> out;
  if (form) collect(form, out);
  return out;
}

QWidget* FindControl(const QWidget* form, const QString& name) {
  if (!form || name.isEmpty()) return nullptr;
  return find(form, name);
}

QWidget* FindControl(const QWidget* form, const QString& name, int index) {
  return FindControl(form, ArrayName(name, index));
}

QWidget& Control(const QWidget* form, const QString& name) {
  QWidget* w = FindControl(form, name);
  if (!w) noSuchControl();
  return *w;
}

QWidget& Control(const QWidget* form, const QString& name, int index) {
  return Control(form, ArrayName(name, index));
}

QWidget* ControlOf(QWidget* widget) {
  QWidget* w = widget;
  while (w && !w->isWindow() && isInnerPart(w)) w = w->parentWidget();
  return w && !w->isWindow() ? w : widget;
}

bool Enabled(const QWidget* control) { return !control->testAttribute(Qt::WA_ForceDisabled); }

void SetBorderStyle(QLabel* label, int style) {
  if (style == 1) {
    label->setFrameShape(QFrame::Box);
    label->setFrameShadow(QFrame::Plain);
  } else {
    label->setFrameShape(QFrame::NoFrame);
  }
}

int BorderStyle(const QLabel* label) { return label->frameShape() == QFrame::NoFrame ? 0 : 1; }

bool ButtonValue(const QAbstractButton* button) { return button && button->isDown(); }

void LoadPicture(QAbstractButton* button, const QString& file) {
  button->setIcon(ProgramIcon(file));
  button->setProperty("Picture", file);
}

QString Picture(const QAbstractButton* button) { return button->property("Picture").toString(); }

void LoadPicture(QLabel* picture, const QString& file) {
  if (file.isEmpty()) picture->setPixmap(QPixmap());
  else picture->setPixmap(ProgramPixmap(file));
  picture->setProperty("Picture", file);
}

QString Picture(const QLabel* picture) { return picture->property("Picture").toString(); }

QColor VbColor(qint64 bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

qint64 ToVbColor(const QColor& color) {
  return static_cast<qint64>(color.red()) | (static_cast<qint64>(color.green()) << 8) |
         (static_cast<qint64>(color.blue()) << 16);
}

qsizetype CharacterCount(const QString& text) {
  qsizetype count = 0;
  for (qsizetype i = 0; i < text.size(); ++i, ++count)
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
  return count;
}

namespace {

// Where a cut of up to `characters` whole characters ending at `end` starts; `characters` keeps
// what could not be cut there.
qsizetype CutStart(const QString& text, qsizetype end, qsizetype& characters) {
  qsizetype start = end;
  while (characters > 0 && start > 0) {
    --start;
    if (start > 0 && text[start].isLowSurrogate() && text[start - 1].isHighSurrogate()) --start;
    --characters;
  }
  return start;
}

// Cuts a text to `length` characters: first from before `position` (the end of what was just put
// in), then, when that is not enough, from its end; never between the halves of a character.
void CutToLength(QString& text, int& position, int length) {
  qsizetype excess = CharacterCount(text) - length;
  if (excess <= 0) return;
  qsizetype end = std::clamp<qsizetype>(position, 0, text.size());
  // A position between the halves of a character belongs after it.
  if (end > 0 && end < text.size() && text[end].isLowSurrogate() && text[end - 1].isHighSurrogate()) ++end;
  const qsizetype start = CutStart(text, end, excess);
  text.remove(start, end - start);
  position = static_cast<int>(start);
  if (excess > 0) {
    text.truncate(CutStart(text, text.size(), excess));
    position = static_cast<int>(std::min<qsizetype>(position, text.size()));
  }
}

class CharacterLimit : public QValidator {
 public:
  CharacterLimit(int length, QObject* parent) : QValidator(parent), length_(length) {}
  State validate(QString& input, int& position) const override {
    CutToLength(input, position, length_);
    return Acceptable;
  }

 private:
  int length_;
};

const char* const kMaxLength = "desktop.MaxLength";

}  // namespace

void SetMaxLength(QLineEdit* box, int length) {
  box->setProperty(kMaxLength, length);
  // Room in UTF-16 units for `length` characters of any plane; the validator holds the real limit.
  box->setMaxLength(std::min(2 * length, 32767));
  box->setValidator(new CharacterLimit(length, box));
  if (CharacterCount(box->text()) > length) box->setText(box->text());
}

int MaxLength(const QLineEdit* box) {
  const QVariant length = box->property(kMaxLength);
  return length.isValid() ? length.toInt() : box->maxLength();
}

void SetMaxLength(QPlainTextEdit* box, int length, bool oneLine) {
  auto mending = std::make_shared<bool>(false);
  QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, length, oneLine, mending] {
    if (*mending) return;
    *mending = true;
    QTextCursor cursor = box->textCursor();
    const int at = cursor.position();
    cursor.beginEditBlock();
    if (oneLine) {
      // One character becomes one blank, so positions stay where they were: the break between two
      // paragraphs, and a line break inside one.
      QTextDocument* document = box->document();
      while (document->blockCount() > 1) {
        QTextCursor join(document);
        join.setPosition(document->findBlockByNumber(1).position() - 1);
        join.setPosition(join.position() + 1, QTextCursor::KeepAnchor);
        join.insertText(QStringLiteral(" "));
      }
      for (QTextCursor found = document->find(QString(QChar::LineSeparator)); !found.isNull();
           found = document->find(QString(QChar::LineSeparator), found))
        found.insertText(QStringLiteral(" "));
    }
    // Positions count UTF-16 units, as the plain text does; the limit counts characters.
    QString text = box->toPlainText();
    int position = at;
    const bool excess = CharacterCount(text) > length;
    if (excess) {
      const QString before = text;
      CutToLength(text, position, length);
      // What was cut is one stretch ending at the cursor, and perhaps the text's end.
      qsizetype start = 0;
      while (start < text.size() && text[start] == before[start]) ++start;
      qsizetype tail = 0;
      while (tail < text.size() - start && text[text.size() - 1 - tail] == before[before.size() - 1 - tail]) ++tail;
      cursor.setPosition(static_cast<int>(start));
      cursor.setPosition(static_cast<int>(before.size() - tail), QTextCursor::KeepAnchor);
      cursor.insertText(text.mid(start, text.size() - tail - start));
      cursor.setPosition(position);
    }
    cursor.endEditBlock();
    if (excess) box->setTextCursor(cursor);
    *mending = false;
  });
}

int WidthForLength(const QLineEdit* box, int characters) {
  if (characters <= 0) characters = MaxLength(box);
  const QFontMetrics metrics(box->font());
  const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
  const QMargins margins = box->textMargins();
  // The frame, the box's inner margins and room for the cursor after the last character.
  return metrics.horizontalAdvance(QString(characters, u'X')) + 2 * frame + 2 * 2 + margins.left() +
         margins.right() + 4;
}

void FitToLength(QLineEdit* box, int characters) { box->setMinimumWidth(WidthForLength(box, characters)); }

bool IsFixedPitch(const QFont& font) {
  // By the widths themselves: fontconfig leaves some monospaced faces (Noto Sans Mono) unmarked, and
  // then QFontInfo calls them proportional.
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(u'W');
  if (width <= 0) return false;
  for (const QChar c : QStringLiteral("il. M0_"))
    if (metrics.horizontalAdvance(c) != width) return false;
  return true;
}

QFont FixedFont(int pointSize) {
  // The face that answers for Courier New depends on the fonts installed (Liberation Mono, DejaVu
  // Sans Mono, Nimbus Mono PS, or a proportional face); columns padded with blanks line up only in
  // a fixed-pitch one, so a proportional answer gives way to the system's fixed font, and that to
  // any fixed-pitch face the machine has.
  static const QString family = [] {
    QStringList candidates;
    const QFont courier(QStringLiteral("Courier New"));
    candidates << QFontInfo(courier).family();
    QFont typewriter(QStringLiteral("Courier New"));
    typewriter.setStyleHint(QFont::TypeWriter);
    typewriter.setFixedPitch(true);
    candidates << QFontInfo(typewriter).family();
    candidates << QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
    const QStringList families = QFontDatabase::families();
    for (const QString& f : families)
      if (QFontDatabase::isFixedPitch(f)) candidates << f;
    candidates << families;
    for (const QString& f : candidates)
      if (!f.isEmpty() && IsFixedPitch(QFont(f))) return f;
    return QStringLiteral("Courier New");
  }();
  QFont font(family, pointSize);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}

}  // namespace desktop
