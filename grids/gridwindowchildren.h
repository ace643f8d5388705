// SPDX-License-Identifier: Apache-2.0
// The children every grid window builds alike: the grid in the window's
// design font, its push buttons, and the grid with four buttons under it
// placed by the resize rule whenever the window changes size (frmScripts,
// frmMap).
#pragma once

#include "grids/gridmodel.h"

#include <QList>
#include <QString>

class QPushButton;
class QWidget;

namespace quillon {

class Grid;

constexpr int kGridButtonWidth = 1215; // twips
inline const QString kGridObjectName = QStringLiteral("SSDBGrid1");

// The grid of a grid window, `SSDBGrid1`: its cells and headings in the
// window's design font family at 7.8 points, its columns, whether F6 and F7
// step its font, and `accessibleName`, what a screen reader calls it, as no
// label stands beside it.
Grid *addWindowGrid(QWidget *window, const QString &designFontFamily,
                    const QList<GridColumn> &columns, bool fontKeys,
                    const QString &accessibleName);

// A button of a grid window. None of them takes Enter just for having the
// focus: Enter means what each window gives it.
QPushButton *addGridButton(QWidget *window, const QString &name, const QString &caption);

// Places `grid` and the four `buttons` (left to right) for the window's
// present inner size. A window narrower than the rule allows is resized to
// its snapped width instead, which lays it out again.
void placeGridWindowChildren(QWidget *window, Grid *grid, const QList<QPushButton *> &buttons);

} // namespace quillon
