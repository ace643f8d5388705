// SPDX-License-Identifier: Apache-2.0
#include "tools/sysinfo/sysinfowindow.h"

#include "ui/programicon.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quillon {

// Builds the window from the rows it is given: a two-column tree with one top-level item per
// section, above a Close button. The window is returned hidden and without a parent, so the caller
// shows it and sees to its deletion; the widgets inside belong to it.
QWidget *systemInfoWindow(const QList<InfoRow> &rows)
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("frmSysInfo"));
    window->setWindowTitle(QStringLiteral("Quillon System Information"));
    window->setWindowIcon(quillonIcon());
    auto *tree = new QTreeWidget(window);
    tree->setObjectName(QStringLiteral("treInfo"));
    tree->setAccessibleName(QStringLiteral("System information"));
    tree->setColumnCount(2);
    tree->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Value")});
    QTreeWidgetItem *section = nullptr;
    for (const InfoRow &row : rows) {
        // A new section starts whenever the name differs from the previous row's, so a section's
        // rows must be adjacent or its heading appears twice.
        if (!section || section->text(0) != row.section) {
            section = new QTreeWidgetItem(tree, {row.section});
            section->setExpanded(true);
        }
        new QTreeWidgetItem(section, {row.name, row.value});
    }
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
    // Close has the reject role in a button box, so its click arrives as `rejected`.
    QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QWidget::close);
    // A window of facts to look at and leave: Esc closes it, as a dialog.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(tree);
    layout->addWidget(buttons);
    window->resize(760, 480);
    return window;
}

} // namespace quillon
