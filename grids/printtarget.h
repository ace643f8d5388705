// Where a Print command without dialogs prints: the default printer, or,
// on a machine without any printer, a PDF file named after the window in
// the export directory (the home directory when none is set), so that the
// printout is never silently lost. The caller says where it went.
#pragma once

#include <QString>

#include <memory>

class QPrinter;

namespace quillon {

struct PrintTarget
{
    std::unique_ptr<QPrinter> printer;
    QString pdfPath; // set when the printout goes to a PDF file
};

// `havePrinter`: whether the system knows any printer; with the dialogs
// shown the user chooses, so the default printer is handed as it is.
PrintTarget defaultPrintTarget(bool showDialogs, bool havePrinter, const QString &directory,
                               const QString &documentName);
bool systemHasPrinter();

// The status bar text after a printout went to a PDF file.
QString printedToFileText(const QString &path);

} // namespace quillon
