// SPDX-License-Identifier: Apache-2.0
// The messaging session (the program's gSession): log-on to a profile, the
// info stores, and opening folders and messages by entry ID.
#pragma once

#include "platform/store/folder.h"
#include "platform/store/proptags.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace quillon {

class StoreDb;
struct Profile;

struct InfoStore
{
    QString Name;
    QString ProviderName;
    QString ID;
    Folder RootFolder() const;

    std::shared_ptr<StoreDb> db;
    QString rootFolderId;
};

class Session
{
public:
    Session();
    ~Session();

    // Chooses the profile as a messaging library does: the default one (or
    // the only one), unless the profiles are set to ask at every log-on or
    // there is no default; then asks through Profiles::choose (cancel:
    // UserCancel). On a machine without profiles, first creates the default
    // profile and its demo store. Fault switch: "Session.Logon".
    void Logon();
    // Logs on to a named profile. Its password, when the store file's hash
    // or the server asks for one, is the one remembered in the keyring or
    // else asked in the platform's password box, at most three times
    // (cancel: UserCancel; three refused: LogonFailed). A missing or
    // unusable store fails with LogonFailed, naming it.
    void Logon(const QString &profileName);
    // A second client's log-on (the mail client's): the store of `profile`
    // as its user, the profile's password already checked by the caller.
    // Unless `newSession`, the connection this program already has open on
    // that store for that user is shared, with its folder cache and its
    // lock. Throws NotFound or DiskError as the store file's open does.
    void logonToStore(const Profile &profile, bool newSession);
    // Logs on to a store named by its file or server location, as `user`,
    // without a profile: for the command-line tools, which are told the
    // store and whose rights to act with. A store that cannot be used
    // fails with LogonFailed, naming it.
    void LogonToStore(const QString &location, const QString &user);
    void Logoff();
    bool loggedOn() const;

    // Why the last log-on failed when the store itself was the cause
    // (damaged, unreadable, of another version, not writable on a first
    // run, a server that cannot be reached) or the password was refused
    // three times; empty for every other failure.
    QString logonProblem() const { return m_logonProblem; }
    // The open store file, whether it is open read-only (its folder may not
    // be written), and the first damage its reads met since the last call.
    QString storeFile() const;
    bool readOnly() const;
    std::optional<QString> takeStoreDamage();

    // How many replaced scripts each agent keeps in this session's store,
    // from now on and after later log-ons; the oldest go first.
    void setScriptVersionLimit(int limit);
    int scriptVersionLimit() const { return m_scriptVersionLimit; }
    // The most each agent's versions may hold together, in bytes.
    void setScriptVersionBytes(qint64 bytes);

    QString profileName() const;
    QString CurrentUser() const;
    QString Version() const;
    // The store's clock: the time it stamps on what it writes.
    QDateTime storeTime() const;
    // The value handed unread to the events object.
    std::shared_ptr<StoreDb> handle() const;

    // A walk of the whole hierarchy, such as the folder tree's build: while
    // one is open the store file is checked for other programs' changes
    // once, when the walk starts, instead of at every GetFolder. A change
    // made after that is seen by the next walk, and by every look-up and
    // write once this one has ended.
    class FolderWalk
    {
    public:
        explicit FolderWalk(const Session &session);
        ~FolderWalk();
        FolderWalk(const FolderWalk &) = delete;
        FolderWalk &operator=(const FolderWalk &) = delete;

    private:
        std::shared_ptr<StoreDb> m_db;
    };

    QList<InfoStore> InfoStores() const;
    // Throws NotFound / InvalidEntryId for an unknown ID.
    Folder GetFolder(const QString &entryId, const QString &storeId) const;
    // `folder` and its parent (null for a store's root) as this session's
    // folder cache holds them now, without asking the store whether another
    // program changed it: for a walk up from a folder just looked up. A
    // folder of another session is looked up by its ID. NotFound when it is
    // gone.
    Folder CachedFolder(const Folder &folder) const;
    Folder CachedParent(const Folder &folder) const;
    // The store ID may be empty: entry IDs are unique across the server.
    Message GetMessage(const QString &entryId, const QString &storeId = {}) const;

private:
    void logonToChosen();
    void logonTo(const QString &profileName);

    std::shared_ptr<StoreDb> m_db;
    QString m_logonProblem;
    QString m_profile;
    QString m_user;
    int m_scriptVersionLimit = kDefaultScriptVersionLimit;
    qint64 m_scriptVersionBytes = kDefaultScriptVersionBytes;
};

// The store changes made through a session (and the events object attached
// to it) while the group lives, written to the file in one commit. Every
// call still reports its own errors and, when it fails, leaves nothing of
// itself; what the calls before it stored is kept. commit() reports a
// commit that fails; a group ended by an error commits what it can. From
// the first change on, the store stays locked for other programs' changes
// until the group ends, so it spans one short task. Throws NotLoggedOn
// without a session.
class StoreCommitGroup
{
public:
    explicit StoreCommitGroup(const Session &session);
    ~StoreCommitGroup();
    void commit();
    StoreCommitGroup(const StoreCommitGroup &) = delete;
    StoreCommitGroup &operator=(const StoreCommitGroup &) = delete;

protected:
    struct Open;
    StoreCommitGroup(const Session &session, bool allOrNothing);
    std::unique_ptr<Open> m_open;
};

// The store changes made through a session while it lives, all or
// nothing: commit() writes them in one commit; ended without it (an error
// on its way up), it leaves none of them, also of the calls that went
// through. The store is locked for other programs' changes from the start,
// and a lock that cannot be had (a server gone, a store locked too long)
// throws at once; on a store that cannot be written the first change
// fails. Throws NotLoggedOn without a session.
class StoreTransaction : public StoreCommitGroup
{
public:
    explicit StoreTransaction(const Session &session) : StoreCommitGroup(session, true) {}
};

} // namespace quillon
