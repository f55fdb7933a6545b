// The grid, the date box and the number box of the window kit.
#define QTEST_QPA_MOUSE_HANDLING
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/desktop/controls.h"
#include "platform/desktop/datebox.h"
#include "platform/desktop/flexgrid.h"
#include "platform/desktop/numberbox.h"
#include "platform/error.h"

namespace {

using desktop::FlexGrid;

// Two ways of counting meet here. Rows() includes the header, while rowCount() of the underlying
// table does not, so setRows(4) leaves 3 table rows. TextMatrix row r is therefore table row r -
// 1: cell (3, 2) is item(2, 2), and row 0 goes to the horizontal header.
TEST(FlexGridTest, RowZeroIsTheHeaderAndTheRestAreCells) {
  FlexGrid grid;
  EXPECT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.Cols(), 2);
  grid.setRows(4);
  grid.setCols(3);
  EXPECT_EQ(grid.rowCount(), 3);
  grid.setTextMatrix(0, 1, QStringLiteral("Código"));
  grid.setTextMatrix(3, 2, QStringLiteral("fim"));
  EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), QStringLiteral("Código"));
  EXPECT_EQ(grid.item(2, 2)->text(), QStringLiteral("fim"));
  EXPECT_EQ(grid.TextMatrix(3, 2), QStringLiteral("fim"));
  EXPECT_EQ(grid.TextMatrix(1, 0), QString());

  // With three rows the valid numbers are 0 to 2, so both reading row 3 and moving to it throw.
  grid.setRows(3);  // the last row goes
  EXPECT_EQ(grid.Rows(), 3);
  EXPECT_THROW(grid.TextMatrix(3, 2), vb::Error);
  EXPECT_THROW(grid.setRow(3), vb::Error);
}

TEST(FlexGridTest, FormatStringSetsHeadersAlignmentWidthAndColumns) {
  FlexGrid grid;
  // '|' separates the columns, and a leading '<', '^' or '>' sets left, centre or right alignment
  // without becoming part of the header text.
  grid.setFormatString(QStringLiteral("<Permissões de Acesso      |^Inclusão|>Valor|"));
  EXPECT_EQ(grid.Cols(), 4);  // the trailing '|' gives an empty fourth header
  EXPECT_EQ(grid.TextMatrix(0, 0), QStringLiteral("Permissões de Acesso      "));
  EXPECT_EQ(grid.TextMatrix(0, 1), QStringLiteral("Inclusão"));
  EXPECT_EQ(grid.TextMatrix(0, 3), QString());
  EXPECT_EQ(grid.ColAlignment(1), Qt::AlignHCenter);
  EXPECT_EQ(grid.ColAlignment(2), Qt::AlignRight);
  // The blanks of a header widen its column.
  EXPECT_GT(grid.ColWidth(0), grid.ColWidth(1));
  // The column's alignment also has to reach a cell that gets its text after the format string was
  // set.
  grid.setTextMatrix(1, 2, QStringLiteral("12"));
  EXPECT_TRUE(grid.item(0, 2)->textAlignment() & Qt::AlignRight);
}

TEST(FlexGridTest, HeaderTextsSizeTheirColumnsInTheFixedFaceOfTheCells) {
  // The program's fixed face is fixed-pitch whatever fonts the machine has.
  const QFont fixa = desktop::FixedFont();
  ASSERT_TRUE(desktop::IsFixedPitch(fixa)) << QFontInfo(fixa).family().toStdString();
  FlexGrid grid;
  grid.setFont(fixa);
  // The header gets another font than the cells, so a width measured in only one of the two can
  // fall short.
  grid.horizontalHeader()->setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
  // The headers are 48 and 29 characters long, not counting the '<' marks; the blanks added by
  // leftJustified count as characters.
  grid.setFormatString(u'<' + QStringLiteral("Pergunta").leftJustified(48) + QStringLiteral("|<") +
                       QStringLiteral("Código_Manutenção_Banco_de_Dados").left(29));
  const QFontMetrics celas(fixa);
  // In a fixed-pitch font a run of 'W' is as wide as any text of the same length, so this asks for
  // room for 48 characters in the cells.
  EXPECT_GE(grid.ColWidth(0), celas.horizontalAdvance(QString(48, u'W')));
  EXPECT_GE(grid.ColWidth(1), celas.horizontalAdvance(QString(29, u'W')));
  EXPECT_GE(grid.ColWidth(1), QFontMetrics(grid.horizontalHeader()->font()).horizontalAdvance(grid.TextMatrix(0, 1)));
}

