// SPDX-License-Identifier: Apache-2.0
// A stand-in main window for the browsing suites: the real tree, preview,
// commands, menus and toolbar built from the window's command table, and a
// record of what the status bar, the caption and the wait cursor were told.
// The parts of the real window that belong to other subsystems (layout,
// settings, the preview's editing) are left out; the two View switches
// only show and hide their pane.
#pragma once

#include "shell/commandcollection.h"
#include "ui/appglobals.h"
#include "ui/mainview.h"

#include <QHash>
#include <QMenuBar>
#include <QStringList>
#include <QWidget>
#include <memory>

class QPlainTextEdit;

namespace quillon {

class Browser;
class StoreFixture;

class BrowseTestView : public QWidget, public MainView
{
    Q_OBJECT
public:
    BrowseTestView();
    ~BrowseTestView() override;

    // Logs on to the fixture's profile (session, events object, mail client)
    // and wires the browsing commands as the main window does.
    void logOn();
    AppGlobals &globals() { return m_globals; }
    Browser &browser() { return *m_browser; }
    QWidget *picker() const { return m_picker; }

    QStringList statusTexts;
    QString caption;
    int waitCursorOn = 0;
    int waitCursorOff = 0;

    QWidget *window() override { return this; }
    KeyedTree *tree() override { return m_tree; }
    KeyedTree *pickerTree() override { return m_pickerTree; }
    QPlainTextEdit *preview() override { return m_preview; }
    SelectionState &selection() override { return m_selection; }
    Command *command(const QString &name) override { return m_commands.command(name); }
    QAction *menuItem(const QString &name) override { return m_commands.menuItem(name); }
    QToolButton *toolButton(const QString &key) override { return m_commands.toolButton(key); }
    void setPicker(QWidget *pickerWindow, KeyedTree *pickerTree) override;
    void setCaption(const QString &text) override { caption = text; }
    void StatBar(const QString &text, bool wait = false) override;
    void SetWaitCursor(bool on) override { ++(on ? waitCursorOn : waitCursorOff); }
    void setKeyPreview(bool on) override { m_keyPreview = on; }
    bool keyPreview() const override { return m_keyPreview; }

    QStringList enabledMenuItems(const QStringList &names) const;
    QStringList enabledToolButtons(const QStringList &keys) const;

private:
    AppGlobals m_globals;
    SelectionState m_selection;
    QMenuBar *m_menuBar;
    KeyedTree *m_tree;
    QPlainTextEdit *m_preview;
    QWidget *m_picker = nullptr;
    KeyedTree *m_pickerTree = nullptr;
    Browser *m_browser = nullptr;
    CommandCollection m_commands;
    bool m_keyPreview = false;
};

} // namespace quillon
