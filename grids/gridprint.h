// SPDX-License-Identifier: Apache-2.0
// Printing a grid: the page setup each window hands over before printing
// (margins, header and footer), the column captions at the head of every
// page, "Page N of M" at the right of every footer, and a per-row hook that
// may rewrite what a row prints without touching the grid. The rows are
// read through the model's display data, so a grid that shows its rows
// sorted or filtered prints them as shown. The page-setup and print dialogs
// go through the prompter, both shown or both skipped.
#pragma once

#include "grids/printlayout.h"

#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAbstractItemModel;
class QPrinter;

namespace quillon {

class GridModel;
struct GridColumn;

// What every grid printout's footer starts with, before the moment of
// printing.
inline const QString kPrintFooterPrefix = QStringLiteral("Brightfen Quillon - ");

struct PageSetup
{
    // All four sides. What the page-setup dialog starts with; the user's
    // choice there is what prints.
    double marginInches = 0.5;
    // Header and footer lines: the part before a tab prints at the left,
    // the part after it centred.
    QString header;
    QString footer;

    bool operator==(const PageSetup &) const = default;
};

// What a header says after its own text when the grid shows only some of
// its rows, so that the paper does not pass for the whole list.
inline const QString kFilteredNote = QStringLiteral(" - Filter \"%1\": %2 of %3 rows");
QString filteredHeaderNote(const QString &filter, int shown, int total);

// Called for each printed row with its visible cells, in column order; the
// hook may change them. The grid's rows stay as they are.
using RowPrintHook = std::function<void(int row, QStringList &cells)>;

struct GridPrintJob
{
    PageSetup setup;
    RowPrintHook rowPrint;
    QFont font; // of the cells; the captions print in its bold form
};

// What a printout reads of one cell: its display text, or for a check box
// the grid's checked text when it is ticked and nothing when it is not.
QString printedCellText(const QAbstractItemModel &rows, int row, int column);

// Prints every row of `rows` under the shown ones of `columns` on `printer`,
// as it is set up. False when the printer could not be started.
bool printGrid(const QAbstractItemModel &rows, const QList<GridColumn> &columns,
               const GridPrintJob &job, QPrinter &printer);
bool printGrid(const GridModel &model, const GridPrintJob &job, QPrinter &printer);

// The side a printout lies on when its caller does not say: upright while
// its columns fit across on one line, on its side when they need it.
QPageLayout::Orientation preferredOrientation(const QAbstractItemModel &rows,
                                              const QList<GridColumn> &columns,
                                              const GridPrintJob &job, const QPrinter &printer);

enum class PrintOutcome { Printed, Cancelled, Failed };

// The window's margins on `printer`, then with `showDialogs` the page-setup
// and print dialogs through the prompter (a cancelled one prints nothing),
// which start from them and may change them. False when one was cancelled.
bool setUpPrinter(QPrinter &printer, const PageSetup &setup, bool showDialogs);

// setUpPrinter(), then the printout. Reports nothing itself; Failed when
// the printer would not start or gave up part-way, so that the caller can
// say so instead of passing it off as printed.
PrintOutcome printGridCommand(const QAbstractItemModel &rows, const QList<GridColumn> &columns,
                              const GridPrintJob &job, QPrinter &printer, bool showDialogs);
PrintOutcome printGridCommand(const GridModel &model, const GridPrintJob &job, QPrinter &printer,
                              bool showDialogs);

// Where and how a grid window's Print button prints.
struct PrintButtonSetup
{
    // The caller's printer (tests print into a PDF file with it); when
    // empty, the system's, or on a machine without any printer the PDF file
    // the user names.
    std::function<std::unique_ptr<QPrinter>()> printer;
    bool showDialogs = false;
    QString directory; // where the Save dialog for that PDF file starts
    QString documentName; // the print job's name and the PDF file's proposed name
    // Set before the dialogs, which may still change it; unset, the side
    // the columns need (preferredOrientation).
    std::optional<QPageLayout::Orientation> orientation;
    // Told true while the rows are read and the pages drawn and written,
    // false around the dialogs and at the end: the wait cursor.
    std::function<void(bool)> busy;
};

// The Print button of the grid windows, whole: the printer as `setup` says,
// the dialogs and the printout, then, when the printer would not take it,
// the exclamation box "The printout failed: ..." with nothing written.
// Every printout into a file is drawn in a private scratch file and goes
// through the safe file writer to the file meant, only once it is whole
// and only when that file is one a printout may replace. Returns the file
// the user named in the no-printer Save dialog when the printout is in it,
// so the caller can say where it went; empty otherwise (printed on a
// printer or into a file named elsewhere, cancelled, or failed and already
// reported).
QString printGridButton(const QAbstractItemModel &rows, const QList<GridColumn> &columns,
                        const GridPrintJob &job, const PrintButtonSetup &setup);
QString printGridButton(const GridModel &model, const GridPrintJob &job,
                        const PrintButtonSetup &setup);

} // namespace quillon
