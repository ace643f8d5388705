// SPDX-License-Identifier: Apache-2.0
// The commands that move a script between the program and files or mail:
// New Script makes a new agent from a script file through the agent
// properties dialog, Save Script As writes the preview's text into a file
// the user picks, and Send attaches it to a new mail that the user
// completes in the mail client. None touches the preview's changed flag.
#pragma once

#include "platform/prompter.h"
#include "platform/textencoding.h"

#include <QByteArray>
#include <QString>

namespace quillon {

class AgentProperties;
class MainView;
struct AppGlobals;

inline const QString kScriptFileSuffix = QStringLiteral(".vbs");

// The Open dialog of New Script, starting in `programDir`.
FileDialogSetup newScriptDialog(const QString &programDir);
// The Save dialog for the agent `agentName`, starting in `locationPath`.
FileDialogSetup saveScriptAsDialog(const QString &agentName, const QString &locationPath);
// What Save As and Send write: the text and one CR LF, in the encoding the
// agent's script file came in (UTF-8 unless it was 8-bit), so that an
// unchanged script goes back out with the bytes it came in with. A text
// that has gained characters Windows-1252 has no byte for goes out as
// UTF-8 rather than with them lost.
QByteArray scriptFileBytes(const QString &text, TextEncoding encoding = TextEncoding::Utf8);

class ScriptFileCommands
{
public:
    ScriptFileCommands(MainView &view, AppGlobals &globals, AgentProperties &properties);

    void NewScript();
    void SaveScriptAs();
    // Waits while the mail window is open.
    void Send();

private:
    QString selectedAgentName() const; // empty when no agent is selected
    QByteArray previewBytes() const;
    TextEncoding selectedScriptEncoding() const;

    MainView &m_view;
    AppGlobals &m_globals;
    AgentProperties &m_properties;
};

} // namespace quillon
