// SPDX-License-Identifier: Apache-2.0
// The preview's menu font-size steps. F6 and F7 act twice on one stroke in
// the preview: these menu shortcuts when the key goes down, the key rule of
// grids/fontsteps.h when it comes up, and the two have different steps and
// limits.
#pragma once

#include <optional>

namespace quillon {

// Decrease Font Size (F6 pressed): only with the preview shown and at 10
// points or more, two points smaller. nullopt: the size stays.
std::optional<double> menuDecreasedSize(double size, bool previewShown);
// Increase Font Size (F7 pressed): at 22 points or less, two points larger,
// also while the preview is hidden.
std::optional<double> menuIncreasedSize(double size);

} // namespace quillon
