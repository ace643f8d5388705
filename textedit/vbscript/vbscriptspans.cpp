// SPDX-License-Identifier: Apache-2.0
// The coloured kinds among a line's tokens.
#include "textedit/vbscript/vbscriptspans.h"

#include "textedit/vbscript/vbscriptlexer.h"

#include <optional>

namespace quillon {

namespace {

// Turns a line's tokens into the spans to colour: scriptSpans takes them in order from
// scriptTokens and keeps those to which colouredKind gives a colour. Dates share the colour of
// numbers, and words that are no keywords are dropped, as are the kinds that reach the default.
std::optional<ScriptSpan::Kind> colouredKind(const ScriptToken &token)
{
    using Token = ScriptToken::Kind;
    using Span = ScriptSpan::Kind;
    switch (token.kind) {
    case Token::Word:
        return token.keyword ? std::optional(Span::Keyword) : std::nullopt;
    case Token::String:
        return Span::String;
    case Token::Comment:
        return Span::Comment;
    case Token::Number:
    case Token::Date:
        return Span::Number;
    case Token::Marker:
        return Span::Marker;
    default:
        return std::nullopt;
    }
}

} // namespace

QList<ScriptSpan> scriptSpans(QStringView line)
{
    QList<ScriptSpan> spans;
    for (const ScriptToken &token : scriptTokens(line)) {
        // An empty result skips the token, which leaves a gap between spans.
        if (const auto kind = colouredKind(token))
            spans.append({token.start, token.length, *kind});
    }
    return spans;
}

} // namespace quillon
