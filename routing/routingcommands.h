// SPDX-License-Identifier: Apache-2.0
// The routing inspection commands of the main window: Route Map (F11) on a
// routing agent, DisplayMap for one work item, Process Instances (F12) and
// DisplayProcInst, and the vote tracking of a work item. Owns the three
// windows, each loaded when used and unloaded when it closes.
#pragma once

#include "grids/modalform.h"
#include "routing/gridwindow.h"

#include <QObject>
#include <QString>

namespace quillon {

class Browser;
class MainView;
class frmMap;
class frmMessages;
class frmTracking;

class RoutingCommands : public QObject
{
    Q_OBJECT
public:
    RoutingCommands(MainView &view, AppGlobals &globals, Browser &browser, QObject *parent = nullptr);

    // Seams: the printer the windows print on, and their Help buttons; the
    // windows read them at each use.
    void setPrinterFactory(std::function<std::unique_ptr<QPrinter>()> factory);
    void setHelp(std::function<void(QWidget *)> help);

    void mnuFileRouteMap_Click();
    void DisplayMap(const QString &strID, const QString &strStore, const QString &strCaption);
    void mnuFileProcInst_Click();
    void DisplayProcInst();
    // The Tracking button of frmMessages, for its current row.
    void cmdTracking_Click();

    // The windows while they are loaded (shown), for tests.
    frmMap *mapWindow() const;
    frmMessages *messagesWindow() const;
    frmTracking *trackingWindow() const;

private:
    // The selected node when it is a routing agent with identifiers: its
    // folder node's key; empty otherwise.
    QString routingAgentFolderKey() const;
    void showMap(const QList<GridRow> &rows, int mostArguments, const QString &windowCaption,
                 const QString &gridCaption);

    MainView &m_view;
    AppGlobals &m_globals;
    Browser &m_browser;
    RoutingContext m_context;
    ModalForm m_map;
    ModalForm m_messages;
    ModalForm m_tracking;
};

} // namespace quillon
