// The store file's connection: opening, the schema, statements,
// transactions and damage notes. Every SQL text here is fixed; data only
// ever travels as bound values.
#include "platform/store/db/storeconnection.h"

#include "platform/faults.h"
#include "platform/mapierror.h"
#include "platform/os/safefile.h"
#include "platform/store/db/storevalues.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>

#include <atomic>
#include <utility>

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

} // namespace

StoreConnection::StoreConnection(QString path, QString user)
    : m_path(std::move(path))
    , m_user(std::move(user))
    , m_connectionName(QStringLiteral("quillon-store-%1").arg(++g_connectionCounter))
{
}

StoreConnection::~StoreConnection()
{
    qDeleteAll(m_statements);
    m_statements.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void StoreConnection::refuseNonFile(const QString &path)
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

void StoreConnection::removeFiles(const QString &path, const QStringList &suffixes)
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

void StoreConnection::checkpoint()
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

void StoreConnection::openConnection(bool mustExist, bool readOnly)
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

void StoreConnection::useWriteAheadLog()
{
    // Readers and one writer at a time, from several programs at once.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode = WAL")))
        fail(q, QStringLiteral("Switching the store to write-ahead logging"));
    q.finish();
}

void StoreConnection::createSchema(const QString &hostName)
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

void StoreConnection::verifySchema()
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

QString StoreConnection::hostName()
{
    return m_hostName;
}

// --- statements and transactions ------------------------------------------

QSqlQuery &StoreConnection::statement(const QString &sql)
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

QSqlQuery &StoreConnection::run(const QString &sql, const QVariantList &values)
{
    QSqlQuery &q = statement(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        fail(q, QStringLiteral("The store could not carry out the request"));
    return q;
}

void StoreConnection::exec(const QString &sql)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        fail(q, QStringLiteral("The store could not carry out the request"));
}

bool StoreConnection::next(QSqlQuery &q)
{
    if (q.next())
        return true;
    if (q.lastError().isValid())
        fail(q, QStringLiteral("Reading the store file failed"));
    return false;
}

bool StoreConnection::nextOrNote(QSqlQuery &q)
{
    if (q.next())
        return true;
    if (q.lastError().isValid())
        noteDamage(QStringLiteral("Reading the store file failed: %1 (store file \"%2\").")
                       .arg(errorText(q.lastError()), m_path));
    return false;
}

void StoreConnection::fail(const QSqlQuery &query, const QString &what) const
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

void StoreConnection::noteDamage(const QString &description) const
{
    if (!m_damage)
        m_damage = description;
}

std::optional<QString> StoreConnection::takeDamage()
{
    return std::exchange(m_damage, std::nullopt);
}

StoreConnection::ReadSnapshot::ReadSnapshot(StoreConnection &db)
    : m_db(db)
    , m_own(!db.m_inTransaction)
{
    if (m_own) {
        m_db.run(QStringLiteral("BEGIN"));
        m_db.m_inTransaction = true;
    }
}

StoreConnection::ReadSnapshot::~ReadSnapshot()
{
    if (m_own) {
        m_db.statement(QStringLiteral("COMMIT")).exec();
        m_db.m_inTransaction = false;
    }
}

StoreConnection::Transaction::Transaction(StoreConnection &db)
    : m_db(db)
    , m_savepoint(db.m_inGroup)
{
    // IMMEDIATE takes the write lock now, so the busy timeout covers the
    // whole wait instead of failing later when a read turns into a write.
    // A commit group takes it at its first change, so that every call
    // before fails as it would on its own.
    if (!m_savepoint || !m_db.m_groupOpen) {
        QSqlQuery &q = m_db.statement(QStringLiteral("BEGIN IMMEDIATE"));
        if (!q.exec())
            m_db.fail(q, QStringLiteral("The store could not start a change"));
        m_db.m_inTransaction = true;
        if (m_savepoint) {
            m_db.m_groupOpen = true;
            ++m_db.m_groupSerial;
        }
    }
    if (m_savepoint) {
        QSqlQuery &q = m_db.statement(QStringLiteral("SAVEPOINT call"));
        if (!q.exec())
            m_db.fail(q, QStringLiteral("The store could not start a change"));
    }
}

StoreConnection::Transaction::~Transaction()
{
    if (m_done)
        return;
    if (m_savepoint) {
        // Undoes this call alone; the group's transaction goes on.
        m_db.statement(QStringLiteral("ROLLBACK TO call")).exec();
        m_db.statement(QStringLiteral("RELEASE call")).exec();
        return;
    }
    m_db.statement(QStringLiteral("ROLLBACK")).exec();
    m_db.m_inTransaction = false;
}

void StoreConnection::Transaction::commit()
{
    QSqlQuery &q = m_db.statement(m_savepoint ? QStringLiteral("RELEASE call")
                                              : QStringLiteral("COMMIT"));
    if (!q.exec())
        m_db.fail(q, QStringLiteral("The store could not save the change"));
    m_done = true;
    if (!m_savepoint)
        m_db.m_inTransaction = false;
}

StoreConnection::CommitGroup::CommitGroup(StoreConnection &db)
    : m_db(db)
    , m_own(!db.m_inTransaction && !db.m_inGroup)
{
    if (!m_own)
        return;
    m_db.m_inGroup = true;
    // The lock is taken now when it can be, so that the group's reads share
    // one snapshot with its writes. When it cannot (a read-only file, a
    // lock held too long), the first change tries again and fails as it
    // would on its own.
    if (m_db.statement(QStringLiteral("BEGIN IMMEDIATE")).exec()) {
        m_db.m_inTransaction = true;
        m_db.m_groupOpen = true;
        ++m_db.m_groupSerial;
    }
}

void StoreConnection::CommitGroup::end()
{
    m_own = false;
    m_db.m_inGroup = false;
    m_db.m_groupOpen = false;
    m_db.m_inTransaction = false;
}

StoreConnection::CommitGroup::~CommitGroup()
{
    if (!m_own)
        return;
    // Ended by an error: what the calls before it stored stays stored, as
    // it would have with a commit of its own; if even that fails, nothing
    // of the group is left half written.
    if (m_db.m_groupOpen && !m_db.statement(QStringLiteral("COMMIT")).exec())
        m_db.statement(QStringLiteral("ROLLBACK")).exec();
    end();
}

void StoreConnection::CommitGroup::commit()
{
    if (!m_own)
        return;
    if (!m_db.m_groupOpen) {
        end();
        return;
    }
    QSqlQuery &q = m_db.statement(QStringLiteral("COMMIT"));
    if (!q.exec()) {
        const QSqlQuery failed = q;
        m_db.statement(QStringLiteral("ROLLBACK")).exec();
        end();
        m_db.fail(failed, QStringLiteral("The store could not save the change"));
    }
    end();
}

// --- identifiers and times -------------------------------------------------

QString StoreConnection::newEntryId()
{
    quint32 words[6];
    if (m_useSeed)
        m_seeded.fillRange(words);
    else
        QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex().toUpper());
}

void StoreConnection::seedEntryIds(quint64 seed)
{
    m_seeded.seed(seed);
    m_useSeed = true;
}

qint64 StoreConnection::now() const
{
    return m_clock.isValid() ? m_clock.toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

} // namespace quillon
