// Placeholder bodies until the tree controller lands.
#include "browse/browser.h"

namespace quillon {

Browser::Browser(MainView &view, AppGlobals &globals, QObject *parent)
    : QObject(parent), m_view(view), m_globals(globals)
{
}

void Browser::RefreshFolders() {}
void Browser::treOutl_NodeClick() {}
bool Browser::GetScript() { return false; }
void Browser::GotoNode(const QString &) {}
QString Browser::StripUserPrefix(const QString &path) const { return path; }

} // namespace quillon
