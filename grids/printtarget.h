// SPDX-License-Identifier: Apache-2.0
// Where a Print command without dialogs prints: the default printer, or,
// on a machine without any printer, a PDF file the user names in the Save
// dialog, never a file the program picks on its own. The PDF is drawn in a
// private scratch file and replaces the chosen file only once it is whole,
// so a printout that fails part-way leaves the old file as it was.
#pragma once

#include <QString>

#include <memory>

class QPrinter;
class QTemporaryDir;

namespace quillon {

inline const QString kPdfFilter = QStringLiteral("PDF Files (*.pdf)|*.pdf");
inline const QString kNoPrinterSaveTitle =
    QStringLiteral("No printer is set up: save the printout as a PDF file");

struct PrintTarget
{
    PrintTarget();
    ~PrintTarget();
    PrintTarget(PrintTarget &&) noexcept;
    PrintTarget &operator=(PrintTarget &&) noexcept;

    // Null when the user cancelled the Save dialog or kept an existing file.
    std::unique_ptr<QPrinter> printer;
    QString pdfPath; // the file the user chose, when there is no printer
    std::unique_ptr<QTemporaryDir> scratch; // holds the PDF until it is whole
};

// `havePrinter`: whether the system knows any printer; with the dialogs
// shown the user chooses there, so the default printer is handed as it is.
// Without either, the Save dialog (PDF filter, `directory`, the document's
// name) and the overwrite question decide.
PrintTarget choosePrintTarget(bool showDialogs, bool havePrinter, const QString &directory,
                              const QString &documentName);
bool systemHasPrinter();

// After a finished printout: a PDF drawn for `pdfPath` replaces that file
// whole, or the "Error#: " box says why it could not. True when the
// printout is where the user wanted it.
bool deliverPrintout(const PrintTarget &target);

// The status bar text after a printout went to a PDF file.
QString printedToFileText(const QString &path);

// What the user is told when the printer would not take the printout: the
// PDF file that could not be written (the one the user chose, not the
// scratch file), or the printer that would not start.
inline const QString kPrintFileFailed =
    QStringLiteral("The printout failed: the file \"%1\" could not be written.");
inline const QString kPrinterFailed =
    QStringLiteral("The printout failed: the printer \"%1\" could not be started.");
inline const QString kNoPrinterStarted =
    QStringLiteral("The printout failed: no printer could be started.");
QString printFailedText(const PrintTarget &target);

} // namespace quillon
