// SPDX-License-Identifier: Apache-2.0
// The copy's own check: every row of every table of the copy against the
// source's, value by value as each database holds it (the bytes of a
// text, the storage class of a number), so that a copy which changed a
// value on its way (text that is not valid UTF-8, a time with a fraction)
// cannot pass for identical because both read back alike.
#pragma once

#include <QString>

namespace quillon {

class StoreDb;

// The first difference in words ("messages row 12, column created: ..."),
// empty when every row is the same.
QString firstCopyDifference(StoreDb &source, StoreDb &copy);

} // namespace quillon
