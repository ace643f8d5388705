// SPDX-License-Identifier: Apache-2.0
// The copy reads each table of the source in key order and writes it to a
// new store at the target. Folders go in before their parents are known,
// and stores before their root folders, so that no row ever refers to one
// not yet written; both links are filled in afterwards.
#include "tools/quillon-store/storecopy.h"

#include "platform/store/db/storedb.h"
#include "platform/store/db/storevalues.h"
#include "tools/quillon-store/storedump.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace quillon {

namespace {

struct Table
{
    const char *name;
    const char *columns;
    const char *order;
};

// Every table of the store but meta (the new store writes its own), in an
// order where each row's references are already written. `user` is quoted
// where it is a column name.
const Table kTables[] = {
    {"handlers", "id, name, class_id", "id"},
    {"stores", "id, entry_id, name, provider, NULL", "id"},
    {"folders", "id, entry_id, store, NULL, name, creator", "id"},
    {"access", "folder, \"user\", rights", "folder, \"user\""},
    {"messages", "id, entry_id, folder, hidden, class, subject, created, modified, creator, "
                 "modifier, version",
     "id"},
    {"fields", "message, tag, name, type, value", "message, tag, name"},
    {"attachments", "message, position, name, data", "message, position"},
    {"bindings", "id, folder, entry_id, name, active, event_mask, handler_class, companion_id, "
                 "schedule_type, schedule_interval, schedule_days, schedule_at, schedule_start, "
                 "schedule_end, version",
     "id"},
};

QString dumpOf(StoreDb &db)
{
    QString text;
    QTextStream out(&text);
    DumpOptions options;
    options.ids = true;
    dumpStore(db, out, options);
    out.flush();
    return text;
}

// Reads all of `sql` from the source: a row list, so the source's reading
// never interleaves with the target's writing on either driver.
QList<QVariantList> readAll(StoreDb &db, const QString &sql)
{
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        db.fail(q, QStringLiteral("Reading the store to copy"));
    QList<QVariantList> rows;
    const int columns = q.record().count();
    while (db.next(q)) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

} // namespace

CopyResult copyStore(const QString &source, const QString &target)
{
    CopyResult result;
    auto from = StoreDb::openForReading(source);
    auto to = StoreDb::create(target, from->hostName());
    {
        StoreConnection::ReadSnapshot snapshot(*from);
        StoreConnection::Transaction t(*to);
        for (const Table &table : kTables) {
            const QString columns = QString::fromLatin1(table.columns);
            const QString name = QString::fromLatin1(table.name);
            const QList<QVariantList> rows = readAll(
                *from, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                           .arg(columns, name, QString::fromLatin1(table.order)));
            QStringList targetColumns = columns.split(QStringLiteral(", "));
            // The links filled in afterwards are written empty first.
            if (name == QLatin1String("stores"))
                targetColumns.last() = QStringLiteral("root_folder");
            if (name == QLatin1String("folders"))
                targetColumns[3] = QStringLiteral("parent");
            QStringList marks;
            for (int i = 0; i < targetColumns.size(); ++i)
                marks << QStringLiteral("?");
            const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(name, targetColumns.join(QStringLiteral(", ")),
                                            marks.join(QStringLiteral(", ")));
            for (QVariantList row : rows) {
                if (name == QLatin1String("fields")) {
                    // Each value in its type's own form, whatever form the
                    // source kept it in.
                    const int type = row.at(3).toInt();
                    row[4] = row.at(4).isNull()
                                 ? row.at(4)
                                 : toStoreValue(fromStoreValue(row.at(4), type), type);
                }
                to->run(insert, row);
                ++result.rows;
            }
        }
        for (const QVariantList &row :
             readAll(*from, QStringLiteral("SELECT id, parent FROM folders WHERE parent IS NOT "
                                           "NULL ORDER BY id")))
            to->write(QStringLiteral("UPDATE folders SET parent = ? WHERE id = ?"),
                    {row.at(1), row.at(0)});
        for (const QVariantList &row :
             readAll(*from, QStringLiteral("SELECT id, root_folder FROM stores WHERE root_folder "
                                           "IS NOT NULL ORDER BY id")))
            to->write(QStringLiteral("UPDATE stores SET root_folder = ? WHERE id = ?"),
                    {row.at(1), row.at(0)});
        to->rowsCopied();
        t.commit();
    }
    result.problems = to->integrityReport();
    result.identical = dumpOf(*from) == dumpOf(*to);
    return result;
}

} // namespace quillon
