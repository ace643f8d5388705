// SPDX-License-Identifier: Apache-2.0
// Line differences: the shared line matcher, then hunks paired up.
#include "textedit/linediff.h"

#include "textedit/lineends.h"
#include "textedit/linematch.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace quillon {

namespace {

// Turns two texts into side-by-side rows, and gives counts, a summary and a unified form from
// those rows. The private constructor does the work: it splits both texts, gets a script of kept,
// removed and added lines, and walks it once to fill m_rows. A search that goes past its cap
// leaves m_rows empty and sets m_pastCap instead, so summary() looks at that first.
enum class Op { Keep, Remove, Add };

// The lines as the save splits them, less the empty line after a final
// line end: "a\n" is one line, and an empty text has none.
std::vector<TextLine> linesOf(QStringView text)
{
    std::vector<TextLine> lines = splitLines(text);
    // splitLines gives at least one line even for an empty text, so back() is valid. Only one line
    // is dropped: "a\n\n" splits into "a", "" and "", and keeps two.
    if (lines.back().text.isEmpty())
        lines.pop_back();
    return lines;
}

// The shortest edit script turning a into b, lines compared with their
// ends; nothing when it needs more than maxDifferences.
std::optional<std::vector<Op>> editScript(const std::vector<TextLine> &a,
                                          const std::vector<TextLine> &b, int maxDifferences)
{
    const auto same = [&](int i, int j) {
        const TextLine &x = a[size_t(i)], &y = b[size_t(j)];
        return x.text == y.text && x.end == y.end;
    };
    std::vector<Op> ops;
    int i = 0, j = 0;
    // i and j are the next old and new lines not yet in the script. A first kept pair (2, 1) gives
    // Remove, Remove, Add, then its Keep.
    const auto gapTo = [&](int oldLine, int newLine) {
        // Removed lines before added ones, as the hunks below expect.
        for (; i < oldLine; ++i)
            ops.push_back(Op::Remove);
        for (; j < newLine; ++j)
            ops.push_back(Op::Add);
    };
    bool shortest = true;
    const std::vector<LinePair> kept =
        matchLineSequences(int(a.size()), int(b.size()), same, maxDifferences, &shortest);
    // Past the cap the matcher still returns the common head and tail, but their script would not
    // be the shortest, so it is dropped whole.
    if (!shortest)
        return std::nullopt;
    for (const LinePair &pair : kept) {
        gapTo(pair.oldLine, pair.newLine);
        ops.push_back(Op::Keep);
        ++i;
        ++j;
    }
    // Lines after the last kept pair, or all lines when none was kept.
    gapTo(int(a.size()), int(b.size()));
    return ops;
}

} // namespace

// Joining the result gives back the text exactly, since the one line dropped is empty and has no
// end.
QStringList LineDiff::splitKeepingEnds(const QString &text)
{
    QStringList lines;
    for (const TextLine &line : linesOf(text))
        lines << line.text.toString().append(line.end);
    return lines;
}

// Without a cap a script is always found, so m_pastCap stays -1.
LineDiff::LineDiff(const QString &oldText, const QString &newText)
    : LineDiff(oldText, newText, kUnlimitedDifferences)
{
}

QString LineDiff::summaryWithin(const QString &oldText, const QString &newText,
                                int maxDifferences)
{
    return LineDiff(oldText, newText, maxDifferences).summary();
}

LineDiff::LineDiff(const QString &oldText, const QString &newText, int maxDifferences)
{
    const std::vector<TextLine> a = linesOf(oldText);
    const std::vector<TextLine> b = linesOf(newText);
    const auto text = [](const std::vector<TextLine> &lines, int line) {
        return lines[size_t(line)].text.toString();
    };
    const std::optional<std::vector<Op>> script = editScript(a, b, maxDifferences);
    if (!script) {
        // Never negative here, as only a cap of 0 or more can fail; summary() relies on that.
        m_pastCap = maxDifferences;
        return;
    }
    const std::vector<Op> &ops = *script;

    int i = 0, j = 0;
    size_t at = 0;
    while (at < ops.size()) {
        if (ops[at] == Op::Keep) {
            m_rows.append({DiffRow::Kind::Same, i, j, text(a, i), text(b, j), false});
            ++i;
            ++j;
            ++at;
            continue;
        }
        // One hunk: its removed and its added lines, paired in order.
        QList<int> removedLines, addedLines;
        for (; at < ops.size() && ops[at] != Op::Keep; ++at) {
            if (ops[at] == Op::Remove)
                removedLines << i++;
            else
                addedLines << j++;
        }
        const qsizetype pairs = std::min(removedLines.size(), addedLines.size());
        for (qsizetype p = 0; p < pairs; ++p) {
            const int o = removedLines[p], n = addedLines[p];
            const QString oldLine = text(a, o), newLine = text(b, n);
            // Equal texts here mean that only the ends differ: a shortest script would have kept a
            // line equal in both.
            m_rows.append({DiffRow::Kind::Changed, o, n, oldLine, newLine, oldLine == newLine});
        }
        for (qsizetype p = pairs; p < removedLines.size(); ++p)
            m_rows.append({DiffRow::Kind::Removed, removedLines[p], -1,
                           text(a, removedLines[p]), QString(), false});
        for (qsizetype p = pairs; p < addedLines.size(); ++p)
            m_rows.append({DiffRow::Kind::Added, -1, addedLines[p], QString(),
                           text(b, addedLines[p]), false});
    }
}

int LineDiff::count(DiffRow::Kind kind) const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(),
                             [kind](const DiffRow &r) { return r.kind == kind; }));
}

bool LineDiff::identical() const
{
    // Also true with no rows, as for two empty texts.
    return count(DiffRow::Kind::Same) == m_rows.size();
}

int LineDiff::added() const { return count(DiffRow::Kind::Added); }
int LineDiff::removed() const { return count(DiffRow::Kind::Removed); }
int LineDiff::changed() const { return count(DiffRow::Kind::Changed); }

QString LineDiff::summary() const
{
    // Halved because a changed row uses up two differences: past a cap of 5 there are at least 6,
    // so at least 3 rows, and "more than 2" holds.
    if (m_pastCap >= 0)
        return kSummaryPastCap.arg(m_pastCap / 2);
    if (identical())
        return QStringLiteral("identical");
    // Zero counts are left out; some row is not Same here, so at least one part is added.
    QStringList parts;
    if (const int n = changed())
        parts << QStringLiteral("%1 changed").arg(n);
    if (const int n = added())
        parts << QStringLiteral("%1 added").arg(n);
    if (const int n = removed())
        parts << QStringLiteral("%1 removed").arg(n);
    return parts.join(QStringLiteral(", "));
}

QString LineDiff::unified() const
{
    QStringList out;
    for (const DiffRow &r : m_rows) {
        switch (r.kind) {
        case DiffRow::Kind::Same: out << QStringLiteral("  ") + r.oldText; break;
        case DiffRow::Kind::Removed: out << QStringLiteral("- ") + r.oldText; break;
        case DiffRow::Kind::Added: out << QStringLiteral("+ ") + r.newText; break;
        case DiffRow::Kind::Changed:
            // A row with lineEndOnly set shows the same text twice, as line ends are not in the
            // rows.
            out << QStringLiteral("- ") + r.oldText << QStringLiteral("+ ") + r.newText;
            break;
        }
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace quillon
