// SPDX-License-Identifier: Apache-2.0
// The node store behind a KeyedTree: nodes live in one vector, found by key
// through a hash, and the item model reads them directly. A mirror tree
// copied from another shares its key table for the nodes it copied. A rebuild of a
// hundred thousand folders must stay cheap, so a bulk build (redraw off)
// appends without signals and without sorting; children are sorted by text
// once when the build ends. Outside a bulk build every change is announced
// to the views with the narrow signals.
#pragma once

#include "platform/keytable.h"

#include <QAbstractItemModel>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace quillon {

class KeyedTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Roles { KeyRole = Qt::UserRole + 1, TagRole, ImageRole };

    // Id of the invisible node above the top nodes; never a real node.
    static constexpr int kTop = 0;

    explicit KeyedTreeModel(QObject *parent = nullptr);

    // Bulk build: no signals until it ends, children sorted at the end.
    void beginBulk();
    void endBulk();
    bool inBulk() const { return m_bulk; }

    void clear();
    // Makes this model a copy of `other`'s nodes, for a mirror tree filled
    // from the same build: texts, keys and tags are shared, not copied, and
    // both models then find the copied nodes through one key table.
    void copyNodesFrom(KeyedTreeModel &other);
    // Node id, or -1 for a duplicate key, an empty key or a dead parent.
    int add(int parentId, const QString &key, const QString &text, int image, const QString &tag,
            bool expanded);
    // Removes the node and everything below it.
    void remove(int id);

    int find(const QString &key) const;
    int nodeCount() const { return int(m_nodes.size()) - 1 - m_dead; }
    // The id of the index-th live node in the order they were added (1-based).
    int idAt(int index) const;

    const QString &key(int id) const { return m_nodes[id].key; }
    const QString &text(int id) const { return m_nodes[id].text; }
    const QString &tag(int id) const { return m_tags[size_t(m_nodes[id].tag)]; }
    int image(int id) const { return m_nodes[id].image; }
    int parentId(int id) const { return m_nodes[id].parent; }
    bool expandedFlag(int id) const { return m_nodes[id].expanded; }
    // Children in display order (sorted by text).
    const QList<int> &children(int id) const;

    void setText(int id, const QString &text);
    void setTag(int id, const QString &tag);
    void setImage(int id, int image);
    void setExpandedFlag(int id, bool expanded) { m_nodes[id].expanded = expanded; }

    QModelIndex indexOfId(int id) const;
    // kTop for an invalid index.
    int idOf(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    // A tree holds a handful of different tags (one per store), so a node
    // keeps the index of its tag in m_tags; and most nodes are leaves, so
    // a node's children are kept apart, in m_childLists, only once it has
    // any. Two trees of a hundred thousand nodes each feel every byte here.
    struct Node
    {
        QString key;
        QString text;
        int parent = -1;
        int row = 0;
        int tag = 0;
        int kids = -1; // index into m_childLists, -1 while it has no children
        qint16 image = 0;
        bool expanded = false;
        bool alive = true;
        bool unsorted = false;
    };

    bool valid(int id) const { return id > 0 && id < int(m_nodes.size()) && m_nodes[id].alive; }
    const QList<int> &kidsOf(int id) const;
    QList<int> &kidsFor(int id); // made at the first child
    // The key of a node of this model, for the key tables; empty beyond it.
    const QString &keyOfId(int id) const;
    void sortChildren(int id) const;
    void renumber(int id, int from) const;
    int sortedPosition(int parentId, const QString &text) const;
    void bury(int id);
    void changed(int id, int role);
    int tagIndex(const QString &tag);

    // Sorting is a matter of display order only, so the lazy sort of a
    // const query may touch these.
    mutable std::vector<Node> m_nodes;
    mutable std::vector<QList<int>> m_childLists;
    mutable std::vector<int> m_unsorted;
    // Keys of the nodes added here; keys copied from another model are
    // found in the table both share, where a removed node stays behind and
    // is told by its dead flag.
    KeyTable m_byKey;
    std::shared_ptr<const KeyTable> m_sharedKeys;
    std::vector<QString> m_tags{QString()};
    mutable std::vector<int> m_order; // live ids in add order, once nodes died
    mutable bool m_orderValid = false;
    int m_lastTag = 0; // consecutive nodes mostly share one tag
    int m_dead = 0;
    bool m_bulk = false;
};

} // namespace quillon
