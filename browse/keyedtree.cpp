// SPDX-License-Identifier: Apache-2.0
// The keyed tree view. Nodes carry an expanded flag of their own, kept while
// their parent is collapsed; the view is told only about branches
// that can actually be seen, and a branch opened later opens its flagged
// sub-branches in one layout pass. That keeps a rebuild of a large store
// from creating one expanded-state entry per folder up front.
#include "browse/keyedtree.h"

#include "browse/keyedtreemodel.h"

#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <utility>

namespace quillon {

// Shows a tree whose nodes callers name by string keys; the model turns a key into an integer id
// and an id into the index the view needs. setRedraw(false) starts a bulk phase in which
// expansion, selection and scrolling are only noted, and setRedraw(true) carries them out. Moves
// of the current node by the user come out as nodeClicked, while m_quiet mutes the moves made by
// code. m_cascading keeps the view's expanded signal from starting another descent while branches
// are being opened.
KeyedTree::KeyedTree(QWidget *parent) : QTreeView(parent), m_model(new KeyedTreeModel(this))
{
    setModel(m_model);
    setHeaderHidden(true);
    // Lets the view measure one row and use its height for the rest, which holds only while the
    // rows are equally high.
    setUniformRowHeights(true);
    // A double click is reported through nodeDoubleClicked and must not open or close the branch
    // as well.
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    connect(this, &QTreeView::expanded, this, &KeyedTree::onExpanded);
    connect(this, &QTreeView::collapsed, this, &KeyedTree::onCollapsed);
}

KeyedTree::~KeyedTree() = default;

// Negative for an unknown key, which the callers test before they use the id.
int KeyedTree::idOf(const QString &key) const
{
    return m_model->find(key);
}

QModelIndex KeyedTree::indexOfKey(const QString &key) const
{
    const int id = idOf(key);
    return id < 0 ? QModelIndex() : m_model->indexOfId(id);
}

void KeyedTree::clear()
{
    // Noted requests name nodes that are about to go, so they are dropped with them.
    m_pendingCurrent.clear();
    m_pendingScroll.clear();
    m_model->clear();
}

bool KeyedTree::add(const QString &parentKey, const QString &key, const QString &text, int image,
                    const QString &tag, bool expanded)
{
    int parentId = KeyedTreeModel::kTop;
    // An empty parent key means the top level; an unknown one is refused and nothing is added.
    if (!parentKey.isEmpty()) {
        parentId = idOf(parentKey);
        if (parentId < 0)
            return false;
    }
    const int id = m_model->add(parentId, key, text, image, tag, expanded);
    if (id < 0)
        return false;
    // Only the first child triggers this; with a second one size() is 2 and the step is skipped.
    // In a bulk phase it is left to openFlaggedBelow().
    if (m_redraw && parentId != KeyedTreeModel::kTop && m_model->expandedFlag(parentId)
        && m_model->children(parentId).size() == 1) {
        // A flagged node opens once it has something to show.
        QTreeView::expand(m_model->indexOfId(parentId));
    }
    return true;
}

bool KeyedTree::contains(const QString &key) const
{
    return idOf(key) >= 0;
}

int KeyedTree::count() const
{
    return m_model->nodeCount();
}

QString KeyedTree::keyAt(int index) const
{
    const int id = m_model->idAt(index);
    return id < 0 ? QString() : m_model->key(id);
}

QString KeyedTree::text(const QString &key) const
{
    const int id = idOf(key);
    return id < 0 ? QString() : m_model->text(id);
}

QString KeyedTree::tag(const QString &key) const
{
    const int id = idOf(key);
    return id < 0 ? QString() : m_model->tag(id);
}

void KeyedTree::setTag(const QString &key, const QString &tag)
{
    const int id = idOf(key);
    if (id >= 0)
        m_model->setTag(id, tag);
}

void KeyedTree::setText(const QString &key, const QString &text)
{
    const int id = idOf(key);
    if (id >= 0)
        m_model->setText(id, text);
}

int KeyedTree::image(const QString &key) const
{
    const int id = idOf(key);
    return id < 0 ? 0 : m_model->image(id);
}

void KeyedTree::setImage(const QString &key, int image)
{
    const int id = idOf(key);
    if (id >= 0)
        m_model->setImage(id, image);
}

QString KeyedTree::parentKey(const QString &key) const
{
    const int id = idOf(key);
    if (id < 0)
        return {};
    const int parentId = m_model->parentId(id);
    // A top-level node gives an empty key, the same value add() takes for the top level. An
    // unknown key gives it too, so the result alone does not prove that the node exists.
    return parentId == KeyedTreeModel::kTop ? QString() : m_model->key(parentId);
}

QString KeyedTree::fullPath(const QString &key) const
{
    int id = idOf(key);
    if (id < 0)
        return {};
    QStringList parts;
    // Climbs from the node to the top and puts each text in front: for C below B below A the
    // result is A\B\C.
    for (; id != KeyedTreeModel::kTop; id = m_model->parentId(id))
        parts.prepend(m_model->text(id));
    return parts.join(QLatin1Char('\\'));
}

QStringList KeyedTree::childKeys(const QString &key) const
{
    const int id = idOf(key);
    if (id < 0)
        return {};
    QStringList keys;
    for (int child : m_model->children(id))
        keys.append(m_model->key(child));
    return keys;
}

void KeyedTree::setExpanded(const QString &key, bool expanded)
{
    const int id = idOf(key);
    if (id < 0)
        return;
    // The flag is stored even in a bulk phase, when the view is left alone; setRedraw(true) later
    // opens the branch from it.
    m_model->setExpandedFlag(id, expanded);
    if (m_redraw)
        QTreeView::setExpanded(m_model->indexOfId(id), expanded);
}

bool KeyedTree::isNodeExpanded(const QString &key) const
{
    const int id = idOf(key);
    return id >= 0 && m_model->expandedFlag(id);
}

bool KeyedTree::isNodeShown(const QString &key) const
{
    int id = idOf(key);
    if (id < 0)
        return false;
    // Starts at the parent, since a node's own flag says nothing about whether it is seen itself.
    // The answer comes from the flags, so it holds in a bulk phase too, and it does not mean the
    // node is scrolled into view.
    for (id = m_model->parentId(id); id != KeyedTreeModel::kTop; id = m_model->parentId(id))
        if (!m_model->expandedFlag(id))
            return false;
    return true;
}

bool KeyedTree::remove(const QString &key)
{
    const int id = idOf(key);
    if (id < 0)
        return false;
    bool cancel = false;
    // Listeners are asked before anything changes, so a veto leaves the tree as it was.
    Q_EMIT beforeNodeDelete(key, &cancel);
    if (cancel)
        return false;
    // In a bulk phase selectedKey() answers from this field, which must not go on naming a removed
    // node.
    if (m_pendingCurrent == key)
        m_pendingCurrent.clear();
    m_quiet = true; // the view moves the current node; that is no user's click
    m_model->remove(id);
    m_quiet = false;
    // Sent after the removal: a listener gets the key but can no longer look the node up.
    Q_EMIT nodeRemoved(key);
    return true;
}

QString KeyedTree::selectedKey() const
{
    // In a bulk phase this is the key last given to select(), or empty if there was none; the
    // view's own current node is not consulted.
    if (!m_redraw)
        return m_pendingCurrent;
    const int id = m_model->idOf(currentIndex());
    return id == KeyedTreeModel::kTop ? QString() : m_model->key(id);
}

void KeyedTree::select(const QString &key)
{
    if (!contains(key))
        return;
    if (!m_redraw) {
        m_pendingCurrent = key;
        return;
    }
    // No nodeClicked follows from a selection made here, so a caller that wants the click's
    // handling must run it itself.
    m_quiet = true;
    selectionModel()->setCurrentIndex(indexOfKey(key), QItemSelectionModel::ClearAndSelect);
    m_quiet = false;
}

void KeyedTree::ensureNodeVisible(const QString &key)
{
    const int id = idOf(key);
    if (id < 0)
        return;
    if (!m_redraw) {
        m_pendingScroll = key;
        return;
    }
    // The ancestors are listed from the outermost inwards, so each branch is opened only after the
    // one that contains it.
    QList<int> above;
    for (int p = m_model->parentId(id); p != KeyedTreeModel::kTop; p = m_model->parentId(p))
        above.prepend(p);
    for (int p : above) {
        m_model->setExpandedFlag(p, true);
        QTreeView::expand(m_model->indexOfId(p));
    }
    // Runs a postponed layout now, so that scrollTo() works with the row positions after the
    // expansions.
    executeDelayedItemsLayout();
    scrollTo(m_model->indexOfId(id));
}

void KeyedTree::setMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                        : QAbstractItemView::SingleSelection);
}

