// SPDX-License-Identifier: Apache-2.0
// Connects the tree's events and the browsing commands of the main window
// to the tree controller, and creates the folder picker whose tree the
// controller fills alongside the main tree.
#include "browse/browser.h"
#include "browse/frmfolder.h"
#include "browse/keyedtree.h"
#include "shell/settings.h"
#include "shell/wiring.h"
#include "ui/command.h"
#include "ui/commandnames.h"
#include "ui/mainview.h"

namespace quillon {

Browser *wireBrowse(MainView &view, AppGlobals &globals, QObject *owner)
{
    auto *browser = new Browser(view, globals, owner);
    browser->setFavoriteSetting(kSettingsKey, settingname::FavoriteID);

    auto *picker = new frmFolder(view.window());
    view.setPicker(picker, picker->tree());

    const auto own = [&view, browser](const QString &name, void (Browser::*procedure)()) {
        if (Command *command = view.command(name))
            command->setHandler(browser, [browser, procedure] { (browser->*procedure)(); });
    };
    own(cmd::mnuViewRefresh, &Browser::mnuViewRefresh_Click);
    own(cmd::mnuViewFavorite, &Browser::mnuViewFavorite_Click);
    own(cmd::mnuFileOpenFolder, &Browser::mnuFileOpenFolder_Click);
    own(cmd::tbFavorite, &Browser::tbFavorite_Click);

    KeyedTree *tree = view.tree();
    if (!tree)
        return browser;
    QObject::connect(tree, &KeyedTree::nodeClicked, browser, &Browser::treOutl_SelectionMoved);
    QObject::connect(tree, &KeyedTree::nodeDoubleClicked, browser, &Browser::treOutl_DblClick);
    QObject::connect(tree, &KeyedTree::keyReleased, browser, &Browser::treOutl_KeyUp);
    QObject::connect(tree, &KeyedTree::rightButtonReleased, browser, &Browser::treOutl_MouseUp);
    QObject::connect(tree, &KeyedTree::focusChanged, browser, &Browser::treOutl_FocusChanged);
    QObject::connect(tree, &KeyedTree::beforeNodeDelete, browser,
                     [browser](const QString &, bool *cancel) { browser->treOutl_BeforeNodeDelete(cancel); });
    QObject::connect(tree, &KeyedTree::nodeRemoved, browser, &Browser::treOutl_NodeRemoved);
    return browser;
}

} // namespace quillon
