// SPDX-License-Identifier: Apache-2.0
// The shared Save As flow.
#include "grids/saveas.h"

#include "platform/os/safefile.h"
#include "ui/errortext.h"

#include <QFileInfo>

namespace quillon {

// Asks for a target, settles whether it may be used, then writes to it. saveAs passes its setup to
// chooseSaveTarget, which shows the dialog again after each refusal and ends with a path or
// nothing; writeOrReport then saves the bytes and shows the error box on failure. The overwrite
// question is built here, so its wording is the same for each caller of chooseSaveTarget.
QString overwriteQuestion(const QString &path)
{
    return path + QLatin1Char('\r') + kOverwriteQuestionEnd;
}

FileDialogSetup textSaveSetup(const QString &fileName, const QString &initialDir)
{
    FileDialogSetup setup;
    setup.filter = kTextFileFilter;
    setup.filterIndex = 1;
    setup.fileName = fileName;
    setup.initialDir = initialDir;
    return setup;
}

// The setup is taken by value because a refused path is written back into it; the caller's own
// setup stays unchanged.
std::optional<QString> chooseSaveTarget(FileDialogSetup setup, const SaveTargetRefusal &refusal)
{
    // One question before an overwrite, ours, with No preselected.
    setup.mustExist = false;
    setup.confirmOverwrite = false;
    for (;;) {
        const std::optional<QString> path = prompter().saveFile(setup);
        if (!path || path->isEmpty())
            return std::nullopt;
        // An empty std::function throws when called, so it is tested first; empty text means the
        // path is accepted.
        const QString refused = refusal ? refusal(*path) : QString();
        if (!refused.isEmpty()) {
            prompter().inform(refused, PromptIcon::Exclamation);
            const QFileInfo info(*path);
            // A refused "/a/b.txt" reopens the dialog in "/a" with "b.txt" proposed.
            setup.initialDir = info.absolutePath();
            setup.fileName = info.fileName();
            continue;
        }
        if (QFileInfo::exists(*path)
            && !prompter().askYesNo(overwriteQuestion(*path), PromptAnswer::No))
            return std::nullopt;
        return path;
    }
}

bool writeOrReport(const QString &path, const QByteArray &contents)
{
    if (const std::optional<FileError> error = saveFileSafely(path, contents)) {
        showErrorBox(error->number, error->description);
        return false;
    }
    return true;
}

SaveAsOutcome saveAs(const FileDialogSetup &setup, const std::function<QByteArray()> &contents)
{
    const std::optional<QString> path = chooseSaveTarget(setup);
    if (!path)
        return SaveAsOutcome::Cancelled;
    // Without a contents function an empty file is written.
    return writeOrReport(*path, contents ? contents() : QByteArray()) ? SaveAsOutcome::Saved
                                                                       : SaveAsOutcome::Failed;
}

} // namespace quillon