QStringList KeyedTree::selectedKeys() const
{
    if (!selectionModel())
        return {};
    // Order by position in the listed tree: the rows from the top down.
    QList<QPair<QList<int>, int>> picked;
    for (const QModelIndex &index : selectionModel()->selectedIndexes()) {
        int id = m_model->idOf(index);
        // Whole rows are selected, so a row counts only through its first column and its key
        // cannot appear twice.
        if (id == KeyedTreeModel::kTop || index.column() != 0)
            continue;
        // The row numbers from the top down to the node form its sort key, compared number by
        // number. {0, 2} comes before {0, 2, 1}, and both before {1}, so a parent precedes its
        // children as on screen.
        QList<int> rows;
        for (QModelIndex at = index; at.isValid(); at = at.parent())
            rows.prepend(at.row());
        picked.append({rows, id});
    }
    std::sort(picked.begin(), picked.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList keys;
    for (const auto &entry : picked)
        keys.append(m_model->key(entry.second));
    return keys;
}

void KeyedTree::setRedraw(bool on)
{
    // Calls do not nest: a repeated false changes nothing, and a single true ends the bulk phase.
    if (on == m_redraw)
        return;
    if (!on) {
        m_redraw = false;
        setUpdatesEnabled(false);
        m_model->beginBulk();
        return;
    }
    // The order matters. The model must be complete before indexes are used, and m_redraw must be
    // true before applyPending(), or select() and ensureNodeVisible() would merely note their
    // requests again. Painting comes back last, so the steps between are not shown.
    m_model->endBulk();
    m_redraw = true;
    openFlaggedBelow(KeyedTreeModel::kTop);
    applyPending();
    setUpdatesEnabled(true);
}

void KeyedTree::applyPending()
{
    // Both fields are emptied before use. The scroll request comes second because changing the
    // current node can scroll the view too, and the explicit request should win.
    const QString current = std::exchange(m_pendingCurrent, {});
    const QString scroll = std::exchange(m_pendingScroll, {});
    if (!current.isEmpty())
        select(current);
    if (!scroll.isEmpty())
        ensureNodeVisible(scroll);
}

void KeyedTree::openFlaggedBelow(int id)
{
    // Each expand() below makes the view signal onExpanded(), which returns at once while this is
    // set. The former value is put back at the end, so an inner call does not end an outer
    // cascade.
    const bool wasCascading = std::exchange(m_cascading, true);
    bool layoutScheduled = false;
    std::vector<int> pending{id};
    while (!pending.empty()) {
        const int next = pending.back();
        pending.pop_back();
        for (int child : m_model->children(next)) {
            // A closed or childless node is not descended into. If A is flagged, B below it is
            // not, and C below B is, then A opens now and C waits until B is opened.
            if (!m_model->expandedFlag(child) || m_model->children(child).isEmpty())
                continue;
            const QModelIndex at = m_model->indexOfId(child);
            if (isExpanded(at))
                continue; // its own flagged branches were opened with it
            if (!layoutScheduled) {
                // One layout pass for the lot instead of one per branch.
                scheduleDelayedItemsLayout();
                layoutScheduled = true;
            }
            QTreeView::expand(at);
            pending.push_back(child);
        }
    }
    m_cascading = wasCascading;
}

void KeyedTree::onExpanded(const QModelIndex &index)
{
    // The running cascade opens only branches already flagged and visits their children itself.
    if (m_cascading)
        return;
    const int id = m_model->idOf(index);
    if (id == KeyedTreeModel::kTop)
        return;
    m_model->setExpandedFlag(id, true);
    openFlaggedBelow(id);
}

void KeyedTree::onCollapsed(const QModelIndex &index)
{
    const int id = m_model->idOf(index);
    // Only this node's flag is cleared. Those below it stay, so reopening the branch brings back
    // its open sub-branches.
    if (id != KeyedTreeModel::kTop)
        m_model->setExpandedFlag(id, false);
}

void KeyedTree::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    // Moves made by code and those during a bulk phase are silent; what is left is the user's, by
    // mouse or by keyboard.
    if (m_quiet || !m_redraw)
        return;
    const int id = m_model->idOf(current);
    if (id != KeyedTreeModel::kTop)
        Q_EMIT nodeClicked(m_model->key(id));
}

