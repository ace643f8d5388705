// SPDX-License-Identifier: Apache-2.0
// How values travel between the store's objects and the file: entry IDs,
// times (milliseconds since the epoch, UTC) and field values by type.
#pragma once

#include "platform/store/entryid.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace quillon {

// Qt binds a null QString as SQL NULL; the text columns want ''.
inline QString sqlText(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

qint64 toStoreTime(const QDateTime &t);
QDateTime fromStoreTime(const QVariant &v);
QVariant toStoreTimeOrNull(const QDateTime &t); // NULL for an invalid time

// Field values: the type a value asks for (of a named field), the value as
// a field of `type` holds it (invalid when it does not suit), and the forms
// kept in the file.
int valueType(const QVariant &value);
QVariant coerceValue(const QVariant &value, int type);
QVariant toStoreValue(const QVariant &value, int type);
QVariant fromStoreValue(const QVariant &value, int type);

} // namespace quillon
