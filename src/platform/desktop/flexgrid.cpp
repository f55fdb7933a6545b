/*
 * Gives a QTableWidget the numbering and cursor of VB's grid: row 0 is the horizontal header, and
 * grid row r is table row r - 1. The position (row_, col_) and the opposite corner of the
 * selection (rowSel_, colSel_) are kept here, apart from Qt's own selection. Setters change them
 * and showPosition passes them to the view, while followUser takes them back from the view after
 * user input. moving_ is set during the first direction so that it does not trigger the second.
 */
#include "platform/desktop/flexgrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

#include "platform/error.h"

namespace desktop {

namespace {

[[noreturn]] void outOfRange() { throw vb::Error(381, QStringLiteral("Subscript out of range")); }

constexpr int kHeaderPadding = 10;

}  // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(1, 2, parent) {
  verticalHeader()->hide();
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setWordWrap(false);
  // One alignment per column, matching the two columns the table starts with; setCols keeps both
  // the same length.
  alignments_ = {Qt::AlignLeft, Qt::AlignLeft};
  fitRowsToFont();

  connect(this, &QTableWidget::currentCellChanged, this, [this] { followUser(); });
  connect(this, &QTableWidget::itemSelectionChanged, this, [this] {
    // followUser makes this test itself, but without it here onSelChange would still fire for a
    // selection made from code.
    if (moving_) return;
    followUser();
    if (onSelChange) onSelChange();
  });
  connect(this, &QTableWidget::cellClicked, this, [this] {
    if (onClick) onClick();
  });
}

void FlexGrid::setRows(int rows) {
  // The header row cannot be removed: setRows(0) acts as setRows(1), leaving no table rows and the
  // position in row 0.
  rows = std::max(rows, 1);
  setRowCount(rows - 1);
  row_ = std::min(row_, rows - 1);
  rowSel_ = std::min(rowSel_, rows - 1);
}

void FlexGrid::setCols(int cols) {
  cols = std::max(cols, 0);
  setColumnCount(cols);
  while (alignments_.size() < cols) alignments_ << Qt::AlignLeft;
  alignments_.resize(cols);
  // With no columns the upper bound would be -1, below the lower one, which std::clamp does not
  // allow; the position then rests at 0.
  col_ = std::clamp(col_, 0, std::max(cols - 1, 0));
  colSel_ = std::clamp(colSel_, 0, std::max(cols - 1, 0));
}

// Null means that the cell is within the grid but has no item yet, which the readers take as empty
// text or no colour.
QTableWidgetItem* FlexGrid::cellOrNull(int row, int col) const {
  if (row < 0 || row >= Rows() || col < 0 || col >= Cols()) outOfRange();
  return row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
}

QTableWidgetItem* FlexGrid::cell(int row, int col, bool create) {
  QTableWidgetItem* it = cellOrNull(row, col);
  if (it || !create) return it;
  it = new QTableWidgetItem;
  // setColAlignment reaches only items that exist, so an item created later picks up its column's
  // alignment here.
  it->setTextAlignment(alignments_.value(col, Qt::AlignLeft) | Qt::AlignVCenter);
  if (row == 0) setHorizontalHeaderItem(col, it);
  else setItem(row - 1, col, it);
  return it;
}

QString FlexGrid::TextMatrix(int row, int col) const {
  const QTableWidgetItem* it = cellOrNull(row, col);
  return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text) {
  // Empty text creates no item for a cell that has none, but does blank an existing one.
  QTableWidgetItem* it = cell(row, col, !text.isEmpty());
  if (it) it->setText(text);
}

void FlexGrid::setRow(int row) {
  if (row < 0 || row >= Rows()) outOfRange();
  // Collapses the selection in rows only; colSel_ keeps its value. To mark a block, set Row and
  // Col first and then RowSel and ColSel, as the reverse order would undo the corner.
  row_ = rowSel_ = row;
  showPosition();
}

void FlexGrid::setCol(int col) {
  if (col < 0 || col >= Cols()) outOfRange();
  col_ = colSel_ = col;
  showPosition();
}

void FlexGrid::setRowSel(int row) {
  if (row < 0 || row >= Rows()) outOfRange();
  rowSel_ = row;
  showPosition();
}

void FlexGrid::setColSel(int col) {
  if (col < 0 || col >= Cols()) outOfRange();
  colSel_ = col;
  showPosition();
}

// The view follows the position set from code, without scrolling and without firing events.
void FlexGrid::showPosition() {
  moving_ = true;
  const bool scrolls = hasAutoScroll();
  setAutoScroll(false);
  clearSelection();
  // A position in the header row has no table cell to select, so the view is then left with
  // nothing selected.
  if (row_ >= 1 && row_ < Rows() && col_ < Cols()) {
    // NoUpdate moves the current cell without touching the selection, which the next step sets as
    // a whole.
    setCurrentCell(row_ - 1, col_, QItemSelectionModel::NoUpdate);
    // The corner may lie on either side of the position, or in the header, which cannot be
    // selected: row_ 3 with rowSel_ 0 gives top 1 and bottom 3, table rows 0 to 2.
    const int top = std::max(std::min(row_, rowSel_), 1), bottom = std::max(row_, rowSel_);
    const int left = std::min(col_, colSel_), right = std::max(col_, colSel_);
    setRangeSelected(QTableWidgetSelectionRange(top - 1, left, bottom - 1, right), true);
  }
  setAutoScroll(scrolls);
  moving_ = false;
}

