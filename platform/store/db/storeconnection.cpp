// SPDX-License-Identifier: Apache-2.0
// The store's connection: opening, the schema, statements, transactions
// and damage notes, the same over every backend. Every SQL text here is fixed; data only
// ever travels as bound values.
#include "platform/store/db/storeconnection.h"

#include "platform/faults.h"
#include "platform/mapierror.h"
#include "platform/os/eventlog.h"
#include "platform/os/safefile.h"
#include "platform/prompter.h"
#include "platform/store/db/storevalues.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include <sqlite3.h>

#include <atomic>
#include <utility>

namespace quillon {

namespace {

// Carries one store's SQL over one connection and turns database errors into MapiError. Writes and
// control statements go straight to SQLite where native statements are attached and accept them;
// otherwise they run through QSqlQuery. Transaction, ReadSnapshot and CommitGroup share
// m_inTransaction, m_inGroup and m_groupOpen, which decide whether a change begins a transaction
// of its own or a savepoint inside a group's. writeRefusal() is asked before and after a commit,
// and once the files have changed from outside it keeps refusing. fail() classifies errors through
// the backend, and the damage it finds waits for takeDamage().
std::atomic<quint64> g_connectionCounter{0};
const QString kGroupChangesLost =
    QStringLiteral("The store could not keep the changes made before an error");

} // namespace

// Nothing is opened yet. The counter gives each object in the process its own Qt connection name,
// "quillon-store-1" for the first, so that two connections to the same store do not replace each
// other in Qt's registry.
StoreConnection::StoreConnection(QString path, QString user)
    : m_path(std::move(path))
    , m_user(std::move(user))
    , m_backend(StoreBackend::forLocation(m_path))
    , m_connectionName(QStringLiteral("quillon-store-%1").arg(++g_connectionCounter))
{
}

StoreConnection::~StoreConnection()
{
    // Order matters: prepared statements have to go before the database closes, and m_db has to
    // let go of its handle before removeDatabase(), which Qt reports as a connection still in use
    // otherwise.
    qDeleteAll(m_statements);
    m_statements.clear();
    m_native.reset();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void StoreConnection::refuseNonFile(const QString &path)
{
    // Removing a device such as /dev/null in place of a store file would
    // damage the system, and opening one reads nothing.
    const QFileInfo info(path);
    // A path with nothing at it passes, as a new store needs. So does a dangling link, because
    // exists() follows links; that case is left to the link check below.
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

// An empty suffix names the store file itself. The first file that is refused or cannot be removed
// throws, with those earlier in the list already gone, so the order of the suffixes decides what
// remains.
void StoreConnection::removeFiles(const QString &path, const QStringList &suffixes)
{
    for (const QString &suffix : suffixes) {
        const QString file = path + suffix;
        refuseNonFile(file);
        // The link test comes first because exists() looks at a link's target and would report a
        // dangling link as no file at all.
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
    m_backend->checkpoint(*this);
}

void StoreConnection::openConnection(bool mustExist, bool readOnly)
{
    m_db = m_backend->connect(m_connectionName, mustExist, readOnly);
    // Where this is null, write(), insert() and control() fall back to their QSqlQuery paths.
    m_native = NativeStatements::attach(m_db);
}

void StoreConnection::connectionReady()
{
    // m_readOnly must have its final value by now: it decides whether the backend treats this as a
    // writing connection, whose files filesChanged() will watch.
    m_backend->opened(*this, !m_readOnly);
}

void StoreConnection::prepareForWriting()
{
    m_backend->prepareForWriting(*this);
}

// Returns the text to refuse a write with, or nullopt while writing may go on. `committed` picks
// the wording: false before a commit (the change is not saved), true after one (it may be lost).
std::optional<QString> StoreConnection::writeRefusal(bool committed)
{
    // Once stopped, the connection stays stopped. Later calls repeat the first reason without
    // asking the backend again, and word it as not saved whatever `committed` says, since nothing
    // more was committed.
    if (m_writesStopped)
        return kStoreChangedUnderUs.arg(m_path, *m_writesStopped, kChangeNotSaved);
    const std::optional<QString> why = m_backend->filesChanged();
    if (!why)
        return std::nullopt;
    m_writesStopped = *why;
    // The backend lets go of the files here, before any caller rolls back or closes, and
    // m_stopUntold leaves the message for refuseWrite() to show.
    m_backend->abandonFiles(*this);
    m_stopUntold = true;
    return kStoreChangedUnderUs.arg(m_path, *why, committed ? kChangeMayBeLost : kChangeNotSaved);
}

// Throws in every case. Callers that hold a transaction roll it back or finish it first.
void StoreConnection::refuseWrite(const QString &text)
{
    // Told once, when the write lock is no longer held: the box must not
    // keep every other program's writes waiting.
    if (std::exchange(m_stopUntold, false)) {
        WriteEventLog(text, EventType::Error);
        prompter().inform(text, PromptIcon::Critical);
    }
    throw MapiError(err::DiskError, kStoreSource, text);
}

void StoreConnection::rowsCopied()
{
    m_backend->rowsCopied(*this);
}

// `f` goes into the SQL as it stands, so it must be a fixed alias and never data. With "f" and a
// backend that has no number expression, the result is "f.value".
QString StoreConnection::numberIn(const QString &f) const
{
    const QString number = m_backend->numberOfField(f);
    return number.isEmpty() ? f + QStringLiteral(".value") : number;
}

qint64 StoreConnection::outsideChanges()
{
    return m_backend->outsideChanges(*this);
}

QStringList StoreConnection::selfCheck()
{
    return m_backend->selfCheck(*this);
}

const std::vector<TableShape> &tableShapes()
{
    using K = ColumnKind;
    // Built once, on the first call. These names must agree with the tables the backend's schema()
    // creates: missingTables() selects all of them and reports a column that exists only here as
    // missing.
    static const std::vector<TableShape> tables = {
        {"meta", {{"key", K::Text}, {"value", K::Text}}},
        {"handlers", {{"id", K::Integer}, {"name", K::Text}, {"class_id", K::Text}}},
        {"stores",
         {{"id", K::Integer}, {"entry_id", K::Text}, {"name", K::Text}, {"provider", K::Text},
          {"root_folder", K::IntegerOrNull}}},
        {"folders",
         {{"id", K::Integer}, {"entry_id", K::Text}, {"store", K::Integer},
          {"parent", K::IntegerOrNull}, {"name", K::Text}, {"creator", K::Text}}},
        {"access", {{"folder", K::Integer}, {"user", K::Text}, {"rights", K::Integer}}},
        {"messages",
         {{"id", K::Integer}, {"entry_id", K::Text}, {"folder", K::Integer},
          {"hidden", K::Integer}, {"class", K::Text}, {"subject", K::Text},
          {"created", K::Time}, {"modified", K::Time}, {"creator", K::Text},
          {"modifier", K::Text}, {"version", K::Integer}}},
        {"fields",
         {{"message", K::Integer}, {"tag", K::Integer}, {"name", K::Text}, {"type", K::Integer},
          {"value", K::Any}}},
        {"attachments",
         {{"message", K::Integer}, {"position", K::Integer}, {"name", K::Text},
          {"data", K::Blob}}},
        {"bindings",
         {{"id", K::Integer}, {"folder", K::Integer}, {"entry_id", K::Text}, {"name", K::Text},
          {"active", K::Integer}, {"event_mask", K::Integer}, {"handler_class", K::Text},
          {"companion_id", K::Text}, {"schedule_type", K::Integer},
          {"schedule_interval", K::Integer}, {"schedule_days", K::Integer},
          {"schedule_at", K::TimeOrNull}, {"schedule_start", K::TimeOrNull},
          {"schedule_end", K::TimeOrNull}, {"version", K::Integer}}},
    };
    return tables;
}

// Gives t."entry_id" for "entry_id", so the query must name its table `t`. The prefix matters on
// SQLite, which may read an unknown name in double quotes as a string literal; with `t.` in front
// a missing column is an error.
QString columnSql(const char *column)
{
    return QStringLiteral("t.\"") + QString::fromLatin1(column) + QLatin1Char('"');
}

// Lets the database resolve the names without reading a row, as 1 = 0 holds for none. A failing
// table adds a line and the loop goes on, so one call lists all the tables with problems; an empty
// list means none was found.
QStringList StoreConnection::missingTables()
{
    QStringList problems;
    for (const TableShape &table : tableShapes()) {
        QStringList columns;
        for (const ColumnShape &column : table.columns)
            columns << columnSql(column.name);
        // Fixed names only: the table list above.
        QSqlQuery q(m_db);
        if (q.exec(QStringLiteral("SELECT %1 FROM %2 t WHERE 1 = 0")
                       .arg(columns.join(QStringLiteral(", ")), QString::fromLatin1(table.name))))
            continue;
        problems << QStringLiteral("The table \"%1\" or one of its columns is missing (%2).")
                        .arg(QString::fromLatin1(table.name), sqlErrorText(q.lastError()));
    }
    return problems;
}

void StoreConnection::createSchema(const QString &hostName)
{
    // The tables and the three meta rows share one transaction. An exception on the way destroys
    // `t` uncommitted, which rolls everything back rather than leaving tables without a format
    // marker.
    Transaction t(*this);
    for (const QString &sql : m_backend->schema())
        exec(sql);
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
    // A query of its own instead of run(), so that a file which is simply no store gets the
    // wording above and leaves no damage note.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT key, value FROM meta")))
        throw notAStore(QStringLiteral("it has no store description (%1).")
                            .arg(sqlErrorText(q.lastError())));
    QHash<QString, QString> meta;
    while (q.next())
        meta.insert(q.value(0).toString(), q.value(1).toString());
    // next() returns false at the end of the rows and on an error alike; without this test a
    // half-read table would be taken for one lacking its marker.
    if (q.lastError().isValid())
        throw notAStore(QStringLiteral("its store description cannot be read (%1).")
                            .arg(sqlErrorText(q.lastError())));
    q.finish();
    if (meta.value(QStringLiteral("format")) != kStoreFormat)
        throw notAStore(QStringLiteral("its format marker is missing."));
    bool ok = false;
    const int version = meta.value(QStringLiteral("schema_version")).toInt(&ok);
    // A missing or non-numeric value clears `ok`, and "0" fails the range. Any version from 1 to
    // kSchemaVersion passes.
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

// A missing key, an empty value and a failed read all return an empty string. The exception is
// swallowed, but damage noted on the way still waits in m_damage.
QString StoreConnection::metaValue(const QString &key)
{
    try {
        QSqlQuery &q = run(QStringLiteral("SELECT value FROM meta WHERE key = ?"), {key});
        FinishQuery done{q};
        return next(q) ? q.value(0).toString() : QString();
    } catch (const MapiError &) {
        return QString();
    }
}

// Reports failure as false instead of throwing, also when the connection is read-only or its
// writes have been stopped.
bool StoreConnection::setMetaValue(const QString &key, const QString &value)
{
    if (m_readOnly || m_writesStopped)
        return false;
    try {
        Transaction t(*this);
        // For a new key the UPDATE changes 0 rows and the INSERT adds it; the next time the UPDATE
        // changes 1 and the INSERT is skipped. The bound values swap places between the two
        // statements.
        if (write(QStringLiteral("UPDATE meta SET value = ? WHERE key = ?"), {value, key}) == 0)
            write(QStringLiteral("INSERT INTO meta (key, value) VALUES (?, ?)"), {key, value});
        t.commit();
        return true;
    } catch (const MapiError &) {
        return false;
    }
}

// --- statements and transactions ------------------------------------------

QSqlQuery &StoreConnection::statement(const QString &sql)
{
    // Callers with the same SQL text share one query object. Running that text again while its
    // rows are still being read restarts the query under the first reader.
    auto it = m_statements.find(sql);
    if (it != m_statements.end())
        return **it;
    auto *q = new QSqlQuery(m_db);
    // Has to be set before the query runs to have an effect.
    q->setForwardOnly(m_backend->streamsRows());
    if (!q->prepare(sql)) {
        // Copied before the query is deleted. The failed statement is not cached, so a later call
        // prepares it afresh.
        const QSqlError error = q->lastError();
        delete q;
        const StoreBackend::Failure kind = m_backend->classify(error);
        const bool busy = kind == StoreBackend::Failure::InUse;
        const QString text = QStringLiteral("The %1 cannot be read: %2")
                                 .arg(m_backend->subject(), sqlErrorText(error));
        // Our statements are fixed: one that does not prepare meets a table
        // or index that is damaged or missing.
        if (!busy)
            noteDamage(text);
        throw MapiError(busy ? err::Busy : err::DiskError, kStoreSource, text);
    }
    m_statements.insert(sql, q);
    return *q;
}

// Returns the cached query itself, still owned by m_statements. The caller reads its rows and
// finishes it, since an unfinished read can keep a lock. Values are checked before any of them is
// bound.
QSqlQuery &StoreConnection::run(const QString &sql, const QVariantList &values)
{
    m_backend->refuseUnstorable(values);
    QSqlQuery &q = statement(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        fail(q, QStringLiteral("The store could not carry out the request"));
    return q;
}

// Steps the statement to its end, dropping any rows, and releases it on success and failure alike.
// An empty `what` asks for false in place of an exception, which is what clean-up paths pass.
bool StoreConnection::finishNative(sqlite3_stmt *statement, bool oneOff, const QString &what)
{
    int rc = sqlite3_step(statement);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) {
        NativeStatements::release(statement, oneOff);
        return true;
    }
    // The error is read before the reset, which would clear its words.
    const QSqlError error = m_native->error(rc, QStringLiteral("Unable to fetch row"));
    NativeStatements::release(statement, oneOff);
    if (!what.isEmpty())
        fail(error, what);
    return false;
}

int StoreConnection::write(const QString &sql, const QVariantList &values)
{
    // A write outside a transaction commits by itself: checked as a commit.
    const bool ownCommit = !m_inTransaction;
    if (ownCommit)
        if (const auto refusal = writeRefusal(false))
            refuseWrite(*refusal);
    const QString what = QStringLiteral("The store could not carry out the request");
    int changed = 0;
    bool oneOff = false;
    if (sqlite3_stmt *statement = m_native ? m_native->acquire(sql, values, oneOff) : nullptr) {
        finishNative(statement, oneOff, what);
        // SQLite keeps this count after the statement is released. It belongs to the last INSERT,
        // UPDATE or DELETE, so any other kind of statement passed here would return an older
        // count.
        changed = sqlite3_changes(m_native->handle());
    } else {
        QSqlQuery &q = run(sql, values);
        changed = q.numRowsAffected();
        q.finish();
    }
    // The change has committed by now, so a refusal at this point says that it may be lost.
    if (ownCommit)
        if (const auto refusal = writeRefusal(true))
            refuseWrite(*refusal);
    return changed;
}

// The table needs an `id` column, which on the native path must be SQLite's rowid. `sql` must end
// where " RETURNING id" can be appended.
qint64 StoreConnection::insert(const QString &sql, const QVariantList &values)
{
    const auto noRow = [this] {
        return MapiError(err::DiskError, kStoreSource,
                         QStringLiteral("The %1 did not hand back the new row.")
                             .arg(m_backend->subject()));
    };
    const bool ownCommit = !m_inTransaction;
    if (ownCommit)
        if (const auto refusal = writeRefusal(false))
            refuseWrite(*refusal);
    qint64 row = 0;
    // SQLite knows the new row's ID without a RETURNING clause, which costs
    // it a good part of a small insert.
    bool oneOff = false;
    if (sqlite3_stmt *statement = m_native ? m_native->acquire(sql, values, oneOff) : nullptr) {
        finishNative(statement, oneOff, QStringLiteral("The store could not carry out the request"));
        // An INSERT that adds no row leaves the last rowid at that of an earlier insert, so the
        // count is checked before the ID is believed.
        if (sqlite3_changes(m_native->handle()) != 1)
            throw noRow();
        row = sqlite3_last_insert_rowid(m_native->handle());
    } else {
        QSqlQuery &q = run(sql + QStringLiteral(" RETURNING id"), values);
        FinishQuery done{q};
        if (!next(q))
            throw noRow();
        row = q.value(0).toLongLong();
    }
    if (ownCommit)
        if (const auto refusal = writeRefusal(true))
            refuseWrite(*refusal);
    return row;
}

// Runs BEGIN, COMMIT, savepoint and similar statements, natively if possible, then as a cached
// prepared statement, then as plain text for backends that cannot prepare them. With an empty
// `what`, a failed execution returns false.
bool StoreConnection::control(const QString &sql, const QString &what)
{
    bool oneOff = false;
    if (sqlite3_stmt *statement = m_native ? m_native->acquire(sql, {}, oneOff) : nullptr)
        return finishNative(statement, oneOff, what);
    if (m_backend->preparesControl()) {
        QSqlQuery &q = statement(sql);
        if (q.exec())
            return true;
        if (!what.isEmpty())
            fail(q, what);
        return false;
    }
    QSqlQuery q(m_db);
    if (q.exec(sql))
        return true;
    if (!what.isEmpty())
        fail(q, what);
    return false;
}

// Neither caches the statement nor asks writeRefusal(), so a change made through it relies on the
// surrounding Transaction for that check.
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

// Unlike next(), an error ends the loop as the last row would, so the caller keeps what it has
// read so far. The error is noted as damage without being classified.
bool StoreConnection::nextOrNote(QSqlQuery &q)
{
    if (q.next())
        return true;
    if (q.lastError().isValid())
        noteDamage(q.lastError(), QStringLiteral("Reading the store file failed"));
    return false;
}

void StoreConnection::noteDamage(const QSqlError &error, const QString &what) const
{
    noteDamage(m_backend->describe(StoreBackend::Failure::Damage, what, error, m_readOnly));
}

void StoreConnection::fail(const QSqlQuery &query, const QString &what) const
{
    fail(query.lastError(), what);
}

// Does not return. A store in use becomes Busy and all other kinds become DiskError, told apart by
// their text; damage is noted before the throw, so it survives a caller that catches the
// exception.
void StoreConnection::fail(const QSqlError &error, const QString &what) const
{
    const StoreBackend::Failure kind = m_backend->classify(error);
    const QString text = m_backend->describe(kind, what, error, m_readOnly);
    switch (kind) {
    case StoreBackend::Failure::InUse:
        throw MapiError(err::Busy, kStoreSource, text);
    case StoreBackend::Failure::Damage:
        noteDamage(text);
        break;
    default:
        break;
    }
    throw MapiError(err::DiskError, kStoreSource, text);
}

void StoreConnection::noteDamage(const QString &description) const
{
    // The first description wins, as later errors often follow from the same damage. takeDamage()
    // empties the slot for the next one.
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
        m_db.control(m_db.m_backend->beginRead(),
                     QStringLiteral("The store could not carry out the request"));
        // Set after the BEGIN succeeded: if that throws, no destructor runs to clear the flag.
        // Inside a running transaction m_own is false and the snapshot does nothing.
        m_db.m_inTransaction = true;
    }
}

StoreConnection::ReadSnapshot::~ReadSnapshot()
{
    if (m_own) {
        m_db.control(QStringLiteral("COMMIT"), QString());
        m_db.m_inTransaction = false;
    }
}

StoreConnection::Transaction::Transaction(StoreConnection &db)
    : m_db(db)
    , m_savepoint(db.m_inGroup)
{
    // The write lock is taken now, so that its wait is the whole wait
    // instead of failing later when a read turns into a write. A commit
    // group takes it at its first change, so that every call before fails
    // as it would on its own.
    if (!m_savepoint || !m_db.m_groupOpen) {
        // Outside a group this does not look at m_inTransaction, so a Transaction must not be
        // opened inside another one or inside a snapshot that began its own transaction.
        m_db.beginWrite();
        m_db.m_inTransaction = true;
        if (m_savepoint) {
            m_db.m_groupOpen = true;
            ++m_db.m_groupSerial;
        }
    }
    if (m_savepoint)
        m_db.control(QStringLiteral("SAVEPOINT call"),
                     QStringLiteral("The store could not start a change"));
}

StoreConnection::Transaction::~Transaction()
{
    // m_done is set after a commit succeeded, so a commit that threw also comes through here. The
    // result of the further ROLLBACK is ignored.
    if (m_done)
        return;
    if (m_savepoint) {
        // Undoes this call alone; the group's transaction goes on.
        m_db.control(QStringLiteral("ROLLBACK TO call"), QString());
        // ROLLBACK TO undoes the changes but keeps the savepoint; without the RELEASE it would
        // stay on the stack under the next call's.
        m_db.control(QStringLiteral("RELEASE call"), QString());
        return;
    }
    m_db.endWrite(false);
}

void StoreConnection::Transaction::commit()
{
    if (m_savepoint) {
        // This merges the call into the group's transaction; the change becomes permanent when the
        // group commits.
        m_db.control(QStringLiteral("RELEASE call"),
                     QStringLiteral("The store could not save the change"));
        m_done = true;
        return;
    }
    m_db.endWrite(true);
    m_done = true;
}

void StoreConnection::beginWrite()
{
    if (m_writesStopped)
        refuseWrite(*writeRefusal(false));
    try {
        m_backend->beginWrite(*this);
    } catch (...) {
        // The backend may have failed after its transaction began, so it is rolled back whatever
        // the state, and the result is ignored.
        control(QStringLiteral("ROLLBACK"), QString());
        m_backend->endedWrite(false);
        throw;
    }
    // Asked again with the lock held, because the files may have been replaced during the wait for
    // it. The rollback comes before refuseWrite(), which may show a message.
    if (const auto refusal = writeRefusal(false)) {
        control(QStringLiteral("ROLLBACK"), QString());
        m_backend->endedWrite(false);
        refuseWrite(*refusal);
    }
}

void StoreConnection::endWrite(bool commit)
{
    // Cleared first, so that each way out, the throwing ones included, leaves the flag right.
    m_inTransaction = false;
    if (!commit) {
        control(QStringLiteral("ROLLBACK"), QString());
        m_backend->endedWrite(false);
        return;
    }
    // Before the commit, so that a change bound for files nobody else
    // reads is undone instead of acknowledged; and after it, for files
    // taken away while it ran.
    if (const auto refusal = writeRefusal(false)) {
        control(QStringLiteral("ROLLBACK"), QString());
        m_backend->endedWrite(false);
        refuseWrite(*refusal);
    }
    try {
        control(QStringLiteral("COMMIT"), QStringLiteral("The store could not save the change"));
    } catch (...) {
        // A failed COMMIT can leave the transaction open, which would keep the lock and make the
        // next BEGIN fail.
        control(QStringLiteral("ROLLBACK"), QString());
        m_backend->endedWrite(false);
        throw;
    }
    m_backend->endedWrite(true);
    if (const auto refusal = writeRefusal(true))
        refuseWrite(*refusal);
}

StoreConnection::CommitGroup::CommitGroup(StoreConnection &db, Mode mode)
    : m_db(db)
    , m_own(!db.m_inTransaction && !db.m_inGroup)
    , m_mode(mode)
{
    if (!m_own)
        return;
    m_db.m_inGroup = true;
    if (m_mode == Mode::AllOrNothing) {
        // Nothing is written until the lock is had, so its failure is the
        // whole group's.
        try {
            m_db.beginWrite();
        } catch (...) {
            // The destructor does not run when a constructor throws, so the group flag must be
            // cleared here.
            end();
            throw;
        }
        m_db.m_inTransaction = true;
        m_db.m_groupOpen = true;
        ++m_db.m_groupSerial;
        return;
    }
    // The lock is taken now when it can be, so that the group's reads share
    // one snapshot with its writes. When it cannot (a read-only file, a
    // lock held too long), the first change tries again and fails as it
    // would on its own.
    try {
        m_db.beginWrite();
        m_db.m_inTransaction = true;
        m_db.m_groupOpen = true;
        ++m_db.m_groupSerial;
    } catch (const MapiError &) {
        // The group's first change takes the lock again and reports its own failure.
    }
}

void StoreConnection::CommitGroup::end()
{
    // Makes a later commit() or the destructor a no-op.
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
    // of the group is left half written. All or nothing: nothing at all.
    if (m_db.m_groupOpen) {
        try {
            // Example: three calls, the third throws. Its Transaction has already undone it alone;
            // KeepEach then commits the first two, while AllOrNothing rolls back all three. The
            // exception is caught because one leaving a destructor would end the program.
            m_db.endWrite(m_mode == Mode::KeepEach);
        } catch (const MapiError &error) {
            // The error that ended the group is on its way to the user; this
            // one, the changes before it lost, is kept in the event log.
            logFailure(kGroupChangesLost, error);
        }
    }
    end();
}

void StoreConnection::CommitGroup::commit()
{
    if (!m_own)
        return;
    // The lock was never had, so no transaction exists and a COMMIT would fail; clearing the flags
    // is enough.
    if (!m_db.m_groupOpen) {
        end();
        return;
    }
    try {
        m_db.endWrite(true);
    } catch (...) {
        end();
        throw;
    }
    end();
}

// --- identifiers and times -------------------------------------------------

QString StoreConnection::newEntryId()
{
    // Six 32-bit words are 24 bytes, written as 48 upper-case hex digits in memory order: on a
    // little-endian machine the word 0x2A starts as "2A000000".
    quint32 words[6];
    if (m_useSeed)
        m_seeded.fillRange(words);
    else
        QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex().toUpper());
}

// The same seed gives the same series of IDs, so two stores seeded alike produce equal ones.
void StoreConnection::seedEntryIds(quint64 seed)
{
    m_seeded.seed(seed);
    m_useSeed = true;
}

qint64 StoreConnection::now() const
{
    // Milliseconds since 1970 in UTC. A valid m_clock is a fixed moment that does not advance
    // between calls.
    return m_clock.isValid() ? m_clock.toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

} // namespace quillon
