// SPDX-License-Identifier: Apache-2.0
// Kept script versions on the store's side.
#include "platform/store/db/scriptversions.h"

#include "platform/store/db/messagerows.h"
#include "platform/store/db/rowreader.h"
#include "platform/store/db/storedb.h"

namespace quillon::scriptversion {

namespace {

// Drops the agent's oldest versions beyond either limit. Only the numbers
// and sizes are read, never the texts: the history can be far larger than
// any one script.
void dropBeyond(StoreDb &db, const ScriptBeingReplaced &replaced, const VersionLimits &limits)
{
    // Ids are gathered while the reader is open and deleted only after its block has ended, so no
    // row goes from under the running query.
    QVariantList doomed;
    {
        // The newest version comes first, with the row id deciding between equal numbers. The size
        // is joined with LEFT JOIN, so a version without one counts as 0 bytes and is still
        // subject to the count limit. One without a number field is not seen here.
        RowReader q(db, QStringLiteral("SELECT m.id, coalesce(")
                            + db.numberIn(QStringLiteral("s"))
                            + QStringLiteral(", 0) FROM messages m "
                                             "JOIN fields a ON a.message = m.id AND a.tag = ? "
                                             "AND a.name = '' AND a.value = ? "
                                             "JOIN fields n ON n.message = m.id AND n.tag = ? "
                                             "AND n.name = '' "
                                             "LEFT JOIN fields s ON s.message = m.id AND s.tag = ? "
                                             "AND s.name = '' "
                                             "WHERE m.folder = ? AND m.class = ? ORDER BY ")
                            + db.numberIn(QStringLiteral("n")) + QStringLiteral(" DESC, m.id DESC"),
                    {qint64(PR_VERSION_AGENT), replaced.agentEntryId, qint64(PR_VERSION_NUMBER),
                     qint64(PR_VERSION_SIZE), replaced.folderRowid, kScriptVersionClass});
        int kept = 0;
        qint64 bytes = 0;
        // Doomed rows still add to the sum, so after the first one that breaks a limit every older
        // one goes too and no gap is left. With limits of 5 versions and 100 bytes, sizes 40, 50,
        // 30, 5 add up to 40, 90, 120, 125: the first two stay, and the last goes although it is
        // small.
        while (q.nextOrThrow()) {
            bytes += q.integer(1);
            if (++kept > limits.count || bytes > limits.bytes)
                doomed << q.integer(0);
        }
    }
    for (const QVariant &id : std::as_const(doomed))
        db.write(QStringLiteral("DELETE FROM messages WHERE id = ?"), {id});
}

} // namespace

void keepReplaced(StoreDb &db, const ScriptBeingReplaced &replaced, const QString &newText,
                  qint64 stamp, const VersionLimits &limits)
{
    const QString &oldText = replaced.oldText;
    // QString compares null and empty as equal, so a first script that is itself empty leaves no
    // version. A first script with text does: the empty text before it is kept as a version of 0
    // bytes.
    if (oldText == newText)
        return;
    // The limit counts UTF-8 bytes, not QString's UTF-16 units, so the text is converted before it
    // is measured.
    const QByteArray oldBytes = oldText.toUtf8();
    if (limits.count < 1 || oldBytes.size() > limits.bytes) {
        // Nothing of the history fits: what was kept goes too, oldest to
        // newest, as it would one by one.
        if (limits.count < 1)
            removeAll(db, replaced.agentEntryId, replaced.folderRowid);
        else
            dropBeyond(db, replaced, limits);
        return;
    }

    // One more than the highest number still kept: after 4, 5, 6 comes 7. With no history,
    // coalesce turns the missing maximum into 0 and counting starts at 1, also again after
    // removeAll.
    qint64 number = 1;
    {
        RowReader q(db, QStringLiteral("SELECT coalesce(max(") + db.numberIn(QStringLiteral("n"))
                            + QStringLiteral("), 0) + 1 FROM messages m "
                                             "JOIN fields a ON a.message = m.id AND a.tag = ? "
                                             "AND a.name = '' AND a.value = ? "
                                             "JOIN fields n ON n.message = m.id AND n.tag = ? "
                                             "AND n.name = '' "
                                             "WHERE m.folder = ? AND m.class = ?"),
                    {qint64(PR_VERSION_AGENT), replaced.agentEntryId, qint64(PR_VERSION_NUMBER),
                     replaced.folderRowid, kScriptVersionClass});
        if (q.nextOrThrow())
            number = q.integer(0);
    }
    const qint64 row = messagerow::insert(db, {db.newEntryId(), replaced.folderRowid, true,
                                               kScriptVersionClass, replaced.subject, stamp,
                                               db.user()});
    // The agent's entry id ties the version to its binding message; the queries here find versions
    // by it. Number and size are stored as fields of their own so that dropBeyond can work without
    // loading the script.
    messagerow::insertFields(db, row,
                             {{PR_EVENT_SCRIPT, oldText},
                              {PR_VERSION_AGENT, replaced.agentEntryId},
                              {PR_VERSION_HASH, scriptTextHash(oldText)},
                              {PR_VERSION_SIZE, qint32(oldBytes.size())},
                              {PR_VERSION_NUMBER, qint32(number)}});
    // This has to follow the insert, so that the new version takes its place in the count. It has
    // the highest number and is read first, and the check above made sure it fits both limits
    // alone, so only older ones can go.
    dropBeyond(db, replaced, limits);
}

void removeAll(StoreDb &db, const QString &agentEntryId, qint64 folderRowid)
{
    // The folder and class conditions confine the delete to version messages beside this binding
    // message; other messages carrying the same field stay. An agent without versions simply
    // matches nothing.
    db.write(QStringLiteral("DELETE FROM messages WHERE id IN (SELECT m.id FROM messages m "
                          "JOIN fields a ON a.message = m.id AND a.tag = ? AND a.name = '' "
                          "AND a.value = ? WHERE m.folder = ? AND m.class = ?)"),
           {qint64(PR_VERSION_AGENT), agentEntryId, folderRowid, kScriptVersionClass});
}

QStringList orphanReport(StoreDb &db)
{
    QStringList problems;
    // The binding message must lie in the version's own folder, so one found elsewhere does not
    // count. A version without an agent field is reported too, because its NULL value joins to
    // nothing.
    QSqlQuery &q = db.run(QStringLiteral("SELECT v.subject, v.entry_id, a.value FROM messages v "
                                         "LEFT JOIN fields a ON a.message = v.id AND a.tag = ? "
                                         "AND a.name = '' "
                                         "LEFT JOIN messages b ON b.entry_id = a.value "
                                         "AND b.folder = v.folder AND b.class = ? "
                                         "WHERE v.class = ? AND b.id IS NULL ORDER BY v.id"),
                          {qint64(PR_VERSION_AGENT), kBindingClass, kScriptVersionClass});
    FinishQuery done{q};
    // All three values go into one arg() call, so a subject that holds something like "%3" is
    // shown as it is and not filled in again.
    while (db.next(q))
        problems << QStringLiteral("The script version %1 of \"%2\" belongs to no agent: there "
                                   "is no binding message %3 in its folder.")
                        .arg(q.value(1).toString(), q.value(0).toString(),
                             q.value(2).toString());
    return problems;
}

} // namespace quillon::scriptversion
