// The store over its connection: opening and creating it, the folder cache
// and folder look-ups, the user's rights, and the consistency check. Every
// SQL text here is fixed; data only ever travels as bound values.
#include "platform/store/db/storedb.h"

#include "platform/faults.h"
#include "platform/safefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

#include <functional>
#include <limits>

namespace quillon {

namespace {

// The user's rights on folder f: the user's own entry, else the default
// entry (''), else all rights for the folder's creator. Binds the user, all
// rights and the user again.
const QString kRightsOfFolder = QStringLiteral(
    "coalesce(a.rights, d.rights, CASE WHEN f.creator = ? THEN ? ELSE 0 END) "
    "FROM folders f LEFT JOIN access a ON a.folder = f.id AND a.user = ? "
    "LEFT JOIN access d ON d.folder = f.id AND d.user = ''");

} // namespace

std::shared_ptr<StoreDb> StoreDb::open(const QString &path, const QString &user)
{
    refuseNonFile(path);
    const QFileInfo info(path);
    if (!info.isFile())
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("The store file \"%1\" does not exist. Check the profile's "
                                       "store file or create the store again.")
                            .arg(path));
    // The write-ahead log needs files beside the store; where this user may
    // not write, the store can still be read. Fault switch
    // "Store.FolderNotWritable" stands for such a folder where the test
    // runs with rights that ignore file modes.
    const bool readOnly = !QFileInfo(info.absolutePath()).isWritable() || !info.isWritable()
                          || Faults::armed(QStringLiteral("Store.FolderNotWritable"));
    std::shared_ptr<StoreDb> db(new StoreDb(path, user));
    db->m_readOnly = readOnly;
    db->openConnection(true, readOnly);
    db->verifySchema();
    // Only now, once the file is known to be a store: switching the journal
    // writes to the file, and a foreign or empty file must stay as it was.
    if (!readOnly)
        db->useWriteAheadLog();
    return db;
}

std::shared_ptr<StoreDb> StoreDb::create(const QString &path, const QString &hostName)
{
    // SQLite writes the file itself; what it may be given is what any file
    // the program writes may be.
    for (const QString &suffix : QStringList{QString()} + kJournalSuffixes) {
        if (const std::optional<FileError> refused = checkWritableTarget(path + suffix))
            throw MapiError(err::DiskError, kStoreSource,
                            QStringLiteral("The store file \"%1\" cannot be written: %2")
                                .arg(path + suffix, refused->description));
    }
    removeFiles(path);
    std::shared_ptr<StoreDb> db(new StoreDb(path, QString()));
    db->openConnection(false);
    db->useWriteAheadLog();
    db->createSchema(hostName);
    db->verifySchema();
    return db;
}

// --- the folder cache --------------------------------------------------------

void StoreDb::checkForOutsideChanges()
{
    QSqlQuery &q = run(QStringLiteral("PRAGMA data_version"));
    FinishQuery done{q};
    if (!next(q))
        return;
    const qint64 version = q.value(0).toLongLong();
    if (m_dataVersion != -1 && version != m_dataVersion) {
        m_cache.reset();
        m_summariesLoaded = false;
    }
    m_dataVersion = version;
}

StoreDb::Cache &StoreDb::cache()
{
    if (!m_cache)
        loadCache();
    return *m_cache;
}

