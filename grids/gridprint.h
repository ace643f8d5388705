// SPDX-License-Identifier: Apache-2.0
// Printing a grid: the page setup each window hands over before printing
// (margins, header and footer), the column captions at the head of every
// page, and a per-row hook that may rewrite what a row prints without
// touching the grid. The page-setup and print dialogs go through the
// prompter, both shown or both skipped.
#pragma once

#include <QFont>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace quillon {

class GridModel;

// What every grid printout's footer starts with, before the moment of
// printing.
inline const QString kPrintFooterPrefix = QStringLiteral("Brightfen Quillon - ");

struct PageSetup
{
    double marginInches = 0.5; // all four sides
    // Header and footer lines: the part before a tab prints at the left,
    // the part after it centred.
    QString header;
    QString footer;

    bool operator==(const PageSetup &) const = default;
};

struct HeaderParts
{
    QString left;
    QString centred;
    bool operator==(const HeaderParts &) const = default;
};

// A text without a tab is all left part.
HeaderParts splitHeaderText(const QString &text);

// Called for each printed row with its visible cells, in column order; the
// hook may change them. The grid's rows stay as they are.
using RowPrintHook = std::function<void(int row, QStringList &cells)>;

struct GridPrintJob
{
    PageSetup setup;
    RowPrintHook rowPrint;
    QFont font; // of the cells; the captions print in its bold form
};

// Prints every row of `model` on `printer`, as it is set up. False when the
// printer could not be started.
bool printGrid(const GridModel &model, const GridPrintJob &job, QPrinter &printer);

enum class PrintOutcome { Printed, Cancelled, Failed };

// The Print command of the grid windows: with `showDialogs` the page-setup
// and print dialogs through the prompter first (a cancelled one prints
// nothing), then the job's page setup, then the printout. Reports nothing
// itself; Failed when the printer would not start or gave up part-way, so
// that the caller can say so instead of passing it off as printed.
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
    // Set before the dialogs, which may still change it; unset, the
    // printer's own.
    std::optional<QPageLayout::Orientation> orientation;
};

// The Print button of the grid windows, whole: the printer as `setup` says,
// the dialogs and the printout (printGridCommand), then, when the printer
// would not take it, the exclamation box "The printout failed: ..." with
// nothing written; a PDF drawn for a file the user chose replaces that file
// only once it is whole. Returns that file when the printout is in it, so
// the caller can say where it went; empty otherwise (printed on a printer,
// cancelled, or failed and already reported).
QString printGridButton(const GridModel &model, const GridPrintJob &job,
                        const PrintButtonSetup &setup);

} // namespace quillon
