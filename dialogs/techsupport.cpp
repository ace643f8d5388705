// SPDX-License-Identifier: Apache-2.0
#include "dialogs/techsupport.h"

#include "dialogs/aboutvalues.h"
#include "platform/os/eventlog.h"
#include "platform/os/registry.h"
#include "ui/appglobals.h"

namespace quillon {

// Prepares a support mail: the address comes from the registry or a default, the body from the
// program's version, and TechnicalSupport fills a mail item and displays it. A missing or blank
// stored address counts as none.
QString supportAddress(const QString &settingsKey)
{
    const QString stored =
        GetRegValue(HKEY_CURRENT_USER, settingsKey, kSupportAddressValue).toString().trimmed();
    return stored.isEmpty() ? kDefaultSupportAddress : stored;
}

QString supportBody()
{
    return kSupportBodyStart + programVersion() + QStringLiteral("\n\n") + kProblemReportLine;
}

void TechnicalSupport(AppGlobals &globals, const QString &address)
{
    // Without a mail client the command ends silently.
    if (!globals.gOutlookApp)
        return;
    try {
        MailItem mail = globals.gOutlookApp->CreateItem(0);
        mail.Subject = kSupportSubject;
        mail.To = address;
        mail.Body = supportBody();
        mail.Display(true);
    } catch (const std::exception &error) {
        // Goes to the event log; the user sees no message.
        logFailure(kSupportMailFailed, error);
    }
}

} // namespace quillon
