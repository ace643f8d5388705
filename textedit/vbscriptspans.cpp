// SPDX-License-Identifier: Apache-2.0
// A small hand-written scanner: VBScript has no constructs spanning lines
// that matter for colouring, so each line is scanned on its own.
#include "textedit/vbscriptspans.h"
#include "textedit/textsearch.h"

#include <QSet>
#include <QString>

namespace quillon {

namespace {

using Kind = ScriptSpan::Kind;

// Scans one line from left to right in a single pass and collects the spans to colour. At each
// position scriptSpans tries a comment, a string, a tag, a word and a number in that order, and a
// match moves the position past the whole span. The helpers markerLength and numberLength return a
// length, with 0 for no match, in which case the scan goes on. Keywords are looked up in a set
// that is built once and holds lower-case words only.
const QSet<QString> &keywords()
{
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

// Lowering the character first lets &Hff and &HFF match alike.
bool isHexDigit(QChar c)
{
    return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
}

// The length of a <SCRIPT ...> or </SCRIPT> tag starting at `at`, or 0.
qsizetype markerLength(QStringView line, qsizetype at)
{
    // The caller has already seen the < at this position, so it is skipped unchecked.
    qsizetype i = at + 1;
    if (i < line.size() && line.at(i) == QLatin1Char('/'))
        ++i;
    static const QString kScript = QStringLiteral("script");
    // mid() stops at the end of the line, so a remainder that is too short simply compares
    // unequal.
    if (line.mid(i, kScript.size()).compare(kScript, Qt::CaseInsensitive) != 0)
        return 0;
    i += kScript.size();
    // A word character straight after "script" makes it part of a longer name, not this tag.
    if (i < line.size() && isWordChar(line.at(i)))
        return 0;
    // The tag ends at the first >, even one inside a quoted attribute. For <SCRIPT> at position 4
    // the name ends at 11, where the > stands, giving 11 + 1 - 4 = 8. Without a > on the line
    // there is no tag.
    const qsizetype close = line.indexOf(QLatin1Char('>'), i);
    return close < 0 ? 0 : close + 1 - at;
}

// The length of a number starting at `at`: decimal with an optional
// fraction and exponent, or &H hexadecimal and &O octal, each with an
// optional & type suffix.
qsizetype numberLength(QStringView line, qsizetype at)
{
    qsizetype i = at;
    // Moves the shared position i over the accepted characters and tells whether there was at
    // least one.
    const auto digits = [&](auto accept) {
        const qsizetype from = i;
        while (i < line.size() && accept(line.at(i)))
            ++i;
        return i > from;
    };
    const auto decimal = [](QChar c) { return c.isDigit(); };
    if (line.at(i) == QLatin1Char('&')) {
        ++i;
        // With the & at the end of the line this is a null character, which matches neither letter
        // and leads to the return of 0 below.
        const QChar base = i < line.size() ? line.at(i).toLower() : QChar();
        bool any = false;
        if (base == QLatin1Char('h')) {
            ++i;
            any = digits(isHexDigit);
        } else {
            // The O may be absent: &17 is read as octal just like &O17.
            if (base == QLatin1Char('o'))
                ++i;
            any = digits([](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('7'); });
        }
        // An & with no digits after it is the concatenation operator, as in a & b, and stays
        // plain.
        if (!any)
            return 0;
        if (i < line.size() && line.at(i) == QLatin1Char('&'))
            ++i;
        return i - at;
    }
    // The result is ignored because a number such as .5 has no digits before the point; the caller
    // has made sure that a digit or a point with a digit starts it.
    digits(decimal);
    // The point is taken only when a digit follows, so in "1." the number is just the 1.
    if (i + 1 < line.size() && line.at(i) == QLatin1Char('.') && line.at(i + 1).isDigit()) {
        ++i;
        digits(decimal);
    }
    if (i < line.size() && line.at(i).toLower() == QLatin1Char('e')) {
        // A second index looks ahead, so that i stays in front of the e unless exponent digits
        // really follow. In 1E-3, i is 1, e moves over the sign to 3, and the digits end at 4.
        qsizetype e = i + 1;
        if (e < line.size() && (line.at(e) == QLatin1Char('+') || line.at(e) == QLatin1Char('-')))
            ++e;
        if (e < line.size() && line.at(e).isDigit()) {
            i = e;
            digits(decimal);
        }
    }
    // 12abc is no number but a mistake; leave it plain.
    if (i < line.size() && isWordChar(line.at(i)))
        return 0;
    return i - at;
}

} // namespace

QList<ScriptSpan> scriptSpans(QStringView line)
{
    QList<ScriptSpan> spans;
    const qsizetype size = line.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = line.at(i);
        // An apostrophe inside a string literal does not get here, since the string branch below
        // steps over the whole literal.
        if (c == QLatin1Char('\'')) {
            spans.append({i, size - i, Kind::Comment});
            break;
        }
        if (c == QLatin1Char('"')) {
            qsizetype end = i + 1;
            while (end < size) {
                if (line.at(end) == QLatin1Char('"')) {
                    // A doubled quote is stepped over as a pair, or its first half would end the
                    // literal. "a""b" is therefore one span of 6 characters.
                    if (end + 1 < size && line.at(end + 1) == QLatin1Char('"')) {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
            spans.append({i, end - i, Kind::String});
            i = end;
            continue;
        }
        if (c == QLatin1Char('<')) {
            if (const qsizetype length = markerLength(line, i)) {
                spans.append({i, length, Kind::Marker});
                i += length;
                continue;
            }
        }
        // The whole word is consumed, so the digit in a name such as x1 is not taken for a number.
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype end = i + 1;
            while (end < size && isWordChar(line.at(end)))
                ++end;
            const QString word = line.mid(i, end - i).toString().toLower();
            // Compared as a whole word, so a name that merely begins with these letters starts no
            // comment.
            if (word == QLatin1String("rem")) {
                spans.append({i, size - i, Kind::Comment});
                break;
            }
            if (keywords().contains(word))
                spans.append({i, end - i, Kind::Keyword});
            i = end;
            continue;
        }
        // Separates .5 from the point before a member name, as in obj.Name.
        const bool fraction =
            c == QLatin1Char('.') && i + 1 < size && line.at(i + 1).isDigit();
        if (c.isDigit() || c == QLatin1Char('&') || fraction) {
            if (const qsizetype length = numberLength(line, i)) {
                spans.append({i, length, Kind::Number});
                i += length;
                continue;
            }
        }
        // Reached by plain characters and by a <, & or digit whose helper returned 0; stepping on
        // by one keeps the loop from standing still.
        ++i;
    }
    return spans;
}

} // namespace quillon
