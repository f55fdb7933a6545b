#include "platform/desktop/form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>
#include <exception>
#include <utility>

#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/desktop.h"

namespace desktop {

namespace {

constexpr char kCausesValidation[] = "CausesValidation";
constexpr char kEnterPassesThrough[] = "EnterPassesThrough";
constexpr char kEnterMovesOn[] = "EnterMovesOn";
constexpr char kEnterBreaksLine[] = "EnterBreaksLine";

Form* formOf(QWidget* w) { return w ? dynamic_cast<Form*>(w->window()) : nullptr; }

Form* formOfWindow(QWindow* window) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowHandle() == window) return dynamic_cast<Form*>(top);
  return nullptr;
}

// A multi-line text box keeps Enter (and Tab, unless it hands Tab on) for itself.
bool isMultiLineEdit(const QWidget* w) {
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
  if (auto* rich = qobject_cast<const QTextEdit*>(w)) return !rich->isReadOnly();
  return false;
}

bool keepsTab(const QWidget* w) {
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly() && !plain->tabChangesFocus();
  if (auto* rich = qobject_cast<const QTextEdit*>(w)) return !rich->isReadOnly() && !rich->tabChangesFocus();
  return false;
}

// A character that several items of one menu have for their access key moves the highlight from
// item to item among them, round, opening no submenu; Enter then chooses the one highlighted. A
// character of one item alone chooses it, as it always did.
bool repeatedAccessKey(QMenu& menu, const QKeyEvent& e) {
  const Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
  if ((mods != Qt::NoModifier && mods != Qt::AltModifier && mods != Qt::ShiftModifier) || e.text().size() != 1)
    return false;
  const QChar key = e.text().at(0).toUpper();
  const QList<QAction*> all = menu.actions();
  QList<QAction*> items;
  for (QAction* action : all) {
    if (action->isSeparator() || !action->isVisible() || !action->isEnabled()) continue;
    const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
    if (!mnemonic.isEmpty() && QChar(mnemonic[0].key()).toUpper() == key) items << action;
  }
  if (items.size() < 2) return false;
  QAction* target = items[(items.indexOf(menu.activeAction()) + 1) % items.size()];
  // The arrows move the highlight without opening what they pass or reach.
  const bool down = !menu.activeAction() || all.indexOf(target) > all.indexOf(menu.activeAction());
  for (qsizetype i = 0; i <= all.size() && menu.activeAction() != target; ++i) {
    QKeyEvent arrow(QEvent::KeyPress, down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(&menu, &arrow);
  }
  return true;
}

}  // namespace

// Watches every event of the application for the windows of the kit: previews their keys, checks
// clicks before they move the focus, and follows the focus.
class FormKeeper : public QObject {
 public:
  static void ensure() {
    static FormKeeper* keeper = nullptr;
    if (keeper || !qApp) return;
    keeper = new FormKeeper(qApp);
    qApp->installEventFilter(keeper);
    QObject::connect(qApp, &QApplication::focusChanged, keeper, [](QWidget* old, QWidget* now) {
      if (Form* form = formOf(now)) form->focusChanged(old, now);
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Shortcut:
        break;
      case QEvent::KeyRelease:
      case QEvent::MouseButtonRelease:
      case QEvent::Wheel:
      case QEvent::ShortcutOverride:
      case QEvent::ContextMenu:
        return busyTarget(watched, e);
      default:
        return false;
    }
    if (busyTarget(watched, e)) return true;
    if (e->type() == QEvent::KeyPress)
      if (auto* menu = qobject_cast<QMenu*>(watched))
        return repeatedAccessKey(*menu, *static_cast<QKeyEvent*>(e));
    if (watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      Form* form = formOf(w);
      if (!form) return false;
      switch (e->type()) {
        case QEvent::KeyPress: return form->previewKey(w, *static_cast<QKeyEvent*>(e));
        case QEvent::Shortcut: return form->previewShortcut(w);
        default: return form->previewMouse(w, false);
      }
    }
    // A click reaches the window before the control under it, and before Qt moves the focus.
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
      if (auto* window = qobject_cast<QWindow*>(watched)) {
        Form* form = formOfWindow(window);
        if (!form) return false;
        const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
        QWidget* under = form->childAt(at);
        return form->previewMouse(under ? under : form, true);
      }
    }
    return false;
  }

