// SPDX-License-Identifier: Apache-2.0
// The printer a grid window prints on, and the file it prints into.
#include "grids/printtarget.h"

#include "grids/saveas.h"
#include "platform/os/safefile.h"
#include "platform/os/tempdir.h"
#include "platform/os/writetarget.h"
#include "platform/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

namespace quillon {

namespace {

const QString kPdfSuffix = QStringLiteral(".pdf");
const QString kScratchName = QStringLiteral("printout.pdf");
const QString kScratchPattern = QStringLiteral("printout-XXXXXX");
// A printout larger than this is not read back into memory to be written.
constexpr qint64 kMostPrintoutBytes = qint64(1) << 30;

QString kindWords(WriteTargetProblem problem)
{
    switch (problem) {
    case WriteTargetProblem::Directory:
        return QStringLiteral("a folder");
    case WriteTargetProblem::Fifo:
        return QStringLiteral("a FIFO (named pipe)");
    case WriteTargetProblem::Device:
        return QStringLiteral("a device");
    case WriteTargetProblem::Socket:
        return QStringLiteral("a socket");
    case WriteTargetProblem::OthersFile:
        return QStringLiteral("another user's file");
    default:
        return QStringLiteral("something that is not a file");
    }
}

QString scratchFile(const PrintTarget &target)
{
    return target.scratch && target.scratch->isValid() ? target.scratch->filePath(kScratchName)
                                                       : QString();
}

// The user's private temporary directory when there is one; Qt's own
// scratch directories are private (0700) too.
std::unique_ptr<QTemporaryDir> makeScratch()
{
    const QString mine = TempDirectory();
    return mine.isEmpty() ? std::make_unique<QTemporaryDir>()
                          : std::make_unique<QTemporaryDir>(mine + kScratchPattern);
}

// A PDF the engine finished: it opens with its version and ends with the
// end-of-file marker, which a write cut short by a full disk lacks.
bool looksWhole(const QByteArray &pdf)
{
    return pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF");
}

} // namespace

// These members are defined where QPrinter and QTemporaryDir are complete types, which
// std::unique_ptr needs to delete them.
PrintTarget::PrintTarget() = default;
PrintTarget::~PrintTarget() = default;
PrintTarget::PrintTarget(PrintTarget &&) noexcept = default;
PrintTarget &PrintTarget::operator=(PrintTarget &&) noexcept = default;

QString printFileRefusal(const QString &path)
{
    const WriteTargetCheck check = checkWriteTarget(path);
    switch (check.problem) {
    case WriteTargetProblem::None:
        return {};
    case WriteTargetProblem::NoName:
        return QStringLiteral("no file name was given");
    case WriteTargetProblem::FolderMissing:
        return QStringLiteral("its folder does not exist");
    case WriteTargetProblem::FolderReadOnly:
        return QStringLiteral("its folder may not be written in");
    case WriteTargetProblem::DanglingLink:
        return QStringLiteral("it is a link that leads nowhere");
    case WriteTargetProblem::ReadOnly:
        return QStringLiteral("it is read-only");
    default:
        return (check.throughLink ? QStringLiteral("it is a link to ") : QStringLiteral("it is "))
               + kindWords(check.problem);
    }
}

QString refusedPrintFileText(const QString &path, const QString &reason)
{
    return kPrintFileRefused.arg(QDir::toNativeSeparators(path), reason);
}

PrintTarget choosePrintTarget(bool showDialogs, bool havePrinter, const QString &directory,
                              const QString &documentName)
{
    PrintTarget target;
    QString chosen;
    if (!showDialogs && !havePrinter) {
        FileDialogSetup setup;
        setup.title = kNoPrinterSaveTitle;
        setup.filter = kPdfFilter;
        setup.filterIndex = 1;
        setup.initialDir = directory;
        setup.fileName = documentName + kPdfSuffix;
        const std::optional<QString> path = chooseSaveTarget(setup, [](const QString &file) {
            const QString reason = printFileRefusal(file);
            return reason.isEmpty() ? QString() : refusedPrintFileText(file, reason);
        });
        if (!path)
            return target;
        chosen = *path;
    }
    target.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    target.printer->setDocName(documentName);
    if (!chosen.isEmpty()) {
        target.printer->setOutputFileName(chosen);
        target.chosenInSaveDialog = true;
        if (!drawIntoScratch(target))
            target.printer.reset();
    }
    return target;
}

bool systemHasPrinter()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool drawIntoScratch(PrintTarget &target)
{
    if (!target.printer || target.printer->outputFormat() != QPrinter::PdfFormat
        || target.printer->outputFileName().isEmpty())
        return true;
    if (!target.pdfPath.isEmpty() && target.printer->outputFileName() == scratchFile(target))
        return true;
    // Named in the print dialog, in the Save dialog or by the caller: the
    // printer itself never opens it, so a FIFO cannot block it and a link
    // cannot lead its writes elsewhere.
    target.pdfPath = QFileInfo(target.printer->outputFileName()).absoluteFilePath();
    const QString reason = printFileRefusal(target.pdfPath);
    if (!reason.isEmpty()) {
        prompter().inform(printFailedText(target, reason), PromptIcon::Exclamation);
        return false;
    }
    target.scratch = makeScratch();
    if (!target.scratch->isValid()) {
        prompter().inform(printFailedText(target), PromptIcon::Exclamation);
        return false;
    }
    target.printer->setOutputFileName(scratchFile(target));
    return true;
}

bool deliverPrintout(const PrintTarget &target)
{
    if (target.pdfPath.isEmpty() || !target.printer)
        return true;
    // A printout that cannot be read back whole is a failed one: an empty
    // or cut-off file must not take the place of the one the user chose.
    const FileContents drawn = readRegularFile(target.printer->outputFileName(), kMostPrintoutBytes);
    if (drawn.status != FileContents::Status::Ok || !looksWhole(drawn.bytes)) {
        prompter().inform(printFailedText(target), PromptIcon::Exclamation);
        return false;
    }
    if (const std::optional<FileError> error = saveFileSafely(target.pdfPath, drawn.bytes)) {
        prompter().inform(printFailedText(target, error->description), PromptIcon::Exclamation);
        return false;
    }
    return true;
}

QString printedToFileText(const QString &path)
{
    return QStringLiteral("No printer: printed to ") + QDir::toNativeSeparators(path);
}

QString printFailedText(const PrintTarget &target, const QString &reason)
{
    if (!target.pdfPath.isEmpty()) {
        const QString file = QDir::toNativeSeparators(target.pdfPath);
        return reason.isEmpty() ? kPrintFileFailed.arg(file) : kPrintFileFailedBecause.arg(file, reason);
    }
    if (!target.printer)
        return kNoPrinterStarted;
    if (target.printer->outputFormat() == QPrinter::PdfFormat)
        return kPrintFileFailed.arg(QDir::toNativeSeparators(target.printer->outputFileName()));
    if (target.printer->printerName().isEmpty())
        return kNoPrinterStarted;
    return kPrinterFailed.arg(target.printer->printerName());
}

} // namespace quillon
