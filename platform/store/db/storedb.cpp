// SPDX-License-Identifier: Apache-2.0
// The store over its connection: opening and creating it, the folder cache
// and folder look-ups, the user's rights, and the consistency check. Every
// SQL text here is fixed; data only ever travels as bound values.
#include "platform/store/db/storedb.h"

#include "platform/store/db/rowreader.h"
#include "platform/store/db/scriptversions.h"

#include "platform/faults.h"
#include "platform/os/safefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

#include <functional>
#include <limits>

#include <sys/stat.h>

namespace quillon {

// Fails like open() when the location holds no store: openFor() runs the same checks and leaves
// out only the steps that write to the file.
std::shared_ptr<StoreDb> StoreDb::openReadOnly(const QString &path, const QString &user)
{
    return openFor(path, user, true);
}

// The result may still be read-only: openFor() takes the backend's word for it, so a caller that
// means to write has to ask readOnly().
std::shared_ptr<StoreDb> StoreDb::open(const QString &path, const QString &user)
{
    return openFor(path, user, false);
}

// The order matters: the backend looks at the location first, then the connection is opened, then
// the schema is verified, and only then may anything be written. A throw on the way drops the only
// reference to the new object, and nothing has been entered in openedStores() yet.
std::shared_ptr<StoreDb> StoreDb::openFor(const QString &path, const QString &user, bool onlyRead)
{
    std::shared_ptr<StoreDb> db(new StoreDb(path, user));
    // checkExisting() stands on the left so that it runs for a read-only open too; the other way
    // round, || would skip it whenever onlyRead is true.
    const bool readOnly = db->m_backend->checkExisting() || onlyRead;
    db->m_readOnly = readOnly;
    db->openConnection(true, readOnly);
    db->verifySchema();
    // What the tree relies on, looked for at once: a table dropped would
    // otherwise only show as agents or folders that are simply not there.
    if (const QStringList missing = db->missingTables(); !missing.isEmpty())
        db->noteDamage(missing.join(QLatin1Char(' ')));
    // Only now, once the location is known to hold a store: switching the
    // journal writes to the file, and a foreign or empty file must stay as
    // it was.
    if (!readOnly)
        db->prepareForWriting();
    db->connectionReady();
    // A server location has no file to know it again by.
    db->m_canonicalPath = QFileInfo(path).canonicalFilePath();
    // Device and inode tell this very file from another one put at the same path later;
    // openedFor() compares them with what stat() reports at that time.
    struct stat st{};
    if (!db->m_canonicalPath.isEmpty()
        && ::stat(QFile::encodeName(db->m_canonicalPath).constData(), &st) == 0) {
        db->m_fileDevice = quint64(st.st_dev);
        db->m_fileInode = quint64(st.st_ino);
    }
    // Only stores opened here are entered in the list. One made by create() is not, so openedFor()
    // does not find it.
    openedStores().push_back(db);
    return db;
}

// The list holds weak pointers, so being listed keeps no store open. Each call first drops the
// entries whose store is gone, which may move the rest: an iterator from an earlier call must not
// be used after another call.
std::vector<std::weak_ptr<StoreDb>> &StoreDb::openedStores()
{
    static std::vector<std::weak_ptr<StoreDb>> stores;
    std::erase_if(stores, [](const std::weak_ptr<StoreDb> &w) { return w.expired(); });
    return stores;
}

// Looks for a store this process already has open, and gives null when there is none or when the
// path leads to no existing file. The user has to match because rights are worked out per user.
// Whether the connection is read-only is not compared, so the caller must look at readOnly() if it
// matters.
std::shared_ptr<StoreDb> StoreDb::openedFor(const QString &path, const QString &user)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    struct stat st{};
    if (canonical.isEmpty() || ::stat(QFile::encodeName(canonical).constData(), &st) != 0)
        return {};
    auto &stores = openedStores();
    // Newest first, so that of several connections to the same file the one opened last is handed
    // back.
    for (auto it = stores.rbegin(); it != stores.rend(); ++it) {
        std::shared_ptr<StoreDb> db = it->lock();
        if (db && db->m_canonicalPath == canonical && db->m_user == user
            && db->m_fileDevice == quint64(st.st_dev) && db->m_fileInode == quint64(st.st_ino))
            return db;
    }
    return {};
}

