// SPDX-License-Identifier: Apache-2.0
// A small hand-written scanner, fast enough to run on every line the
// highlighter colours and over a whole script on every pause in typing.
#include "textedit/vbscript/vbscriptlexer.h"

#include <QSet>
#include <QString>

namespace quillon {

namespace {

using Kind = ScriptToken::Kind;

// Lower-case words that scriptTokens looks up after lowering the word it read, so an entry with a
// capital would never match. "rem" is absent because scriptTokens turns it into a comment before
// this set is asked.
const QSet<QString> &keywords()
{
    // Built on the first call and shared from then on, so that scanning a line costs a lookup and
    // not a new set.
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char *word :
             {"and",      "as",       "byref",   "byval",     "call",     "case",
              "class",    "const",    "default", "dim",       "do",       "each",
              "else",     "elseif",   "empty",   "end",       "eqv",      "erase",
              "error",    "execute",  "exit",    "explicit",  "false",    "for",
              "function", "get",      "goto",    "if",        "imp",      "in",
              "is",       "let",      "loop",    "mod",       "new",      "next",
              "not",      "nothing",  "null",    "on",        "option",   "or",
              "preserve", "private",  "property", "public",   "randomize", "redim",
              "resume",   "select",   "set",     "step",      "stop",     "sub",
              "then",     "to",       "true",    "until",     "wend",     "while",
              "with",     "xor"})
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return words;
}

bool isHexDigit(QChar c)
{
    return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
}

// The length of a <SCRIPT ...> or </SCRIPT> tag starting at `at`, or 0.
qsizetype markerLength(QStringView line, qsizetype at)
{
    // The caller has already seen the < at `at`. For </SCRIPT> the index goes from 2 to 8 past the
    // name, the > is found at 8, and the length is 9.
    qsizetype i = at + 1;
    if (i < line.size() && line.at(i) == QLatin1Char('/'))
        ++i;
    static const QString kScript = QStringLiteral("script");
    if (line.mid(i, kScript.size()).compare(kScript, Qt::CaseInsensitive) != 0)
        return 0;
    i += kScript.size();
    // A longer word such as <scripts> is no tag.
    if (i < line.size() && isScriptWordChar(line.at(i)))
        return 0;
    // The tag has to end on the same line. Without a > the result is 0 and the caller reads the <
    // as an operator.
    const qsizetype close = line.indexOf(QLatin1Char('>'), i);
    return close < 0 ? 0 : close + 1 - at;
}

// The length of a number starting at `at`: decimal with an optional
// fraction and exponent, or &H hexadecimal and &O octal, each with an
// optional & type suffix. 0 when there is none.
qsizetype numberLength(QStringView line, qsizetype at)
{
    qsizetype i = at;
    // Moves the shared index `i` over the characters accepted and tells whether there was at least
    // one.
    const auto digits = [&](auto accept) {
        const qsizetype from = i;
        while (i < line.size() && accept(line.at(i)))
            ++i;
        return i > from;
    };
    const auto decimal = [](QChar c) { return c.isDigit(); };
    if (line.at(i) == QLatin1Char('&')) {
        ++i;
        // At the end of the line this is a null character, which matches neither base and leads to
        // the 0 below.
        const QChar base = i < line.size() ? line.at(i).toLower() : QChar();
        bool any = false;
        if (base == QLatin1Char('h')) {
            ++i;
            any = digits(isHexDigit);
        } else {
            // The letter o may be left out: &17 is read as octal just like &O17.
            if (base == QLatin1Char('o'))
                ++i;
            any = digits([](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('7'); });
        }
        // With no digit after it the & is not a number, and scriptTokens goes on to read it as the
        // joining operator.
        if (!any)
            return 0;
        if (i < line.size() && line.at(i) == QLatin1Char('&'))
            ++i;
        // "a"&Hex(n) joins a string to a call, no hexadecimal &He.
        if (i < line.size() && isScriptWordChar(line.at(i)))
            return 0;
        return i - at;
    }
    // May take nothing: .5 has no digits before its point, and the fraction step below reads it
    // all.
    digits(decimal);
    // The point belongs to the number only when a digit follows; otherwise it stays behind as an
    // operator.
    if (i + 1 < line.size() && line.at(i) == QLatin1Char('.') && line.at(i + 1).isDigit()) {
        ++i;
        digits(decimal);
    }
    if (i < line.size() && line.at(i).toLower() == QLatin1Char('e')) {
        // A separate index looks ahead, so `i` stays before the e unless digits follow. 1e+5 is
        // one number of length 4, while 1Else gives the number 1 and the word Else.
        qsizetype e = i + 1;
        if (e < line.size() && (line.at(e) == QLatin1Char('+') || line.at(e) == QLatin1Char('-')))
            ++e;
        if (e < line.size() && line.at(e).isDigit()) {
            i = e;
            digits(decimal);
        }
    }
    // As VBScript reads it, 1To is the number 1 and the word To.
    return i - at;
}

// Up to and including `close`, or to the end of the line without it.
ScriptToken enclosed(QStringView line, qsizetype at, QChar close, Kind kind)
{
    // The search starts after the opening character, since for a date the same # both opens and
    // closes.
    const qsizetype end = line.indexOf(close, at + 1);
    ScriptToken token{at, 0, kind};
    token.unterminated = end < 0;
    token.length = (end < 0 ? line.size() : end + 1) - at;
    return token;
}

// Where the run of word characters from `from` ends.
qsizetype wordEnd(QStringView line, qsizetype from)
{
    while (from < line.size() && isScriptWordChar(line.at(from)))
        ++from;
    return from;
}

bool isOperator(QChar c)
{
    switch (c.unicode()) {
    case '(': case ')': case ',': case '.': case ':': case '=': case '<': case '>':
    case '+': case '-': case '*': case '/': case '\\': case '^': case '&':
        return true;
    default:
        return false;
    }
}

} // namespace

