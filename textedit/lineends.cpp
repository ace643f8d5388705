// Restoring line ends: split both texts into lines, match the unchanged ones
// by a Myers shortest edit script, and rejoin with the ends the matches had.
#include "textedit/lineends.h"

#include <algorithm>

namespace quillon {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kLf = QStringLiteral("\n");
const QString kCr = QStringLiteral("\r");

// Beyond this many differing lines between what the pane loaded and what it
// holds (a whole text pasted over another), the rest counts as changed: the
// search's memory grows with the square of the differences.
constexpr int kMaxDifferences = 2000;

struct Line
{
    QStringView text;
    QStringView end; // empty for the last line
};

std::vector<Line> splitLines(QStringView text)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        const qsizetype endLength =
            c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')
                ? 2
                : 1;
        lines.push_back({text.mid(start, i - start), text.mid(i, endLength)});
        i += endLength - 1;
        start = i + 1;
    }
    lines.push_back({text.mid(start), QStringView()});
    return lines;
}

// Fills match[b] = a for the lines of `b` found unchanged in `a`, within the
// ranges [a0, a1) and [b0, b1).
void myersMatch(const std::vector<Line> &a, qsizetype a0, qsizetype a1,
                const std::vector<Line> &b, qsizetype b0, qsizetype b1, std::vector<int> &match)
{
    const int n = int(a1 - a0);
    const int m = int(b1 - b0);
    const int most = std::min(n + m, kMaxDifferences);
    const auto same = [&](int x, int y) { return a[a0 + x].text == b[b0 + y].text; };

    // v[k] is the furthest x reached on diagonal k = x - y; trace[d] keeps
    // the diagonals -d..d after d differences, for walking back.
    const int offset = most + 1;
    std::vector<int> v(2 * size_t(most) + 3, 0);
    std::vector<std::vector<int>> trace;
    int found = -1;
    for (int d = 0; d <= most && found < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]))
                        ? v[offset + k + 1]
                        : v[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && same(x, y)) {
                ++x;
                ++y;
            }
            v[offset + k] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
        if (found < 0)
            trace.emplace_back(v.begin() + offset - d, v.begin() + offset + d + 1);
    }
    if (found < 0)
        return;

    int x = n;
    int y = m;
    for (int d = found; d > 0; --d) {
        const std::vector<int> &before = trace[d - 1]; // diagonals -(d-1)..d-1
        const auto at = [&](int k) { return before[k + d - 1]; };
        const int k = x - y;
        const int prevK = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? k + 1 : k - 1;
        const int prevX = at(prevK);
        const int prevY = prevX - prevK;
        const int snakeX = prevK == k + 1 ? prevX : prevX + 1;
        while (x > snakeX) {
            --x;
            --y;
            match[b0 + y] = int(a0 + x);
        }
        x = prevX;
        y = prevY;
    }
    while (x > 0 && y > 0) {
        --x;
        --y;
        match[b0 + y] = int(a0 + x);
    }
}

std::vector<int> matchSplit(const std::vector<Line> &a, const std::vector<Line> &b)
{
    std::vector<int> match(b.size(), -1);
    // Edits are mostly local: the common head and tail need no search.
    qsizetype head = 0;
    while (head < qsizetype(a.size()) && head < qsizetype(b.size())
           && a[head].text == b[head].text) {
        match[head] = int(head);
        ++head;
    }
    qsizetype tail = 0;
    while (tail < qsizetype(a.size()) - head && tail < qsizetype(b.size()) - head
           && a[a.size() - 1 - tail].text == b[b.size() - 1 - tail].text) {
        match[b.size() - 1 - tail] = int(a.size() - 1 - tail);
        ++tail;
    }
    myersMatch(a, head, qsizetype(a.size()) - tail, b, head, qsizetype(b.size()) - tail, match);
    return match;
}

} // namespace

QString dominantLineEnd(QStringView text)
{
    qsizetype crLf = 0;
    qsizetype lf = 0;
    qsizetype cr = 0;
    for (const Line &line : splitLines(text)) {
        if (line.end == kCrLf)
            ++crLf;
        else if (line.end == kLf)
            ++lf;
        else if (line.end == kCr)
            ++cr;
    }
    if (crLf > 0 && crLf >= lf && crLf >= cr)
        return kCrLf;
    if (cr > lf)
        return kCr;
    return kLf;
}

std::vector<int> matchLines(QStringView loaded, QStringView edited)
{
    return matchSplit(splitLines(loaded), splitLines(edited));
}

QString restoreLineEnds(QStringView loaded, QStringView edited)
{
    const std::vector<Line> before = splitLines(loaded);
    const std::vector<Line> after = splitLines(edited);
    const std::vector<int> match = matchSplit(before, after);
    const QString dominant = dominantLineEnd(loaded);

    QString text;
    text.reserve(edited.size() + edited.size() / 16);
    for (size_t i = 0; i < after.size(); ++i) {
        text += after[i].text;
        if (i + 1 == after.size())
            break;
        // The last loaded line had no end: one after it now is the user's.
        const int from = match[i];
        text += from >= 0 && !before[size_t(from)].end.isEmpty() ? before[size_t(from)].end
                                                                 : QStringView(dominant);
    }
    return text;
}

} // namespace quillon
