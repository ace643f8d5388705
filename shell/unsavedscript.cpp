// SPDX-License-Identifier: Apache-2.0
// The kept unsaved script: its file, and putting it back.
#include "shell/unsavedscript.h"

#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "platform/os/eventlog.h"
#include "platform/os/filenames.h"
#include "platform/prompter.h"
#include "scripts/panetext.h"
#include "shell/frmmain.h"
#include "ui/nodekinds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>

namespace quillon {

namespace {

const QString kFileName = QStringLiteral("unsaved-script.json");
// What a text whose agent is gone is kept in, beside the file.
const QString kOrphanFileName = QStringLiteral("unsaved script of %1.txt");
constexpr int kFormat = 1;
// Far above any script a pane holds; a larger file is not ours.
constexpr qint64 kLargestFile = qint64(512) << 20;

const QLatin1String kFormatKey("format");
const QLatin1String kStoreKey("store");
const QLatin1String kAgentKey("agent");
const QLatin1String kNameKey("name");
const QLatin1String kSavedKey("saved");
const QLatin1String kTextKey("text");

// The program's own directory in the user's state directory, where the
// event log is kept too.
QString stateDirectory()
{
    return QFileInfo(eventLogFile()).path();
}

// The file is replaced by a safe save, which keeps the mode of the file it
// replaces: so the file there is made, or made again, the user's alone
// first.
std::optional<FileError> writePrivately(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return fileError(fileerr::PathNotFound);
    const QFileInfo there(path);
    if (there.isFile() && !there.isSymLink()) {
        if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return fileError(fileerr::PermissionDenied);
    } else if (auto failed = createFileExclusively(path, QByteArray())) {
        return failed;
    }
    return saveFileSafely(path, bytes);
}

void removeFile()
{
    QFile::remove(unsavedScriptFile());
}

} // namespace

QString unsavedScriptFile()
{
    return stateDirectory() + QLatin1Char('/') + kFileName;
}

std::optional<FileError> writeUnsavedScript(const UnsavedScript &script)
{
    QJsonObject object;
    object.insert(kFormatKey, kFormat);
    object.insert(kStoreKey, script.store);
    object.insert(kAgentKey, script.agentId);
    object.insert(kNameKey, script.agentName);
    object.insert(kSavedKey, script.savedScript);
    object.insert(kTextKey, script.text);
    return writePrivately(unsavedScriptFile(), QJsonDocument(object).toJson());
}

std::optional<UnsavedScript> readUnsavedScript(QString *problem)
{
    const FileContents file = readRegularFile(unsavedScriptFile(), kLargestFile);
    const auto fail = [problem](const QString &why) -> std::optional<UnsavedScript> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    switch (file.status) {
    case FileContents::Status::Missing:
        return std::nullopt;
    case FileContents::Status::Ok:
        break;
    case FileContents::Status::NotAFile:
        return fail(QStringLiteral("not a file"));
    case FileContents::Status::TooLarge:
        return fail(QStringLiteral("too large"));
    case FileContents::Status::Unreadable:
    case FileContents::Status::HeldStoreFile:
        return fail(file.problem);
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(file.bytes, &error);
    const QJsonObject object = json.object();
    if (error.error != QJsonParseError::NoError || !json.isObject()
        || object.value(kFormatKey).toInt() != kFormat || !object.value(kAgentKey).isString()
        || !object.value(kTextKey).isString()) {
        return fail(QStringLiteral("not a kept script"));
    }
    UnsavedScript script;
    script.store = object.value(kStoreKey).toString();
    script.agentId = object.value(kAgentKey).toString();
    script.agentName = object.value(kNameKey).toString();
    script.savedScript = object.value(kSavedKey).toString();
    script.text = object.value(kTextKey).toString();
    return script;
}

void keepUnsavedScript(frmMain &window, const QString &store)
{
    const SelectionState &selection = window.selection();
    const ScriptDocument &document = selection.document;
    if (!document.isModified())
        return;
    // A pane that failed to load its agent still holds the text of the one
    // it showed before, and saves into the agent selected; so does this.
    KeyedTree *tree = window.tree();
    QString agent = document.agentId();
    if (agent.isEmpty() && node::isAgent(tree->image(selection.strEntryID)))
        agent = selection.strEntryID;
    if (agent.isEmpty())
        return;

    UnsavedScript script;
    script.store = store;
    script.agentId = agent;
    script.agentName = tree->text(agent);
    script.savedScript = document.savedScript();
    script.text = paneScript(document);
    if (const std::optional<FileError> failed = writeUnsavedScript(script)) {
        WriteEventLog(kUnsavedScriptNotKept.arg(script.agentName, unsavedScriptFile(),
                                                failed->description),
                      EventType::Error);
    }
}

void offerUnsavedScript(frmMain &window, const QString &store)
{
    QString problem;
    const std::optional<UnsavedScript> kept = readUnsavedScript(&problem);
    if (!kept) {
        if (!problem.isEmpty()) {
            WriteEventLog(kUnsavedScriptUnreadable.arg(unsavedScriptFile(), problem),
                          EventType::Error);
            removeFile();
        }
        return;
    }
    KeyedTree *tree = window.tree();
    if (kept->store != store || !tree || tree->count() == 0)
        return;

    if (!tree->contains(kept->agentId)) {
        const QString orphan = QFileInfo(unsavedScriptFile()).path() + QLatin1Char('/')
            + kOrphanFileName.arg(CleanFileName(kept->agentName));
        if (const std::optional<FileError> failed = writePrivately(orphan, kept->text.toUtf8())) {
            WriteEventLog(kUnsavedScriptNotKept.arg(kept->agentName, orphan, failed->description),
                          EventType::Error);
            return;
        }
        removeFile();
        prompter().inform(kRecoveredAgentGone.arg(kept->agentName, orphan));
        return;
    }

    const QString name = tree->text(kept->agentId);
    if (!prompter().askYesNo(kRecoverQuestion.arg(name.isEmpty() ? kept->agentName : name),
                             PromptAnswer::Yes)) {
        removeFile();
        return;
    }
    Browser *browser = window.browser();
    if (browser)
        browser->GotoNode(kept->agentId);
    if (tree->selectedKey() == kept->agentId) {
        window.selection().document.recover(kept->agentId, kept->savedScript, kept->text);
        removeFile();
        // In the pane, leaving it saves as after any edit; left in the tree,
        // a click on another node would replace the text unasked.
        if (QPlainTextEdit *pane = window.preview())
            pane->setFocus();
    }
}

} // namespace quillon
