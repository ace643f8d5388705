// SPDX-License-Identifier: Apache-2.0
// Plain-text search. Document positions are those of QTextDocument's raw
// text, where each line break is one character, so a match found in the
// string is a cursor selection as it stands.
#include "textedit/textsearch.h"

#include <QTextDocument>

namespace quillon {

namespace {

Qt::CaseSensitivity sensitivity(const SearchOptions &options)
{
    return options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// Looks just at the two characters around the match. The start and the end of the text count as
// boundaries. In "cat_1" a match of "cat" has '_' at index 3, so it is part of a longer name and
// is refused.
bool wholeWordAt(QStringView text, qsizetype start, qsizetype length)
{
    const qsizetype end = start + length;
    return (start == 0 || !isWordChar(text.at(start - 1)))
           && (end >= text.size() || !isWordChar(text.at(end)));
}

// One pass in one direction, without wrapping; findText decides on a second pass. A candidate
// refused by the whole-word rule moves the search on by one character, not by the pattern's
// length, so an overlapping candidate is still tried.
TextMatch findOnce(QStringView text, QStringView pattern, qsizetype from,
                   const SearchOptions &options)
{
    const Qt::CaseSensitivity cs = sensitivity(options);
    if (!options.backward) {
        for (qsizetype at = text.indexOf(pattern, std::max<qsizetype>(from, 0), cs); at >= 0;
             at = text.indexOf(pattern, at + 1, cs)) {
            if (!options.wholeWord || wholeWordAt(text, at, pattern.size()))
                return {at, pattern.size()};
        }
        return {};
    }
    // Backward: the match must end at or before `from`.
    qsizetype last = from - pattern.size();
    // QStringView::lastIndexOf counts a negative start from the end of the text. With `from` 2 and
    // a pattern of 3 characters `last` is -1, and without this return the search would begin at
    // the wrong end.
    if (last < 0)
        return {};
    // At 0 the loop must stop by itself: passing at - 1 would hand -1 to lastIndexOf and start
    // again from the end.
    for (qsizetype at = text.lastIndexOf(pattern, last, cs); at >= 0;
         at = at > 0 ? text.lastIndexOf(pattern, at - 1, cs) : -1) {
        if (!options.wholeWord || wholeWordAt(text, at, pattern.size()))
            return {at, pattern.size()};
    }
    return {};
}

} // namespace

TextMatch findText(QStringView text, QStringView pattern, qsizetype from,
                   const SearchOptions &options)
{
    if (pattern.isEmpty())
        return {};
    from = std::clamp<qsizetype>(from, 0, text.size());
    TextMatch match = findOnce(text, pattern, from, options);
    // The second pass covers the whole text, not just the part left out, so it also finds a match
    // that lies across `from`, or the one already selected when there is no other.
    if (!match.found() && options.wrap)
        match = findOnce(text, pattern, options.backward ? text.size() : 0, options);
    return match;
}

bool isMatchAt(QStringView text, QStringView pattern, qsizetype start, const SearchOptions &options)
{
    // The bounds come first because mid() would cut the piece short at the end of the text.
    if (pattern.isEmpty() || start < 0 || start + pattern.size() > text.size())
        return false;
    if (text.mid(start, pattern.size()).compare(pattern, sensitivity(options)) != 0)
        return false;
    return !options.wholeWord || wholeWordAt(text, start, pattern.size());
}

QString DocumentSearch::text() const
{
    return m_document.toRawText();
}

QTextCursor DocumentSearch::find(const QTextCursor &from, const QString &pattern,
                                 const SearchOptions &options) const
{
    // Starting from the far edge of the selection keeps the current match from being found again
    // at once.
    const qsizetype start = options.backward ? from.selectionStart() : from.selectionEnd();
    const TextMatch match = findText(text(), pattern, start, options);
    if (!match.found())
        return {};
    QTextCursor cursor(&m_document);
    cursor.setPosition(int(match.start));
    cursor.setPosition(int(match.start + match.length), QTextCursor::KeepAnchor);
    return cursor;
}

// Moves the caller's cursor `at`. A selection that is no match under these options is left alone
// and the call is then a plain find. After insertText the cursor stands behind the new text, so a
// forward search does not begin inside the replacement.
QTextCursor DocumentSearch::replace(QTextCursor &at, const QString &pattern,
                                    const QString &replacement, const SearchOptions &options)
{
    if (at.hasSelection()
        && at.selectionEnd() - at.selectionStart() == pattern.size()
        && isMatchAt(text(), pattern, at.selectionStart(), options)) {
        at.insertText(replacement);
        // Backward, the search goes on before what was just put in.
        if (options.backward)
            at.setPosition(at.position() - int(replacement.size()));
    }
    return find(at, pattern, options);
}

int DocumentSearch::replaceAll(const QString &pattern, const QString &replacement,
                               const SearchOptions &options)
{
    if (pattern.isEmpty())
        return 0;
    SearchOptions forward = options;
    forward.backward = false;
    forward.wrap = false;
    const QString all = text();
    QTextCursor cursor(&m_document);
    int count = 0;
    // Replacing from the end keeps the positions found before valid.
    QList<TextMatch> matches;
    // Going on from the end of each match makes them non-overlapping: "aa" in "aaaa" gives 0 and
    // 2. Wrapping is off, or this loop would not end.
    for (TextMatch m = findText(all, pattern, 0, forward); m.found();
         m = findText(all, pattern, m.start + m.length, forward))
        matches.append(m);
    for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
        // The edit block opens with the first replacement, so a search without matches leaves no
        // undo step.
        if (count == 0)
            cursor.beginEditBlock();
        cursor.setPosition(int(it->start));
        cursor.setPosition(int(it->start + it->length), QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
        ++count;
    }
    if (count > 0)
        cursor.endEditBlock();
    return count;
}

} // namespace quillon
