// SPDX-License-Identifier: Apache-2.0
// What the browsing, editing and reporting code may use of the main window,
// without reaching into its internals: the two trees, the preview pane, the
// commands and their views by name, the status bar and the selection state. The main window
// implements it; tests use the real window.
#pragma once

#include "ui/scriptdocument.h"

#include <QString>

class QAction;
class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace quillon {

class Command;
class KeyedTree;

// The selection state of the main window.
struct SelectionState
{
    QString strEntryID;
    QString strStoreID;
    // What the preview pane holds, and whether it changed.
    ScriptDocument document;
    bool blnPreviewDirty() const { return document.isModified(); }
};

class MainView
{
public:
    virtual ~MainView() = default;

    virtual QWidget *window() = 0;
    virtual KeyedTree *tree() = 0;       // treOutl of frmMain
    virtual KeyedTree *pickerTree() = 0; // treOutl of frmFolder
    // The folder picker and its tree, handed in once by the code that
    // creates the picker (wireBrowse); the window closes it at shut-down.
    virtual void setPicker(QWidget *pickerWindow, KeyedTree *pickerTree)
    {
        (void)pickerWindow;
        (void)pickerTree;
    }
    virtual QPlainTextEdit *preview() = 0; // txtPreview
    virtual SelectionState &selection() = 0;

    // The commands by name (ui/commandnames.h): the subsystem that owns one
    // registers its procedure there, once.
    virtual Command *command(const QString &name) = 0;
    // A command's two views: its menu item by the command's name
    // (mnuFileSave ...; separators and menus are reached so too) and its
    // toolbar button by key ("Save" ...). They are enabled and disabled
    // separately; either runs the command's procedure.
    virtual QAction *menuItem(const QString &name) = 0;
    virtual QToolButton *toolButton(const QString &key) = 0;

    virtual void setCaption(const QString &caption) = 0;
    // Empty text shows "Ready"; wait appends ", please wait...".
    virtual void StatBar(const QString &text, bool wait = false) = 0;
    // A panel of its own in the status bar, beside the messages and the
    // line display (the script check's count).
    virtual void addStatusPanel(QWidget *panel) { (void)panel; }
    virtual void SetWaitCursor(bool on) = 0;
    virtual void setKeyPreview(bool on) = 0;
    virtual bool keyPreview() const = 0;
};

} // namespace quillon
