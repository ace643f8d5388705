// SPDX-License-Identifier: Apache-2.0
// The system information window: the facts of gatherSystemInfo, grouped by
// section, with a Close button.
#pragma once

#include "tools/sysinfo/systeminfo.h"

class QWidget;

namespace quillon {

QWidget *systemInfoWindow(const QList<InfoRow> &rows);

} // namespace quillon
