// SPDX-License-Identifier: Apache-2.0
// Starting the system information program from the about box: Quillon's
// own, found beside the program at start-up, else the one the registry
// names where a machine records one.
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

// Starts `ownProgram` (the program's own system information program;
// empty when there is none), else the program the first key names, else
// msinfo32 of the directory the second names; otherwise shows
// kSysInfoUnavailable.
void StartSysInfo(const QString &ownProgram);

} // namespace quillon
