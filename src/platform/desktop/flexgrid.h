#pragma once
// The grid of the windows, as MSFlexGrid offered it, on a QTableWidget. Row 0 is the fixed header
// row (the table's horizontal header); rows 1 … Rows-1 are the table's rows. There are no fixed
// columns. Cells cannot be edited.
//
// Row/Col is the current cell; RowSel/ColSel the other corner of the selection. Setting Row (Col)
// also sets RowSel (ColSel), as MSFlexGrid does. CellBackColor and CellForeColor work on the
// current cell (FillStyle flexFillSingle, the default) or on the whole selection
// (flexFillRepeat). Widths are in pixels.
//
// Click, SelChange and KeyPress are what the user does: changing Row or Col from code fires none.
// A row is as high as a line of the grid's face with a small margin.
#include <QColor>
#include <QString>
#include <QTableWidget>
#include <functional>

namespace desktop {

class FlexGrid : public QTableWidget {
 public:
  enum FillStyleSetting { flexFillSingle = 0, flexFillRepeat = 1 };

  explicit FlexGrid(QWidget* parent = nullptr);  // 2 rows (the header and one), 2 columns

  int Rows() const { return rowCount() + 1; }
  void setRows(int rows);  // at least 1: the header row
  int Cols() const { return columnCount(); }
  void setCols(int cols);

  QString TextMatrix(int row, int col) const;
  void setTextMatrix(int row, int col, const QString& text);
  // The current cell's text.
  QString Text() const { return TextMatrix(row_, col_); }
  void setText(const QString& text) { setTextMatrix(row_, col_, text); }

  int Row() const { return row_; }
  void setRow(int row);
  int Col() const { return col_; }
  void setCol(int col);
  int RowSel() const { return rowSel_; }
  void setRowSel(int row);
  int ColSel() const { return colSel_; }
  void setColSel(int col);

  int FillStyle() const { return fillStyle_; }
  void setFillStyle(int style) { fillStyle_ = style; }
  QColor CellBackColor() const;
  void setCellBackColor(const QColor& color);
  QColor CellForeColor() const;
  void setCellForeColor(const QColor& color);
  // Column alignment: Qt::AlignLeft, AlignHCenter or AlignRight, for the column's cells.
  void setColAlignment(int col, Qt::Alignment alignment);
  Qt::Alignment ColAlignment(int col) const;

  int ColWidth(int col) const { return columnWidth(col); }
  void setColWidth(int col, int width) { setColumnWidth(col, width); }

  // "<Name|^Middle|>Right": one header per column between "|", aligned by its first character
  // ('<' left, '^' centre, '>' right); each header's text, trailing blanks included, sets its
  // column's width. Adds columns when the text names more; a part after ';' (row headers) is
  // ignored.
  void setFormatString(const QString& format);
  QString FormatString() const { return format_; }

  // Empties every cell, the header row included, and drops cell colours; keeps rows and columns.
  void Clear();

  std::function<void()> onClick;
  std::function<void()> onSelChange;
  // A character typed on the grid (13 for Enter when the window lets Enter through).
  std::function<void(int& keyAscii)> onKeyPress;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  QTableWidgetItem* cell(int row, int col, bool create);
  QTableWidgetItem* cellOrNull(int row, int col) const;
  template <class F> void forEachTarget(F f);
  void showPosition();
  void followUser();
  // The rows' height follows the grid's face.
  void fitRowsToFont();

  int row_ = 1, col_ = 0, rowSel_ = 1, colSel_ = 0;
  int fillStyle_ = flexFillSingle;
  bool moving_ = false;
  QString format_;
  QList<Qt::Alignment> alignments_;
};

}  // namespace desktop
