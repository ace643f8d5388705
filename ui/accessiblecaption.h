// SPDX-License-Identifier: Apache-2.0
// The name a screen reader gives a control that a caption labels from
// elsewhere (an option button in front of a time box): the caption without
// its access-key marker and without the colon that leads to the control.
#pragma once

#include <QString>

namespace quillon {

// "&At:" gives "At", "Save && Close" gives "Save & Close".
QString accessibleCaption(const QString &caption);

} // namespace quillon
