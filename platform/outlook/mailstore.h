// SPDX-License-Identifier: Apache-2.0
// A mail as the compose window edits it, and what sending it does: the mail
// is stored as an ordinary message in the user's "Sent Items" of the
// mailbox store. Nothing leaves the store.
#pragma once

#include "platform/outlook/outlook.h"

#include <QList>
#include <QString>

namespace quillon {

class Session;

inline const QString kSentItemsName = QStringLiteral("Sent Items");
inline const QString kMailboxPrefix = QStringLiteral("Mailbox - ");

// Tags of a sent mail beyond those the program itself reads.
constexpr PropTag PR_DISPLAY_TO = 0x0E04001E;
constexpr PropTag PR_BODY = 0x1000001E;

struct MailContent
{
    QString to;
    QString subject;
    QString body;
    QList<MailAttachment> attachments;
    bool operator==(const MailContent &) const = default;
};

// Why the mail cannot be sent as it is; empty when it can.
QString sendProblem(const MailContent &mail);

// The "Sent Items" folder of the user's mailbox store ("Mailbox - " + user,
// else the first Exchange store that has one). Throws NotFound.
Folder sentItemsFolder(const Session &session, const QString &user);

// Stores the mail in "Sent Items" in one update, with the user as sender and
// now as its delivery time; returns the new message's entry ID.
QString storeSentMail(const Session &session, const QString &user, const MailContent &mail);

} // namespace quillon
