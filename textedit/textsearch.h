// SPDX-License-Identifier: Apache-2.0
// Find and replace over a text document, without a window: the find bar
// only hands its fields to these functions and shows what they return.
#pragma once

#include <QString>
#include <QStringView>
#include <QTextCursor>

class QTextDocument;

namespace quillon {

// Letters, digits and the underscore: what a whole-word search and the
// highlighter's identifiers both take to be part of a word.
inline bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

struct SearchOptions
{
    bool matchCase = false;
    // A match may not be part of a longer name: letters, digits and _ on
    // either side of it rule it out.
    bool wholeWord = false;
    bool backward = false;
    // Past the end (or before the start) the search goes on from the other
    // end of the text.
    bool wrap = true;
};

struct TextMatch
{
    qsizetype start = -1;
    qsizetype length = 0;
    bool found() const { return start >= 0; }
};

// The next match of `pattern` in `text` starting at `from` (forward: at or
// after it; backward: ending at or before it). Nothing for an empty pattern.
TextMatch findText(QStringView text, QStringView pattern, qsizetype from,
                   const SearchOptions &options);

// Whether the text at `start` is a match of `pattern`, with the options' case
// and word rules.
bool isMatchAt(QStringView text, QStringView pattern, qsizetype start, const SearchOptions &options);

// On a document, with the editor's cursor. Every change is one undo step.
class DocumentSearch
{
public:
    explicit DocumentSearch(QTextDocument &document) : m_document(document) {}

    // The match after the cursor's selection (or before it, backward),
    // selected; a null cursor when there is none.
    QTextCursor find(const QTextCursor &from, const QString &pattern,
                     const SearchOptions &options) const;
    // Replaces the cursor's selection when it is a match, then finds the
    // next one. Returns the next match, or a null cursor.
    QTextCursor replace(QTextCursor &at, const QString &pattern, const QString &replacement,
                        const SearchOptions &options);
    // Replaces every match in the document, as one undo step. Returns how many.
    int replaceAll(const QString &pattern, const QString &replacement,
                   const SearchOptions &options);

private:
    QString text() const;

    QTextDocument &m_document;
};

} // namespace quillon
