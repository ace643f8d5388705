// SPDX-License-Identifier: Apache-2.0
// Every agent of a session's stores, read in one walk of the hierarchy
// through the session's own objects: where it is, its settings, and the
// SHA-256 of its script. The scripts themselves are not kept (ten thousand
// of them would be tens of megabytes); a caller that needs them, such as an
// export, is handed each as it is read.
#pragma once

#include "fleet/agentsettings.h"
#include "platform/store/events.h"
#include "platform/store/message.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

namespace quillon {

class Session;

// A folder by its store's name and its path.
using FolderKey = QPair<QString, QString>;

// An agent as a plan read it. Its settings and hash are the stamp an apply
// checks the agent against: an agent that differs from them inside the
// apply was changed meanwhile.
struct AgentRecord
{
    FolderPlace folder;
    QString entryId; // of its binding message
    // Where the user may not manage agents the binding cannot be read: only
    // the name (the binding message's subject) and the script are known.
    bool manageable = false;
    AgentSettings settings;
    QString scriptHash; // scriptTextHash() of the script

    bool sameState(const AgentRecord &other) const
    {
        return settings == other.settings && scriptHash == other.scriptHash;
    }
};

class AgentInventory
{
public:
    struct FolderEntry
    {
        FolderPlace place;
        bool manageable = false; // the user holds all six rights
    };
    using ScriptVisitor = std::function<void(const AgentRecord &agent, const QString &script)>;

    struct Options
    {
        // Folders to keep besides those with agents: those a plan may add
        // agents to.
        QSet<FolderKey> alsoFolders;
        // Called with each agent and its script as they are read.
        ScriptVisitor visit;
    };

    // Walks every store of the session. A folder or agent that cannot be
    // read throws: a plan made from half a store would add what is there.
    static AgentInventory read(const Session &session, EventsConfig &events,
                               const Options &options = {});

    const std::vector<FolderEntry> &folders() const { return m_folders; }
    const std::vector<AgentRecord> &agents() const { return m_agents; }
    // The kept folders with this store name and path (more than one where
    // two stores or two sibling folders share a name).
    QList<int> foldersAt(const QString &storeName, const QString &path) const
    {
        return m_byKey.value({storeName, path});
    }

private:
    std::vector<FolderEntry> m_folders;
    std::vector<AgentRecord> m_agents;
    QHash<FolderKey, QList<int>> m_byKey;
};

// One agent read by its binding message's entry ID, as it stands now: for
// a plan of chosen agents, and for the apply's check that nothing changed
// since the plan. Folder places are remembered across calls.
struct AgentReading
{
    AgentRecord record;
    QString script;
    // What it was read through, for a writer that goes on with it; the
    // bound folder and binding are null where it is not manageable.
    Message message;
    Folder folder;
    BoundFolder bound;
    Binding binding;
};

// Whether the user may manage agents on `folder` (all six rights), with its
// bound folder in `bound` when so.
bool mayManageAgents(EventsConfig &events, const Folder &folder, BoundFolder *bound);

class AgentReader
{
public:
    AgentReader(const Session &session, EventsConfig &events);
    // Throws NotFound (or InvalidEntryId) when the agent, its binding or
    // its folder is gone.
    AgentReading read(const QString &entryId, const QString &storeId);
    // The folder's store, and its path from the store's top folder.
    FolderPlace place(const Folder &folder);

private:
    const Session &m_session;
    EventsConfig &m_events;
    QHash<QString, QString> m_storeNames; // by store ID
    QHash<QString, FolderPlace> m_places; // by folder entry ID
};

} // namespace quillon
