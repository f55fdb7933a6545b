#pragma once
// What a person sees of a window: every control's text whole inside the control, every control
// inside its frame, no control lying over another, and the caption whole in the title bar.
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace testsupport {

// Pairs of controls (by objectName) that are meant to lie one over the other.
using Sobreposições_Permitidas = QList<QPair<QString, QString>>;

// The problems found in a shown window, one line each ("" names an unnamed control by its text);
// empty when everything fits.
QStringList Problemas_de_Layout(const QWidget& janela, const Sobreposições_Permitidas& permitidas = {});

// The place of a control in its window.
QRect Lugar(const QWidget& controle);

}  // namespace testsupport
