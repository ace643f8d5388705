// SPDX-License-Identifier: Apache-2.0
// The main window's command tables.
#include "shell/commandtable.h"

#include "ui/commandnames.h"

namespace quillon {

namespace {

// Holds the fixed data the main window's menus and toolbar are built from, and the names to
// disable at startup. Small helpers each make one kind of row, and the lists below are built from
// them on first call and then shared by reference. CommandCollection walks the menu and toolbar
// rows, while frmMain::setStartupCommandState walks the two startup lists. Names tie the tables
// together: a button's command and each startup entry must match a name or key used in the rows.
MenuItemDef item(const QString &name, const char *caption, const QKeySequence &shortcut = {})
{
    // Filled by position, so the order of the fields in MenuItemDef matters; the three flags keep
    // their default of false.
    return MenuItemDef{name, QString::fromLatin1(caption), shortcut};
}

// The caption and shortcut are kept although the item is not shown: frmMain::buildMenus reads
// Ctrl+T from the Time/Date action to give the window a working shortcut.
MenuItemDef hiddenItem(const QString &name, const char *caption, const QKeySequence &shortcut = {})
{
    MenuItemDef def = item(name, caption, shortcut);
    def.hidden = true;
    return def;
}

// Setting checkable also makes the item start checked, since CommandCollection::buildMenus passes
// the same flag to setChecked.
MenuItemDef viewSwitch(const QString &name, const char *caption)
{
    MenuItemDef def = item(name, caption);
    def.checkable = true;
    return def;
}

// A separator has a name so that menuItem() can find it, but it gets no Command. Pass hidden for
// one that belongs to hidden items, or a stray line would show in the menu.
MenuItemDef bar(const QString &name, bool hidden = false)
{
    MenuItemDef def;
    def.name = name;
    def.separator = true;
    def.hidden = hidden;
    return def;
}

QKeySequence ctrl(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | key);
}

// The tooltip also becomes the button's text. All four fields are strings, so a swapped order
// would still compile.
ToolButtonDef button(const QString &key, const char *toolTip, const char *imageKey,
                     const QString &command)
{
    return ToolButtonDef{key, QString::fromLatin1(toolTip), QString::fromLatin1(imageKey),
                         command};
}

// Its empty key is what CommandCollection::buildToolbar tests to add a separator instead of a
// button.
const ToolButtonDef kSeparator{};

} // namespace

// Names must be unique across all menus, because CommandCollection keys its hashes by them and a
// repeat would replace the earlier entry. Some keys are also fixed in frmMain: Form_KeyDown
// handles Ctrl+N, Ctrl+O and Ctrl+S itself, so changing those shortcuts here alone leaves the old
// keys working while the window previews keys. Ctrl+F and Ctrl+H are taken there for Find and
// Replace, so no row here may use them.
const QList<MenuDef> &mainMenus()
{
    static const QList<MenuDef> menus = {
        {cmd::mnuFile, QStringLiteral("&File"),
         {
             item(cmd::mnuFileNew, "&New Script...", ctrl(Qt::Key_N)),
             item(cmd::mnuFileOpen, "&Open Script", ctrl(Qt::Key_O)),
             item(cmd::mnuFileOpenFolder, "Open &Folder", Qt::Key_F3),
             bar(cmd::mnuFileBar1),
             item(cmd::mnuFileSave, "&Save Script", ctrl(Qt::Key_S)),
             item(cmd::mnuFileSaveAs, "Save Script &As..."),
             bar(cmd::mnuFileBar2),
             item(cmd::mnuFileDelete, "Dele&te Agent", Qt::Key_Delete),
             bar(cmd::mnuFileBar3),
             item(cmd::mnuFileAgentLog, "Agent &Log", Qt::Key_F2),
             item(cmd::mnuFileAgentProperties, "Agent P&roperties", Qt::Key_F8),
             item(cmd::mnuFileScriptHistory, "Script &History...",
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H)),
             item(cmd::mnuFolderProperties, "Folder Propert&ies", Qt::Key_F4),
             bar(cmd::mnuFileBar4),
             item(cmd::mnuFileRouteMap, "Route &Map", Qt::Key_F11),
             item(cmd::mnuFileProcInst, "Process Instan&ces...", Qt::Key_F12),
             bar(cmd::mnuFileBar5),
             item(cmd::mnuFileExport, "&Export Agent List..."),
             item(cmd::mnuFileInstalledAgents, "I&nstalled Agents"),
             bar(cmd::mnuFileBar6),
             item(cmd::mnuFileSend, "Sen&d..."),
             bar(cmd::mnuFileBar7),
             item(cmd::mnuFileExit, "E&xit"),
         }},
        {cmd::mnuEdit, QStringLiteral("&Edit"),
         {
             item(cmd::mnuEditUndo, "&Undo", ctrl(Qt::Key_Z)),
             bar(cmd::mnuEditBar1),
             item(cmd::mnuEditCut, "Cu&t", ctrl(Qt::Key_X)),
             item(cmd::mnuEditCopy, "&Copy", ctrl(Qt::Key_C)),
             item(cmd::mnuEditPaste, "&Paste", ctrl(Qt::Key_V)),
             item(cmd::mnuEditSelectAll, "Select &All", ctrl(Qt::Key_A)),
             bar(cmd::mnuEditBar2, true),
             hiddenItem(cmd::mnuEditTimeDate, "Time/&Date", ctrl(Qt::Key_T)),
             bar(cmd::mnuEditBar3, true),
             hiddenItem(cmd::mnuEditFind, "&Find..."),
             hiddenItem(cmd::mnuEditReplace, "&Replace..."),
         }},
        {cmd::mnuView, QStringLiteral("&View"),
         {
             viewSwitch(cmd::mnuViewFolderTree, "&Folder Tree"),
             viewSwitch(cmd::mnuViewPreview, "Script Pre&view"),
             viewSwitch(cmd::mnuViewToolbar, "&Toolbar"),
             viewSwitch(cmd::mnuViewStatusBar, "Status &Bar"),
             bar(cmd::mnuViewBar1),
             item(cmd::mnuViewSetFont, "Set &Font..."),
             item(cmd::mnuViewDecrease, "&Decrease Font Size ", Qt::Key_F6),
             item(cmd::mnuViewIncrease, "&Increase Font Size", Qt::Key_F7),
             bar(cmd::mnuViewBar2),
             item(cmd::mnuViewFavorite, "Set Fa&vorite Folder", Qt::Key_F9),
             item(cmd::mnuViewRefresh, "&Refresh Folder List", Qt::Key_F5),
             item(cmd::mnuViewOptions, "&Options..."),
         }},
        {cmd::mnuHelp, QStringLiteral("&Help"),
         {
             item(cmd::mnuHelpContents, "&Contents"),
             item(cmd::mnuHelpSearch, "&Search For Help On..."),
             item(cmd::mnuHelpTechSupport, "&Technical Support"),
             bar(cmd::mnuHelpBar1),
             item(cmd::mnuHelpAbout, "&About Quillon"),
         }},
    };
    return menus;
}

