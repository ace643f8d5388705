// SPDX-License-Identifier: Apache-2.0
// The preview's menu font-size steps.
#include "scripts/menufontsteps.h"

namespace quillon {

// Each step tests the size before changing it, so 10 still becomes 8 and 22 still becomes 24.
std::optional<double> menuDecreasedSize(double size, bool previewShown)
{
    if (!previewShown || size < 10)
        return std::nullopt;
    return size - 2;
}

std::optional<double> menuIncreasedSize(double size)
{
    if (size > 22)
        return std::nullopt;
    return size + 2;
}

} // namespace quillon
