// SPDX-License-Identifier: Apache-2.0
// The printer a grid window prints on.
#include "grids/printtarget.h"

#include "grids/saveas.h"
#include "platform/prompter.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

namespace quillon {

namespace {

const QString kPdfSuffix = QStringLiteral(".pdf");
const QString kScratchName = QStringLiteral("printout.pdf");

} // namespace

PrintTarget::PrintTarget() = default;
PrintTarget::~PrintTarget() = default;
PrintTarget::PrintTarget(PrintTarget &&) noexcept = default;
PrintTarget &PrintTarget::operator=(PrintTarget &&) noexcept = default;

PrintTarget choosePrintTarget(bool showDialogs, bool havePrinter, const QString &directory,
                              const QString &documentName)
{
    PrintTarget target;
    if (!showDialogs && !havePrinter) {
        FileDialogSetup setup;
        setup.title = kNoPrinterSaveTitle;
        setup.filter = kPdfFilter;
        setup.filterIndex = 1;
        setup.initialDir = directory;
        setup.fileName = documentName + kPdfSuffix;
        const std::optional<QString> path = chooseSaveTarget(setup);
        if (!path)
            return target;
        target.pdfPath = *path;
        target.scratch = std::make_unique<QTemporaryDir>();
    }
    target.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    target.printer->setDocName(documentName);
    if (target.scratch) {
        target.printer->setOutputFormat(QPrinter::PdfFormat);
        // An invalid scratch directory gives an empty name, on which the
        // printer will not start: the caller reports that.
        target.printer->setOutputFileName(target.scratch->isValid()
                                              ? target.scratch->filePath(kScratchName)
                                              : QString());
    }
    return target;
}

bool systemHasPrinter()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool deliverPrintout(const PrintTarget &target)
{
    if (target.pdfPath.isEmpty() || !target.printer)
        return true;
    // A printout that cannot be read back whole is a failed one: an empty
    // file must not take the place of the one the user chose.
    QFile drawn(target.printer->outputFileName());
    if (!drawn.open(QIODevice::ReadOnly) || drawn.size() == 0) {
        prompter().inform(printFailedText(target), PromptIcon::Exclamation);
        return false;
    }
    const QByteArray pdf = drawn.readAll();
    if (pdf.size() != drawn.size()) {
        prompter().inform(printFailedText(target), PromptIcon::Exclamation);
        return false;
    }
    return writeOrReport(target.pdfPath, pdf);
}

QString printedToFileText(const QString &path)
{
    return QStringLiteral("No printer: printed to ") + QDir::toNativeSeparators(path);
}

QString printFailedText(const PrintTarget &target)
{
    if (!target.pdfPath.isEmpty())
        return kPrintFileFailed.arg(QDir::toNativeSeparators(target.pdfPath));
    if (!target.printer)
        return kNoPrinterStarted;
    if (target.printer->outputFormat() == QPrinter::PdfFormat)
        return kPrintFileFailed.arg(QDir::toNativeSeparators(target.printer->outputFileName()));
    if (target.printer->printerName().isEmpty())
        return kNoPrinterStarted;
    return kPrinterFailed.arg(target.printer->printerName());
}

} // namespace quillon
