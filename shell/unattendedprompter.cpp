// SPDX-License-Identifier: Apache-2.0
// Answers without asking, and keeps the reports in the event log.
#include "shell/unattendedprompter.h"

#include "platform/os/eventlog.h"

namespace quillon {

PromptAnswer UnattendedPrompter::message(const MessagePrompt &prompt)
{
    // A question's text says nothing once it has been answered No; a report
    // is what the user would have read.
    if (prompt.buttons == PromptButtons::Ok) {
        const bool error =
            prompt.icon == PromptIcon::Critical || prompt.icon == PromptIcon::Exclamation;
        WriteEventLog(prompt.text, error ? EventType::Error : EventType::Information);
    }
    return dismissedAnswer(prompt.buttons);
}

} // namespace quillon