// The position follows what the user clicked or selected.
void FlexGrid::followUser() {
  if (moving_) return;
  const int r = currentRow(), c = currentColumn();
  if (r < 0 || c < 0) return;
  // Starts as a single cell, which stands if no selected range holds the current one.
  row_ = rowSel_ = r + 1;
  col_ = colSel_ = c;
  for (const QTableWidgetSelectionRange& range : selectedRanges()) {
    if (r < range.topRow() || r > range.bottomRow() || c < range.leftColumn() || c > range.rightColumn())
      continue;
    // The corner is the end of the range opposite the current cell. With table rows 1 to 3
    // selected and the current one at 3, row_ is 4 and rowSel_ is 2.
    rowSel_ = (r == range.topRow() ? range.bottomRow() : range.topRow()) + 1;
    colSel_ = c == range.leftColumn() ? range.rightColumn() : range.leftColumn();
    break;
  }
}

// Runs f on the position's cell alone, or on the whole rectangle between the two corners, header
// row included. Items are created where missing, since a colour needs one to hold it.
template <class F>
void FlexGrid::forEachTarget(F f) {
  if (fillStyle_ == flexFillSingle) {
    f(cell(row_, col_, true));
    return;
  }
  for (int r = std::min(row_, rowSel_); r <= std::max(row_, rowSel_); ++r)
    for (int c = std::min(col_, colSel_); c <= std::max(col_, colSel_); ++c) f(cell(r, c, true));
}

QColor FlexGrid::CellBackColor() const {
  const QTableWidgetItem* it = cellOrNull(row_, col_);
  // A cell that was never coloured has no brush and gives an invalid QColor, which callers can
  // tell from black.
  return it && it->background().style() != Qt::NoBrush ? it->background().color() : QColor();
}

void FlexGrid::setCellBackColor(const QColor& color) {
  forEachTarget([&](QTableWidgetItem* it) { it->setBackground(color); });
}

QColor FlexGrid::CellForeColor() const {
  const QTableWidgetItem* it = cellOrNull(row_, col_);
  return it && it->foreground().style() != Qt::NoBrush ? it->foreground().color() : QColor();
}

void FlexGrid::setCellForeColor(const QColor& color) {
  forEachTarget([&](QTableWidgetItem* it) { it->setForeground(color); });
}

void FlexGrid::setColAlignment(int col, Qt::Alignment alignment) {
  if (col < 0 || col >= Cols()) outOfRange();
  alignments_[col] = alignment;
  // Starts at 0 so that the header text follows its column.
  for (int r = 0; r < Rows(); ++r)
    if (QTableWidgetItem* it = cellOrNull(r, col)) it->setTextAlignment(alignment | Qt::AlignVCenter);
}

Qt::Alignment FlexGrid::ColAlignment(int col) const {
  if (col < 0 || col >= Cols()) outOfRange();
  return alignments_[col];
}

void FlexGrid::setFormatString(const QString& format) {
  format_ = format;
  // Only the part before the first ";" is read. "<Name|^Qty|>Total" gives three columns aligned
  // left, centred and right, with the marks removed; a part without a mark is aligned left.
  // Columns are added when there are too few, but not taken away.
  const QStringList parts = format.section(u';', 0, 0).split(u'|');
  if (parts.size() > Cols()) setCols(static_cast<int>(parts.size()));
  // Header texts padded with blanks size their columns for the cells below them: measured in the
  // cells' face, and never narrower than the header's own face shows them.
  const QFontMetrics cellFont(font());
  const QFontMetrics headerFont(horizontalHeader()->font());
  for (int c = 0; c < parts.size(); ++c) {
    QString text = parts[c];
    Qt::Alignment alignment = Qt::AlignLeft;
    if (!text.isEmpty() && QStringLiteral("<^>").contains(text.at(0))) {
      alignment = text.at(0) == u'<' ? Qt::AlignLeft : text.at(0) == u'^' ? Qt::AlignHCenter : Qt::AlignRight;
      text.remove(0, 1);
    }
    setColAlignment(c, alignment);
    setTextMatrix(0, c, text);
    if (!text.isEmpty())
      setColumnWidth(c, std::max(cellFont.horizontalAdvance(text), headerFont.horizontalAdvance(text)) + kHeaderPadding);
  }
}

void FlexGrid::Clear() {
  // clearContents leaves the header items alone, so row 0 is blanked by hand below. The grid's
  // size, column alignments and position stay.
  clearContents();
  for (int c = 0; c < Cols(); ++c)
    if (QTableWidgetItem* it = horizontalHeaderItem(c)) {
      it->setText(QString());
      it->setBackground(QBrush());
      it->setForeground(QBrush());
    }
}

void FlexGrid::keyPressEvent(QKeyEvent* e) {
  const QString typed = e->text();
  // Keys that produce no text, such as the arrows, skip the hook and go straight to the table.
  if (onKeyPress && !typed.isEmpty()) {
    int keyAscii = typed.at(0).unicode();
    onKeyPress(keyAscii);
    // A character code of 0 after the hook means the key is used up, as in VB's KeyPress, and the
    // table does not see it.
    if (keyAscii == 0) {
      e->accept();
      return;
    }
  }
  QTableWidget::keyPressEvent(e);
}

void FlexGrid::fitRowsToFont() {
  // A row is a line of the grid's face with a small margin, as MSFlexGrid drew it, not a header
  // section's default height.
  const int altura = fontMetrics().height() + 4;
  verticalHeader()->setMinimumSectionSize(altura);
  verticalHeader()->setDefaultSectionSize(altura);
}

void FlexGrid::changeEvent(QEvent* e) {
  QTableWidget::changeEvent(e);
  // The constructor measured the font of that moment, so a later font has to be measured again.
  if (e->type() == QEvent::FontChange) fitRowsToFont();
}

}  // namespace desktop
