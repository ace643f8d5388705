// SPDX-License-Identifier: Apache-2.0
// The store file's fixed statements, each prepared once and stepped through
// SQLite's own API on the Qt driver's connection handle. Qt's driver gives
// every bound value a placeholder name and every row a list of QVariants;
// for the store's small, frequent writes and look-ups that costs more than
// SQLite's own work. A connection of another kind has no such handle, and a
// statement or value this path does not take goes through QSqlQuery as
// before, which then meets the same fault and reports it as it always has.
#pragma once

#include <QHash>
#include <QSqlError>
#include <QString>
#include <QVariantList>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;
class QSqlDatabase;

namespace quillon {

class NativeStatements
{
public:
    // Null unless `db` is an open SQLite connection.
    static std::unique_ptr<NativeStatements> attach(const QSqlDatabase &db);
    ~NativeStatements();
    NativeStatements(const NativeStatements &) = delete;
    NativeStatements &operator=(const NativeStatements &) = delete;

    // A statement for `sql` with `values` bound, ready to step; null when
    // SQLite will not prepare it or a value is of a type only Qt's driver
    // binds. The cached statement is handed out unless a reading still
    // steps it; then `oneOff` is set and the caller finalizes its own copy.
    sqlite3_stmt *acquire(const QString &sql, const QVariantList &values, bool &oneOff);
    // Done with a statement from acquire().
    static void release(sqlite3_stmt *statement, bool oneOff);
    // A failed step (its return code) in the words Qt's driver uses.
    QSqlError error(int rc, const QString &driverText) const;
    sqlite3 *handle() const { return m_db; }
    // Before the connection closes: SQLite will not close it while a
    // statement of it lives.
    void finalizeAll();

private:
    explicit NativeStatements(sqlite3 *db) : m_db(db) {}
    sqlite3 *m_db;
    QHash<QString, sqlite3_stmt *> m_cache;
};

} // namespace quillon
