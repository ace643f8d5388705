// SPDX-License-Identifier: Apache-2.0
// Reading the script file an agent is made from: the whole file as bytes,
// decoded as UTF-8 (the locale's 8-bit encoding), so that nothing is cut
// at the first character the platform would count differently.
#pragma once

#include <QString>

namespace quillon {

// Throws MapiError (75, source "Quillon", "Path/File access error", the
// path and the reason) when the file cannot be read.
QString readScriptSource(const QString &path);

} // namespace quillon