 private:
  using QObject::QObject;

  // Input for a busy window goes nowhere, but to the buttons its guard keeps on.
  static bool busyTarget(QObject* watched, QEvent* e) {
    if (watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      Form* form = formOf(w);
      return form && form->IsBusy() && !form->keptOn(w);
    }
    auto* window = qobject_cast<QWindow*>(watched);
    Form* form = window ? formOfWindow(window) : nullptr;
    if (!form || !form->IsBusy()) return false;
    if (form->busyKept_.empty()) return true;
    // The window hears of input before its controls do: it lets through a click on a kept button
    // (and the release of one held down), and keys while one has the focus.
    if (auto* mouse = dynamic_cast<QMouseEvent*>(e)) {
      if (form->keptOn(form->childAt(mouse->position().toPoint()))) return false;
      if (e->type() == QEvent::MouseButtonRelease)
        for (const QPointer<QAbstractButton>& b : form->busyKept_)
          if (b && b->isDown()) return false;
      return true;
    }
    if (dynamic_cast<QKeyEvent*>(e)) return !form->keptOn(QApplication::focusWidget());
    return true;
  }
};

int TitleBarHeight() {
  QFont font = QApplication::font();
  font.setBold(true);
  // A line of the caption's face with the frame's margins above and below it.
  return QFontMetrics(font).height() + 14;
}

int CaptionWidth(const QString& caption) {
  QFont font = QApplication::font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  // The title bar's icon and its three buttons take about a line's height each, with a margin.
  return metrics.horizontalAdvance(caption) + 5 * metrics.height() + 16;
}

Form::Hooks& Form::hooks() {
  static Hooks h{
      [](Form& form) { ShellOpen(App::File(QStringLiteral("Ajuda\\") + form.HelpTopic() + QStringLiteral(".Html"))); },
      nullptr, nullptr};
  return h;
}

Form::Form(const QString& name, QWidget* parent) : QDialog(parent) {
  setObjectName(name);
  FormKeeper::ensure();
}

Form::~Form() = default;

void Form::Load() {
  if (loaded_) return;
  loaded_ = true;
  if (hooks().load) hooks().load(*this);
  Form_Load();
}

int Form::Show_Modal() {
  unloaded_ = false;
  Load();
  if (unloaded_) {
    unloaded_ = false;
    return QDialog::Rejected;
  }
  const int result = exec();
  activateWindowBeneath();
  return result;
}

void Form::activateWindowBeneath() {
  // The window this one was opened over: the modal one still open, else the window it belongs to,
  // else the window of the kit left open (the main window, under every other).
  QWidget* beneath = QApplication::activeModalWidget();
  if (!beneath && parentWidget()) beneath = parentWidget()->window();
  if (!beneath || !beneath->isVisible()) {
    beneath = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != this && top->isVisible() && !top->isMinimized() && dynamic_cast<Form*>(top)) {
        beneath = top;
        break;
      }
  }
  if (!beneath || beneath == this || !beneath->isVisible() || beneath->isActiveWindow()) return;
  beneath->activateWindow();
}

void Form::Unload() {
  if (IsBusy()) {
    closeDeferred_ = true;
    return;
  }
  if (isVisible()) {
    close();
    return;
  }
  bool cancel = false;
  Form_Unload(cancel);
  if (cancel) return;
  loaded_ = false;
  unloaded_ = true;
  pending_ = nullptr;
}

void Form::closeEvent(QCloseEvent* e) {
  if (IsBusy()) {
    closeDeferred_ = true;
    e->ignore();
    return;
  }
  bool cancel = false;
  Form_Unload(cancel);
  if (cancel) {
    e->ignore();
    return;
  }
  loaded_ = false;
  pending_ = nullptr;
  QDialog::closeEvent(e);
}

