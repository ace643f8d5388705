// SPDX-License-Identifier: Apache-2.0
// The validity marker test.
#include "scripts/scriptvalidity.h"

namespace quillon {

bool containsValidityMarker(const QString &text)
{
    return text.toUpper().contains(kValidityMarker.toUpper());
}

} // namespace quillon
