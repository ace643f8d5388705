// SPDX-License-Identifier: Apache-2.0
// Reading rows in native types, through SQLite's API where the connection
// is SQLite's.
#include "platform/store/db/rowreader.h"

#include "platform/store/db/storeconnection.h"

#include <QSqlQuery>

#include <sqlite3.h>

namespace quillon {


// Walks the rows of one SELECT, either on SQLite's own statement or on a QSqlQuery. The
// constructor makes the choice once, and the other methods follow whichever of m_native and
// m_query is set. The column methods read the current row, so they may be called only after next
// or nextOrThrow returned true.
RowReader::RowReader(StoreConnection &store, const QString &sql, const QVariantList &values,
                     Route route)
    : m_store(store)
{
    if (route == Route::Fastest && store.native())
        m_native = store.native()->acquire(sql, values, m_oneOff);
    if (!m_native)
        m_query = &store.run(sql, values);
}

RowReader::~RowReader()
{
    if (m_native)
        NativeStatements::release(m_native, m_oneOff);
    if (m_query)
        m_query->finish();
}

bool RowReader::next()
{
    return step(false);
}

bool RowReader::nextOrThrow()
{
    return step(true);
}

bool RowReader::step(bool throwing)
{
    if (m_query)
        return throwing ? m_store.next(*m_query) : m_store.nextOrNote(*m_query);
    const int rc = sqlite3_step(m_native);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        const QSqlError error = m_store.native()->error(rc, QStringLiteral("Unable to fetch row"));
        const QString what = QStringLiteral("Reading the store file failed");
        // Throwing ends the step here; otherwise the damage is noted and the caller sees the same
        // false as at the end of the rows.
        if (throwing)
            m_store.fail(error, what);
        m_store.noteDamage(error, what);
    }
    return false;
}

qint64 RowReader::integer(int column) const
{
    if (m_query)
        return m_query->value(column).toLongLong();
    // SQLite gives 0 for a NULL column, so a caller that must tell the two apart asks isNull.
    return sqlite3_column_int64(m_native, column);
}

QString RowReader::text(int column) const
{
    if (m_query)
        return m_query->value(column).toString();
    // The text is fetched before its length, because fetching may convert the value and change its
    // size in bytes.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_native, column));
    if (!bytes)
        return {};
    return QString::fromUtf8(bytes, sqlite3_column_bytes(m_native, column));
}

bool RowReader::isNull(int column) const
{
    if (m_query)
        return m_query->value(column).isNull();
    return sqlite3_column_type(m_native, column) == SQLITE_NULL;
}

} // namespace quillon
