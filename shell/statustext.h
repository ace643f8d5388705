// SPDX-License-Identifier: Apache-2.0
// The texts of the status bar's message panel.
#pragma once

#include <QString>

namespace quillon {

inline const QString kReady = QStringLiteral("Ready");
inline const QString kPleaseWait = QStringLiteral(", please wait...");

// What StatBar shows: an empty text is "Ready"; wait adds ", please wait...".
QString statusMessage(const QString &text, bool wait);

} // namespace quillon