void StoreDb::loadCache()
{
    // One snapshot for all the reads below, so another program's commit
    // cannot fall between them; the change counter is read in it too.
    ReadSnapshot snapshot(*this);
    {
        QSqlQuery &q = run(QStringLiteral("PRAGMA data_version"));
        FinishQuery done{q};
        if (next(q))
            m_dataVersion = q.value(0).toLongLong();
    }
    auto c = std::make_unique<Cache>();
    std::unordered_map<qint64, int> storeIndex;
    std::unordered_map<qint64, int> rootRows; // root folder row -> store index
    {
        QSqlQuery &q = run(QStringLiteral(
            "SELECT s.id, s.entry_id, s.name, s.provider, r.entry_id, s.root_folder FROM stores s "
            "LEFT JOIN folders r ON r.id = s.root_folder ORDER BY s.id"));
        FinishQuery done{q};
        while (nextOrNote(q)) {
            StoreRecord s;
            s.rowid = q.value(0).toLongLong();
            s.entryId = q.value(1).toString();
            s.name = q.value(2).toString();
            s.provider = q.value(3).toString();
            s.rootFolderId = q.value(4).toString();
            if (s.rootFolderId.isEmpty())
                noteDamage(QStringLiteral("The store \"%1\" has no root folder.").arg(s.name));
            else
                rootRows.emplace(q.value(5).toLongLong(), int(c->stores.size()));
            storeIndex.emplace(s.rowid, int(c->stores.size()));
            c->stores.push_back(std::move(s));
        }
    }
    // One pass over the folders with the user's rights joined in.
    std::vector<qint64> parentRows;
    {
        const QString user = sqlText(m_user);
        QSqlQuery &q = run(QStringLiteral("SELECT f.id, f.entry_id, f.store, f.parent, f.name, ")
                               + kRightsOfFolder + QStringLiteral(" ORDER BY f.id"),
                           {user, kAllRights, user});
        FinishQuery done{q};
        while (nextOrNote(q)) {
            const auto store = storeIndex.find(q.value(2).toLongLong());
            if (store == storeIndex.end()) {
                noteDamage(QStringLiteral("The folder \"%1\" belongs to no store.")
                               .arg(q.value(4).toString()));
                continue;
            }
            FolderRec rec;
            rec.rowid = q.value(0).toLongLong();
            rec.entryId = q.value(1).toString();
            rec.store = store->second;
            rec.parent = -1;
            rec.name = q.value(4).toString();
            rec.rights = q.value(5).toInt();
            c->byRowid.emplace(rec.rowid, int(c->folders.size()));
            parentRows.push_back(q.value(3).isNull() ? 0 : q.value(3).toLongLong());
            c->folders.push_back(std::move(rec));
        }
    }
    linkFolders(*c, parentRows, rootRows);
    m_cache = std::move(c);
    m_summariesLoaded = false;
    ++m_generation;
}

void StoreDb::linkFolders(Cache &c, const std::vector<qint64> &parentRows,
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
            if (parentRows[size_t(i)] != 0)
                noteDamage(QStringLiteral("The root folder of the store \"%1\" has a parent "
                                          "folder.")
                               .arg(c.stores[size_t(root->second)].name));
            continue;
        }
        if (parentRows[size_t(i)] == 0)
            continue;
        const auto parent = c.byRowid.find(parentRows[size_t(i)]);
        if (parent == c.byRowid.end()) {
            noteDamage(QStringLiteral("The parent folder of \"%1\" is missing.").arg(rec.name));
            continue;
        }
        rec.parent = parent->second;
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
            noteDamage(QStringLiteral("The folder \"%1\" is its own ancestor: its parent "
                                      "folders form a loop.")
                           .arg(last.name));
            last.parent = -1;
        }
        for (int w : walk)
            state[size_t(w)] = Done;
    }
    for (int i = 0; i < count; ++i) {
        const int parent = c.folders[size_t(i)].parent;
        if (parent >= 0)
            c.folders[size_t(parent)].children.push_back(i);
    }
}

// Columns from `first` on: id, entry_id, subject, version, handler value.
StoreDb::BindingMessageRec StoreDb::readBindingMessage(const QSqlQuery &q, int first)
{
    const QVariant handler = q.value(first + 4);
    return BindingMessageRec{q.value(first).toLongLong(), q.value(first + 1).toString(),
                             q.value(first + 2).toString(), q.value(first + 3).toLongLong(),
                             handler.isNull() ? QVariant() : QVariant(handler.toString())};
}

void StoreDb::loadSummaries()
{
    Cache &c = cache();
    ReadSnapshot snapshot(*this);
    for (FolderRec &rec : c.folders) {
        rec.summaryKnown = true;
        rec.hiddenCount = 0;
        rec.bindingMessages.clear();
    }
    {
        QSqlQuery &q = run(QStringLiteral(
            "SELECT folder, count(*) FROM messages WHERE hidden = 1 GROUP BY folder"));
        FinishQuery done{q};
        while (nextOrNote(q)) {
            const auto it = c.byRowid.find(q.value(0).toLongLong());
            if (it != c.byRowid.end())
                c.folders[it->second].hiddenCount = q.value(1).toInt();
        }
    }
    {
        QSqlQuery &q = run(
            QStringLiteral("SELECT m.folder, m.id, m.entry_id, m.subject, m.version, f.value "
                           "FROM messages m LEFT JOIN fields f ON f.message = m.id "
                           "AND f.tag = ? AND f.name = '' "
                           "WHERE m.class = ? AND m.hidden = 1 ORDER BY m.id"),
            {qint64(PR_EVENT_HANDLER_CLASS), kBindingClass});
        FinishQuery done{q};
        while (nextOrNote(q)) {
            const auto it = c.byRowid.find(q.value(0).toLongLong());
            if (it == c.byRowid.end())
                continue;
            c.folders[it->second].bindingMessages.push_back(readBindingMessage(q, 1));
        }
    }
    m_summariesLoaded = true;
}

