// SPDX-License-Identifier: Apache-2.0
// The main window's pane arithmetic, in twips. The window hands in its inner
// size, the bars' heights and the View menu's check marks, and gets back
// where the tab control, the tree and the preview go; it converts to pixels
// only when it places them.
#pragma once

namespace quillon {

struct TwipsRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipsRect &) const = default;
};

// Below this inner size the window snaps back to the outer size after it.
constexpr int kMinInnerWidth = 7440;
constexpr int kMinInnerHeight = 5448;
constexpr int kSnapOuterWidth = 7536;
constexpr int kSnapOuterHeight = 6060;

struct LayoutInput
{
    int innerWidth = 0;
    int innerHeight = 0;
    int statusBarHeight = 0;
    int toolbarHeight = 0;
    int tabStripHeight = 0;

    // The check marks of the View menu, not the parts' visibility.
    bool viewFolderTree = true;
    bool viewPreview = true;
    bool viewToolbar = true;
    bool viewStatusBar = true;

    // Where the three are now, in the window's and the tab control's own
    // coordinates; what a step does not set is kept.
    TwipsRect tab;
    TwipsRect tree;
    TwipsRect preview;
};

struct LayoutResult
{
    bool snapWidth = false;  // set the outer width to kSnapOuterWidth
    bool snapHeight = false; // set the outer height to kSnapOuterHeight
    TwipsRect tab;
    TwipsRect tree;
    TwipsRect preview;
};

// A size that would come out negative is not set; the rest still is. With
// both panes shown the tree keeps its top, but never above the tab strip's
// lower edge.
LayoutResult computeLayout(const LayoutInput &in);

} // namespace quillon