// Each row's last value decides which Command the button joins: tbCut joins that of mnuEditCut,
// while tbFavorite names itself and so gets its own, separate from mnuViewFavorite. Image keys are
// looked up in the icon hash handed to buildToolbar, where an unknown key yields a null icon.
const QList<ToolButtonDef> &toolbarButtons()
{
    static const QList<ToolButtonDef> buttons = {
        button(cmd::tbNew, "New Script", "New", cmd::mnuFileNew),
        button(cmd::tbOpen, "Open Script in Editor", "OpenScript", cmd::mnuFileOpen),
        button(cmd::tbSave, "Save Script", "Save", cmd::mnuFileSave),
        button(cmd::tbDelete, "Delete Agent", "Delete", cmd::mnuFileDelete),
        kSeparator,
        button(cmd::tbProperties, "Folder Properties", "Properties", cmd::mnuFolderProperties),
        button(cmd::tbAgentProperties, "Agent Properties", "ScriptProperties",
               cmd::mnuFileAgentProperties),
        button(cmd::tbLog, "Agent Log", "Question", cmd::mnuFileAgentLog),
        kSeparator,
        button(cmd::tbSend, "Send Script", "Send", cmd::mnuFileSend),
        button(cmd::tbInstalled, "Installed Agents", "Grid", cmd::mnuFileInstalledAgents),
        kSeparator,
        button(cmd::tbCut, "Edit Cut", "Cut", cmd::mnuEditCut),
        button(cmd::tbCopy, "Edit Copy", "Copy", cmd::mnuEditCopy),
        button(cmd::tbPaste, "Edit Paste", "Paste", cmd::mnuEditPaste),
        kSeparator,
        button(cmd::tbDateTime, "Insert Date/Time", "TimeDate", cmd::mnuEditTimeDate),
        kSeparator,
        button(cmd::tbViewFolder, "View Folder List", "Folder", cmd::mnuViewFolderTree),
        button(cmd::tbViewPreview, "View Script Preview", "Script", cmd::mnuViewPreview),
        kSeparator,
        button(cmd::tbFavorite, "Go to Favorite Folder", "Favorite", cmd::tbFavorite),
    };
    return buttons;
}

// Used when the window loads without refreshing the folders. Each name goes through
// frmMain::menuItem, which asserts that it exists, and the result is used at once, so renaming or
// removing a menu row means updating this list too. The order has no effect.
const QStringList &startupDisabledMenuItems()
{
    static const QStringList names = {
        cmd::mnuFileNew,          cmd::mnuFileOpen,
        cmd::mnuFileSaveAs,       cmd::mnuFileSave,
        cmd::mnuFileDelete,       cmd::mnuFileSend,
        cmd::mnuEditFind,         cmd::mnuEditReplace,
        cmd::mnuFolderProperties, cmd::mnuFileAgentProperties,
        cmd::mnuFileAgentLog,     cmd::mnuFileProcInst,
        cmd::mnuFileRouteMap,     cmd::mnuFileExport,
        cmd::mnuFileInstalledAgents, cmd::mnuFileScriptHistory,
    };
    return names;
}

// These are button keys, not command names: tbNew here, mnuFileNew in the list above. Each list is
// applied by its own loop, so a command meant to start disabled in both places needs an entry in
// both.
const QStringList &startupDisabledToolButtons()
{
    static const QStringList keys = {
        cmd::tbNew,        cmd::tbOpen,
        cmd::tbSave,       cmd::tbSend,
        cmd::tbDelete,     cmd::tbProperties,
        cmd::tbAgentProperties,
    };
    return keys;
}

} // namespace quillon
