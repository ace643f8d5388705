// SPDX-License-Identifier: Apache-2.0
// A small, named store for tests, built in a few lines in a temporary
// directory of its own, and registered as the default messaging profile so
// that a plain Session::Logon() opens it:
//
//   StoreFixture f;                         // user "Test User", host "EXCHANGE01"
//   f.user("Ann Admin");                    // optional; before adding folders
//   auto pub = f.store("Public Folders");   // provider "Microsoft Exchange Server"
//   QString sales = f.folder(pub.rootId, "Sales");        // all six rights
//   QString hr = f.folder(pub.rootId, "HR", 0);           // no rights
//   QString agentId = f.agent(sales, {.name = "Auto Reply",
//                                     .script = StoreFixture::script("Sub X\nEnd Sub")});
//   f.install();                            // writes the file, registers the profile
//   Session s; s.Logon();                   // the only profile: this store
//
// Folders and messages are created by the fixture's user, so a folder
// without an explicit rights entry gives that user all rights. `rights`
// below sets the user's entry; other users have none unless `builder()`
// gives them some. Things added after install() need commit().
#pragma once

#include "platform/mapierror.h"
#include "platform/store/proptags.h"
#include "platform/store/storebuilder.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace quillon {

class StoreFixture
{
public:
    static inline const QString kDefaultUser = QStringLiteral("Test User");
    static inline const QString kProfileName = QStringLiteral("Test Profile");

    struct Store
    {
        QString id;     // store ID
        QString rootId; // entry ID of its root folder
    };

    explicit StoreFixture(const QString &hostName = QStringLiteral("EXCHANGE01"));
    ~StoreFixture();

    // The display name the profile logs on as, creator of what is added next.
    void user(const QString &displayName);
    QString userName() const { return m_user; }

    Store store(const QString &name, const QString &provider = kExchangeProvider);
    QString folder(const QString &parentId, const QString &name, int rights = kAllRights);
    // An agent with its binding message (and companion message when
    // def.log is set); returns the binding message's entry ID.
    QString agent(const QString &folderId, const StoreBuilder::BindingDef &def);
    QString message(const QString &folderId, const QString &subject,
                    const QString &messageClass = QStringLiteral("IPM.Note"), bool hidden = false,
                    const QString &sender = {}, const QDateTime &delivered = {});
    // Everything else the builder offers (fields, other users' rights).
    StoreBuilder &builder();

    // Commits the store and registers it as profile `profileName`, made the
    // default; with a password the profile asks for it at log-on (on the
    // server backend the profile logs on as a role of its own that has
    // the password, which the server checks).
    void install(const QString &profileName = kProfileName, const QString &password = {});
    void commit();
    // Closes the builder's connection, so that this process holds nothing
    // of the store (for tests of other programs on it); nothing can be
    // added afterwards.
    void release();

    // The store's file, or its server location on the server backend.
    QString storePath() const;
    QString dir() const { return m_dir.path(); }

    // A script text wrapped in the server-script block agents carry.
    static QString script(const QString &body);

private:
    QTemporaryDir m_dir;
    QString m_user = kDefaultUser;
    QString m_location; // the file in m_dir, or a database on the test server
    std::unique_ptr<StoreBuilder> m_builder;
};

// The number of the MapiError that `call` throws, 0 when it throws none:
//   QCOMPARE(errorOf([&] { events->OpenBoundFolder(folder, true); }), 70);
template<typename Call>
qint32 errorOf(Call call)
{
    try {
        call();
    } catch (const MapiError &e) {
        return e.number();
    }
    return 0;
}

} // namespace quillon
