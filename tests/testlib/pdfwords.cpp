// SPDX-License-Identifier: Apache-2.0
// Reading pdftotext's word boxes.
#include "tests/testlib/pdfwords.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace quillon {

namespace {

// pdftotext writes the words as XHTML text.
QString unescaped(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // The ampersand comes last: replaced first, an escaped ampersand followed by "lt;" would turn
    // into a less-than sign instead of staying the literal text.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

} // namespace

QList<PdfWord> PdfPage::lineOf(const QString &word) const
{
    QList<PdfWord> line;
    for (const PdfWord &w : words) {
        if (w.text == word) {
            for (const PdfWord &other : words) {
                // Tops less than one point apart count as the same line: 100.0 and 100.6 do, 100
                // and 101 do not. The word itself passes this test too.
                if (qAbs(other.yMin - w.yMin) < 1)
                    line << other;
            }
            // Only the first match on the page decides the line; a word that is not there leaves
            // the list empty.
            break;
        }
    }
    std::sort(line.begin(), line.end(),
              [](const PdfWord &a, const PdfWord &b) { return a.xMin < b.xMin; });
    return line;
}

QString PdfPage::text() const
{
    QStringList all;
    for (const PdfWord &w : words)
        all << w.text;
    return all.join(QLatin1Char(' '));
}

QList<PdfPage> readPdf(const QString &path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // A tool that cannot be started makes waitForFinished return false, as does one still running
    // after 60 seconds.
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    static const QRegularExpression pageTag(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression wordTag(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PdfPage> pages;
    // Each chunk holds at most one page's opening tag and its words; the tail after the last page
    // has no such tag and is skipped.
    const QStringList chunks = html.split(QStringLiteral("</page>"));
    for (const QString &chunk : chunks) {
        const QRegularExpressionMatch page = pageTag.match(chunk);
        if (!page.hasMatch())
            continue;
        PdfPage p{page.captured(1).toDouble(), page.captured(2).toDouble(), {}};
        for (auto it = wordTag.globalMatch(chunk, page.capturedEnd()); it.hasNext();) {
            const QRegularExpressionMatch w = it.next();
            // The tag gives xMin, yMin, xMax, yMax, but PdfWord takes both x values before the y
            // values, hence capture 3 before 2.
            p.words << PdfWord{unescaped(w.captured(5)), w.captured(1).toDouble(),
                               w.captured(3).toDouble(), w.captured(2).toDouble(),
                               w.captured(4).toDouble()};
        }
        pages << p;
    }
    return pages;
}

double centreOf(const QList<PdfWord> &line)
{
    // Relies on left-to-right order, as lineOf returns it: a line from 100 to 300 has its centre
    // at 200. An empty line gives -1.
    return line.isEmpty() ? -1 : (line.first().xMin + line.last().xMax) / 2;
}

} // namespace quillon
