#pragma once
// The base of every window: a QDialog that behaves as the program's VB forms did.
//
// Keys (previewed before the controls see them, as with KeyPreview):
//  - Enter moves the focus to the next control and is swallowed, so it never presses the default
//    button. Exceptions: on a focused push button Enter presses that button; a multi-line text box
//    keeps Enter for its new lines, unless marked with SetEnterMovesOn (then Enter moves on there
//    too; Shift+Enter or Ctrl+Enter breaks the line where the mark allows line breaks, and
//    otherwise Enter with any modifier never breaks a line there); a control marked with
//    SetEnterPassesThrough gets it (a grid that chooses a row on Enter).
//  - Tab and Shift+Tab move the focus as Enter does, through the same checks.
//  - F1 runs the help hook with the window's help topic (nothing when the window has none).
//  - F10 runs the quotation hook (unless the window switched it off).
//  - Esc does nothing: a window closes through its own buttons or its close box.
//  - A character with Alt is an access key: when no control that is on took it (its button is
//    off), it goes nowhere and types nothing into the focused field.
//  - In a menu open over a window, a character that several items have for their access key moves
//    the highlight among them (opening no submenu), and Enter chooses.
//
// Validate and CausesValidation:
//  - SetValidate(control, handler) gives a control a check, handler(bool& Cancel), run when the
//    focus is about to leave it for a control that causes validation (every control, unless
//    SetCausesValidation(control, false) was called, as for a Cancel button).
//  - Cancel = true keeps the focus on the control and drops what would have moved it: a click on a
//    button does not happen, Enter and Tab do not move. The check runs before the click, with the
//    clicked button held down, so ButtonValue() tells the handler which button is being pressed.
//  - Focus moved from code (setFocus) is checked after the fact, and put back when refused.
//  - Moving to a control that causes no checks (Cancel) drops the pending check: the edit it
//    guarded is being abandoned.
//
// Busy (see the class below): while a loop lets events through, the window repaints but takes no
// keys, clicks or shortcuts, its push buttons are off (but those the guard keeps on), and a request
// to close it waits for the end; the loop can ask whether one came.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

class QAbstractButton;
class QKeyEvent;

namespace desktop {

class Form : public QDialog {
 public:
  // `name` is the window's VB name; it becomes the objectName.
  explicit Form(const QString& name, QWidget* parent = nullptr);
  ~Form() override;

  QString Name() const { return objectName(); }
  QString Caption() const { return windowTitle(); }
  void setCaption(const QString& caption) { setWindowTitle(caption); }

  // The page F1 opens; empty: F1 does nothing on this window.
  QString HelpTopic() const { return helpTopic_; }
  void setHelpTopic(const QString& topic) { helpTopic_ = topic; }
  // Whether F10 shows a quotation here (on by default).
  bool QuotationKey() const { return quotationKey_; }
  void setQuotationKey(bool on) { quotationKey_ = on; }

  // VB's Load: runs the load hook and Form_Load once, until the window is unloaded.
  void Load();
  bool IsLoaded() const { return loaded_; }
  // VB's Show vbModal: loads the window and shows it modally; returns when it closes. A window
  // that unloads itself in Form_Load is not shown. When it closes, the window it was opened over
  // is the active one again, with the keyboard.
  int Show_Modal();
  // VB's Unload Me: closes the window (Form_Unload may refuse). The next Show_Modal loads it again.
  void Unload();

  // Validate (see above). A null handler removes the check.
  void SetValidate(QWidget* control, std::function<void(bool& Cancel)> handler);
  // VB's ValidateControls: runs the pending check now; false when it refused.
  bool ValidateControls();

  // Moves the focus to the next (or previous) control as Enter and Tab do, through the checks. When
  // the pending check turns on a control that lay between, the focus goes to it.
  void MoveFocus(bool forward = true);

  // True while a Busy guard holds the window.
  bool IsBusy() const { return busy_ > 0; }

  // What F1, F10 and loading do for every window. The program installs its own at start.
  struct Hooks {
    std::function<void(Form&)> help;       // default: opens <program folder>/Ajuda/<topic>.Html
    std::function<void(Form&)> quotation;  // default: nothing
    std::function<void(Form&)> load;       // runs before each Form_Load; default: nothing
  };
  static Hooks& hooks();

