// SPDX-License-Identifier: Apache-2.0
// The tree's raw read: the rows kept as the build would keep them, so that
// the read pays for every value it hands over.
#include "bench/treeread.h"

#include "bench/benchsupport.h"
#include "platform/store/proptags.h"

#include <QSqlQuery>

#include <vector>

namespace quillon::bench {

// Reads the folders and agents of a store with two queries and returns how many rows of each came.
// The overload taking a location opens a connection of its own and passes it to the other, which
// copies every row into local vectors and takes their sizes as the counts.
TreeFacts treeRawRead(const QString &location, const QString &user)
{
    TreeFacts counts;
    {
        QSqlDatabase db = openRaw(location, QStringLiteral("raw"));
        db.open();
        counts = treeRawRead(db, user);
    }
    // Comes after the block so that no handle of the connection is left when Qt removes it.
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return counts;
}

// Leaves the connection open for the caller. A query that fails yields no rows, so its count is 0.
TreeFacts treeRawRead(const QSqlDatabase &db, const QString &user)
{
    TreeFacts counts;
    struct FolderFacts
    {
        QString id, parent, name, store;
        int rights;
    };
    struct AgentFacts
    {
        QString id, folder, subject, handler;
    };
    std::vector<FolderFacts> folders;
    std::vector<AgentFacts> agents;
    {
        QSqlQuery q(db);
        // Rows are visited once, front to back, so the driver need not keep those already passed.
        q.setForwardOnly(true);
        // The user's own rights go before those of the user '', and the creator's 63 comes last.
        // Root folders, which have no parent, are left out. `:user` stands twice and is bound once
        // by name.
        q.prepare(QStringLiteral(
            "SELECT f.entry_id, p.entry_id, f.name, s.entry_id, "
            "COALESCE((SELECT rights FROM access a WHERE a.folder = f.id AND a.\"user\" = :user), "
            "         (SELECT rights FROM access a WHERE a.folder = f.id AND a.\"user\" = ''), "
            "         CASE WHEN f.creator = :user THEN 63 ELSE 0 END) "
            "FROM folders f JOIN stores s ON s.id = f.store LEFT JOIN folders p ON p.id = f.parent "
            "WHERE s.provider = :provider AND f.parent IS NOT NULL"));
        q.bindValue(QStringLiteral(":user"), user);
        q.bindValue(QStringLiteral(":provider"), kExchangeProvider);
        q.exec();
        while (q.next())
            folders.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toInt()});
        // Reuses the query object. The left join keeps a binding without a handler class field;
        // its handler then reads as an empty string.
        q.prepare(QStringLiteral(
            "SELECT m.entry_id, f.entry_id, m.subject, h.value FROM messages m "
            "JOIN folders f ON f.id = m.folder "
            "LEFT JOIN fields h ON h.message = m.id AND h.tag = :tag AND h.name = '' "
            "WHERE m.hidden = 1 AND m.class = :class"));
        q.bindValue(QStringLiteral(":tag"), qint64(PR_EVENT_HANDLER_CLASS));
        q.bindValue(QStringLiteral(":class"), kBindingClass);
        q.exec();
        while (q.next())
            agents.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toString()});
    }
    counts.folders = qint64(folders.size());
    counts.agents = qint64(agents.size());
    return counts;
}

} // namespace quillon::bench
