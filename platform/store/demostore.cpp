// SPDX-License-Identifier: Apache-2.0
// The demo server a new user meets on a first log-on: a mailbox, public
// folders with a dozen folders and about ten agents, and a personal folders
// file of another provider that the folder tree leaves out.
//
// Routing data is written in the routing objects' field format
// (platform/routing/routingformat.h). "Expenses Approval" holds the approval
// route: its hidden "Routing Map Message" with a "RouteType" and the map,
// and work items from several senders in several states, with votes that
// show every way a response is counted or not; one item carries no map, one
// no votes, and one plain post is no work item at all. "Purchase Orders" is
// a second routing folder whose hidden notes include none titled exactly
// "Routing Map Message", so it has no default map.
#include "platform/store/storebuilder.h"

#include "platform/mapierror.h"
#include "platform/routing/routingformat.h"
#include "platform/store/db/storedb.h"

#include <QFile>

#include <functional>

namespace quillon {

namespace {

// Fills a new store with sample content through a StoreBuilder. createDemo and createEmpty pass
// buildReplacing a callback that receives the builder; the demo's callback runs buildDemo, which
// adds three stores and calls addApprovalRoute and addPurchaseRoute for the two routing folders.
// IDs returned by the builder link the steps, so a store comes before its folders, and a folder
// before its access rows, messages and agents. The builder's creator is state that lasts between
// calls: it goes from the user to the administrator and back as the stores change. Dates are
// counted back from the day of the run.
const QString kAdmin = QStringLiteral("Exchange Administrator");
const QString kThirdHandlerClassId = QStringLiteral("{D2B5A7F0-4C1E-11D2-9E3A-00C04FB6E7A1}");

// The script constants below hold bare VBScript; the tags are put round them here, once, when
// agent() builds a definition. A constant with tags of its own would end up with nested ones.
QString serverScript(const QString &body)
{
    return QStringLiteral("<SCRIPT RunAt=Server Language=VBScript>\r\n") + body
        + QStringLiteral("\r\n</SCRIPT>\r\n");
}

// A raw literal ends at the first closing parenthesis that is followed directly by a double quote,
// so no script line may contain that pair. The entry point has to suit the mask given to agent():
// in this file timer scripts go with 1, created with 2, changed with 4 and deleted with 8.
const char kAutoReply[] = R"(Option Explicit

' Thanks the sender of every new item posted to Sales and says when to
' expect an answer.
Const REPLY_SUBJECT = "Thank you for contacting Sales"

Sub Folder_OnMessageCreated
    Dim oSession, oMessage, oReply
    Set oSession = EventDetails.Session
    Set oMessage = oSession.GetMessage(EventDetails.MessageID, Null)
    Set oReply = oSession.Outbox.Messages.Add
    oReply.Subject = REPLY_SUBJECT & ": " & oMessage.Subject
    oReply.Text = "We received your message and a member of the sales team" & vbCrLf & _
                  "will answer it within one working day."
    oReply.Recipients.Add oMessage.Sender.Address
    oReply.Recipients.Resolve
    oReply.Send
    Script.Response = Now & " Replied to " & oMessage.Sender.Name
End Sub)";

// DateDiff with "d" counts midnights crossed, not spans of 24 hours: at 07:30 an item from 23:50
// last night gives 1 and is listed, while one from 00:10 today gives 0 and waits for the next run.
// Without the test on nCount a quiet day would still send a mail, with an empty list.
const char kRegionalDigest[] = R"(Option Explicit

' Every morning: mails the region's manager a list of yesterday's items.
Sub Folder_OnTimer
    Dim oSession, oFolder, oItem, sList, nCount
    Set oSession = EventDetails.Session
    Set oFolder = oSession.GetFolder(EventDetails.FolderID, Null)
    For Each oItem In oFolder.Messages
        If DateDiff("d", oItem.TimeReceived, Now) = 1 Then
            sList = sList & oItem.TimeReceived & vbTab & oItem.Subject & vbCrLf
            nCount = nCount + 1
        End If
    Next
    If nCount > 0 Then
        SendDigest oSession, "North Region Manager", sList
    End If
    Script.Response = Now & " Digest of " & nCount & " items"
End Sub

Sub SendDigest(oSession, sTo, sBody)
    Dim oMsg
    Set oMsg = oSession.Outbox.Messages.Add
    oMsg.Subject = "North region: yesterday's items"
    oMsg.Text = sBody
    oMsg.Recipients.Add sTo
    oMsg.Recipients.Resolve
    oMsg.Send
End Sub)";

