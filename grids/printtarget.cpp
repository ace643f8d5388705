// The printer a grid window prints on.
#include "grids/printtarget.h"

#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

namespace quillon {

PrintTarget defaultPrintTarget(bool showDialogs, bool havePrinter, const QString &directory,
                               const QString &documentName)
{
    PrintTarget target;
    target.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    target.printer->setDocName(documentName);
    if (showDialogs || havePrinter)
        return target;
    const QString dir = directory.isEmpty() ? QDir::homePath() : directory;
    target.pdfPath = QDir(dir).absoluteFilePath(documentName + QStringLiteral(".pdf"));
    target.printer->setOutputFormat(QPrinter::PdfFormat);
    target.printer->setOutputFileName(target.pdfPath);
    return target;
}

bool systemHasPrinter()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

QString printedToFileText(const QString &path)
{
    return QStringLiteral("No printer: printed to ") + QDir::toNativeSeparators(path);
}

} // namespace quillon
