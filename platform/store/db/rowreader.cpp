// Reading rows in native types, through SQLite's API where the connection
// is SQLite's.
#include "platform/store/db/rowreader.h"

#include "platform/store/db/storeconnection.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

namespace quillon {

namespace {

sqlite3 *nativeHandle(const QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// Null when SQLite's API does not prepare or bind the statement; the
// plain path then meets the same fault and reports it as it always has.
sqlite3_stmt *prepareNative(sqlite3 *db, const QString &sql, const QVariantList &values)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        return nullptr;
    bool bound = statement != nullptr;
    for (int i = 0; bound && i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        int rc = SQLITE_OK;
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(statement, i + 1, value.toLongLong());
            break;
        case QMetaType::QString: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text(statement, i + 1, utf8.constData(), int(utf8.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        default:
            // Anything else goes the way Qt's driver binds it.
            rc = SQLITE_MISUSE;
        }
        bound = rc == SQLITE_OK;
    }
    if (!bound) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

} // namespace

RowReader::RowReader(StoreConnection &store, const QString &sql, const QVariantList &values,
                     Route route)
    : m_store(store)
{
    if (route == Route::Fastest)
        if (sqlite3 *db = nativeHandle(store.connection()))
            m_native = prepareNative(db, sql, values);
    if (!m_native)
        m_query = &store.run(sql, values);
}

RowReader::~RowReader()
{
    if (m_native)
        sqlite3_finalize(m_native);
    if (m_query)
        m_query->finish();
}

bool RowReader::next()
{
    if (m_query)
        return m_store.nextOrNote(*m_query);
    const int rc = sqlite3_step(m_native);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        m_store.noteDamage(QStringLiteral("Reading the store file failed: %1 (store file \"%2\").")
                               .arg(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_native))),
                                    m_store.path()));
    return false;
}

qint64 RowReader::integer(int column) const
{
    if (m_query)
        return m_query->value(column).toLongLong();
    return sqlite3_column_int64(m_native, column);
}

QString RowReader::text(int column) const
{
    if (m_query)
        return m_query->value(column).toString();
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
