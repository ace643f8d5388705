// The page setup each routing window gives its grid when it prints: the
// margins and the header and footer texts, in which a tab separates the
// left-aligned part from the centred one.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace quillon {

struct GridPageTexts
{
    double marginInches = 0.5; // all four sides
    QString header;
    QString footer;
    bool operator==(const GridPageTexts &) const = default;
};

inline const QString kPrintFooterPrefix = QStringLiteral("Brightfen Quillon - ");

// frmMap and frmMessages: the grid caption at the left of the header, the
// program and the moment of printing centred in the footer.
GridPageTexts listPageTexts(const QString &gridCaption, const QDateTime &now,
                            const QLocale &locale = QLocale::system());
// frmTracking: wider margins, the caption and folder centred, the two
// counts (the labels' texts) as footer, without a date.
GridPageTexts trackingPageTexts(const QString &windowCaption, const QString &strFolder,
                                const QString &approvals, const QString &rejections);

} // namespace quillon
