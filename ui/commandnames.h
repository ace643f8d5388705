// SPDX-License-Identifier: Apache-2.0
// The main window's commands by the names every layer reaches them by:
// each command, and its menu item, by the item's objectName; its toolbar
// button by the button's key; menus and separators by objectName too. The
// command table builds the window from these, and the subsystems register,
// enable, disable and run commands through them, so a name is typed once.
#pragma once

#include <QString>

namespace quillon::cmd {

// Menus.
inline const QString mnuFile = QStringLiteral("mnuFile");
// Each name is an inline variable, so all sources that include this header share one QString
// object. QStringLiteral lays the characters out at compile time, so neither building nor copying
// a name allocates memory for its text.
inline const QString mnuEdit = QStringLiteral("mnuEdit");
inline const QString mnuView = QStringLiteral("mnuView");
// The menu names are also the beginnings of their items' names. A lookup therefore has to compare
// the whole name, case included: a prefix match on mnuHelp would find six names, from mnuHelp
// itself to mnuHelpAbout.
inline const QString mnuHelp = QStringLiteral("mnuHelp");

// File menu.
inline const QString mnuFileNew = QStringLiteral("mnuFileNew");
// In the mnu constants the text repeats the identifier letter for letter, so an objectName seen at
// run time can be searched for in the sources as it stands. Rename both together to keep that
// true.
inline const QString mnuFileOpen = QStringLiteral("mnuFileOpen");
inline const QString mnuFileOpenFolder = QStringLiteral("mnuFileOpenFolder");
// Separators are numbered within their menu, and the menu's prefix keeps mnuFileBar1 apart from
// mnuEditBar1 and mnuViewBar1. A further separator needs a number its menu does not use yet, since
// names are what tell the items apart.
inline const QString mnuFileBar1 = QStringLiteral("mnuFileBar1");
inline const QString mnuFileSave = QStringLiteral("mnuFileSave");
inline const QString mnuFileSaveAs = QStringLiteral("mnuFileSaveAs");
inline const QString mnuFileBar2 = QStringLiteral("mnuFileBar2");
inline const QString mnuFileDelete = QStringLiteral("mnuFileDelete");
inline const QString mnuFileBar3 = QStringLiteral("mnuFileBar3");
inline const QString mnuFileAgentLog = QStringLiteral("mnuFileAgentLog");
inline const QString mnuFileAgentProperties = QStringLiteral("mnuFileAgentProperties");
inline const QString mnuFileScriptHistory = QStringLiteral("mnuFileScriptHistory");
// This name lacks the mnuFile prefix the rest of the group has, so code that picks out the File
// menu's items by that prefix would miss it.
inline const QString mnuFolderProperties = QStringLiteral("mnuFolderProperties");
inline const QString mnuFileBar4 = QStringLiteral("mnuFileBar4");
inline const QString mnuFileRouteMap = QStringLiteral("mnuFileRouteMap");
inline const QString mnuFileProcInst = QStringLiteral("mnuFileProcInst");
inline const QString mnuFileBar5 = QStringLiteral("mnuFileBar5");
inline const QString mnuFileExport = QStringLiteral("mnuFileExport");
inline const QString mnuFileInstalledAgents = QStringLiteral("mnuFileInstalledAgents");
inline const QString mnuFileBar6 = QStringLiteral("mnuFileBar6");
inline const QString mnuFileSend = QStringLiteral("mnuFileSend");
inline const QString mnuFileBar7 = QStringLiteral("mnuFileBar7");
inline const QString mnuFileExit = QStringLiteral("mnuFileExit");

// Edit menu.
inline const QString mnuEditUndo = QStringLiteral("mnuEditUndo");
inline const QString mnuEditBar1 = QStringLiteral("mnuEditBar1");
inline const QString mnuEditCut = QStringLiteral("mnuEditCut");
inline const QString mnuEditCopy = QStringLiteral("mnuEditCopy");
inline const QString mnuEditPaste = QStringLiteral("mnuEditPaste");
inline const QString mnuEditSelectAll = QStringLiteral("mnuEditSelectAll");
inline const QString mnuEditBar2 = QStringLiteral("mnuEditBar2");
inline const QString mnuEditTimeDate = QStringLiteral("mnuEditTimeDate");
inline const QString mnuEditBar3 = QStringLiteral("mnuEditBar3");
inline const QString mnuEditFind = QStringLiteral("mnuEditFind");
inline const QString mnuEditReplace = QStringLiteral("mnuEditReplace");

// View menu.
inline const QString mnuViewFolderTree = QStringLiteral("mnuViewFolderTree");
inline const QString mnuViewPreview = QStringLiteral("mnuViewPreview");
inline const QString mnuViewToolbar = QStringLiteral("mnuViewToolbar");
inline const QString mnuViewStatusBar = QStringLiteral("mnuViewStatusBar");
inline const QString mnuViewBar1 = QStringLiteral("mnuViewBar1");
inline const QString mnuViewSetFont = QStringLiteral("mnuViewSetFont");
inline const QString mnuViewDecrease = QStringLiteral("mnuViewDecrease");
inline const QString mnuViewIncrease = QStringLiteral("mnuViewIncrease");
inline const QString mnuViewBar2 = QStringLiteral("mnuViewBar2");
// The text here is "mnuViewFavorite", while tbFavorite holds plain "Favorite". The two are
// different names and cannot stand in for each other in a lookup.
inline const QString mnuViewFavorite = QStringLiteral("mnuViewFavorite");
inline const QString mnuViewRefresh = QStringLiteral("mnuViewRefresh");
inline const QString mnuViewOptions = QStringLiteral("mnuViewOptions");

// Help menu.
inline const QString mnuHelpContents = QStringLiteral("mnuHelpContents");
inline const QString mnuHelpSearch = QStringLiteral("mnuHelpSearch");
inline const QString mnuHelpTechSupport = QStringLiteral("mnuHelpTechSupport");
inline const QString mnuHelpBar1 = QStringLiteral("mnuHelpBar1");
inline const QString mnuHelpAbout = QStringLiteral("mnuHelpAbout");

// Commands with a key and no menu item.
inline const QString keyNextFinding = QStringLiteral("keyNextFinding");

// Toolbar buttons, by key. Favorite is also the name of the one command the
// toolbar alone offers.
inline const QString tbNew = QStringLiteral("New");
// Button keys are bare words for MainView::toolButton(), while the mnu names go to
// MainView::menuItem(). Both parameters are plain QStrings, so the compiler does not notice a
// constant of one kind passed to the other.
inline const QString tbOpen = QStringLiteral("Open");
inline const QString tbSave = QStringLiteral("Save");
inline const QString tbDelete = QStringLiteral("Delete");
inline const QString tbProperties = QStringLiteral("Properties");
// This key has a space in it, unlike its identifier, and "Properties" alone is another button's
// key. A comparison has to use the full text.
inline const QString tbAgentProperties = QStringLiteral("Agent Properties");
inline const QString tbLog = QStringLiteral("Log");
inline const QString tbSend = QStringLiteral("Send");
// A key cannot be worked out from the menu name by cutting off a prefix: "Installed" stands beside
// mnuFileInstalledAgents, and "Log" beside mnuFileAgentLog.
inline const QString tbInstalled = QStringLiteral("Installed");
inline const QString tbCut = QStringLiteral("Cut");
inline const QString tbCopy = QStringLiteral("Copy");
inline const QString tbPaste = QStringLiteral("Paste");
// The word order is the reverse of mnuEditTimeDate, so the pair has to be matched explicitly.
inline const QString tbDateTime = QStringLiteral("DateTime");
inline const QString tbViewFolder = QStringLiteral("ViewFolder");
inline const QString tbViewPreview = QStringLiteral("ViewPreview");
inline const QString tbFavorite = QStringLiteral("Favorite");

} // namespace quillon::cmd
