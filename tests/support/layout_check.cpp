/*
 * Measures a window's controls against the space they have and returns each misfit as a line of
 * text. Problemas_de_Layout first compares the caption with the window's width, then gathers the
 * controls that Conta accepts. Each of these goes through Texto_Cortado and a check against its
 * parent's rectangle, and siblings are then compared in pairs for overlap. Nothing is changed in
 * the window, and the sizes are those of the moment, so the layout must be settled before the
 * call. Lugar and Célula_Cortada stand apart, for tests that ask about one control or one cell.
 */
#include "support/layout_check.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include "platform/desktop/controls.h"

namespace testsupport {

namespace {

// The controls a person looks at: inner parts of lists, grids, combos, spin boxes and text boxes
// (a date box's button) are theirs.
bool Conta(const QWidget& janela, const QWidget* w) {
  // Visibility is taken relative to `janela`, so a control hidden by a parent in between is left
  // out. Child windows with a frame of their own are left out too.
  if (!w->isVisibleTo(&janela) || w->isWindow()) return false;
  // The walk starts at the parent: a combo box itself counts, while the line edit inside it does
  // not.
  for (const QWidget* acima = w->parentWidget(); acima && acima != &janela; acima = acima->parentWidget())
    if (qobject_cast<const QAbstractItemView*>(acima) || qobject_cast<const QComboBox*>(acima) ||
        qobject_cast<const QAbstractSpinBox*>(acima) || qobject_cast<const QMenuBar*>(acima) ||
        qobject_cast<const QLineEdit*>(acima))
      return false;
  return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QGroupBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QProgressBar*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w);
}

QString Nome(const QWidget* w) {
  // Permitted overlaps and declared widths are looked up by objectName, so the name printed here
  // is the one to enter there; class and text serve only for reading.
  if (!w->objectName().isEmpty()) return w->objectName();
  QString texto;
  if (auto* l = qobject_cast<const QLabel*>(w)) texto = l->text();
  else if (auto* b = qobject_cast<const QAbstractButton*>(w)) texto = b->text();
  else if (auto* g = qobject_cast<const QGroupBox*>(w)) texto = g->title();
  return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), texto);
}

QString Tam(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

// Why the control's text does not show whole, or "".
QString Texto_Cortado(const QWidget* w, const Larguras_Declaradas& declaradas) {
  const QSize tamanho = w->size();
  auto cabe = [&](const QSize& precisa) {
    return precisa.width() <= tamanho.width() && precisa.height() <= tamanho.height()
               ? QString()
               : QStringLiteral("needs %1, has %2").arg(Tam(precisa), Tam(tamanho));
  };
  if (auto* l = qobject_cast<const QLabel*>(w)) {
    if (l->text().isEmpty() && l->pixmap().isNull()) return QString();
    // A wrapped label is measured by the height its text takes at the present width, because its
    // size hint would assume a width of its own choosing.
    if (l->wordWrap()) {
      const int altura = l->heightForWidth(tamanho.width());
      return altura <= tamanho.height() ? QString()
                                        : QStringLiteral("wrapped text needs height %1, has %2").arg(altura).arg(tamanho.height());
    }
    return cabe(l->sizeHint());
  }
  // A button with no text shows only its icon (the calendar button inside a date box).
  if (auto* b = qobject_cast<const QAbstractButton*>(w); b && b->text().isEmpty() && !b->icon().isNull())
    return cabe(b->iconSize());
  if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w)) return cabe(w->sizeHint());
  if (qobject_cast<const QGroupBox*>(w)) return cabe(w->minimumSizeHint());
  // Width 0 always fits, so only the height of a progress bar is checked.
  if (qobject_cast<const QProgressBar*>(w)) return cabe(QSize(0, w->sizeHint().height()));
  if (auto* e = qobject_cast<const QLineEdit*>(w)) {
    // The frame and the inner margins of the box around its text.
    const int margens = 2 * 2 + 2 * 2 + e->textMargins().left() + e->textMargins().right();
    const QFontMetrics fm(e->font());
    // The text now in the box is the least that must fit, whatever its font or maximum length.
    int largura = fm.horizontalAdvance(e->displayText()) + margens;
    // A box for a short text in the fixed-pitch face shows it whole at its longest, or as much of
    // it as its window declares.
    if (desktop::MaxLength(e) <= 64 && desktop::IsFixedPitch(e->font())) {
      // With characters 8 pixels wide, no text margins and a maximum length of 10, the box needs
      // 10 * 8 + 8 = 88 pixels; declared as 6 characters it needs 56. A longer text already in the
      // box still raises that through the max below.
      const int caracteres = declaradas.value(e->objectName(), desktop::MaxLength(e));
      largura = std::max(largura, fm.horizontalAdvance(QString(caracteres, u'X')) + margens);
    }
    return cabe(QSize(largura, e->sizeHint().height()));
  }
  if (auto* v = qobject_cast<const QAbstractItemView*>(w)) {
    if (auto* t = qobject_cast<const QTableView*>(v)) {
      // Columns of 300 pixels in all, a frame of 1, a row header of 30 and a scroll bar of 16 need
      // 300 + 2 + 30 + 16 = 348. Header and scroll bar count only while visible.
      int largura = t->horizontalHeader()->length() + 2 * t->frameWidth();
      if (t->verticalHeader()->isVisible()) largura += t->verticalHeader()->width();
      if (t->verticalScrollBar()->isVisible()) largura += t->verticalScrollBar()->width();
      if (largura > tamanho.width())
        return QStringLiteral("columns need width %1, has %2").arg(largura).arg(tamanho.width());
    }
    // Rows and cells are not measured here: a grid's cell is asked about through Célula_Cortada,
    // and other views get only the frame and overlap checks.
    return QString();
  }
  return QString();
}

}  // namespace