bool Form::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) Form_Activate();
  // Sized to its layout by now; wide enough for its caption before it reaches the screen.
  const bool showing = e->type() == QEvent::Show && !isMaximized() && !isFullScreen();
  if (showing) {
    const int largura = CaptionWidth(windowTitle());
    if (width() < largura) resize(largura, height());
  }
  const bool handled = QDialog::event(e);
  // Placed by now (a dialog over the window it belongs to).
  if (showing) keepOnScreen();
  return handled;
}

void Form::keepOnScreen() {
  const QScreen* tela = screen();
  if (!tela || !isWindow()) return;
  const QRect área = tela->availableGeometry();
  // The frame's title bar, before the window manager has told its size.
  const int barra = std::max(geometry().top() - frameGeometry().top(), TitleBarHeight());
  const int borda = std::max(0, geometry().left() - frameGeometry().left());
  // No larger than the screen, as far as its controls let it be smaller.
  const QSize cabe(área.width() - 2 * borda, área.height() - barra - borda);
  const QSize tamanho = size().boundedTo(cabe).expandedTo(minimumSize());
  if (tamanho != size()) resize(tamanho);
  // Its title bar, then as much of it as the screen holds, inside the screen.
  const QRect moldura = frameGeometry();
  const int altura = height() + barra + borda;
  const int largura = width() + 2 * borda;
  QPoint canto = moldura.topLeft();
  canto.setX(std::max(área.left(), std::min(canto.x(), área.left() + área.width() - largura)));
  canto.setY(std::max(área.top(), std::min(canto.y(), área.top() + área.height() - altura)));
  if (canto == moldura.topLeft()) return;
  // Kept inside, not placed by hand: the next showing places it afresh.
  const bool movida = testAttribute(Qt::WA_Moved);
  move(canto);
  setAttribute(Qt::WA_Moved, movida);
}

void Form::SetValidate(QWidget* control, std::function<void(bool& Cancel)> handler) {
  for (auto it = checks_.begin(); it != checks_.end();) {
    if (!it->control || it->control == control) it = checks_.erase(it);
    else ++it;
  }
  if (control && handler) checks_.push_back({control, std::move(handler)});
  if (control && handler && ControlOf(QApplication::focusWidget()) == control) pending_ = control;
}

Form::Check* Form::checkOf(const QWidget* control) {
  for (Check& c : checks_)
    if (c.control && c.control == control) return &c;
  return nullptr;
}

bool Form::ValidateControls() { return checkBeforeMoving(this, nullptr); }

bool Form::checkBeforeMoving(QWidget* target, QAbstractButton* pressed) {
  if (validating_ || !pending_ || target == pending_) return true;
  if (!pending_->isEnabled() || !pending_->isVisibleTo(this)) {
    pending_ = nullptr;
    return true;
  }
  if (target != this && !CausesValidation(target)) {
    pending_ = nullptr;
    approved_ = target;
    return true;
  }
  const Check* check = checkOf(pending_);
  if (!check) {
    pending_ = nullptr;
    return true;
  }
  const auto handler = check->handler;  // the check may change the window's checks
  QPointer<QWidget> field = pending_;
  QPointer<QAbstractButton> button = pressed;
  const bool holdDown = button && !button->isDown();

  struct Restore {
    Form* form;
    QPointer<QAbstractButton> button;
    bool holdDown;
    ~Restore() {
      form->validating_ = false;
      if (holdDown && button) button->setDown(false);
    }
  } restore{this, button, holdDown};
  validating_ = true;
  if (holdDown) button->setDown(true);

  bool cancel = false;
  handler(cancel);
  if (cancel) {
    if (field && ControlOf(QApplication::focusWidget()) != field) field->setFocus(Qt::OtherFocusReason);
    return false;
  }
  pending_ = nullptr;
  approved_ = target;
  return true;
}

