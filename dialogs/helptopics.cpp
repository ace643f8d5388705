// SPDX-License-Identifier: Apache-2.0
// The topics of the manual (dialogs/manual) that F1 reaches. The identifiers
// are those of the manual's index (quillon.qhp); a test checks every row
// against the compiled help.
#include "dialogs/helptopics.h"

#include <QWidget>

namespace quillon {

namespace {

// Maps a widget to a manual topic through one fixed table that helpTopics() hands out and
// helpTopicFor() searches. The search runs from the widget up through its parents for a control's
// row, then falls back to the row of the window. Both sides are matched by objectName, so renaming
// a form or control needs its row changed too.
HelpTopic row(const char *window, const char *control, const char *topic)
{
    return {QString::fromLatin1(window), QString::fromLatin1(control), QString::fromLatin1(topic)};
}

} // namespace

const QList<HelpTopic> &helpTopics()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const QList<HelpTopic> topics{
        row("frmMain", "", "quillon.mainwindow"),
        row("frmMain", "treOutl", "quillon.foldertree"),
        row("frmMain", "txtPreview", "quillon.editing"),
        row("frmMain", "tabInstallation", "quillon.installing"),
        row("frmFolder", "", "quillon.installing"),
        row("frmSchedule", "", "quillon.schedule"),
        row("frmProperties", "", "quillon.properties"),
        row("frmScriptHistory", "", "quillon.history"),
        row("frmScriptDiff", "", "quillon.history"),
        row("frmScripts", "", "quillon.installedagents"),
        row("frmMap", "", "quillon.routemap"),
        row("frmMessages", "", "quillon.processinstances"),
        row("frmTracking", "", "quillon.votetracking"),
        row("frmOptions", "", "quillon.options"),
        row("frmLocation", "", "quillon.options"),
        row("frmAbout", "", "quillon.about"),
    };
    return topics;
}

QString helpTopicFor(const QWidget *widget)
{
    if (!widget)
        return QString();
    const QWidget *window = widget->window();
    const QString windowName = window->objectName();
    for (const QWidget *w = widget; w && w != window; w = w->parentWidget()) {
        for (const HelpTopic &t : helpTopics()) {
            // The test for an empty control keeps a window's row from matching an unnamed child,
            // which would end the walk before a named parent such as treOutl is reached.
            if (t.window == windowName && !t.control.isEmpty() && t.control == w->objectName())
                return t.topic;
        }
    }
    for (const HelpTopic &t : helpTopics()) {
        if (t.window == windowName && t.control.isEmpty())
            return t.topic;
    }
    return QString();
}

} // namespace quillon
