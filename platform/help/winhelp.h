// SPDX-License-Identifier: Apache-2.0
// The help engine stand-in: the program hands it a window, the help file's
// path, a command and the command's data, as it would the system's help
// engine. The help file is a Qt help collection; the engine shows it in a
// help window of its own, one per help file, kept until HELP_QUIT.
#pragma once

#include <QString>

class QWidget;

namespace quillon {

class HelpWindow;

// Commands. HELP_CONTEXT's data is a topic identifier of the help file,
// HELP_PARTIALKEY's a keyword (empty: the index as it stands); the others
// take none.
constexpr quint32 HELP_CONTEXT = 0x0001;
constexpr quint32 HELP_QUIT = 0x0002;
constexpr quint32 HELP_FINDER = 0x000B;
constexpr quint32 HELP_PARTIALKEY = 0x0105;

// HELP_FINDER opens the help window at its contents, HELP_PARTIALKEY at its
// index, HELP_CONTEXT at one topic; HELP_QUIT closes the windows this engine
// opened for `window`'s program. Throws MapiError (source "WinHelp") with a
// description the caller shows when the help file is missing or unreadable,
// the topic unknown or the command one the engine does not have. `window`
// is the window asking; it may be null.
void WinHelp(QWidget *window, const QString &helpFile, quint32 command,
             const QString &data = QString());

// The help window open for a help file, or null. For tests.
HelpWindow *openHelpWindow(const QString &helpFile);

} // namespace quillon