void Form::focusChanged(QWidget*, QWidget* now) {
  QWidget* control = ControlOf(now);
  if (approved_ && approved_ == control) {
    approved_ = nullptr;
  } else if (pending_ && control != pending_ && !validating_) {
    // The focus moved without passing the check first (moved from code, or by Qt itself).
    if (!checkBeforeMoving(control, nullptr)) {
      refused_ = control;
      return;
    }
  }
  approved_ = nullptr;
  if (checkOf(control)) pending_ = control;
}

QWidget* Form::nextInChain(bool forward, QWidget* start, QWidget** passedOver) const {
  if (!start || start->window() != this) start = const_cast<Form*>(this);
  if (passedOver) *passedOver = nullptr;
  QWidget* w = start;
  for (;;) {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == start) return nullptr;
    if (w->window() != this || w->focusProxy()) continue;
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) continue;
    if (!w->isVisibleTo(const_cast<Form*>(this))) continue;
    if (!w->isEnabled()) {
      if (passedOver && !*passedOver && CausesValidation(ControlOf(w))) *passedOver = w;
      continue;
    }
    return w;
  }
}

void Form::MoveFocus(bool forward) {
  QWidget* start = QApplication::focusWidget();
  QWidget* passedOver = nullptr;
  QWidget* next = nextInChain(forward, start, &passedOver);
  if (!next) return;
  // A control still off between here and the next one may be what the field's check turns on (the
  // OK that a filled last field enables): the check runs as for a move to it, and the focus then
  // goes on to the control that is next once the check has run.
  QWidget* checkedFor = passedOver ? passedOver : next;
  if (!checkBeforeMoving(ControlOf(checkedFor), nullptr)) return;
  if (passedOver) {
    next = nextInChain(forward, start, nullptr);
    if (!next) return;
    approved_ = ControlOf(next);
  }
  next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool Form::previewKey(QWidget* receiver, QKeyEvent& e) {
  // A key travels up from the focused control to its parents; look at it once, where it starts.
  QWidget* focus = QApplication::focusWidget();
  const bool focusHere = focus && focus->window() == this;
  if (focusHere ? receiver != focus : receiver != this) return false;

  if (Form_KeyDown(e)) return true;

  const Qt::KeyboardModifiers mods = e.modifiers() & ~Qt::KeypadModifier;
  const QWidget* control = focusHere ? ControlOf(focus) : nullptr;
  switch (e.key()) {
    case Qt::Key_F1:
      if (mods == Qt::NoModifier && !helpTopic_.isEmpty() && hooks().help) hooks().help(*this);
      return mods == Qt::NoModifier;
    case Qt::Key_F10:
      if (mods == Qt::NoModifier && quotationKey_ && hooks().quotation) hooks().quotation(*this);
      return mods == Qt::NoModifier;
    case Qt::Key_Escape:
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      if (focusHere && control->property(kEnterMovesOn).toBool()) {
        if (mods & Qt::AltModifier) return true;
        if (mods & (Qt::ShiftModifier | Qt::ControlModifier)) {
          // The line break, where the box takes one, as a new paragraph of its text.
          if (control->property(kEnterBreaksLine).toBool()) {
            if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) plain->insertPlainText(QStringLiteral("\n"));
            else if (auto* rich = qobject_cast<QTextEdit*>(focus)) rich->insertPlainText(QStringLiteral("\n"));
            return true;
          }
          if (mods & Qt::ControlModifier) return true;
        }
        MoveFocus(true);
        return true;
      }
      if (mods & (Qt::ControlModifier | Qt::AltModifier)) return false;
      if (focusHere && (isMultiLineEdit(focus) || control->property(kEnterPassesThrough).toBool()))
        return false;
      if (auto* button = qobject_cast<QPushButton*>(focus); button && focusHere) {
        if (button->isEnabled()) button->click();
        return true;
      }
      MoveFocus(true);
      return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (mods & (Qt::ControlModifier | Qt::AltModifier)) return false;
      if (focusHere && keepsTab(focus)) return false;
      MoveFocus(e.key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
      return true;
    default:
      // A character with Alt is an access key: one whose control is off (or that no control has)
      // reaches no control, so it never types into the field that has the focus.
      if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !e.text().isEmpty() && e.text().at(0).isPrint())
        return true;
      return false;
  }
}