// Both entry points share CheckOrder, so an order raised above the limit later is noticed too. The
// error trap covers reading the amount: an item without the field, or with text that is no number,
// ends the check quietly, and errors count again before the alert is sent. The limit itself
// passes: 50000 sends nothing, 50001 does.
const char kLargeOrder[] = R"(Option Explicit

' Tells the sales director about orders above the approval limit.
Const LIMIT = 50000

Sub Folder_OnMessageCreated
    CheckOrder
End Sub

Sub Message_OnChange
    CheckOrder
End Sub

Sub CheckOrder
    Dim oSession, oMessage, nAmount
    Set oSession = EventDetails.Session
    Set oMessage = oSession.GetMessage(EventDetails.MessageID, Null)
    On Error Resume Next
    nAmount = CLng(oMessage.Fields("Order Amount").Value)
    If Err.Number <> 0 Then Exit Sub
    On Error GoTo 0
    If nAmount > LIMIT Then
        Dim oAlert
        Set oAlert = oSession.Outbox.Messages.Add
        oAlert.Subject = "Large order: " & oMessage.Subject
        oAlert.Text = "Amount " & FormatCurrency(nAmount) & " from " & oMessage.Sender.Name
        oAlert.Recipients.Add "Sales Director"
        oAlert.Recipients.Resolve
        oAlert.Send
    End If
End Sub)";

// The number is padded to four digits by cutting from the right: 117 becomes "0000117" and then
// "0117", which gives SUP-20240117 in 2024, the form seen in this agent's sample log. Update is
// what saves the new subject on the posted item; the reply is a message of its own.
const char kTicketAck[] = R"(Option Explicit

' Numbers every new support request and confirms it to the customer.
Sub Folder_OnMessageCreated
    Dim oSession, oMessage, oReply, sTicket
    Set oSession = EventDetails.Session
    Set oMessage = oSession.GetMessage(EventDetails.MessageID, Null)
    sTicket = "SUP-" & Year(Now) & Right("0000" & Int(Rnd * 10000), 4)
    oMessage.Subject = "[" & sTicket & "] " & oMessage.Subject
    oMessage.Update
    Set oReply = oSession.Outbox.Messages.Add
    oReply.Subject = "Your support request " & sTicket
    oReply.Text = "Your request was logged as " & sTicket & "." & vbCrLf & _
                  "Please quote this number in every reply."
    oReply.Recipients.Add oMessage.Sender.Address
    oReply.Recipients.Resolve
    oReply.Send
    Script.Response = Now & " " & sTicket & " for " & oMessage.Sender.Name
End Sub)";

// DateDiff with "h" counts hour boundaries crossed, and more than four are needed: an item from
// 08:59 is moved at 13:00 (five boundaries), one from 08:00 still stays at 12:59 (four). The
// target is looked up by name among the subfolders of the agent's own folder, so Escalations must
// stay directly below Support in buildDemo.
const char kEscalationMonitor[] = R"(Option Explicit

' Every hour: moves requests that waited more than four hours to
' Escalations.
Const MAX_HOURS = 4

Sub Folder_OnTimer
    Dim oSession, oFolder, oTarget, oItem, nMoved
    Set oSession = EventDetails.Session
    Set oFolder = oSession.GetFolder(EventDetails.FolderID, Null)
    Set oTarget = oFolder.Folders.Item("Escalations")
    For Each oItem In oFolder.Messages
        If DateDiff("h", oItem.TimeReceived, Now) > MAX_HOURS Then
            oItem.MoveTo oTarget.ID
            nMoved = nMoved + 1
        End If
    Next
    Script.Response = Now & " Escalated " & nMoved & " requests"
End Sub)";

