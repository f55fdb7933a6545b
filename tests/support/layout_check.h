#pragma once
// What a person sees of a window: every control's text whole inside the control, every control
// inside its frame, no control lying over another, and the caption whole in the title bar.
#include <QList>
#include <QMap>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

class QTableView;

namespace testsupport {

// Pairs of controls (by objectName) that are meant to lie one over the other.
using Sobreposições_Permitidas = QList<QPair<QString, QString>>;

// Text boxes (by objectName) that their window makes narrower than their maximum length on
// purpose, with the number of characters each must still show whole.
using Larguras_Declaradas = QMap<QString, int>;

// The problems found in a shown window, one line each ("" names an unnamed control by its text);
// empty when everything fits. A box for a short text in the fixed-pitch face shows its maximum
// length whole, or the width declared for it.
QStringList Problemas_de_Layout(const QWidget& janela, const Sobreposições_Permitidas& permitidas = {},
                                const Larguras_Declaradas& declaradas = {});

// The place of a control in its window.
QRect Lugar(const QWidget& controle);

// Why the text of a grid's cell (a row and column of its model) does not show whole, in the face it
// is drawn in, inside the width the cell has (the columns it spans included); "" when it does.
QString Célula_Cortada(const QTableView& grade, int linha, int coluna);

}  // namespace testsupport
