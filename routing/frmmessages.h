// SPDX-License-Identifier: Apache-2.0
// The process-instance window: one row per message of a routing folder,
// each with its work item as the row's object, and Tracking (the default
// button), Map, Print, Close and Help. A fixed-size dialog; a double click
// opens the row's map as Map does, F11 opens it with a shorter caption.
#pragma once

#include "routing/gridwindow.h"

#include <QDialog>

#include <optional>

namespace quillon {

class frmMessages : public QDialog
{
    Q_OBJECT
public:
    using MapHandler =
        std::function<void(const QString &strID, const QString &strStore, const QString &strCaption)>;

    explicit frmMessages(const RoutingContext &context, QWidget *parent = nullptr);

    Grid *grid() const { return m_grid; }
    void fill(const QList<GridRow> &rows);
    // The folder display path; heads the window caption, and the vote
    // table's printout names it.
    QString strFolder;
    void setFolder(const QString &folder);

    // DisplayMap of the main window, for Map, the double click and F11.
    void setMapHandler(MapHandler handler) { m_map = std::move(handler); }
    // The Tracking button's procedure.
    void setTrackingHandler(std::function<void()> handler) { m_tracking = std::move(handler); }

    // The grid's current row (the first row until the user moves); nullopt
    // without rows.
    std::optional<GridRow> currentItem() const;

    void cmdMap_Click();
    void cmdTracking_Click();
    void cmdPrint_Click();
    void SSDBGrid1_KeyUp(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openMap(const QString &caption);

    const RoutingContext &m_context; // the commands' own, which outlive the window
    Grid *m_grid = nullptr;
    MapHandler m_map;
    std::function<void()> m_tracking;
};

} // namespace quillon
