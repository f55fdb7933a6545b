#include "platform/desktop/sortedlist.h"

#include "platform/ado/jet_text.h"

namespace desktop {

SortedList::SortedList(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
    if (adding_) return;
    changed_ = true;
    click();
  });
  // The user picking the item already chosen clicks too.
  connect(this, &QComboBox::activated, this, [this](int) {
    if (!changed_) click();
    changed_ = false;
  });
}

int SortedList::AddItem(const QString& item) {
  // The first item of an empty combo would become its choice: the list keeps none.
  adding_ = true;
  const int chosen = currentIndex();
  int lo = 0, hi = count();
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (ado::jet::compare(itemText(mid), item) <= 0) lo = mid + 1;
    else hi = mid;
  }
  insertItem(lo, item);
  setCurrentIndex(chosen < 0 ? -1 : (chosen >= lo ? chosen + 1 : chosen));
  adding_ = false;
  return lo;
}

void SortedList::click() {
  if (onClick) onClick();
}

void SortedList::setListIndex(int index) {
  if (index == currentIndex()) {
    if (index >= 0) click();
  }
  else setCurrentIndex(index);
  changed_ = false;
}

void SortedList::Clear() {
  adding_ = true;
  clear();
  adding_ = false;
}

}  // namespace desktop
