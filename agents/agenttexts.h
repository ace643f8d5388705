// Texts that more than one agent window shows.
#pragma once

#include <QString>

namespace quillon {

// Asked, No preselected, by the installation and the properties dialog when
// no event box is checked.
inline const QString kNoEventsQuestion =
    QStringLiteral("You have not selected any events to run for this agent. Continue?");

} // namespace quillon
