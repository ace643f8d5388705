// Kept script versions on the store's side.
#include "platform/store/db/scriptversions.h"

#include "platform/store/db/messagerows.h"
#include "platform/store/db/storedb.h"

#include <QCryptographicHash>

namespace quillon::scriptversion {

QString hashText(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void keepReplaced(StoreDb &db, qint64 messageRowid, const QString &newText, qint64 stamp,
                  int limit)
{
    QString entryId, subject, oldText;
    qint64 folder = 0;
    {
        QSqlQuery &q = db.run(QStringLiteral("SELECT m.entry_id, m.folder, m.subject, f.value "
                                             "FROM messages m LEFT JOIN fields f "
                                             "ON f.message = m.id AND f.tag = ? AND f.name = '' "
                                             "WHERE m.id = ?"),
                              {qint64(PR_EVENT_SCRIPT), messageRowid});
        FinishQuery done{q};
        if (!db.next(q))
            return;
        entryId = q.value(0).toString();
        folder = q.value(1).toLongLong();
        subject = q.value(2).toString();
        oldText = q.value(3).toString();
    }
    if (oldText == newText)
        return;
    if (limit < 1) {
        removeAll(db, entryId, folder);
        return;
    }

    qint64 number = 1;
    {
        QSqlQuery &q = db.run(QStringLiteral("SELECT coalesce(max(") + db.numberIn(QStringLiteral("n"))
                                  + QStringLiteral("), 0) + 1 FROM messages m "
                                             "JOIN fields a ON a.message = m.id AND a.tag = ? "
                                             "AND a.name = '' AND a.value = ? "
                                             "JOIN fields n ON n.message = m.id AND n.tag = ? "
                                             "AND n.name = '' "
                                             "WHERE m.folder = ? AND m.class = ?"),
                              {qint64(PR_VERSION_AGENT), entryId, qint64(PR_VERSION_NUMBER), folder,
                               kScriptVersionClass});
        FinishQuery done{q};
        if (db.next(q))
            number = q.value(0).toLongLong();
    }
    const qint64 row = messagerow::insert(
        db, {db.newEntryId(), folder, true, kScriptVersionClass, subject, stamp, db.user()});
    messagerow::setField(db, row, PR_EVENT_SCRIPT, QString(), oldText);
    messagerow::setField(db, row, PR_VERSION_AGENT, QString(), entryId);
    messagerow::setField(db, row, PR_VERSION_HASH, QString(), hashText(oldText));
    messagerow::setField(db, row, PR_VERSION_SIZE, QString(), qint32(oldText.toUtf8().size()));
    messagerow::setField(db, row, PR_VERSION_NUMBER, QString(), qint32(number));

    db.run(QStringLiteral("DELETE FROM messages WHERE id IN (SELECT m.id FROM messages m "
                          "JOIN fields a ON a.message = m.id AND a.tag = ? AND a.name = '' "
                          "AND a.value = ? "
                          "JOIN fields n ON n.message = m.id AND n.tag = ? AND n.name = '' "
                          "WHERE m.folder = ? AND m.class = ? AND ")
               + db.numberIn(QStringLiteral("n")) + QStringLiteral(" <= ?)"),
           {qint64(PR_VERSION_AGENT), entryId, qint64(PR_VERSION_NUMBER), folder,
            kScriptVersionClass, number - limit});
}

void removeAll(StoreDb &db, const QString &agentEntryId, qint64 folderRowid)
{
    db.run(QStringLiteral("DELETE FROM messages WHERE id IN (SELECT m.id FROM messages m "
                          "JOIN fields a ON a.message = m.id AND a.tag = ? AND a.name = '' "
                          "AND a.value = ? WHERE m.folder = ? AND m.class = ?)"),
           {qint64(PR_VERSION_AGENT), agentEntryId, folderRowid, kScriptVersionClass});
}

QStringList orphanReport(StoreDb &db)
{
    QStringList problems;
    QSqlQuery &q = db.run(QStringLiteral("SELECT v.subject, v.entry_id, a.value FROM messages v "
                                         "LEFT JOIN fields a ON a.message = v.id AND a.tag = ? "
                                         "AND a.name = '' "
                                         "LEFT JOIN messages b ON b.entry_id = a.value "
                                         "AND b.folder = v.folder AND b.class = ? "
                                         "WHERE v.class = ? AND b.id IS NULL ORDER BY v.id"),
                          {qint64(PR_VERSION_AGENT), kBindingClass, kScriptVersionClass});
    FinishQuery done{q};
    while (db.next(q))
        problems << QStringLiteral("The script version %1 of \"%2\" belongs to no agent: there "
                                   "is no binding message %3 in its folder.")
                        .arg(q.value(1).toString(), q.value(0).toString(),
                             q.value(2).toString());
    return problems;
}

} // namespace quillon::scriptversion
