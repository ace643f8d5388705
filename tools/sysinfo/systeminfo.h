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

// `programDir` is where quillon and its help file are.
QList<InfoRow> gatherSystemInfo(const QString &programDir);

// The rows as text, one "section / name: value" line each.
QString systemInfoText(const QList<InfoRow> &rows);

// Records `programPath` as the system information program in the
// machine's registry, where the about box looks first. False with `error`
// set when the registry refused it.
bool registerSysInfo(const QString &programPath, QString *error);

} // namespace quillon