void StoreDb::loadSummary(FolderRec &rec)
{
    {
        QSqlQuery &q = run(
            QStringLiteral("SELECT count(*) FROM messages WHERE folder = ? AND hidden = 1"),
            {rec.rowid});
        FinishQuery done{q};
        rec.hiddenCount = next(q) ? q.value(0).toInt() : 0;
    }
    rec.bindingMessages.clear();
    {
        QSqlQuery &q = run(
            QStringLiteral("SELECT m.id, m.entry_id, m.subject, m.version, f.value "
                           "FROM messages m LEFT JOIN fields f ON f.message = m.id "
                           "AND f.tag = ? AND f.name = '' "
                           "WHERE m.folder = ? AND m.hidden = 1 AND m.class = ? ORDER BY m.id"),
            {qint64(PR_EVENT_HANDLER_CLASS), rec.rowid, kBindingClass});
        FinishQuery done{q};
        while (next(q))
            rec.bindingMessages.push_back(readBindingMessage(q, 0));
    }
    rec.summaryKnown = true;
}

void StoreDb::ensureSummary(FolderRec &rec)
{
    if (rec.summaryKnown)
        return;
    if (!m_summariesLoaded) {
        loadSummaries();
        return;
    }
    loadSummary(rec);
}

void StoreDb::folderChanged(qint64 folderRowid)
{
    if (!m_cache)
        return;
    if (FolderRec *rec = cachedByRowid(folderRowid))
        rec->summaryKnown = false;
}

StoreDb::FolderRec *StoreDb::cachedByRowid(qint64 rowid)
{
    Cache &c = cache();
    const auto it = c.byRowid.find(rowid);
    return it == c.byRowid.end() ? nullptr : &c.folders[it->second];
}

StoreDb::FolderRec *StoreDb::cached(const FolderData &folder)
{
    Cache &c = cache();
    if (folder.generation == m_generation && folder.index >= 0
        && folder.index < int(c.folders.size()))
        return &c.folders[folder.index];
    return cachedByRowid(folder.rowid);
}

std::vector<StoreRecord> StoreDb::stores()
{
    return cache().stores;
}

Folder StoreDb::makeFolder(int index)
{
    const Cache &c = *m_cache;
    const FolderRec &rec = c.folders[index];
    auto d = std::make_shared<FolderData>();
    d->db = shared_from_this();
    d->rowid = rec.rowid;
    d->entryId = rec.entryId;
    d->storeId = c.stores[rec.store].entryId;
    if (rec.parent >= 0)
        d->parentId = c.folders[rec.parent].entryId;
    d->name = rec.name;
    d->index = index;
    d->generation = m_generation;
    return Folder(std::move(d));
}

Folder StoreDb::folderById(const QString &entryId, const QString &storeId)
{
    if (!isEntryId(entryId))
        throw MapiError(err::InvalidEntryId, kStoreSource,
                        QStringLiteral("\"%1\" is not a folder entry ID.").arg(entryId));
    if (!storeId.isEmpty() && !isEntryId(storeId))
        throw MapiError(err::InvalidEntryId, kStoreSource,
                        QStringLiteral("\"%1\" is not a store ID.").arg(storeId));
    checkForOutsideChanges();
    Cache &c = cache();
    if (c.byEntryId.isEmpty() && !c.folders.empty()) {
        c.byEntryId.reserve(qsizetype(c.folders.size()));
        for (int i = 0; i < int(c.folders.size()); ++i)
            c.byEntryId.insert(c.folders[i].entryId, i);
    }
    const auto it = c.byEntryId.constFind(entryId);
    if (it == c.byEntryId.constEnd())
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("No folder has the entry ID %1; it may have been deleted. "
                                       "Refresh the folder list.")
                            .arg(entryId));
    const FolderRec &rec = c.folders[*it];
    if (!storeId.isEmpty() && c.stores[rec.store].entryId != storeId)
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("The folder %1 is not in the store %2.").arg(entryId, storeId));
    return makeFolder(*it);
}

