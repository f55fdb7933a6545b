#pragma once
// VB's drop-down list (a combo box of Style 2) with Sorted on: the user picks one of its items and
// types nothing. Items keep alphabetical order as they are added, letters compared as the database
// compares them (without regard to case, an accented letter beside its plain one); a blank sorts
// before any letter, so an item that begins with one stands above the rest. Adding items chooses
// none. onClick is VB's Click: it runs whenever the choice changes, by the user or from code.
#include <QComboBox>
#include <functional>

namespace desktop {

class SortedList : public QComboBox {
 public:
  explicit SortedList(QWidget* parent = nullptr);

  // Puts the item in its place in the order; returns that place.
  int AddItem(const QString& item);
  int ListCount() const { return count(); }
  QString List(int index) const { return itemText(index); }
  // The chosen item's place, -1 when none is chosen.
  int ListIndex() const { return currentIndex(); }
  // Runs onClick even when the item was already chosen, as VB's ListIndex did.
  void setListIndex(int index);
  // The chosen item's text, "" when none is chosen.
  QString Text() const { return currentIndex() < 0 ? QString() : currentText(); }
  void Clear();

  std::function<void()> onClick;

 private:
  void click();

  bool adding_ = false;
  bool changed_ = false;  // the choice just changed: the activation that follows is the same click
};

}  // namespace desktop
