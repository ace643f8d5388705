// SPDX-License-Identifier: Apache-2.0
// A tree of keyed nodes, as the program's trees need it: add below a parent
// key, find by key, text, tag and image per node, full path joined by "\",
// children sorted by text, single or multiple selection, and a guard before
// a node is removed. Both the main tree and the folder picker's tree are
// KeyedTrees.
#pragma once

#include <QStringList>
#include <QTreeView>

namespace quillon {

class KeyedTreeModel;

class KeyedTree : public QTreeView
{
    Q_OBJECT
public:
    explicit KeyedTree(QWidget *parent = nullptr);
    ~KeyedTree() override;

    void clear();
    // False (nothing added) for a duplicate key or an unknown parent; an
    // empty parent key adds a top node.
    bool add(const QString &parentKey, const QString &key, const QString &text, int image,
             const QString &tag = {}, bool expanded = false);
    bool contains(const QString &key) const;
    int count() const;
    // Keys in the order nodes were added (1-based index as the tree counts).
    QString keyAt(int index) const;

    QString text(const QString &key) const;
    QString tag(const QString &key) const;
    void setTag(const QString &key, const QString &tag);
    void setText(const QString &key, const QString &text);
    int image(const QString &key) const; // 0 when there is no such node
    void setImage(const QString &key, int image);
    QString parentKey(const QString &key) const;
    QString fullPath(const QString &key) const;
    QStringList childKeys(const QString &key) const;
    void setExpanded(const QString &key, bool expanded);
    // The node's expanded flag, whether or not its branch is open on screen.
    bool isNodeExpanded(const QString &key) const;
    // True when every node above it is expanded, so it can be seen.
    bool isNodeShown(const QString &key) const;

    // Asks the guard (beforeNodeDelete) first; false when refused.
    bool remove(const QString &key);

    QString selectedKey() const; // the current node; empty when none
    void select(const QString &key);
    void ensureNodeVisible(const QString &key);
    void setMultiSelect(bool on);
    QStringList selectedKeys() const; // in the order the tree lists them

    // Redraw switch for bulk builds: while it is off nodes are added without
    // signals and children are sorted once when it is switched back on.
    void setRedraw(bool on);

    KeyedTreeModel *nodeModel() const { return m_model; }
    // The node's index in the model; invalid for an unknown key.
    QModelIndex indexOfKey(const QString &key) const;

Q_SIGNALS:
    void nodeClicked(const QString &key);
    void nodeDoubleClicked(const QString &key);
    void keyReleased(int key, Qt::KeyboardModifiers modifiers);
    void rightButtonReleased(const QPoint &globalPos);
    void focusChanged(bool in);
    // Set *cancel to refuse the removal.
    void beforeNodeDelete(const QString &key, bool *cancel);
    // After a removal that the guard allowed.
    void nodeRemoved(const QString &key);

private:
    // Where a pop-up asked for from the keyboard appears: below the
    // selected node, or at the top of the tree when there is none.
    QPoint popupPosition() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    int idOf(const QString &key) const;
    void onExpanded(const QModelIndex &index);
    void onCollapsed(const QModelIndex &index);
    // Opens, on screen, every branch below `id` whose expanded flag is set.
    void openFlaggedBelow(int id);
    void applyPending();

    KeyedTreeModel *m_model;
    bool m_redraw = true;
    bool m_quiet = false;     // selection changed by the program, not the user
    bool m_cascading = false; // opening flagged branches
    QString m_pendingCurrent; // selections and scrolls asked for while redraw is off
    QString m_pendingScroll;
    QList<int> m_pressedKeys;
};

} // namespace quillon
