// SPDX-License-Identifier: Apache-2.0
// Errors raised by the platform layer. Every failure carries a number, the
// name of the component that raised it and a description a person can act
// on, like the errors of the messaging and event libraries it stands in for.
#pragma once

#include <QString>
#include <stdexcept>

namespace quillon {

// Error numbers. Where the messaging library has a code of its own we use it;
// the others are ours and stay stable, because callers and logs show them.
namespace err {
constexpr qint32 UserCancel = qint32(0x80040113);      // MAPI_E_USER_CANCEL
constexpr qint32 NotFound = qint32(0x8004010F);        // MAPI_E_NOT_FOUND
constexpr qint32 LogonFailed = qint32(0x80040111);     // MAPI_E_LOGON_FAILED
constexpr qint32 CallFailed = qint32(0x80004005);      // MAPI_E_CALL_FAILED
constexpr qint32 InvalidParameter = qint32(0x80070057); // MAPI_E_INVALID_PARAMETER
constexpr qint32 InvalidEntryId = qint32(0x80040107);  // MAPI_E_INVALID_ENTRYID
constexpr qint32 ObjectChanged = qint32(0x80040109);   // MAPI_E_OBJECT_CHANGED: lost a race
constexpr qint32 NotLoggedOn = qint32(0x80040112);     // MAPI_E_NOT_INITIALIZED
constexpr qint32 Busy = qint32(0x8004010B);            // MAPI_E_BUSY: store locked too long
constexpr qint32 DiskError = qint32(0x80040116);       // MAPI_E_DISK_ERROR: store file unusable
constexpr qint32 Computed = qint32(0x8004011A);        // MAPI_E_COMPUTED: kept by the store, read-only
constexpr qint32 NoAccess = qint32(0x80070005);        // MAPI_E_NO_ACCESS: rights too low for an item
constexpr qint32 PermissionDenied = 70;                // the events library's "Permission denied"
constexpr qint32 SubscriptOutOfRange = 9;              // collection index outside 1..Count
constexpr qint32 CannotCreateObject = 429;             // a component that cannot be created
}

class MapiError : public std::runtime_error
{
public:
    MapiError(qint32 number, QString source, QString description);

    qint32 number() const { return m_number; }
    const QString &source() const { return m_source; }
    const QString &description() const { return m_description; }

private:
    qint32 m_number;
    QString m_source;
    QString m_description;
};

// What a person is told of any error: a MapiError's description, else the
// exception's own text.
QString errorDescription(const std::exception &error);

} // namespace quillon
