// SPDX-License-Identifier: Apache-2.0
// Builds a synthetic server breadth first: every level of the public folder
// tree is filled before the next one starts, so `folders` and `depth` fix
// the shape and the seed decides names, rights and where the agents go.
// The clock and the entry IDs are fixed too, so the same shape gives the
// same store, byte for byte in its dump.
#include "tools/quillon-store/syntheticstore.h"

#include "platform/mapierror.h"
#include "platform/routing/routingformat.h"
#include "platform/store/storebuilder.h"

#include <QRandomGenerator>
#include <QStringList>
#include <deque>
#include <set>
#include <vector>

namespace quillon {

namespace {

// Checks the shape, then fills a new store inside one `buildReplacing` callback: the mailbox, the
// public folders, the agents and last the work items. `fullRights` carries the folders that may
// hold agents from the folder step to the agent step, and `routingFolders` carries those with a
// routing agent on to the work items. The random choices come from one generator passed along
// these steps, so the order of the draws is part of the result. A draw added, dropped or moved
// changes what follows it for the same seed.
constexpr int kMaxFolders = 5'000'000;
constexpr int kMaxAgents = 1'000'000;
constexpr int kMaxDepth = 32;
constexpr int kMaxWorkItems = 1'000'000;

const QString kOtherHandlerName = QStringLiteral("Archive Handler");
const QString kOtherHandlerClassId = QStringLiteral("{3F2B8C10-5A4D-4E61-9B7C-2D8E0F1A6B35}");
const QDateTime kClock(QDate(2024, 1, 8), QTime(8, 0), Qt::UTC);

// Words are picked by index with the list's size as the bound, so adding, removing or reordering
// entries changes the store a given seed produces.
const QStringList kFolderWords = {
    QStringLiteral("Sales"),     QStringLiteral("Support"),   QStringLiteral("Expenses"),
    QStringLiteral("Projects"),  QStringLiteral("Marketing"), QStringLiteral("Archive"),
    QStringLiteral("Orders"),    QStringLiteral("Invoices"),  QStringLiteral("Contracts"),
    QStringLiteral("Helpdesk"),  QStringLiteral("Research"),  QStringLiteral("Training"),
    QStringLiteral("Approvals"), QStringLiteral("Reports"),   QStringLiteral("Events"),
    QStringLiteral("Purchasing"),
};

const QStringList kAgentWords = {
    QStringLiteral("Auto Reply"),     QStringLiteral("Escalation"), QStringLiteral("Notify Owner"),
    QStringLiteral("Daily Summary"),  QStringLiteral("Archiver"),   QStringLiteral("Approval"),
    QStringLiteral("Forward to Team"), QStringLiteral("Cleanup"),
};

// Rights other than all six, as folders really have them: none, read only,
// read and create items, everything but hidden items.
const int kRestrictedRights[] = {0, 0x02, 0x12, 0x1F};

// The first `arg` fills both %1 places and the second fills %2. The name goes into a VBScript
// string literal unescaped, which holds because names are made of a word from kAgentWords and a
// number, with no quotes or percent signs.
QString agentScript(const QString &name, int number)
{
    return QStringLiteral("<SCRIPT RunAt=Server Language=VBScript>\r\n"
                          "' %1 (synthetic agent %2)\r\n"
                          "Sub Folder_OnMessageCreated\r\n"
                          "    Script.Response = \"%1\"\r\n"
                          "End Sub\r\n"
                          "</SCRIPT>\r\n")
        .arg(name)
        .arg(number);
}

const QStringList kSenders = {
    QStringLiteral("Paul Petersen"), QStringLiteral("Ines Ivarsson"), QStringLiteral("Carl Customer"),
    QStringLiteral("Nora North"),    QStringLiteral("Sam South"),     QStringLiteral("Hanna Human"),
};
const QStringList kStates = {QStringLiteral("Running"), QStringLiteral("Waiting"),
                             QStringLiteral("Finished"), QStringLiteral("Cancelled")};
const QStringList kResponses = {QStringLiteral("Approve"), QStringLiteral("Reject"), QString()};

// A route map message and `count` work items in `folder`, received one
// minute apart in a shuffled order, so that a listing has to sort them.
void addWorkItems(StoreBuilder &builder, const QString &folder, int count, QRandomGenerator &random)
{
    // Encoded once, since the map message and each work item below carry the same text.
    const QString map = routing::encodeRouteMap({
        {"0", "SetVotingRecipients", "0", {"Manager", "Finance"}},
        {"1", "SendVote", "0", {"Approve;Reject"}},
        {"2", "WaitForVotes", "0", {"2880"}},
        {"3", "BranchOnVote", "0", {"Approve", "5"}},
        {"4", "SendNotice", "0", {"Rejected"}},
        {"5", "Finish", "0", {}},
    });
    const QString mapMessage = builder.addMessage(folder, QStringLiteral("IPM.Note"),
                                                  QStringLiteral("Routing Map Message"), true);
    builder.setNamedField(mapMessage, QStringLiteral("RouteType"), QStringLiteral("Approval"));
    builder.setNamedField(mapMessage, routing::kRouteMapField, map);

    // Starts as 0 to count - 1, so after the shuffle each work item still has a minute of its own
    // and no two share a received time.
    std::vector<int> minutes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        minutes[size_t(i)] = i;
    // Fisher-Yates from the end: slot i swaps with a slot from 0 to i, itself included. With a
    // count of 0 or 1 the loop makes no draw.
    for (int i = count - 1; i > 0; --i)
        std::swap(minutes[size_t(i)], minutes[size_t(random.bounded(i + 1))]);
    for (int i = 0; i < count; ++i) {
        // The + 1 keeps each time before kClock: minute 0 gives 07:59 and minute 59 gives 07:00 on
        // the same day.
        const QDateTime received = kClock.addSecs(-60 * qint64(minutes[size_t(i)] + 1));
        const QString id = builder.addMessage(
            folder, QStringLiteral("IPM.Note"), QStringLiteral("Work item %1").arg(i + 1), false,
            kSenders[random.bounded(int(kSenders.size()))], received);
        builder.setNamedField(id, routing::kRouteMapField, map);
        // The instance number equals the one in the subject. Two draws share this braced list,
        // which C++ evaluates left to right, so the state is drawn before the number; as plain
        // function arguments their order would be up to the compiler.
        builder.setNamedField(id, routing::kProcessInstanceField,
                              routing::encodeProcessInstance(
                                  {i + 1, kStates[random.bounded(int(kStates.size()))],
                                   qint32(random.bounded(6))}));
        QList<routing::VoteData> votes;
        for (const char *recipient : {"Manager", "Finance"})
            votes << routing::VoteData{QString::fromLatin1(recipient),
                                       kResponses[random.bounded(int(kResponses.size()))],
                                       received.toString(Qt::ISODate)};
        builder.setNamedField(id, routing::kVoteTableField, routing::encodeVoteTable(votes));
    }
}

} // namespace

// Reports the first limit broken, in the order tested here. At least one folder is needed because
// the count includes the top public folder.
QString syntheticShapeProblem(const SyntheticShape &shape)
{
    if (shape.folders < 1 || shape.folders > kMaxFolders)
        return QStringLiteral("--folders must be between 1 and %1.").arg(kMaxFolders);
    if (shape.agents < 0 || shape.agents > kMaxAgents)
        return QStringLiteral("--agents must be between 0 and %1.").arg(kMaxAgents);
    if (shape.depth < 1 || shape.depth > kMaxDepth)
        return QStringLiteral("--depth must be between 1 and %1.").arg(kMaxDepth);
    if (shape.workItems < 0 || shape.workItems > kMaxWorkItems)
        return QStringLiteral("--work-items must be between 0 and %1.").arg(kMaxWorkItems);
    if (shape.user.trimmed().isEmpty())
        return QStringLiteral("--user must not be empty.");
    return {};
}

// A bad shape throws before the builder is given the path. The callback fills `summary` by
// reference while it writes.
SyntheticSummary generateSyntheticStore(const QString &path, const SyntheticShape &shape)
{
    const QString problem = syntheticShapeProblem(shape);
    if (!problem.isEmpty())
        throw MapiError(err::InvalidParameter, QStringLiteral("quillon-store"), problem);

    SyntheticSummary summary;
    StoreBuilder::buildReplacing(path, shape.hostName, [&](StoreBuilder &builder) {
        // Folds the 64-bit seed into the generator's 32 bits, so different seeds can share a
        // random sequence: 0x100000001 folds to 0, as seed 0 does. The entry IDs get the whole
        // seed.
        QRandomGenerator random(quint32(shape.seed ^ (shape.seed >> 32)));
        // The IDs, clock and creator are set before the first store is added, so that they are in
        // place for everything built below.
        builder.seedEntryIds(shape.seed);
        builder.setClock(kClock);
        builder.setCreator(shape.user);
        builder.addEventHandler(kOtherHandlerName, kOtherHandlerClassId);

        QString mailboxRoot;
        builder.addStore(QStringLiteral("Mailbox - ") + shape.user, kExchangeProvider, &mailboxRoot);
        // Mailbox folders are not counted in the summary, which covers public folders only.
        for (const QString &name : kMailboxFolderNames)
            builder.addFolder(mailboxRoot, name);

        QString publicRoot;
        builder.addStore(QStringLiteral("Public Folders"), kExchangeProvider, &publicRoot);

        std::vector<QString> fullRights; // where agents may go
        fullRights.reserve(size_t(shape.folders));

        // The top folder goes into `fullRights` without a rights draw, so that list is never empty
        // and picking an agent's folder from it works even when every other folder is restricted.
        const QString top = builder.addFolder(publicRoot, QStringLiteral("All Public Folders"));
        summary.folders = 1;
        fullRights.push_back(top);

        // The smallest fan-out whose `depth` levels hold all the folders.
        const qint64 wanted = shape.folders - 1;
        // With the default 1000 folders and depth 3, 999 are wanted below the top: 9 per parent
        // gives 9 + 81 + 729 = 819, too few, and 10 gives 10 + 100 + 1000 = 1110, so the fan-out
        // is 10. A single folder wants 0 and stops at 1.
        int fanOut = 1;
        for (;; ++fanOut) {
            qint64 total = 0, level = 1;
            for (int d = 0; d < shape.depth && total < wanted; ++d) {
                level *= fanOut;
                total += level;
            }
            if (total >= wanted)
                break;
        }

        struct Pending
        {
            QString id;
            int level;
        };
        // First in, first out gives the breadth-first order. In the default shape levels 1 and 2
        // are filled with 10 and 100 folders, and the last level gets the remaining 889.
        std::deque<Pending> parents{{top, 0}};
        while (summary.folders < shape.folders && !parents.empty()) {
            // A copy, because `pop_front` destroys the queue's element while the loop below still
            // needs its ID and level.
            const Pending parent = parents.front();
            parents.pop_front();
            for (int child = 1; child <= fanOut && summary.folders < shape.folders; ++child) {
                const QString &word = kFolderWords[random.bounded(int(kFolderWords.size()))];
                // The child number keeps siblings apart even when they draw the same word.
                const QString id = builder.addFolder(parent.id, QStringLiteral("%1 %2").arg(word).arg(child));
                ++summary.folders;
                // About one folder in twelve keeps the user from managing agents.
                if (random.bounded(12) == 0) {
                    builder.setAccess(id, shape.user, kRestrictedRights[random.bounded(4)]);
                    ++summary.restricted;
                } else {
                    fullRights.push_back(id);
                }
                // Restricted folders are queued too, so they can have children, each with its own
                // rights draw. Folders on the deepest level are not queued.
                if (parent.level + 1 < shape.depth)
                    parents.push_back({id, parent.level + 1});
            }
        }

        // A set, so a folder with several routing agents gets its work items once.
        std::set<QString> routingFolders;
        for (int n = 1; n <= shape.agents; ++n) {
            const QString &folder = fullRights[random.bounded(quint32(fullRights.size()))];
            StoreBuilder::BindingDef agent;
            agent.name = QStringLiteral("%1 %2").arg(kAgentWords[random.bounded(int(kAgentWords.size()))]).arg(n);
            // Of the values 0 to 99, 0 to 79 make a script agent, 80 to 91 a routing agent and 92
            // to 99 one for the other handler: 80, 12 and 8 percent.
            const int kind = random.bounded(100);
            agent.handlerClassId = kind < 80 ? kScriptHandlerClassId
                                 : kind < 92 ? kRoutingHandlerClassId
                                             : kOtherHandlerClassId;
            agent.active = random.bounded(10) != 0;
            // Shifting by 0, 1 or 2 gives 2, 4 or 8, so exactly one of these bits is set.
            agent.eventMask = qint16(2 << random.bounded(3)); // new, changed or deleted item
            if (random.bounded(10) == 0) {
                // Bit 1 is added to the event already chosen, so 4 becomes 5, and the schedule
                // fields are filled only together with it.
                agent.eventMask |= 1;
                agent.scheduleType = 2;
                agent.days = 0x1F;
                agent.at = QDateTime(QDate(2024, 1, 8), QTime(6, 0), Qt::UTC);
            }
            agent.script = agentScript(agent.name, n);
            if (random.bounded(4) == 0) {
                agent.log = QStringLiteral("2024-01-08 06:00:00 %1: ran without errors\r\n").arg(agent.name);
                ++summary.companions;
            }
            builder.addBinding(folder, agent, shape.user);
            ++summary.agents;
            if (agent.handlerClassId == kRoutingHandlerClassId)
                routingFolders.insert(folder);
        }
        // Without work items the route map messages are left out too, and the summary's
        // `routingFolders` stays 0 even if there are routing agents.
        if (shape.workItems > 0) {
            // In the order the folders were made, so the seed alone decides.
            for (const QString &folder : fullRights) {
                if (!routingFolders.count(folder))
                    continue;
                addWorkItems(builder, folder, shape.workItems, random);
                ++summary.routingFolders;
                summary.workItems += shape.workItems;
            }
        }
    });
    return summary;
}

} // namespace quillon
