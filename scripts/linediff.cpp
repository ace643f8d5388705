// Line differences: the shared line matcher, then hunks paired up.
#include "scripts/linediff.h"

#include "textedit/linematch.h"

#include <algorithm>
#include <vector>

namespace quillon {

namespace {

// Compares two texts line by line in stages. Each text is cut into lines that keep their ends, the
// matcher's pairs are spread out into a flat list of keep, remove and add steps, and the
// constructor walks that list with one index into each text to build the rows. The counts, the
// summary and the unified form are all read from those rows, which do not change after
// construction.
enum class Op { Keep, Remove, Add };

QString withoutEnd(const QString &line)
{
    // CR LF has to be tested before LF: the other way round, "x\r\n" would lose only its line
    // feed, and its text would no longer equal that of "x\n" when the two are paired.
    if (line.endsWith(QLatin1String("\r\n")))
        return line.chopped(2);
    if (line.endsWith(QLatin1Char('\n')))
        return line.chopped(1);
    return line;
}

// The shortest edit script turning a into b, lines compared with their
// ends.
std::vector<Op> editScript(const QStringList &a, const QStringList &b)
{
    const auto same = [&](int i, int j) { return a[i] == b[j]; };
    std::vector<Op> ops;
    int i = 0, j = 0;
    const auto gapTo = [&](int oldLine, int newLine) {
        // Removed lines before added ones, as the hunks below expect.
        for (; i < oldLine; ++i)
            ops.push_back(Op::Remove);
        for (; j < newLine; ++j)
            ops.push_back(Op::Add);
    };
    // The pairs must rise in both texts, since i and j only move forward. Old A B C against new A
    // X C gives the pairs (0,0) and (2,2), hence Keep, Remove, Add, Keep.
    for (const LinePair &pair : matchLineSequences(int(a.size()), int(b.size()), same)) {
        gapTo(pair.oldLine, pair.newLine);
        ops.push_back(Op::Keep);
        ++i;
        ++j;
    }
    // The lines after the last pair; with no pair at all, that is the whole of both texts.
    gapTo(int(a.size()), int(b.size()));
    return ops;
}

} // namespace

QStringList LineDiff::splitKeepingEnds(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype end = lf < 0 ? text.size() : lf + 1;
        lines << text.mid(start, end - start);
        start = end;
    }
    return lines;
}

LineDiff::LineDiff(const QString &oldText, const QString &newText)
{
    const QStringList a = splitKeepingEnds(oldText);
    const QStringList b = splitKeepingEnds(newText);
    const std::vector<Op> ops = editScript(a, b);

    // i and j are the next unused lines of a and b. Keep advances both, Remove only i and Add only
    // j, so they stay in step with the script.
    int i = 0, j = 0;
    size_t at = 0;
    while (at < ops.size()) {
        if (ops[at] == Op::Keep) {
            m_rows.append({DiffRow::Kind::Same, i, j, withoutEnd(a[i]), withoutEnd(b[j]), false});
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
        // Three removed lines against one added give one Changed row and two Removed rows. What is
        // left over is on one side only, so a hunk never yields both Removed and Added rows.
        const qsizetype pairs = std::min(removedLines.size(), addedLines.size());
        for (qsizetype p = 0; p < pairs; ++p) {
            const int o = removedLines[p], n = addedLines[p];
            const QString oldLine = withoutEnd(a[o]), newLine = withoutEnd(b[n]);
            m_rows.append({DiffRow::Kind::Changed, o, n, oldLine, newLine, oldLine == newLine});
        }
        for (qsizetype p = pairs; p < removedLines.size(); ++p)
            m_rows.append({DiffRow::Kind::Removed, removedLines[p], -1,
                           withoutEnd(a[removedLines[p]]), QString(), false});
        for (qsizetype p = pairs; p < addedLines.size(); ++p)
            m_rows.append({DiffRow::Kind::Added, -1, addedLines[p], QString(),
                           withoutEnd(b[addedLines[p]]), false});
    }
}

int LineDiff::count(DiffRow::Kind kind) const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(),
                             [kind](const DiffRow &r) { return r.kind == kind; }));
}

bool LineDiff::identical() const
{
    // Two empty texts have no rows and count as identical. A difference in line ends alone makes a
    // Changed row, so it does not.
    return count(DiffRow::Kind::Same) == m_rows.size();
}

int LineDiff::added() const { return count(DiffRow::Kind::Added); }
int LineDiff::removed() const { return count(DiffRow::Kind::Removed); }
int LineDiff::changed() const { return count(DiffRow::Kind::Changed); }

QString LineDiff::summary() const
{
    // Past this test at least one row is not Same, so at least one count below is not zero and the
    // joined text is never empty.
    if (identical())
        return QStringLiteral("identical");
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
            // When lineEndOnly is set these two lines read alike, because the row texts carry no
            // line ends.
            out << QStringLiteral("- ") + r.oldText << QStringLiteral("+ ") + r.newText;
            break;
        }
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace quillon