// Bound to Escalations, the folder into which kEscalationMonitor moves requests that have waited
// too long.
const char kManagerAlert[] = R"(Option Explicit

' Pages the duty manager for every escalated request.
Sub Folder_OnMessageCreated
    Dim oSession, oMessage, oPage
    Set oSession = EventDetails.Session
    Set oMessage = oSession.GetMessage(EventDetails.MessageID, Null)
    Set oPage = oSession.Outbox.Messages.Add
    oPage.Subject = "ESCALATED: " & oMessage.Subject
    oPage.Importance = 2
    oPage.Recipients.Add "Duty Manager"
    oPage.Recipients.Resolve
    oPage.Send
End Sub)";

// The type test leaves out whatever is not a plain note, such as the expense policy that
// addApprovalRoute adds to the same folder as IPM.Post.
const char kExpenseRouting[] = R"(Option Explicit

' Hands every expense report to the routing engine, which walks it
' through the approval map of this folder.
Sub Folder_OnMessageCreated
    Dim oSession, oMessage
    Set oSession = EventDetails.Session
    Set oMessage = oSession.GetMessage(EventDetails.MessageID, Null)
    If oMessage.Type <> "IPM.Note" Then Exit Sub
    Script.Response = Now & " Started approval for " & oMessage.Subject
End Sub)";

// Works from the message ID in EventDetails alone and does not fetch the message.
const char kPostingArchiver[] = R"(Option Explicit

' Archives job postings that were deleted from the folder.
Sub Folder_OnMessageDeleted
    Script.Response = Now & " Posting " & EventDetails.MessageID & " archived"
End Sub)";

const char kCampaignReminder[] = R"(Option Explicit

' Monday, Wednesday and Friday: reminds the campaign owners of open
' deadlines.
Sub Folder_OnTimer
    Dim oSession, oFolder, oItem, nDue
    Set oSession = EventDetails.Session
    Set oFolder = oSession.GetFolder(EventDetails.FolderID, Null)
    For Each oItem In oFolder.Messages
        If InStr(1, oItem.Subject, "deadline", vbTextCompare) > 0 Then nDue = nDue + 1
    Next
    Script.Response = Now & " " & nDue & " open deadlines"
End Sub)";

// The text comparison ignores letter case, so "Newsletter" at the start of a subject matches as
// well.
const char kInboxAssistant[] = R"(Option Explicit

' Files newsletters out of the Inbox into Deleted Items.
Sub Folder_OnMessageCreated
    Dim oSession, oMessage
    Set oSession = EventDetails.Session
    Set oMessage = oSession.GetMessage(EventDetails.MessageID, Null)
    If InStr(1, oMessage.Subject, "newsletter", vbTextCompare) > 0 Then
        oMessage.MoveTo oSession.GetDefaultFolder(4).ID
    End If
End Sub)";

// The note carries the subject of the new item but no text.
const char kBoardMinutes[] = R"(Option Explicit

' Announces new board minutes to the executive team.
Sub Folder_OnMessageCreated
    Dim oSession, oMessage, oNote
    Set oSession = EventDetails.Session
    Set oMessage = oSession.GetMessage(EventDetails.MessageID, Null)
    Set oNote = oSession.Outbox.Messages.Add
    oNote.Subject = "New board minutes: " & oMessage.Subject
    oNote.Recipients.Add "Executive Team"
    oNote.Recipients.Resolve
    oNote.Send
End Sub)";

// Puts the entries three hours apart, starting at base: with a base of 09:12, three entries are
// stamped 09:12, 12:12 and 15:12. Lines are joined and not terminated, so the log has no line
// break at its end, and an empty list gives an empty log.
QString logLines(const QDateTime &base, const QStringList &entries)
{
    QStringList lines;
    for (int i = 0; i < entries.size(); ++i)
        lines << base.addSecs(qint64(i) * 3 * 3600).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                     + QLatin1Char(' ') + entries.at(i);
    return lines.join(QStringLiteral("\r\n"));
}