void KeyedTree::keyPressEvent(QKeyEvent *event)
{
    // The keyboard's way to the pop-up menu: the Menu key or Shift+F10 show
    // it at the selected node, as the right button shows it at the pointer.
    if (event->key() == Qt::Key_Menu
        || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        event->accept();
        Q_EMIT rightButtonReleased(popupPosition());
        return;
    }
    if (event->key() == Qt::Key_V && (event->modifiers() & Qt::ControlModifier)) {
        event->accept(); // the tree never receives a paste
        return;
    }
    // Notes a held key once, so that its release can be matched to a press the tree received.
    if (!event->isAutoRepeat() && !m_pressedKeys.contains(event->key()))
        m_pressedKeys.append(event->key());
    QTreeView::keyPressEvent(event);
}

// Reports one release per noted press: removeOne() succeeds only for a key on the list, and the
// releases of auto-repeat leave it there until the key really comes up.
void KeyedTree::keyReleaseEvent(QKeyEvent *event)
{
    // A key whose press went to a menu shortcut instead has run its command
    // already; only keys the tree itself received count as released here.
    if (!event->isAutoRepeat() && m_pressedKeys.removeOne(event->key()))
        Q_EMIT keyReleased(event->key(), event->modifiers());
    QTreeView::keyReleaseEvent(event);
}

