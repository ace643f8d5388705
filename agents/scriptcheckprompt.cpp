// SPDX-License-Identifier: Apache-2.0
// The question about a script file's errors.
#include "agents/scriptcheckprompt.h"

#include "agents/scriptsource.h"
#include "platform/mapierror.h"
#include "platform/prompter.h"

#include <QFileInfo>

namespace quillon {

namespace {

// Decides whether a chosen script file may go on, asking the user only when the checker reports
// errors. confirmScriptFile reads and checks the file, and scriptErrorsQuestion builds the text it
// shows from the templates here.
const QString kHead = QStringLiteral("%1 has %2:");
const QString kLine = QStringLiteral("Line %1: %2");
const QString kMore = QStringLiteral("and %1 more");
const QString kContinue = QStringLiteral("Continue?");

} // namespace

QString scriptErrorsQuestion(const QString &fileName, const QList<ScriptFinding> &findings)
{
    QStringList errors;
    for (const ScriptFinding &finding : findings) {
        // The checker's text goes in last, so a percent sign in it is not taken for a placeholder.
        if (finding.severity == ScriptFinding::Severity::Error)
            errors << kLine.arg(finding.line).arg(finding.text);
    }
    QStringList lines{kHead.arg(fileName, findingsSummary(FindingCounts{int(errors.size()), 0}))};
    // With five errors, three are listed and "and 2 more" follows.
    lines << errors.mid(0, kListedScriptErrors);
    if (errors.size() > kListedScriptErrors)
        lines << kMore.arg(errors.size() - kListedScriptErrors);
    lines << kContinue;
    return lines.join(QLatin1Char('\r'));
}

bool confirmScriptFile(const QString &path)
{
    QString text;
    try {
        text = readScriptSource(path).text;
    } catch (const MapiError &) {
        return true;
    }
    const QList<ScriptFinding> findings = checkScript(text);
    // Findings of a lesser severity do not raise the question.
    if (countFindings(findings).errors == 0)
        return true;
    return prompter().askYesNo(scriptErrorsQuestion(QFileInfo(path).fileName(), findings),
                               PromptAnswer::No);
}

} // namespace quillon
