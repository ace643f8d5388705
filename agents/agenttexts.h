// Texts that both the installation tab and the agent properties dialog
// show, kept once.
#pragma once

#include <QString>

namespace quillon {

inline const QString kNoEventsQuestion =
    QStringLiteral("You have not selected any events to run for this agent. Continue?");

} // namespace quillon
