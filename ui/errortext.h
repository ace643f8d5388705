// SPDX-License-Identifier: Apache-2.0
// The two ways a failed command reports an error, each built in one place.
#pragma once

#include <QString>

namespace quillon {

// The error box (critical icon) of the saving commands, lists and exports:
// "Error#: " number CR description.
QString errorBoxText(qint32 number, const QString &description);
// The information box of the script save and the agent properties dialog:
// "Error# " number CR "Description: " description.
QString errorInfoText(qint32 number, const QString &description);

// Shows the error box through the prompter.
void showErrorBox(qint32 number, const QString &description);

} // namespace quillon
