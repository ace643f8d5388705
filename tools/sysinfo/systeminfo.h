// SPDX-License-Identifier: Apache-2.0
// What the system information program shows, gathered without a window:
// the system, the Qt and program versions, the default messaging profile
// with its store file, and where settings, logs and temporary files live.
#pragma once

#include <QList>
#include <QString>

namespace quillon {

struct InfoRow
{
    QString section;
    QString name;
    QString value;
};

inline const QString kSysInfoDescription = QStringLiteral("Shows Quillon's system information.");
inline const QString kRegisterOptionText = QStringLiteral(
    "Record this program as the system information program in the machine registry kept under "
    "DIR (as the first of XDG_CONFIG_DIRS would hold it), for a packager who wants the registry "
    "keys. Quillon's about box finds this program beside it without them.");

// `helperDir` is where this program is: beside quillon in the build tree,
// or among the installed helpers; the rows name quillon's own directory
// and its help file either way.
QList<InfoRow> gatherSystemInfo(const QString &helperDir);

// The rows as text, one "section / name: value" line each.
QString systemInfoText(const QList<InfoRow> &rows);

// Records `programPath` as the system information program in the machine
// registry kept under `configDir`, where the about box looks when it finds
// no system information program beside itself. False with `error` set when
// the file could not be written.
bool registerSysInfo(const QString &programPath, const QString &configDir, QString *error);

} // namespace quillon