Folder StoreDb::folderByRowid(qint64 rowid)
{
    Cache &c = cache();
    const auto it = c.byRowid.find(rowid);
    if (it == c.byRowid.end())
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("The folder no longer exists. Refresh the folder list."));
    return makeFolder(it->second);
}

Folders StoreDb::subFolders(const FolderData &folder)
{
    const FolderRec *rec = cached(folder);
    if (!rec)
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("The folder \"%1\" no longer exists. Refresh the folder "
                                       "list.")
                            .arg(folder.name));
    auto d = std::make_shared<FoldersData>();
    d->db = shared_from_this();
    d->parentRowid = folder.rowid;
    d->children = rec->children;
    d->generation = m_generation;
    return Folders(std::move(d));
}

Folder StoreDb::folderAt(const FoldersData &folders, int index)
{
    if (index < 1 || index > int(folders.children.size()))
        throw MapiError(err::SubscriptOutOfRange, kStoreSource,
                        QStringLiteral("Subscript out of range: there is no folder %1 of %2.")
                            .arg(index)
                            .arg(folders.children.size()));
    cache(); // a reload here moves the generation on
    if (folders.generation == m_generation)
        return makeFolder(folders.children[index - 1]);
    // The cache was re-read since the collection was made: find the same
    // child by position below the same parent.
    const FolderRec *parent = cachedByRowid(folders.parentRowid);
    if (!parent || index > int(parent->children.size()))
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("The folder no longer exists. Refresh the folder list."));
    return makeFolder(parent->children[index - 1]);
}

int StoreDb::rights(const FolderData &folder)
{
    const FolderRec *rec = cached(folder);
    if (!rec)
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("The folder \"%1\" no longer exists.").arg(folder.name));
    return rec->rights;
}

int StoreDb::rightsFromFile(qint64 folderRowid)
{
    const QString user = sqlText(m_user);
    QSqlQuery &q = run(QStringLiteral("SELECT ") + kRightsOfFolder + QStringLiteral(" WHERE f.id = ?"),
                       {user, kAllRights, user, folderRowid});
    FinishQuery done{q};
    if (!next(q))
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("The folder no longer exists. Refresh the folder list."));
    return q.value(0).toInt();
}

void StoreDb::requireRights(qint64 folderRowid, int needed, qint32 error, const QString &source,
                            const QString &what)
{
    const int have = rightsFromFile(folderRowid);
    if ((have & needed) != needed)
        throw MapiError(error, source, what);
}

qint64 StoreDb::folderRowid(const QString &entryId)
{
    QSqlQuery &q = run(QStringLiteral("SELECT id FROM folders WHERE entry_id = ?"), {entryId});
    FinishQuery done{q};
    return next(q) ? q.value(0).toLongLong() : 0;
}

qint64 StoreDb::messageRowid(const QString &entryId)
{
    QSqlQuery &q = run(QStringLiteral("SELECT id FROM messages WHERE entry_id = ?"), {entryId});
    FinishQuery done{q};
    return next(q) ? q.value(0).toLongLong() : 0;
}

// --- consistency -------------------------------------------------------------

