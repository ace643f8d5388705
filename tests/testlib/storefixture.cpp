// SPDX-License-Identifier: Apache-2.0
// The test store builder: a StoreBuilder over a file in a temporary
// directory, plus the profile that makes Session::Logon() open it.
#include "tests/testlib/storefixture.h"

#include "platform/profiles.h"
#include "tests/testlib/testbackend.h"

namespace quillon {

// Builds a test store through a StoreBuilder and registers it as a messaging profile. The location
// comes from newTestStoreLocation(), which returns the path in m_dir or makes a server database.
// Members are initialised in their declared order, directory, user, location, builder, and the
// later ones rely on the earlier. Content goes through the builder until install() commits it and
// saves the profile; release() destroys the builder, so calls that go through it have to come
// before.
StoreFixture::StoreFixture(const QString &hostName)
    : m_location(newTestStoreLocation(m_dir.filePath(QStringLiteral("store.qdb"))))
    , m_builder(std::make_unique<StoreBuilder>(m_location, hostName))
{
    m_builder->setCreator(m_user);
}

StoreFixture::~StoreFixture()
{
    // The builder goes first because dropTestStore() leaves a server database alone while a
    // session on it is still listed. A file store needs no drop: m_dir removes it once this body
    // has run.
    m_builder.reset();
    dropTestStore(m_location);
}

void StoreFixture::user(const QString &displayName)
{
    m_user = displayName;
    m_builder->setCreator(displayName);
}

StoreFixture::Store StoreFixture::store(const QString &name, const QString &provider)
{
    Store s;
    s.id = m_builder->addStore(name, provider, &s.rootId);
    return s;
}

QString StoreFixture::folder(const QString &parentId, const QString &name, int rights)
{
    const QString id = m_builder->addFolder(parentId, name);
    m_builder->setAccess(id, m_user, rights);
    return id;
}

QString StoreFixture::agent(const QString &folderId, const StoreBuilder::BindingDef &def)
{
    return m_builder->addBinding(folderId, def, m_user);
}

QString StoreFixture::message(const QString &folderId, const QString &subject,
                              const QString &messageClass, bool hidden, const QString &sender,
                              const QDateTime &delivered)
{
    return m_builder->addMessage(folderId, messageClass, subject, hidden, sender, delivered);
}

StoreBuilder &StoreFixture::builder()
{
    return *m_builder;
}

void StoreFixture::install(const QString &profileName, const QString &password)
{
    // The commit has to precede withPasswordRole(): its grants run on another connection and cover
    // just the tables that connection can already see.
    m_builder->commit();
    Profile p;
    p.name = profileName;
    // A server store's password is the server's: a role of its own has it.
    p.storeFile = password.isEmpty() ? storePath() : withPasswordRole(storePath(), password);
    p.userName = m_user;
    p.setPassword(password);
    if (!Profiles::save(p, true))
        qFatal("StoreFixture: the profile could not be written to the registry stand-in");
}

void StoreFixture::commit()
{
    m_builder->commit();
}

void StoreFixture::release()
{
    m_builder->commit();
    m_builder.reset();
}

QString StoreFixture::storePath() const
{
    return m_location;
}

QString StoreFixture::script(const QString &body)
{
    return QStringLiteral("<SCRIPT RunAt=Server Language=VBScript>\n") + body
        + QStringLiteral("\n</SCRIPT>\n");
}

} // namespace quillon
