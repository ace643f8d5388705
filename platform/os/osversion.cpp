// SPDX-License-Identifier: Apache-2.0
// The version query. This platform is of the NT family; only tests say
// otherwise.
#include "platform/os/osversion.h"

#include <optional>

namespace quillon {

namespace {

std::optional<PlatformFamily> g_familyOverride;

PlatformFamily platformFamily()
{
    return g_familyOverride.value_or(PlatformFamily::WindowsNT);
}

} // namespace

bool IsWindowsNT()
{
    return platformFamily() == PlatformFamily::WindowsNT;
}

void setPlatformFamilyForTest(PlatformFamily family)
{
    g_familyOverride = family;
}

void resetPlatformFamily()
{
    g_familyOverride.reset();
}

} // namespace quillon
