// SPDX-License-Identifier: Apache-2.0
// Reading an agent's kept script versions: the hidden messages of our own
// class in the agent's folder that name its binding message. The store
// keeps them itself whenever an agent's script is replaced.
#pragma once

#include "platform/store/session.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace quillon {

struct ScriptVersion
{
    QString entryId;   // of the version message
    int number = 0;    // 1 for the first text the agent replaced
    QString text;      // the script as it was before the change
    QString user;      // who replaced it
    QDateTime when;    // when it was replaced
    int size = 0;      // bytes of the text as the store keeps it
    QString hash;      // SHA-256 of those bytes, hex
};

// Newest first. Throws MapiError when the folder or agent cannot be opened.
std::vector<ScriptVersion> readScriptVersions(const Session &session, const QString &agentEntryId,
                                              const QString &storeId);
// The newest version's number, user and time, without any text: for who
// changed a script last, at the cost of one script, not of its history.
std::optional<ScriptVersion> newestScriptVersion(const Session &session,
                                                 const QString &agentEntryId,
                                                 const QString &storeId);

} // namespace quillon
