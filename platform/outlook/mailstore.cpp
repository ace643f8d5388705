// SPDX-License-Identifier: Apache-2.0
// Sending a mail: finding "Sent Items" and storing the mail there.
#include "platform/outlook/mailstore.h"

#include "platform/mapierror.h"
#include "platform/store/folder.h"
#include "platform/outlook/outlookstate.h"
#include "platform/store/session.h"

namespace quillon {

namespace {

// Checks a mail, finds the folder for it and writes it there as a message. storeSentMail calls
// sentItemsFolder itself but not sendProblem, so a caller has to make that check first, as the
// compose window's send handler does.
const QString kNoRecipient =
    QStringLiteral("There must be at least one name in the To box.");
const QString kMailClass = QStringLiteral("IPM.Note");

// Looks only at the folders directly below the root and compares names exactly, including case;
// the first match wins.
std::optional<Folder> topFolderNamed(const InfoStore &store, const QString &name)
{
    const Folder root = store.RootFolder();
    for (const Folder &folder : root.SubFolders()) {
        if (folder.Name() == name)
            return folder;
    }
    return std::nullopt;
}

} // namespace

QString sendProblem(const MailContent &mail)
{
    // A To box of blanks counts as empty. Nothing else is checked, so a mail without subject or
    // body passes.
    if (mail.to.trimmed().isEmpty())
        return kNoRecipient;
    return {};
}

Folder sentItemsFolder(const Session &session, const QString &user)
{
    const QList<InfoStore> stores = session.InfoStores();
    // The user's own mailbox needs a pass of its own: for "Ann", a "Mailbox - Bob" listed earlier
    // would otherwise win. The second pass also serves when Ann's mailbox exists but lacks the
    // folder.
    for (const InfoStore &store : stores) {
        if (store.ProviderName == kExchangeProvider && store.Name == kMailboxPrefix + user) {
            if (auto folder = topFolderNamed(store, kSentItemsName))
                return *folder;
        }
    }
    for (const InfoStore &store : stores) {
        if (store.ProviderName == kExchangeProvider) {
            if (auto folder = topFolderNamed(store, kSentItemsName))
                return *folder;
        }
    }
    throw MapiError(err::NotFound, kMailClientSource,
                    QStringLiteral("The mailbox of %1 has no \"%2\" folder to keep the sent mail in.")
                        .arg(user, kSentItemsName));
}

QString storeSentMail(const Session &session, const QString &user, const MailContent &mail)
{
    // The lookup comes before Add, so a missing folder throws before any message is created.
    Folder sent = sentItemsFolder(session, user);
    Messages items = sent.messages();
    Message message = items.Add(mail.subject, kMailClass);
    Fields fields = message.fields();
    // Folder windows read their From column from this field.
    fields.Item(PR_SENDER_NAME).SetValue(user);
    fields.Item(PR_DISPLAY_TO).SetValue(mail.to);
    fields.Item(PR_BODY).SetValue(mail.body);
    fields.Item(PR_MESSAGE_DELIVERY_TIME).SetValue(session.storeTime());
    for (const MailAttachment &attachment : mail.attachments)
        message.addAttachment(attachment.displayName, attachment.bytes);
    // Comes after the fields and attachments so that they are stored together.
    message.Update();
    return message.ID();
}

} // namespace quillon
