// SPDX-License-Identifier: Apache-2.0
// New Script, Save Script As and Send.
#include "scripts/scriptfilecommands.h"

#include "agents/agenttexts.h"
#include "grids/saveas.h"
#include "ui/appglobals.h"
#include "agents/agentproperties.h"
#include "agents/installtab.h"
#include "agents/scriptcheckprompt.h"
#include "browse/keyedtree.h"
#include "ui/mainview.h"
#include "ui/nodekinds.h"
#include "platform/attempt.h"
#include "platform/os/filenames.h"
#include "platform/mapierror.h"
#include "platform/programfiles.h"
#include "platform/os/eventlog.h"
#include "platform/os/safefile.h"
#include "platform/store/proptags.h"
#include "platform/store/session.h"
#include "scripts/panetext.h"
#include "scripts/scriptfile.h"
#include "ui/errortext.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace quillon {

namespace {

constexpr int kMailItem = 0;
constexpr int kAttachByValue = 1;
constexpr int kFirstPosition = 1;

const QString kWrittenAsUtf8Instead = QStringLiteral(
    "The script of \"%1\" came from a Windows-1252 file but now holds characters Windows-1252 "
    "has no byte for; it was written out as UTF-8.");

} // namespace

FileDialogSetup newScriptDialog(const QString &programDir)
{
    FileDialogSetup setup;
    setup.title = kOpenScriptAgent;
    setup.filter = kOpenScriptFilter;
    setup.filterIndex = 2;
    setup.fileName = kProposedScriptFile;
    setup.initialDir = programDir;
    setup.mustExist = true;
    return setup;
}

FileDialogSetup saveScriptAsDialog(const QString &agentName, const QString &locationPath)
{
    FileDialogSetup setup;
    setup.filter = kTextFileFilter;
    setup.filterIndex = 2;
    setup.fileName = CleanFileName(agentName) + kScriptFileSuffix;
    setup.initialDir = locationPath;
    // The command asks itself, with No preselected.
    setup.confirmOverwrite = false;
    return setup;
}

QByteArray scriptFileBytes(const QString &text, TextEncoding encoding)
{
    return encodeTextOrUtf8(text + QStringLiteral("\r\n"), encoding);
}

ScriptFileCommands::ScriptFileCommands(MainView &view, AppGlobals &globals,
                                       AgentProperties &properties)
    : m_view(view), m_globals(globals), m_properties(properties)
{
}

void ScriptFileCommands::NewScript()
{
    const std::optional<QString> path =
        prompter().openFile(newScriptDialog(programDataDirectory(programDirectory())));
    if (!path || path->isEmpty() || !confirmScriptFile(*path))
        return;
    try {
        // Read now, once, before the dialog: a file that cannot be used is
        // reported at once, and nothing can change it before the OK.
        m_properties.showNewAgent(readScriptSource(*path));
    } catch (const MapiError &error) {
        showErrorBox(error.number(), error.description());
    } catch (const std::exception &error) {
        showErrorBox(err::CallFailed, QString::fromLocal8Bit(error.what()));
    }
}

QString ScriptFileCommands::selectedAgentName() const
{
    KeyedTree *tree = m_view.tree();
    if (!tree)
        return {};
    const QString key = tree->selectedKey();
    if (key.isEmpty() || !node::isAgent(tree->image(key)))
        return {};
    return tree->text(key);
}

QByteArray ScriptFileCommands::previewBytes() const
{
    const QString text = paneScript(m_view.selection().document);
    const TextEncoding encoding = selectedScriptEncoding();
    if (encoding == TextEncoding::Windows1252 && !encodeText(text, encoding))
        WriteEventLog(kWrittenAsUtf8Instead.arg(selectedAgentName()), EventType::Information);
    return scriptFileBytes(text, encoding);
}

TextEncoding ScriptFileCommands::selectedScriptEncoding() const
{
    // Recorded with the agent when its script came from an 8-bit file; an
    // agent that cannot be read is written as UTF-8, as its text is held.
    if (!m_globals.gSession)
        return TextEncoding::Utf8;
    try {
        const SelectionState &selection = m_view.selection();
        const Field field = m_globals.gSession->GetMessage(selection.strEntryID, selection.strStoreID)
                                .fields()
                                .Item(PR_SCRIPT_ENCODING);
        return field.exists() ? encodingFromKey(field.Value().toString()) : TextEncoding::Utf8;
    } catch (const MapiError &) {
        return TextEncoding::Utf8;
    }
}

void ScriptFileCommands::SaveScriptAs()
{
    KeyedTree *tree = m_view.tree();
    if (!tree || !node::isAgent(tree->image(tree->selectedKey())))
        return;
    // The shared flow: one overwrite question with No preselected, and a
    // write beside the file renamed over it only when complete.
    saveAs(saveScriptAsDialog(tree->text(tree->selectedKey()), m_globals.options.gLocationPath),
           [this] { return previewBytes(); });
}

void ScriptFileCommands::Send()
{
    const QString name = selectedAgentName();
    if (name.isEmpty())
        return;
    const QString subject = CleanFileName(name);

    // Send reports nothing: a step that fails is passed over, and the
    // temporary file goes in any case. Only a file that cannot be made in
    // the private temporary directory stops it: the mail would go without
    // the script, or the script into a shared place.
    const RoundTripFile file = createRoundTripFile(name, previewBytes());
    if (file.path.isEmpty()) {
        prompter().inform(file.problem, PromptIcon::Critical);
        return;
    }
    const QString &path = file.path;
    if (m_globals.gOutlookApp) {
        MailItem mail;
        if (attempt([&] { mail = m_globals.gOutlookApp->CreateItem(kMailItem); })) {
            mail.Subject = subject;
            attempt([&] { mail.AddAttachment(path, kAttachByValue, kFirstPosition, subject); });
            attempt([&] { mail.Display(true); });
        }
    }
    QFile::remove(path);
}

} // namespace quillon
