// SPDX-License-Identifier: Apache-2.0
// The font-size key rule.
#include "grids/fontsteps.h"

namespace quillon {

std::optional<double> steppedFontSize(FontKey key, double size)
{
    // Going down from 12 the sizes are 10, 9 and 8, where F6 stops; going up, 24 still steps to
    // 26, where F7 stops.
    switch (key) {
    case FontKey::Decrease:
        if (size < 9)
            return std::nullopt;
        return size - ((size == 9 || size == 10) ? 1 : 2);
    case FontKey::Increase:
        if (size > 24)
            return std::nullopt;
        return size + ((size == 8 || size == 9) ? 1 : 2);
    }
    return std::nullopt;
}

} // namespace quillon
