// SPDX-License-Identifier: Apache-2.0
// The value conversions between the store's objects and the file's columns.
#include "platform/store/db/storevalues.h"

#include "platform/store/proptags.h"

#include <limits>

namespace quillon {

// Checks entry ID text and converts times and field values between the variants that objects hold
// and the forms kept in columns. valueType picks a type for a value, coerceValue fits a value to a
// given type, and toStoreValue and fromStoreValue translate in the two directions. No state is
// kept, so reading a value back needs the same type it was written with.
bool isEntryId(const QString &text)
{
    if (text.size() != 48)
        return false;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

qint64 toStoreTime(const QDateTime &t)
{
    return t.toMSecsSinceEpoch();
}

QDateTime fromStoreTime(const QVariant &v)
{
    if (v.isNull())
        return {};
    return QDateTime::fromMSecsSinceEpoch(v.toLongLong());
}

QVariant toStoreTimeOrNull(const QDateTime &t)
{
    // The null variant still carries the qint64 type, so it binds as SQL NULL and not as a number.
    return t.isValid() ? QVariant(toStoreTime(t)) : QVariant(QMetaType::fromType<qint64>());
}

int valueType(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return int(PT_SYSTIME);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return int(PT_LONG);
    // Whatever is not listed above, a double or a byte array included, counts as text.
    default:
        return int(PT_STRING8);
    }
}

QVariant coerceValue(const QVariant &value, int type)
{
    switch (type) {
    case int(PT_STRING8):
        if (value.canConvert<QString>())
            return QVariant(value.toString());
        return {};
    case int(PT_LONG): {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        // The range is checked before the cast: 2147483648 gives an invalid variant instead of
        // wrapping round to a negative number.
        if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            return {};
        return QVariant(qint32(n));
    }
    case int(PT_SYSTIME): {
        const QDateTime t = value.toDateTime();
        return t.isValid() ? QVariant(t) : QVariant();
    }
    default:
        return {};
    }
}

QVariant toStoreValue(const QVariant &value, int type)
{
    if (type == int(PT_SYSTIME))
        return toStoreTime(value.toDateTime());
    if (type == int(PT_STRING8)) {
        return sqlText(value.toString());
    }
    return value;
}

QVariant fromStoreValue(const QVariant &value, int type)
{
    if (type == int(PT_SYSTIME))
        return fromStoreTime(value);
    if (type == int(PT_LONG))
        return QVariant(qint32(value.toLongLong()));
    return QVariant(value.toString());
}

} // namespace quillon
