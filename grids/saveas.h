// SPDX-License-Identifier: Apache-2.0
// The Save As flow that the script, the agent list and the grid windows
// share: the Save dialog, the question before an existing file is replaced
// (No preselected), the write through a temporary file that replaces the
// target only when it is complete, and the error box when it fails.
#pragma once

#include "platform/prompter.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace quillon {

inline const QString kOverwriteQuestionEnd = QStringLiteral("already exists. Overwrite?");
// The Save dialog filter of the route map and the vote table.
inline const QString kTextFileFilter = QStringLiteral(
    "Text Files (*.txt)|*.txt|VBScript Files (*.vbs)|*.vbs|All Files (*.*)|*.*");

// The full path, CR, "already exists. Overwrite?".
QString overwriteQuestion(const QString &path);

// The Save dialog of a text export: the text filter with index 1, the
// directory to start in and the proposed file name. The flow asks before an
// overwrite itself, so the dialog does not.
FileDialogSetup textSaveSetup(const QString &fileName, const QString &initialDir);

// The Save dialog, then the overwrite question for an existing file. The
// chosen path, or nullopt when the user cancelled or answered No. With
// `refusal`, a path it has words for is refused before any question: the
// words are shown (exclamation) and the dialog comes again on that path.
using SaveTargetRefusal = std::function<QString(const QString &path)>;
std::optional<QString> chooseSaveTarget(FileDialogSetup setup, const SaveTargetRefusal &refusal = {});

// Writes `contents` whole over `path`, or shows the "Error#: " box and
// leaves any old file as it was. True when written.
bool writeOrReport(const QString &path, const QByteArray &contents);

enum class SaveAsOutcome { Cancelled, Saved, Failed };

// The whole flow; `contents` is asked for only once a target is chosen.
SaveAsOutcome saveAs(const FileDialogSetup &setup, const std::function<QByteArray()> &contents);

} // namespace quillon
