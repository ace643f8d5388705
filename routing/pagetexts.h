// SPDX-License-Identifier: Apache-2.0
// The page setup each routing window gives its grid when it prints: the
// margins and the header and footer texts, in which a tab separates the
// left-aligned part from the centred one.
#pragma once

#include "grids/gridprint.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace quillon {


// frmMap and frmMessages: the grid caption at the left of the header, the
// program and the moment of printing centred in the footer.
PageSetup listPageTexts(const QString &gridCaption, const QDateTime &now,
                            const QLocale &locale = QLocale::system());
// frmTracking: wider margins, the caption and folder centred, the two
// counts (the labels' texts) as footer, without a date.
PageSetup trackingPageTexts(const QString &windowCaption, const QString &strFolder,
                                const QString &approvals, const QString &rejections);

} // namespace quillon