// Here the file is prepared for writing before the schema is verified, the reverse of openFor():
// clearForNew() has already made room, so there is no foreign content to leave untouched. The user
// stays empty, and the schema must be created before verifySchema() can pass.
std::shared_ptr<StoreDb> StoreDb::create(const QString &path, const QString &hostName)
{
    std::shared_ptr<StoreDb> db(new StoreDb(path, QString()));
    db->m_backend->clearForNew();
    db->openConnection(false);
    db->prepareForWriting();
    db->createSchema(hostName);
    db->verifySchema();
    db->connectionReady();
    return db;
}

// Between beginWalk() and endWalk() only the first call asks the folder cache to look for commits
// from outside; the later ones return at once. Outside a walk every call looks, because
// m_walkChecked is then set to false again.
void StoreDb::checkForOutsideChanges()
{
    if (m_walks > 0 && m_walkChecked)
        return;
    m_folders.checkForOutsideChanges();
    m_walkChecked = m_walks > 0;
}

// Walks nest, and only the outermost one clears the flag. After begin, begin, check, end, m_walks
// is 1 and the check still counts; the second end brings it to 0 and clears it.
void StoreDb::beginWalk()
{
    if (m_walks++ == 0)
        m_walkChecked = false;
}

// The test for m_walks > 0 keeps an end without a begin from taking the count below zero, which
// would make the next beginWalk() miss its start from 0.
void StoreDb::endWalk()
{
    if (m_walks > 0 && --m_walks == 0)
        m_walkChecked = false;
}

void StoreDb::folderChanged(qint64 folderRowid)
{
    m_folders.folderChanged(folderRowid);
}

// Returned by value, so the caller's list stays usable when the cache is read again.
std::vector<StoreRecord> StoreDb::stores()
{
    return m_folders.cache().stores;
}

// `index` is a position in the current cache's folder list and is not checked here, so callers
// must have taken it from that same cache. The handle carries rowid and entry ID besides the
// index, so that the folder can be found again after a reload.
Folder StoreDb::makeFolder(int index)
{
    const Cache &c = m_folders.cache();
    const FolderRec &rec = c.folders[index];
    auto d = std::make_shared<FolderData>();
    d->db = shared_from_this();
    d->rowid = rec.rowid;
    d->entryId = rec.entryId;
    d->storeId = c.stores[rec.store].entryId;
    // A negative parent marks a folder at the top, for which no parent ID is set.
    if (rec.parent >= 0)
        d->parentId = c.folders[rec.parent].entryId;
    d->name = rec.name;
    d->index = index;
    // The index above holds only for this generation; cachedFolder() compares the two before it
    // trusts the handle.
    d->generation = m_folders.generation();
    return Folder(std::move(d));
}

// An ID of the wrong form gives InvalidEntryId, a well-formed one that matches no folder gives
// NotFound. An empty storeId accepts the folder in whichever store it is.
Folder StoreDb::folderById(const QString &entryId, const QString &storeId)
{
    if (!isEntryId(entryId))
        throw MapiError(err::InvalidEntryId, kStoreSource,
                        QStringLiteral("\"%1\" is not a folder entry ID.").arg(entryId));
    if (!storeId.isEmpty() && !isEntryId(storeId))
        throw MapiError(err::InvalidEntryId, kStoreSource,
                        QStringLiteral("\"%1\" is not a store ID.").arg(storeId));
    // Must come before the cache is fetched: `c` and the positions found through it are used to
    // the end of the call.
    checkForOutsideChanges();
    Cache &c = m_folders.cache();
    const auto entryIdAt = [&c](int index) -> const QString & { return c.entryIdAt(index); };
    // The index by entry ID is filled at the first look-up that finds it empty, so work by rowid
    // or position never pays for it. It is given positions, and entryIdAt() leads from a position
    // back to its ID.
    if (c.byEntryId.isEmpty() && !c.folders.empty()) {
        c.byEntryId.reserve(int(c.folders.size()));
        for (int i = 0; i < int(c.folders.size()); ++i)
            c.byEntryId.insert(c.folders[size_t(i)].entryId, i, entryIdAt);
    }
    const int at = c.byEntryId.find(entryId, entryIdAt);
    if (at < 0)
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("No folder has the entry ID %1; it may have been deleted. "
                                       "Refresh the folder list.")
                            .arg(entryId));
    const FolderRec &rec = c.folders[size_t(at)];
    if (!storeId.isEmpty() && c.stores[rec.store].entryId != storeId)
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("The folder %1 is not in the store %2.").arg(entryId, storeId));
    return makeFolder(at);
}

