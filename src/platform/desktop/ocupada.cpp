/*
 * Keeps one set of busy forms for the whole process: a guard's constructor adds its form, its
 * destructor removes it, and IsBusy looks it up.
 */
#include "platform/desktop/ocupada.h"

#include <QPushButton>
#include <QSet>

#include "platform/desktop/form.h"

namespace desktop {

namespace {
QSet<const Form*>& busyForms() {
  static QSet<const Form*> forms;
  return forms;
}
}  // namespace

Busy::Busy(Form* form) : form_(form) {
  if (!form) return;
  busyForms().insert(form);
  for (QPushButton* b : form->findChildren<QPushButton*>()) {
    // A button already off is not recorded, so the destructor leaves it off.
    if (!b->isEnabled()) continue;
    b->setEnabled(false);
    buttons_ << b;
  }
}

Busy::~Busy() {
  if (!form_) return;
  busyForms().remove(form_);
  for (const QPointer<QPushButton>& b : buttons_)
    if (b) b->setEnabled(true);
}

bool Busy::IsBusy(const Form* form) { return busyForms().contains(form); }

}  // namespace desktop