void KeyedTree::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->accept(); // the right button leaves the selection alone
        return;
    }
    // Read before the base class handles the press, which may move the current node. A press that
    // moves it has already sent nodeClicked through currentChanged(), so only an unchanged node is
    // reported below. The visualRect() test leaves out the indentation with the branch arrow,
    // where a press opens or closes the branch.
    const QModelIndex before = currentIndex();
    QTreeView::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    const QModelIndex hit = indexAt(pos);
    if (event->button() == Qt::LeftButton && hit.isValid() && hit == before
        && hit == currentIndex() && visualRect(hit).contains(pos)) {
        // Clicking the selected node again is a node click all the same.
        Q_EMIT nodeClicked(m_model->key(m_model->idOf(hit)));
    }
}

QPoint KeyedTree::popupPosition() const
{
    // The menu opens at the node's lower edge, one row height in from its left. When the current
    // node has no visible rectangle, the viewport's top left corner is used.
    const QRect node = visualRect(currentIndex());
    const QPoint local = node.isValid() ? QPoint(node.left() + node.height(), node.bottom())
                                        : QPoint(0, 0);
    return viewport()->mapToGlobal(local);
}

void KeyedTree::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        Q_EMIT rightButtonReleased(event->globalPosition().toPoint());
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void KeyedTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // A double click on a node the selection did not move to (its move was
    // refused) is no double click on the node that stayed selected.
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (hit.isValid() && hit.siblingAtColumn(0) != currentIndex().siblingAtColumn(0))
        return;
    // A double click on empty space gets here too, as hit is then invalid, and reports the
    // selected node, or an empty key if there is none.
    Q_EMIT nodeDoubleClicked(selectedKey());
}

void KeyedTree::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    Q_EMIT focusChanged(true);
}

// A key still held when the focus leaves must not stay on the list, or a later release that
// reaches the tree would count as its own.
void KeyedTree::focusOutEvent(QFocusEvent *event)
{
    m_pressedKeys.clear(); // their releases will go elsewhere
    QTreeView::focusOutEvent(event);
    Q_EMIT focusChanged(false);
}

} // namespace quillon
