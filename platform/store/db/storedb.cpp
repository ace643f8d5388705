// The store file: connection, schema, statements, transactions and the
// folder cache. Every SQL text here is fixed; data only ever travels as
// bound values.
#include "platform/store/db/storedb.h"

#include "platform/faults.h"
#include "platform/safefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

#include <atomic>
#include <functional>
#include <limits>

namespace quillon {

namespace {

std::atomic<quint64> g_connectionCounter{0};

// SQLite's primary result codes that say something about the file.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteIoErr = 10;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteFormat = 24;
constexpr int kSqliteNotADb = 26;

// The codes that say the file itself is damaged or cannot be read, as
// opposed to a lock, a full disk or a rule of ours.
bool isDamage(int code)
{
    return code == kSqliteIoErr || code == kSqliteCorrupt || code == kSqliteCantOpen
        || code == kSqliteFormat || code == kSqliteNotADb;
}

int primaryCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xFF) : -1;
}

QString errorText(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    return text;
}

const char *const kSchema[] = {
    "CREATE TABLE meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID",
    "CREATE TABLE handlers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
    "class_id TEXT NOT NULL UNIQUE)",
    "CREATE TABLE stores (id INTEGER PRIMARY KEY, entry_id TEXT NOT NULL UNIQUE, "
    "name TEXT NOT NULL, provider TEXT NOT NULL, root_folder INTEGER REFERENCES folders(id))",
    "CREATE TABLE folders (id INTEGER PRIMARY KEY, entry_id TEXT NOT NULL UNIQUE, "
    "store INTEGER NOT NULL REFERENCES stores(id), parent INTEGER REFERENCES folders(id), "
    "name TEXT NOT NULL, creator TEXT NOT NULL DEFAULT '')",
    "CREATE INDEX folders_by_parent ON folders(parent)",
    "CREATE INDEX folders_by_store ON folders(store)",
    "CREATE TABLE access (folder INTEGER NOT NULL REFERENCES folders(id) ON DELETE CASCADE, "
    "user TEXT NOT NULL, rights INTEGER NOT NULL, PRIMARY KEY (folder, user)) WITHOUT ROWID",
    "CREATE INDEX access_by_user ON access(user)",
    "CREATE TABLE messages (id INTEGER PRIMARY KEY, entry_id TEXT NOT NULL UNIQUE, "
    "folder INTEGER NOT NULL REFERENCES folders(id) ON DELETE CASCADE, "
    "hidden INTEGER NOT NULL, class TEXT NOT NULL, subject TEXT NOT NULL DEFAULT '', "
    "created INTEGER NOT NULL, modified INTEGER NOT NULL, creator TEXT NOT NULL, "
    "modifier TEXT NOT NULL, version INTEGER NOT NULL DEFAULT 1)",
    "CREATE INDEX messages_by_folder ON messages(folder, hidden, class)",
    "CREATE INDEX messages_by_class ON messages(class, hidden)",
    "CREATE TABLE fields (message INTEGER NOT NULL REFERENCES messages(id) ON DELETE CASCADE, "
    "tag INTEGER NOT NULL, name TEXT NOT NULL DEFAULT '', type INTEGER NOT NULL, value, "
    "PRIMARY KEY (message, tag, name)) WITHOUT ROWID",
    "CREATE TABLE attachments (message INTEGER NOT NULL REFERENCES messages(id) "
    "ON DELETE CASCADE, position INTEGER NOT NULL, name TEXT NOT NULL, data BLOB NOT NULL, "
    "PRIMARY KEY (message, position)) WITHOUT ROWID",
    "CREATE TABLE bindings (id INTEGER PRIMARY KEY, "
    "folder INTEGER NOT NULL REFERENCES folders(id) ON DELETE CASCADE, "
    "entry_id TEXT NOT NULL UNIQUE, name TEXT NOT NULL, active INTEGER NOT NULL, "
    "event_mask INTEGER NOT NULL, handler_class TEXT NOT NULL, "
    "companion_id TEXT NOT NULL DEFAULT '', schedule_type INTEGER NOT NULL DEFAULT 0, "
    "schedule_interval INTEGER NOT NULL DEFAULT 0, schedule_days INTEGER NOT NULL DEFAULT 0, "
    "schedule_at INTEGER, schedule_start INTEGER, schedule_end INTEGER, "
    "version INTEGER NOT NULL DEFAULT 1)",
    "CREATE INDEX bindings_by_folder ON bindings(folder)",
};

