// SPDX-License-Identifier: Apache-2.0
// Page surgery on store files, with SQLite's file format as its only guide:
// the page size in the header, a table's root page from the schema, and the
// right-most child pointer of an interior b-tree page.
#include "tests/testlib/storedamage.h"

#include "tests/testlib/testfiles.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace quillon {

namespace {

quint32 bigEndian(const QByteArray &bytes, qsizetype at, int width)
{
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// Runs `body` on a connection of its own to `path`.
template<typename Body>
bool withConnection(const QString &path, Body body)
{
    const QString name = QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            ok = body(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

bool execBehindTheStore(const QString &path, const QString &sql)
{
    return withConnection(path, [&sql](QSqlDatabase &db) { return QSqlQuery(db).exec(sql); });
}

bool checkpointStore(const QString &path)
{
    return withConnection(path, [](QSqlDatabase &db) {
        QSqlQuery q(db);
        // busy = 0: the log was moved into the file completely.
        return q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) && q.next()
            && q.value(0).toInt() == 0;
    });
}

int storePageSize(const QByteArray &bytes)
{
    if (bytes.size() < 100 || !bytes.startsWith("SQLite format 3"))
        return 0;
    const quint32 size = bigEndian(bytes, 16, 2);
    return size == 1 ? 65536 : int(size);
}

bool zeroLastPageOf(const QString &path, const QString &table)
{
    if (!checkpointStore(path))
        return false;
    qint64 root = 0;
    withConnection(path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"));
        q.addBindValue(table);
        if (q.exec() && q.next())
            root = q.value(0).toLongLong();
        return root > 0;
    });
    QByteArray bytes = fileBytes(path);
    const int pageSize = storePageSize(bytes);
    if (root <= 0 || pageSize == 0)
        return false;
    const qsizetype page = (root - 1) * pageSize;
    const qsizetype header = page + (root == 1 ? 100 : 0);
    if (header + 12 > bytes.size())
        return false;
    const quint8 type = quint8(bytes.at(header));
    if (type != 0x05 && type != 0x02) // an interior table or index page
        return false;
    const quint32 child = bigEndian(bytes, header + 8, 4);
    const qsizetype at = qsizetype(child - 1) * pageSize;
    if (child < 2 || at + pageSize > bytes.size())
        return false;
    bytes.replace(at, pageSize, QByteArray(pageSize, '\0'));
    return writeFileBytes(path, bytes);
}

} // namespace quillon
