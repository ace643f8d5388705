// SPDX-License-Identifier: Apache-2.0
// The walk behind a plan: the stores' folders from their top folder down,
// and on each folder with binding messages its bindings, read together (one
// read of the folder's bindings, one of its binding messages and one of
// their scripts), so that ten thousand agents cost queries per folder, not
// per agent.
#include "fleet/agentinventory.h"

#include "platform/mapierror.h"
#include "platform/store/events.h"
#include "platform/store/session.h"

#include <limits>
#include <utility>

namespace quillon {

namespace {

const QString kSource = QStringLiteral("Quillon.Fleet");
constexpr int kMaxBindingIndex = std::numeric_limits<qint16>::max();

QString scriptOf(const Message &message)
{
    const Field field = message.fields().Item(PR_EVENT_SCRIPT);
    return field.exists() ? field.Value().toString() : QString();
}

} // namespace

bool mayManageAgents(EventsConfig &events, const Folder &folder, BoundFolder *bound)
{
    if (folder.Fields(PR_ACCESS).toInt() != kAllRights)
        return false;
    try {
        *bound = events.OpenBoundFolder(folder, true);
    } catch (const MapiError &e) {
        if (e.number() == err::PermissionDenied)
            return false;
        throw;
    }
    return true;
}

AgentInventory AgentInventory::read(const Session &session, EventsConfig &events,
                                    const Options &options)
{
    AgentInventory inventory;
    const Session::FolderWalk walk(session);
    for (const InfoStore &store : session.InfoStores()) {
        std::vector<std::pair<Folder, QString>> pending{{store.RootFolder(), QStringLiteral("\\")}};
        while (!pending.empty()) {
            auto [folder, path] = std::move(pending.back());
            pending.pop_back();
            const Folders children = folder.SubFolders();
            for (int i = children.Count(); i >= 1; --i) {
                const Folder child = children.Item(i);
                pending.emplace_back(child, childPath(path, child.Name()));
            }

            Messages hidden = folder.HiddenMessages();
            int agents = 0;
            if (hidden.Count() > 0) {
                hidden.Filter(kBindingClass);
                agents = hidden.Count();
            }
            const FolderKey key{store.Name, path};
            if (agents == 0 && !options.alsoFolders.contains(key))
                continue;

            FolderEntry entry;
            entry.place = {store.ID, store.Name, folder.ID(), path};
            BoundFolder bound;
            entry.manageable = mayManageAgents(events, folder, &bound);
            const int index = int(inventory.m_folders.size());
            inventory.m_byKey[key].append(index);

            QHash<QString, Binding> bindings;
            if (entry.manageable && agents > 0) {
                const Bindings all = bound.bindings();
                const int count = std::min(all.Count(), kMaxBindingIndex);
                bindings.reserve(count);
                for (int b = 1; b <= count; ++b) {
                    const Binding binding = all.Item(qint16(b));
                    bindings.insert(binding.EntryID(), binding);
                }
            }
            for (int m = 1; m <= agents; ++m) {
                const Message message = hidden.Item(m);
                AgentRecord agent;
                agent.folder = entry.place;
                agent.entryId = message.ID();
                agent.manageable = entry.manageable;
                if (entry.manageable) {
                    // A binding message without its binding is no agent:
                    // nothing runs it, and it has no events to compare.
                    const auto binding = bindings.constFind(agent.entryId);
                    if (binding == bindings.constEnd())
                        continue;
                    agent.settings = settingsOf(*binding);
                } else {
                    agent.settings.name = message.Subject();
                }
                const QString script = scriptOf(message);
                agent.scriptHash = scriptTextHash(script);
                if (options.visit)
                    options.visit(agent, script);
                inventory.m_agents.push_back(std::move(agent));
            }
            inventory.m_folders.push_back(std::move(entry));
        }
    }
    return inventory;
}

AgentReader::AgentReader(const Session &session, EventsConfig &events)
    : m_session(session), m_events(events)
{
}

FolderPlace AgentReader::place(const Folder &folder)
{
    const QString id = folder.ID();
    if (const auto known = m_places.constFind(id); known != m_places.constEnd())
        return *known;
    FolderPlace place;
    place.folderId = id;
    place.storeId = folder.StoreID();
    const QString parentId = folder.ParentID();
    if (parentId.isEmpty()) {
        place.path = QStringLiteral("\\");
        if (m_storeNames.isEmpty()) {
            for (const InfoStore &store : m_session.InfoStores())
                m_storeNames.insert(store.ID, store.Name);
        }
        place.storeName = m_storeNames.value(place.storeId);
    } else {
        const FolderPlace parent = this->place(m_session.GetFolder(parentId, place.storeId));
        place.storeName = parent.storeName;
        place.path = childPath(parent.path, folder.Name());
    }
    m_places.insert(id, place);
    return place;
}

AgentReading AgentReader::read(const QString &entryId, const QString &storeId)
{
    const Message message = m_session.GetMessage(entryId, storeId);
    if (message.Type() != kBindingClass)
        throw MapiError(err::NotFound, kSource,
                        QStringLiteral("%1 is not the message of an agent.").arg(entryId));
    AgentReading reading;
    reading.message = message;
    reading.folder = m_session.GetFolder(message.FolderID(), message.StoreID());
    AgentRecord &agent = reading.record;
    agent.folder = place(reading.folder);
    agent.entryId = entryId;
    agent.manageable = mayManageAgents(m_events, reading.folder, &reading.bound);
    if (agent.manageable) {
        reading.binding = reading.bound.bindings().Find(entryId, kMaxBindingIndex);
        if (reading.binding.isNull())
            throw MapiError(err::NotFound, kSource,
                            QStringLiteral("The agent \"%1\" has no binding any more.")
                                .arg(message.Subject()));
        agent.settings = settingsOf(reading.binding);
    } else {
        agent.settings.name = message.Subject();
    }
    reading.script = scriptOf(message);
    agent.scriptHash = scriptTextHash(reading.script);
    return reading;
}

} // namespace quillon