// The user's rights on folder f: the user's own entry, else the default
// entry (''), else all rights for the folder's creator. Binds the user, all
// rights and the user again.
const QString kRightsOfFolder = QStringLiteral(
    "coalesce(a.rights, d.rights, CASE WHEN f.creator = ? THEN ? ELSE 0 END) "
    "FROM folders f LEFT JOIN access a ON a.folder = f.id AND a.user = ? "
    "LEFT JOIN access d ON d.folder = f.id AND d.user = ''");

} // namespace

StoreDb::StoreDb(QString path, QString user)
    : m_path(std::move(path))
    , m_user(std::move(user))
    , m_connectionName(QStringLiteral("quillon-store-%1").arg(++g_connectionCounter))
{
}

StoreDb::~StoreDb()
{
    qDeleteAll(m_statements);
    m_statements.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void StoreDb::refuseNonFile(const QString &path)
{
    // Removing a device such as /dev/null in place of a store file would
    // damage the system, and opening one reads nothing.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw MapiError(err::DiskError, kStoreSource,
                        QStringLiteral("\"%1\" is a folder or device, not a store file. Name a "
                                       "store file.")
                            .arg(path));
    // SQLite follows links: one that dangles would create a store wherever
    // it points, one to another user's file would write into theirs.
    if (const auto refused = checkWritableTarget(path))
        throw MapiError(err::DiskError, kStoreSource,
                        QStringLiteral("\"%1\" is a link that does not lead to a store file of "
                                       "yours (%2). Name the store file itself.")
                            .arg(path, refused->description));
}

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

void StoreDb::removeFiles(const QString &path, const QStringList &suffixes)
{
    for (const QString &suffix : suffixes) {
        const QString file = path + suffix;
        refuseNonFile(file);
        if (QFileInfo(file).isSymLink() || QFileInfo::exists(file)) {
            if (!QFile::remove(file))
                throw MapiError(err::DiskError, kStoreSource,
                                QStringLiteral("The file \"%1\" cannot be replaced. Check that it "
                                               "is not read-only and not in use.")
                                    .arg(file));
        }
    }
}

