// SPDX-License-Identifier: Apache-2.0
// The names a script may use without declaring them: VBScript's own
// functions and constants, and the objects the server's script host and
// the other hosts agents are written for put in every script's reach.
#pragma once

#include <QStringView>

namespace quillon {

// `lowerName` in lower case.
bool isBuiltInScriptName(QStringView lowerName);

// Classes that New makes without a Class statement in the script.
bool isBuiltInScriptClass(QStringView lowerName);

} // namespace quillon
