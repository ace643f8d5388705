// SPDX-License-Identifier: Apache-2.0
// The agent log viewer.
#include "reports/agentlog.h"

#include "agents/bindinglookup.h"
#include "browse/keyedtree.h"
#include "platform/os/eventlog.h"
#include "platform/os/filenames.h"
#include "platform/mapierror.h"
#include "platform/os/osversion.h"
#include "platform/prompter.h"
#include "platform/os/safefile.h"
#include "platform/store/proptags.h"
#include "platform/os/tempdir.h"
#include "ui/appglobals.h"
#include "ui/mainview.h"
#include "ui/nodekinds.h"
#include "ui/waitcursor.h"

#include <QFile>

namespace quillon {

namespace {

// Shows the selected agent's log in an external editor by way of a temporary file. DisplayLog
// reads the text with readAgentLog, gets a path from logFilePath, writes the file, resolves the
// editor and runs it. Empty strings carry the failures of the first two steps, each answered with
// its own message. The wait cursor goes off before any message or the editor appears, and once the
// file has been created, both ways out remove it.
const QString kLogFileSuffix = QStringLiteral(".txt");
const QString kLineEnd = QStringLiteral("\r\n");

} // namespace

QString readAgentLog(const AppGlobals &globals, const QString &entryId, const QString &storeId)
{
    // A missing session or events object returns empty without an entry in the event log. Only a
    // MapiError is recorded there.
    if (!globals.gSession || !globals.gEvents)
        return {};
    try {
        const Message message = globals.gSession->GetMessage(entryId, storeId);
        const Folder folder = globals.gSession->GetFolder(message.FolderID(), message.StoreID());
        const Binding binding =
            findBinding(globals.gEvents->OpenBoundFolder(folder, true).bindings(), entryId);
        if (binding.isNull())
            return {};
        // The log hangs at the end of a chain: the binding message gives the folder, the folder
        // the binding, and the binding its companion message. A gap at either of the last two
        // means there is no log, not a failure.
        const Message companion = findCompanion(folder, binding);
        if (companion.isNull())
            return {};
        const Field log = companion.fields().Item(PR_EVENT_LOG);
        return log.exists() ? log.Value().toString() : QString();
    } catch (const MapiError &error) {
        // The error goes no further than the event log. DisplayLog sees an empty text and tells
        // the user that no logs are available.
        logFailure(kAgentLogUnreadable.arg(entryId), error);
    }
    return {};
}

QString logFilePath(const QString &agentName)
{
    const QString dir = TempDirectory();
    if (dir.isEmpty())
        return {};
    // A cleaned name of "Sales" gives a file called "Log For Sales.txt". The directory is joined
    // as it comes, with no separator added.
    return dir + kLogFilePrefix + CleanFileName(agentName) + kLogFileSuffix;
}

void AgentLogViewer::mnuFileAgentLog_Click()
{
    KeyedTree *tree = m_view.tree();
    if (tree && node::isAgent(tree->image(tree->selectedKey())))
        DisplayLog();
}

void AgentLogViewer::DisplayLog()
{
    KeyedTree *tree = m_view.tree();
    if (!tree)
        return;
    WaitCursor wait(m_view);
    wait.on();
    // The identifiers come from the view's selection and the name in the file path from the tree's
    // selected node, so both must refer to the same agent.
    const SelectionState &selection = m_view.selection();
    const QString log = readAgentLog(m_globals, selection.strEntryID, selection.strStoreID);
    if (log.isEmpty()) {
        wait.off();
        prompter().inform(kNoLogs);
        return;
    }
    const QString path = logFilePath(tree->text(tree->selectedKey()));
    if (path.isEmpty()) {
        wait.off();
        prompter().inform(kNoPrivateTempDirForLog, PromptIcon::Critical);
        return;
    }
    const QByteArray bytes = (log + kLineEnd).toLocal8Bit();
    if (const std::optional<FileError> error = createFileExclusively(path, bytes)) {
        wait.off();
        prompter().inform(kLogFileNotWritten.arg(path).arg(error->number).arg(error->description),
                          PromptIcon::Critical);
        return;
    }

    // The same editors as the script round trip, with its size rule.
    const bool windowsNT = IsWindowsNT();
    // The size that counts is that of the encoded bytes, line end included, not the number of
    // characters in the log.
    const QString editor = chooseEditor(m_globals.options.gDefaultEditor, bytes.size(), windowsNT);
    const EditorCommand command =
        resolveEditorCommand(editor, windowsNT, m_globals.options.gOtherPath, m_readClassesRoot);
    if (command.status != EditorCommand::Status::Ready) {
        wait.off();
        // A copy of a log nobody will look at is not left behind.
        QFile::remove(path);
        // Any other status that is not Ready ends here without a message.
        if (command.status == EditorCommand::Status::NotAvailable)
            prompter().inform(editorNotAvailableText(editor), PromptIcon::Critical);
        return;
    }
    // Set only when an editor is about to run, so the earlier returns leave the previous command
    // line in place.
    m_lastCommandLine = editorCommandLine(command.command, path);
    wait.off();
    // The file is removed on the next line, so this call must not return while the editor still
    // needs it.
    runEditor(command, path);
    QFile::remove(path);
}

} // namespace quillon
