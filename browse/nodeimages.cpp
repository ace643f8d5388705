// SPDX-License-Identifier: Apache-2.0
// The folder-image and agent-image rules of the tree build.
#include "browse/nodeimages.h"

#include "platform/store/events.h"
#include "platform/store/folder.h"
#include "platform/store/message.h"
#include "platform/store/proptags.h"
#include "ui/nodekinds.h"

#include <exception>

namespace quillon {

// Only rights equal to kAllRights lead on to the agent check; lower or higher values settle the
// image at once, and so does a failed read.
int folderImage(const Folder &folder, EventsConfig *events)
{
    int rights = 0;
    try {
        rights = folder.Fields(PR_ACCESS).toInt();
    } catch (const std::exception &) {
        return node::FolderNoRights;
    }
    if (rights < kAllRights)
        return node::FolderNoRights;
    if (rights > kAllRights)
        return node::FolderNoAgents;

    try {
        if (!events)
            return node::FolderNoRights;
        // Called only to see whether it throws; a folder that can't be opened this way shows as
        // one without rights.
        events->OpenBoundFolder(folder, true);
    } catch (const std::exception &) {
        return node::FolderNoRights;
    }

    try {
        Messages hidden = folder.HiddenMessages();
        if (hidden.Count() == 0)
            return node::FolderNoAgents;
        // The first count spares the filter for a folder with no hidden messages; the count after
        // it decides the image.
        hidden.Filter(kBindingClass);
        return hidden.Count() > 0 ? node::FolderWithAgents : node::FolderNoAgents;
    } catch (const std::exception &) {
        // Hidden messages that can't be read count as agents being present.
        return node::FolderWithAgents;
    }
}

int agentImageForHandler(const QString &memoryHex)
{
    if (memoryHex == kScriptHandlerHex)
        return node::ScriptAgent;
    if (memoryHex == kRoutingHandlerHex)
        return node::RoutingAgent;
    return node::OtherAgent;
}

int agentImage(const Message &bindingMessage)
{
    try {
        return agentImageForHandler(
            bindingMessage.fields().Item(PR_EVENT_HANDLER_CLASS).Value().toString());
    } catch (const std::exception &) {
        // A handler class that can't be read gives the script image, while one that is read but
        // matches neither constant gives OtherAgent.
        return node::ScriptAgent;
    }
}

} // namespace quillon
