// SPDX-License-Identifier: Apache-2.0
// The installation's floor: its rows with one statement each.
#include "bench/rawinstall.h"

#include "bench/benchsupport.h"
#include "platform/mapierror.h"
#include "platform/store/proptags.h"
#include "platform/store/session.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace quillon::bench {

namespace {

// Picks the folders a benchmark installs into and writes the rows of an installation there by
// plain SQL, timing each folder. collect walks a store's folders depth-first for installTargets,
// which stops at the wanted number. rawInserts takes such a list, prepares its statements once,
// then runs a rights check and the inserts in one transaction per folder. A folder that fails is
// rolled back and makes the result false, while the loop goes on with the next one.
void collect(const Folder &folder, const QString &path, QList<InstallTarget> &targets, int wanted)
{
    // A child is appended before its own subfolders are walked, so the list keeps the order of the
    // walk.
    for (const Folder &child : folder.SubFolders()) {
        // Tested before each child, so a full list unwinds every level of the recursion; a
        // `wanted` of zero adds nothing.
        if (targets.size() >= wanted)
            return;
        const QString childPath = path + QLatin1Char('\\') + child.Name();
        int rights = 0;
        try {
            rights = child.Fields(PR_ACCESS).toInt();
        } catch (const MapiError &) {
            // A folder whose rights cannot be read is no target.
        }
        if (rights == kAllRights)
            targets.append({child.ID(), child.StoreID(), childPath});
        // Outside the test on rights: a folder that is no target itself can still hold folders
        // that are.
        collect(child, childPath, targets, wanted);
    }
}

} // namespace

QList<InstallTarget> installTargets(const Session &session, int wanted)
{
    QList<InstallTarget> targets;
    // One list serves all stores, so `wanted` limits the total. The root folder itself is never a
    // candidate, only what lies below it.
    for (const InfoStore &store : session.InfoStores())
        collect(store.RootFolder(), QLatin1Char('\\') + store.Name, targets, wanted);
    return targets;
}

