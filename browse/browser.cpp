// SPDX-License-Identifier: Apache-2.0
// The folder tree's controller. Every step that touches the store runs on
// its own: a step that fails is passed over and the next one runs, and no
// failure here shows a message.
#include "browse/browser.h"

#include "browse/folderpaths.h"
#include "browse/keyedtree.h"
#include "browse/keyedtreemodel.h"
#include "browse/nodeimages.h"
#include "browse/nodeselection.h"
#include "platform/attempt.h"
#include "platform/os/eventlog.h"
#include "platform/prompter.h"
#include "platform/store/proptags.h"
#include "platform/os/registry.h"
#include "ui/appglobals.h"
#include "ui/commandnames.h"
#include "ui/mainview.h"
#include "ui/nodekinds.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <exception>
#include <optional>
#include <vector>

namespace quillon {

namespace {

// Builds the folder tree and its picker copy from the session's stores, and keeps the pane, menus
// and caption in step with the selected node. RefreshFolders adds the folders first and the agents
// after them. A selection goes through nodeClick, which records the node's IDs in the view's
// SelectionState; the other commands read their target from there, so it must have run before
// them. Node keys are entry IDs, except for the root and the stores, and tags hold store IDs.
void applySwitches(MainView &view, const SelectionCommands &commands)
{
    for (const CommandSwitch &item : commands.menuItems)
        if (QAction *action = view.menuItem(item.name))
            action->setEnabled(item.enabled);
    for (const CommandSwitch &button : commands.toolButtons)
        if (QToolButton *shown = view.toolButton(button.name))
            shown->setEnabled(button.enabled);
}

} // namespace

Browser::Browser(MainView &view, AppGlobals &globals, QObject *parent)
    : QObject(parent), m_view(view), m_globals(globals)
{
}

// Both favourite commands use this key and value name, so it has to be set before either runs.
void Browser::setFavoriteSetting(const QString &subKey, const QString &valueName)
{
    m_favoriteKey = subKey;
    m_favoriteValue = valueName;
}

KeyedTree *Browser::tree() const
{
    return m_view.tree();
}

// Empty without a session or when the name cannot be read; callers need no check of their own.
QString Browser::currentUser() const
{
    QString user;
    attempt([&] {
        if (m_globals.gSession)
            user = m_globals.gSession->CurrentUser();
    });
    return user;
}

QString Browser::StripUserPrefix(const QString &path) const
{
    // Qualified, so that the free function is called and not this method again.
    return quillon::StripUserPrefix(path, currentUser());
}

// An item the view does not have counts as unchecked.
bool Browser::isMenuChecked(const QString &name) const
{
    QAction *action = m_view.menuItem(name);
    return action && action->isChecked();
}

void Browser::runMenuCommand(const QString &name)
{
    if (QAction *action = m_view.menuItem(name))
        action->trigger();
}

// --- building the trees ----------------------------------------------------

void Browser::RefreshFolders()
{
    m_view.StatBar(kRefreshingFolderTree, true);
    m_view.SetWaitCursor(true);

    const QString user = currentUser();
    const QList<KeyedTree *> trees{m_view.tree(), m_view.pickerTree()};
    const QString rootText = rootNodeText(user);

    for (KeyedTree *each : trees) {
        if (!each)
            continue;
        // Redrawing stays off until the end of the build, so the tree is not painted for each node
        // added.
        each->setRedraw(false);
        each->clear();
    }
    for (KeyedTree *each : trees) {
        if (!each)
            continue;
        // The root goes in before the stores, which are added under its key.
        each->add({}, kRootKey, rootText, node::Root, {}, true);
        each->ensureNodeVisible(kRootKey);
    }

    // One check for other programs' changes for the whole build, not one
    // per folder looked up again for its agents.
    std::optional<Session::FolderWalk> walk;
    if (m_globals.gSession)
        walk.emplace(*m_globals.gSession);
    // Declared outside the attempt: if the stores cannot be read the list stays empty, and the
    // trees show the root alone.
    QList<InfoStore> stores;
    attempt([&] {
        if (m_globals.gSession)
            stores = m_globals.gSession->InfoStores();
    });
    for (const InfoStore &store : stores) {
        if (store.ProviderName != kExchangeProvider)
            continue;
        Folder root;
        attempt([&] {
            root = store.RootFolder();
            const QString storeId = root.StoreID();
            // A store's node has the store's name as its key, not an ID, which is why the top
            // folders below are added with store.Name as their parent.
            for (KeyedTree *each : trees)
                if (each)
                    each->add(kRootKey, store.Name, store.Name, node::Store, storeId);
        });
        // Still null when the root folder could not be read: the store is passed over and the next
        // one follows.
        if (root.isNull())
            continue;
        attempt([&] {
            const Folders top = root.SubFolders();
            const int count = top.Count();
            // The store's collections count from 1, so the last item is at `count`.
            for (int i = 1; i <= count; ++i) {
                // Each top folder has its own attempt, so one that cannot be read costs only its
                // own branch.
                attempt([&] {
                    const Folder folder = top.Item(i);
                    addFolderNodes(store.Name, folder);
                    EnumerateFolders(folder);
                });
            }
        });
    }

    // The picker shows the same folders without agents: a copy of the main
    // tree as it stands before its agents are added, instead of a second
    // build of the same nodes.
    if (KeyedTree *main = m_view.tree(); main && m_view.pickerTree())
        m_view.pickerTree()->nodeModel()->copyNodesFrom(*main->nodeModel());
    // Has to come after the copy, or the picker would show agents too, and before the walk is
    // reset, as it looks folders up again.
    addAgentNodes();
    walk.reset();

    for (KeyedTree *each : trees) {
        if (!each)
            continue;
        each->setRedraw(true);
        const QStringList firstLevel = each->childKeys(kRootKey);
        if (!firstLevel.isEmpty())
            each->select(firstLevel.first());
        each->setExpanded(kRootKey, true);
    }

    // Called outright so that pane, caption and menus match the node just selected.
    treOutl_NodeClick();

    for (const QString &name : {cmd::mnuFileExport, cmd::mnuFileInstalledAgents})
        if (QAction *action = m_view.menuItem(name))
            action->setEnabled(true);

    m_view.SetWaitCursor(false);
    m_view.StatBar({});
    // Left to the end, when cursor, status bar and drawing are back to normal, since it may show
    // messages.
    reportStoreCondition();
}

void Browser::reportStoreCondition()
{
    Session *session = m_globals.gSession.get();
    if (!session || !session->loggedOn())
        return;
    if (const std::optional<QString> damage = session->takeStoreDamage()) {
        const QString text = kStoreDamaged.arg(session->storeFile(), *damage);
        WriteEventLog(text, EventType::Error);
        prompter().inform(text, PromptIcon::Exclamation);
    }
    // A read-only store is announced once, not at each refresh. Only the last file is remembered,
    // so going from one read-only store to another and back tells about the first again.
    if (session->readOnly() && m_readOnlyToldFor != session->storeFile()) {
        m_readOnlyToldFor = session->storeFile();
        const QString text = kStoreReadOnly.arg(session->storeFile());
        WriteEventLog(text, EventType::Information);
        prompter().inform(text, PromptIcon::Information);
    }
}

// The image chosen here also steers the later pass: addAgentNodes looks only into folders shown as
// holding agents.
void Browser::addFolderNodes(const QString &parentKey, const Folder &folder)
{
    const int image = folderImage(folder, m_globals.gEvents.get());
    const QString key = folder.ID();
    const QString text = folder.Name();
    const QString tag = folder.StoreID();
    // The picker's tree copies the main tree's folders when the walk ends.
    if (KeyedTree *each = m_view.tree() ? m_view.tree() : m_view.pickerTree())
        each->add(parentKey, key, text, image, tag, true);
}

// Adds everything below the given folder but not the folder itself, which the caller has added.
// With folders A and B, where A holds A1, the order is A, A1, B.
void Browser::EnumerateFolders(const Folder &objParentFolder)
{
    // Depth-first in the store's order, as a recursion would go, but with a
    // stack of our own: a hierarchy may be deeper than the call stack.
    struct Level
    {
        Folders folders;
        int count;
        // The 1-based index of the item to visit next; past `count` the level is done.
        int next;
        QString parentKey;
    };
    std::vector<Level> levels;
    const auto descend = [&](const Folder &folder) {
        attempt([&] {
            Folders folders = folder.SubFolders();
            const int count = folders.Count();
            // A folder without subfolders never becomes a level.
            if (count == 0)
                return;
            levels.push_back({folders, count, 1, folder.ID()});
        });
    };

    descend(objParentFolder);
    while (!levels.empty()) {
        Level &level = levels.back();
        if (level.next > level.count) {
            levels.pop_back();
            continue;
        }
        // Advanced before anything can fail, so an item that cannot be read is passed over instead
        // of being tried forever.
        const int index = level.next++;
        // Copied out of the level, because descending may grow the vector and leave the `level`
        // reference dangling; it must not be used after that.
        const QString parentKey = level.parentKey;
        Folder folder;
        attempt([&] {
            folder = level.folders.Item(index);
            addFolderNodes(parentKey, folder);
        });
        // Null when the item could not be fetched, which leaves nothing to descend into.
        if (!folder.isNull())
            descend(folder);
    }
}

// Second pass over the finished folder nodes: each folder marked as holding agents is opened again
// and its binding messages become child nodes. A folder or message that fails is passed over.
void Browser::addAgentNodes()
{
    KeyedTree *main = tree();
    if (!main || !m_globals.gSession)
        return;
    KeyedTreeModel *nodes = main->nodeModel();
    // Agent nodes added on the way are beyond the count taken here.
    const int count = nodes->nodeCount();
    for (int index = 1; index <= count; ++index) {
        const int id = nodes->idAt(index);
        if (id < 0 || nodes->image(id) != node::FolderWithAgents)
            continue;
        // Taken before the adds below, which change the model being walked.
        const QString folderKey = nodes->key(id);
        const QString folderTag = nodes->tag(id);
        attempt([&] {
            const Folder folder = m_globals.gSession->GetFolder(folderKey, folderTag);
            Messages bindings = folder.HiddenMessages();
            // The filter comes before the count, so that count and indices refer to bindings only
            // and not to other hidden messages.
            bindings.Filter(kBindingClass);
            const int agents = bindings.Count();
            for (int i = 1; i <= agents; ++i) {
                attempt([&] {
                    const Message message = bindings.Item(i);
                    const QString key = message.ID();
                    const QString text = message.Subject();
                    const int image = agentImage(message);
                    QString tag;
                    // Has an attempt of its own so that an agent whose store ID cannot be read is
                    // still shown, with an empty tag.
                    attempt([&] { tag = message.StoreID(); });
                    main->add(folderKey, key, text, image, tag);
                });
            }
        });
    }
}

// --- node selection --------------------------------------------------------

void Browser::treOutl_NodeClick()
{
    KeyedTree *main = tree();
    if (!main)
        return;
    const QString key = main->selectedKey();
    // With nothing selected the pane and the recorded IDs stay as they were.
    if (!key.isEmpty())
        nodeClick(key);
}

// Handles a move of the selection in the tree and first asks the guard when the move would leave a
// changed script. nodeClick has not run for the new node yet, so SelectionState still names the
// one being left.
void Browser::treOutl_SelectionMoved()
{
    KeyedTree *main = tree();
    if (!main)
        return;
    const SelectionState &selection = m_view.selection();
    const QString agent = selection.strEntryID;
    const QString key = main->selectedKey();
    // The guard is needed only if a different node is now selected, the pane holds unsaved
    // changes, those belong to the recorded agent, and that agent is still in the tree.
    const bool leavesChangedAgent = !agent.isEmpty() && key != agent
        && selection.document.isModified() && selection.document.agentId() == agent
        && main->contains(agent);
    if (leavesChangedAgent && m_leaveGuard) {
        // While the guard asks, the agent is the node selected, as it is
        // when the pane loses the focus: its questions name the agent.
        main->select(agent);
        // True lets the move go on; false keeps the agent selected and its script in the pane.
        if (!m_leaveGuard()) {
            // A click goes on to select the row it pressed once this
            // returns; the agent's row takes the selection back after it.
            QTimer::singleShot(0, main, [main, agent] {
                // Checked again because the tree may have changed by the time the timer fires.
                // With the tree as the timer's context, nothing runs once it is destroyed.
                if (main->contains(agent))
                    main->select(agent);
            });
            return;
        }
        // What happened while the guard asked may have removed the node that was clicked.
        if (!main->contains(key))
            return;
        main->select(key);
    }
    treOutl_NodeClick();
}

// Records the node's IDs first, because GetScript reads them from there, then updates captions,
// pane and commands, and signals last, so that listeners find everything in its new state.
void Browser::nodeClick(const QString &key)
{
    KeyedTree *main = tree();
    SelectionState &selection = m_view.selection();
    const QString tag = main->tag(key);
    const QString text = main->text(key);
    const int image = main->image(key);

    // A node without a tag keeps the store ID of the one before. Going from a folder to the root
    // therefore empties the entry ID but not the store ID, which is why other commands test both.
    if (!tag.isEmpty())
        selection.strStoreID = tag;
    selection.strEntryID = key == kRootKey ? QString() : key;

    applySwitches(m_view, commandsForEntryId(!selection.strEntryID.isEmpty()));
    if (QAction *properties = m_view.menuItem(cmd::mnuFolderProperties))
        properties->setText(folderPropertiesCaption(text));
    if (QToolButton *properties = m_view.toolButton(cmd::tbProperties))
        properties->setToolTip(propertiesToolTip(text));
    m_view.setCaption(windowCaption(text));

    const bool agent = node::isAgent(image);
    if (agent) {
        GetScript();
    } else {
        // No help text for this node means the pane keeps what it shows.
        const std::optional<QString> help =
            helpText(image, main->fullPath(key), currentUser(),
                     isMenuChecked(cmd::mnuViewFolderTree));
        if (help)
            showHelpText(*help);
    }
    if (QPlainTextEdit *preview = m_view.preview())
        preview->setReadOnly(!agent);
    // Comes after the switches by entry ID, so where both lists name a command the node's kind
    // decides.
    applySwitches(m_view, commandsForKind(image));
    Q_EMIT nodeSelected(key);
}

void Browser::showHelpText(const QString &text)
{
    m_view.selection().document.showText(text);
}

// Loads the selected agent's script into the pane and returns whether that worked. A missing
// session or pane is thrown as an error, so that every failure ends in the same handler.
bool Browser::GetScript()
{
    bool loaded = false;
    try {
        m_view.SetWaitCursor(true);
        m_view.StatBar(kRetrievingScript, true);
        if (!m_globals.gSession)
            throw std::runtime_error("no session");
        const SelectionState &selection = m_view.selection();
        const Message message = m_globals.gSession->GetMessage(selection.strEntryID,
                                                               selection.strStoreID);
        const QString script = message.fields().Item(PR_EVENT_SCRIPT).Value().toString();
        if (!m_view.preview())
            throw std::runtime_error("no preview");
        // Done only once the script has been read. The entry ID stored with it is what
        // treOutl_SelectionMoved later compares to tell whose changes the pane holds.
        m_view.selection().document.load(selection.strEntryID, script);
        loaded = true;
    } catch (const std::exception &) {
        // The pane keeps what it showed, and its changed flag.
    }
    // Outside the try block, so cursor and status bar are restored after a failure too.
    m_view.SetWaitCursor(false);
    m_view.StatBar({});
    return loaded;
}

// --- navigation and favourite ---------------------------------------------

void Browser::GotoNode(const QString &strID)
{
    KeyedTree *main = tree();
    if (strID.isEmpty() || !main)
        return;
    main->select(strID); // an unknown key leaves the selection as it was
    revealSelectedNode();
}

// Callers have checked that the tree exists. The folder tree command is run only while its item is
// unchecked, so a tree already shown is left alone.
void Browser::revealSelectedNode()
{
    KeyedTree *main = tree();
    main->ensureNodeVisible(main->selectedKey());
    treOutl_NodeClick();
    if (!isMenuChecked(cmd::mnuViewFolderTree))
        runMenuCommand(cmd::mnuViewFolderTree);
    main->setFocus();
}

void Browser::mnuViewRefresh_Click()
{
    RefreshFolders();
    if (isMenuChecked(cmd::mnuViewPreview))
        treOutl_NodeClick();
}

void Browser::mnuViewFavorite_Click()
{
    KeyedTree *main = tree();
    if (!main || main->selectedKey().isEmpty()) {
        prompter().inform(kSelectFolderForFavorite, PromptIcon::Information);
        return;
    }
    const SelectionState &selection = m_view.selection();
    if (selection.strEntryID.isEmpty() && selection.strStoreID.isEmpty())
        return;
    SetRegValue(HKEY_CURRENT_USER, m_favoriteKey, m_favoriteValue, selection.strEntryID, REG_SZ);
}

void Browser::tbFavorite_Click()
{
    KeyedTree *main = tree();
    if (!main)
        return;
    // A value never written and an empty one look the same here: no favourite is set.
    const QString favorite =
        GetRegValue(HKEY_CURRENT_USER, m_favoriteKey, m_favoriteValue).toString();
    if (favorite.isEmpty()) {
        prompter().inform(kNoFavoriteSet, PromptIcon::Information);
        return;
    }
    // The stored ID may belong to a folder deleted since, or to a store that is not open now.
    if (!main->contains(favorite)) {
        prompter().inform(kFavoriteNotAvailable, PromptIcon::Information);
        return;
    }
    main->select(favorite);
    revealSelectedNode();
}

void Browser::mnuFileOpenFolder_Click()
{
    const SelectionState &selection = m_view.selection();
    if (selection.strEntryID.isEmpty() && selection.strStoreID.isEmpty())
        return;
    openSelectedFolderInOutlook();
}

// Does nothing without an Outlook namespace, and a failure while fetching or showing the folder
// goes unreported.
void Browser::openSelectedFolderInOutlook()
{
    attempt([&] {
        if (!m_globals.gOutlookNS)
            return;
        const SelectionState &selection = m_view.selection();
        OutlookFolder folder =
            m_globals.gOutlookNS->GetFolderFromID(selection.strEntryID, selection.strStoreID);
        QCoreApplication::processEvents();
        folder.Display();
        QCoreApplication::processEvents();
    });
}

// --- the tree's events -----------------------------------------------------

void Browser::treOutl_DblClick()
{
    KeyedTree *main = tree();
    if (!main)
        return;
    const QString key = main->selectedKey();
    // Agents open through the menu command; any other node is expanded and shown in Outlook.
    if (!key.isEmpty() && node::isAgent(main->image(key))) {
        runMenuCommand(cmd::mnuFileOpen);
        return;
    }
    const SelectionState &selection = m_view.selection();
    if (selection.strEntryID.isEmpty() && selection.strStoreID.isEmpty())
        return;
    main->setExpanded(key, true);
    openSelectedFolderInOutlook();
}

void Browser::treOutl_KeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    KeyedTree *main = tree();
    if (!main)
        return;
    // A function and not a value, so the image is looked up only for the keys that need it.
    const auto selectedImage = [main] { return main->image(main->selectedKey()); };
    const auto bothIdsEmpty = [this] {
        return m_view.selection().strEntryID.isEmpty() && m_view.selection().strStoreID.isEmpty();
    };

