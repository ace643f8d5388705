// SPDX-License-Identifier: Apache-2.0
// Loads a 64,000-byte agent script into a shown script pane, with and
// without the VBScript highlighter and with the script check's underlines
// as well, and prints how long the load, the first paint and a scroll
// through the whole script page by page take; then how long the checker
// takes over that script, and a check with its underlines in the pane, as
// the median with the fastest and slowest of several runs. Goals: no
// visible delay, that is the load and first paint together well under a
// tenth of a second, no page of the scroll slower than a frame, and the
// checker's median at most 10 ms.
//
//   bench_highlight [bytes N] [rounds N] [checks N]
//                   default: bytes 64000, rounds 5, checks 21
#include "bench/benchsupport.h"
#include "textedit/scriptchecking.h"
#include "textedit/vbscripthighlighter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quillon;

namespace {

// A script of the usual shape: event handlers with comments, strings,
// numbers and calls, between the two SCRIPT markers.
QString scriptOfSize(int bytes)
{
    QString script = QStringLiteral("<SCRIPT RunAt=Server Language=VBScript>\r\n"
                                    "Option Explicit\r\n");
    const QString end = QStringLiteral("</SCRIPT>\r\n");
    for (int i = 0; script.size() + end.size() < bytes; ++i) {
        script += QStringLiteral(
                      "' Handler %1: replies to mail from the sales region\r\n"
                      "Sub Folder_OnMessageCreated%1\r\n"
                      "    Dim msg, count\r\n"
                      "    Set msg = EventDetails.Session.GetMessage(EventDetails.MessageID, Null)\r\n"
                      "    count = &H%2 + %1 * 2.5\r\n"
                      "    If msg.Subject <> \"\" And count > 10 Then\r\n"
                      "        Call Reply(msg, \"Thank you, \"\"we\"\" will answer soon.\") ' send\r\n"
                      "    End If\r\n"
                      "End Sub\r\n")
                      .arg(i)
                      .arg(i % 256, 2, 16, QLatin1Char('0'));
    }
    script += end;
    script.truncate(bytes);
    return script;
}

struct Figures
{
    double loadMs = 0;
    double paintMs = 0;
    double scrollMs = 0;
    double slowestPageMs = 0;
};

enum class Mode { Plain, Highlighted, Checked };

Figures measure(const QString &script, Mode mode)
{
    QPlainTextEdit pane;
    // Wrapped at the pane's width, as the preview is.
    pane.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    pane.resize(900, 600);
    if (mode != Mode::Plain)
        new VbScriptHighlighter(pane.document(), &pane);
    ScriptChecking *checking = mode == Mode::Checked ? new ScriptChecking(&pane) : nullptr;
    pane.show();
    QApplication::processEvents();

    Figures figures;
    QElapsedTimer timer;
    timer.start();
    pane.setPlainText(script);
    // The preview checks a script it loads at once.
    if (checking)
        checking->setEnabled(true);
    figures.loadMs = timer.nsecsElapsed() / 1e6;

    timer.restart();
    pane.repaint();
    QApplication::processEvents();
    figures.paintMs = timer.nsecsElapsed() / 1e6;

    QScrollBar *bar = pane.verticalScrollBar();
    timer.restart();
    while (bar->value() < bar->maximum()) {
        QElapsedTimer page;
        page.start();
        bar->setValue(bar->value() + bar->pageStep());
        pane.viewport()->repaint();
        figures.slowestPageMs = std::max(figures.slowestPageMs, page.nsecsElapsed() / 1e6);
    }
    figures.scrollMs = timer.nsecsElapsed() / 1e6;
    return figures;
}

struct Spread
{
    double median = 0;
    double fastest = 0;
    double slowest = 0;
};

Spread timed(int runs, const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return Spread{ms[ms.size() / 2], ms.front(), ms.back()};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int bytes = bench::argValue(argc, argv, "bytes", 64000);
    const int rounds = std::max(1, bench::argValue(argc, argv, "rounds", 5));
    const int checks = std::max(1, bench::argValue(argc, argv, "checks", 21));
    const QString script = scriptOfSize(bytes);
    std::printf("script: %lld characters, %lld lines\n", static_cast<long long>(script.size()),
                static_cast<long long>(script.count(QLatin1Char('\n'))));
    std::printf("%-14s %10s %10s %12s %14s\n", "", "load ms", "paint ms", "scroll ms",
                "slowest page");
    for (const Mode mode : {Mode::Plain, Mode::Highlighted, Mode::Checked}) {
        Figures best{1e9, 1e9, 1e9, 1e9};
        for (int round = 0; round < rounds; ++round) {
            const Figures f = measure(script, mode);
            best.loadMs = std::min(best.loadMs, f.loadMs);
            best.paintMs = std::min(best.paintMs, f.paintMs);
            best.scrollMs = std::min(best.scrollMs, f.scrollMs);
            best.slowestPageMs = std::min(best.slowestPageMs, f.slowestPageMs);
        }
        const char *name = mode == Mode::Plain         ? "plain"
                           : mode == Mode::Highlighted ? "highlighted"
                                                       : "checked too";
        std::printf("%-14s %10.1f %10.1f %12.1f %14.1f\n", name, best.loadMs, best.paintMs,
                    best.scrollMs, best.slowestPageMs);
    }

    const QList<ScriptFinding> findings = checkScript(script);
    const Spread checker = timed(checks, [&script] { checkScript(script); });
    std::printf("checker: %lld findings, median %.2f ms (%.2f-%.2f) over %d runs\n",
                static_cast<long long>(findings.size()), checker.median, checker.fastest,
                checker.slowest, checks);
    QPlainTextEdit pane;
    pane.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    pane.resize(900, 600);
    new VbScriptHighlighter(pane.document(), &pane);
    auto *checking = new ScriptChecking(&pane);
    pane.setPlainText(script);
    checking->setEnabled(true);
    pane.show();
    QApplication::processEvents();
    // What a pause in typing costs: the check and its underlines.
    const Spread pause = timed(checks, [checking] { checking->checkNow(); });
    std::printf("check with underlines: median %.2f ms (%.2f-%.2f) over %d runs\n", pause.median,
                pause.fastest, pause.slowest, checks);
    std::printf("peak memory: %ld KB\n", bench::peakKb());
    return 0;
}
