// SPDX-License-Identifier: Apache-2.0
// The one set of program-wide objects and settings. It lives as long as the
// process; start-up fills it and the main window's shut-down empties it.
#include "ui/appglobals.h"

namespace quillon {

AppGlobals &globals()
{
    static AppGlobals instance;
    return instance;
}

} // namespace quillon