void StoreDb::checkpoint()
{
    // TRUNCATE waits for readers and empties the log; busy (column 0) says
    // whether every page made it into the file.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
        fail(q, QStringLiteral("Completing the store file"));
    if (!next(q) || q.value(0).toInt() != 0 || q.value(1).toInt() != q.value(2).toInt())
        throw MapiError(err::DiskError, kStoreSource,
                        QStringLiteral("The store file \"%1\" could not be completed: its "
                                       "write-ahead log is still in use.")
                            .arg(m_path));
    q.finish();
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

void StoreDb::openConnection(bool mustExist, bool readOnly)
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    if (readOnly && !QFileInfo::exists(m_path + QStringLiteral("-wal"))) {
        // Reading a file in write-ahead-log mode needs the index file beside
        // it, which cannot be made here; with no log beside the file there
        // is nothing it would index, and the file is read as it stands.
        m_db.setDatabaseName(QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded)
                             + QStringLiteral("?immutable=1"));
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY;"
                                              "QSQLITE_OPEN_URI"));
    } else {
        m_db.setDatabaseName(m_path);
        m_db.setConnectOptions(readOnly
                                   ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY")
                                   : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    if (!m_db.open())
        throw MapiError(err::DiskError, kStoreSource,
                        QStringLiteral("The store file \"%1\" cannot be opened: %2")
                            .arg(m_path, errorText(m_db.lastError())));
    try {
        // A file that is no SQLite database fails at its first read here.
        exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
        exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
        if (mustExist) {
            QSqlQuery probe(m_db);
            if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
                fail(probe, QStringLiteral("Reading the store file"));
        }
    } catch (const MapiError &e) {
        if (e.number() == err::Busy)
            throw;
        throw MapiError(err::DiskError, kStoreSource,
                        QStringLiteral("\"%1\" is not a usable Quillon store file (%2).")
                            .arg(m_path, e.description()));
    }
}

void StoreDb::useWriteAheadLog()
{
    // Readers and one writer at a time, from several programs at once.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode = WAL")))
        fail(q, QStringLiteral("Switching the store to write-ahead logging"));
    q.finish();
}

void StoreDb::createSchema(const QString &hostName)
{
    Transaction t(*this);
    for (const char *sql : kSchema)
        exec(QString::fromLatin1(sql));
    const QString insert = QStringLiteral("INSERT INTO meta (key, value) VALUES (?, ?)");
    run(insert, {QStringLiteral("format"), kStoreFormat});
    run(insert, {QStringLiteral("schema_version"), QString::number(kSchemaVersion)});
    run(insert, {QStringLiteral("host_name"), sqlText(hostName)});
    t.commit();
}

void StoreDb::verifySchema()
{
    const auto notAStore = [this](const QString &why) {
        return MapiError(err::DiskError, kStoreSource,
                         QStringLiteral("\"%1\" is not a Quillon store file: %2").arg(m_path, why));
    };
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT key, value FROM meta")))
        throw notAStore(QStringLiteral("it has no store description (%1).")
                            .arg(errorText(q.lastError())));
    QHash<QString, QString> meta;
    while (q.next())
        meta.insert(q.value(0).toString(), q.value(1).toString());
    if (q.lastError().isValid())
        throw notAStore(QStringLiteral("its store description cannot be read (%1).")
                            .arg(errorText(q.lastError())));
    q.finish();
    if (meta.value(QStringLiteral("format")) != kStoreFormat)
        throw notAStore(QStringLiteral("its format marker is missing."));
    bool ok = false;
    const int version = meta.value(QStringLiteral("schema_version")).toInt(&ok);
    if (!ok || version < 1)
        throw notAStore(QStringLiteral("its schema version is unreadable."));
    if (version > kSchemaVersion)
        throw MapiError(err::DiskError, kStoreSource,
                        QStringLiteral("The store file \"%1\" was written by a newer Quillon "
                                       "(schema %2; this one reads up to %3). Update Quillon.")
                            .arg(m_path)
                            .arg(version)
                            .arg(kSchemaVersion));
    m_hostName = meta.value(QStringLiteral("host_name"));
}

QString StoreDb::hostName()
{
    return m_hostName;
}

// --- statements and transactions ------------------------------------------

QSqlQuery &StoreDb::statement(const QString &sql)
{
    auto it = m_statements.find(sql);
    if (it != m_statements.end())
        return **it;
    auto *q = new QSqlQuery(m_db);
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        const QSqlError error = q->lastError();
        delete q;
        const bool busy = primaryCode(error) == kSqliteBusy || primaryCode(error) == kSqliteLocked;
        const QString text = QStringLiteral("The store file \"%1\" cannot be read: %2")
                                 .arg(m_path, errorText(error));
        // Our statements are fixed: one that does not prepare meets a table
        // or index that is damaged or missing.
        if (!busy)
            noteDamage(text);
        throw MapiError(busy ? err::Busy : err::DiskError, kStoreSource, text);
    }
    m_statements.insert(sql, q);
    return *q;
}

QSqlQuery &StoreDb::run(const QString &sql, const QVariantList &values)
{
    QSqlQuery &q = statement(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        fail(q, QStringLiteral("The store could not carry out the request"));
    return q;
}

void StoreDb::exec(const QString &sql)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        fail(q, QStringLiteral("The store could not carry out the request"));
}

bool StoreDb::next(QSqlQuery &q)
{
    if (q.next())
        return true;
    if (q.lastError().isValid())
        fail(q, QStringLiteral("Reading the store file failed"));
    return false;
}

bool StoreDb::nextOrNote(QSqlQuery &q)
{
    if (q.next())
        return true;
    if (q.lastError().isValid())
        noteDamage(QStringLiteral("Reading the store file failed: %1 (store file \"%2\").")
                       .arg(errorText(q.lastError()), m_path));
    return false;
}

void StoreDb::fail(const QSqlQuery &query, const QString &what) const
{
    const QSqlError error = query.lastError();
    const int code = primaryCode(error);
    if (code == kSqliteBusy || code == kSqliteLocked)
        throw MapiError(err::Busy, kStoreSource,
                        QStringLiteral("%1: the store file \"%2\" is in use by another program "
                                       "and stayed locked for more than 5 seconds. Try again.")
                            .arg(what, m_path));
    if (code == kSqliteReadOnly && m_readOnly)
        throw MapiError(err::DiskError, kStoreSource,
                        QStringLiteral("%1: the store file \"%2\" is open read-only, because "
                                       "you may not write to its folder.")
                            .arg(what, m_path));
    const QString text = QStringLiteral("%1: %2 (store file \"%3\").")
                             .arg(what, errorText(error), m_path);
    if (isDamage(code))
        noteDamage(text);
    throw MapiError(err::DiskError, kStoreSource, text);
}

