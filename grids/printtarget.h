// SPDX-License-Identifier: Apache-2.0
// Where a Print command prints: the default printer, a file named in the
// print dialog, or, on a machine without any printer, a PDF file the user
// names in the Save dialog, never a file the program picks on its own.
// Every printout into a file is drawn in a private scratch file and replaces
// the file meant only once it is whole, through the safe file writer: a
// printout that fails part-way, or a full disk, leaves the old file as it
// was. A file meant is looked at before anything opens it: a folder, a FIFO,
// a device, a socket, a dangling link or a link to another user's file is
// refused with the reason.
#pragma once

#include <QString>

#include <functional>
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
    // The file the printout is meant for, once the printer draws into the
    // scratch file instead (drawIntoScratch).
    QString pdfPath;
    std::unique_ptr<QTemporaryDir> scratch; // holds the PDF until it is whole
    bool chosenInSaveDialog = false; // the no-printer Save dialog named pdfPath
};

// `havePrinter`: whether the system knows any printer; with the dialogs
// shown the user chooses there, so the default printer is handed as it is.
// Without either, the Save dialog (PDF filter, `directory`, the document's
// name) decides: a refused file is said so and the dialog comes again, an
// existing one is replaced only after the overwrite question.
PrintTarget choosePrintTarget(bool showDialogs, bool havePrinter, const QString &directory,
                              const QString &documentName);
bool systemHasPrinter();

// Why a printout may not go into `path` ("it is a FIFO (named pipe)"), or
// empty when it may: a new file in a folder we may write in, or a file of
// ours we may replace (a link to one counts as that file).
QString printFileRefusal(const QString &path);

// What the print and Save dialogs say, and then stay, for a refused file.
inline const QString kPrintFileRefused =
    QStringLiteral("The printout cannot go into \"%1\": %2. Choose another file.");
QString refusedPrintFileText(const QString &path, const QString &reason);

// When the printer is to write a file, it draws into a new scratch file
// instead and `target.pdfPath` keeps the file meant; a refused file is
// reported ("The printout failed: ...") and false returned, as when no
// scratch file can be made. A printer that prints on paper is left alone.
bool drawIntoScratch(PrintTarget &target);

// After a finished printout: the scratch file, read back whole, replaces
// the file meant, or the box says why it could not. True when the printout
// is where the user wanted it.
bool deliverPrintout(const PrintTarget &target);

// The status bar text after a printout went to a PDF file.
QString printedToFileText(const QString &path);

// What the user is told when the printer would not take the printout: the
// PDF file that could not be written (the one meant, not the scratch file),
// with the reason when there is one, or the printer that would not start.
inline const QString kPrintFileFailed =
    QStringLiteral("The printout failed: the file \"%1\" could not be written.");
inline const QString kPrintFileFailedBecause =
    QStringLiteral("The printout failed: the file \"%1\" could not be written: %2.");
inline const QString kPrinterFailed =
    QStringLiteral("The printout failed: the printer \"%1\" could not be started.");
inline const QString kNoPrinterStarted =
    QStringLiteral("The printout failed: no printer could be started.");
QString printFailedText(const PrintTarget &target, const QString &reason = QString());

} // namespace quillon
