// SPDX-License-Identifier: Apache-2.0
// Node store and item model of the keyed trees.
#include "browse/keyedtreemodel.h"

#include "browse/imagelist.h"

#include <algorithm>

namespace quillon {

namespace {

// Children are listed ascending by text, ignoring case, so that "sales" and
// "Sales" stand together; equal texts keep the order they were added in.
bool textBefore(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

} // namespace

KeyedTreeModel::KeyedTreeModel(QObject *parent) : QAbstractItemModel(parent)
{
    // Slot 0 is taken by the invisible top node, so a node's id is its index in m_nodes and real
    // ids start at 1.
    m_nodes.emplace_back(); // kTop
}

void KeyedTreeModel::beginBulk()
{
    // Bulk builds don't nest: a second call does nothing, and the first endBulk closes the build.
    if (m_bulk)
        return;
    beginResetModel();
    m_bulk = true;
}

void KeyedTreeModel::endBulk()
{
    if (!m_bulk)
        return;
    // Sorted before the reset ends, so views read the final order. An id can be listed twice if a
    // query sorted its children in mid-build and more were added; the cleared flag makes the
    // second visit return at once.
    for (int id : m_unsorted)
        sortChildren(id);
    m_unsorted.clear();
    // A build appends to these as it goes; what it leaves stays as it is
    // until the next build, so the room it grew for is given back.
    m_nodes.shrink_to_fit();
    m_childLists.shrink_to_fit();
    // Cleared before endResetModel, so a slot that changes nodes on the reset signal gets the
    // normal row and data signals.
    m_bulk = false;
    endResetModel();
}

void KeyedTreeModel::clear()
{
    // In a bulk build the reset is already open, and endBulk closes it.
    if (!m_bulk)
        beginResetModel();
    m_nodes.clear();
    m_nodes.emplace_back();
    m_childLists.clear();
    m_unsorted.clear();
    m_byKey.clear();
    // Drops only this model's hold on the table; a model that shares it keeps finding its own
    // nodes.
    m_sharedKeys.reset();
    m_tags.assign(1, QString());
    m_order.clear();
    m_orderValid = false;
    m_lastTag = 0;
    m_dead = 0;
    if (!m_bulk)
        endResetModel();
}

void KeyedTreeModel::copyNodesFrom(KeyedTreeModel &other)
{
    if (&other == this)
        return;
    if (!m_bulk)
        beginResetModel();
    // The other model's own keys move into the table both share from now.
    if (!other.m_byKey.isEmpty()) {
        if (other.m_sharedKeys) {
            // The shared table is const and a model copied earlier may still hold it, so the new
            // keys go into a copy that replaces it here.
            KeyTable merged = *other.m_sharedKeys;
            const auto keyOf = [&other](int id) -> const QString & { return other.keyOfId(id); };
            for (int id : other.m_byKey.ids())
                merged.insert(other.keyOfId(id), id, keyOf);
            other.m_sharedKeys = std::make_shared<const KeyTable>(std::move(merged));
        } else {
            other.m_sharedKeys = std::make_shared<const KeyTable>(std::move(other.m_byKey));
        }
        other.m_byKey = KeyTable();
    }
    // The whole vector is copied, dead nodes included, so each id means the same node in both
    // models and the shared table's ids fit both.
    m_nodes = other.m_nodes;
    m_childLists = other.m_childLists;
    m_byKey.clear();
    m_sharedKeys = other.m_sharedKeys;
    m_tags = other.m_tags;
    m_order.clear();
    m_orderValid = false;
    m_lastTag = other.m_lastTag;
    m_dead = other.m_dead;
    // What the other model has still to sort, this one sorts for itself
    // when its own bulk build ends, or now.
    m_unsorted.clear();
    // Rebuilt from the flags, starting at 0 because the top node's children may need sorting too.
    for (size_t id = 0; id < m_nodes.size(); ++id)
        if (m_nodes[id].unsorted)
            m_unsorted.push_back(int(id));
    if (!m_bulk) {
        for (int id : m_unsorted)
            sortChildren(id);
        m_unsorted.clear();
        endResetModel();
    }
}

const QString &KeyedTreeModel::keyOfId(int id) const
{
    static const QString none;
    return id > 0 && id < int(m_nodes.size()) ? m_nodes[size_t(id)].key : none;
}

int KeyedTreeModel::find(const QString &key) const
{
    const auto keyOf = [this](int id) -> const QString & { return keyOfId(id); };
    // Own keys come first: a copied node that was removed and then added again under the same key
    // is live here, while the shared table still leads to the dead one.
    if (const int own = m_byKey.find(key, keyOf); own >= 0)
        return own;
    if (m_sharedKeys) {
        const int shared = m_sharedKeys->find(key, keyOf);
        if (shared >= 0 && m_nodes[size_t(shared)].alive)
            return shared;
    }
    return -1;
}

const QList<int> &KeyedTreeModel::kidsOf(int id) const
{
    static const QList<int> none;
    const int kids = m_nodes[size_t(id)].kids;
    return kids < 0 ? none : m_childLists[size_t(kids)];
}

QList<int> &KeyedTreeModel::kidsFor(int id)
{
    Node &node = m_nodes[size_t(id)];
    // Adding a list can move the others in memory, so a reference from kidsOf, children or kidsFor
    // must not be kept across an add.
    if (node.kids < 0) {
        node.kids = int(m_childLists.size());
        m_childLists.emplace_back();
    }
    return m_childLists[size_t(node.kids)];
}

int KeyedTreeModel::tagIndex(const QString &tag)
{
    // Tries the tag used last, then searches the list from the start, which is cheap only while
    // there are few different tags. A tag no node uses any more stays listed until clear or
    // copyNodesFrom.
    if (m_tags[size_t(m_lastTag)] == tag)
        return m_lastTag;
    const auto at = std::find(m_tags.begin(), m_tags.end(), tag);
    if (at != m_tags.end())
        return m_lastTag = int(at - m_tags.begin());
    m_tags.push_back(tag);
    return m_lastTag = int(m_tags.size()) - 1;
}

int KeyedTreeModel::add(int parentId, const QString &key, const QString &text, int image,
                        const QString &tag, bool expanded)
{
    if (key.isEmpty() || find(key) >= 0)
        return -1;
    // valid() refuses kTop, so the top is let through by its own test.
    if (parentId != kTop && !valid(parentId))
        return -1;

    Node node;
    node.key = key;
    node.text = text;
    node.tag = tagIndex(tag);
    node.parent = parentId;
    node.image = qint16(image);
    node.expanded = expanded;

    const int id = int(m_nodes.size());
    const auto keyOf = [this](int at) -> const QString & { return keyOfId(at); };
    if (m_bulk) {
        QList<int> &siblings = kidsFor(parentId);
        Node &parent = m_nodes[parentId];
        node.row = int(siblings.size());
        // A single child is in order already, so the parent is flagged at its second child; a
        // third finds the flag set and doesn't list the parent again.
        if (!siblings.isEmpty() && !parent.unsorted) {
            parent.unsorted = true;
            m_unsorted.push_back(parentId);
        }
        siblings.append(id);
        m_nodes.push_back(std::move(node));
        // Inserted once the node is stored, so that keyOf can already answer for the new id. The
        // key is read from the stored node because the local one has been moved from.
        m_byKey.insert(m_nodes.back().key, id, keyOf);
        m_orderValid = false;
        return id;
    }
    // The arguments may refer into the node vector; nothing below reads them.
    sortChildren(parentId);
    const int row = sortedPosition(parentId, node.text);
    // Announced while the store is still unchanged, as Qt requires. For a top node indexOfId gives
    // the invalid index, which Qt takes as the root.
    beginInsertRows(indexOfId(parentId), row, row);
    node.row = row;
    m_nodes.push_back(std::move(node));
    kidsFor(parentId).insert(row, id);
    renumber(parentId, row + 1);
    m_byKey.insert(m_nodes.back().key, id, keyOf);
    m_orderValid = false;
    endInsertRows();
    return id;
}

void KeyedTreeModel::remove(int id)
{
    if (!valid(id))
        return;
    const int parentId = m_nodes[id].parent;
    // Rows are right only after the pending sort, and the row read next decides which child is
    // taken out.
    sortChildren(parentId);
    const int row = m_nodes[id].row;
    if (!m_bulk)
        beginRemoveRows(indexOfId(parentId), row, row);
    kidsFor(parentId).removeAt(row);
    renumber(parentId, row);
    bury(id);
    m_orderValid = false;
    if (!m_bulk)
        endRemoveRows();
}

void KeyedTreeModel::bury(int id)
{
    // Walks the branch with its own stack instead of recursion, so depth costs no call stack.
    // Nodes are only marked dead and keep their slots, so the ids of the others never shift.
    std::vector<int> pending{id};
    while (!pending.empty()) {
        const int next = pending.back();
        pending.pop_back();
        Node &node = m_nodes[next];
        if (node.kids >= 0) {
            QList<int> &kids = m_childLists[size_t(node.kids)];
            for (int child : kids)
                pending.push_back(child);
            kids.clear();
        }
        node.alive = false;
        m_byKey.remove(node.key, [this](int at) -> const QString & { return keyOfId(at); });
        ++m_dead;
    }
}

int KeyedTreeModel::idAt(int index) const
{
    // While no node has died, ids run 1, 2, 3 in the order added and the index is the id. With ids
    // 1 to 4 and 2 dead, m_order is {1, 3, 4} and index 2 gives id 3.
    if (m_dead == 0)
        return (index >= 1 && index < int(m_nodes.size())) ? index : -1;
    if (!m_orderValid) {
        m_order.clear();
        for (int id = 1; id < int(m_nodes.size()); ++id)
            if (m_nodes[id].alive)
                m_order.push_back(id);
        m_orderValid = true;
    }
    return (index >= 1 && index <= int(m_order.size())) ? m_order[index - 1] : -1;
}

const QList<int> &KeyedTreeModel::children(int id) const
{
    sortChildren(id);
    return kidsOf(id);
}

void KeyedTreeModel::sortChildren(int id) const
{
    Node &node = m_nodes[id];
    if (!node.unsorted)
        return;
    node.unsorted = false;
    // The flag is set only on a node that has children, so kids is not -1 here.
    QList<int> &kids = m_childLists[size_t(node.kids)];
    std::stable_sort(kids.begin(), kids.end(), [this](int a, int b) {
        return textBefore(m_nodes[a].text, m_nodes[b].text);
    });
    renumber(id, 0);
}

void KeyedTreeModel::renumber(int id, int from) const
{
    const QList<int> &kids = kidsOf(id);
    for (int row = from; row < kids.size(); ++row)
        m_nodes[kids[row]].row = row;
}

int KeyedTreeModel::sortedPosition(int parentId, const QString &text) const
{
    const QList<int> &kids = kidsOf(parentId);
    // Finds the place after equal texts: "Sales" added to "Apple", "sales", "Zoo" gets row 2, and
    // add then renumbers "Zoo" to 3.
    const auto at = std::upper_bound(kids.begin(), kids.end(), text, [this](const QString &t, int id) {
        return textBefore(t, m_nodes[id].text);
    });
    return int(at - kids.begin());
}

void KeyedTreeModel::setText(int id, const QString &text)
{
    if (!valid(id))
        return;
    m_nodes[id].text = text;
    changed(id, Qt::DisplayRole);
}

void KeyedTreeModel::setTag(int id, const QString &tag)
{
    if (!valid(id))
        return;
    m_nodes[id].tag = tagIndex(tag);
    changed(id, TagRole);
}

void KeyedTreeModel::setImage(int id, int image)
{
    if (!valid(id))
        return;
    m_nodes[id].image = qint16(image);
    changed(id, Qt::DecorationRole);
}

void KeyedTreeModel::changed(int id, int role)
{
    // The reset that ends the bulk build makes views read everything again.
    if (m_bulk)
        return;
    const QModelIndex at = indexOfId(id);
    Q_EMIT dataChanged(at, at, {role});
}

QModelIndex KeyedTreeModel::indexOfId(int id) const
{
    if (!valid(id))
        return {};
    sortChildren(m_nodes[id].parent);
    // The index carries the node id, which stays the same when rows shift.
    return createIndex(m_nodes[id].row, 0, quintptr(id));
}

int KeyedTreeModel::idOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return kTop;
    const int id = int(index.internalId());
    return valid(id) ? id : kTop;
}

QModelIndex KeyedTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0))
        return {};
    const int parentId = idOf(parent);
    // A valid index that resolves to kTop belongs to a dead node or another model; without this
    // test it would list the top nodes as its children. rowCount does the same.
    if (parent.isValid() && parentId == kTop)
        return {};
    const QList<int> &kids = children(parentId);
    if (row >= kids.size())
        return {};
    return createIndex(row, 0, quintptr(kids[row]));
}

QModelIndex KeyedTreeModel::parent(const QModelIndex &child) const
{
    const int id = idOf(child);
    if (id == kTop)
        return {};
    return indexOfId(m_nodes[id].parent);
}

int KeyedTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const int id = idOf(parent);
    if (parent.isValid() && id == kTop)
        return 0;
    // A count doesn't depend on order, so no sort is started here.
    return int(kidsOf(id).size());
}

int KeyedTreeModel::columnCount(const QModelIndex &parent) const
{
    return (parent.isValid() && parent.column() != 0) ? 0 : 1;
}

bool KeyedTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant KeyedTreeModel::data(const QModelIndex &index, int role) const
{
    const int id = idOf(index);
    if (id == kTop)
        return {};
    const Node &node = m_nodes[id];
    switch (role) {
    case Qt::DisplayRole:
        return node.text;
    case Qt::DecorationRole:
        return ImageList::instance().icon(node.image);
    case KeyRole:
        return node.key;
    case TagRole:
        return m_tags[size_t(node.tag)];
    case ImageRole:
        return int(node.image);
    default:
        return {};
    }
}

Qt::ItemFlags KeyedTreeModel::flags(const QModelIndex &index) const
{
    if (idOf(index) == kTop)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace quillon