// Sets the three values that every agent of the demo needs; the rest keeps the defaults of
// BindingDef. Callers that want a schedule, a log, another handler or an inactive agent change the
// returned copy before they pass it to addBinding.
StoreBuilder::BindingDef agent(const QString &name, const char *script, qint16 mask)
{
    StoreBuilder::BindingDef s;
    s.name = name;
    s.script = serverScript(QString::fromUtf8(script));
    s.eventMask = mask;
    return s;
}

const char kPurchaseRouting[] = R"(Option Explicit

' Starts the purchase approval route for every new order.
Sub Folder_OnMessageCreated
    Script.Response = Now & " Started purchase approval for " & EventDetails.MessageID
End Sub)";

using TimeAt = std::function<QDateTime(int daysAgo, int hour, int minute)>;

// Vote times are kept to the minute, without seconds.
const QString kVoteTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm");

// The approval map: rows without arguments, with two, and one with more
// arguments than the map window has columns for.
QList<routing::MapRowData> approvalMap()
{
    // The arguments of BranchOnVote pair a response with the number of a row: "Approve" names row
    // 5, the approval notice, and "Reject" row 4, the rejection notice. Inserting or renumbering
    // rows means changing these two numbers as well. Rows carry from no arguments (Finish) to
    // eight (row 5).
    return {
        {"0", "SetVotingRecipients", "0", {"Manager", "Finance"}},
        {"1", "SendVote", "0", {"Approve;Reject", "Please approve this expense report.", "2880"}},
        {"2", "WaitForVotes", "1", {"2880"}},
        {"3", "BranchOnVote", "0", {"Approve", "5", "Reject", "4"}},
        {"4", "SendNotice", "0", {"Rejected", "Submitter"}},
        {"5", "SendNotice", "0",
         {"Approved", "Submitter", "Manager", "Finance", "Payroll", "Controller", "Audit",
          "Archive"}},
        {"6", "Finish", "0", {}},
    };
}

// One row of the sample tables below. Rows are filled by position, so a member added or moved here
// shifts the values in those tables.
struct WorkItem
{
    const char *subject;
    const char *sender;
    int daysAgo, hour, minute;
    // When false, the item gets no route map field at all, not an empty one.
    bool hasMap;
    routing::InstanceData instance;
    // Recipient and response pairs; empty: no vote table at all.
    QList<QPair<QString, QString>> votes;
};

// Adds the item as a visible note and then hangs the routing fields on the ID that addMessage
// returns. The process instance is written for each item, the map and the vote table only when the
// item has them.
void addWorkItem(StoreBuilder &b, const QString &folder, const WorkItem &w, const TimeAt &at,
                 const QString &map)
{
    const QDateTime received = at(w.daysAgo, w.hour, w.minute);
    const QString id = b.addMessage(folder, QStringLiteral("IPM.Note"), QString::fromUtf8(w.subject),
                                    false, QString::fromUtf8(w.sender), received);
    if (w.hasMap)
        b.setNamedField(id, routing::kRouteMapField, map);
    b.setNamedField(id, routing::kProcessInstanceField, routing::encodeProcessInstance(w.instance));
    // An item without votes is left without the field, which is a different case from one holding
    // an encoded empty table. "Software licence" is that case.
    if (w.votes.isEmpty())
        return;
    // Responses are stored exactly as given, outer blanks included: " Reject " keeps its spaces.
    // Trimming serves only to decide whether there is a time. Times follow the arrival by one hour
    // per position, so for an item received at 11:00 the first vote is stamped 12:00 and the
    // second 13:00, unless it is blank.
    QList<routing::VoteData> votes;
    for (int i = 0; i < w.votes.size(); ++i) {
        const auto &[recipient, response] = w.votes.at(i);
        // A blank response has not been given yet, so it has no time.
        const QString time = response.trimmed().isEmpty()
            ? QString()
            : received.addSecs(3600 * (i + 1)).toString(kVoteTimeFormat);
        votes << routing::VoteData{recipient, response, time};
    }
    b.setNamedField(id, routing::kVoteTableField, routing::encodeVoteTable(votes));
}

