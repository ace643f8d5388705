// SPDX-License-Identifier: Apache-2.0
// Opens the Script History window on a long history and prints how long it
// takes to show, how long until every row's Change summary is in, and the
// longest the window went without answering meanwhile; then the cost of one
// summary between two wholly different scripts, capped as the window does
// it and exact as the differences view does it. Goal: the window shows in
// well under a second whatever the history, and no slice of the background
// work is longer than a few frames.
//
//   bench_history_summaries [versions N] [lines N] [--runs N]
//       default: 10000 versions, 200 lines, 5 runs; every figure the median
//       of the runs
#include "bench/benchsupport.h"
#include "bench/runfigures.h"
#include "scripts/frmscripthistory.h"
#include "scripts/linediff.h"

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
    // Painted on the desktop's display when there is one, else offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = std::max(1, bench::argValue(argc, argv, "versions", 10000));
    const int lines = std::max(1, bench::argValue(argc, argv, "lines", 200));
    const int runs = bench::runsOption(argc, argv);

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

    QString before, after;
    for (int line = 0; line < lines; ++line) {
        before += scriptLine(1, line);
        after += scriptLine(2, line);
    }
    bench::printRunsNote(runs);
    bench::RunFigures f;
    QString capped, exact;
    // Each run opens a window of its own on the history, then sums up the
    // wholly changed script both ways.
    for (int run = 0; run < runs; ++run) {
        frmScriptHistory window;
        QElapsedTimer timer;
        timer.start();
        window.setHistory(QStringLiteral("Auto Reply"), current, versions);
        window.show();
        QApplication::processEvents();
        f.add("window shown ms", msSince(timer));

        QTreeWidget *list = window.versionsView();
        double slowestSliceMs = 0;
        while (list->topLevelItem(count)->text(4) == kSummaryPending) {
            QElapsedTimer slice;
            slice.start();
            QApplication::processEvents();
            slowestSliceMs = std::max(slowestSliceMs, msSince(slice));
        }
        f.add("all summaries in ms", msSince(timer));
        f.add("slowest pause of the window ms", slowestSliceMs);

        timer.restart();
        capped = versionChangeSummary(before, after);
        f.add("every line changed, capped ms", msSince(timer));
        timer.restart();
        exact = LineDiff(before, after).summary();
        f.add("every line changed, exact ms", msSince(timer));
    }
    f.print();
    std::printf("  every line changed: capped \"%s\", exact \"%s\"\n", qPrintable(capped),
                qPrintable(exact));
    bench::printGoal("window shown", f.at("window shown ms"), 500, " ms", 1);
    bench::printGoal("slowest pause of the window (a few frames)",
                     f.at("slowest pause of the window ms"), 50, " ms", 1);
    std::printf("peak memory: %ld KB\n", bench::peakKb());
    return 0;
}
