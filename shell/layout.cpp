// SPDX-License-Identifier: Apache-2.0
// The pane arithmetic of the main window. Each assignment stands on its own:
// a value that would be negative is dropped and the old one kept, so a very
// small window degrades instead of failing half-way.
#include "shell/layout.h"

namespace quillon {

namespace {

// Gaps inside the tab control around the tree and the preview.
constexpr int kPaneGap = 60;
constexpr int kTreeWidthMargin = 120;
constexpr int kPreviewWidthMargin = 110;

void setIfValid(int &target, int value)
{
    if (value >= 0)
        target = value;
}

} // namespace

LayoutResult computeLayout(const LayoutInput &in)
{
    LayoutResult out;
    out.tab = in.tab;
    out.tree = in.tree;
    out.preview = in.preview;

    out.snapWidth = in.innerWidth < kMinInnerWidth;
    out.snapHeight = in.innerHeight < kMinInnerHeight;

    setIfValid(out.tab.width, in.innerWidth);

    int offset = 0;
    if (in.viewStatusBar)
        offset += in.statusBarHeight;
    if (in.viewToolbar) {
        offset += in.toolbarHeight;
        setIfValid(out.tab.top, in.toolbarHeight);
    } else {
        out.tab.top = 0;
    }
    setIfValid(out.tab.height, in.innerHeight - offset);

    setIfValid(out.tree.width, out.tab.width - kTreeWidthMargin);
    setIfValid(out.preview.width, out.tab.width - kPreviewWidthMargin);

    const int strip = in.tabStripHeight;
    const int tabHeight = out.tab.height;
    if (in.viewFolderTree && in.viewPreview) {
        // The tree keeps its top, the preview takes what is left below it.
        // The designed top sits right below a tab strip of 300; a style
        // with a taller strip would hide the tree's first rows under it,
        // so the top moves down to the strip then.
        if (out.tree.top < strip)
            out.tree.top = strip;
        setIfValid(out.tree.height, tabHeight / 2 - 2 * kPaneGap);
        setIfValid(out.preview.top, strip + out.tree.height + kPaneGap);
        setIfValid(out.preview.height, tabHeight - (strip + out.tree.height + 2 * kPaneGap));
    } else if (in.viewFolderTree) {
        setIfValid(out.tree.top, strip + kPaneGap);
        setIfValid(out.tree.height, tabHeight - (strip + 2 * kPaneGap));
    } else if (in.viewPreview) {
        setIfValid(out.preview.top, strip + kPaneGap);
        setIfValid(out.preview.height, tabHeight - (strip + 2 * kPaneGap));
    }
    return out;
}

} // namespace quillon