// Unlike folderById(), this does not look for outside changes first; it answers from the cache as
// m_folders hands it over.
Folder StoreDb::folderByRowid(qint64 rowid)
{
    Cache &c = m_folders.cache();
    const int at = c.indexOfRowid(rowid);
    if (at < 0)
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("The folder no longer exists. Refresh the folder list."));
    return makeFolder(at);
}

// Brings a handle up to date. One from another StoreDb is looked up by its entry IDs, since its
// index and generation belong to that object's cache. One of the current generation is returned as
// it is, and an older one is found again in the re-read cache or reported as gone.
Folder StoreDb::cachedFolder(const Folder &folder)
{
    const FolderData &d = *folder.m_d;
    if (d.db.get() != this)
        return folderById(d.entryId, d.storeId);
    m_folders.cache(); // a reload here moves the generation on
    if (d.generation == m_folders.generation())
        return folder;
    const FolderRec *rec = m_folders.of(d);
    if (!rec)
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("The folder \"%1\" no longer exists. Refresh the folder "
                                       "list.")
                            .arg(d.name));
    return makeFolder(m_folders.cache().indexOfRowid(rec->rowid));
}

// The index may be used directly because cachedFolder() has just brought the handle to the current
// generation. A top folder gives an empty Folder.
Folder StoreDb::cachedParent(const Folder &folder)
{
    const Folder current = cachedFolder(folder);
    const FolderRec &rec = m_folders.cache().folders[size_t(current.m_d->index)];
    return rec.parent < 0 ? Folder() : makeFolder(rec.parent);
}

Folders StoreDb::subFolders(const FolderData &folder)
{
    const FolderRec *rec = m_folders.of(folder);
    if (!rec)
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("The folder \"%1\" no longer exists. Refresh the folder "
                                       "list.")
                            .arg(folder.name));
    auto d = std::make_shared<FoldersData>();
    d->db = shared_from_this();
    d->parentRowid = folder.rowid;
    // The span only views the cache, so the positions are copied into the collection, which may
    // outlive a reload.
    const std::span<const int> children = m_folders.cache().children(*rec);
    d->children.assign(children.begin(), children.end());
    d->generation = m_folders.generation();
    return Folders(std::move(d));
}

// `index` counts from 1: with three children, 3 reads children[2], while 0 and 4 throw
// SubscriptOutOfRange.
Folder StoreDb::folderAt(const FoldersData &folders, int index)
{
    if (index < 1 || index > int(folders.children.size()))
        throw MapiError(err::SubscriptOutOfRange, kStoreSource,
                        QStringLiteral("Subscript out of range: there is no folder %1 of %2.")
                            .arg(index)
                            .arg(folders.children.size()));
    m_folders.cache(); // a reload here moves the generation on
    if (folders.generation == m_folders.generation())
        return makeFolder(folders.children[index - 1]);
    // The cache was re-read since the collection was made: find the same
    // child by position below the same parent.
    const FolderRec *parent = m_folders.byRowid(folders.parentRowid);
    // The bounds check above used the old list. If that had three children and two are left, index
    // 3 passes it and is caught here, as NotFound.
    if (!parent || index > parent->childCount)
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("The folder no longer exists. Refresh the folder list."));
    return makeFolder(m_folders.cache().children(*parent)[size_t(index - 1)]);
}

// Answers from the folder cache, for display and the like; requireRights() goes through
// rightsFromFile() instead.
int StoreDb::rights(const FolderData &folder)
{
    const FolderRec *rec = m_folders.of(folder);
    if (!rec)
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("The folder \"%1\" no longer exists.").arg(folder.name));
    return rec->rights;
}

