// Puts the installation controls on the main window's "Installation" tab,
// working with the folder picker the browsing wiring created.
#include "agents/installtab.h"
#include "browse/frmfolder.h"
#include "browse/keyedtree.h"
#include "ui/mainview.h"
#include "shell/wiring.h"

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
    // The tab's handlers use the controllers: it goes with them.
    QObject::connect(owner, &QObject::destroyed, tab, [tab] { delete tab; });
    return tab;
}

} // namespace quillon
