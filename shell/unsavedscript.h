// SPDX-License-Identifier: Apache-2.0
// The preview's unsaved text, kept when the program ends with the session or
// on a signal, and offered back at the next start. It is never written into
// the store unasked: it goes into one file in the user's private state
// directory, written safely and readable by the user alone, and the next
// start on the same store asks whether to put it back into its agent's pane.
#pragma once

#include "platform/os/safefile.h"

#include <QString>

#include <optional>

namespace quillon {

class frmMain;

inline const QString kRecoverQuestion = QStringLiteral("Recover the unsaved script of '%1'?");
// The agent's name and the file the text was put into.
inline const QString kRecoveredAgentGone = QStringLiteral(
    "The unsaved script of '%1' cannot be put back: its agent is no longer in the folder tree. "
    "The text is kept in \"%2\".");
// The agent's name, the file, the error's description.
inline const QString kUnsavedScriptNotKept =
    QStringLiteral("The unsaved script of '%1' could not be kept in \"%2\": %3");
// The file and what is wrong with it.
inline const QString kUnsavedScriptUnreadable =
    QStringLiteral("The unsaved script kept in \"%1\" could not be read (%2) and was removed.");

struct UnsavedScript
{
    QString store;       // the store the agent is in, as the session names it
    QString agentId;     // the agent's binding message
    QString agentName;   // as the tree showed it
    QString savedScript; // the script the text was edited from
    QString text;        // the pane's text, with its line ends

    bool operator==(const UnsavedScript &) const = default;
};

// $XDG_STATE_HOME/quillon/unsaved-script.json
QString unsavedScriptFile();

// Replaces the file with `script`, mode 0600.
std::optional<FileError> writeUnsavedScript(const UnsavedScript &script);

// What the file holds: none when there is no file. A file that cannot be
// read or is not one of ours is reported in `problem`.
std::optional<UnsavedScript> readUnsavedScript(QString *problem = nullptr);

// Keeps the preview's text of an agent in `store` when it is marked changed;
// says in the event log when it could not.
void keepUnsavedScript(frmMain &window, const QString &store);

// At start-up, once the tree is built: a kept text of `store` is offered
// back. Yes selects its agent and puts the text into the pane, marked
// changed; No removes the file. Kept texts of other stores stay for the
// start that opens theirs, and so does everything while the tree is empty.
void offerUnsavedScript(frmMain &window, const QString &store);

} // namespace quillon