// The map is encoded once, and the same text goes to the folder's hidden message and to the items
// that carry a map, so the items match the folder's route.
void addApprovalRoute(StoreBuilder &b, const QString &expenses, const TimeAt &at)
{
    const QString map = routing::encodeRouteMap(approvalMap());
    // The hidden flag and the exact subject together make this the folder's default map;
    // addPurchaseRoute shows near misses.
    const QString mapMessage = b.addMessage(expenses, QStringLiteral("IPM.Note"),
                                            QStringLiteral("Routing Map Message"), true);
    b.setNamedField(mapMessage, QStringLiteral("RouteType"), QStringLiteral("Approval"));
    b.setNamedField(mapMessage, routing::kRouteMapField, map);

    using Votes = QList<QPair<QString, QString>>;
    // The same two names appear as voting recipients in row 0 of approvalMap(), so a change there
    // belongs here too.
    const QString manager = QStringLiteral("Manager");
    const QString finance = QStringLiteral("Finance");
    // The rows differ in the spelling of votes as much as in state: a response of blanks, an empty
    // one, one padded with spaces, one in lower case and one in free text. Tidying these strings
    // would remove those cases from the demo. The instance numbers run from 7 to 13 without
    // repeats.
    const WorkItem items[] = {
        {"Travel to Oslo", "Paul Petersen", 4, 11, 0, true, {7, "Running", 2},
         Votes{{manager, "Approve"}, {finance, "   "}}},
        {"New laptop", "Ines Ivarsson", 3, 9, 0, true, {8, "Finished", 6},
         Votes{{manager, "Approve"}, {finance, "Approve"}}},
        {"Conference fee", "Carl Customer", 1, 16, 0, true, {9, "Finished", 4},
         Votes{{manager, " Reject "}, {finance, "Reject"}}},
        {"Team dinner", "Nora North", 2, 13, 30, true, {10, "Running", 3},
         Votes{{manager, "approve"}, {finance, "Approve"}}},
        {"Office chairs", "Sam South", 0, 8, 15, true, {11, "Waiting", 2},
         Votes{{manager, "Need a second quote first"}, {finance, ""}}},
        {"Software licence", "Mark Marketer", 5, 10, 45, true, {12, "Cancelled", 0}, Votes{}},
        {"Taxi receipts", "Hanna Human", 0, 7, 40, false, {13, "Starting", 0},
         Votes{{manager, "Approve"}}},
    };
    for (const WorkItem &w : items)
        addWorkItem(b, expenses, w, at, map);
    // Not every message in a routing folder is a work item.
    b.addMessage(expenses, QStringLiteral("IPM.Post"), QStringLiteral("Expense policy 2024"),
                 false, QStringLiteral("Exchange Administrator"), at(6, 8, 0));
}

// Builds its folder itself, below the given parent, and hands nothing back: whatever belongs in
// "Purchase Orders" has to be added here.
void addPurchaseRoute(StoreBuilder &b, const QString &parent, const TimeAt &at)
{
    const QString purchases = b.addFolder(parent, QStringLiteral("Purchase Orders"));
    b.setAccess(purchases, QString(), kAllRights);

    // agent() knows nothing of handlers, so the routing handler is set on its result before the
    // binding is added.
    auto routing = agent(QStringLiteral("Purchase Routing"), kPurchaseRouting, 2);
    routing.handlerClassId = kRoutingHandlerClassId;
    b.addBinding(purchases, routing, QStringLiteral("Exchange Administrator"));

    // Hidden notes, but none is the default map: the subject differs in
    // letter case, or is another one altogether.
    const QList<routing::MapRowData> draft{{"0", "SendVote", "0", {"Approve;Reject"}},
                                           {"1", "Finish", "0", {}}};
    // Both notes do hold a map, so it is the subject alone that sets them apart from a default map
    // message.
    for (const char *subject : {"Routing map message", "Routing Map Draft"}) {
        const QString id = b.addMessage(purchases, QStringLiteral("IPM.Note"),
                                        QString::fromLatin1(subject), true);
        b.setNamedField(id, routing::kRouteMapField, routing::encodeRouteMap(draft));
    }
    // The order carries its own copy of the draft map and so has a route although its folder has
    // no default one.
    const WorkItem order{"PO 4711: printer toner", "Dora Dealer", 1, 10, 20, true,
                         {21, "Running", 1}, {{QStringLiteral("Purchasing"), "Approve"}}};
    addWorkItem(b, purchases, order, at, routing::encodeRouteMap(draft));
}

