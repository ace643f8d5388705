// SPDX-License-Identifier: Apache-2.0
// Texts that more than one agent window shows.
#pragma once

#include <QString>

namespace quillon {

// Asked, No preselected, by the installation and the properties dialog when
// no event box is checked.
inline const QString kNoEventsQuestion =
    QStringLiteral("You have not selected any events to run for this agent. Continue?");

// The four event boxes of the installation tab and the properties dialog.
inline const QString kScheduledCaption = QStringLiteral("S&cheduled");
inline const QString kNewCaption = QStringLiteral("&New Item");
inline const QString kUpdateCaption = QStringLiteral("Item Chan&ged");
inline const QString kDeleteCaption = QStringLiteral("Item &Deleted");

// The open dialogs of the installation tab and of New Script name the
// script files without a blank before "(*.vbs)".
inline const QString kOpenScriptFilter =
    QStringLiteral("Text Files (*.txt)|*.txt|VBScript Files(*.vbs)|*.vbs|All Files (*.*)|*.*");

} // namespace quillon
