// The commands that move a script between the program and files or mail:
// Save Script As writes the preview's text into a file the user picks, and
// Send attaches it to a new mail that the user completes in the mail client.
// Neither touches the stored agent or the preview's changed flag.
#pragma once

#include "platform/prompter.h"

#include <QByteArray>
#include <QString>

namespace quillon {

class MainView;
struct AppGlobals;

inline const QString kScriptFileFilter =
    QStringLiteral("Text Files (*.txt)|*.txt|VBScript Files (*.vbs)|*.vbs|All Files (*.*)|*.*");
inline const QString kOverwriteQuestionEnd = QStringLiteral("already exists. Overwrite?");
inline const QString kScriptFileSuffix = QStringLiteral(".vbs");

// The Save dialog for the agent `agentName`, starting in `locationPath`.
FileDialogSetup saveScriptAsDialog(const QString &agentName, const QString &locationPath);
// The full path, CR, "already exists. Overwrite?".
QString overwriteQuestionText(const QString &path);
// What Save As and Send write: the text and one CR LF, in the locale's
// 8-bit encoding (UTF-8).
QByteArray scriptFileBytes(const QString &text);

class ScriptFileCommands
{
public:
    ScriptFileCommands(MainView &view, AppGlobals &globals);

    void SaveScriptAs();
    // Waits while the mail window is open.
    void Send();

private:
    QString selectedAgentName() const; // empty when no agent is selected
    QByteArray previewBytes() const;

    MainView &m_view;
    AppGlobals &m_globals;
};

} // namespace quillon
