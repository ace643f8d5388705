// SPDX-License-Identifier: Apache-2.0
// The parts of the main window that building the trees, selecting a node
// and saving a script touch: both trees and the preview pane, with no menu,
// toolbar or status bar.
#pragma once

#include "ui/mainview.h"

#include <QWidget>

namespace quillon::bench {

class BenchView : public QWidget, public MainView
{
public:
    BenchView();
    ~BenchView() override;

    QWidget *window() override { return this; }
    KeyedTree *tree() override { return m_tree; }
    KeyedTree *pickerTree() override { return m_picker; }
    QPlainTextEdit *preview() override { return m_preview; }
    SelectionState &selection() override { return m_selection; }
    Command *command(const QString &) override { return nullptr; }
    QAction *menuItem(const QString &) override { return nullptr; }
    QToolButton *toolButton(const QString &) override { return nullptr; }
    void setCaption(const QString &) override {}
    void StatBar(const QString &, bool) override {}
    void SetWaitCursor(bool) override {}
    void setKeyPreview(bool) override {}
    bool keyPreview() const override { return false; }

private:
    KeyedTree *m_tree;
    KeyedTree *m_picker;
    QPlainTextEdit *m_preview;
    SelectionState m_selection;
};

} // namespace quillon::bench