TEST(FlexGridTest, SettingRowOrColResetsTheSelectionCorner) {
  FlexGrid grid;
  grid.setRows(5);
  grid.setCols(3);
  // Row and Col anchor the selection, and RowSel and ColSel set its opposite corner: rows 2 to 4
  // make one range of three rows.
  grid.setRow(2);
  grid.setCol(1);
  grid.setRowSel(4);
  grid.setColSel(2);
  EXPECT_EQ(grid.selectedRanges().size(), 1);
  EXPECT_EQ(grid.selectedRanges().first().rowCount(), 3);
  // setRow pulls only RowSel along and setCol only ColSel, so code that wants a single cell
  // selected has to set both.
  grid.setRow(3);
  EXPECT_EQ(grid.RowSel(), 3);
  EXPECT_EQ(grid.ColSel(), 2);  // Col was not set again
  grid.setCol(0);
  EXPECT_EQ(grid.ColSel(), 0);
  EXPECT_EQ(grid.currentRow(), 2);
}

TEST(FlexGridTest, CellColoursFollowTheFillStyle) {
  FlexGrid grid;
  grid.setRows(4);
  grid.setCols(3);
  const QColor cyan(192, 255, 255);
  grid.setRow(1);
  grid.setCol(0);
  grid.setRowSel(2);
  grid.setColSel(2);
  grid.setCellBackColor(cyan);  // single: the current cell only
  EXPECT_EQ(grid.item(0, 0)->background().color(), cyan);
  // A cell that was never written has no item at all, so code that calls item() directly must
  // expect null.
  EXPECT_EQ(grid.item(1, 2), nullptr);

  grid.setFillStyle(FlexGrid::flexFillRepeat);
  grid.setCellForeColor(Qt::blue);  // repeat: the whole selection
  // Grid rows 1 and 2 with columns 0 to 2 are still selected; they are table rows 0 and 1, six
  // cells in all.
  for (int r = 0; r <= 1; ++r)
    for (int c = 0; c <= 2; ++c) EXPECT_EQ(grid.item(r, c)->foreground().color(), QColor(Qt::blue));
  EXPECT_EQ(grid.CellBackColor(), cyan);
  grid.setRow(3);
  // A cell without a colour of its own reports an invalid QColor, not white.
  EXPECT_FALSE(grid.CellBackColor().isValid());

  grid.setTextMatrix(0, 0, QStringLiteral("Título"));
  grid.setTextMatrix(1, 0, QStringLiteral("texto"));
  // Clear empties the header and cell texts and drops the background colour, but keeps the number
  // of rows.
  grid.Clear();
  EXPECT_EQ(grid.Rows(), 4);
  EXPECT_EQ(grid.TextMatrix(0, 0), QString());
  EXPECT_EQ(grid.TextMatrix(1, 0), QString());
  grid.setRow(1);
  grid.setCol(0);
  EXPECT_FALSE(grid.CellBackColor().isValid());
}

