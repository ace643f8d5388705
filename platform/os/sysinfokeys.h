// SPDX-License-Identifier: Apache-2.0
// Where the machine's registry records the system information program: the
// about box reads these names, and the program itself writes them when it
// is registered.
#pragma once

#include <QString>

namespace quillon {

inline const QString kSysInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
inline const QString kSysInfoPathValue = QStringLiteral("PATH");
inline const QString kSharedToolsKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
inline const QString kSharedToolsValue = QStringLiteral("MSINFO");
// The system information program's file in the shared tools directory.
// Programs here carry no extension and file names keep their case.
inline const QString kSysInfoFileName = QStringLiteral("msinfo32");

} // namespace quillon
