// SPDX-License-Identifier: Apache-2.0
// The script check in the preview: on while the pane shows an agent's
// script (held against the agent's events), off while it shows the help
// text of another node; its count in the status bar beside the line
// display, a key of its own that moves to the next finding, and after a
// save that stored a script with errors, a word of that in the status bar.
// The save's own questions are left as they are.
#pragma once

#include "textedit/scriptchecking.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QAction;

namespace quillon {

class Binding;
class Browser;
class MainView;
struct AppGlobals;

// %1 the agent, %2 "2 errors", %3 the first error's line, %4 its text.
inline const QString kSavedWithErrors =
    QStringLiteral("%1 saved with %2; the server will not run it as it stands. Line %3: %4");
// The status-bar panel's short form of the same: %1 the agent, %2 "2
// errors", %3 the line.
inline const QString kSavedWithErrorsNote =
    QStringLiteral("%1 saved with %2, the first at line %3");

// The events to hold a script against: a script agent's event mask; none
// for a routing agent or an agent of another handler, whose events are not
// its script's procedures.
std::optional<int> checkedEventMask(const Binding &binding);

class PreviewCheck : public QObject
{
    Q_OBJECT
public:
    PreviewCheck(MainView &view, AppGlobals &globals, QObject *parent = nullptr);

    // Sets up the checking of the pane, its status-bar panel and its key,
    // and follows `browser`'s selection.
    void install(const Browser &browser);

    ScriptChecking *checking() const { return m_checking; }
    FindingsIndicator *indicator() const { return m_indicator; }

    // The command of the key: the preview's next finding.
    void nextFinding();
    // A save stored `text` into the agent of `binding`.
    void scriptStored(const QString &text, const Binding &binding);

private:
    void nodeSelected(const QString &key);
    std::optional<int> selectedAgentEvents() const;

    MainView &m_view;
    AppGlobals &m_globals;
    QPointer<ScriptChecking> m_checking;
    QPointer<FindingsIndicator> m_indicator;
};

} // namespace quillon
