// The question both the installation tab and the agent properties dialog
// ask before they save an agent that no event would run.
#pragma once

#include <QString>

namespace quillon {

inline const QString kNoEventsQuestion =
    QStringLiteral("You have not selected any events to run for this agent. Continue?");

} // namespace quillon