bool rawInserts(const QString &location, const QList<InstallTarget> &targets,
                const RawInstall &what, QList<qint64> &perFolder)
{
    // The version row keeps an empty script, so its hash is the same for every folder and is
    // worked out once, outside the timed part.
    const QString emptyHash = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha256).toHex());
    const bool server = ServerLocation::isServer(location);
    // The server hands the new row's ID back with the insert; SQLite knows
    // it without.
    const QString returning = server ? QStringLiteral(" RETURNING id") : QString();
    bool ok = true;
    {
        QSqlDatabase db = openRaw(location, QStringLiteral("raw"), false);
        if (!db.open())
            return false;
        if (!server) {
            // The store's own settings, so both sides pay for the same syncs.
            QSqlQuery pragma(db);
            for (const char *setting : {"PRAGMA busy_timeout = 5000", "PRAGMA foreign_keys = ON",
                                        "PRAGMA synchronous = NORMAL", "PRAGMA journal_mode = WAL"}) {
                pragma.exec(QString::fromLatin1(setting));
                pragma.finish();
            }
        }
        // The statements end before the connection closes.
        {
            // Prepared once for all folders and before the timer starts, so the per-folder times
            // hold no preparation.
            QSqlQuery rights(db), binding(db), message(db), field(db);
            // The first rights found win: the user's own entry, then the entry for the user '',
            // then 63 for the folder's creator and 0 for others. A creator with no entry of their
            // own in a folder whose '' entry says 1 gets 1, not 63.
            rights.prepare(QStringLiteral(
                "SELECT f.id, coalesce(a.rights, d.rights, CASE WHEN f.creator = ? THEN 63 ELSE 0 END) "
                "FROM folders f LEFT JOIN access a ON a.folder = f.id AND a.\"user\" = ? "
                "LEFT JOIN access d ON d.folder = f.id AND d.\"user\" = '' WHERE f.entry_id = ?"));
            binding.prepare(QStringLiteral(
                "INSERT INTO bindings (folder, entry_id, name, active, event_mask, handler_class) "
                "VALUES (?, ?, ?, 1, 2, ?)"));
            message.prepare(QStringLiteral(
                "INSERT INTO messages (entry_id, folder, hidden, class, subject, created, modified, "
                "creator, modifier) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?)")
                + returning);
            field.prepare(QStringLiteral(
                "INSERT INTO fields (message, tag, name, type, value) VALUES (?, ?, '', ?, ?)"));
            // Gives the ID of the row just inserted. On a server it is read from the RETURNING
            // row, and the result is finished so that the statement can run again; without a row
            // it is 0.
            const auto newRow = [&](QSqlQuery &q) {
                if (!server)
                    return q.lastInsertId().toLongLong();
                const qint64 id = q.next() ? q.value(0).toLongLong() : 0;
                q.finish();
                return id;
            };
            QElapsedTimer timer;
            int n = 0;
            for (const InstallTarget &t : targets) {
                timer.start();
                // The number is padded to eight digits: with the prefix RAW the first folder gets
                // RAW00000001. It counts rejected folders too, so an ID tells the target's place
                // in the list.
                const QString entryId = what.idPrefix + QStringLiteral("%1").arg(++n, 8, 10, QLatin1Char('0'));
                const qint64 now = QDateTime::currentMSecsSinceEpoch();
                db.transaction();
                rights.addBindValue(what.user);
                rights.addBindValue(what.user);
                rights.addBindValue(t.entryId);
                // A folder that is gone, or whose rights are no longer complete, is left before
                // anything is written and adds no time, so `perFolder` can be shorter than
                // `targets`.
                if (!rights.exec() || !rights.next() || rights.value(1).toInt() != kAllRights) {
                    db.rollback();
                    ok = false;
                    continue;
                }
                const qint64 folderRow = rights.value(0).toLongLong();
                // Ends the read before the writes of the same transaction begin.
                rights.finish();
                for (const QVariant &v : {QVariant(folderRow), QVariant(entryId),
                                          QVariant(what.agentName), QVariant(kScriptHandlerClassId)})
                    binding.addBindValue(v);
                // The message carries the same entry ID as the binding row, which ties the two
                // together.
                for (const QVariant &v : {QVariant(entryId), QVariant(folderRow), QVariant(kBindingClass),
                                          QVariant(what.agentName), QVariant(now), QVariant(now),
                                          QVariant(what.user), QVariant(what.user)})
                    message.addBindValue(v);
                // `written` gathers the outcome of the folder's inserts: once it is false no later
                // one is executed, and the transaction is rolled back below.
                bool written = binding.exec() && message.exec();
                const qint64 messageRow = newRow(message);
                const auto addField = [&](qint64 row, PropTag tag, const QVariant &value) {
                    field.addBindValue(row);
                    field.addBindValue(qint64(tag));
                    // An int is stored with type 3, anything else with 30: the version's size and
                    // number get 3, scripts, IDs and hashes get 30.
                    field.addBindValue(value.typeId() == QMetaType::Int ? 3 : 30);
                    // The server keeps every value as text.
                    field.addBindValue(server ? QVariant(value.toString()) : value);
                    written = written && field.exec();
                };
                addField(messageRow, PR_EVENT_SCRIPT, what.script);
                addField(messageRow, PR_EVENT_HANDLER_CLASS, kScriptHandlerHex);
                if (what.keepVersion) {
                    // A second message through the same prepared statement. The V keeps its ID
                    // apart from the binding's: RAWV00000001 beside RAW00000001.
                    for (const QVariant &v :
                         {QVariant(what.idPrefix + QStringLiteral("V%1").arg(n, 8, 10, QLatin1Char('0'))),
                          QVariant(folderRow), QVariant(kScriptVersionClass), QVariant(what.agentName),
                          QVariant(now), QVariant(now), QVariant(what.user), QVariant(what.user)})
                        message.addBindValue(v);
                    written = written && message.exec();
                    const qint64 versionRow = newRow(message);
                    addField(versionRow, PR_EVENT_SCRIPT, QString(""));
                    // The version points back to its agent by the binding message's entry ID.
                    addField(versionRow, PR_VERSION_AGENT, entryId);
                    addField(versionRow, PR_VERSION_HASH, emptyHash);
                    addField(versionRow, PR_VERSION_SIZE, 0);
                    addField(versionRow, PR_VERSION_NUMBER, 1);
                }
                if (!written || !db.commit()) {
                    // Printed only while nothing has failed before, so a run with many failing
                    // folders reports one of them.
                    if (ok)
                        std::fprintf(stderr, "raw insert: %s\n", qPrintable(db.lastError().text()));
                    db.rollback();
                    ok = false;
                }
                // Taken after the commit or rollback, so the time includes the sync a commit may
                // wait for.
                perFolder.append(timer.nsecsElapsed());
            }
        }
        db.close();
    }
    // Must follow the block above: Qt wants no QSqlDatabase or query of a connection left when it
    // is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return ok;
}

} // namespace quillon::bench
