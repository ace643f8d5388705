// SPDX-License-Identifier: Apache-2.0
// What the vote tracking window shows, without its window: one row per
// vote entry with the response trimmed of blanks ("No response" when
// nothing is left), and the exact, case-sensitive count of "Approve" and
// "Reject".
#pragma once

#include "grids/gridmodel.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quillon {

class Session;

inline const QString kTrackingCaptionPrefix = QStringLiteral("Tracking - ");
inline const QString kNoResponse = QStringLiteral("No response");
inline const QString kApproveResponse = QStringLiteral("Approve");
inline const QString kRejectResponse = QStringLiteral("Reject");

QList<GridColumn> voteColumns();

// The columns of a vote row.
namespace votecol {
enum : int { Recipient, Status, At, Count };
} // namespace votecol

// The response as shown: leading and trailing blanks removed, "No
// response" for an empty result. Only blanks are removed, as a tab or a
// line end is part of what the voter wrote.
QString shownResponse(const QString &response);

struct VoteListing
{
    QList<GridRow> rows;
    int approvals = 0;
    int rejections = 0;
    QString subject; // of the work item
    bool operator==(const VoteListing &) const = default;
};

// Adds one entry's row and counts it.
void addVote(VoteListing &listing, const QString &recipient, const QString &response,
             const QString &time);

// The votes of the work item with these identifiers; empty with both counts
// 0 when it has none or cannot be opened.
VoteListing voteListing(const Session &session, const QString &entryId, const QString &storeId);

} // namespace quillon
