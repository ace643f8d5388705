// SPDX-License-Identifier: Apache-2.0
// The vote tracking window.
#include "routing/frmtracking.h"

#include "routing/pagetexts.h"
#include "routing/votetrackingview.h"

#include <QLabel>
#include <QPushButton>

namespace quillon {

namespace {

// Named alike for Save As and, without a printer, for the printout's PDF.
const QString kVoteDocumentName = QStringLiteral("Vote Table");
// Depends on the constant above being initialised first, so keep the two in this order.
const QString kVoteFileName = kVoteDocumentName + QStringLiteral(".txt");
const QString kVotesGridName = QStringLiteral("Votes");
// This and the three values below are twips, 1440 to the inch; they are turned into pixels only
// where a widget is placed.
constexpr int kInnerWidth = 12720;
constexpr int kInnerHeight = 5400;
constexpr int kMargin = 120;
constexpr int kLabelWidth = 900;

} // namespace

frmTracking::frmTracking(const RoutingContext &context, QWidget *parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("frmTracking"));
    setWindowTitle(kTrackingCaptionPrefix);
    m_grid = addRoutingGrid(this, voteColumns(), true, kVotesGridName);

    auto *approveCaption = new QLabel(QStringLiteral("Approve:"), this);
    approveCaption->setObjectName(QStringLiteral("lblApproveCaption"));
    // Both counts read 0 until fill() puts in those of the listing.
    lblApprove = new QLabel(QStringLiteral("0"), this);
    lblApprove->setObjectName(QStringLiteral("lblApprove"));
    auto *rejectCaption = new QLabel(QStringLiteral("Reject:"), this);
    rejectCaption->setObjectName(QStringLiteral("lblRejectCaption"));
    lblReject = new QLabel(QStringLiteral("0"), this);
    lblReject->setObjectName(QStringLiteral("lblReject"));

    QPushButton *saveAs = addGridButton(this, QStringLiteral("cmdSaveAs"), QStringLiteral("&Save As..."));
    QPushButton *print = addGridButton(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
    QPushButton *close = addGridButton(this, QStringLiteral("cmdClose"), QStringLiteral("Cl&ose"));
    QPushButton *help = addGridButton(this, QStringLiteral("cmdHelp"), QStringLiteral("&Help"));
    connect(saveAs, &QPushButton::clicked, this, &frmTracking::cmdSaveAs_Click);
    connect(print, &QPushButton::clicked, this, &frmTracking::cmdPrint_Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connectHelp(m_context, help, this);

    // Fixes the window's size and places the buttons at the right; the returned top, already in
    // pixels, puts the labels on the same row.
    const int rowTop = layoutFixedGridWindow(this, m_grid, {saveAs, print, close, help},
                                             kInnerWidth, kInnerHeight);
    int left = kMargin;
    // The four labels run from the left margin in equal steps, at 120, 1020, 1920 and 2820 twips,
    // the last ending at 3720. Adding in twips and converting each position by itself keeps
    // rounding errors from piling up across the row.
    for (QLabel *label : {approveCaption, lblApprove, rejectCaption, lblReject}) {
        // rowTop must not go through the twips conversion again. The extra 4 are pixels added to
        // the text's own height.
        label->setGeometry(twipsToPixelsX(this, left), rowTop, twipsToPixelsX(this, kLabelWidth),
                           label->sizeHint().height() + 4);
        left += kLabelWidth;
    }
}

void frmTracking::fill(const VoteListing &listing)
{
    // The counts come from the listing as they are and are not worked out from the rows, so
    // whoever fills the listing has to keep both in step.
    m_grid->rows()->addRows(listing.rows);
    setWindowTitle(kTrackingCaptionPrefix + listing.subject);
    lblApprove->setText(QString::number(listing.approvals));
    lblReject->setText(QString::number(listing.rejections));
}

void frmTracking::cmdSaveAs_Click()
{
    saveRoutingGridAs(m_context, *m_grid, kVoteFileName);
}

void frmTracking::cmdPrint_Click()
{
    // The title and both counts are read back from the window, so the paper shows what the screen
    // does. strFolder has to be set before printing, or the header ends after the dash.
    printRoutingGrid(m_context, *m_grid,
                     trackingPageTexts(windowTitle(), strFolder, lblApprove->text(), lblReject->text()),
                     kVoteDocumentName);
}

} // namespace quillon
