// SPDX-License-Identifier: Apache-2.0
// Loads a 64,000-byte agent script into a shown script pane, plain, with
// the VBScript highlighter and with the script check's underlines as well,
// and prints how long the load, the first paint and a scroll through the
// whole script page by page take; then how long the checker takes over that
// script, and a check with its underlines in the pane (what a pause in
// typing costs). Goals: no visible delay, that is the load and first paint
// together well under a tenth of a second, no page of the scroll slower
// than a frame, also with checking on, and the checker's median at most
// 10 ms.
//
//   bench_highlight [bytes N] [--runs N] [checks N]
//                   default: bytes 64000, 5 runs, 21 checks a run
//
// Every figure is the median of the runs with their least and greatest.
#include "bench/benchsupport.h"
#include "bench/runfigures.h"
#include "textedit/scriptchecking.h"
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
    const int checks = std::max(1, bench::argValue(argc, argv, "checks", 21));
    bench::printRunsNote(runs);
    // Each run loads the script plain, highlighted, then checked too; then
    // times the checker alone and a check with its underlines, `checks`
    // times each, the median of those being the run's figure.
    constexpr Mode kModes[] = {Mode::Plain, Mode::Highlighted, Mode::Checked};
    bench::RunFigures f[3];
    bench::RunFigures checker;
    const qsizetype findings = checkScript(script).size();
    for (int run = 0; run < runs; ++run) {
        for (const Mode mode : kModes) {
            const Figures each = measure(script, mode);
            bench::RunFigures &side = f[int(mode)];
            side.add("load ms", each.loadMs);
            side.add("paint ms", each.paintMs);
            side.add("load and paint ms", each.loadMs + each.paintMs);
            side.add("scroll ms", each.scrollMs);
            side.add("slowest page ms", each.slowestPageMs);
        }
        bench::Samples alone;
        for (int i = 0; i < checks; ++i) {
            QElapsedTimer timer;
            timer.start();
            checkScript(script);
            alone.add(timer.nsecsElapsed() / 1e6);
        }
        checker.add("checker ms", alone.median(), 2);

        QPlainTextEdit pane;
        pane.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        pane.resize(900, 600);
        new VbScriptHighlighter(pane.document(), &pane);
        auto *checking = new ScriptChecking(&pane);
        pane.setPlainText(script);
        checking->setEnabled(true);
        pane.show();
        QApplication::processEvents();
        bench::Samples pause;
        for (int i = 0; i < checks; ++i) {
            QElapsedTimer timer;
            timer.start();
            checking->checkNow();
            pause.add(timer.nsecsElapsed() / 1e6);
        }
        checker.add("check with underlines ms", pause.median(), 2);
    }
    const char *names[] = {"plain", "highlighted", "checked too"};
    for (const Mode mode : kModes) {
        std::printf("-- %s\n", names[int(mode)]);
        f[int(mode)].print();
    }
    std::printf("-- the checker on the script (%lld findings), the median of %d checks a run\n",
                static_cast<long long>(findings), checks);
    checker.print();
    bench::printGoal("highlighted load and first paint",
                     f[int(Mode::Highlighted)].at("load and paint ms"), 100, " ms", 1);
    bench::printGoal("highlighted slowest page (a frame)",
                     f[int(Mode::Highlighted)].at("slowest page ms"), 16.7, " ms", 1);
    bench::printGoal("checked slowest page (a frame)",
                     f[int(Mode::Checked)].at("slowest page ms"), 16.7, " ms", 1);
    bench::printGoal("checker", checker.at("checker ms"), 10, " ms", 2);
    std::printf("peak memory: %ld KB\n", bench::peakKb());
    return 0;
}
