// SPDX-License-Identifier: Apache-2.0
// SQLite's quick check of a store file, in the background: damage that
// the log-on's checks cannot see (a page of bindings zeroed by a failing
// disk) is found without the start waiting for it. It runs on a thread and
// a read-only connection of its own, once per store file per day: the day
// it last ran is noted in the store's own settings (the meta table), so
// that the starts of one day cost one check between them.
#pragma once

#include <QDate>
#include <QMutex>
#include <QObject>
#include <QStringList>

#include <memory>

struct sqlite3;
class QThread;

namespace quillon {

class Session;
class StoreDb;

class StoreQuickCheck : public QObject
{
    Q_OBJECT
public:
    explicit StoreQuickCheck(QObject *parent = nullptr);
    // A check still running is interrupted and waited for.
    ~StoreQuickCheck() override;

    // Whether the session's store is a file that has not been checked on
    // `today`.
    static bool due(const Session &session, const QDate &today);
    // Starts the check of the session's store file when it is due; false
    // when not. Once it ends, the day is noted in the store (where it may
    // be written) and finished() says what was found.
    bool startIfDue(const Session &session, const QDate &today);
    // The day the store's file was last checked, as noted in it.
    static QString checkedOn(const Session &session);
    bool running() const;

Q_SIGNALS:
    // On the thread that started the check: one line per problem, none
    // when the file is sound.
    void finished(const QStringList &problems);

private:
    void run(const QString &path);

    std::shared_ptr<StoreDb> m_db;
    QDate m_day;
    QThread *m_thread = nullptr;
    mutable QMutex m_lock; // guards the two below
    sqlite3 *m_connection = nullptr;
    QStringList m_problems;
};

} // namespace quillon