// Within one commit group each folder's rights are read once. In group 7 the first call empties
// the map and notes 7, a second call for the same folder is answered from the map, and the first
// call in group 8 empties it again. With no group open (0), another program may commit between two
// calls, so nothing is remembered.
int StoreDb::rightsFromFile(qint64 folderRowid)
{
    const quint64 group = commitGroup();
    if (group != 0 && group == m_rightsGroup) {
        const auto known = m_groupRights.find(folderRowid);
        if (known != m_groupRights.end())
            return known->second;
    } else if (group != 0) {
        m_groupRights.clear();
        m_rightsGroup = group;
    }
    const int rights = readRightsFromFile(folderRowid);
    // A folder that does not exist has thrown by now, so its absence is never remembered.
    if (group != 0)
        m_groupRights.emplace(folderRowid, rights);
    return rights;
}

// The values are bound in the order of the question marks: the first three belong to
// kRightsOfFolder, the last to the WHERE clause added here.
int StoreDb::readRightsFromFile(qint64 folderRowid)
{
    const QString user = sqlText(m_user);
    RowReader q(*this, QStringLiteral("SELECT ") + kRightsOfFolder + QStringLiteral(" WHERE f.id = ?"),
                {user, kAllRights, user, folderRowid});
    if (!q.nextOrThrow())
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("The folder no longer exists. Refresh the folder list."));
    return int(q.integer(0));
}

// Every bit of `needed` must be there: with have = 5 and needed = 3, 5 & 3 is 1, so it throws. A
// missing folder throws NotFound from the reading, not the caller's `error`.
void StoreDb::requireRights(qint64 folderRowid, int needed, qint32 error, const QString &source,
                            const QString &what)
{
    const int have = rightsFromFile(folderRowid);
    if ((have & needed) != needed)
        throw MapiError(error, source, what);
}

// 0 means that no folder has this ID; a failed reading throws instead, so the two cannot be mixed
// up.
qint64 StoreDb::folderRowid(const QString &entryId)
{
    RowReader q(*this, QStringLiteral("SELECT id FROM folders WHERE entry_id = ?"), {entryId});
    return q.nextOrThrow() ? q.integer(0) : 0;
}

// As with folderRowid(), 0 stands for no such message.
qint64 StoreDb::messageRowid(const QString &entryId)
{
    RowReader q(*this, QStringLiteral("SELECT id FROM messages WHERE entry_id = ?"), {entryId});
    return q.nextOrThrow() ? q.integer(0) : 0;
}

// --- consistency -------------------------------------------------------------

