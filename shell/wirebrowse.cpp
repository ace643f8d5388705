// Connects the browsing commands of the main window to the tree controller.
#include "browse/browser.h"
#include "shell/wiring.h"

namespace quillon {

Browser *wireBrowse(MainView &view, AppGlobals &globals, QObject *owner)
{
    return new Browser(view, globals, owner);
}

} // namespace quillon
