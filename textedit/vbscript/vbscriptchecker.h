// SPDX-License-Identifier: Apache-2.0
// Finds what would stop the server from running an agent's script, before
// the first item arrives in the folder: blocks that are not closed or close
// something else, unterminated strings, misplaced line continuations, Exit
// outside its block, names defined twice, undeclared variables under Option
// Explicit, <SCRIPT> blocks that are not closed, statements that do not
// parse, and, for an agent, event procedures that do not match the events
// it is bound to. It reads the script as the server's VBScript compiler
// would, but it is not that compiler: what it cannot know (the objects'
// members, values at run time) it leaves alone.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quillon {

struct ScriptFinding
{
    enum class Severity { Error, Warning };
    int line = 1;   // from 1
    int column = 1; // from 1, in characters of the line
    int length = 1; // characters to underline from the column
    Severity severity = Severity::Error;
    QString text;   // one sentence in plain words, without a full stop
    int offset = 0; // where the column is, counted in characters of the whole text
    bool operator==(const ScriptFinding &) const = default;
};

struct ScriptCheckOptions
{
    // The agent's event mask (1 scheduled, 2 new item, 4 item changed,
    // 8 item deleted): when given, an event the agent is bound to without
    // its procedure, and such a procedure with statements for an event it
    // is not bound to, are warnings (an empty one is a template's stub). None for a file that is no agent yet, or a routing
    // agent, whose events the routing engine handles.
    std::optional<int> eventMask;
};

// The findings in `text`, ordered by line and column. Text with <SCRIPT>
// tags is checked inside its blocks only; text without any is VBScript
// throughout (a .vbs file). Lines end with CR LF, LF or CR.
QList<ScriptFinding> checkScript(QStringView text, const ScriptCheckOptions &options = {});

// Whether `text` has a <SCRIPT> tag, that is, holds an agent's script
// rather than plain text.
bool hasScriptTag(QStringView text);

struct FindingCounts
{
    int errors = 0;
    int warnings = 0;
};
FindingCounts countFindings(const QList<ScriptFinding> &findings);

// "2 errors, 1 warning", "1 warning", "No errors".
QString findingsSummary(const FindingCounts &counts);

// "error" or "warning", as compilers write them.
QString severityName(ScriptFinding::Severity severity);

// "name:line:column: severity: text", the line editors and build tools
// read.
QString compilerLine(const QString &name, const ScriptFinding &finding);

} // namespace quillon
