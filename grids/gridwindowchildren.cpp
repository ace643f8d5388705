// SPDX-License-Identifier: Apache-2.0
// The grid windows' buttons and their places.
#include "grids/gridwindowchildren.h"

#include "grids/grid.h"
#include "grids/gridwindowlayout.h"
#include "grids/twips.h"

#include <QFont>
#include <QPushButton>

namespace quillon {

namespace {

// Builds a grid window's grid and buttons, then places them by a round trip: pixel sizes go to
// twips, through computeGridWindowLayout(), and back to pixels. The grid's present height goes in
// too, as the fallback for a window too low for its buttons.
constexpr double kDesignFontSize = 7.8;

} // namespace

Grid *addWindowGrid(QWidget *window, const QString &designFontFamily,
                    const QList<GridColumn> &columns, bool fontKeys,
                    const QString &accessibleName)
{
    // The window is the parent and deletes the grid; the caller must not.
    auto *grid = new Grid(window);
    grid->setObjectName(kGridObjectName);
    grid->setAccessibleName(accessibleName);
    QFont design(designFontFamily);
    design.setPointSizeF(kDesignFontSize);
    grid->setCellFont(design);
    grid->setHeadingFont(design);
    grid->setColumns(columns);
    grid->setFontKeysEnabled(fontKeys);
    return grid;
}

QPushButton *addGridButton(QWidget *window, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, window);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

void placeGridWindowChildren(QWidget *window, Grid *grid, const QList<QPushButton *> &buttons)
{
    if (window->isMinimized())
        return;
    const GridWindowLayout layout = computeGridWindowLayout(
        pixelsToTwipsX(window, window->width()), pixelsToTwipsY(window, window->height()),
        pixelsToTwipsY(window, grid->height()));
    if (layout.snapWidth) {
        // The rule sets the outer width, frame included, so the inner width
        // stays below the minimum: snap once, not on every resize after.
        const int frame = window->frameGeometry().width() - window->width();
        const int snapped = twipsToPixelsX(window, kGridWindowSnapOuterWidth) - frame;
        // At 15 twips to the pixel, 6900 is 460 pixels; a frame of 16 leaves 444 inside, or 6660
        // twips, so snapWidth stays set on the next call. Being equal then lets the code go on and
        // place the children.
        if (snapped != window->width()) {
            window->resize(snapped, window->height());
            return;
        }
    }
    grid->setGeometry(0, 0, twipsToPixelsX(window, layout.gridWidth),
                      twipsToPixelsY(window, layout.gridHeight));
    const int top = twipsToPixelsY(window, layout.buttonTop);
    // Stops at the shorter list: a fifth button would stay where it is, and fewer than four leave
    // the rightmost places empty.
    for (int i = 0; i < buttons.size() && i < int(layout.buttonLeft.size()); ++i) {
        QPushButton *button = buttons.at(i);
        button->setGeometry(twipsToPixelsX(window, layout.buttonLeft[size_t(i)]), top,
                            twipsToPixelsX(window, kGridButtonWidth), button->sizeHint().height());
    }
}

} // namespace quillon
