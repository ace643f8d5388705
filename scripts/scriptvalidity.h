// SPDX-License-Identifier: Apache-2.0
// The test every script passes before it is written into an agent or taken
// back from an editor: the server runs only what sits in a server-side
// script block, so a text without one is almost certainly a mistake.
#pragma once

#include <QString>

namespace quillon {

inline const QString kValidityMarker = QStringLiteral("<SCRIPT RunAt=Server Language=");

// True when `text` holds the marker anywhere, in any mix of cases.
bool containsValidityMarker(const QString &text);

} // namespace quillon
