// SPDX-License-Identifier: Apache-2.0
// A printout written to PDF, read back word by word with where each word
// stands (pdftotext -bbox), for the suites that check a printout's layout:
// what is centred, what heads every page, which column a word is in.
#pragma once

#include <QList>
#include <QString>

namespace quillon {

// A word of a PDF page, in points from the page's top left corner.
struct PdfWord
{
    QString text;
    double xMin = 0;
    double xMax = 0;
    double yMin = 0;
    double yMax = 0;
};

struct PdfPage
{
    double width = 0;
    double height = 0;
    QList<PdfWord> words;

    // The words of the line that holds `word`, left to right.
    QList<PdfWord> lineOf(const QString &word) const;
    // Every word, in the order pdftotext found them, joined by blanks.
    QString text() const;
};

// Empty when pdftotext is missing or cannot read the file.
QList<PdfPage> readPdf(const QString &path);

// The middle between the first word's left and the last word's right edge.
double centreOf(const QList<PdfWord> &line);

} // namespace quillon
