// SPDX-License-Identifier: Apache-2.0
// The resize rule of the grid windows with four buttons under the grid
// (frmScripts, frmMap), in twips: the grid fills the inner width and the
// inner height less 500, the buttons stand 84 below it, the rightmost one
// 1332 left of the grid's right edge and each other one 1332 further left.
// The window converts to pixels only when it places its children.
#pragma once

#include <array>

namespace quillon {

constexpr int kGridWindowMinInnerWidth = 6900;
// Narrower than the minimum, the window's outer width is set to this.
constexpr int kGridWindowSnapOuterWidth = 6900;
constexpr int kGridWindowButtonRoom = 500;
constexpr int kGridWindowButtonGap = 84;
constexpr int kGridWindowButtonPitch = 1332;

struct GridWindowLayout
{
    bool snapWidth = false; // set the outer width to kGridWindowSnapOuterWidth
    int gridWidth = 0;
    int gridHeight = 0;
    int buttonTop = 0;
    // The four buttons' left edges, left to right.
    std::array<int, 4> buttonLeft{};

    bool operator==(const GridWindowLayout &) const = default;
};

// `gridHeight` is where the grid stands now: an inner height too small for
// the button row would make it negative, and then it is kept.
GridWindowLayout computeGridWindowLayout(int innerWidth, int innerHeight, int gridHeight);

} // namespace quillon
