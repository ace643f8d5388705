// SPDX-License-Identifier: Apache-2.0
// Kept script versions on the store's side: every write of a binding
// message's script first keeps the text it replaces, so every client of the
// store sees the same history, and removing the agent takes it along.
// Plain SQL through the store's own connection, inside the caller's
// transaction.
#pragma once

#include <QString>
#include <QStringList>

namespace quillon {

class StoreDb;

namespace scriptversion {

// The binding message whose script is being replaced, as the writer read
// it inside its transaction: the script it holds until then (null when it
// has none) and the subject the message is written with.
struct ScriptBeingReplaced
{
    qint64 folderRowid = 0;
    QString agentEntryId;
    QString subject;
    QString oldText;
};

// How much of an agent's history is kept: at most `count` versions (below
// 1 none) holding at most `bytes` of UTF-8 text together.
struct VersionLimits
{
    int count = 0;
    qint64 bytes = 0;
};

// Before the binding message takes `newText` as its script: when the
// stored script differs (a missing one counts as empty), keeps it as a
// version stamped with the connection's user and `stamp`, then drops the
// agent's oldest versions beyond either limit. A text larger than the byte
// limit on its own is not kept at all.
void keepReplaced(StoreDb &db, const ScriptBeingReplaced &replaced, const QString &newText,
                  qint64 stamp, const VersionLimits &limits);
// Removes every version kept for the agent whose binding message is
// `agentEntryId` in the folder `folderRowid`.
void removeAll(StoreDb &db, const QString &agentEntryId, qint64 folderRowid);
// One line per version whose agent has no binding message in its folder.
QStringList orphanReport(StoreDb &db);

} // namespace scriptversion

} // namespace quillon
