// SPDX-License-Identifier: Apache-2.0
// One reading of a fixed SELECT, row by row, column by column in native
// types. On an SQLite connection it steps the connection's prepared
// statement through SQLite's own API (see NativeStatements), so that no row
// is turned into a list of QVariants first; any other connection, or a
// statement SQLite's API will not prepare, is read through QSqlQuery, which
// reports its failures as every other read does. The folder cache reads its
// tens of thousands of rows through it, the writes their small look-ups.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3_stmt;
class QSqlQuery;

namespace quillon {

class StoreConnection;

class RowReader
{
public:
    enum class Route { Fastest, Plain };
    RowReader(StoreConnection &store, const QString &sql, const QVariantList &values = {},
              Route route = Route::Fastest);
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // False at the end. A step that fails notes the damage and ends the
    // reading, so that the caller keeps what it could read.
    bool next();
    // The same, but a step that fails throws, as StoreConnection::next()
    // does: for readings whose end would say something (no such row).
    bool nextOrThrow();

    qint64 integer(int column) const;
    QString text(int column) const; // null for NULL
    bool isNull(int column) const;
    // True when the reading steps SQLite's own statement.
    bool native() const { return m_native != nullptr; }

private:
    bool step(bool throwing);

    StoreConnection &m_store;
    sqlite3_stmt *m_native = nullptr;
    bool m_oneOff = false;
    QSqlQuery *m_query = nullptr;
};

} // namespace quillon
