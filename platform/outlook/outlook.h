// SPDX-License-Identifier: Apache-2.0
// The mail client stand-in (the program's gOutlookApp and gOutlookNS): a
// small client of our own on the same profile and store file as the session.
// It logs its namespace on, shows folders in windows of its own, shows a
// folder's properties dialog, and prepares mails that the user completes and
// sends. Sending stores the mail in the user's "Sent Items"; nothing leaves
// the store.
#pragma once

#include "platform/store/session.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace quillon {

struct OutlookState;
class OutlookNamespace;

class OutlookFolder
{
public:
    OutlookFolder() = default;
    bool isNull() const { return !m_state; }
    // A store's top folder is named after its store ("Mailbox - Ann",
    // "Public Folders"); every other folder has its own name. Throws when
    // the folder is gone.
    QString Name() const;
    QString EntryID() const { return m_entryId; }
    QString StoreID() const { return m_storeId; }
    // The parent folder; nullopt for a store's top folder (its parent is no
    // folder) and on any failure. Walking up from Sales therefore names
    // "All Public Folders", then "Public Folders", then stops.
    std::optional<OutlookFolder> Parent() const;
    // Opens a non-modal folder window listing the ordinary items, newest
    // first, or raises the one already open for this folder. It becomes the
    // active explorer.
    void Display();

private:
    friend class OutlookNamespace;
    friend class OutlookExplorer;
    friend class OutlookApplication;
    friend class OutlookControl;
    OutlookFolder(std::shared_ptr<OutlookState> state, QString entryId, QString storeId);
    OutlookFolder(std::shared_ptr<OutlookState> state, Folder folder);
    // The store's folder behind this one; throws when it is gone. A folder
    // looked up by ID, and each parent reached from it, keeps its store
    // folder: a walk up the parents reads the folder cache alone, with no
    // question to the file per step.
    Folder storeFolder() const;
    std::shared_ptr<OutlookState> m_state;
    QString m_entryId;
    QString m_storeId;
    Folder m_folder;
};

class OutlookControl
{
public:
    int Id() const { return m_id; }
    // 2502 opens the modal properties dialog of the explorer's folder.
    void Execute();

private:
    friend class OutlookExplorer;
    int m_id = 0;
    OutlookFolder m_folder;
};

class OutlookExplorer
{
public:
    OutlookFolder CurrentFolder() const { return m_folder; }
    // Throws NotFound for a control ID the client does not have; 2502 is
    // the folder-properties command.
    OutlookControl FindControl(int id) const;

private:
    friend class OutlookApplication;
    OutlookFolder m_folder;
};

struct MailAttachment
{
    QString displayName;
    QByteArray bytes;
    bool operator==(const MailAttachment &) const = default;
};

class MailItem
{
public:
    QString Subject;
    QString To;
    QString Body;
    QList<MailAttachment> attachments;

    // Attachments.Add(source, 1 = by value, position, display name): copies
    // the file's bytes at once, so the source may go away afterwards. The
    // position only places the attachment in a rich-text body, which this
    // client does not have; attachments keep the order they were added in.
    // An empty display name takes the file's name. Throws InvalidParameter
    // for another type, NotFound when the file cannot be read.
    void AddAttachment(const QString &sourcePath, int type, int position,
                       const QString &displayName);
    // Shows the compose window; Send stores the mail in "Sent Items", Close
    // stores nothing. Modal: returns when the window closes, true when the
    // mail was sent. Not modal: returns false at once, the window stays.
    bool Display(bool modal);

private:
    friend class OutlookApplication;
    std::shared_ptr<OutlookState> m_state;
};

class OutlookNamespace
{
public:
    // Logs on to a profile ("": the default one) and opens its store. A
    // profile that needs a password takes a right `password`; without one it
    // fails when `showDialog` is false, and otherwise asks for it once
    // through the prompter. Throws MapiError: LogonFailed for an unknown
    // profile or a wrong password, UserCancel when the password prompt was
    // cancelled, the store's own error when its file cannot be opened.
    // Without `newSession` the namespace shares the connection (and the
    // folder cache) of a session of this program already logged on to the
    // same store file as the same user, when there is one.
    void Logon(const QString &profileName, const QString &password, bool showDialog,
               bool newSession);
    bool loggedOn() const;
    // Throws NotLoggedOn before Logon, NotFound for an unknown ID, a store
    // name, or a folder of another store than `storeId` (when given).
    OutlookFolder GetFolderFromID(const QString &entryId, const QString &storeId) const;

private:
    friend class OutlookApplication;
    std::shared_ptr<OutlookState> m_state;
};

class OutlookApplication
{
public:
    // Fault switch "Outlook.Application.Create": the client cannot start.
    static std::unique_ptr<OutlookApplication> create();
    // Closes the folder windows still open: they belong to this client, and
    // left behind they would keep the program running after its main window
    // closed.
    ~OutlookApplication();

    // "MAPI" only; throws InvalidParameter for another type.
    OutlookNamespace *GetNamespace(const QString &type);
    QString Version() const;
    // The explorer of the folder window shown last and still open. Throws
    // NotFound when no folder window is open.
    OutlookExplorer ActiveExplorer() const;
    // 0 = mail item; throws InvalidParameter for another kind, NotLoggedOn
    // before log-on.
    MailItem CreateItem(int kind);

private:
    OutlookApplication();
    std::shared_ptr<OutlookState> m_state;
    OutlookNamespace m_ns;
};

} // namespace quillon
