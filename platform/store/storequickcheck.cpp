// SPDX-License-Identifier: Apache-2.0
// The background quick check: SQLite's own API on a connection the thread
// opens and closes itself, and sqlite3_interrupt() to end it early.
#include "platform/store/storequickcheck.h"

#include "platform/store/db/storedb.h"
#include "platform/store/session.h"

#include <QFile>
#include <QThread>

#include <sqlite3.h>

namespace quillon {

namespace {

// Holds an ISO date as text. due() compares it and the handler in startIfDue() writes it, so both
// must use the same format.
const QString kCheckedOnKey = QStringLiteral("quick_check_date");

} // namespace

StoreQuickCheck::StoreQuickCheck(QObject *parent) : QObject(parent) {}

// run() clears m_connection under this lock before it closes the connection, so the interrupt
// cannot hit a closed one. The lock is released before the wait, because run() needs it to finish.
StoreQuickCheck::~StoreQuickCheck()
{
    if (!m_thread)
        return;
    {
        QMutexLocker locker(&m_lock);
        if (m_connection)
            sqlite3_interrupt(m_connection);
    }
    m_thread->wait();
    delete m_thread;
}

// Tests for a different day, not an earlier one: a noted day that lies ahead of `today` also makes
// the check due.
bool StoreQuickCheck::due(const Session &session, const QDate &today)
{
    const std::shared_ptr<StoreDb> db = session.handle();
    if (!db || ServerLocation::isServer(db->path()))
        return false;
    return db->metaValue(kCheckedOnKey) != today.toString(Qt::ISODate);
}

QString StoreQuickCheck::checkedOn(const Session &session)
{
    const std::shared_ptr<StoreDb> db = session.handle();
    return db ? db->metaValue(kCheckedOnKey) : QString();
}

bool StoreQuickCheck::running() const
{
    return m_thread && m_thread->isRunning();
}

// One object runs at most one check, since m_thread stays set until the destructor.
bool StoreQuickCheck::startIfDue(const Session &session, const QDate &today)
{
    const std::shared_ptr<StoreDb> db = session.handle();
    if (!db || m_thread || !due(session, today))
        return false;
    // Keeps the store open until the day has been noted in it, even if the session lets go of it
    // earlier.
    m_db = db;
    m_day = today;
    const QString path = db->path();
    m_thread = QThread::create([this, path] { run(path); });
    // With `this` as the context object, the handler runs on this object's thread and not on the
    // worker, and is dropped if the object is destroyed first.
    connect(m_thread, &QThread::finished, this, [this] {
        QStringList problems;
        {
            QMutexLocker locker(&m_lock);
            problems = m_problems;
        }
        // Noted whatever was found: damage is told once a day, not at
        // every start.
        m_db->setMetaValue(kCheckedOnKey, m_day.toString(Qt::ISODate));
        m_db.reset();
        Q_EMIT finished(problems);
    });
    // The user works meanwhile; the check waits its turn.
    m_thread->start(QThread::LowPriority);
    return true;
}

void StoreQuickCheck::run(const QString &path)
{
    QStringList problems;
    sqlite3 *connection = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &connection,
                             SQLITE_OPEN_READONLY, nullptr);
    {
        // Published even when the open failed: SQLite normally returns a handle then too, which
        // holds the error text and still has to be closed.
        QMutexLocker locker(&m_lock);
        m_connection = connection;
    }
    sqlite3_stmt *statement = nullptr;
    if (rc == SQLITE_OK) {
        // Waits up to five seconds for another connection's lock before giving up as busy.
        sqlite3_busy_timeout(connection, 5000);
        rc = sqlite3_prepare_v2(connection, "PRAGMA quick_check", -1, &statement, nullptr);
    }
    // A failed open or prepare skips the loop and is reported below. A sound file gives the single
    // row "ok"; otherwise each row is a problem.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
        if (rc != SQLITE_ROW)
            break;
        const QString line = QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        if (line != QLatin1String("ok"))
            problems << QStringLiteral("SQLite quick check: %1").arg(line);
    }
    if (rc != SQLITE_DONE && rc != SQLITE_INTERRUPT)
        problems << QStringLiteral("The quick check could not read the store file: %1")
                        .arg(QString::fromUtf8(sqlite3_errmsg(connection)));
    // Comes after sqlite3_errmsg(), whose text a later call may replace. A null statement is
    // allowed.
    sqlite3_finalize(statement);
    {
        QMutexLocker locker(&m_lock);
        m_connection = nullptr;
        // Cut short: nothing is known, and nothing is said.
        m_problems = rc == SQLITE_INTERRUPT ? QStringList() : problems;
    }
    sqlite3_close_v2(connection);
}

} // namespace quillon