// Builds the mailbox, the public folders and the personal folders file, in that order. The public
// part keeps the ID of every folder that later gets an agent, a message or a subfolder; for the
// others the ID is dropped.
void buildDemo(StoreBuilder &b, const QString &user)
{
    // The clock is read once, so the sample dates agree with one another even when the build runs
    // across midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    // Gives a wall-clock time on a day counted back from today: at(1, 14, 30) is yesterday at
    // 14:30. Going back by calendar days keeps the hour the same across a change to or from summer
    // time.
    const auto at = [&](int daysAgo, int hour, int minute) {
        return QDateTime(today.addDays(-daysAgo), QTime(hour, minute));
    };

    // The user's mailbox.
    b.setCreator(user);
    QString mailRoot;
    b.addStore(QStringLiteral("Mailbox - ") + user, kExchangeProvider, &mailRoot);
    // Folder IDs by name, for the messages below. Looking up a name that is not in
    // kMailboxFolderNames would quietly insert and return an empty ID, so a name used below has to
    // be in that list.
    QHash<QString, QString> mail;
    for (const QString &name : kMailboxFolderNames) {
        const QString id = b.addFolder(mailRoot, name);
        // Mailbox folders give the rights to the user by name; there is no default row, so other
        // users get none here.
        b.setAccess(id, user, kAllRights);
        mail.insert(name, id);
    }
    b.addMessage(mail[QStringLiteral("Inbox")], QStringLiteral("IPM.Note"),
                 QStringLiteral("Welcome to Quillon"), false, kAdmin, at(2, 9, 5));
    b.addMessage(mail[QStringLiteral("Inbox")], QStringLiteral("IPM.Note"),
                 QStringLiteral("Quarterly sales figures"), false, QStringLiteral("Nora North"),
                 at(1, 14, 30));
    b.addMessage(mail[QStringLiteral("Inbox")], QStringLiteral("IPM.Note"),
                 QStringLiteral("Server maintenance on Saturday"), false, kAdmin, at(0, 8, 45));
    b.addMessage(mail[QStringLiteral("Sent Items")], QStringLiteral("IPM.Note"),
                 QStringLiteral("RE: Quarterly sales figures"), false, user, at(1, 15, 2));
    b.addMessage(mail[QStringLiteral("Calendar")], QStringLiteral("IPM.Appointment"),
                 QStringLiteral("Agent review meeting"), false, user, at(0, 7, 0));
    b.addMessage(mail[QStringLiteral("Contacts")], QStringLiteral("IPM.Contact"),
                 QStringLiteral("Nora North"), false);
    b.addMessage(mail[QStringLiteral("Contacts")], QStringLiteral("IPM.Contact"),
                 QStringLiteral("Sam South"), false);
    b.addMessage(mail[QStringLiteral("Tasks")], QStringLiteral("IPM.Task"),
                 QStringLiteral("Review the escalation agent's schedule"), false);
    b.addMessage(mail[QStringLiteral("Drafts")], QStringLiteral("IPM.Note"),
                 QStringLiteral("Draft: new auto reply text"), false);
    // The mailbox has an agent of its own, created under the user's name and not the
    // administrator's.
    b.addBinding(mail[QStringLiteral("Inbox")],
                 agent(QStringLiteral("Inbox Assistant"), kInboxAssistant, 2), user);

    // Public folders, kept by the administrator. Rights are default
    // entries, so they hold for whoever opens the demo.
    b.setCreator(kAdmin);
    QString pubRoot;
    b.addStore(QStringLiteral("Public Folders"), kExchangeProvider, &pubRoot);
    // Adds a folder together with its default access row: the empty user name stands for everyone
    // without a row of their own.
    const auto folder = [&](const QString &parent, const QString &name, int rights) {
        const QString id = b.addFolder(parent, name);
        b.setAccess(id, QString(), rights);
        return id;
    };
    const QString favorites = folder(pubRoot, QStringLiteral("Favorites"), kRightRead);
    // These two share their names with folders below All Public Folders but are separate folders
    // with their own IDs. They stay empty, and the agents are bound to the others.
    folder(favorites, QStringLiteral("Sales"), kRightRead);
    folder(favorites, QStringLiteral("Support"), kRightRead);

    const QString all = folder(pubRoot, QStringLiteral("All Public Folders"), kAllRights);
    const QString sales = folder(all, QStringLiteral("Sales"), kAllRights);
    const QString north = folder(sales, QStringLiteral("North"), kAllRights);
    const QString south = folder(sales, QStringLiteral("South"), kAllRights);
    folder(sales, QStringLiteral("East"), kAllRights);
    const QString support = folder(all, QStringLiteral("Support"), kAllRights);
    const QString escalations = folder(support, QStringLiteral("Escalations"), kAllRights);
    const QString expenses = folder(all, QStringLiteral("Expenses Approval"), kAllRights);
    const QString hr = folder(all, QStringLiteral("HR"), kAllRights);
    const QString postings = folder(hr, QStringLiteral("Job Postings"), kAllRights);
    // Read and modify, 0x02 | 0x01 = 3: items can be opened and changed, but not created or
    // deleted.
    folder(hr, QStringLiteral("Policies"), kRightRead | kRightModify);
    // A default row of 0 is not the same as no row. Without a row the folder's creator would have
    // all rights; with this one the creator has none either, as no user has a row of their own
    // here.
    const QString executive = folder(all, QStringLiteral("Executive"), 0);
    const QString marketing = folder(all, QStringLiteral("Marketing"), kAllRights);
    const QString campaigns = folder(marketing, QStringLiteral("Campaigns"), kAllRights);

    auto autoReply = agent(QStringLiteral("Auto Reply"), kAutoReply, 2);
    autoReply.log = logLines(at(3, 9, 12), {QStringLiteral("Replied to Nora North"),
                                            QStringLiteral("Replied to Paul Petersen"),
                                            QStringLiteral("Replied to Ines Ivarsson")});
    b.addBinding(sales, autoReply, QStringLiteral("Ann Admin"));

    auto digest = agent(QStringLiteral("Regional Digest"), kRegionalDigest, 1);
    digest.scheduleType = 2; // daily
    digest.at = QDateTime(today, QTime(7, 30));
    // One bit per day with Monday as 1: 1 + 2 + 4 + 8 + 16 = 31.
    digest.days = 31; // Monday to Friday
    digest.log = logLines(at(2, 7, 30), {QStringLiteral("Digest of 4 items"),
                                         QStringLiteral("Digest of 0 items"),
                                         QStringLiteral("Digest of 7 items")});
    b.addBinding(north, digest, QStringLiteral("Ann Admin"));

    // The mask joins two events because kLargeOrder has two entry points, one for new and one for
    // changed items.
    b.addBinding(south, agent(QStringLiteral("Large Order Alert"), kLargeOrder, 2 | 4),
                 QStringLiteral("Sam South"));

    auto ack = agent(QStringLiteral("Ticket Acknowledgement"), kTicketAck, 2);
    ack.log = logLines(at(1, 10, 0), {QStringLiteral("SUP-20240117 for Carl Customer"),
                                      QStringLiteral("SUP-20240231 for Dora Dealer")});
    b.addBinding(support, ack, kAdmin);

    // The second agent on Support, next to the acknowledgement, so this folder shows a timer agent
    // and a message agent side by side.
    auto monitor = agent(QStringLiteral("Escalation Monitor"), kEscalationMonitor, 1);
    monitor.scheduleType = 1; // hourly
    monitor.interval = 60;
    monitor.startTime = QDateTime(today, QTime(8, 0));
    monitor.endTime = QDateTime(today, QTime(18, 0));
    monitor.days = 31;
    monitor.log = logLines(at(0, 8, 0), {QStringLiteral("Escalated 0 requests"),
                                         QStringLiteral("Escalated 2 requests")});
    b.addBinding(support, monitor, kAdmin);

    b.addBinding(escalations, agent(QStringLiteral("Manager Alert"), kManagerAlert, 2), kAdmin);

    // 15 is 1 + 2 + 4 + 8, the four event bits used one by one elsewhere in the demo, although the
    // script handles new messages alone.
    auto routing = agent(QStringLiteral("Expense Routing"), kExpenseRouting, 15);
    routing.handlerClassId = kRoutingHandlerClassId;
    routing.log = logLines(at(4, 11, 0), {QStringLiteral("Started approval for Travel to Oslo"),
                                          QStringLiteral("Started approval for New laptop")});
    b.addBinding(expenses, routing, kAdmin);

    auto archiver = agent(QStringLiteral("Posting Archiver"), kPostingArchiver, 8);
    // No other agent of the demo has this handler class.
    archiver.handlerClassId = kThirdHandlerClassId;
    b.addBinding(postings, archiver, QStringLiteral("Hanna Human"));

    auto reminder = agent(QStringLiteral("Campaign Reminder"), kCampaignReminder, 1);
    reminder.scheduleType = 3; // weekly
    reminder.at = QDateTime(today, QTime(9, 0));
    // The bits add up to 21, and the days between them stay clear.
    reminder.days = 1 | 4 | 16; // Monday, Wednesday, Friday
    // The one agent of the demo that is explicitly switched off.
    reminder.active = false;
    b.addBinding(campaigns, reminder, QStringLiteral("Mark Marketer"));

    // The agent sits in a folder whose default rights are 0, so the demo also has an agent that an
    // ordinary user has no right to read.
    b.addBinding(executive, agent(QStringLiteral("Board Minutes Notifier"), kBoardMinutes, 2), kAdmin);

    // Needs the expenses folder made above, while the purchase route makes its own folder and
    // needs just the parent.
    addApprovalRoute(b, expenses, at);
    addPurchaseRoute(b, all, at);

    b.addMessage(sales, QStringLiteral("IPM.Post"), QStringLiteral("Price list 2024"), false,
                 QStringLiteral("Ann Admin"), at(6, 10, 0));
    b.addMessage(support, QStringLiteral("IPM.Post"), QStringLiteral("Printer on floor 3 jams"),
                 false, QStringLiteral("Carl Customer"), at(0, 9, 40));

    // A personal folders file: another provider, so the folder tree skips it.
    b.setCreator(user);
    QString pstRoot;
    b.addStore(QStringLiteral("Personal Folders"), QStringLiteral("Personal Folders"), &pstRoot);
    // As in the mailbox, the rights go to the user by name and not to a default row.
    for (const char *name : {"Archive", "Old Projects"}) {
        const QString id = b.addFolder(pstRoot, QString::fromLatin1(name));
        b.setAccess(id, user, kAllRights);
    }
}

} // namespace

