// The mail client stand-in (the program's gOutlookApp and gOutlookNS): a
// small client of our own on the same profile and store file as the session.
// It logs its namespace on, shows folders in windows of its own, shows a
// folder's properties dialog, and prepares mails that the user completes and
// sends. Sending stores the mail in the user's "Sent Items"; nothing leaves
// the store.
#pragma once

#include "platform/session.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace quillon {

class StoreDb;
class OutlookNamespace;

class OutlookFolder
{
public:
    OutlookFolder() = default;
    bool isNull() const { return !m_db; }
    QString Name() const;
    QString EntryID() const { return m_entryId; }
    QString StoreID() const { return m_storeId; }
    // The parent folder; nullopt for a store's top folder (its parent is no
    // folder) and on any failure.
    std::optional<OutlookFolder> Parent() const;
    // Opens a non-modal folder window listing the ordinary items.
    void Display();

private:
    friend class OutlookNamespace;
    friend class OutlookExplorer;
    std::shared_ptr<StoreDb> m_db;
    QString m_entryId;
    QString m_storeId;
    QString m_user;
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
    // Throws NotFound for a control ID the client does not have.
    OutlookControl FindControl(int id) const;

private:
    friend class OutlookApplication;
    OutlookFolder m_folder;
};

struct MailAttachment
{
    QString displayName;
    QByteArray bytes;
};

class MailItem
{
public:
    QString Subject;
    QString To;
    QString Body;
    QList<MailAttachment> attachments;

    // Attachments.Add(source, 1 = by value, position, display name): copies
    // the file's bytes at once. Throws when the file cannot be read.
    void AddAttachment(const QString &sourcePath, int type, int position,
                       const QString &displayName);
    // Shows the compose window; Send stores the mail in "Sent Items", Close
    // stores nothing. Returns true when the mail was sent.
    bool Display(bool modal);

private:
    friend class OutlookApplication;
    std::shared_ptr<StoreDb> m_db;
    QString m_user;
};

class OutlookNamespace
{
public:
    // Fails without a dialog when the profile needs a password; with the
    // dialog asks for it through the prompter. Throws MapiError on failure.
    void Logon(const QString &profileName, const QString &password, bool showDialog,
               bool newSession);
    bool loggedOn() const { return bool(m_db); }
    // Throws NotFound for an unknown ID or a store name.
    OutlookFolder GetFolderFromID(const QString &entryId, const QString &storeId) const;

private:
    friend class OutlookApplication;
    std::shared_ptr<StoreDb> m_db;
    QString m_user;
};

class OutlookApplication
{
public:
    // Fault switch "Outlook.Application.Create": the client cannot start.
    static std::unique_ptr<OutlookApplication> create();

    OutlookNamespace *GetNamespace(const QString &type); // "MAPI" only
    QString Version() const;
    // The explorer shows the folder last displayed (or opened through
    // GetFolderFromID).
    OutlookExplorer ActiveExplorer() const;
    // 0 = mail item; throws for another kind or before log-on.
    MailItem CreateItem(int kind);

private:
    OutlookApplication() = default;
    OutlookNamespace m_ns;
};

} // namespace quillon
