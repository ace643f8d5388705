// SPDX-License-Identifier: Apache-2.0
// Loads a 64,000-byte agent script into a shown script pane, with and
// without the VBScript highlighter, and prints how long the load, the first
// paint and a scroll through the whole script page by page take. Goal: no
// visible delay, that is the load and first paint together well under a
// tenth of a second, and no page of the scroll slower than a frame.
//
//   bench_highlight [bytes N] [--runs N]     default: bytes 64000, 5 runs
//
// Every figure is the median of the runs.
#include "bench/benchsupport.h"
#include "bench/runfigures.h"
#include "textedit/vbscripthighlighter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>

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

Figures measure(const QString &script, bool highlighted)
{
    QPlainTextEdit pane;
    // Wrapped at the pane's width, as the preview is.
    pane.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    pane.resize(900, 600);
    if (highlighted)
        new VbScriptHighlighter(pane.document(), &pane);
    pane.show();
    QApplication::processEvents();

    Figures figures;
    QElapsedTimer timer;
    timer.start();
    pane.setPlainText(script);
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

} // namespace

int main(int argc, char **argv)
{
    // Painted on the desktop's display when there is one, else offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int bytes = bench::argValue(argc, argv, "bytes", 64000);
    // `rounds N` is the older spelling of `--runs N`.
    const int runs = bench::runsOption(argc, argv, bench::argValue(argc, argv, "rounds", 5));
    const QString script = scriptOfSize(bytes);
    std::printf("script: %lld characters, %lld lines\n", static_cast<long long>(script.size()),
                static_cast<long long>(script.count(QLatin1Char('\n'))));
    bench::printRunsNote(runs);
    // Each run loads the script plain, then highlighted.
    bench::RunFigures f[2];
    for (int run = 0; run < runs; ++run) {
        for (const bool highlighted : {false, true}) {
            const Figures each = measure(script, highlighted);
            bench::RunFigures &side = f[highlighted];
            side.add("load ms", each.loadMs);
            side.add("paint ms", each.paintMs);
            side.add("load and paint ms", each.loadMs + each.paintMs);
            side.add("scroll ms", each.scrollMs);
            side.add("slowest page ms", each.slowestPageMs);
        }
    }
    for (const bool highlighted : {false, true}) {
        std::printf("-- %s\n", highlighted ? "highlighted" : "plain");
        f[highlighted].print();
    }
    bench::printGoal("highlighted load and first paint", f[true].at("load and paint ms"), 100,
                     " ms", 1);
    bench::printGoal("highlighted slowest page (a frame)", f[true].at("slowest page ms"), 16.7,
                     " ms", 1);
    std::printf("peak memory: %ld KB\n", bench::peakKb());
    return 0;
}
