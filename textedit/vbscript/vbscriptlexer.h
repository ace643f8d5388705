// SPDX-License-Identifier: Apache-2.0
// The tokens of one line of VBScript. The highlighter colours some of them
// and the checker reads them all, so both see the same words, strings and
// comments. VBScript has no token that spans lines (a line continuation is
// a token of its own at the end of its line), so a line is scanned alone.
#pragma once

#include <QList>
#include <QStringView>

namespace quillon {

struct ScriptToken
{
    enum class Kind : quint8 {
        Word,         // a name or a keyword
        Name,         // [a name in brackets]
        String,       // "text", "" inside stays part of it
        Comment,      // ' or Rem, to the end of the line
        Number,       // 42, 3.14, 1E-3, &HFF, &O17
        Date,         // #1/1/2000#
        Marker,       // <SCRIPT ...> or </SCRIPT>
        Continuation, // _ that continues the statement on the next line
        Operator,     // ( ) , . : = < > <= >= <> + - * / \ ^ &
        Invalid,      // a character VBScript has no use for
    };
    qsizetype start = 0;
    qsizetype length = 0;
    Kind kind = Kind::Word;
    // Word: one of the language's keywords, and not a member name after a
    // dot (obj.End is no End).
    bool keyword = false;
    // String, Date, Name: the closing character is missing on the line.
    bool unterminated = false;
    // Marker: </SCRIPT> rather than <SCRIPT ...>.
    bool closing = false;
};

// The tokens of `line`, in order and not overlapping; blanks between them
// belong to none.
QList<ScriptToken> scriptTokens(QStringView line);

// Letters, digits and the underscore.
inline bool isScriptWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace quillon
