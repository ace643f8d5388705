// SPDX-License-Identifier: Apache-2.0
// The messaging session: choosing and opening a profile, and reaching the
// stores, folders and messages of its store file.
#include "platform/store/session.h"

#include "platform/faults.h"
#include "platform/profiles.h"
#include "platform/prompter.h"
#include "platform/store/db/storebackend.h"
#include "platform/store/db/storedb.h"

namespace quillon {

namespace {

const QString kVersionText = QStringLiteral("1.0");
const QString kChooseProfileTitle = QStringLiteral("Choose Profile");
const QString kChooseProfileLabel = QStringLiteral("Profile Name:");
const QString kPasswordPrompt = QStringLiteral("Password for the profile \"%1\":");

MapiError notLoggedOn()
{
    return MapiError(err::NotLoggedOn, kSessionSource,
                     QStringLiteral("The session is not logged on. Log on to a profile first."));
}

} // namespace

Folder InfoStore::RootFolder() const
{
    if (!db)
        throw notLoggedOn();
    return db->folderById(rootFolderId, ID);
}

Session::Session() = default;
Session::~Session() = default;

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

void Session::logonToChosen()
{
    Faults::check(QStringLiteral("Session.Logon"));
    const QStringList names = Profiles::names();
    QString chosen;
    if (names.isEmpty()) {
        chosen = Profiles::createFirstRunDefault().name;
    } else if (names.size() == 1) {
        chosen = names.first();
    } else if (names.contains(Profiles::defaultName())) {
        chosen = Profiles::defaultName();
    } else {
        ChoicePrompt ask;
        ask.title = kChooseProfileTitle;
        ask.label = kChooseProfileLabel;
        ask.items = names;
        const std::optional<int> answer = prompter().choose(ask);
        if (!answer || *answer < 0 || *answer >= names.size())
            throw MapiError(err::UserCancel, kSessionSource,
                            QStringLiteral("The log-on was cancelled: no profile was chosen."));
        chosen = names.at(*answer);
    }
    logonTo(chosen);
}

void Session::Logon(const QString &profileName)
{
    m_logonProblem.clear();
    Faults::check(QStringLiteral("Session.Logon"));
    logonTo(profileName);
}

void Session::logonTo(const QString &profileName)
{
    Profile profile;
    if (!Profiles::find(profileName, &profile))
        throw MapiError(err::LogonFailed, kSessionSource,
                        QStringLiteral("There is no messaging profile named \"%1\".").arg(profileName));
    if (profile.needsPassword()) {
        InputPrompt ask;
        ask.prompt = kPasswordPrompt.arg(profile.name);
        ask.password = true;
        const std::optional<QString> password = prompter().input(ask);
        if (!password)
            throw MapiError(err::UserCancel, kSessionSource,
                            QStringLiteral("The log-on was cancelled at the password prompt."));
        if (!profile.checkPassword(*password))
            throw MapiError(err::LogonFailed, kSessionSource,
                            QStringLiteral("The password for the profile \"%1\" is not correct.")
                                .arg(profile.name));
        // A store on a server is opened with the same password, held in
        // memory only; without one the user's password file applies.
        if (ServerLocation::isServer(profile.storeFile))
            setServerPassword(ServerLocation::parse(profile.storeFile), *password);
    }
    std::shared_ptr<StoreDb> db;
    try {
        db = StoreDb::open(profile.storeFile, profile.userName);
    } catch (const MapiError &e) {
        if (e.number() == err::DiskError)
            m_logonProblem = e.description();
        throw MapiError(err::LogonFailed, kSessionSource,
                        QStringLiteral("The profile \"%1\" cannot be logged on. %2")
                            .arg(profile.name, e.description()));
    }
    Logoff();
    db->setScriptVersionLimit(m_scriptVersionLimit);
    db->setScriptVersionBytes(m_scriptVersionBytes);
    m_db = std::move(db);
    m_profile = profile.name;
    m_user = profile.userName;
}

void Session::setScriptVersionBytes(qint64 bytes)
{
    m_scriptVersionBytes = bytes;
    if (m_db)
        m_db->setScriptVersionBytes(bytes);
}

void Session::setScriptVersionLimit(int limit)
{
    m_scriptVersionLimit = limit;
    if (m_db)
        m_db->setScriptVersionLimit(limit);
}

void Session::Logoff()
{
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

Message Session::GetMessage(const QString &entryId, const QString &storeId) const
{
    if (!m_db)
        throw notLoggedOn();
    return m_db->messageById(entryId, storeId);
}

struct StoreCommitGroup::Open
{
    std::shared_ptr<StoreDb> db; // kept open for the group's end
    StoreConnection::CommitGroup group;
};

StoreCommitGroup::StoreCommitGroup(const Session &session)
{
    std::shared_ptr<StoreDb> db = session.handle();
    if (!db)
        throw notLoggedOn();
    StoreDb &store = *db;
    m_open.reset(new Open{std::move(db), StoreConnection::CommitGroup(store)});
}

StoreCommitGroup::~StoreCommitGroup() = default;

void StoreCommitGroup::commit()
{
    m_open->group.commit();
}

} // namespace quillon
