// SPDX-License-Identifier: Apache-2.0
// The store's connection: opening and creating the store, its schema,
// the cached prepared statements, the write transactions and read
// snapshots, and the notes of damage its reads meet. StoreDb builds the
// store's objects on top of it.
#pragma once

#include "platform/store/db/nativestatements.h"
#include "platform/store/db/storebackend.h"

#include <QDateTime>
#include <QHash>
#include <QRandomGenerator64>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3_stmt;

namespace quillon {

inline const QString kStoreSource = QStringLiteral("Quillon.Store");
inline const QString kEventsSource = QStringLiteral("Quillon.Events");
inline const QString kSessionSource = QStringLiteral("Quillon.Session");

inline const QString kStoreFormat = QStringLiteral("Quillon store");

// When the store's files were changed under an open connection: the store,
// what happened to which file, and what became of the change at hand.
inline const QString kStoreChangedUnderUs = QStringLiteral(
    "The store file \"%1\" was changed by another program while Quillon had it open: %2. "
    "Quillon's changes would no longer reach the store, so it writes nothing more to it. %3 "
    "Close Quillon and start it again to go on; what was saved before is in the store.");
inline const QString kChangeNotSaved = QStringLiteral("This change was not saved.");
inline const QString kChangeMayBeLost =
    QStringLiteral("This change may not have been saved: look at it again after the new start.");
constexpr int kSchemaVersion = 1;

// What the program reads of every table of the store, whichever backend
// keeps it: the columns and what each holds. A store that lacks one of
// them opens, but with a notice, and the store tool's check names every
// value of the wrong kind.
// Times are whole milliseconds as written, but a file may hold one with a
// fraction, which reads as the whole number below it: a number, then.
enum class ColumnKind { Text, Integer, IntegerOrNull, Time, TimeOrNull, Blob, Any };
struct ColumnShape
{
    const char *name;
    ColumnKind kind;
};
struct TableShape
{
    const char *name;
    std::vector<ColumnShape> columns;
};
const std::vector<TableShape> &tableShapes();
// `column` of the table named `t` in a query, quoted ("user" is a keyword
// on the server) and qualified, so that SQLite does not take a column that
// is missing for a text in double quotes.
QString columnSql(const char *column);

// Resets a statement when the reading is done, so that no idle SELECT keeps
// an old snapshot of the file open.
struct FinishQuery
{
    QSqlQuery &q;
    ~FinishQuery() { q.finish(); }
};

class StoreConnection
{
public:
    // DiskError when `path` exists and is no plain file (a folder, a
    // device): neither is opened or replaced as a store.
    static void refuseNonFile(const QString &path);
    // The files SQLite keeps beside a store while it is open or after a
    // program using it was killed.
    static inline const QStringList kJournalSuffixes = {
        QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
    // Removes `path` and its journal files (only the journal files with
    // kJournalSuffixes alone). DiskError for one that is no plain file or
    // cannot be removed.
    static void removeFiles(const QString &path,
                            const QStringList &suffixes = QStringList{QString()} + kJournalSuffixes);
    // Moves the whole write-ahead log into the file, so that the file holds
    // the whole store on its own (to be moved elsewhere).
    void checkpoint();
    // After rows were written with their IDs given: new rows get IDs above.
    void rowsCopied();
    // The number a field row (alias `f`) holds, for comparing and max().
    QString numberIn(const QString &f) const;
    // A number that changes when another connection has committed.
    qint64 outsideChanges();
    // The database's own consistency check, one line per problem.
    QStringList selfCheck();
    // Every table of tableShapes() with its columns; one line for each
    // that is missing or lacks a column. Cheap: nothing is read.
    QStringList missingTables();
    const StoreBackend &backend() const { return *m_backend; }
    ~StoreConnection();
    StoreConnection(const StoreConnection &) = delete;
    StoreConnection &operator=(const StoreConnection &) = delete;

    const QString &path() const { return m_path; }
    const QString &user() const { return m_user; }
    QString hostName();
    // The store's own settings (the meta table): a value, empty when there
    // is none; and a value written, quietly not where the store may not be
    // written. For notes such as the day of the last quick check.
    QString metaValue(const QString &key);
    bool setMetaValue(const QString &key, const QString &value);
    // True when the file sits where this user may not write: it was opened
    // read-only, and every change fails with DiskError.
    bool readOnly() const { return m_readOnly; }
    // Why the connection writes nothing more: another program removed or
    // replaced the store's files under it (its write-ahead log, its index or
    // the file itself). Checked before every commit and after it, so that
    // no change is acknowledged that went where nobody else will see it;
    // the first time it is seen it is written to the event log and shown
    // once, and every later change fails with DiskError at once.
    const std::optional<QString> &writesStopped() const { return m_writesStopped; }

    // --- damage ------------------------------------------------------------
    // The first sign that the file is damaged (a page that cannot be read, a
    // loop of folder parents, a folder without its store or parent) since
    // the last takeDamage(); reads that meet damage note it here and go on
    // with what they could read, so the tree shows what is left and the
    // caller says once what is wrong.
    void noteDamage(const QString &description) const;
    // The same for a failed reading step, in the words every read uses.
    void noteDamage(const QSqlError &error, const QString &what) const;
    std::optional<QString> takeDamage();

    // For tools: the open connection. Read-only use only.
    QSqlDatabase connection() const { return m_db; }
    // --- statements and transactions -------------------------------------
    // A prepared statement for a fixed SQL text, prepared once per connection.
    QSqlQuery &statement(const QString &sql);
    // Runs a prepared statement with bound values; throws on failure.
    QSqlQuery &run(const QString &sql, const QVariantList &values = {});
    // Runs a statement that hands back no rows (an INSERT, UPDATE or
    // DELETE) and returns how many rows it changed; throws on failure.
    int write(const QString &sql, const QVariantList &values = {});
    // The SQLite connection's own statements; null on other backends.
    NativeStatements *native() const { return m_native.get(); }
    // A write transaction with the backend's write lock, and its end; a
    // failed COMMIT rolls back and throws.
    void beginWrite();
    void endWrite(bool commit);
    // Runs an INSERT of one row into a table with an `id` key and hands
    // back the new row's ID.
    qint64 insert(const QString &sql, const QVariantList &values);
    // Runs a transaction's BEGIN, COMMIT or ROLLBACK; a failure throws with
    // `what`, or returns false when `what` is empty.
    bool control(const QString &sql, const QString &what);
    // Runs an SQL statement that returns nothing and takes no values.
    void exec(const QString &sql);
    // Steps a reading statement: false at its end. A step that fails (a
    // damaged page, an I/O error) throws instead of ending the reading
    // early, which would pass a shortened list off as the whole.
    bool next(QSqlQuery &q);
    // The same, but a failed step notes the damage and ends the reading:
    // for the folder cache, which keeps what it could read.
    bool nextOrNote(QSqlQuery &q);
    [[noreturn]] void fail(const QSqlQuery &query, const QString &what) const;
    [[noreturn]] void fail(const QSqlError &error, const QString &what) const;

    // One call's change, all or nothing. Inside a CommitGroup it is a
    // savepoint of the group's transaction: a failed call still leaves
    // nothing of itself, and its commit is the group's.
    class Transaction
    {
    public:
        explicit Transaction(StoreConnection &db); // BEGIN IMMEDIATE; Busy on timeout
        ~Transaction();                    // rolls back unless committed
        void commit();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

    private:
        StoreConnection &m_db;
        bool m_done = false;
        bool m_savepoint = false;
    };

    // The changes of several calls in one commit of the file, which costs
    // a fraction of one commit per call. The write lock is taken at once
    // or, when that fails, by the first change, which then fails as it
    // would alone. Each
    // call keeps its own all or nothing; what the calls before a failed
    // one changed is kept and committed with the group. commit() reports a
    // commit that fails; when the group ends without it (an error is on
    // its way up), it commits what it can and leaves the error to the
    // caller. Does nothing inside a transaction or group already open.
    //
    // AllOrNothing instead: the write lock is taken at once, and its
    // failure throws; a group that ends without commit() (an error is on
    // its way up) undoes every call of the group, also those that went
    // through.
    class CommitGroup
    {
    public:
        enum class Mode { KeepEach, AllOrNothing };
        explicit CommitGroup(StoreConnection &db, Mode mode = Mode::KeepEach);
        ~CommitGroup();
        void commit();
        CommitGroup(const CommitGroup &) = delete;
        CommitGroup &operator=(const CommitGroup &) = delete;

    private:
        void end();
        StoreConnection &m_db;
        bool m_own;
        Mode m_mode;
    };

    // A read transaction: several queries see one state of the file. Does
    // nothing inside a transaction already open.
    class ReadSnapshot
    {
    public:
        explicit ReadSnapshot(StoreConnection &db);
        ~ReadSnapshot();
        ReadSnapshot(const ReadSnapshot &) = delete;
        ReadSnapshot &operator=(const ReadSnapshot &) = delete;

    private:
        StoreConnection &m_db;
        bool m_own;
    };

    // Which commit group is open, 0 when none: no other program can
    // commit while one is, so what the group read of the file holds until
    // it ends, as long as this connection does not change it.
    quint64 commitGroup() const { return m_groupOpen ? m_groupSerial : 0; }

    QString newEntryId();
    // Seeds the entry-ID generator, for reproducible synthetic stores.
    void seedEntryIds(quint64 seed);
    qint64 now() const;
    void setClock(const QDateTime &t) { m_clock = t; } // invalid: the real time

protected:
    StoreConnection(QString path, QString user);
    void openConnection(bool mustExist, bool readOnly = false);
    // After the connection is ready: see StoreBackend::opened().
    void connectionReady();
    void prepareForWriting();
    void createSchema(const QString &hostName);
    void verifySchema();

    QString m_path;
    QString m_user;
    bool m_readOnly = false;
    std::unique_ptr<StoreBackend> m_backend;

private:
    // Steps a statement from native() to its end and releases it; a failure
    // throws with `what`, or returns false when `what` is empty.
    bool finishNative(sqlite3_stmt *statement, bool oneOff, const QString &what);
    // The text that refuses the change at hand when writes have stopped or
    // the store's files are no longer ours (which stops them); `committed`:
    // the change has been committed already.
    std::optional<QString> writeRefusal(bool committed);
    [[noreturn]] void refuseWrite(const QString &text);

    QString m_connectionName;
    QSqlDatabase m_db;
    QHash<QString, QSqlQuery *> m_statements;
    std::unique_ptr<NativeStatements> m_native;
    bool m_inTransaction = false; // a Transaction or ReadSnapshot is open
    bool m_inGroup = false;       // a CommitGroup is open...
    bool m_groupOpen = false;     // ... and holds the write lock
    quint64 m_groupSerial = 0;
    QString m_hostName;
    std::optional<QString> m_writesStopped;
    bool m_stopUntold = false;
    mutable std::optional<QString> m_damage;
    QRandomGenerator64 m_seeded;
    bool m_useSeed = false;
    QDateTime m_clock;
};

} // namespace quillon
