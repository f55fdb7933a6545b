#include "platform/desktop/sortedlist.h"

#include "platform/ado/jet_text.h"

namespace desktop {

SortedList::SortedList(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
    if (!adding_ && onClick) onClick();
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

void SortedList::Clear() {
  adding_ = true;
  clear();
  adding_ = false;
}

}  // namespace desktop