QRect Lugar(const QWidget& controle) {
  // Mapped to the top-level window, so places of controls with different parents can be compared.
  return QRect(controle.mapTo(controle.window(), QPoint(0, 0)), controle.size());
}

QString Célula_Cortada(const QTableView& grade, int linha, int coluna) {
  const QModelIndex célula = grade.model()->index(linha, coluna);
  const QString texto = célula.data(Qt::DisplayRole).toString();
  // A cell may carry its own font, and measuring with the grid's would then give the wrong width.
  const QVariant fonte_própria = célula.data(Qt::FontRole);
  const QFont fonte = fonte_própria.isValid() ? fonte_própria.value<QFont>() : grade.font();
  // The item's text stands inside the focus frame's margin on either side; the grid line takes the
  // cell's last pixel.
  const int margem = grade.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grade) + 1;
  // A cell 80 pixels wide with grid lines and a style margin of 2 has `margem` 3 and leaves 80 - 1
  // - 6 = 73: a text of 73 passes, one of 74 is reported.
  const int largura = grade.visualRect(célula).width() - (grade.showGrid() ? 1 : 0) - 2 * margem;
  const int precisa = QFontMetrics(fonte).horizontalAdvance(texto);
  if (precisa <= largura) return QString();
  return QStringLiteral("\"%1\" in %2 needs width %3, has %4").arg(texto, fonte.family()).arg(precisa).arg(largura);
}

QStringList Problemas_de_Layout(const QWidget& janela, const Sobreposições_Permitidas& permitidas,
                                const Larguras_Declaradas& declaradas) {
  QStringList problemas;
  QFont fonte_título = QApplication::font();
  fonte_título.setBold(true);
  // The title bar's icon and three buttons take some 100 pixels beside the caption.
  const int legenda = QFontMetrics(fonte_título).horizontalAdvance(janela.windowTitle()) + 100;
  // A caption 180 pixels wide gives 280, so a window 270 wide is reported.
  if (legenda > janela.width())
    problemas << QStringLiteral("caption \"%1\" needs width %2, window has %3")
                     .arg(janela.windowTitle())
                     .arg(legenda)
                     .arg(janela.width());

  QList<const QWidget*> controles;
  for (const QWidget* w : janela.findChildren<QWidget*>())
    if (Conta(janela, w)) controles << w;

  for (const QWidget* w : controles) {
    const QString cortado = Texto_Cortado(w, declaradas);
    if (!cortado.isEmpty()) problemas << Nome(w) + QStringLiteral(": text cut, ") + cortado;
    const QWidget* dono = w->parentWidget();
    // Both rectangles are in the parent's coordinates. In a parent 100 wide, a control at x = 90
    // with width 20 ends at pixel 109, past the last one, 99.
    if (!dono->rect().contains(w->geometry()))
      problemas << Nome(w) + QStringLiteral(": outside its frame (%1 in %2)")
                                 .arg(Tam(w->geometry().size()) + QStringLiteral("@") +
                                      QString::number(w->x()) + u',' + QString::number(w->y()))
                                 .arg(Tam(dono->size()));
  }

  // A pair matches in either order, since the order of `controles` is that of the widget tree and
  // not the test's.
  auto permitida = [&](const QWidget* a, const QWidget* b) {
    for (const auto& par : permitidas)
      if ((par.first == a->objectName() && par.second == b->objectName()) ||
          (par.first == b->objectName() && par.second == a->objectName()))
        return true;
    return false;
  };
  for (qsizetype i = 0; i < controles.size(); ++i)
    for (qsizetype j = i + 1; j < controles.size(); ++j) {
      const QWidget* a = controles[i];
      const QWidget* b = controles[j];
      // Geometries are relative to the parent, so only siblings compare; a group box is thus not
      // said to overlap the controls inside it.
      if (a->parentWidget() != b->parentWidget()) continue;
      // Touching is no overlap: a control at x = 0 with width 50 ends at pixel 49, and its
      // neighbour may start at 50.
      if (a->geometry().intersects(b->geometry()) && !permitida(a, b))
        problemas << Nome(a) + QStringLiteral(" overlaps ") + Nome(b);
    }
  return problemas;
}

}  // namespace testsupport
