// SPDX-License-Identifier: Apache-2.0
// The mail client's "MAPI" namespace: log-on to a messaging profile and
// folders by entry ID.
#include "platform/outlook/outlook.h"

#include "platform/mapierror.h"
#include "platform/outlook/outlookstate.h"
#include "platform/os/keyring.h"
#include "platform/profiles.h"
#include "platform/prompter.h"
#include "platform/store/session.h"

namespace quillon {

namespace {

// Logs the client on and finds folders through the resulting session. Logon resolves the profile,
// settles the password from the argument, the keyring or a prompt, in that order, and only then
// opens the store. The session and user go into the state shared with the application, where
// folders and mail items find them.
const QString kPasswordPrompt = QStringLiteral("Enter the password of the profile \"%1\":");

MapiError logonError(qint32 number, const QString &description)
{
    return MapiError(number, kMailClientSource, description);
}

} // namespace

void OutlookNamespace::Logon(const QString &profileName, const QString &password, bool showDialog,
                             bool newSession)
{
    // Without a default profile the name stays empty and the log-on fails just below.
    const QString name = profileName.isEmpty() ? Profiles::defaultName() : profileName;
    Profile profile;
    if (name.isEmpty() || !Profiles::find(name, &profile))
        throw logonError(err::LogonFailed,
                         QStringLiteral("There is no messaging profile named \"%1\".").arg(name));

    // A password remembered in the keyring counts as given.
    bool passwordGiven = !password.isEmpty() && profile.checkPassword(password);
    if (!passwordGiven && profile.needsPassword() && profile.rememberPassword) {
        const std::optional<QString> kept = keyring::read(name);
        // An outdated keyring entry fails the check like a mistyped password, and the log-on goes
        // on to the prompt or the error.
        passwordGiven = kept && profile.checkPassword(*kept);
    }
    // A profile that needs no password skips this block, whatever password was passed.
    if (profile.needsPassword() && !passwordGiven) {
        if (!showDialog)
            throw logonError(err::LogonFailed,
                             QStringLiteral("The profile \"%1\" needs a password.").arg(name));
        InputPrompt ask;
        ask.prompt = kPasswordPrompt.arg(name);
        ask.title = kMailClientSource;
        ask.password = true;
        const std::optional<QString> answer = prompter().input(ask);
        // Only a cancelled prompt gives nullopt. An empty answer is still checked as a password
        // and, if wrong, reported as LogonFailed.
        if (!answer)
            throw logonError(err::UserCancel, QStringLiteral("The log-on was cancelled."));
        if (!profile.checkPassword(*answer))
            throw logonError(err::LogonFailed,
                             QStringLiteral("The password of the profile \"%1\" is wrong.").arg(name));
    }

    // Only a complete log-on replaces the namespace's session.
    auto session = std::make_shared<Session>();
    // Works on a local session, so if this throws, an earlier log-on keeps both its session and
    // its user.
    session->logonToStore(profile, newSession);
    m_state->session = std::move(session);
    // storeSentMail uses this name as the sender and to find the mailbox.
    m_state->user = profile.userName;
}

bool OutlookNamespace::loggedOn() const
{
    // Before the first Logon the state exists but its session is null.
    return m_state && m_state->session && m_state->session->loggedOn();
}

OutlookFolder OutlookNamespace::GetFolderFromID(const QString &entryId, const QString &storeId) const
{
    // Passing the found folder, not just its IDs, lets later calls such as Name and Parent go
    // through the folder cache.
    return OutlookFolder(m_state, m_state->folder(entryId, storeId));
}

} // namespace quillon
