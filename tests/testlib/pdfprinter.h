// SPDX-License-Identifier: Apache-2.0
// A printer for the commands that take a printer factory: each printout
// goes to the PDF file `path`, which pdftext.h reads back.
#pragma once

#include <QPrinter>
#include <QString>

#include <functional>
#include <memory>

namespace quillon {

inline std::function<std::unique_ptr<QPrinter>()> pdfPrinter(const QString &path)
{
    return [path] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return printer;
    };
}

} // namespace quillon
