// SPDX-License-Identifier: Apache-2.0
// Reading an agent's kept script versions.
#include "agents/scriptversions.h"

#include "platform/store/folder.h"
#include "platform/store/message.h"
#include "platform/store/proptags.h"

#include <algorithm>

namespace quillon {

namespace {

QVariant fieldOr(const Fields &fields, PropTag tag, const QVariant &fallback = {})
{
    const Field field = fields.Item(tag);
    return field.exists() ? field.Value() : fallback;
}

} // namespace

std::vector<ScriptVersion> readScriptVersions(const Session &session, const QString &agentEntryId,
                                              const QString &storeId)
{
    const Message agent = session.GetMessage(agentEntryId, storeId);
    const Folder folder = session.GetFolder(agent.FolderID(), agent.StoreID());
    Messages hidden = folder.HiddenMessages();
    hidden.Filter(kScriptVersionClass);

    std::vector<ScriptVersion> out;
    for (const Message message : hidden) {
        const Fields fields = message.fields();
        if (fieldOr(fields, PR_VERSION_AGENT).toString() != agentEntryId)
            continue;
        ScriptVersion v;
        v.entryId = message.ID();
        v.number = fieldOr(fields, PR_VERSION_NUMBER, 0).toInt();
        v.text = fieldOr(fields, PR_EVENT_SCRIPT).toString();
        v.user = fieldOr(fields, PR_CREATOR_NAME).toString();
        v.when = message.TimeCreated();
        v.size = fieldOr(fields, PR_VERSION_SIZE, 0).toInt();
        v.hash = fieldOr(fields, PR_VERSION_HASH).toString();
        out.push_back(std::move(v));
    }
    std::sort(out.begin(), out.end(), [](const ScriptVersion &a, const ScriptVersion &b) {
        return std::tie(b.number, b.when) < std::tie(a.number, a.when);
    });
    return out;
}

} // namespace quillon
