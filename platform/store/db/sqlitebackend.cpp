// SPDX-License-Identifier: Apache-2.0
// The store as one SQLite file: write-ahead logging so several programs read
// while one writes, BEGIN IMMEDIATE for the write lock, PRAGMA data_version
// for other connections' commits, SQLite's result codes for the errors.
#include "platform/store/db/storebackend.h"

#include "platform/faults.h"
#include "platform/os/heldfiles.h"
#include "platform/os/safefile.h"
#include "platform/store/db/rowreader.h"
#include "platform/store/db/storeconnection.h"
#include "platform/store/db/storefileclaim.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

#include <vector>

namespace quillon {

namespace {

// SQLite's primary result codes that say something about the file.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteIoErr = 10;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteFormat = 24;
constexpr int kSqliteNotADb = 26;

// Extended result codes carry the primary code in their low byte: 266, a failed read, gives 266 &
// 0xFF = 10, kSqliteIoErr. An error without a numeric code gives -1, which matches no constant.
int primaryCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xFF) : -1;
}

// stores and folders refer to each other, which SQLite allows because it looks up the target table
// only when rows change. root_folder may be NULL so that a store row can go in before its root
// folder, whose store column may not. Deleting a folder takes its access rows, messages and
// bindings along, and each message its fields and attachments; parent has no cascade, so
// subfolders must go first. fields.value has no declared type and so keeps each value in the type
// it was bound with.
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

class SqliteBackend final : public StoreBackend
{
public:
    explicit SqliteBackend(QString path) : m_path(std::move(path)) {}
    ~SqliteBackend() override
    {
        // The connection is closed before its backend goes.
        for (const OwnFile &file : m_files)
            if (file.identity)
                releaseFile(*file.identity);
    }

    QString subject() const override
    {
        return QStringLiteral("store file \"%1\"").arg(m_path);
    }

    // Returns true when the store can only be read: the file or its folder is not writable, or the
    // fault switch is armed. A missing file throws here, because an ordinary open by Qt's SQLite
    // driver would create an empty one instead.
    bool checkExisting() override
    {
        StoreConnection::refuseNonFile(m_path);
        const QFileInfo info(m_path);
        if (!info.isFile())
            throw MapiError(err::NotFound, kStoreSource,
                            QStringLiteral("The store file \"%1\" does not exist. Check the "
                                           "profile's store file or create the store again.")
                                .arg(m_path));
        // The write-ahead log needs files beside the store; where this user
        // may not write, the store can still be read. Fault switch
        // "Store.FolderNotWritable" stands for such a folder where the test
        // runs with rights that ignore file modes.
        return !QFileInfo(info.absolutePath()).isWritable() || !info.isWritable()
               || Faults::armed(QStringLiteral("Store.FolderNotWritable"));
    }

    void clearForNew() override
    {
        // SQLite writes the file itself; what it may be given is what any
        // file the program writes may be.
        for (const QString &suffix : QStringList{QString()} + StoreConnection::kJournalSuffixes) {
            if (const std::optional<FileError> refused = checkWritableTarget(m_path + suffix))
                throw MapiError(err::DiskError, kStoreSource,
                                QStringLiteral("The store file \"%1\" cannot be written: %2")
                                    .arg(m_path + suffix, refused->description));
        }
        // Not from under a program that has the store open.
        StoreFileClaim claim(m_path);
        StoreConnection::removeFiles(m_path);
        claim.replaced();
    }

