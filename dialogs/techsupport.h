// SPDX-License-Identifier: Apache-2.0
// The Technical Support command: a support request mail prepared in the
// mail client for the user to complete and send.
#pragma once

#include <QString>

namespace quillon {

struct AppGlobals;

inline const QString kSupportSubject = QStringLiteral("Quillon Technical Support Request");
inline const QString kSupportBodyStart = QStringLiteral("Quillon Version ");
inline const QString kProblemReportLine =
    QStringLiteral("=====================Problem Report======================");
// The settings value naming the support address, and the address used
// while it is empty: a reserved example domain, never a real one.
inline const QString kSupportAddressValue = QStringLiteral("SupportAddress");
inline const QString kDefaultSupportAddress = QStringLiteral("support@example.com");
// The event log's entry when the mail client cannot prepare the mail.
inline const QString kSupportMailFailed =
    QStringLiteral("The technical support mail could not be prepared");

// The support address from the value kSupportAddressValue of the settings
// key `settingsKey` under HKEY_CURRENT_USER, else kDefaultSupportAddress.
QString supportAddress(const QString &settingsKey);

// The mail's body: the version line, two line ends (the mail client's own,
// line feeds) and the Problem Report line.
QString supportBody();

// Shows the request modally; nothing is reported when the mail cannot be
// made or shown.
void TechnicalSupport(AppGlobals &globals, const QString &address);

} // namespace quillon
