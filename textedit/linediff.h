// SPDX-License-Identifier: Apache-2.0
// Line differences between two script texts, for the history window and
// the summaries of planned script changes: the shortest edit script over
// whole lines (textedit/linematch.h), then each run of removed lines
// followed by added lines paired up as changed lines.
//
// Lines end where the save's line-end matching says (textedit/lineends.h):
// at CR LF, LF or a lone CR. They are compared with their line ends: a line
// that differs only by its end (CR LF against LF, say) is a changed line,
// flagged as such, since the store keeps the text byte for byte.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quillon {

struct DiffRow
{
    enum class Kind { Same, Removed, Added, Changed };
    Kind kind = Kind::Same;
    int oldLine = -1; // 0-based line of the old text, -1 for an added line
    int newLine = -1; // 0-based line of the new text, -1 for a removed line
    QString oldText;  // without its line end
    QString newText;
    bool lineEndOnly = false; // a changed line whose text is the same

    bool operator==(const DiffRow &) const = default;
};

// What a summary says when the differences go past the search's cap.
inline const QString kSummaryPastCap = QStringLiteral("more than %1 lines differ");

class LineDiff
{
public:
    LineDiff(const QString &oldText, const QString &newText);

    // summary() at a bounded cost: the search stops past `maxDifferences`
    // removed and added lines (a changed line counts as both). Within the
    // cap it is the exact summary; past it, "more than N lines differ" with
    // N half the cap, which the exact differences always bear out, since
    // each of their rows stands for at most two of those lines.
    static QString summaryWithin(const QString &oldText, const QString &newText,
                                 int maxDifferences);

    // Side by side: one row per line pair, in order.
    const QList<DiffRow> &rows() const { return m_rows; }
    bool identical() const;
    int added() const;   // added lines, changed ones not counted
    int removed() const;
    int changed() const;
    // "identical", or counts such as "2 changed, 1 added, 3 removed".
    QString summary() const;
    // Unified form: "  " same, "- " removed, "+ " added; a changed line
    // gives its "- " line and then its "+ " line. Lines joined by "\n".
    QString unified() const;

    // The text split into lines, each keeping its line end ("\r\n", "\n",
    // "\r", or none for the last); an empty text has no lines.
    static QStringList splitKeepingEnds(const QString &text);

private:
    // No rows at all when the differences go past the cap.
    LineDiff(const QString &oldText, const QString &newText, int maxDifferences);
    int count(DiffRow::Kind kind) const;
    QList<DiffRow> m_rows;
    int m_pastCap = -1; // the cap the differences went past, or -1
};

} // namespace quillon
