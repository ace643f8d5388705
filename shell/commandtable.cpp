// The main window's command tables.
#include "shell/commandtable.h"

namespace quillon {

namespace {

MenuItemDef item(const char *name, const char *caption, const QKeySequence &shortcut = {})
{
    return MenuItemDef{QString::fromLatin1(name), QString::fromLatin1(caption), shortcut};
}

MenuItemDef hiddenItem(const char *name, const char *caption, const QKeySequence &shortcut = {})
{
    MenuItemDef def = item(name, caption, shortcut);
    def.hidden = true;
    return def;
}

MenuItemDef viewSwitch(const char *name, const char *caption)
{
    MenuItemDef def = item(name, caption);
    def.checkable = true;
    return def;
}

MenuItemDef bar(const char *name, bool hidden = false)
{
    MenuItemDef def;
    def.name = QString::fromLatin1(name);
    def.separator = true;
    def.hidden = hidden;
    return def;
}

QKeySequence ctrl(Qt::Key key)
{
    return QKeySequence(Qt::CTRL | key);
}

ToolButtonDef button(const char *key, const char *toolTip, const char *imageKey,
                     const char *menuItem)
{
    return ToolButtonDef{QString::fromLatin1(key), QString::fromLatin1(toolTip),
                         QString::fromLatin1(imageKey), QString::fromLatin1(menuItem)};
}

ToolButtonDef twoStateButton(const char *key, const char *toolTip, const char *imageKey)
{
    ToolButtonDef def = button(key, toolTip, imageKey, "");
    def.twoState = true;
    return def;
}

const ToolButtonDef kSeparator{};

} // namespace

const QList<MenuDef> &mainMenus()
{
    static const QList<MenuDef> menus = {
        {QStringLiteral("mnuFile"), QStringLiteral("&File"),
         {
             item("mnuFileNew", "&New Script...", ctrl(Qt::Key_N)),
             item("mnuFileOpen", "&Open Script", ctrl(Qt::Key_O)),
             item("mnuFileOpenFolder", "Open &Folder", Qt::Key_F3),
             bar("mnuFileBar1"),
             item("mnuFileSave", "&Save Script", ctrl(Qt::Key_S)),
             item("mnuFileSaveAs", "Save Script &As..."),
             bar("mnuFileBar2"),
             item("mnuFileDelete", "Dele&te Agent", Qt::Key_Delete),
             bar("mnuFileBar3"),
             item("mnuFileAgentLog", "Agent &Log", Qt::Key_F2),
             item("mnuFileAgentProperties", "Agent P&roperties", Qt::Key_F8),
             item("mnuFolderProperties", "Folder Propert&ies", Qt::Key_F4),
             bar("mnuFileBar4"),
             item("mnuFileRouteMap", "Route &Map", Qt::Key_F11),
             item("mnuFileProcInst", "Process Instan&ces...", Qt::Key_F12),
             bar("mnuFileBar5"),
             item("mnuFileExport", "&Export Agent List..."),
             item("mnuFileInstalledAgents", "I&nstalled Agents"),
             bar("mnuFileBar6"),
             item("mnuFileSend", "Sen&d..."),
             bar("mnuFileBar7"),
             item("mnuFileExit", "E&xit"),
         }},
        {QStringLiteral("mnuEdit"), QStringLiteral("&Edit"),
         {
             item("mnuEditUndo", "&Undo", ctrl(Qt::Key_Z)),
             bar("mnuEditBar1"),
             item("mnuEditCut", "Cu&t", ctrl(Qt::Key_X)),
             item("mnuEditCopy", "&Copy", ctrl(Qt::Key_C)),
             item("mnuEditPaste", "&Paste", ctrl(Qt::Key_V)),
             item("mnuEditSelectAll", "Select &All", ctrl(Qt::Key_A)),
             bar("mnuEditBar2", true),
             hiddenItem("mnuEditTimeDate", "Time/&Date", ctrl(Qt::Key_T)),
             bar("mnuEditBar3", true),
             hiddenItem("mnuEditFind", "&Find..."),
             hiddenItem("mnuEditReplace", "&Replace..."),
         }},
        {QStringLiteral("mnuView"), QStringLiteral("&View"),
         {
             viewSwitch("mnuViewFolderTree", "&Folder Tree"),
             viewSwitch("mnuViewPreview", "Script Pre&view"),
             viewSwitch("mnuViewToolbar", "&Toolbar"),
             viewSwitch("mnuViewStatusBar", "Status &Bar"),
             bar("mnuViewBar1"),
             item("mnuViewSetFont", "Set &Font..."),
             item("mnuViewDecrease", "&Decrease Font Size ", Qt::Key_F6),
             item("mnuViewIncrease", "&Increase Font Size", Qt::Key_F7),
             bar("mnuViewBar2"),
             item("mnuViewFavorite", "Set Fa&vorite Folder", Qt::Key_F9),
             item("mnuViewRefresh", "&Refresh Folder List", Qt::Key_F5),
             item("mnuViewOptions", "&Options..."),
         }},
        {QStringLiteral("mnuHelp"), QStringLiteral("&Help"),
         {
             item("mnuHelpContents", "&Contents"),
             item("mnuHelpSearch", "&Search For Help On..."),
             item("mnuHelpTechSupport", "&Technical Support"),
             bar("mnuHelpBar1"),
             item("mnuHelpAbout", "&About Quillon"),
         }},
    };
    return menus;
}

const QList<ToolButtonDef> &toolbarButtons()
{
    static const QList<ToolButtonDef> buttons = {
        button("New", "New Script", "New", "mnuFileNew"),
        button("Open", "Open Script in Editor", "OpenScript", "mnuFileOpen"),
        button("Save", "Save Script", "Save", "mnuFileSave"),
        button("Delete", "Delete Agent", "Delete", "mnuFileDelete"),
        kSeparator,
        button("Properties", "Folder Properties", "Properties", "mnuFolderProperties"),
        button("Agent Properties", "Agent Properties", "ScriptProperties",
               "mnuFileAgentProperties"),
        button("Log", "Agent Log", "Question", "mnuFileAgentLog"),
        kSeparator,
        button("Send", "Send Script", "Send", "mnuFileSend"),
        button("Installed", "Installed Agents", "Grid", "mnuFileInstalledAgents"),
        kSeparator,
        button("Cut", "Edit Cut", "Cut", "mnuEditCut"),
        button("Copy", "Edit Copy", "Copy", "mnuEditCopy"),
        button("Paste", "Edit Paste", "Paste", "mnuEditPaste"),
        kSeparator,
        button("DateTime", "Insert Date/Time", "TimeDate", "mnuEditTimeDate"),
        kSeparator,
        twoStateButton("ViewFolder", "View Folder List", "Folder"),
        twoStateButton("ViewPreview", "View Script Preview", "Script"),
        kSeparator,
        button("Favorite", "Go to Favorite Folder", "Favorite", ""),
    };
    return buttons;
}

const QStringList &startupDisabledMenuItems()
{
    static const QStringList names = {
        QStringLiteral("mnuFileNew"),          QStringLiteral("mnuFileOpen"),
        QStringLiteral("mnuFileSaveAs"),       QStringLiteral("mnuFileSave"),
        QStringLiteral("mnuFileDelete"),       QStringLiteral("mnuFileSend"),
        QStringLiteral("mnuEditFind"),         QStringLiteral("mnuEditReplace"),
        QStringLiteral("mnuFolderProperties"), QStringLiteral("mnuFileAgentProperties"),
        QStringLiteral("mnuFileAgentLog"),     QStringLiteral("mnuFileProcInst"),
        QStringLiteral("mnuFileRouteMap"),     QStringLiteral("mnuFileExport"),
        QStringLiteral("mnuFileInstalledAgents"),
    };
    return names;
}

const QStringList &startupDisabledToolButtons()
{
    static const QStringList keys = {
        QStringLiteral("New"),        QStringLiteral("Open"),
        QStringLiteral("Save"),       QStringLiteral("Send"),
        QStringLiteral("Delete"),     QStringLiteral("Properties"),
        QStringLiteral("Agent Properties"),
    };
    return keys;
}

} // namespace quillon
