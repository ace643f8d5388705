// Myers' greedy forward search with its trace, then the path read back.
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

} // namespace

std::vector<LinePair> matchLineSequences(int oldCount, int newCount,
                                         const std::function<bool(int, int)> &same,
                                         int maxDifferences, bool *shortest)
{
    int head = 0;
    while (head < oldCount && head < newCount && same(head, head))
        ++head;
    int tail = 0;
    while (tail < oldCount - head && tail < newCount - head
           && same(oldCount - 1 - tail, newCount - 1 - tail))
        ++tail;

    const int n = oldCount - head - tail;
    const int m = newCount - head - tail;
    const int most = maxDifferences < 0 ? n + m : std::min(n + m, maxDifferences);

    // Built back to front, as the search reads its path back.
    std::vector<LinePair> pairs;
    pairs.reserve(size_t(std::min(oldCount, newCount)));
    for (int t = 0; t < tail; ++t)
        pairs.push_back({oldCount - 1 - t, newCount - 1 - t});
    const bool found = matchMiddle(head, n, head, m, same, most, pairs);
    if (shortest)
        *shortest = found;
    for (int h = head - 1; h >= 0; --h)
        pairs.push_back({h, h});
    std::reverse(pairs.begin(), pairs.end());
    return pairs;
}

} // namespace quillon
