// SPDX-License-Identifier: Apache-2.0
// The question asked when a script file chosen to become an agent (the
// installation tab's source script, New Script) has errors the checker
// finds: the first three with their lines, and whether to go on, No
// preselected. Asked as soon as the file is chosen, so before the
// installation's own questions.
#pragma once

#include "textedit/vbscript/vbscriptchecker.h"

#include <QList>
#include <QString>

namespace quillon {

// How many errors the question lists before "and N more".
constexpr int kListedScriptErrors = 3;

// "<file> has 2 errors:", a line per error listed, "and N more" when
// there are more, "Continue?"; lines separated by carriage returns.
QString scriptErrorsQuestion(const QString &fileName, const QList<ScriptFinding> &findings);

// True when the script file at `path` may go on: it has no errors, it
// cannot be read (what reads it next reports that), or the user answers
// Yes to the question.
bool confirmScriptFile(const QString &path);

} // namespace quillon
