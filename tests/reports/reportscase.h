// SPDX-License-Identifier: Apache-2.0
// The store every report suite starts from, and the main window over it:
// Public Folders with Sales (a script agent with mask 15 and a routing agent
// with mask 8), Support (an agent of a third handler, mask 9) and Quiet (a
// script agent with mask 0), and a folder without agents.
#pragma once

#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "reports/agentreports.h"
#include "shell/frmmain.h"
#include "tests/shell/freshregistry.h"
#include "tests/shell/mainwindowcase.h"
#include "tests/testlib/modaldriver.h"
#include "tests/testlib/pdftext.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storefixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace quillon {

inline const QString kArchiverClassId = QStringLiteral("{11111111-2222-3333-4444-555555555555}");

// The agent nodes' keys in the tree's collection order.
inline QStringList agentNodeOrder(const KeyedTree &tree)
{
    QStringList keys;
    for (int i = 1; i <= tree.count(); ++i) {
        if (tree.image(tree.keyAt(i)) >= 19)
            keys << tree.keyAt(i);
    }
    return keys;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

struct ReportsCase
{
    ScriptedPrompter prompter;
    std::unique_ptr<PrompterInstaller> installed;
    std::unique_ptr<StoreFixture> fixture;
    std::unique_ptr<frmMain> window;
    QTemporaryDir files;
    StoreFixture::Store pub;
    QString sales, support, quiet, empty;
    QString autoReply, expenses, archiver, silent;

    // Builds the store; `agents` false leaves every folder without agents.
    // `more` adds to the store before it is installed.
    void build(bool agents = true, const std::function<void(StoreFixture &)> &more = {})
    {
        clearUserRegistry();
        // Each case starts with an empty export directory.
        QDir(files.path()).removeRecursively();
        QDir().mkpath(files.path());
        prompter.clear();
        installed = std::make_unique<PrompterInstaller>(prompter);
        fixture = std::make_unique<StoreFixture>();
        StoreFixture &f = *fixture;
        pub = f.store("Public Folders");
        sales = f.folder(pub.rootId, "Sales");
        support = f.folder(pub.rootId, "Support");
        quiet = f.folder(sales, "Quiet");
        empty = f.folder(pub.rootId, "Empty");
        if (agents) {
            f.builder().addEventHandler(QStringLiteral("Archiver"), kArchiverClassId);
            autoReply = f.agent(sales, {.name = "Auto Reply", .eventMask = 15,
                                        .script = StoreFixture::script("Sub A\nEnd Sub"),
                                        .log = "Auto Reply ran"});
            expenses = f.agent(sales, {.name = "Expenses", .handlerClassId = kRoutingHandlerClassId,
                                       .eventMask = 8, .log = "Expenses routed"});
            archiver = f.agent(support, {.name = "Archive", .handlerClassId = kArchiverClassId,
                                         .eventMask = 9});
            silent = f.agent(quiet, {.name = "Silent", .eventMask = 0,
                                     .script = StoreFixture::script("Sub S\nEnd Sub")});
        }
        if (more)
            more(f);
        f.install();
    }

    frmMain *open()
    {
        logOnAsStartUpDoes();
        window = std::make_unique<frmMain>(globals());
        if (!window->Form_Load())
            return nullptr;
        globals().options.gPrintDialogs = false;
        globals().options.gLocationPath = files.path();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        window->browser()->RefreshFolders();
        return window.get();
    }

    AgentReports &reports() { return *window->findChild<AgentReports *>(); }

    QStringList end()
    {
        ModalDriver::clear();
        return endMainWindowCase(window, fixture, prompter, installed);
    }
};

} // namespace quillon
