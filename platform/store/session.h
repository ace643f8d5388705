// SPDX-License-Identifier: Apache-2.0
// The messaging session (the program's gSession): log-on to a profile, the
// info stores, and opening folders and messages by entry ID.
#pragma once

#include "platform/store/folder.h"
#include "platform/store/proptags.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace quillon {

class StoreDb;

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

    // Chooses the profile as a messaging library does: the only one, or the
    // default one, or asks through the prompter (cancel: UserCancel). On a
    // machine without profiles, first creates the default profile and its
    // demo store. Fault switch: "Session.Logon".
    void Logon();
    // Logs on to a named profile, asking for its password through the
    // prompter when it needs one (cancel: UserCancel; wrong: LogonFailed).
    // A missing or unusable store file fails with LogonFailed, naming it.
    void Logon(const QString &profileName);
    void Logoff();
    bool loggedOn() const;

    // Why the last log-on failed when the store file itself was the cause
    // (damaged, unreadable, of another version, or not writable on a first
    // run); empty for every other failure, such as a wrong password.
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

private:
    struct Open;
    std::unique_ptr<Open> m_open;
};

} // namespace quillon
