// SPDX-License-Identifier: Apache-2.0
// Dates as text in the system's general date form: the short date, a blank
// and the long time, as 7/24/98 10:14:22 PM in the United States.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace quillon {

QString generalDateText(const QDateTime &when, const QLocale &locale = QLocale::system());
// The long date, a blank and the long time, as Friday, July 24, 1998
// 10:14:22 PM in the United States.
QString longDateText(const QDateTime &when, const QLocale &locale = QLocale::system());

} // namespace quillon