bool Form::previewMouse(QWidget* receiver, bool beforeFocus) {
  // The control the click gives the focus to: the first one up from the point that takes focus
  // by clicking, or a button.
  QWidget* target = receiver;
  while (target && target != this && !((target->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) &&
         !qobject_cast<QAbstractButton*>(target))
    target = target->parentWidget();
  if (!target || target == this || !target->isEnabled()) return false;
  QWidget* control = ControlOf(target);
  if (!beforeFocus) {
    // Qt already moved the focus for this click and the check refused it: drop the click.
    if (refused_ && refused_ == control) {
      refused_ = nullptr;
      return true;
    }
    return false;
  }
  refused_ = nullptr;
  if (control == ControlOf(QApplication::focusWidget())) return false;
  return !checkBeforeMoving(control, qobject_cast<QAbstractButton*>(target));
}

bool Form::previewShortcut(QWidget* receiver) {
  auto* button = qobject_cast<QAbstractButton*>(receiver);
  if (!button) return false;  // a label's mnemonic moves the focus from code: checked after
  if (ControlOf(button) == ControlOf(QApplication::focusWidget())) return false;
  if (!checkBeforeMoving(ControlOf(button), button)) return true;
  // An access key takes the focus to its button before the click, as a click does (Qt's own
  // shortcut only clicks): the field it leaves has passed its check, and when the click puts the
  // focus back into that field, the field is checked again on leaving it.
  if ((button->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) button->setFocus(Qt::ShortcutFocusReason);
  return false;
}

bool Form::keptOn(const QWidget* w) const {
  if (!w) return false;
  for (const QPointer<QAbstractButton>& b : busyKept_)
    if (b && (b == w || b->isAncestorOf(w))) return true;
  return false;
}

Busy::Busy(Form* form, std::initializer_list<QAbstractButton*> keptOn)
    : form_(form), exceptions_(std::uncaught_exceptions()) {
  if (!form || form->busy_++ > 0) return;
  form->closeDeferred_ = false;
  form->busyButtons_.clear();
  form->busyKept_.assign(keptOn.begin(), keptOn.end());
  for (QPushButton* button : form->findChildren<QPushButton*>()) {
    if (button->window() != form || !Enabled(button) || form->keptOn(button)) continue;
    button->setEnabled(false);
    form->busyButtons_.emplace_back(button);
  }
}

Busy::~Busy() {
  Form* form = form_;
  if (!form || --form->busy_ > 0) return;
  for (const QPointer<QAbstractButton>& button : form->busyButtons_)
    if (button && !Enabled(button)) button->setEnabled(true);
  form->busyButtons_.clear();
  form->busyKept_.clear();
  const bool close = std::exchange(form->closeDeferred_, false);
  // Not while an error is on its way out: whoever handles it decides about the window.
  if (close && std::uncaught_exceptions() == exceptions_) form->Unload();
}

bool Busy::CloseRequested() const { return form_ && form_->closeDeferred_; }

Form* ActiveForm() {
  if (auto* modal = dynamic_cast<Form*>(QApplication::activeModalWidget())) return modal;
  return dynamic_cast<Form*>(QApplication::activeWindow());
}

void SetCausesValidation(QWidget* control, bool causes) { control->setProperty(kCausesValidation, causes); }

bool CausesValidation(const QWidget* control) {
  if (!control) return true;
  const QVariant v = control->property(kCausesValidation);
  return !v.isValid() || v.toBool();
}

void SetEnterPassesThrough(QWidget* control, bool passes) { control->setProperty(kEnterPassesThrough, passes); }

void SetEnterMovesOn(QWidget* control, bool movesOn, bool breaksLine) {
  control->setProperty(kEnterMovesOn, movesOn);
  control->setProperty(kEnterBreaksLine, movesOn && breaksLine);
}

}  // namespace desktop
