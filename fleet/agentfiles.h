// SPDX-License-Identifier: Apache-2.0
// The agents kept as files, for review, version control and moving a
// configuration between stores: a directory with one agents.json that
// lists every agent (store, folder path, name, events, schedule, active
// flag, handler, and its script's file name and SHA-256) and one script
// file per agent.
//
// Script files hold the script's text exactly as the store keeps it: its
// UTF-8 bytes, with no byte-order mark and every line end as stored (CR LF,
// LF or a lone CR, mixed if the script mixes them). They are read back the
// same way: a file that is not UTF-8 is refused rather than guessed at, and
// a byte-order mark at its start (as some editors add) is not part of the
// script, as it is not when a script file is installed.
//
// A script file named in agents.json stays inside the directory: no
// absolute name, no "..", no backslash or NUL, and no link that leads out
// of it; anything else is refused with a message naming the entry.
#pragma once

#include "fleet/agentsettings.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quillon {

class EventsConfig;
class Session;

inline const QString kAgentsFile = QStringLiteral("agents.json");
inline const QString kAgentFilesFormat = QStringLiteral("Quillon agents");
constexpr int kAgentFilesVersion = 1;
inline const QString kAgentScriptSuffix = QStringLiteral(".vbs");
// The largest agents.json and script file read.
constexpr qint64 kMaxAgentFileSize = 64 * 1024 * 1024;

// One agent as agents.json wants it.
struct DesiredAgent
{
    QString storeName;
    QString folderPath; // "\All Public Folders\Sales", "\" for a store's top
    AgentSettings settings;
    QString script;
    QString scriptFile; // as agents.json names it, relative to the directory
    int entry = 0;      // its place in agents.json's list, from 1

    // "agents.json, agent 3 ("Auto Reply")": where a message points.
    QString where() const;
};

// Reads DIR/agents.json and every script file it names. Throws MapiError
// (InvalidParameter for what the files hold, a file error number for what
// cannot be read) with one line naming the file and the entry.
std::vector<DesiredAgent> readAgentFiles(const QString &dir);

// The bytes of a script's file: its UTF-8, after a byte-order mark only
// where the script itself begins with that character.
QByteArray agentScriptBytes(const QString &script);

// Why a script file name from agents.json may not be used, or empty: it
// must be a relative name of plain components, within the directory.
QString scriptFileNameProblem(const QString &name);

// The file name an agent's script gets: "Store/Folder/Sub/Name.vbs", every
// component made safe for a file system (no separators, control
// characters or leading dots, at most 80 characters).
QString scriptFileFor(const FolderPlace &folder, const QString &agentName);

struct ExportResult
{
    int agents = 0;
    // Agents in folders where the user may not manage agents: their events
    // and schedule cannot be read, so they are left out, named here.
    QStringList leftOut;
    int staleRemoved = 0; // script files of an earlier export no longer listed
};

// Writes every agent the session's user may manage into DIR. DIR must be
// missing or empty unless `replace`, which rewrites the agents of an
// earlier export there and removes the script files it listed that are
// listed no more. Throws MapiError on a file that cannot be written or a
// store that cannot be read.
ExportResult exportAgentFiles(const Session &session, EventsConfig &events, const QString &dir,
                              bool replace);

} // namespace quillon
