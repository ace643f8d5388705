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
#include "platform/os/safefile.h"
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

QByteArray scriptFileBytes(const QString &text)
{
    return (text + QStringLiteral("\r\n")).toUtf8();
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
        m_properties.showNewAgent(*path);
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
    return scriptFileBytes(paneScript(m_view.selection().document));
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
    const RoundTripFile file = createRoundTripFile(name, QString::fromUtf8(previewBytes()));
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
