// SPDX-License-Identifier: Apache-2.0
// Gathering and writing one agent's facts.
#include "reports/agentfacts.h"

#include "reports/csvcell.h"

#include "agents/bindinglookup.h"
#include "browse/folderpaths.h"
#include "browse/keyedtree.h"
#include "platform/generaldate.h"
#include "platform/mapierror.h"
#include "platform/outlook/outlook.h"
#include "platform/store/proptags.h"
#include "platform/store/session.h"
#include "ui/appglobals.h"
#include "ui/nodekinds.h"

#include <QStringList>

namespace quillon {

namespace {

// Gathers the facts of each agent node in the tree and renders them as a grid row or a CSV line.
// walkTreeAgents collects the sources and the node list, and walkAgents then gathers one agent at
// a time and hands it to the callback before starting on the next. A MapiError thrown on the way
// becomes the return value of these two, so the caller keeps what it was handed before the
// failure. Both renderings take their event columns from kEventColumnBits, whose order must match
// the captions and agentcol.
const QString kCsvLineEnd = QStringLiteral("\r\n");
const QString kChecked = QStringLiteral("-1");
const QString kUnchecked = QStringLiteral("0");

// Looks for the host first, then the class ID among its handlers. Class IDs are compared as exact
// text.
QString handlerName(const QList<EventHost> &hosts, const QString &hostName, const QString &classId)
{
    for (const EventHost &host : hosts) {
        if (host.HostName != hostName)
            continue;
        for (const EventHandler &handler : host.Handlers) {
            if (handler.ClassID == classId)
                return handler.Name;
        }
        // The first host of that name decides: later entries are not searched when it lacks the
        // handler.
        return {};
    }
    return {};
}

// A mask of 6 gives -1 for bits 2 and 4 (New, Update) and 0 for 8 and 1 (Delete, Scheduled). A
// missing mask gives 0 in every event column.
QString eventCell(const std::optional<qint16> &mask, qint16 bit)
{
    return (mask && (*mask & bit)) ? kChecked : kUnchecked;
}

} // namespace

QList<AgentNode> agentNodes(const KeyedTree &tree)
{
    QList<AgentNode> out;
    const int count = tree.count();
    // The tree's positions count from 1, so the loop includes `count` itself.
    for (int i = 1; i <= count; ++i) {
        const QString key = tree.keyAt(i);
        if (node::isAgent(tree.image(key)))
            out.append({key, tree.tag(key), tree.text(key)});
    }
    return out;
}

AgentFacts gatherAgentFacts(const AgentSources &sources, const AgentNode &node)
{
    // Checked before the pointers are used, and thrown as a MapiError so that the walk returns it
    // like a store failure. With no agent nodes this is not reached, and the walk ends without an
    // error.
    if (!sources.session || !sources.outlook || !sources.events)
        throw MapiError(err::NotLoggedOn, QStringLiteral("Quillon"),
                        QStringLiteral("The session is not logged on."));
    AgentFacts facts;
    facts.name = node.name;
    facts.entryId = node.key;
    facts.storeId = node.tag;
    const Message message = sources.session->GetMessage(node.key, node.tag);
    const Folder folder = sources.session->GetFolder(message.FolderID(), message.StoreID());
    facts.folder = OutlookFolderPath(sources.outlook->GetFolderFromID(message.FolderID(), message.StoreID()));
    const BoundFolder bound = sources.events->OpenBoundFolder(folder, true);
    facts.server = bound.HostName();
    const Binding binding = findBinding(bound.bindings(), node.key);
    // Without a binding the mask stays unset, which differs from a mask of 0: the grid row leaves
    // the event cells alone for the first and fills them with false for the second.
    if (!binding.isNull()) {
        facts.handler = handlerName(sources.hosts, facts.server, binding.HandlerClassID());
        facts.eventMask = binding.EventMask();
    }
    facts.created = generalDateText(message.TimeCreated());
    facts.createdBy = message.fields().Item(PR_CREATOR_NAME).Value().toString();
    facts.lastModified = generalDateText(message.TimeLastModified());
    facts.lastModifiedBy = message.fields().Item(PR_LAST_MODIFIER_NAME).Value().toString();
    return facts;
}

std::optional<MapiError> walkAgents(const AgentSources &sources, const QList<AgentNode> &nodes,
                                    const std::function<void(const AgentFacts &)> &onAgent)
{
    // The callback runs inside the try as well, so a MapiError it throws also ends the walk and is
    // returned. Other exceptions pass through.
    try {
        for (const AgentNode &node : nodes)
            onAgent(gatherAgentFacts(sources, node));
    } catch (const MapiError &e) {
        return e;
    }
    return std::nullopt;
}

std::optional<MapiError> walkTreeAgents(const AppGlobals &globals, const KeyedTree &tree,
                                        const std::function<void(const AgentFacts &)> &onAgent)
{
    AgentSources from{globals.gSession.get(), globals.gOutlookNS, globals.gEvents.get(), {}};
    try {
        // A missing events object is not an error yet: gatherAgentFacts raises it at the first
        // agent.
        if (from.events)
            from.hosts = from.events->EventHosts();
    } catch (const MapiError &e) {
        return e;
    }
    return walkAgents(from, agentNodes(tree), onAgent);
}

GridRow agentGridRow(const AgentFacts &f)
{
    GridRow row;
    row.cells.resize(agentcol::Count);
    row.cells[agentcol::Name] = f.name;
    row.cells[agentcol::Folder] = f.folder;
    row.cells[agentcol::Server] = f.server;
    row.cells[agentcol::Handler] = f.handler;
    row.cells[agentcol::Created] = f.created;
    row.cells[agentcol::CreatedBy] = f.createdBy;
    row.cells[agentcol::LastModified] = f.lastModified;
    row.cells[agentcol::LastModifiedBy] = f.lastModifiedBy;
    if (f.eventMask) {
        // Starts at New and moves on one column per bit, so bits 2, 4, 8 and 1 land in New,
        // Update, Delete and Scheduled. Reordering either the enum or the bits alone would
        // mislabel the cells.
        int column = agentcol::New;
        for (qint16 bit : kEventColumnBits)
            row.cells[column++] = bool(*f.eventMask & bit);
    }
    row.object = {f.entryId, f.storeId};
    return row;
}

// Leaves the formula guard off. It is used here for the fixed captions, which are not names taken
// from the store.
QString csvQuoted(const QString &text)
{
    return csvTextCell(text, false);
}

QByteArray agentCsvHeader()
{
    // These thirteen captions must stay in step with agentCsvLine, which writes nine text fields
    // and then four event fields. The order differs from the grid's, and the server fills both
    // Server columns.
    static const QStringList captions{"Name",   "Folder",  "Server", "Created",
                                      "Created By", "Last Modified", "Last Modified By",
                                      "Server", "Handler", "New",    "Update",
                                      "Delete", "Scheduled"};
    QStringList fields;
    for (const QString &caption : captions)
        fields << csvQuoted(caption);
    return (fields.join(QLatin1Char(',')) + kCsvLineEnd).toLocal8Bit();
}

QByteArray agentCsvLine(const AgentFacts &f, bool guardFormulas)
{
    QStringList fields;
    for (const QString &text : {f.name, f.folder, f.server, f.created, f.createdBy, f.lastModified,
                                f.lastModifiedBy, f.server, f.handler})
        fields << csvTextCell(text, guardFormulas);
    for (qint16 bit : kEventColumnBits)
        fields << eventCell(f.eventMask, bit);
    return (fields.join(QLatin1Char(',')) + kCsvLineEnd).toLocal8Bit();
}

} // namespace quillon
