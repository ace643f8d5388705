// SPDX-License-Identifier: Apache-2.0
// Opening a help file for the help window. The help file is a compiled Qt
// help collection beside the program, which may be read-only; the engine
// works on a copy of its registrations in the user's cache directory, where
// the full-text index can be written, and makes that copy afresh whenever
// the help file or a manual it names has changed.
#pragma once

#include <QString>

class QHelpEngine;

namespace quillon {

// Keys of the collection's own values: the window title and the first topic.
inline const QString kHelpWindowTitleKey = QStringLiteral("WindowTitle");
inline const QString kHelpHomePageKey = QStringLiteral("defaultHomepage");

// A set-up engine on the user's copy of `helpFile`, owned by the caller.
// Throws MapiError (source "WinHelp") when the file is missing, is no help
// collection, names no manual or the copy cannot be written.
QHelpEngine *openHelpCollection(const QString &helpFile);

} // namespace quillon
