// SPDX-License-Identifier: Apache-2.0
#include "tests/testlib/calmprompter.h"

namespace quillon {

// Appends without clearing, so texts lists every box in order shown.
PromptAnswer CalmPrompter::message(const MessagePrompt &prompt)
{
    texts << prompt.text;
    return prompt.defaultButton;
}

} // namespace quillon
