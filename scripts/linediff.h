// Line differences between two script texts, for the history window: the
// shortest edit script over whole lines (textedit/linematch.h), then each
// run of removed lines followed by added lines paired up as changed lines.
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

class LineDiff
{
public:
    LineDiff(const QString &oldText, const QString &newText);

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
    int count(DiffRow::Kind kind) const;
    QList<DiffRow> m_rows;
};

} // namespace quillon
