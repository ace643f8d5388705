// SPDX-License-Identifier: Apache-2.0
// Opens the Script History window on a long history and prints how long it
// takes to show, how long until every row's Change summary is in, and the
// longest the window went without answering meanwhile; then the cost of one
// summary between two wholly different scripts, capped as the window does
// it and exact as the differences view does it. Goal: the window shows in
// well under a second whatever the history, and no slice of the background
// work is longer than a few frames.
//
//   bench_history_summaries [versions N] [lines N]   default: 10000, 200
#include "bench/benchsupport.h"
#include "scripts/frmscripthistory.h"
#include "textedit/linediff.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

using namespace quillon;

namespace {

QString scriptLine(int version, int line)
{
    return QStringLiteral("    count = count + %1 ' step %2\r\n").arg(line).arg(version);
}

// Version k of a script of `lines` lines: each save changed one line.
QString scriptVersion(int k, int lines)
{
    QString text;
    for (int line = 0; line < lines; ++line)
        text += scriptLine(line == k % lines ? k : 0, line);
    return text;
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = std::max(1, bench::argValue(argc, argv, "versions", 10000));
    const int lines = std::max(1, bench::argValue(argc, argv, "lines", 200));

    std::vector<ScriptVersion> versions;
    versions.reserve(size_t(count));
    for (int k = count; k >= 1; --k) {
        ScriptVersion v;
        v.number = k;
        v.text = scriptVersion(k, lines);
        v.size = int(v.text.size());
        versions.push_back(std::move(v));
    }
    const QString current = scriptVersion(count + 1, lines);
    std::printf("history: %d versions of %d lines\n", count, lines);

    frmScriptHistory window;
    QElapsedTimer timer;
    timer.start();
    window.setHistory(QStringLiteral("Auto Reply"), current, versions);
    window.show();
    QApplication::processEvents();
    std::printf("window shown: %.1f ms\n", msSince(timer));

    QTreeWidget *list = window.versionsView();
    double slowestSliceMs = 0;
    while (list->topLevelItem(count)->text(4) == kSummaryPending) {
        QElapsedTimer slice;
        slice.start();
        QApplication::processEvents();
        slowestSliceMs = std::max(slowestSliceMs, msSince(slice));
    }
    std::printf("all summaries in: %.1f ms, slowest pause of the window: %.1f ms\n",
                msSince(timer), slowestSliceMs);

    QString before, after;
    for (int line = 0; line < lines; ++line) {
        before += scriptLine(1, line);
        after += scriptLine(2, line);
    }
    timer.restart();
    const QString capped = versionChangeSummary(before, after);
    const double cappedMs = msSince(timer);
    timer.restart();
    const QString exact = LineDiff(before, after).summary();
    const double exactMs = msSince(timer);
    std::printf("every line changed: capped %.1f ms (\"%s\"), exact %.1f ms (\"%s\")\n", cappedMs,
                qPrintable(capped), exactMs, qPrintable(exact));
    std::printf("peak memory: %ld KB\n", bench::peakKb());
    return 0;
}
