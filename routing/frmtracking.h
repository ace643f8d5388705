// SPDX-License-Identifier: Apache-2.0
// The vote tracking window: one row per vote of a work item, the counts of
// approvals and rejections beside "Approve:" and "Reject:", and Save As,
// Print, Close and Help. A fixed-size dialog over the process-instance
// window.
#pragma once

#include "routing/gridwindow.h"

#include <QDialog>

class QLabel;

namespace quillon {

struct VoteListing;

class frmTracking : public QDialog
{
    Q_OBJECT
public:
    explicit frmTracking(const RoutingContext &context, QWidget *parent = nullptr);

    Grid *grid() const { return m_grid; }
    // The rows, the caption from the subject and both counts.
    void fill(const VoteListing &listing);
    // Copied from the process-instance window; the printout names it.
    QString strFolder;

    QLabel *lblApprove = nullptr;
    QLabel *lblReject = nullptr;

    void cmdSaveAs_Click();
    void cmdPrint_Click();

private:
    const RoutingContext &m_context; // the commands' own, which outlive the window
    Grid *m_grid = nullptr;
};

} // namespace quillon
