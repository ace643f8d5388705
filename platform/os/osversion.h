// SPDX-License-Identifier: Apache-2.0
// The operating-system version query. This platform reports the NT family;
// tests switch it to the other family to reach the code paths that depend
// on it.
#pragma once

namespace quillon {

enum class PlatformFamily { Windows9x = 1, WindowsNT = 2 };

bool IsWindowsNT();
void setPlatformFamilyForTest(PlatformFamily family);
void resetPlatformFamily();

} // namespace quillon
