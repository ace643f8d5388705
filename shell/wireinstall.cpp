// SPDX-License-Identifier: Apache-2.0
// Puts the installation controls on the main window's "Installation" tab,
// working with the folder picker the browsing wiring created, their access
// keys before the menu titles they share.
#include "agents/installtab.h"
#include "browse/frmfolder.h"
#include "browse/keyedtree.h"
#include "ui/mainview.h"
#include "shell/accesskeypriority.h"
#include "shell/wiring.h"

#include <QMainWindow>
#include <QVBoxLayout>
#include <QWidget>

namespace quillon {

InstallTab *wireInstall(MainView &view, AppGlobals &globals, Browser &browser, QObject *owner)
{
    QWidget *window = view.window();
    KeyedTree *pickerTree = view.pickerTree();
    auto *picker = pickerTree ? qobject_cast<frmFolder *>(pickerTree->window()) : nullptr;
    auto *page = window ? window->findChild<QWidget *>(QStringLiteral("tabInstallation")) : nullptr;
    if (!picker || !page)
        return nullptr;
    auto *tab = new InstallTab(view, globals, browser, *picker, page);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tab);
    // Its buttons' access keys win over the menu titles they share while
    // the tab is shown.
    if (auto *mainWindow = qobject_cast<QMainWindow *>(window))
        (new AccessKeyPriority(mainWindow->menuBar(), tab))->watchButtonsIn(page);
    // The tab's handlers use the controllers: it goes with them.
    QObject::connect(owner, &QObject::destroyed, tab, [tab] { delete tab; });
    return tab;
}

} // namespace quillon
