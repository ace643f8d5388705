// SPDX-License-Identifier: Apache-2.0
// Page setups of the routing windows' printouts.
#include "routing/pagetexts.h"

#include "platform/generaldate.h"

namespace quillon {

namespace {
const QChar kTab = QLatin1Char('\t');
constexpr double kListMargin = 0.5;
constexpr double kTrackingMargin = 1.5;
} // namespace

PageSetup listPageTexts(const QString &gridCaption, const QDateTime &now, const QLocale &locale)
{
    // The tab after the caption keeps it in the left part of the header; the tab before the footer
    // text leaves the left part empty and centres the rest.
    return {kListMargin, gridCaption + kTab, kTab + kPrintFooterPrefix + generalDateText(now, locale)};
}

PageSetup trackingPageTexts(const QString &windowCaption, const QString &strFolder,
                                const QString &approvals, const QString &rejections)
{
    // Both texts start with a tab and so are centred; the footer reads, for example, "Approve: 2 -
    // Reject: 1".
    return {kTrackingMargin, kTab + windowCaption + QStringLiteral(" - ") + strFolder,
            kTab + QStringLiteral("Approve: ") + approvals + QStringLiteral(" - Reject: ") + rejections};
}

} // namespace quillon
