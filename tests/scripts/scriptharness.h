// SPDX-License-Identifier: Apache-2.0
// The main window on a small real store, for the script-editing suites:
// public folders with All Public Folders\Sales holding the agent
// "Auto Reply", a logged-on session, the scripted prompter, and the agent
// selected as a user would select it.
#pragma once

#include "scriptedprompter.h"
#include "storefixture.h"
#include "ui/appglobals.h"

#include <QString>
#include <memory>

class QPlainTextEdit;

namespace quillon {

class frmMain;
class ScriptCommands;

class ScriptHarness
{
public:
    static inline const QString kAgentName = QStringLiteral("Auto Reply");
    static inline const QString kDisplayPath =
        QStringLiteral("\\Public Folders\\All Public Folders\\Sales\\Auto Reply");

    // `script` is the stored text of "Auto Reply".
    explicit ScriptHarness(const QString &script = StoreFixture::script(QStringLiteral("Sub Hello\nEnd Sub")));
    ~ScriptHarness();

    // More agents in Sales, before start(); returns the binding message ID.
    QString addAgent(const QString &name, const QString &script);
    // Builds the store, logs on, loads the window and selects "Auto Reply".
    void start();

    frmMain &window() { return *m_window; }
    ScriptCommands &commands();
    QPlainTextEdit &pane();
    AppGlobals &globals() { return m_globals; }
    ScriptedPrompter &prompts() { return m_prompter; }
    StoreFixture &store() { return m_store; }

    QString agentId() const { return m_agentId; }
    QString salesId() const { return m_salesId; }
    QString storeId() const { return m_public.id; }

    // Logs the mail client on to the harness's profile, as start-up does.
    void logOnMailClient();
    // Selects a node and runs the selection handling, as a click does.
    void select(const QString &key);
    // The pane gets or loses the focus for another control.
    void focusIn();
    void focusOut();

    // The script stored in an agent, read through a session of its own.
    QString storedScript(const QString &agentId) const;
    // Another client, logged on as `user` through a profile of its own on
    // the same store, writes the agent's script. The user needs rights on
    // Sales (StoreBuilder::setAccess before start()).
    void changeScriptElsewhere(const QString &agentId, const QString &text, const QString &user);
    // Another session removes the agent's binding (its message stays).
    void removeBindingElsewhere(const QString &agentId);
    // Another session deletes the whole agent: its binding message, and the
    // binding with it.
    void deleteAgentElsewhere(const QString &agentId);

private:
    AppGlobals m_globals;
    ScriptedPrompter m_prompter;
    std::unique_ptr<PrompterInstaller> m_installed;
    StoreFixture m_store;
    StoreFixture::Store m_public;
    QString m_salesId;
    QString m_agentId;
    std::unique_ptr<frmMain> m_window;
};

} // namespace quillon

// Starts the harness and ends the test function when that failed.
#define START_HARNESS(harness)                                                                     \
    do {                                                                                           \
        (harness).start();                                                                         \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)
