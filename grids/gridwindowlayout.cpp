// SPDX-License-Identifier: Apache-2.0
// The grid windows' resize rule.
#include "grids/gridwindowlayout.h"

namespace quillon {

// Works in twips on plain numbers and touches no window; a narrow width is flagged and the places
// are still filled in.
GridWindowLayout computeGridWindowLayout(int innerWidth, int innerHeight, int gridHeight)
{
    GridWindowLayout out;
    out.snapWidth = innerWidth < kGridWindowMinInnerWidth;
    out.gridWidth = innerWidth;
    const int height = innerHeight - kGridWindowButtonRoom;
    out.gridHeight = height >= 0 ? height : gridHeight;
    out.buttonTop = out.gridHeight + kGridWindowButtonGap;
    int left = out.gridWidth;
    // For a width of 7000, from the last button back: 5668, 4336, 3004, 1672.
    for (int i = int(out.buttonLeft.size()) - 1; i >= 0; --i) {
        left -= kGridWindowButtonPitch;
        out.buttonLeft[i] = left;
    }
    return out;
}

} // namespace quillon
