// SPDX-License-Identifier: Apache-2.0
// A printout written to PDF, read back as the suites check it: its text as
// pdftotext lays it out, and where its leftmost word stands.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace quillon {

// A PDF's text as pdftotext lays it out.
inline QString pdfText(const QString &path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    tool.waitForFinished(20000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The left edge of the leftmost word on the first page, in points.
inline double leftmostWord(const QString &path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                             QStringLiteral("1"), QStringLiteral("-l"),
                                             QStringLiteral("1"), path, QStringLiteral("-")});
    tool.waitForFinished(20000);
    double left = 1e9;
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        const int at = line.indexOf(QStringLiteral("xMin=\""));
        if (line.trimmed().startsWith(QStringLiteral("<word")) && at >= 0)
            left = qMin(left, line.mid(at + 6).section(QLatin1Char('"'), 0, 0).toDouble());
    }
    return left;
}

} // namespace quillon