QStringList StoreDb::integrityReport()
{
    QStringList problems;
    // Adds one line to `out` for each row the query returns, so the queries below select the
    // broken rows only. A reading step that fails throws and ends the whole report.
    const auto rows = [this](const QString &sql, const QVariantList &values,
                             const std::function<QString(const QSqlQuery &)> &line,
                             QStringList &out) {
        QSqlQuery &q = run(sql, values);
        FinishQuery done{q};
        while (next(q))
            out << line(q);
    };
    problems << missingTables();
    problems << selfCheck();
    // The rules below read those tables.
    if (!missingTables().isEmpty())
        return problems;
    // A file with the schema and nothing in it is what an interrupted build
    // leaves: no store a profile could use.
    for (const auto &[table, what] :
         {std::pair{QStringLiteral("stores"), QStringLiteral("store")},
          std::pair{QStringLiteral("folders"), QStringLiteral("folder")}}) {
        // A table name cannot be a bound value, so it is joined into the text; it comes from the
        // two literals above.
        QSqlQuery &q = run(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + table
                           + QStringLiteral(")"));
        FinishQuery done{q};
        if (next(q) && !q.value(0).toBool())
            problems << QStringLiteral("The file holds no %1: it may be what an interrupted "
                                       "build left.")
                            .arg(what);
    }
    {
        // A query of its own instead of run(), which would throw: if this one cannot be executed,
        // the check is skipped and the report goes on.
        QSqlQuery q(connection());
        if (q.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM handlers)")) && next(q)
            && !q.value(0).toBool())
            problems << QStringLiteral("The store has no event handlers: no agent can be given "
                                       "one, and no agent's handler can be named.");
    }
    // Three cases count: the root folder does not exist, it belongs to another store, or it has a
    // parent itself.
    rows(QStringLiteral("SELECT s.name, s.entry_id FROM stores s LEFT JOIN folders f "
                        "ON f.id = s.root_folder WHERE f.id IS NULL OR f.store <> s.id "
                        "OR f.parent IS NOT NULL ORDER BY s.id"),
         {},
         [](const QSqlQuery &q) {
             return QStringLiteral("The store \"%1\" (%2) has no root folder of its own.")
                 .arg(q.value(0).toString(), q.value(1).toString());
         },
         problems);
    // Starts at the root folders and goes down, but only from parent to child within one store.
    // UNION drops IDs already reached, so a loop of parents cannot make it run on; two folders
    // that are each other's parent are not reached from a root and are both reported.
    rows(QStringLiteral("WITH RECURSIVE reach(id) AS (SELECT root_folder FROM stores "
                        "UNION SELECT f.id FROM folders f JOIN reach r ON f.parent = r.id "
                        "JOIN folders p ON p.id = r.id AND p.store = f.store) "
                        "SELECT name, entry_id FROM folders WHERE id NOT IN (SELECT id FROM reach) ORDER BY id"),
         {},
         [](const QSqlQuery &q) {
             return QStringLiteral("The folder \"%1\" (%2) is an orphan: it cannot be reached "
                                   "from its store's root folder.")
                 .arg(q.value(0).toString(), q.value(1).toString());
         },
         problems);
    // The conditions on the message stand in the ON part, so a binding whose message exists but is
    // in another folder, not hidden or of another class is still kept, with a null m.id. In the
    // WHERE part they would drop just those rows.
    rows(QStringLiteral("SELECT b.name, b.entry_id FROM bindings b LEFT JOIN messages m "
                        "ON m.entry_id = b.entry_id AND m.folder = b.folder AND m.hidden = 1 "
                        "AND m.class = ? WHERE m.id IS NULL ORDER BY b.id"),
         {kBindingClass},
         [](const QSqlQuery &q) {
             return QStringLiteral("The binding \"%1\" has no binding message %2 in its folder.")
                 .arg(q.value(0).toString(), q.value(1).toString());
         },
         problems);
    // A companion is optional: bindings with an empty companion_id are left out.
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
        // The plain JOIN passes over bindings without a message, which were reported above. The
        // LEFT JOIN keeps messages that lack the field; their value reads as empty text.
        QSqlQuery &q = run(QStringLiteral(
                               "SELECT b.name, b.handler_class, f.value FROM bindings b "
                               "JOIN messages m ON m.entry_id = b.entry_id "
                               "LEFT JOIN fields f ON f.message = m.id AND f.tag = ? "
                               "AND f.name = '' ORDER BY b.id"),
                           {qint64(PR_EVENT_HANDLER_CLASS)});
        FinishQuery done{q};
        while (next(q)) {
            const QString hex = classIdToMemoryHex(q.value(1).toString());
            // The test for an empty hex is needed on its own: a class ID that cannot be converted
            // would otherwise equal a missing field, and the binding would pass.
            if (hex.isEmpty() || q.value(2).toString() != hex)
                problems << QStringLiteral("The binding message of \"%1\" does not name the "
                                           "binding's handler class %2.")
                                .arg(q.value(0).toString(), q.value(1).toString());
        }
    }
    // UNION ALL keeps repeated IDs, which the count needs: an ID used by a folder and a message
    // counts 2. UNION would merge them into one.
    rows(QStringLiteral("SELECT entry_id FROM (SELECT entry_id FROM stores UNION ALL "
                        "SELECT entry_id FROM folders UNION ALL SELECT entry_id FROM messages) AS ids "
                        "GROUP BY entry_id HAVING count(*) > 1 ORDER BY entry_id"),
         {},
         [](const QSqlQuery &q) {
             return QStringLiteral("The entry ID %1 is used more than once.")
                 .arg(q.value(0).toString());
         },
         problems);
    problems << scriptversion::orphanReport(*this);
    return problems;
}

} // namespace quillon
