// SPDX-License-Identifier: Apache-2.0
// The fault switches live in one process-wide table. The program runs on one
// thread, so the table needs no locking.
#include "platform/faults.h"

#include <QHash>

namespace quillon {

namespace {

struct ArmedFault
{
    MapiError error;
    int remaining; // -1: every time
    int skip;      // calls still to let pass
};

QHash<QString, ArmedFault> &table()
{
    static QHash<QString, ArmedFault> faults;
    return faults;
}

} // namespace

void Faults::set(const QString &operation, const MapiError &error, int count, int skip)
{
    if (count == 0) {
        clear(operation);
        return;
    }
    table().insert(operation, ArmedFault{error, count < 0 ? -1 : count, qMax(0, skip)});
}

void Faults::clear(const QString &operation)
{
    table().remove(operation);
}

void Faults::clearAll()
{
    table().clear();
}

bool Faults::armed(const QString &operation)
{
    return table().contains(operation);
}

void Faults::check(const QString &operation)
{
    auto it = table().find(operation);
    if (it == table().end())
        return;
    if (it->skip > 0) {
        --it->skip;
        return;
    }
    const MapiError error = it->error;
    if (it->remaining > 0 && --it->remaining == 0)
        table().erase(it);
    throw error;
}

} // namespace quillon
