// SPDX-License-Identifier: Apache-2.0
// The status bar's message texts.
#include "shell/statustext.h"

namespace quillon {

QString statusMessage(const QString &text, bool wait)
{
    QString message = text.isEmpty() ? kReady : text;
    if (wait)
        message += kPleaseWait;
    return message;
}

} // namespace quillon
