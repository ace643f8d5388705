// SPDX-License-Identifier: Apache-2.0
// What the installed-agents list and the agent-list export know of one
// agent, gathered from the store by walking the tree's agent nodes with
// identifiers of their own (the main window's selection is never touched),
// and the two ways they are written out: a grid row and a CSV line.
#pragma once

#include "grids/gridmodel.h"
#include "platform/mapierror.h"
#include "platform/store/events.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quillon {

class EventsConfig;
class KeyedTree;
class OutlookNamespace;
class Session;
struct AppGlobals;

struct AgentNode
{
    QString key; // the binding message's entry ID
    QString tag; // the store ID
    QString name;
};

// The agent nodes of `tree` in the order they were added.
QList<AgentNode> agentNodes(const KeyedTree &tree);

struct AgentFacts
{
    QString name;
    QString folder; // the mail client's folder path
    QString server;
    QString handler;
    QString created;
    QString createdBy;
    QString lastModified;
    QString lastModifiedBy;
    // Without a binding of this entry ID the event cells stay empty.
    std::optional<qint16> eventMask;
    QString entryId; // of the binding message
    QString storeId;
};

// The event bits in column order: New, Update, Delete, Scheduled.
inline constexpr qint16 kEventColumnBits[4] = {2, 4, 8, 1};

// The columns of the installed-agents grid. The agent's entry ID is the
// row's object, not a column.
namespace agentcol {
enum : int { Name, Folder, Server, Handler, Created, CreatedBy, LastModified, LastModifiedBy,
             New, Update, Delete, Scheduled, Count };
}

struct AgentSources
{
    const Session *session = nullptr;
    const OutlookNamespace *outlook = nullptr;
    EventsConfig *events = nullptr;
    QList<EventHost> hosts; // read once per walk
};

// One agent's facts. A binding or handler that cannot be found leaves its
// values empty; anything else that fails (the binding message, its folder,
// a field it lacks) throws the MapiError.
AgentFacts gatherAgentFacts(const AgentSources &sources, const AgentNode &node);

// Gathers every agent node in order and hands each one's facts on. The
// error that ended the walk early, after the agents before it were handed.
std::optional<MapiError> walkAgents(const AgentSources &sources, const QList<AgentNode> &nodes,
                                    const std::function<void(const AgentFacts &)> &onAgent);

// The walk the installed-agents list and the export share: the program's
// session, mail-client namespace and events object, their event hosts read
// once, and every agent node of `tree` in order. The error that ended it
// early, reading the event hosts included.
std::optional<MapiError> walkTreeAgents(const AppGlobals &globals, const KeyedTree &tree,
                                        const std::function<void(const AgentFacts &)> &onAgent);

// The agent's grid row: its twelve cells, the event cells checked or not
// (left unset without a binding), and the binding message as its object.
GridRow agentGridRow(const AgentFacts &facts);

// The export's lines, each with CR LF: text fields quoted with any quote
// inside doubled, so that every CSV reader gets the field back whole, and
// kept from starting a spreadsheet formula unless `guardFormulas` is off
// (reports/csvcell.h); the event columns -1 or 0 unquoted.
QByteArray agentCsvHeader();
QByteArray agentCsvLine(const AgentFacts &facts, bool guardFormulas = true);
QString csvQuoted(const QString &text);

} // namespace quillon
