// SPDX-License-Identifier: Apache-2.0
// The folder tree's controller: builds both trees, handles node selection,
// loads scripts into the preview, and the favourite and navigation commands.
// Commands of other subsystems that the tree's events reach (Open Script,
// Delete, Agent Log, Process Instances) are run through their menu items;
// DisplayMap, which has no menu item, through a hook the routing code sets.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

namespace quillon {

class Folder;
class KeyedTree;
class MainView;
struct AppGlobals;

inline const QString kRefreshingFolderTree = QStringLiteral("Refreshing folder tree");
inline const QString kRetrievingScript = QStringLiteral("Retrieving script");
inline const QString kSelectFolderForFavorite = QStringLiteral("Select a folder to mark as favorite.");
inline const QString kNoFavoriteSet = QStringLiteral("No favorite folder has been set.\r"
                                                     "Select a folder and press F9\r"
                                                     "to set a favorite folder.");
inline const QString kFavoriteNotAvailable =
    QStringLiteral("The folder or agent marked as favorite is not available in this session.");

// After a tree build, when reading the store met damage: the file, then
// the first error. And once a session, for a store opened read-only.
inline const QString kStoreDamaged =
    QStringLiteral("The store file \"%1\" is damaged or cannot be read; the folder tree may be "
                   "incomplete.\r%2");
inline const QString kStoreReadOnly =
    QStringLiteral("The store file \"%1\" is in a folder you may not write to, so it is open "
                   "read-only: agents and scripts cannot be changed.");

class Browser : public QObject
{
    Q_OBJECT
public:
    using DisplayMapHook =
        std::function<void(const QString &strID, const QString &strStore, const QString &strCaption)>;
    // Whether the user's move of the selection may leave the selected agent
    // while the pane holds its changed script.
    using LeaveGuard = std::function<bool()>;

    Browser(MainView &view, AppGlobals &globals, QObject *parent = nullptr);

    // Where the favourite is kept: a key under HKEY_CURRENT_USER and the
    // value's name. Until it is set the favourite commands store nothing.
    void setFavoriteSetting(const QString &subKey, const QString &valueName);
    // DisplayMap of the route map viewer, for F11 on a routing agent.
    void setDisplayMap(DisplayMapHook hook) { m_displayMap = std::move(hook); }
    void setLeaveGuard(LeaveGuard guard) { m_leaveGuard = std::move(guard); }

    void RefreshFolders();
    void EnumerateFolders(const Folder &objParentFolder);
    // The node-selection handling for the tree's selected node.
    void treOutl_NodeClick();
    // The user moved the tree's selection, by a click or a key: the
    // selection handling, unless the leave guard keeps the agent, whose node
    // is then selected again with the pane as it was.
    void treOutl_SelectionMoved();
    bool GetScript();
    void GotoNode(const QString &strID);
    QString StripUserPrefix(const QString &path) const;

    // The browsing commands.
    void mnuViewRefresh_Click();
    void mnuViewFavorite_Click();
    void mnuFileOpenFolder_Click();
    void tbFavorite_Click();

    // The tree's events.
    void treOutl_DblClick();
    void treOutl_KeyUp(int key, Qt::KeyboardModifiers modifiers);
    void treOutl_MouseUp(const QPoint &globalPos);
    void treOutl_FocusChanged(bool gotFocus);
    void treOutl_BeforeNodeDelete(bool *cancel);
    void treOutl_NodeRemoved();

Q_SIGNALS:
    // The node-selection handling ran for this node.
    void nodeSelected(const QString &key);

private:
    KeyedTree *tree() const;
    QString currentUser() const;
    void addFolderNodes(const QString &parentKey, const Folder &folder);
    void addAgentNodes();
    void nodeClick(const QString &key);
    void showHelpText(const QString &text);
    // Steps the favourite button shares with GotoNode once a node is selected.
    void revealSelectedNode();
    void openSelectedFolderInOutlook();
    void runMenuCommand(const QString &name);
    bool isMenuChecked(const QString &name) const;
    // Says what the tree build met in the store file: damage, or a store
    // that cannot be changed. Message and event log alike.
    void reportStoreCondition();

    MainView &m_view;
    AppGlobals &m_globals;
    QString m_favoriteKey;
    QString m_favoriteValue;
    DisplayMapHook m_displayMap;
    LeaveGuard m_leaveGuard;
    QString m_readOnlyToldFor; // the store file last said to be read-only
};

} // namespace quillon