 protected:
  virtual void Form_Load() {}
  // Each time the window becomes the active one.
  virtual void Form_Activate() {}
  // Before the window closes; Cancel = true keeps it open.
  virtual void Form_Unload(bool& Cancel) {}
  // Every key pressed in the window, before the kit's own keys; return true to swallow it.
  virtual bool Form_KeyDown(QKeyEvent& event) { return false; }

  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  friend class FormKeeper;
  friend class Busy;
  struct Check {
    QPointer<QWidget> control;
    std::function<void(bool&)> handler;
  };

  Check* checkOf(const QWidget* control);
  // Runs the pending check before the focus goes to `target`; false keeps the focus.
  bool checkBeforeMoving(QWidget* target, QAbstractButton* pressed);
  void focusChanged(QWidget* old, QWidget* now);
  bool previewKey(QWidget* receiver, QKeyEvent& e);
  bool previewMouse(QWidget* receiver, bool beforeFocus);
  bool previewShortcut(QWidget* receiver);
  // The control Tab moves to from `start`: the next one that is on, visible and takes Tab. The
  // first control passed over for being off, of those that cause checks, goes to `passedOver`.
  QWidget* nextInChain(bool forward, QWidget* start, QWidget** passedOver) const;
  // Brings the window, as it is shown, inside the screen's free area: no larger than it (as far as
  // its minimum size allows) and its title bar on the screen.
  void keepOnScreen();
  // Gives the keyboard back to the window beneath this one, once it closed.
  void activateWindowBeneath();
  // Whether w is (or lies on) a button the busy guard keeps on.
  bool keptOn(const QWidget* w) const;

  QString helpTopic_;
  bool quotationKey_ = true;
  bool loaded_ = false;
  bool unloaded_ = false;
  bool validating_ = false;
  std::vector<Check> checks_;
  QPointer<QWidget> pending_;   // the control whose check is due when the focus leaves it
  QPointer<QWidget> approved_;  // the control a passed check let the focus go to
  QPointer<QWidget> refused_;   // the control a refused check kept the focus from
  int busy_ = 0;                 // Busy guards holding the window
  bool closeDeferred_ = false;   // a close was asked for while busy
  std::vector<QPointer<QAbstractButton>> busyButtons_;  // the buttons the outermost guard turned off
  std::vector<QPointer<QAbstractButton>> busyKept_;     // the buttons it keeps on and clickable
};

// Marks a window busy for its lifetime, while a loop lets events through (DoEvents, Sleep): the
// window still repaints, but its keys, clicks, wheel and shortcuts are dropped, every push button
// that was on is turned off (and back on at the end, unless code changed it meanwhile), and Unload
// or the close box asked for meanwhile happens when the outermost guard ends. Guards nest; a null
// window makes a guard that does nothing.
//
// keptOn names buttons that stay as they are and take clicks and keys while the window is busy (a
// button that stops the loop, such as Sair); the outermost guard's list is the one that counts. A
// loop that lets the user leave asks CloseRequested at its yields and stops; the window still
// closes only when the guard ends.
class Busy {
 public:
  explicit Busy(Form* form, std::initializer_list<QAbstractButton*> keptOn = {});
  explicit Busy(Form& form, std::initializer_list<QAbstractButton*> keptOn = {}) : Busy(&form, keptOn) {}
  ~Busy();
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

  // True once Unload or the close box asked for the window to close while it was busy.
  bool CloseRequested() const;

 private:
  QPointer<Form> form_;
  int exceptions_;
};

// The window the user is working in: the topmost modal window of the kit, else the active one;
// nullptr when neither is a window of the kit.
Form* ActiveForm();

// The height of a window's title bar as the window manager draws it (an estimate, for the
// placing of windows before they are shown).
int TitleBarHeight();

// The width a window needs to show `caption` whole in its title bar, beside the icon and the
// buttons. A window is made at least this wide when it is shown; then no larger than the screen's
// free area (as far as its minimum size allows), and placed with its title bar on the screen.
int CaptionWidth(const QString& caption);

// CausesValidation, on by default for every control.
void SetCausesValidation(QWidget* control, bool causes);
bool CausesValidation(const QWidget* control);

// Lets Enter reach the control instead of moving the focus.
void SetEnterPassesThrough(QWidget* control, bool passes);

// A multi-line text box where Enter moves on, as in any other box. With `breaksLine`, Shift+Enter
// or Ctrl+Enter types a line break there; without it, no key breaks a line.
void SetEnterMovesOn(QWidget* control, bool movesOn, bool breaksLine = false);

}  // namespace desktop
