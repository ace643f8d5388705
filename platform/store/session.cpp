// SPDX-License-Identifier: Apache-2.0
// The messaging session: choosing and opening a profile, and reaching the
// stores, folders and messages of its store file.
#include "platform/store/session.h"

#include "platform/faults.h"
#include "platform/os/keyring.h"
#include "platform/profiles.h"
#include "platform/prompter.h"
#include "platform/store/db/storebackend.h"
#include "platform/store/db/storedb.h"

namespace quillon {

namespace {

const QString kVersionText = QStringLiteral("1.0");
// The platform's own log-on box, which is not the program's.
const QString kPasswordTitle = QStringLiteral("Log On");
const QString kPasswordPrompt = QStringLiteral("Password for the profile \"%1\":");
// Neither says which of the user name and the password was wrong.
const QString kFileRefused = QStringLiteral("The password is not correct. Try again.");
const QString kServerRefused =
    QStringLiteral("The store server did not accept the user name or password. Try again.");
const QString kRememberedRefused =
    QStringLiteral("The password remembered in the keyring was not accepted.");
const QString kTriesUsed = QStringLiteral("The profile \"%1\" was not logged on: the user name "
                                          "or password was not accepted %2 times.");
// Counts only passwords typed into the box. In logonTo a refused remembered password leaves the
// count at 0, so the user still gets all three tries after it.
constexpr int kPasswordTries = 3;

MapiError notLoggedOn()
{
    return MapiError(err::NotLoggedOn, kSessionSource,
                     QStringLiteral("The session is not logged on. Log on to a profile first."));
}

} // namespace

Folder InfoStore::RootFolder() const
{
    // The store handle is null in an InfoStore that did not come from Session::InfoStores, which
    // fills in both it and rootFolderId.
    if (!db)
        throw notLoggedOn();
    return db->folderById(rootFolderId, ID);
}

Session::Session() = default;
Session::~Session() = default;

// Catches a store problem that arises before logonTo opens the store, such as while the first-run
// profile is created. The error goes on unchanged; only its text is kept for logonProblem().
void Session::Logon()
{
    m_logonProblem.clear();
    try {
        logonToChosen();
    } catch (const MapiError &e) {
        if (e.number() == err::DiskError)
            m_logonProblem = e.description();
        throw;
    }
}

// Picks one profile name and leaves the log-on itself to logonTo. With profiles A and B, a default
// C that no longer exists and no prompting set, neither shortcut applies, so the user is asked
// with A proposed.
void Session::logonToChosen()
{
    Faults::check(QStringLiteral("Session.Logon"));
    const QStringList names = Profiles::names();
    const QString preferred = Profiles::defaultName();
    QString chosen;
    if (names.isEmpty()) {
        chosen = Profiles::createFirstRunDefault().name;
    } else if (!Profiles::promptAtLogon() && names.contains(preferred)) {
        chosen = preferred;
    } else if (!Profiles::promptAtLogon() && names.size() == 1) {
        chosen = names.first();
    } else {
        // The list cannot be empty here, as the first branch took that case, so first() is valid.
        const std::optional<QString> answer =
            Profiles::choose(names.contains(preferred) ? preferred : names.first());
        if (!answer)
            throw MapiError(err::UserCancel, kSessionSource,
                            QStringLiteral("The log-on was cancelled: no profile was chosen."));
        chosen = *answer;
    }
    // Goes to logonTo and not to the named Logon, which would check the fault switch a second
    // time.
    logonTo(chosen);
}

void Session::Logon(const QString &profileName)
{
    m_logonProblem.clear();
    Faults::check(QStringLiteral("Session.Logon"));
    logonTo(profileName);
}

namespace {

// Asks for the profile's password in the platform's password box, saying
// first why when an earlier one was refused.
QString askPassword(const Profile &profile, const QString &refused)
{
    // An empty answer is returned as a password to be tried; only a missing answer counts as a
    // cancel.
    InputPrompt ask;
    ask.title = kPasswordTitle;
    ask.prompt = refused.isEmpty() ? kPasswordPrompt.arg(profile.name)
                                   : refused + QStringLiteral("\n\n") + kPasswordPrompt.arg(profile.name);
    ask.password = true;
    const std::optional<QString> password = prompter().input(ask);
    if (!password)
        throw MapiError(err::UserCancel, kSessionSource,
                        QStringLiteral("The log-on was cancelled at the password prompt."));
    return *password;
}

MapiError triesUsed(const Profile &profile)
{
    return MapiError(err::LogonFailed, kSessionSource,
                     kTriesUsed.arg(profile.name).arg(kPasswordTries));
}

} // namespace

// Settles the password, opens the store, and only then replaces the session's state. An error on
// the way therefore leaves an earlier log-on in place, with its store, profile and user unchanged.
void Session::logonTo(const QString &profileName)
{
    Profile profile;
    if (!Profiles::find(profileName, &profile))
        throw MapiError(err::LogonFailed, kSessionSource,
                        QStringLiteral("There is no messaging profile named \"%1\".").arg(profileName));
    // A remembered password is tried first and counts as no try of the
    // user's; a keyring that cannot answer leaves the asking to the box.
    std::optional<QString> remembered;
    if (profile.rememberPassword)
        remembered = keyring::read(profile.name);
    std::optional<QString> password = remembered;
    std::shared_ptr<StoreDb> db;
    int tries = 0;
    // A store file's password is checked here against the profile's hash before the store is
    // opened. A server checks the password itself, so its retries happen in the open loop below.
    if (!profile.onServer() && profile.needsPassword()) {
        QString refused;
        if (password && !profile.checkPassword(*password)) {
            password.reset();
            refused = kRememberedRefused;
        }
        while (!password) {
            // Tested before the box is shown: after three wrong answers tries is 3, and the fourth
            // pass throws instead of asking again.
            if (tries == kPasswordTries) {
                // Recorded here because the error is a LogonFailed, and the catch in Logon keeps
                // the text of a DiskError only.
                m_logonProblem = triesUsed(profile).description();
                throw triesUsed(profile);
            }
            const QString answer = askPassword(profile, refused);
            ++tries;
            if (profile.checkPassword(answer))
                password = answer;
            else
                refused = kFileRefused;
        }
        // A hash of an older kind gives way to a slow one now that the
        // password is known to be right.
        if (profile.passwordHashIsOld()) {
            profile.setPassword(*password);
            Profiles::save(profile, false);
        }
    }
    const ServerLocation server =
        profile.onServer() ? ServerLocation::parse(profile.storeFile) : ServerLocation{};
    // Left by a successful open or by an exception; it repeats only after a server refusal for
    // which a new password was typed. Without a remembered password a server can thus be tried
    // four times: once with none given, then once for each of the three typed ones.
    for (;;) {
        // A server is opened with the password, held in memory only; without
        // one, the user's password file applies.
        if (profile.onServer())
            setServerPassword(server, password.value_or(QString()));
        try {
            db = StoreDb::open(profile.storeFile, profile.userName);
            break;
        } catch (const MapiError &e) {
            // The server turned the user name or password down: ask again.
            if (profile.onServer() && e.number() == err::LogonFailed) {
                if (tries == kPasswordTries) {
                    // Replaces the refused password held for this server before the error leaves;
                    // a cancelled prompt below does the same.
                    setServerPassword(server, QString());
                    m_logonProblem = triesUsed(profile).description();
                    throw triesUsed(profile);
                }
                // The box says why it asks again. Nothing was refused if no password had been
                // given. At tries 0 a refused password can only be the remembered one; from tries
                // 1 on it was a typed one.
                const QString refused = !password                ? QString()
                                        : tries == 0 && remembered ? kRememberedRefused
                                                                   : kServerRefused;
                try {
                    password = askPassword(profile, refused);
                } catch (const MapiError &) {
                    setServerPassword(server, QString());
                    throw;
                }
                ++tries;
                continue;
            }
            // The error leaves as LogonFailed, so its DiskError number is lost to callers and the
            // text has to be kept here.
            if (e.number() == err::DiskError)
                m_logonProblem = e.description();
            throw MapiError(err::LogonFailed, kSessionSource,
                            QStringLiteral("The profile \"%1\" cannot be logged on. %2")
                                .arg(profile.name, e.description()));
        }
    }
    if (profile.onServer()) {
        // Profiles of older versions kept a hash for a server store too.
        if (!profile.passwordHash.isEmpty()) {
            profile.passwordHash.clear();
            profile.passwordSalt.clear();
            Profiles::save(profile, false);
        }
    }
    // A password typed in for a profile that remembers it is kept now that
    // it was accepted.
    if (profile.rememberPassword && password && password != remembered)
        keyring::write(profile.name, *password);
    // From here on the new store is adopted. The limits belong to the session and outlive Logoff,
    // so each newly opened store is given them before it is used.
    Logoff();
    db->setScriptVersionLimit(m_scriptVersionLimit);
    db->setScriptVersionBytes(m_scriptVersionBytes);
    m_db = std::move(db);
    m_profile = profile.name;
    m_user = profile.userName;
}

// Kept in the session for later log-ons and passed on at once to a store that is already open.
void Session::setScriptVersionBytes(qint64 bytes)
{
    m_scriptVersionBytes = bytes;
    if (m_db)
        m_db->setScriptVersionBytes(bytes);
}

// Errors from the open pass through with their own numbers, and the earlier log-on stays until the
// new store is in hand.
void Session::logonToStore(const Profile &profile, bool newSession)
{
    m_logonProblem.clear();
    std::shared_ptr<StoreDb> db;
    if (!newSession)
        db = StoreDb::openedFor(profile.storeFile, profile.userName);
    if (!db)
        db = StoreDb::open(profile.storeFile, profile.userName);
    // The local pointer already holds the new store, so a shared connection that is this session's
    // own survives the reset in Logoff.
    Logoff();
    db->setScriptVersionLimit(m_scriptVersionLimit);
    db->setScriptVersionBytes(m_scriptVersionBytes);
    m_db = std::move(db);
    m_profile = profile.name;
    m_user = profile.userName;
}

void Session::LogonToStore(const QString &location, const QString &user)
{
    Profile profile;
    profile.storeFile = location;
    profile.userName = user;
    try {
        // Asks for a new session, so a connection already open on the same store is not shared.
        logonToStore(profile, true);
    } catch (const MapiError &e) {
        if (e.number() == err::DiskError)
            m_logonProblem = e.description();
        throw MapiError(err::LogonFailed, kSessionSource,
                        QStringLiteral("The store %1 cannot be logged on. %2").arg(location, e.description()));
    }
    m_db->setScriptVersionLimit(m_scriptVersionLimit);
}

void Session::setScriptVersionLimit(int limit)
{
    m_scriptVersionLimit = limit;
    if (m_db)
        m_db->setScriptVersionLimit(limit);
}

void Session::Logoff()
{
    // Gives up only this session's share of the store. InfoStore values, folder walks and commit
    // groups hold shares of their own and keep it open while they live.
    m_db.reset();
    m_profile.clear();
    m_user.clear();
}

bool Session::loggedOn() const
{
    return m_db != nullptr;
}

QString Session::storeFile() const
{
    return m_db ? m_db->path() : QString();
}

bool Session::readOnly() const
{
    return m_db && m_db->readOnly();
}

std::optional<QString> Session::takeStoreDamage()
{
    return m_db ? m_db->takeDamage() : std::nullopt;
}

QString Session::profileName() const
{
    return m_profile;
}

QString Session::CurrentUser() const
{
    return m_user;
}

QString Session::Version() const
{
    return kVersionText;
}

std::shared_ptr<StoreDb> Session::handle() const
{
    return m_db;
}

// Holds its own share of the store, so endWalk reaches the same store as beginWalk even if the
// session logs off or changes stores in between. Without a log-on both are skipped.
Session::FolderWalk::FolderWalk(const Session &session) : m_db(session.m_db)
{
    if (m_db)
        m_db->beginWalk();
}

Session::FolderWalk::~FolderWalk()
{
    if (m_db)
        m_db->endWalk();
}

QList<InfoStore> Session::InfoStores() const
{
    if (!m_db)
        throw notLoggedOn();
    // A folder walk starts here: pick up what other programs changed.
    m_db->checkForOutsideChanges();
    QList<InfoStore> out;
    for (const StoreRecord &s : m_db->stores()) {
        InfoStore info;
        info.Name = s.name;
        info.ProviderName = s.provider;
        info.ID = s.entryId;
        info.db = m_db;
        info.rootFolderId = s.rootFolderId;
        out.append(info);
    }
    return out;
}

Folder Session::GetFolder(const QString &entryId, const QString &storeId) const
{
    if (!m_db)
        throw notLoggedOn();
    return m_db->folderById(entryId, storeId);
}

Folder Session::CachedFolder(const Folder &folder) const
{
    if (!m_db)
        throw notLoggedOn();
    return m_db->cachedFolder(folder);
}

Folder Session::CachedParent(const Folder &folder) const
{
    if (!m_db)
        throw notLoggedOn();
    return m_db->cachedParent(folder);
}

QDateTime Session::storeTime() const
{
    if (!m_db)
        throw notLoggedOn();
    // The store's clock counts milliseconds since the epoch, and the result is given in UTC.
    return QDateTime::fromMSecsSinceEpoch(m_db->now(), Qt::UTC);
}

Message Session::GetMessage(const QString &entryId, const QString &storeId) const
{
    if (!m_db)
        throw notLoggedOn();
    return m_db->messageById(entryId, storeId);
}

struct StoreCommitGroup::Open
{
    // Declared before the group because members are destroyed in reverse order: the group ends
    // first, while the store is still held.
    std::shared_ptr<StoreDb> db; // kept open for the group's end
    StoreConnection::CommitGroup group;
};

StoreCommitGroup::StoreCommitGroup(const Session &session) : StoreCommitGroup(session, false) {}

StoreCommitGroup::StoreCommitGroup(const Session &session, bool allOrNothing)
{
    std::shared_ptr<StoreDb> db = session.handle();
    if (!db)
        throw notLoggedOn();
    // Taken before db is moved from. The braces below are evaluated left to right, so db is
    // already empty when the group is constructed.
    StoreDb &store = *db;
    using Mode = StoreConnection::CommitGroup::Mode;
    m_open.reset(new Open{std::move(db), StoreConnection::CommitGroup(
                                             store, allOrNothing ? Mode::AllOrNothing : Mode::KeepEach)});
}

// Defined here, where Open is a complete type, as the unique_ptr needs that to delete it.
// Destroying the group without commit() leaves the outcome to the mode it was opened with.
StoreCommitGroup::~StoreCommitGroup() = default;

void StoreCommitGroup::commit()
{
    m_open->group.commit();
}

} // namespace quillon