TEST(FlexGridTest, TheUsersClickMovesThePositionAndIsReported) {
  FlexGrid grid;
  grid.setRows(4);
  grid.setCols(2);
  grid.resize(300, 200);
  int clicks = 0, changes = 0;
  grid.onClick = [&] { ++clicks; };
  grid.onSelChange = [&] { ++changes; };
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

  grid.setRow(1);  // from code: no events
  EXPECT_EQ(changes, 0);

  // The model does not count the header, so its row 2 is grid row 3. The rectangle is in viewport
  // coordinates, which is why the click goes to the viewport.
  const QRect cell = grid.visualRect(grid.model()->index(2, 1));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_EQ(grid.Col(), 1);
  EXPECT_EQ(grid.RowSel(), 3);
  EXPECT_EQ(clicks, 1);
  EXPECT_GE(changes, 1);

  int typed = -1;
  // The handler takes the key code by reference and may change it. Return arrives as 13, the
  // carriage return character.
  grid.onKeyPress = [&](int& k) { typed = k; k = 0; };
  QTest::keyClick(&grid, Qt::Key_Return);
  EXPECT_EQ(typed, 13);
}

TEST(DateBoxTest, HoldsADateNothingOrWhatWasTyped) {
  desktop::DateBox box;
  EXPECT_TRUE(box.IsEmpty());
  EXPECT_FALSE(box.Value().isValid());

  box.setValue(QDate(2005, 2, 1));
  EXPECT_EQ(box.Text(), QStringLiteral("01/02/2005"));
  box.setValue(QDate());
  EXPECT_EQ(box.Text(), QString());

  QTest::keyClicks(&box, QStringLiteral("3x1/0a2/2005"));  // letters are not taken
  EXPECT_EQ(box.Text(), QStringLiteral("31/02/2005"));
  EXPECT_FALSE(box.Value().isValid());  // not a date, still shown as typed

  struct Case {
    const char* text;
    QDate date;
  };
  // Two-digit years fall in either century: 05 becomes 2005 and 45 becomes 1945. A three-digit
  // year, a missing part or a day the month lacks gives an invalid date.
  for (const Case& c : {Case{"1/2/2005", QDate(2005, 2, 1)}, Case{"01/02/05", QDate(2005, 2, 1)},
                        Case{"5/6/45", QDate(1945, 6, 5)}, Case{"29/02/2004", QDate(2004, 2, 29)},
                        Case{"29/02/2005", QDate()}, Case{"12/2005", QDate()}, Case{"", QDate()},
                        Case{"1/2/205", QDate()}})
    EXPECT_EQ(desktop::DateBox::parse(QString::fromUtf8(c.text)), c.date) << c.text;
}

TEST(DateBoxTest, ATypedDateIsRewrittenInFullWhenLeft) {
  desktop::DateBox box;
  box.setText(QStringLiteral("1/2/05"));
  // setText does not emit editingFinished, so the signal is sent by hand to stand for leaving the
  // box.
  emit box.editingFinished();
  EXPECT_EQ(box.Text(), QStringLiteral("01/02/2005"));
}

TEST(NumberBoxTest, KeepsItsRangeAndDecimalsTheBrazilianWay) {
  desktop::NumberBox box;
  EXPECT_EQ(box.Value(), 0);
  box.setMinValue(1);
  box.setMaxValue(999999);
  // Values outside the range are moved to the nearest limit, not refused: 0 becomes 1 and 5999994
  // becomes 999999.
  box.setValue(0);
  EXPECT_EQ(box.Value(), 1);
  box.setValue(5999994);
  EXPECT_EQ(box.Value(), 999999);

  box.setDecimals(2);
  box.setValue(1234.5);
  // The text is padded to two decimals after a comma and has no thousands separator.
  EXPECT_EQ(box.Text(), QStringLiteral("1234,50"));

  box.clear();
  QTest::keyClicks(&box, QStringLiteral("12,757"));  // the third decimal is refused
  EXPECT_EQ(box.Text(), QStringLiteral("12,75"));
  emit box.editingFinished();
  EXPECT_DOUBLE_EQ(box.Value(), 12.75);
  box.clear();
  QTest::keyClicks(&box, QStringLiteral("-3.5"));  // no minus below a positive minimum; '.' is the comma
  EXPECT_EQ(box.Text(), QStringLiteral("3.5"));
  // Until the text is interpreted the '.' stays as typed; interpretText reads it as the decimal
  // mark without the box being left.
  box.interpretText();
  EXPECT_DOUBLE_EQ(box.Value(), 3.5);
}

}  // namespace
