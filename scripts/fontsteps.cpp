// The preview's font-size steps.
#include "scripts/fontsteps.h"

namespace quillon {

// Gives the next preview font size for a menu command or a pane key, or nullopt when the size must
// stay.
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

std::optional<double> paneSteppedSize(FontKey key, double size)
{
    switch (key) {
    case FontKey::Decrease:
        if (size < 9)
            return std::nullopt;
        // 10 goes to 9 and 9 to 8, while 11 drops by two to 9.
        return size - ((size == 9 || size == 10) ? 1 : 2);
    case FontKey::Increase:
        if (size > 24)
            return std::nullopt;
        // 8 goes to 9 and 9 to 10, then 10 goes to 12.
        return size + ((size == 8 || size == 9) ? 1 : 2);
    }
    return std::nullopt;
}

} // namespace quillon
