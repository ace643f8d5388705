// SPDX-License-Identifier: Apache-2.0
// The routing inspection commands.
#include "routing/routingcommands.h"

#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "platform/prompter.h"
#include "platform/store/session.h"
#include "routing/frmmap.h"
#include "routing/frmmessages.h"
#include "routing/frmtracking.h"
#include "routing/processinstancesview.h"
#include "routing/routemapview.h"
#include "routing/votetrackingview.h"
#include "ui/appglobals.h"
#include "ui/mainview.h"
#include "ui/nodekinds.h"
#include "ui/waitcursor.h"

namespace quillon {

// The lambdas given to the three ModalForm members capture this and read m_context when they run,
// not here. That lets the body fill the context after the members are built, provided it is filled
// before the first load.
RoutingCommands::RoutingCommands(MainView &view, AppGlobals &globals, Browser &browser, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_globals(globals)
    , m_browser(browser)
    , m_map([this](QWidget *opener) { return new frmMap(m_context, opener); })
    , m_messages([this](QWidget *opener) {
        auto *window = new frmMessages(m_context, opener);
        // A map opened from a row comes back through DisplayMap and so uses the same m_map window
        // as the Route Map command. The handler takes the row's identifiers and caption because
        // the tree selection still points at the agent, not at the work item.
        window->setMapHandler([this](const QString &id, const QString &store, const QString &caption) {
            DisplayMap(id, store, caption);
        });
        window->setTrackingHandler([this] { cmdTracking_Click(); });
        return window;
    })
    , m_tracking([this](QWidget *opener) { return new frmTracking(m_context, opener); })
{
    // The windows reach the main view through these callbacks. Both lambdas hold this, so the
    // context must not be used after this object is gone.
    m_context.globals = &m_globals;
    m_context.status = [this](const QString &text) { m_view.StatBar(text); };
    m_context.busy = [this](bool on) { m_view.SetWaitCursor(on); };
}

void RoutingCommands::setPrinterFactory(std::function<std::unique_ptr<QPrinter>()> factory)
{
    m_context.printer = std::move(factory);
}

void RoutingCommands::setHelp(std::function<void(QWidget *)> help)
{
    m_context.help = std::move(help);
}

frmMap *RoutingCommands::mapWindow() const
{
    return m_map.window<frmMap>();
}

// The result has to be tested for null before use, as cmdTracking_Click does, because the window
// exists just while it is loaded.
frmMessages *RoutingCommands::messagesWindow() const
{
    return m_messages.window<frmMessages>();
}

frmTracking *RoutingCommands::trackingWindow() const
{
    return m_tracking.window<frmTracking>();
}

namespace {

// The wait cursor as the listings switch it: on once they know there is
// something to read, off when they are done, and off on any way out.
std::function<void(bool)> busySwitch(WaitCursor &wait)
{
    // The returned function refers to the caller's WaitCursor, which must outlive it. The callers
    // here keep the cursor as a local and pass the function straight to a listing that finishes
    // before they go on.
    return [&wait](bool on) { on ? wait.on() : wait.off(); };
}

} // namespace

// An empty key is the one answer for every refusal: no tree, no selection, another kind of node,
// or no identifiers. The key returned also serves as the folder's entry ID, and the tag stored
// under it as the store ID, which is how the Route Map command uses them.
QString RoutingCommands::routingAgentFolderKey() const
{
    KeyedTree *tree = m_view.tree();
    if (!tree)
        return {};
    const QString key = tree->selectedKey();
    if (key.isEmpty() || tree->image(key) != node::RoutingAgent)
        return {};
    const SelectionState &selection = m_view.selection();
    // One identifier is enough to go on; the node is refused when both are empty.
    if (selection.strEntryID.isEmpty() && selection.strStoreID.isEmpty())
        return {};
    return tree->parentKey(key);
}

void RoutingCommands::mnuFileRouteMap_Click()
{
    const QString folderKey = routingAgentFolderKey();
    if (folderKey.isEmpty() || !m_globals.gSession)
        return;
    KeyedTree *tree = m_view.tree();
    const SelectionState &selection = m_view.selection();
    const MapSource source = defaultMapSource(*m_globals.gSession, folderKey, tree->tag(folderKey),
                                              selection.strEntryID, selection.strStoreID);
    // This object lives until the modal map window closes. The cursor is nevertheless normal by
    // then, since readMapRows switches it off after the last row, and a map without rows returns
    // before switching it on, so the notice is not shown under a wait cursor.
    WaitCursor wait(m_view);
    const auto map = readMapRows(source.message, busySwitch(wait));
    if (!map) {
        prompter().inform(kNoDefaultMap);
        return;
    }
    showMap(map->rows, map->mostArguments, mapWindowCaption(source.routeType),
            m_browser.StripUserPrefix(tree->fullPath(folderKey)));
}

void RoutingCommands::DisplayMap(const QString &strID, const QString &strStore,
                                 const QString &strCaption)
{
    if (!m_globals.gSession)
        return;
    Message message;
    try {
        message = m_globals.gSession->GetMessage(strID, strStore);
    } catch (...) {
        // A work item gone meanwhile has no map: the notice below says so.
    }
    WaitCursor wait(m_view);
    const auto map = readMapRows(message, busySwitch(wait));
    if (!map) {
        prompter().inform(kNoWorkItemMap);
        return;
    }
    // A work item's map keeps the window's own caption, whatever its route.
    showMap(map->rows, map->mostArguments, kRoutingMapCaption, strCaption);
}

void RoutingCommands::showMap(const QList<GridRow> &rows, int mostArguments,
                              const QString &windowCaption, const QString &gridCaption)
{
    // Over the process-instance window when it opened the map.
    QWidget *opener = m_messages.isLoaded() ? static_cast<QWidget *>(messagesWindow()) : m_view.window();
    // The cast relies on the m_map factory creating a frmMap. Rows and captions are set between
    // load and showModal, so the window appears already filled.
    auto *window = static_cast<frmMap *>(m_map.load(opener));
    window->fill(rows, mostArguments);
    window->setWindowTitle(windowCaption);
    window->setGridCaption(gridCaption);
    m_map.showModal(opener);
}

void RoutingCommands::mnuFileProcInst_Click()
{
    if (!routingAgentFolderKey().isEmpty())
        DisplayProcInst();
}

// This takes the parent of whatever node is selected, without looking at its kind. The routing
// agent test is made in mnuFileProcInst_Click, so a direct caller has to make sure the selection
// fits.
void RoutingCommands::DisplayProcInst()
{
    KeyedTree *tree = m_view.tree();
    if (!tree || !m_globals.gSession)
        return;
    const QString folderKey = tree->parentKey(tree->selectedKey());
    WaitCursor wait(m_view);
    const auto rows = processInstanceRows(*m_globals.gSession, folderKey, tree->tag(folderKey),
                                          busySwitch(wait));
    // An unreadable folder and an empty one both arrive here as nullopt and get the same notice.
    if (!rows) {
        prompter().inform(kNoItemsInFolder);
        return;
    }
    auto *window = static_cast<frmMessages *>(m_messages.load(m_view.window()));
    window->fill(*rows);
    // The folder is set before the grid caption, which reads strFolder back, and before showing,
    // because cmdTracking_Click later copies strFolder into the tracking window.
    window->setFolder(m_browser.StripUserPrefix(tree->fullPath(folderKey)));
    // The printout's header names the folder at its left.
    window->grid()->setCaption(window->strFolder);
    m_messages.showModal(m_view.window());
}

void RoutingCommands::cmdTracking_Click()
{
    frmMessages *messages = messagesWindow();
    if (!messages || !m_globals.gSession)
        return;
    WaitCursor wait(m_view);
    // voteListing has no busy callback, so the cursor is switched by hand around the reading and
    // the filling.
    wait.on();
    const std::optional<GridRow> item = messages->currentItem();
    // Without a current row the tracking window still opens, with no rows and both counts at 0.
    const VoteListing listing =
        item ? voteListing(*m_globals.gSession, item->object.entryId, item->object.storeId)
             : VoteListing{};
    auto *window = static_cast<frmTracking *>(m_tracking.load(messages));
    window->fill(listing);
    window->strFolder = messages->strFolder;
    // The cursor must be off before showModal, as the destructor of wait runs only after the
    // tracking window has closed.
    wait.off();
    m_tracking.showModal(messages);
}

} // namespace quillon
