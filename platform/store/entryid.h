// SPDX-License-Identifier: Apache-2.0
// The form of the store's entry IDs, which its objects and its clients check
// before they look one up.
#pragma once

#include <QString>

namespace quillon {

// 48 upper-case hex digits.
bool isEntryId(const QString &text);

} // namespace quillon
