// SPDX-License-Identifier: Apache-2.0
// The profile editor's connection test over a read-only store.
#include "platform/connectiontest.h"

#include "platform/mapierror.h"
#include "platform/os/keyring.h"
#include "platform/store/db/storedb.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace quillon {

namespace {

// Tries out a profile form by opening its store read-only and puts the outcome into one text for
// the user. testConnection first rejects a form without a usable location, then settles the
// password, opens the store and counts what it holds. A server's password is set outside this
// function for the time of the test, so the old one is read before the opening and set again after
// it.
const QString kFound = QStringLiteral("The store was opened. It holds %1 (%2) with %3.");
const QString kFailed = QStringLiteral("The store could not be opened.\n%1");
const QString kTypeThePassword = QStringLiteral(" Type the password and test again.");

// 1 gives "1 store"; 0 and 2 give "0 stores" and "2 stores".
QString counted(qsizetype n, const QString &one, const QString &many)
{
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
}

} // namespace

ConnectionTest testConnection(const ProfileForm &form, const QString &savedName)
{
    ConnectionTest result;
    QString problem;
    const QString location = formLocation(form, &problem);
    if (!problem.isEmpty()) {
        result.text = kFailed.arg(problem);
        return result;
    }
    // Only a store file can be looked for on disk; a server location goes straight to the opening.
    if (!form.onServer && !QFileInfo::exists(location)) {
        result.text = kFailed.arg(QStringLiteral("The store file \"%1\" does not exist. OK "
                                                 "offers to create it.")
                                      .arg(location));
        return result;
    }
    // No value means that no password was supplied, which is not the same as an empty one typed in
    // the form. The hint after a failed log-on depends on this difference.
    std::optional<QString> password;
    if (form.passwordTyped)
        password = form.password;
    else if (form.remember && !savedName.isEmpty())
        password = keyring::read(savedName);
    // The password is the server's only for this test; what a log-on gave
    // before is put back afterwards.
    const ServerLocation server = form.onServer ? ServerLocation::parse(location) : ServerLocation{};
    // Without a password from the form or the keyring, the one already in force is used for the
    // test.
    const QString before = form.onServer ? serverPassword(server) : QString();
    if (form.onServer)
        setServerPassword(server, password.value_or(before));
    try {
        auto db = StoreDb::openReadOnly(location, form.userName.trimmed());
        QStringList names;
        for (const StoreRecord &store : db->stores())
            names << store.name;
        QSqlQuery q(db->connection());
        // A count that fails or returns no row is shown as 0 folders; the test still succeeds,
        // since the store did open.
        const qint64 folders = q.exec(QStringLiteral("SELECT count(*) FROM folders")) && q.next()
                                   ? q.value(0).toLongLong()
                                   : 0;
        q.finish();
        result.ok = true;
        result.text = kFound.arg(counted(names.size(), QStringLiteral("store"),
                                         QStringLiteral("stores")),
                                 names.join(QStringLiteral(", ")),
                                 counted(folders, QStringLiteral("folder"),
                                         QStringLiteral("folders")));
    } catch (const MapiError &e) {
        result.text = kFailed.arg(e.description());
        // The hint is added only if the log-on failed and no password was supplied; after a wrong
        // password the error's own description stands alone.
        if (e.number() == err::LogonFailed && !password)
            result.text += kTypeThePassword;
    }
    // This point is reached after a success and after a caught MapiError alike.
    if (form.onServer)
        setServerPassword(server, before);
    return result;
}

} // namespace quillon
