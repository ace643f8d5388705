// SPDX-License-Identifier: Apache-2.0
// The folder cache: one snapshot read of the stores and folders with the
// user's rights, linked so that every walk ends, and the hidden-message
// summaries, all at once for a whole walk or one folder after a write.
#include "platform/store/db/foldercache.h"

#include "platform/store/db/rowreader.h"
#include "platform/store/db/storedb.h"

#include <algorithm>

namespace quillon {

// Keeps stores and folders in flat vectors and answers look-ups by row, by handle and for
// hidden-message summaries. cache() calls load() when there is nothing to return; load() reads the
// rows and hands them to linkFolders(), which turns parent row ids into indices. Summaries come
// later: ensureSummary() fills them for all folders at first, then singly for those that
// folderChanged() marked. Records are reached by index or plain pointer, which hold only until
// checkForOutsideChanges() drops the cache. The next load moves m_generation on, and of() uses
// that to tell a stale index.
const QString kRightsOfFolder = QStringLiteral(
    "coalesce(a.rights, d.rights, CASE WHEN f.creator = ? THEN ? ELSE 0 END) "
    "FROM folders f LEFT JOIN access a ON a.folder = f.id AND a.\"user\" = ? "
    "LEFT JOIN access d ON d.folder = f.id AND d.\"user\" = ''");

void FolderCache::checkForOutsideChanges()
{
    const qint64 version = m_store.outsideChanges();
    // A version of -1 is taken as unknown: neither the cache nor the last known version is
    // touched.
    if (version == -1)
        return;
    // The first known version only sets the baseline. After that a difference drops the cache:
    // with 7 remembered, reading 7 keeps it and reading 9 drops it.
    if (m_dataVersion != -1 && version != m_dataVersion) {
        // The generation does not move here but in load(). A caller that compares generations must
        // therefore call cache() first, as of() does.
        m_cache.reset();
        m_summariesLoaded = false;
    }
    m_dataVersion = version;
}

FolderCache::Cache &FolderCache::cache()
{
    if (!m_cache)
        load();
    return *m_cache;
}

void FolderCache::load()
{
    // One snapshot for all the reads below, so another program's commit
    // cannot fall between them; the change counter is read in it too.
    StoreConnection::ReadSnapshot snapshot(m_store);
    if (const qint64 version = m_store.outsideChanges(); version != -1)
        m_dataVersion = version;
    auto c = std::make_unique<Cache>();
    std::unordered_map<qint64, int> storeIndex;
    std::unordered_map<qint64, int> rootRows; // root folder row -> store index
    {
        RowReader q(m_store, QStringLiteral(
            "SELECT s.id, s.entry_id, s.name, s.provider, r.entry_id, s.root_folder FROM stores s "
            "LEFT JOIN folders r ON r.id = s.root_folder ORDER BY s.id"));
        while (q.next()) {
            StoreRecord s;
            s.rowid = q.integer(0);
            s.entryId = q.text(1);
            s.name = q.text(2);
            s.provider = q.text(3);
            s.rootFolderId = q.text(4);
            if (s.rootFolderId.isEmpty())
                m_store.noteDamage(QStringLiteral("The store \"%1\" has no root folder.").arg(s.name));
            else if (const auto [at, fresh] = rootRows.emplace(q.integer(5), int(c->stores.size()));
                     !fresh)
                // Its folders would be shown under the other store, or not
                // at all.
                m_store.noteDamage(QStringLiteral("The stores \"%1\" and \"%2\" share one root "
                                                  "folder; the folders of \"%2\" cannot be shown.")
                                       .arg(c->stores[size_t(at->second)].name, s.name));
            storeIndex.emplace(s.rowid, int(c->stores.size()));
            c->stores.push_back(std::move(s));
        }
    }
    {
        RowReader q(m_store, QStringLiteral("SELECT count(*) FROM folders"));
        if (q.next())
            c->folders.reserve(size_t(std::max<qint64>(0, q.integer(0))));
    }
    // One pass over the folders with the user's rights joined in. In the
    // order of their rows, so that a row is found by a binary search.
    std::vector<qint64> parentRows;
    parentRows.reserve(c->folders.capacity());
    c->rowids.reserve(c->folders.capacity());
    {
        const QString user = sqlText(m_store.user());
        RowReader q(m_store,
                    QStringLiteral("SELECT f.id, f.entry_id, f.store, f.parent, f.name, ")
                        + kRightsOfFolder + QStringLiteral(" ORDER BY f.id"),
                    {user, kAllRights, user});
        while (q.next()) {
            const auto store = storeIndex.find(q.integer(2));
            if (store == storeIndex.end()) {
                m_store.noteDamage(QStringLiteral("The folder \"%1\" belongs to no store.")
                               .arg(q.text(4)));
                continue;
            }
            FolderRec &rec = c->folders.emplace_back();
            rec.rowid = q.integer(0);
            rec.entryId = q.text(1);
            rec.store = store->second;
            rec.parent = -1;
            rec.name = q.text(4);
            rec.rights = int(q.integer(5));
            c->rowids.push_back(rec.rowid);
            parentRows.push_back(q.isNull(3) ? 0 : q.integer(3));
        }
    }
    linkFolders(*c, parentRows, rootRows);
    m_cache = std::move(c);
    m_summariesLoaded = false;
    ++m_generation;
}

void FolderCache::linkFolders(Cache &c, const std::vector<qint64> &parentRows,
                          const std::unordered_map<qint64, int> &rootRows)
{
    // Every walk of the hierarchy, down from a root or up from a folder,
    // must end, whatever the file holds: a store's root folder is a root
    // even when a damaged row gives it a parent, and a loop of parents is
    // cut where it closes. Both are damage, and noted as such.
    const int count = int(c.folders.size());
    for (int i = 0; i < count; ++i) {
        FolderRec &rec = c.folders[size_t(i)];
        const auto root = rootRows.find(rec.rowid);
        if (root != rootRows.end()) {
            if (rec.store != root->second)
                m_store.noteDamage(QStringLiteral("The root folder of the store \"%1\" belongs to "
                                                  "the store \"%2\"; the folders of \"%1\" cannot "
                                                  "be shown.")
                                       .arg(c.stores[size_t(root->second)].name,
                                            c.stores[size_t(rec.store)].name));
            if (parentRows[size_t(i)] != 0)
                m_store.noteDamage(QStringLiteral("The root folder of the store \"%1\" has a parent "
                                          "folder.")
                               .arg(c.stores[size_t(root->second)].name));
            continue;
        }
        if (parentRows[size_t(i)] == 0)
            continue;
        const int parent = c.indexOfRowid(parentRows[size_t(i)]);
        if (parent < 0) {
            m_store.noteDamage(QStringLiteral("The parent folder of \"%1\" is missing.").arg(rec.name));
            continue;
        }
        rec.parent = parent;
    }
    enum State : char { New, OnWalk, Done };
    std::vector<State> state(size_t(count), New);
    std::vector<int> walk;
    for (int start = 0; start < count; ++start) {
        walk.clear();
        int i = start;
        while (i >= 0 && state[size_t(i)] == New) {
            state[size_t(i)] = OnWalk;
            walk.push_back(i);
            i = c.folders[size_t(i)].parent;
        }
        if (i >= 0 && state[size_t(i)] == OnWalk) {
            FolderRec &last = c.folders[size_t(walk.back())];
            m_store.noteDamage(QStringLiteral("The folder \"%1\" is its own ancestor: its parent "
                                      "folders form a loop.")
                           .arg(last.name));
            last.parent = -1;
        }
        for (int w : walk)
            state[size_t(w)] = Done;
    }
    // Children in one array, a run per parent, in the order of their rows.
    for (const FolderRec &rec : c.folders)
        if (rec.parent >= 0)
            ++c.folders[size_t(rec.parent)].childCount;
    int next = 0;
    for (FolderRec &rec : c.folders) {
        rec.firstChild = next;
        next += rec.childCount;
        rec.childCount = 0;
    }
    c.childIndex.assign(size_t(next), 0);
    for (int i = 0; i < count; ++i) {
        const int parent = c.folders[size_t(i)].parent;
        if (parent >= 0) {
            FolderRec &p = c.folders[size_t(parent)];
            c.childIndex[size_t(p.firstChild + p.childCount++)] = i;
        }
    }
}

void FolderCache::BindingList::push_back(BindingMessageRec rec)
{
    if (!m_items)
        m_items = std::make_unique<std::vector<BindingMessageRec>>();
    m_items->push_back(std::move(rec));
}

// Columns from `first` on: id, entry_id, subject, version, handler value.
FolderCache::BindingMessageRec FolderCache::readBindingMessage(const QSqlQuery &q, int first)
{
    // A missing handler stays a null QVariant, by which loadCollection() knows to leave the field
    // out.
    const QVariant handler = q.value(first + 4);
    return BindingMessageRec{q.value(first).toLongLong(), q.value(first + 1).toString(),
                             q.value(first + 2).toString(), q.value(first + 3).toLongLong(),
                             handler.isNull() ? QVariant() : QVariant(handler.toString())};
}

void FolderCache::loadSummaries()
{
    Cache &c = cache();
    StoreConnection::ReadSnapshot snapshot(m_store);
    for (FolderRec &rec : c.folders) {
        // The queries return rows only for folders that have hidden messages, so every other
        // folder must already stand at known and empty.
        rec.summaryKnown = true;
        rec.hiddenCount = 0;
        rec.bindingMessages.clear();
    }
    {
        RowReader q(m_store, QStringLiteral(
            "SELECT folder, count(*) FROM messages WHERE hidden = 1 GROUP BY folder"));
        while (q.next()) {
            const int at = c.indexOfRowid(q.integer(0));
            if (at >= 0)
                c.folders[size_t(at)].hiddenCount = int(q.integer(1));
        }
    }
    {
        // The LEFT JOIN keeps binding messages that have no handler field; their value arrives as
        // null.
        RowReader q(m_store,
            QStringLiteral("SELECT m.folder, m.id, m.entry_id, m.subject, m.version, f.value "
                           "FROM messages m LEFT JOIN fields f ON f.message = m.id "
                           "AND f.tag = ? AND f.name = '' "
                           "WHERE m.class = ? AND m.hidden = 1 ORDER BY m.id"),
            {qint64(PR_EVENT_HANDLER_CLASS), kBindingClass});
        // A store holds a handful of handler classes over thousands of
        // bindings: every binding of one class shares one copy of its text.
        std::vector<QVariant> handlers;
        while (q.next()) {
            const int at = c.indexOfRowid(q.integer(0));
            if (at < 0)
                continue;
            QVariant handler;
            if (!q.isNull(5)) {
                const QString text = q.text(5);
                const auto seen = std::find_if(handlers.begin(), handlers.end(),
                                               [&text](const QVariant &h) { return h.toString() == text; });
                handler = seen != handlers.end() ? *seen : handlers.emplace_back(text);
            }
            c.folders[size_t(at)].bindingMessages.push_back(
                BindingMessageRec{q.integer(1), q.text(2), q.text(3), q.integer(4), handler});
        }
    }
    m_summariesLoaded = true;
}

void FolderCache::loadSummary(FolderRec &rec)
{
    {
        QSqlQuery &q = m_store.run(
            QStringLiteral("SELECT count(*) FROM messages WHERE folder = ? AND hidden = 1"),
            {rec.rowid});
        // The block ends `done` before the next run() starts another query.
        FinishQuery done{q};
        rec.hiddenCount = m_store.next(q) ? q.value(0).toInt() : 0;
    }
    rec.bindingMessages.clear();
    {
        QSqlQuery &q = m_store.run(
            QStringLiteral("SELECT m.id, m.entry_id, m.subject, m.version, f.value "
                           "FROM messages m LEFT JOIN fields f ON f.message = m.id "
                           "AND f.tag = ? AND f.name = '' "
                           "WHERE m.folder = ? AND m.hidden = 1 AND m.class = ? ORDER BY m.id"),
            {qint64(PR_EVENT_HANDLER_CLASS), rec.rowid, kBindingClass});
        FinishQuery done{q};
        while (m_store.next(q))
            rec.bindingMessages.push_back(readBindingMessage(q, 0));
    }
    // Set last: an exception above leaves the summary unknown, and the next ensureSummary() reads
    // it again.
    rec.summaryKnown = true;
}

// Must be called before hiddenCount or bindingMessages is read. In a walk over 1000 folders the
// first call reads all summaries and the other 999 return at once; after a write to one folder
// only that folder is read again.
void FolderCache::ensureSummary(FolderRec &rec)
{
    if (rec.summaryKnown)
        return;
    if (!m_summariesLoaded) {
        loadSummaries();
        return;
    }
    loadSummary(rec);
}

void FolderCache::folderChanged(qint64 folderRowid)
{
    // byRowid() would load the whole cache just to mark one folder in it.
    if (!m_cache)
        return;
    if (FolderRec *rec = byRowid(folderRowid))
        rec->summaryKnown = false;
}

// Needs rowids in ascending order. With 3, 5, 9 a search for 5 gives 1; 6 lands on 9, which
// differs, and 10 lands on the end, so both give -1.
int FolderCache::Cache::indexOfRowid(qint64 rowid) const
{
    const auto at = std::lower_bound(rowids.begin(), rowids.end(), rowid);
    return at != rowids.end() && *at == rowid ? int(at - rowids.begin()) : -1;
}

FolderCache::FolderRec *FolderCache::byRowid(qint64 rowid)
{
    Cache &c = cache();
    const int at = c.indexOfRowid(rowid);
    return at < 0 ? nullptr : &c.folders[size_t(at)];
}

FolderCache::FolderRec *FolderCache::of(const FolderData &folder)
{
    // Comes before the comparison because it may load, which moves the generation on and makes the
    // handle's index stale.
    Cache &c = cache();
    if (folder.generation == m_generation && folder.index >= 0
        && folder.index < int(c.folders.size()))
        return &c.folders[folder.index];
    return byRowid(folder.rowid);
}

} // namespace quillon
