// SPDX-License-Identifier: Apache-2.0
// Starting the system information program from the about box, where the
// registry says it is installed.
#pragma once

#include "platform/os/registry.h"
#include "platform/os/sysinfokeys.h"

#include <QString>

namespace quillon {

inline const QString kSysInfoUnavailable =
    QStringLiteral("System Information Is Unavailable At This Time");

// The longest value GetKeyValue reads, in characters.
constexpr int kKeyValueCapacity = 1024;

// Reads the value `SubKeyRef` of the key `KeyName` under `KeyRoot` into
// `KeyVal` (a number as its decimal text); true when it was read, else
// false with `KeyVal` empty. One trailing NUL is dropped. A value longer
// than kKeyValueCapacity does not fit and is not read.
bool GetKeyValue(RegRoot KeyRoot, const QString &KeyName, const QString &SubKeyRef,
                 QString &KeyVal);

// Starts the program the first key names, else msinfo32 of the directory
// the second names; otherwise shows kSysInfoUnavailable.
void StartSysInfo();

} // namespace quillon
