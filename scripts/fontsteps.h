// The preview's font-size steps. F6 and F7 act twice on one stroke: the menu
// shortcuts when the key goes down, the pane's own rule when it comes up,
// and the two rules have different steps and limits.
#pragma once

#include <optional>

namespace quillon {

// Decrease Font Size (F6 pressed): only with the preview shown and at 10
// points or more, two points smaller. nullopt: the size stays.
std::optional<double> menuDecreasedSize(double size, bool previewShown);
// Increase Font Size (F7 pressed): at 22 points or less, two points larger,
// also while the preview is hidden.
std::optional<double> menuIncreasedSize(double size);

enum class FontKey { Decrease, Increase }; // F6, F7

// The pane's own rule on F6 or F7 released (the caller checks that the
// preview is shown): F6 at 9 or more gives 1 point less from 9 or 10, else
// 2; F7 at 24 or less gives 1 point more from 8 or 9, else 2.
std::optional<double> paneSteppedSize(FontKey key, double size);

} // namespace quillon