void StoreDb::noteDamage(const QString &description) const
{
    if (!m_damage)
        m_damage = description;
}

std::optional<QString> StoreDb::takeDamage()
{
    return std::exchange(m_damage, std::nullopt);
}

StoreDb::ReadSnapshot::ReadSnapshot(StoreDb &db)
    : m_db(db)
    , m_own(!db.m_inTransaction)
{
    if (m_own) {
        m_db.run(QStringLiteral("BEGIN"));
        m_db.m_inTransaction = true;
    }
}

StoreDb::ReadSnapshot::~ReadSnapshot()
{
    if (m_own) {
        m_db.statement(QStringLiteral("COMMIT")).exec();
        m_db.m_inTransaction = false;
    }
}

StoreDb::Transaction::Transaction(StoreDb &db)
    : m_db(db)
{
    // IMMEDIATE takes the write lock now, so the busy timeout covers the
    // whole wait instead of failing later when a read turns into a write.
    QSqlQuery &q = m_db.statement(QStringLiteral("BEGIN IMMEDIATE"));
    if (!q.exec())
        m_db.fail(q, QStringLiteral("The store could not start a change"));
    m_db.m_inTransaction = true;
}

StoreDb::Transaction::~Transaction()
{
    if (!m_done) {
        QSqlQuery &q = m_db.statement(QStringLiteral("ROLLBACK"));
        q.exec();
        m_db.m_inTransaction = false;
    }
}

void StoreDb::Transaction::commit()
{
    QSqlQuery &q = m_db.statement(QStringLiteral("COMMIT"));
    if (!q.exec())
        m_db.fail(q, QStringLiteral("The store could not save the change"));
    m_done = true;
    m_db.m_inTransaction = false;
}

// --- identifiers and times -------------------------------------------------

QString StoreDb::newEntryId()
{
    quint32 words[6];
    if (m_useSeed)
        m_seeded.fillRange(words);
    else
        QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex().toUpper());
}

void StoreDb::seedEntryIds(quint64 seed)
{
    m_seeded.seed(seed);
    m_useSeed = true;
}

bool StoreDb::isEntryId(const QString &text)
{
    if (text.size() != 48)
        return false;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

qint64 StoreDb::toStoreTime(const QDateTime &t)
{
    return t.toMSecsSinceEpoch();
}

QDateTime StoreDb::fromStoreTime(const QVariant &v)
{
    if (v.isNull())
        return {};
    return QDateTime::fromMSecsSinceEpoch(v.toLongLong());
}

QVariant StoreDb::toStoreTimeOrNull(const QDateTime &t)
{
    return t.isValid() ? QVariant(toStoreTime(t)) : QVariant(QMetaType::fromType<qint64>());
}

qint64 StoreDb::now() const
{
    return m_clock.isValid() ? m_clock.toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

int StoreDb::valueType(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return int(PT_SYSTIME);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return int(PT_LONG);
    default:
        return int(PT_STRING8);
    }
}

QVariant StoreDb::coerceValue(const QVariant &value, int type)
{
    switch (type) {
    case int(PT_STRING8):
        if (value.canConvert<QString>())
            return QVariant(value.toString());
        return {};
    case int(PT_LONG): {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            return {};
        return QVariant(qint32(n));
    }
    case int(PT_SYSTIME): {
        const QDateTime t = value.toDateTime();
        return t.isValid() ? QVariant(t) : QVariant();
    }
    default:
        return {};
    }
}

QVariant StoreDb::toStoreValue(const QVariant &value, int type)
{
    if (type == int(PT_SYSTIME))
        return toStoreTime(value.toDateTime());
    if (type == int(PT_STRING8)) {
        return sqlText(value.toString());
    }
    return value;
}

QVariant StoreDb::fromStoreValue(const QVariant &value, int type)
{
    if (type == int(PT_SYSTIME))
        return fromStoreTime(value);
    if (type == int(PT_LONG))
        return QVariant(qint32(value.toLongLong()));
    return QVariant(value.toString());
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