// Reads one line from left to right, with nothing carried over from the line before. Each branch
// either moves `i` past what it took or ends the loop, and the order of the branches decides what
// a character means. Tokens come out in order without overlapping, and only white space is left
// between them.
QList<ScriptToken> scriptTokens(QStringView line)
{
    QList<ScriptToken> tokens;
    const qsizetype size = line.size();
    // Looks at the last token and not at the character before, so spaces after the dot make no
    // difference. The dot in 1.5 does not count, being part of a number.
    const auto afterDot = [&tokens, line] {
        return !tokens.isEmpty() && tokens.constLast().kind == Kind::Operator
               && line.at(tokens.constLast().start) == QLatin1Char('.');
    };
    qsizetype i = 0;
    while (i < size) {
        const QChar c = line.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Only an apostrophe outside a string gets here, because the string branch takes its
        // contents whole.
        if (c == QLatin1Char('\'')) {
            tokens.append({i, size - i, Kind::Comment});
            break;
        }
        if (c == QLatin1Char('"')) {
            qsizetype end = i + 1;
            bool closed = false;
            while (end < size) {
                if (line.at(end) == QLatin1Char('"')) {
                    // A doubled quote stands for a quote inside the string: "a""b" is one token of
                    // length 6.
                    if (end + 1 < size && line.at(end + 1) == QLatin1Char('"')) {
                        end += 2;
                        continue;
                    }
                    ++end;
                    closed = true;
                    break;
                }
                ++end;
            }
            ScriptToken token{i, end - i, Kind::String};
            token.unterminated = !closed;
            tokens.append(token);
            i = end;
            continue;
        }
        // Has to come before the operator branch, which would otherwise take the < on its own.
        if (c == QLatin1Char('<')) {
            if (const qsizetype length = markerLength(line, i)) {
                ScriptToken token{i, length, Kind::Marker};
                token.closing = line.at(i + 1) == QLatin1Char('/');
                tokens.append(token);
                i += length;
                continue;
            }
        }
        if (c.isLetter()) {
            const qsizetype end = wordEnd(line, i + 1);
            // Must be asked before the word is appended, since it looks at the last token. After a
            // dot, words such as End or Rem are member names, not a keyword or a comment.
            const bool member = afterDot();
            const QString word = line.mid(i, end - i).toString().toLower();
            if (!member && word == QLatin1String("rem")) {
                tokens.append({i, size - i, Kind::Comment});
                break;
            }
            ScriptToken token{i, end - i, Kind::Word};
            token.keyword = !member && keywords().contains(word);
            tokens.append(token);
            i = end;
            continue;
        }
        if (c == QLatin1Char('_')) {
            const qsizetype end = wordEnd(line, i + 1);
            // Only an underscore on its own is a continuation; _a is invalid as a whole. Whether
            // it stands last on the line is not checked here.
            tokens.append({i, end - i, end == i + 1 ? Kind::Continuation : Kind::Invalid});
            i = end;
            continue;
        }
        // Tells .5 from the dot before a member name, which is left to the operator branch.
        const bool fraction = c == QLatin1Char('.') && i + 1 < size && line.at(i + 1).isDigit();
        if (c.isDigit() || c == QLatin1Char('&') || fraction) {
            if (const qsizetype length = numberLength(line, i)) {
                tokens.append({i, length, Kind::Number});
                i += length;
                continue;
            }
        }
        // Without a second # the token takes the rest of the line and is marked unterminated.
        if (c == QLatin1Char('#')) {
            tokens.append(enclosed(line, i, QLatin1Char('#'), Kind::Date));
            i += tokens.constLast().length;
            continue;
        }
        if (c == QLatin1Char('[')) {
            tokens.append(enclosed(line, i, QLatin1Char(']'), Kind::Name));
            i += tokens.constLast().length;
            continue;
        }
        if (isOperator(c)) {
            qsizetype length = 1;
            if (i + 1 < size) {
                const QChar next = line.at(i + 1);
                // =< and => are the older spellings of <= and >=.
                if ((c == QLatin1Char('<') && (next == QLatin1Char('=') || next == QLatin1Char('>')))
                    || (c == QLatin1Char('>') && next == QLatin1Char('='))
                    || (c == QLatin1Char('=') && (next == QLatin1Char('<') || next == QLatin1Char('>'))))
                    length = 2;
            }
            tokens.append({i, length, Kind::Operator});
            i += length;
            continue;
        }
        // A surrogate pair is one character to the user.
        const qsizetype length = c.isHighSurrogate() && i + 1 < size ? 2 : 1;
        // Whatever no branch above took still becomes a token, so the loop always moves on and the
        // caller can point at the character.
        tokens.append({i, length, Kind::Invalid});
        i += length;
    }
    return tokens;
}

} // namespace quillon
