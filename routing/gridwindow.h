// SPDX-License-Identifier: Apache-2.0
// What the three routing windows share: the grid with its caption strip in
// the design font, the buttons, Print and Save As through the grid layer,
// and the seams tests drive them through (the printer, the Help button).
#pragma once

#include "grids/grid.h"
#include "grids/gridprint.h"
#include "grids/gridwindowchildren.h"
#include "grids/twips.h"

#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QPrinter;
class QPushButton;
class QWidget;

namespace quillon {

struct AppGlobals;

struct RoutingContext
{
    AppGlobals *globals = nullptr;
    // The printer a Print command prints on: when empty the default
    // printer, or without any printer a PDF file the user names; a PDF
    // file in tests.
    std::function<std::unique_ptr<QPrinter>()> printer;
    // Tells the main window's status bar where a printout went.
    std::function<void(const QString &)> status;
    // The main window's wait cursor, on while a printout is drawn.
    std::function<void(bool)> busy;
    // The Help buttons: F1 to their window, which the help code answers.
    std::function<void(QWidget *)> help;
};

// The grid of a routing window in the design font, its caption strip
// showing whatever caption the window gives it; `accessibleName` is what a
// screen reader calls it, as no label stands beside it.
Grid *addRoutingGrid(QWidget *window, const QList<GridColumn> &columns, bool fontKeys,
                     const QString &accessibleName);

// The Print button: the dialogs when gPrintDialogs is "yes", then the grid
// with this page setup. Without any printer, the Save dialog in
// gLocationPath proposes `documentName` with ".pdf" for the printout; a
// printer that will not take it is reported.
void printRoutingGrid(const RoutingContext &context, const Grid &grid, const PageSetup &setup,
                      const QString &documentName);

// The text file of a grid: the column captions as the first line, so that a
// spreadsheet opening it heads its columns, then one line per row.
QByteArray routingGridText(const GridModel &model);
// The Save As button: "Routing Map.txt" or "Vote Table.txt" proposed in
// gLocationPath, the overwrite question, a safe write, the error box.
void saveRoutingGridAs(const RoutingContext &context, const Grid &grid, const QString &fileName);

// Lays out a fixed-size window of `innerWidth` by `innerHeight` twips: the
// grid over a row of buttons at the right. The row's top, in pixels.
int layoutFixedGridWindow(QDialog *window, Grid *grid, const QList<QPushButton *> &buttons,
                          int innerWidth, int innerHeight);

// Connects the Help button to the context's help.
void connectHelp(const RoutingContext &context, QPushButton *button, QWidget *window);

} // namespace quillon