    // Returns an open connection with its settings applied. addDatabase() registers the name with
    // Qt for the whole program, and it stays registered when this throws, so removing it is left
    // to the caller.
    QSqlDatabase connect(const QString &connectionName, bool mustExist, bool readOnly) override
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        // With a log present the file is opened in the ordinary read-only way: the log may hold
        // commits not yet copied into the store file, and an immutable open would ignore them.
        if (readOnly && !QFileInfo::exists(m_path + QStringLiteral("-wal"))) {
            // Reading a file in write-ahead-log mode needs the index file
            // beside it, which a reader may not be able to make; with no
            // log beside the file no program has it open and there is
            // nothing it would index, so the file is read as it stands and
            // nothing is made beside it. With a log, another program has
            // the store open: a reader then takes part in the locking, and
            // being read-only it never removes the log or the index when
            // it closes, whatever it believes about the other's locks.
            db.setDatabaseName(QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded)
                               + QStringLiteral("?immutable=1"));
            // Without QSQLITE_OPEN_URI SQLite would take the whole URL, "?immutable=1" included,
            // for a file name. The full encoding above keeps a "?" or "#" in the path from being
            // read as part of the URL's syntax.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY;"
                                                "QSQLITE_OPEN_URI"));
        } else {
            db.setDatabaseName(m_path);
            db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;"
                                                           "QSQLITE_OPEN_READONLY")
                                          : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        }
        if (!db.open())
            throw cannotOpen(db.lastError());
        // These settings belong to the connection, not the file, so each new connection needs
        // them. Foreign keys are off by default in SQLite, and without them the schema's cascades
        // would not run. In write-ahead-log mode, synchronous NORMAL may lose the last commits in
        // a power failure but leaves the file consistent.
        try {
            // A file that is no SQLite database fails at its first read here.
            for (const char *sql : {"PRAGMA busy_timeout = 5000", "PRAGMA foreign_keys = ON",
                                    "PRAGMA synchronous = NORMAL"})
                execOrThrow(db, QString::fromLatin1(sql), readOnly);
            // The count itself is not used; the query makes SQLite read the schema, so that a
            // damaged or foreign file shows up here and not at the first real query.
            if (mustExist)
                execOrThrow(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), readOnly,
                            QStringLiteral("Reading the store file"));
        } catch (const MapiError &e) {
            // A locked file says nothing about its contents, so Busy goes on unchanged and the
            // caller can tell that trying again may help. Other errors become a DiskError that
            // names the file.
            if (e.number() == err::Busy)
                throw;
            throw MapiError(err::DiskError, kStoreSource,
                            QStringLiteral("\"%1\" is not a usable Quillon store file (%2).")
                                .arg(m_path, e.description()));
        }
        return db;
    }

    void prepareForWriting(StoreConnection &db) override
    {
        // Readers and one writer at a time, from several programs at once.
        QSqlQuery q(db.connection());
        // Unlike the settings made in connect(), this mode is stored in the file and holds for
        // later connections too. SQLite cannot switch to it inside a transaction, so it has to run
        // before beginWrite().
        if (!q.exec(QStringLiteral("PRAGMA journal_mode = WAL")))
            db.fail(q, QStringLiteral("Switching the store to write-ahead logging"));
        q.finish();
    }

    void opened(StoreConnection &, bool writes) override
    {
        // SQLite keeps its log and index beside the file a link leads to.
        const QString canonical = QFileInfo(m_path).canonicalFilePath();
        const QString base = canonical.isEmpty() ? m_path : canonical;
        for (const auto &[suffix, what] :
             {std::pair{QString(), QStringLiteral("the store file")},
              std::pair{QStringLiteral("-wal"), QStringLiteral("its write-ahead log")},
              std::pair{QStringLiteral("-shm"), QStringLiteral("its index")}}) {
            OwnFile file{base + suffix, what, identityOf(base + suffix)};
            if (file.identity)
                holdFile(*file.identity);
            m_files.push_back(std::move(file));
        }
        m_watching = writes;
    }

    std::optional<QString> filesChanged() const override
    {
        if (!m_watching)
            return std::nullopt;
        // A write-ahead log lives as long as the last connection to it: as
        // long as ours is open, nobody but a program that no longer sees
        // our locks removes or replaces it, and a store file replaced is no
        // longer the store others open.
        for (OwnFile &file : m_files) {
            const std::optional<FileIdentity> now = identityOf(file.path);
            if (!file.identity) {
                // Not there when the store was opened: made since, by us.
                if (now) {
                    file.identity = now;
                    holdFile(*now);
                }
                continue;
            }
            if (!now)
                return QStringLiteral("%1 \"%2\" was removed").arg(file.what, file.path);
            if (*now != *file.identity)
                return QStringLiteral("%1 \"%2\" was replaced by another file")
                    .arg(file.what, file.path);
        }
        return std::nullopt;
    }

    void abandonFiles(StoreConnection &db) override
    {
        m_watching = false;
        // Closing would otherwise write the log that is no longer the
        // store's into the file, over what others saved since, and remove
        // the files of that name, which may be another program's by now.
        if (NativeStatements *native = db.native())
            sqlite3_db_config(native->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }

    // One statement per entry, because Qt's SQLite driver does not run several in one call. The
    // order matters: an index comes after the table it covers.
    QStringList schema() const override
    {
        QStringList out;
        for (const char *sql : kSchema)
            out << QString::fromLatin1(sql);
        return out;
    }

    void beginWrite(StoreConnection &db) override
    {
        // IMMEDIATE takes the write lock now, so the busy timeout covers the
        // whole wait instead of failing later when a read turns into a write.
        db.control(QStringLiteral("BEGIN IMMEDIATE"),
                   QStringLiteral("The store could not start a change"));
    }

    // A plain BEGIN takes no lock yet. The first SELECT after it fixes what the transaction sees:
    // a commit by another program before that SELECT is visible, a later one only once this
    // transaction has ended.
    QString beginRead() const override { return QStringLiteral("BEGIN"); }

    // The number changes when another connection commits, not on this connection's own commits.
    // Only two values read on the same connection can be compared: 7 and then 8 means a change
    // from outside, while values from two connections say nothing about each other. -1 stands for
    // no answer.
    qint64 outsideChanges(StoreConnection &db) override
    {
        RowReader q(db, QStringLiteral("PRAGMA data_version"));
        return q.nextOrThrow() ? q.integer(0) : -1;
    }

    void checkpoint(StoreConnection &db) override
    {
        // TRUNCATE waits for readers and empties the log; busy (column 0)
        // says whether every page made it into the file.
        QSqlQuery q(db.connection());
        if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
            db.fail(q, QStringLiteral("Completing the store file"));
        // Column 1 counts the pages in the log and column 2 those copied into the file, so 0, 12,
        // 9 is refused because three pages are still only in the log. After a full TRUNCATE both
        // are 0; without write-ahead logging both are -1, which passes as well.
        if (!db.next(q) || q.value(0).toInt() != 0 || q.value(1).toInt() != q.value(2).toInt())
            throw MapiError(err::DiskError, kStoreSource,
                            QStringLiteral("The store file \"%1\" could not be completed: its "
                                           "write-ahead log is still in use.")
                                .arg(m_path));
        q.finish();
    }

    QStringList selfCheck(StoreConnection &db) override
    {
        QStringList problems;
        QStringList lines;
        {
            QSqlQuery &q = db.run(QStringLiteral("PRAGMA integrity_check"));
            FinishQuery done{q};
            while (db.next(q))
                lines << q.value(0).toString();
        }
        if (lines != QStringList{QStringLiteral("ok")}) {
            for (const QString &l : lines)
                problems << QStringLiteral("SQLite integrity check: %1").arg(l);
        }
        // The server backend's foreign keys hold by construction; SQLite
        // checks them only when asked.
        {
            QSqlQuery &q = db.run(QStringLiteral("PRAGMA foreign_key_check"));
            FinishQuery done{q};
            while (db.next(q))
                problems << QStringLiteral("Row %1 of table %2 refers to a missing row of table %3.")
                                .arg(q.value(1).toString(), q.value(0).toString(),
                                     q.value(2).toString());
        }
        problems << wrongKinds(db);
        return problems;
    }

    // SQLite keeps any value in any column; what the program reads as a
    // name, a number or a time must be one. (The server's columns have
    // their types.)
    static QStringList wrongKinds(StoreConnection &db)
    {
        QStringList problems;
        for (const TableShape &table : tableShapes()) {
            for (const ColumnShape &column : table.columns) {
                QString allowed;
                QString wanted;
                switch (column.kind) {
                case ColumnKind::Text:
                    allowed = QStringLiteral("'text'");
                    wanted = QStringLiteral("text");
                    break;
                case ColumnKind::Integer:
                    allowed = QStringLiteral("'integer'");
                    wanted = QStringLiteral("a whole number");
                    break;
                case ColumnKind::IntegerOrNull:
                    allowed = QStringLiteral("'integer', 'null'");
                    wanted = QStringLiteral("a whole number or nothing");
                    break;
                case ColumnKind::Time:
                    allowed = QStringLiteral("'integer', 'real'");
                    wanted = QStringLiteral("a time in milliseconds");
                    break;
                case ColumnKind::TimeOrNull:
                    allowed = QStringLiteral("'integer', 'real', 'null'");
                    wanted = QStringLiteral("a time in milliseconds or nothing");
                    break;
                case ColumnKind::Blob:
                    allowed = QStringLiteral("'blob'");
                    wanted = QStringLiteral("bytes");
                    break;
                case ColumnKind::Any:
                    continue;
                }
                // Fixed names only: the table list of the store.
                QSqlQuery q(db.connection());
                const QString name = columnSql(column.name);
                if (!q.exec(QStringLiteral("SELECT typeof(%1), count(*) FROM %2 t WHERE typeof(%1) "
                                           "NOT IN (%3) GROUP BY 1 ORDER BY 1")
                                .arg(name, QString::fromLatin1(table.name), allowed)))
                    continue; // a missing table is reported as such
                while (db.next(q)) {
                    const qint64 rows = q.value(1).toLongLong();
                    problems << QStringLiteral("Column %1.%2 holds %3 in %4 (it must hold %5).")
                                    .arg(QString::fromLatin1(table.name),
                                         QString::fromLatin1(column.name), q.value(0).toString(),
                                         rows == 1 ? QStringLiteral("1 row")
                                                   : QStringLiteral("%1 rows").arg(rows),
                                         wanted);
                }
            }
        }
        return problems;
    }

    // Only the primary code counts. A broken constraint (19) says nothing about the file and is
    // Other, as is an error without a code.
    Failure classify(const QSqlError &error) const override
    {
        switch (primaryCode(error)) {
        case kSqliteBusy:
        case kSqliteLocked:
            return Failure::InUse;
        case kSqliteReadOnly:
            return Failure::ReadOnly;
        case kSqliteIoErr:
        case kSqliteCorrupt:
        case kSqliteCantOpen:
        case kSqliteFormat:
        case kSqliteNotADb:
            return Failure::Damage;
        default:
            return Failure::Other;
        }
    }

    QString describe(Failure kind, const QString &what, const QSqlError &error,
                     bool openedReadOnly) const override
    {
        // The 5 seconds repeat the busy timeout set in connect(); whoever changes one must change
        // the other.
        if (kind == Failure::InUse)
            return QStringLiteral("%1: the store file \"%2\" is in use by another program "
                                  "and stayed locked for more than 5 seconds. Try again.")
                .arg(what, m_path);
        // The folder is given as the reason only if the connection was opened read-only. A
        // read-only error on a connection opened for writing has another cause and falls through
        // to SQLite's own text.
        if (kind == Failure::ReadOnly && openedReadOnly)
            return QStringLiteral("%1: the store file \"%2\" is open read-only, because "
                                  "you may not write to its folder.")
                .arg(what, m_path);
        return QStringLiteral("%1: %2 (store file \"%3\").").arg(what, sqlErrorText(error), m_path);
    }

    MapiError cannotOpen(const QSqlError &error) const override
    {
        return MapiError(err::DiskError, kStoreSource,
                         QStringLiteral("The store file \"%1\" cannot be opened: %2")
                             .arg(m_path, sqlErrorText(error)));
    }

private:
    // For the statements connect() runs while there is no StoreConnection yet to report their
    // failures. Only InUse becomes Busy, the one error connect() passes on as it is; the other
    // kinds become DiskError. Rows the statement returns are dropped with the query.
    void execOrThrow(QSqlDatabase &db, const QString &sql, bool readOnly,
                     const QString &what = QStringLiteral("The store could not carry out the "
                                                          "request")) const
    {
        QSqlQuery q(db);
        if (q.exec(sql))
            return;
        const Failure kind = classify(q.lastError());
        throw MapiError(kind == Failure::InUse ? err::Busy : err::DiskError, kStoreSource,
                        describe(kind, what, q.lastError(), readOnly));
    }

    // A file SQLite keeps for the store, as it was when the store opened.
    struct OwnFile
    {
        QString path;
        QString what;
        std::optional<FileIdentity> identity;
    };

    QString m_path;
    mutable std::vector<OwnFile> m_files;
    bool m_watching = false;
};

} // namespace

// Touches no file: a wrong path shows only when checkExisting(), clearForNew() or connect() is
// called.
std::unique_ptr<StoreBackend> makeFileBackend(const QString &path)
{
    return std::make_unique<SqliteBackend>(path);
}

} // namespace quillon
