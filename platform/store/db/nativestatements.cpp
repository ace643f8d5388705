// SPDX-License-Identifier: Apache-2.0
// Preparing, binding and keeping the store's statements on SQLite's own
// API.
#include "platform/store/db/nativestatements.h"

#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

namespace quillon {

namespace {

// Runs the store's SQL directly on the SQLite connection that Qt's driver holds open. attach
// borrows the driver's handle; acquire finds or prepares a statement and binds its values, and
// release makes it ready for the next use. A null result from attach or acquire tells the caller
// to go through QSqlQuery instead. The statements belong to the borrowed connection, so they must
// be finalized before it closes.
sqlite3 *nativeHandle(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver hands out its handle in a QVariant whose type depends on the database. The
    // pointer may be read only when the type name says it is SQLite's.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// Binds as Qt's driver would (a null string or byte array is NULL, a
// boolean an integer); false for a type left to it.
bool bindAll(sqlite3_stmt *statement, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        int rc = SQLITE_OK;
        switch (value.typeId()) {
        case QMetaType::UnknownType:
            // SQLite numbers its parameters from 1, the list from 0.
            rc = sqlite3_bind_null(statement, i + 1);
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool:
            rc = value.isNull() ? sqlite3_bind_null(statement, i + 1)
                                : sqlite3_bind_int64(statement, i + 1, value.toLongLong());
            break;
        case QMetaType::Double:
            rc = value.isNull() ? sqlite3_bind_null(statement, i + 1)
                                : sqlite3_bind_double(statement, i + 1, value.toDouble());
            break;
        case QMetaType::QString: {
            // The file keeps UTF-8: Qt's conversion is faster than SQLite's.
            const QString *text = static_cast<const QString *>(value.constData());
            if (text->isNull()) {
                rc = sqlite3_bind_null(statement, i + 1);
                break;
            }
            const QByteArray utf8 = text->toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, because the converted text is gone
            // at the end of this case, before the statement is stepped.
            rc = sqlite3_bind_text(statement, i + 1, utf8.constData(), int(utf8.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray *bytes = static_cast<const QByteArray *>(value.constData());
            rc = bytes->isNull() ? sqlite3_bind_null(statement, i + 1)
                                 : sqlite3_bind_blob(statement, i + 1, bytes->constData(),
                                                     int(bytes->size()), SQLITE_TRANSIENT);
            break;
        }
        // One value of another type, such as a date, sends the whole statement to Qt's driver.
        default:
            return false;
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

sqlite3_stmt *prepare(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    // The length is in bytes, two for each UTF-16 unit: a text of 10 units gives 20. The
    // persistent flag tells SQLite that the statement will be kept for long.
    if (sqlite3_prepare16_v3(db, sql.utf16(), int(sql.size() * sizeof(QChar)),
                             SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

} // namespace

std::unique_ptr<NativeStatements> NativeStatements::attach(const QSqlDatabase &db)
{
    sqlite3 *handle = nativeHandle(db);
    if (!handle)
        return nullptr;
    return std::unique_ptr<NativeStatements>(new NativeStatements(handle));
}

NativeStatements::~NativeStatements()
{
    finalizeAll();
}

void NativeStatements::finalizeAll()
{
    for (sqlite3_stmt *statement : std::as_const(m_cache))
        sqlite3_finalize(statement);
    m_cache.clear();
}

sqlite3_stmt *NativeStatements::acquire(const QString &sql, const QVariantList &values,
                                        bool &oneOff)
{
    oneOff = false;
    sqlite3_stmt *statement = m_cache.value(sql);
    // A busy statement is still being stepped by an outer reading. Resetting it to bind new values
    // would end that reading, so this one gets its own copy.
    if (statement && sqlite3_stmt_busy(statement)) {
        statement = nullptr;
        oneOff = true;
    }
    if (!statement) {
        statement = prepare(m_db, sql);
        if (!statement)
            return nullptr; // an empty text leaves no statement either
        // A one-off stays out of the cache: it would push out the busy statement under the same
        // text, which finalizeAll could then no longer reach.
        if (!oneOff)
            m_cache.insert(sql, statement);
    }
    if (!bindAll(statement, values)) {
        // Some values may be bound already; release clears them or finalizes the one-off.
        release(statement, oneOff);
        return nullptr;
    }
    return statement;
}

void NativeStatements::release(sqlite3_stmt *statement, bool oneOff)
{
    if (oneOff) {
        sqlite3_finalize(statement);
        return;
    }
    // The reset comes first, as SQLite refuses new values on a statement in mid-reading. Its
    // return code only repeats the failure of the last step, which the stepping code has already
    // seen. Clearing the bindings frees the copied texts and bytes.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

QSqlError NativeStatements::error(int rc, const QString &driverText) const
{
    // SQLite keeps only the message of the connection's latest call, so this must be asked for
    // right after the failed step, before the statement is released.
    return QSqlError(driverText,
                     QString(reinterpret_cast<const QChar *>(sqlite3_errmsg16(m_db))),
                     QSqlError::StatementError, QString::number(rc));
}

} // namespace quillon
