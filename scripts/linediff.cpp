// Line differences by Myers' algorithm.
#include "scripts/linediff.h"

#include <algorithm>
#include <vector>

namespace quillon {

namespace {

enum class Op { Keep, Remove, Add };

QString withoutEnd(const QString &line)
{
    if (line.endsWith(QLatin1String("\r\n")))
        return line.chopped(2);
    if (line.endsWith(QLatin1Char('\n')))
        return line.chopped(1);
    return line;
}

// The shortest edit script turning a into b. The greedy forward search
// records, for each number d of edits, the furthest point reached on every
// diagonal k = x - y; the path is then read back from the end. Only the
// part between the common first and last lines is searched, so the usual
// small change to a long script costs little; the recorded rows grow with
// the square of the number of edits.
std::vector<Op> editScript(const QStringList &a, const QStringList &b)
{
    const int n = int(a.size()), m = int(b.size());
    int prefix = 0;
    while (prefix < n && prefix < m && a[prefix] == b[prefix])
        ++prefix;
    int suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix && a[n - 1 - suffix] == b[m - 1 - suffix])
        ++suffix;
    const int N = n - prefix - suffix, M = m - prefix - suffix;
    const auto A = [&](int i) -> const QString & { return a[prefix + i]; };
    const auto B = [&](int j) -> const QString & { return b[prefix + j]; };

    const int max = N + M;
    std::vector<std::vector<int>> trace; // trace[d][k + d]: x reached on diagonal k after d edits
    std::vector<int> v(size_t(2 * max + 3), 0);
    const int offset = max + 1;
    int found = -1;
    for (int d = 0; d <= max && found < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            int x;
            if (k == -d || (k != d && v[size_t(offset + k - 1)] < v[size_t(offset + k + 1)]))
                x = v[size_t(offset + k + 1)]; // down: an added line
            else
                x = v[size_t(offset + k - 1)] + 1; // right: a removed line
            int y = x - k;
            while (x < N && y < M && A(x) == B(y)) {
                ++x;
                ++y;
            }
            v[size_t(offset + k)] = x;
            if (x >= N && y >= M)
                found = d;
        }
        trace.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
    }

    std::vector<Op> middle;
    int x = N, y = M;
    for (int d = found; d > 0; --d) {
        const std::vector<int> &prev = trace[size_t(d - 1)]; // diagonals -(d-1)..d-1
        const auto at = [&](int k) { return prev[size_t(k + d - 1)]; };
        const int k = x - y;
        const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
        const int prevK = down ? k + 1 : k - 1;
        const int prevX = at(prevK);
        const int prevY = prevX - prevK;
        while (x > (down ? prevX : prevX + 1) && y > (down ? prevY + 1 : prevY)) {
            middle.push_back(Op::Keep);
            --x;
            --y;
        }
        middle.push_back(down ? Op::Add : Op::Remove);
        x = prevX;
        y = prevY;
    }
    while (x > 0 && y > 0) {
        middle.push_back(Op::Keep);
        --x;
        --y;
    }
    std::reverse(middle.begin(), middle.end());

    std::vector<Op> ops(size_t(prefix), Op::Keep);
    ops.insert(ops.end(), middle.begin(), middle.end());
    ops.insert(ops.end(), size_t(suffix), Op::Keep);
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
    return count(DiffRow::Kind::Same) == m_rows.size();
}

int LineDiff::added() const { return count(DiffRow::Kind::Added); }
int LineDiff::removed() const { return count(DiffRow::Kind::Removed); }
int LineDiff::changed() const { return count(DiffRow::Kind::Changed); }

QString LineDiff::summary() const
{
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
            out << QStringLiteral("- ") + r.oldText << QStringLiteral("+ ") + r.newText;
            break;
        }
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace quillon
