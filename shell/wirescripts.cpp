// Connects the script-editing commands of the main window.
#include "shell/wiring.h"

namespace quillon {

void wireScripts(MainView &, AppGlobals &, Browser &, QObject *) {}

} // namespace quillon
