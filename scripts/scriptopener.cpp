// SPDX-License-Identifier: Apache-2.0
// The Open Script command.
#include "scripts/scriptopener.h"

#include "browse/keyedtree.h"
#include "platform/os/osversion.h"
#include "platform/prompter.h"
#include "scripts/editorcommand.h"
#include "scripts/panetext.h"
#include "scripts/scriptfile.h"
#include "scripts/scriptsaver.h"
#include "scripts/scriptvalidity.h"
#include "ui/appglobals.h"
#include "ui/mainview.h"
#include "ui/nodekinds.h"

#include <QFile>
#include <QPlainTextEdit>

namespace quillon {

ScriptOpener::ScriptOpener(MainView &view, AppGlobals &globals, ScriptSaver &saver)
    : m_view(view), m_globals(globals), m_saver(saver)
{
}

void ScriptOpener::OpenScript()
{
    KeyedTree *tree = m_view.tree();
    const QString node = tree->selectedKey();
    if (!node::isAgent(tree->image(node)))
        return;

    ScriptDocument &document = m_view.selection().document;
    const QString oldText = paneScript(document);
    // Without the file the editor would open nothing, or a copy an earlier
    // round trip left behind, whose text could then overwrite the agent.
    const RoundTripFile file = createRoundTripFile(tree->text(node), oldText);
    if (file.path.isEmpty()) {
        prompter().inform(file.problem, PromptIcon::Critical);
        return;
    }
    const QString &path = file.path;

    const bool windowsNT = IsWindowsNT();
    const QString editor = chooseEditor(m_globals.options.gDefaultEditor, file.size, windowsNT);
    const EditorCommand command = resolveEditorCommand(editor, windowsNT, m_globals.options.gOtherPath,
                                                       readClassesRootDefault);
    if (command.status == EditorCommand::Status::NotAvailable) {
        prompter().inform(editorNotAvailableText(editor), PromptIcon::Critical);
        return;
    }
    if (command.status != EditorCommand::Status::Ready)
        return;

    m_lastCommandLine = editorCommandLine(command.command, path);
    // The window is blocked until the editor ends; the pointer says so.
    m_view.SetWaitCursor(true);
    runEditor(command, path);
    m_view.SetWaitCursor(false);

    const EditedScript edited = readScriptFile(path);
    if (!edited.problem.isEmpty()) {
        prompter().inform(kEditedScriptNotReadText.arg(path, edited.problem), PromptIcon::Critical);
        return;
    }
    const QString &newText = edited.text;
    if (!containsValidityMarker(newText)
        && !prompter().askYesNo(kInvalidEditedScriptQuestion, PromptAnswer::No)) {
        QFile::remove(path);
        return;
    }
    // An unchanged text is left alone in the pane, which keeps its caret,
    // its undo history and its changed flag.
    if (!newText.isEmpty() && newText != oldText) {
        document.replace(newText);
        m_saver.Save();
    }
    QFile::remove(path);
}

} // namespace quillon
