// SPDX-License-Identifier: Apache-2.0
// Reading an agent's kept script versions.
#include "agents/scriptversions.h"

#include "platform/store/folder.h"
#include "platform/store/message.h"
#include "platform/store/proptags.h"

#include <algorithm>
#include <functional>

namespace quillon {

namespace {

// Collects the stored earlier texts of one agent's script from hidden messages in the agent's
// folder. forEachVersion opens the agent, finds its folder and hands each matching message to a
// callback with the details already filled in. readScriptVersions adds the text and sorts the lot,
// while newestScriptVersion keeps a single entry and leaves its text empty. fieldOr lets a message
// that lacks a field still be listed, with a fallback value.
QVariant fieldOr(const Fields &fields, PropTag tag, const QVariant &fallback = {})
{
    const Field field = fields.Item(tag);
    return field.exists() ? field.Value() : fallback;
}

// The agent's version messages, each with what is known of it without its
// text; every field read is read for the whole collection at once.
void forEachVersion(const Session &session, const QString &agentEntryId, const QString &storeId,
                    const std::function<void(const Message &, ScriptVersion &)> &each)
{
    const Message agent = session.GetMessage(agentEntryId, storeId);
    const Folder folder = session.GetFolder(agent.FolderID(), agent.StoreID());
    Messages hidden = folder.HiddenMessages();
    hidden.Filter(kScriptVersionClass);
    for (const Message message : hidden) {
        const Fields fields = message.fields();
        // The folder can hold versions of several agents, and the class filter does not tell them
        // apart.
        if (fieldOr(fields, PR_VERSION_AGENT).toString() != agentEntryId)
            continue;
        ScriptVersion v;
        v.entryId = message.ID();
        v.number = fieldOr(fields, PR_VERSION_NUMBER, 0).toInt();
        v.user = fieldOr(fields, PR_CREATOR_NAME).toString();
        v.when = message.TimeCreated();
        v.size = fieldOr(fields, PR_VERSION_SIZE, 0).toInt();
        v.hash = fieldOr(fields, PR_VERSION_HASH).toString();
        // The callback may move from v, which is made afresh for each message and not used after
        // this call.
        each(message, v);
    }
}

// Orders by number, then by time for equal numbers. The sides are swapped so that the larger comes
// first: 4 sorts before 3.
bool newerThan(const ScriptVersion &a, const ScriptVersion &b)
{
    return std::tie(b.number, b.when) < std::tie(a.number, a.when);
}

} // namespace

std::vector<ScriptVersion> readScriptVersions(const Session &session, const QString &agentEntryId,
                                              const QString &storeId)
{
    std::vector<ScriptVersion> out;
    forEachVersion(session, agentEntryId, storeId, [&out](const Message &message, ScriptVersion &v) {
        v.text = fieldOr(message.fields(), PR_EVENT_SCRIPT).toString();
        out.push_back(std::move(v));
    });
    std::sort(out.begin(), out.end(), newerThan);
    return out;
}

std::optional<ScriptVersion> newestScriptVersion(const Session &session,
                                                 const QString &agentEntryId,
                                                 const QString &storeId)
{
    // The script field is never asked for.
    std::optional<ScriptVersion> newest;
    // One pass without sorting; the result stays empty when the agent has no versions.
    forEachVersion(session, agentEntryId, storeId, [&newest](const Message &, ScriptVersion &v) {
        if (!newest || newerThan(v, *newest))
            newest = std::move(v);
    });
    return newest;
}

} // namespace quillon
