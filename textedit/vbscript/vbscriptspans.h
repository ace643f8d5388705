// SPDX-License-Identifier: Apache-2.0
// What the script highlighter colours in one line of VBScript: keywords,
// string literals, comments, numbers and dates, and the <SCRIPT ...> tags
// that open and close an agent's script. Taken from the tokens the checker
// reads too (vbscriptlexer.h), so the colours and the checker agree on what
// is a string, a comment or a keyword.
#pragma once

#include <QList>
#include <QStringView>

namespace quillon {

struct ScriptSpan
{
    enum class Kind { Keyword, String, Comment, Number, Marker };
    qsizetype start = 0;
    qsizetype length = 0;
    Kind kind = Kind::Keyword;
};

// The spans of `line`, in order and not overlapping. A string literal runs
// to its closing quote ("" inside stays part of it) or to the end of the
// line; a comment (' or Rem) runs to the end of the line; a keyword after a
// dot is a member's name and stays plain.
QList<ScriptSpan> scriptSpans(QStringView line);

} // namespace quillon