QStringList StoreDb::integrityReport()
{
    QStringList problems;
    const auto rows = [this](const QString &sql, const QVariantList &values,
                             const std::function<QString(const QSqlQuery &)> &line,
                             QStringList &out) {
        QSqlQuery &q = run(sql, values);
        FinishQuery done{q};
        while (next(q))
            out << line(q);
    };
    {
        QStringList lines;
        rows(QStringLiteral("PRAGMA integrity_check"), {},
             [](const QSqlQuery &q) { return q.value(0).toString(); }, lines);
        if (lines != QStringList{QStringLiteral("ok")}) {
            for (const QString &l : lines)
                problems << QStringLiteral("SQLite integrity check: %1").arg(l);
        }
    }
    // A file with the schema and nothing in it is what an interrupted build
    // leaves: no store a profile could use.
    for (const auto &[table, what] :
         {std::pair{QStringLiteral("stores"), QStringLiteral("store")},
          std::pair{QStringLiteral("folders"), QStringLiteral("folder")}}) {
        QSqlQuery &q = run(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + table
                           + QStringLiteral(")"));
        FinishQuery done{q};
        if (next(q) && !q.value(0).toBool())
            problems << QStringLiteral("The file holds no %1: it may be what an interrupted "
                                       "build left.")
                            .arg(what);
    }
    rows(QStringLiteral("PRAGMA foreign_key_check"), {},
         [](const QSqlQuery &q) {
             return QStringLiteral("Row %1 of table %2 refers to a missing row of table %3.")
                 .arg(q.value(1).toString(), q.value(0).toString(), q.value(2).toString());
         },
         problems);
    rows(QStringLiteral("SELECT s.name, s.entry_id FROM stores s LEFT JOIN folders f "
                        "ON f.id = s.root_folder WHERE f.id IS NULL OR f.store <> s.id "
                        "OR f.parent IS NOT NULL ORDER BY s.id"),
         {},
         [](const QSqlQuery &q) {
             return QStringLiteral("The store \"%1\" (%2) has no root folder of its own.")
                 .arg(q.value(0).toString(), q.value(1).toString());
         },
         problems);
    rows(QStringLiteral("WITH RECURSIVE reach(id) AS (SELECT root_folder FROM stores "
                        "UNION SELECT f.id FROM folders f JOIN reach r ON f.parent = r.id "
                        "JOIN folders p ON p.id = r.id AND p.store = f.store) "
                        "SELECT name, entry_id FROM folders WHERE id NOT IN reach ORDER BY id"),
         {},
         [](const QSqlQuery &q) {
             return QStringLiteral("The folder \"%1\" (%2) is an orphan: it cannot be reached "
                                   "from its store's root folder.")
                 .arg(q.value(0).toString(), q.value(1).toString());
         },
         problems);
    rows(QStringLiteral("SELECT b.name, b.entry_id FROM bindings b LEFT JOIN messages m "
                        "ON m.entry_id = b.entry_id AND m.folder = b.folder AND m.hidden = 1 "
                        "AND m.class = ? WHERE m.id IS NULL ORDER BY b.id"),
         {kBindingClass},
         [](const QSqlQuery &q) {
             return QStringLiteral("The binding \"%1\" has no binding message %2 in its folder.")
                 .arg(q.value(0).toString(), q.value(1).toString());
         },
         problems);
    rows(QStringLiteral("SELECT b.name, b.companion_id FROM bindings b LEFT JOIN messages m "
                        "ON m.entry_id = b.companion_id AND m.folder = b.folder AND m.hidden = 1 "
                        "AND m.class = ? WHERE b.companion_id <> '' AND m.id IS NULL ORDER BY b.id"),
         {kCompanionClass},
         [](const QSqlQuery &q) {
             return QStringLiteral("The companion message %2 of the binding \"%1\" does not "
                                   "exist in its folder.")
                 .arg(q.value(0).toString(), q.value(1).toString());
         },
         problems);
    {
        QSqlQuery &q = run(QStringLiteral(
                               "SELECT b.name, b.handler_class, f.value FROM bindings b "
                               "JOIN messages m ON m.entry_id = b.entry_id "
                               "LEFT JOIN fields f ON f.message = m.id AND f.tag = ? "
                               "AND f.name = '' ORDER BY b.id"),
                           {qint64(PR_EVENT_HANDLER_CLASS)});
        FinishQuery done{q};
        while (next(q)) {
            const QString hex = classIdToMemoryHex(q.value(1).toString());
            if (hex.isEmpty() || q.value(2).toString() != hex)
                problems << QStringLiteral("The binding message of \"%1\" does not name the "
                                           "binding's handler class %2.")
                                .arg(q.value(0).toString(), q.value(1).toString());
        }
    }
    rows(QStringLiteral("SELECT entry_id FROM (SELECT entry_id FROM stores UNION ALL "
                        "SELECT entry_id FROM folders UNION ALL SELECT entry_id FROM messages) "
                        "GROUP BY entry_id HAVING count(*) > 1 ORDER BY entry_id"),
         {},
         [](const QSqlQuery &q) {
             return QStringLiteral("The entry ID %1 is used more than once.")
                 .arg(q.value(0).toString());
         },
         problems);
    return problems;
}

} // namespace quillon
