// SPDX-License-Identifier: Apache-2.0
// The one line matcher behind both the history window's differences and the
// line ends a save keeps: E. W. Myers, "An O(ND) Difference Algorithm and Its
// Variations" (Algorithmica 1, 1986), over whole lines. What a line is and
// when two lines are the same is the caller's: the differences compare lines
// with their ends, the save compares them without.
#pragma once

#include <functional>
#include <vector>

namespace quillon {

struct LinePair
{
    int oldLine = 0;
    int newLine = 0;

    bool operator==(const LinePair &) const = default;
};

// No cap on the differences searched.
constexpr int kUnlimitedDifferences = -1;
// How many differences the search keeps its trace for (memory growing with
// their square) before it cuts the texts in two instead.
constexpr int kTracedDifferences = 2000;

// The lines of an old sequence (oldCount lines) and a new one (newCount
// lines) that a shortest edit script keeps, as pairs ascending in both.
// same(i, j) says whether old line i equals new line j. The common head and
// tail are matched without searching, since most edits are local. The search
// keeps a row per difference, so memory grows with the square of the
// differences: given a maxDifferences of 0 or more, a middle that needs more
// is left wholly unmatched (every line in it removed or added). Without a
// cap, a middle that needs more than `tracedDifferences` is cut in two at
// the middle of a shortest path first, so memory stays bounded. `shortest`,
// when given, says whether the pairs are those of a shortest edit script,
// which they are unless the cap left the middle unmatched.
std::vector<LinePair> matchLineSequences(int oldCount, int newCount,
                                         const std::function<bool(int, int)> &same,
                                         int maxDifferences = kUnlimitedDifferences,
                                         bool *shortest = nullptr,
                                         int tracedDifferences = kTracedDifferences);

} // namespace quillon
