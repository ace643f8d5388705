// SPDX-License-Identifier: Apache-2.0
// The vote tracking window's rules.
#include "routing/votetrackingview.h"

#include "platform/routing/votetable.h"
#include "platform/store/session.h"

namespace quillon {

QList<GridColumn> voteColumns()
{
    return {{QStringLiteral("Recipient"), 4995}, {QStringLiteral("Status"), 3493},
            {QStringLiteral("At"), 3704}};
}

QString shownResponse(const QString &response)
{
    qsizetype first = 0;
    qsizetype last = response.size();
    // The two loops move the ends inwards and stop when they meet. For two blanks, "Approve" and
    // one blank, first becomes 2 and last 9, so mid(2, 7) gives "Approve"; a text of blanks ends
    // with first equal to last.
    while (first < last && response.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && response.at(last - 1) == QLatin1Char(' '))
        --last;
    return first == last ? kNoResponse : response.mid(first, last - first);
}

// Counting uses the trimmed text, so " Approve" is an approval, while "approve" and an empty
// response get a row but raise neither count.
void addVote(VoteListing &listing, const QString &recipient, const QString &response,
             const QString &time)
{
    const QString shown = shownResponse(response);
    if (shown == kApproveResponse)
        ++listing.approvals;
    if (shown == kRejectResponse)
        ++listing.rejections;
    listing.rows << GridRow{{recipient, shown, time}, {}};
}

VoteListing voteListing(const Session &session, const QString &entryId, const QString &storeId)
{
    VoteListing listing;
    Message message;
    try {
        // The message is assigned before its subject is read, so if reading the subject throws,
        // the votes are still read from the message.
        message = session.GetMessage(entryId, storeId);
        listing.subject = message.Subject();
    } catch (...) {
        // A work item gone meanwhile shows an empty table with both counts 0.
    }
    VoteTable table;
    table.AttachMessage(message);
    const qint32 count = table.Count();
    // Entries are numbered from 1, so the last index is count itself; a count of 0 skips the loop.
    for (qint32 i = 1; i <= count; ++i) {
        const VoteEntry entry = table.Item(i);
        addVote(listing, entry.Recipient(), entry.Response(), entry.Time());
    }
    return listing;
}

} // namespace quillon
