// SPDX-License-Identifier: Apache-2.0
// The font-size keys of the grids and of the script preview: F6 and F7
// released step the size through the same table in both places.
#pragma once

#include <optional>

namespace quillon {

enum class FontKey { Decrease, Increase }; // F6, F7

// F6 at 9 or more gives 1 point less from 9 or 10, else 2; F7 at 24 or less
// gives 1 point more from 8 or 9, else 2. nullopt: the size stays.
std::optional<double> steppedFontSize(FontKey key, double size);

} // namespace quillon
