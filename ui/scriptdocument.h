// SPDX-License-Identifier: Apache-2.0
// The script the preview pane holds: the text the pane shows, the agent it
// came from, the script as it was loaded or last saved, and whether the
// pane changed since. The preview fills the pane through it, every edit
// marks it, and the saver, the editor round trip, the history's restore,
// the conflict check and the recovery of unsaved text at the session's end
// read it. It is the one place the changed flag is written.
#pragma once

#include <QPointer>
#include <QString>

class QPlainTextEdit;

namespace quillon {

class ScriptDocument
{
public:
    // The pane whose text this is, handed in once by the window.
    void attach(QPlainTextEdit *pane);
    QPlainTextEdit *pane() const;

    // Fills the pane with an agent's stored script: unchanged since.
    void load(const QString &agentId, const QString &script);
    // Fills the pane with a text that is no agent's script (a folder's
    // help): unchanged, and no agent's.
    void showText(const QString &text);
    // Puts a text into the pane that counts as an edit: what the external
    // editor gave back, a restored version, recovered unsaved text.
    void replace(const QString &text);
    // The pane's text went into `agentId` as `script`: unchanged since.
    void markSaved(const QString &agentId, const QString &script);
    // Puts back text kept unsaved from an earlier run, edited from
    // `savedScript` of `agentId`: changed, and a save still notices what
    // someone else wrote into the agent since.
    void recover(const QString &agentId, const QString &savedScript, const QString &text);

    // Changed since the pane was last filled by the program or saved. Every
    // edit sets it; the saver clears it when the user lets the edit go.
    bool isModified() const { return m_blnPreviewDirty; }
    void setModified(bool modified);

    // The agent whose stored script the pane last loaded or saved; empty
    // after a help text. A save checks for someone else's change only when
    // it writes into this agent.
    QString agentId() const { return m_agentId; }
    // The script as the pane was filled with it or last saved it. The pane
    // keeps line feeds only; writers give each untouched line its own line
    // end back from here, so a save never rewrites lines the user left
    // alone.
    QString savedScript() const { return m_savedScript; }

private:
    void fill(const QString &text);

    QPointer<QPlainTextEdit> m_pane;
    QString m_agentId;
    QString m_savedScript;
    bool m_blnPreviewDirty = false;
};

} // namespace quillon
