// SPDX-License-Identifier: Apache-2.0
// The main window on a small real store, for the script-editing suites.
#include "scriptharness.h"

#include "platform/profiles.h"

#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "platform/store/events.h"
#include "platform/os/registry.h"
#include "platform/store/session.h"
#include "scripts/scriptcommands.h"
#include "shell/frmmain.h"

#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QTest>

namespace quillon {

// Sets up a store with a Sales folder and one agent, then drives a real main window on it. The
// constructor and addAgent() only define store content; start() must follow before the window,
// pane or commands are used. Tests then act through the window, while storedScript() and the
// methods ending in Elsewhere each log on a session of their own, so they work beside the window's
// session and not through it.
ScriptHarness::ScriptHarness(const QString &script)
{
    // Every window saves its views and font when it closes; each test
    // starts from the settings a new user has.
    QFile::remove(registryFile(HKEY_CURRENT_USER));
    m_installed = std::make_unique<PrompterInstaller>(m_prompter);
    m_public = m_store.store(QStringLiteral("Public Folders"));
    const QString all = m_store.folder(m_public.rootId, QStringLiteral("All Public Folders"));
    m_salesId = m_store.folder(all, QStringLiteral("Sales"));
    m_agentId = addAgent(kAgentName, script);
}

ScriptHarness::~ScriptHarness()
{
    // The window is null when start() never ran or stopped before creating it.
    if (m_window)
        m_window->Form_QueryUnload();
    m_window.reset();
}

QString ScriptHarness::addAgent(const QString &name, const QString &script)
{
    StoreBuilder::BindingDef def;
    def.name = name;
    def.script = script;
    return m_store.agent(m_salesId, def);
}

// A failing QVERIFY returns from start() alone, not from the calling test, hence the check in
// START_HARNESS. The window comes after the logon because it is handed m_globals, which must
// already hold the session.
void ScriptHarness::start()
{
    m_store.install();
    m_globals.gSession = std::make_unique<Session>();
    m_globals.gSession->Logon();
    m_window = std::make_unique<frmMain>(m_globals);
    m_prompter.setParentWidget(m_window.get());
    QVERIFY(m_window->Form_Load());
    m_window->show();
    // The folders are refreshed only if loading left the agent out of the tree.
    if (!m_window->tree()->contains(m_agentId))
        m_window->browser()->RefreshFolders();
    QVERIFY2(m_window->tree()->contains(m_agentId), "the agent is not in the tree");
    select(m_agentId);
    // Tests rely on starting with an unedited pane, so selecting alone must not mark the script as
    // changed.
    QVERIFY(!m_window->selection().blnPreviewDirty());
}

ScriptCommands &ScriptHarness::commands()
{
    auto *commands = m_window->findChild<ScriptCommands *>();
    Q_ASSERT(commands);
    return *commands;
}

QPlainTextEdit &ScriptHarness::pane()
{
    return *m_window->preview();
}

void ScriptHarness::logOnMailClient()
{
    // The profile name comes from gSession, so start() has to run first.
    m_globals.gOutlookApp = OutlookApplication::create();
    m_globals.gOutlookNS = m_globals.gOutlookApp->GetNamespace(QStringLiteral("MAPI"));
    m_globals.gOutlookNS->Logon(m_globals.gSession->profileName(), QString(), false, false);
}

void ScriptHarness::select(const QString &key)
{
    // The handler takes no key, so the node has to be selected before it is called.
    m_window->tree()->select(key);
    m_window->browser()->treOutl_NodeClick();
}

void ScriptHarness::focusIn()
{
    // sendEvent() delivers at once, so the pane has handled the event when the call returns.
    QFocusEvent event(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(&pane(), &event);
}

void ScriptHarness::focusOut()
{
    QFocusEvent event(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(&pane(), &event);
}

QString ScriptHarness::storedScript(const QString &agentId) const
{
    Session session;
    session.Logon();
    return session.GetMessage(agentId, m_public.id).fields().Item(PR_EVENT_SCRIPT).Value().toString();
}

void ScriptHarness::changeScriptElsewhere(const QString &agentId, const QString &text,
                                          const QString &user)
{
    Profile other;
    // The user is part of the profile name: "Ann" gives "Other Client Ann", so two users don't
    // share one profile.
    other.name = QStringLiteral("Other Client ") + user;
    other.storeFile = m_store.storePath();
    other.userName = user;
    QVERIFY(Profiles::save(other, false));
    Session session;
    session.Logon(other.name);
    Message message = session.GetMessage(agentId, m_public.id);
    message.fields().Item(PR_EVENT_SCRIPT).SetValue(text);
    message.Update();
}

void ScriptHarness::removeBindingElsewhere(const QString &agentId)
{
    Session session;
    session.Logon();
    std::unique_ptr<EventsConfig> events = EventsConfig::create();
    events->AttachSession(session);
    BoundFolder bound = events->OpenBoundFolder(session.GetFolder(m_salesId, m_public.id), true);
    Bindings bindings = bound.bindings();
    // Bindings count from 1. The loop ends at the first removal, as the positions and the count no
    // longer hold after it.
    for (int i = 1; i <= bindings.Count(); ++i) {
        if (bindings.Item(qint16(i)).EntryID() == agentId) {
            bindings.RemoveBinding(bindings.Item(qint16(i)));
            return;
        }
    }
    QFAIL("the binding to remove is not there");
}

void ScriptHarness::deleteAgentElsewhere(const QString &agentId)
{
    Session session;
    session.Logon();
    session.GetMessage(agentId, m_public.id).Delete();
}

} // namespace quillon
