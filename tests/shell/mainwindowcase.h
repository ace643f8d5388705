// SPDX-License-Identifier: Apache-2.0
// What the suites that build the real main window share: the log-on that
// start-up makes before the window loads, the keyboard put into the tree,
// and the end of a case in the order its parts depend on each other.
#pragma once

#include "browse/keyedtree.h"
#include "shell/frmmain.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storefixture.h"
#include "ui/appglobals.h"

#include <QApplication>
#include <QTest>
#include <memory>

namespace quillon {

// The small store the dialogs' suites open the window on: a public store
// with the folder "Sales" and its script agent "Auto Reply". Installed as
// the profile's store; the folder's and the agent's entry IDs.
struct SalesStore
{
    QString sales;
    QString agent;
};
inline SalesStore installSalesStore(StoreFixture &fixture)
{
    const auto pub = fixture.store(QStringLiteral("Public Folders"));
    SalesStore ids;
    ids.sales = fixture.folder(pub.rootId, QStringLiteral("Sales"));
    StoreBuilder::BindingDef agent;
    agent.name = QStringLiteral("Auto Reply");
    agent.script = StoreFixture::script(QStringLiteral("Sub Folder_OnMessageCreated\nEnd Sub"));
    ids.agent = fixture.agent(ids.sales, agent);
    fixture.install();
    return ids;
}

// The session and the mail client logged on as start-up leaves them.
inline void logOnAsStartUpDoes()
{
    AppGlobals &g = globals();
    g.gSession = std::make_unique<Session>();
    g.gSession->Logon();
    g.gOutlookApp = OutlookApplication::create();
    g.gOutlookNS = g.gOutlookApp->GetNamespace(QStringLiteral("MAPI"));
    g.gOutlookNS->Logon(g.gSession->profileName(), QString(), false, false);
}

// Logs on as start-up does, then creates, loads and shows the main window;
// null when the load failed or the window never showed.
inline std::unique_ptr<frmMain> openLoadedMainWindow()
{
    logOnAsStartUpDoes();
    auto window = std::make_unique<frmMain>(globals());
    if (!window->Form_Load())
        return nullptr;
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

// Makes the shown window active with the keyboard in its tree, where the
// tree's keys and the window keys go. False when either did not happen.
inline bool focusTree(frmMain &window)
{
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    window.tree()->setFocus();
    return QTest::qWaitFor([&window] { return window.tree()->hasFocus(); });
}

// Ends a case. The window goes first, while the globals and the store its
// shut-down uses are still there; then the prompter is taken out and any
// wait cursor a failed case left behind comes down. Returns the prompts
// that came without the case expecting them.
inline QStringList endMainWindowCase(std::unique_ptr<frmMain> &window,
                                     std::unique_ptr<StoreFixture> &fixture,
                                     ScriptedPrompter &prompter,
                                     std::unique_ptr<PrompterInstaller> &installed)
{
    window.reset();
    globals() = AppGlobals{};
    fixture.reset();
    const QStringList unexpected = prompter.unexpected();
    installed.reset();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    return unexpected;
}

} // namespace quillon
