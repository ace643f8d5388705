// SPDX-License-Identifier: Apache-2.0
// The copy reads each table of the source in key order and writes it to a
// new store at the target. Folders go in before their parents are known,
// and stores before their root folders, so that no row ever refers to one
// not yet written; both links are filled in afterwards.
#include "tools/quillon-store/storecopy.h"

#include "platform/store/db/storedb.h"
#include "platform/store/db/storevalues.h"
#include "tools/quillon-store/copycheck.h"
#include "tools/quillon-store/storedump.h"
#include "tools/quillon-store/storetables.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace quillon {

namespace {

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

// Takes away a copy that is not the source's: the file, or the store's
// tables in the server's database (the database itself is the server
// owner's).
void removeCopy(const QString &target)
{
    if (!ServerLocation::isServer(target)) {
        StoreConnection::removeFiles(target);
        return;
    }
    const QString name = QStringLiteral("quillon-copy-removal");
    {
        const std::unique_ptr<StoreBackend> backend = StoreBackend::forLocation(target);
        backend->clearForNew();
        QSqlDatabase db = backend->connect(name, false, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

CopyResult copyRows(const std::shared_ptr<StoreDb> &from, const std::shared_ptr<StoreDb> &to)
{
    CopyResult result;
    {
        StoreConnection::ReadSnapshot snapshot(*from);
        StoreConnection::Transaction t(*to);
        for (const StoreTable &table : kStoreTables) {
            const QString name = QString::fromLatin1(table.name);
            const QStringList targetColumns =
                QString::fromLatin1(table.columns).split(QStringLiteral(", "));
            // The links filled in afterwards are written empty first.
            QStringList sourceColumns = targetColumns;
            for (QString &c : sourceColumns) {
                if ((name == QLatin1String("stores") && c == QLatin1String("root_folder"))
                    || (name == QLatin1String("folders") && c == QLatin1String("parent")))
                    c = QStringLiteral("NULL");
            }
            const QList<QVariantList> rows = readAll(
                *from, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                           .arg(sourceColumns.join(QStringLiteral(", ")), name,
                                QString::fromLatin1(table.order)));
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
    result.difference = firstCopyDifference(*from, *to);
    result.identical = result.difference.isEmpty() && dumpOf(*from) == dumpOf(*to);
    return result;
}

} // namespace

CopyResult copyStore(const QString &source, const QString &target)
{
    auto from = StoreDb::openReadOnly(source, QString());
    auto to = StoreDb::create(target, from->hostName());
    CopyResult result;
    try {
        result = copyRows(from, to);
    } catch (const MapiError &) {
        to.reset();
        removeCopy(target);
        throw;
    }
    if (!result.problems.isEmpty() || !result.identical) {
        to.reset();
        removeCopy(target);
    }
    return result;
}

} // namespace quillon
