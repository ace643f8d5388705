// SPDX-License-Identifier: Apache-2.0
// Deliberate fault switches. Some failures the program must handle cannot be
// produced by any data (a component that will not start, a save the server
// refuses); tests switch them on by operation name. The names in use are
// listed with each operation that checks them.
#pragma once

#include "platform/mapierror.h"

#include <QString>

namespace quillon {

class Faults
{
public:
    // From now on, `operation` fails with `error`, `count` times (-1: always),
    // after letting the next `skip` calls pass (to fail the second of three
    // installations, say).
    static void set(const QString &operation, const MapiError &error, int count = -1,
                    int skip = 0);
    static void clear(const QString &operation);
    static void clearAll();

    // Throws the armed error for `operation`, if any.
    static void check(const QString &operation);
    static bool armed(const QString &operation);
};

} // namespace quillon
