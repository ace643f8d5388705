// SPDX-License-Identifier: Apache-2.0
// Mail items: attachments taken by value, and the compose window that sends
// or discards them.
#include "platform/outlook/outlook.h"

#include "platform/mapierror.h"
#include "platform/outlook/composewindow.h"
#include "platform/outlook/outlookstate.h"
#include "platform/prompter.h"

#include <QFile>
#include <QFileInfo>

namespace quillon {

namespace {

// Fills a mail item with attachments and hands it to a compose window. Display copies the item's
// fields into the window and installs sendFromWindow as its send handler, which checks the mail
// and then stores it through the shared client state. A modal window returns the sent texts to the
// item; a non-modal one goes on without it.
constexpr int kByValue = 1;

// Sends from the window: a mail that cannot go out as it is, or that the
// store refuses, is reported and stays in the window, so no text is lost.
bool sendFromWindow(const std::shared_ptr<OutlookState> &state, const MailContent &mail)
{
    const QString problem = sendProblem(mail);
    if (!problem.isEmpty()) {
        prompter().inform(problem, PromptIcon::Exclamation, kMailClientSource);
        return false;
    }
    // Covers store() as well as the storing itself, so a MapiError from either becomes a message
    // to the user instead of leaving the handler.
    try {
        storeSentMail(state->store(), state->user, mail);
    } catch (const MapiError &e) {
        prompter().inform(e.description(), PromptIcon::Critical, kMailClientSource);
        return false;
    }
    return true;
}

} // namespace

void MailItem::AddAttachment(const QString &sourcePath, int type, int /*position*/,
                             const QString &displayName)
{
    if (type != kByValue)
        throw MapiError(err::InvalidParameter, kMailClientSource,
                        QStringLiteral("Attachments can be added by value (type 1) only, not as type %1.")
                            .arg(type));
    QFile file(sourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw MapiError(err::NotFound, kMailClientSource,
                        QStringLiteral("Cannot attach \"%1\": %2").arg(sourcePath, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll reports no failure through its result: an empty array may be an empty file or a
    // failed read. Only error() tells them apart, so an empty file is attached with zero bytes.
    if (file.error() != QFileDevice::NoError)
        throw MapiError(err::CallFailed, kMailClientSource,
                        QStringLiteral("Cannot read \"%1\": %2").arg(sourcePath, file.errorString()));
    // Appending comes last, so a failed call leaves the list as it was. With no display name,
    // "/tmp/report.txt" is attached as "report.txt".
    attachments.append({displayName.isEmpty() ? QFileInfo(sourcePath).fileName() : displayName, bytes});
}

bool MailItem::Display(bool modal)
{
    if (!m_state)
        throw MapiError(err::NotLoggedOn, kMailClientSource,
                        QStringLiteral("This mail item belongs to no mail client."));
    const std::shared_ptr<OutlookState> state = m_state;
    auto window = std::make_unique<ComposeWindow>();
    window->setContent({To, Subject, Body, attachments});
    // The handler holds its own reference to the state and not to this item, because a non-modal
    // window can outlive the MailItem.
    window->setSendHandler([state](const MailContent &mail) { return sendFromWindow(state, mail); });

    if (!modal) {
        // Qt deletes the window on close here, which is why the unique_ptr releases it below. The
        // modal path leaves the attribute off, as there the unique_ptr does the deleting.
        window->setAttribute(Qt::WA_DeleteOnClose);
        state->windows.append(window.get());
        window.release()->show();
        return false;
    }

    const bool sent = window->exec() == QDialog::Accepted;
    // After a close without sending, the item keeps the texts it had before the window opened.
    if (sent) {
        const MailContent mail = window->content();
        To = mail.to;
        Subject = mail.subject;
        Body = mail.body;
    }
    return sent;
}

} // namespace quillon
