// SPDX-License-Identifier: Apache-2.0
// Myers' greedy forward search with its trace, then the path read back; a
// middle that needs more differences than the trace may hold is first cut
// in two at the middle of a shortest path (Myers' linear-space bisection),
// so that memory stays bounded whatever the two texts.
#include "textedit/linematch.h"

#include <algorithm>

namespace quillon {

namespace {

// Appends to `pairs` (in descending order) the lines kept between old lines
// [a0, a0 + n) and new lines [b0, b0 + m); returns false, adding nothing,
// when more than `most` differences would be needed.
bool matchMiddle(int a0, int n, int b0, int m, const std::function<bool(int, int)> &same,
                 int most, std::vector<LinePair> &pairs)
{
    // v[k] is the furthest x reached on diagonal k = x - y; trace[d] keeps
    // the diagonals -d..d after d differences, for walking back.
    const int offset = most + 1;
    std::vector<int> v(2 * size_t(most) + 3, 0);
    std::vector<std::vector<int>> trace;
    int found = -1;
    for (int d = 0; d <= most && found < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            // Down (an added line) or right (a removed line).
            int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]))
                        ? v[offset + k + 1]
                        : v[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && same(a0 + x, b0 + y)) {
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
        return false;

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
            pairs.push_back({a0 + x, b0 + y});
        }
        x = prevX;
        y = prevY;
    }
    while (x > 0 && y > 0) {
        --x;
        --y;
        pairs.push_back({a0 + x, b0 + y});
    }
    return true;
}

// A point on a shortest path from (0, 0) to (n, m) about half-way along it,
// found by searching from both ends at once; the search keeps no trace.
// Only for middles that need more than one difference and whose first and
// last lines differ, where the point is never an end.
std::pair<int, int> bisect(int a0, int n, int b0, int m,
                           const std::function<bool(int, int)> &same)
{
    const int maxD = (n + m + 1) / 2;
    const int offset = maxD + 1;
    const int length = 2 * maxD + 3;
    // forward[k]: the furthest x on diagonal k = x - y from the start;
    // backward[k]: the same from the end, in reversed coordinates.
    std::vector<int> forward(size_t(length), -1);
    std::vector<int> backward(size_t(length), -1);
    forward[size_t(offset + 1)] = 0;
    backward[size_t(offset + 1)] = 0;
    const int delta = n - m;
    const bool odd = (delta % 2) != 0;
    // Diagonals that have left the grid are not searched again.
    int fStart = 0, fEnd = 0, bStart = 0, bEnd = 0;
    for (int d = 0; d <= maxD; ++d) {
        for (int k = -d + fStart; k <= d - fEnd; k += 2) {
            const size_t at = size_t(offset + k);
            int x = (k == -d || (k != d && forward[at - 1] < forward[at + 1])) ? forward[at + 1]
                                                                                : forward[at - 1] + 1;
            int y = x - k;
            while (x < n && y < m && same(a0 + x, b0 + y)) {
                ++x;
                ++y;
            }
            forward[at] = x;
            if (x > n) {
                fEnd += 2;
            } else if (y > m) {
                fStart += 2;
            } else if (odd) {
                const int other = offset + delta - k;
                if (other >= 0 && other < length && backward[size_t(other)] != -1
                    && x >= n - backward[size_t(other)])
                    return {x, y};
            }
        }
        for (int k = -d + bStart; k <= d - bEnd; k += 2) {
            const size_t at = size_t(offset + k);
            int x = (k == -d || (k != d && backward[at - 1] < backward[at + 1]))
                        ? backward[at + 1]
                        : backward[at - 1] + 1;
            int y = x - k;
            while (x < n && y < m && same(a0 + n - 1 - x, b0 + m - 1 - y)) {
                ++x;
                ++y;
            }
            backward[at] = x;
            if (x > n) {
                bEnd += 2;
            } else if (y > m) {
                bStart += 2;
            } else if (!odd) {
                const int other = offset + delta - k;
                if (other >= 0 && other < length && forward[size_t(other)] != -1) {
                    const int fx = forward[size_t(other)];
                    const int fy = fx - (other - offset);
                    if (fx >= n - x)
                        return {fx, fy};
                }
            }
        }
    }
    return {n, 0}; // not reached: the two searches meet by d = maxD
}

// Appends to `pairs` (in descending order) the lines kept between old lines
// [a0, a0 + n) and new lines [b0, b0 + m): the common head and tail, then
// the middle. With `most` of 0 or more, a middle that needs more is left
// unmatched and false returned; with kUnlimitedDifferences the middle is
// always matched, cut in two while it needs more than `traced`.
bool matchRange(int a0, int n, int b0, int m, const std::function<bool(int, int)> &same,
                int most, int traced, std::vector<LinePair> &pairs)
{
    int head = 0;
    while (head < n && head < m && same(a0 + head, b0 + head))
        ++head;
    int tail = 0;
    while (tail < n - head && tail < m - head && same(a0 + n - 1 - tail, b0 + m - 1 - tail))
        ++tail;
    for (int t = 0; t < tail; ++t)
        pairs.push_back({a0 + n - 1 - t, b0 + m - 1 - t});

    const int a1 = a0 + head;
    const int b1 = b0 + head;
    const int n1 = n - head - tail;
    const int m1 = m - head - tail;
    bool found = true;
    if (most >= 0) {
        found = matchMiddle(a1, n1, b1, m1, same, std::min(n1 + m1, most), pairs);
    } else if (!matchMiddle(a1, n1, b1, m1, same, std::min(n1 + m1, std::max(traced, 1)),
                            pairs)) {
        const auto [x, y] = bisect(a1, n1, b1, m1, same);
        matchRange(a1 + x, n1 - x, b1 + y, m1 - y, same, most, traced, pairs);
        matchRange(a1, x, b1, y, same, most, traced, pairs);
    }
    for (int h = head - 1; h >= 0; --h)
        pairs.push_back({a0 + h, b0 + h});
    return found;
}

} // namespace

std::vector<LinePair> matchLineSequences(int oldCount, int newCount,
                                         const std::function<bool(int, int)> &same,
                                         int maxDifferences, bool *shortest,
                                         int tracedDifferences)
{
    // Built back to front, as the search reads its path back.
    std::vector<LinePair> pairs;
    pairs.reserve(size_t(std::min(oldCount, newCount)));
    const bool found = matchRange(0, oldCount, 0, newCount, same, maxDifferences,
                                  tracedDifferences, pairs);
    if (shortest)
        *shortest = found;
    std::reverse(pairs.begin(), pairs.end());
    return pairs;
}

} // namespace quillon