    if (key == Qt::Key_F5)
        RefreshFolders();
    if (key == Qt::Key_F11 && selectedImage() == node::RoutingAgent) {
        if (bothIdsEmpty())
            return;
        // The map is shown by a callback that may not be set; then the key does nothing.
        if (m_displayMap) {
            SelectionState &selection = m_view.selection();
            // The caption is the path of the folder holding the agent, without the user's prefix.
            QString caption = StripUserPrefix(main->fullPath(main->parentKey(main->selectedKey())));
            m_displayMap(selection.strEntryID, selection.strStoreID, caption);
        }
    }
    if (key == Qt::Key_F12 && selectedImage() == node::RoutingAgent) {
        if (bothIdsEmpty())
            return;
        runMenuCommand(cmd::mnuFileProcInst);
    }
    if (key == Qt::Key_F2 && node::isAgent(selectedImage()))
        runMenuCommand(cmd::mnuFileAgentLog);
    if (key == Qt::Key_Delete)
        runMenuCommand(cmd::mnuFileDelete);
    // Ctrl+V: swallowed, like its key press.
    Q_UNUSED(modifiers);
}

// Shows the window's File menu as the tree's context menu, without its exit item and the bar named
// with it.
void Browser::treOutl_MouseUp(const QPoint &globalPos)
{
    QAction *exitItem = m_view.menuItem(cmd::mnuFileExit);
    QAction *lastBar = m_view.menuItem(cmd::mnuFileBar7);
    QMenu *fileMenu = nullptr;
    // The menu is found through the exit item, as the widget among its associated objects that is
    // a QMenu; without one nothing is shown.
    if (exitItem)
        for (QObject *owner : exitItem->associatedObjects())
            if ((fileMenu = qobject_cast<QMenu *>(owner)))
                break;
    if (!fileMenu)
        return;
    if (lastBar)
        lastBar->setVisible(false);
    exitItem->setVisible(false);
    // Blocks until the menu closes, so the two items are hidden just while it is open here and are
    // back when it opens from the menu bar.
    fileMenu->exec(globalPos);
    if (lastBar)
        lastBar->setVisible(true);
    exitItem->setVisible(true);
}

void Browser::treOutl_FocusChanged(bool gotFocus)
{
    m_view.setKeyPreview(gotFocus);
}

void Browser::treOutl_BeforeNodeDelete(bool *cancel)
{
    // The delete command sets the flag so the removal goes without a prompt;
    // the tree has no prompt of its own, so every removal is allowed.
    *cancel = false;
}

void Browser::treOutl_NodeRemoved()
{
    // Nothing else reads the flag; cleared so a later removal is not taken
    // for the delete command's.
    m_globals.gDeletingAgent = false;
}

} // namespace quillon