// The callback holds userName by reference, so it may run only while this call lasts.
void StoreBuilder::createDemo(const QString &path, const QString &userName)
{
    buildReplacing(path, QStringLiteral("EXCHANGE01"),
                   [&userName](StoreBuilder &b) { buildDemo(b, userName); });
}

// Gives the smallest tree to start from: the same mailbox folders as the demo and one public
// folder, without messages or agents.
void StoreBuilder::createEmpty(const QString &path, const QString &userName)
{
    buildReplacing(path, QStringLiteral("EXCHANGE01"), [&userName](StoreBuilder &b) {
        b.setCreator(userName);
        QString mailRoot;
        b.addStore(QStringLiteral("Mailbox - ") + userName, kExchangeProvider, &mailRoot);
        // The folder is added while the arguments are worked out, so its ID exists by the time
        // setAccess runs.
        for (const QString &name : kMailboxFolderNames)
            b.setAccess(b.addFolder(mailRoot, name), userName, kAllRights);
        QString pubRoot;
        b.addStore(QStringLiteral("Public Folders"), kExchangeProvider, &pubRoot);
        // Unlike the demo's public folders, this one has a row for the named user and no default
        // row, so another user who opens the store has no rights on it.
        b.setAccess(b.addFolder(pubRoot, QStringLiteral("All Public Folders")), userName,
                    kAllRights);
    });
}

} // namespace quillon
