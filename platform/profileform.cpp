// SPDX-License-Identifier: Apache-2.0
// The rules of the profile editor's form: what it may hold, the location it
// names, and how it is saved.
#include "platform/profileform.h"

#include "platform/os/keyring.h"
#include "platform/os/registry.h"
#include "platform/store/db/storebackend.h"

#include <QFileInfo>

namespace quillon {

// Turns a saved profile into the fields an editor shows, and back again. formFor() fills a form,
// formProblem() tests it and applyForm() writes it out; the last two both get the store location
// from formLocation(), so the location tested is the one saved. applyForm() repeats none of the
// tests, so formProblem() has to come back empty first. The profile is written before the keyring
// is touched.
ProfileForm formFor(const Profile &profile)
{
    ProfileForm form;
    form.name = profile.name;
    form.userName = profile.userName;
    form.remember = profile.rememberPassword;
    form.onServer = profile.onServer();
    if (!form.onServer) {
        form.storeFile = profile.storeFile;
        return form;
    }
    const ServerLocation server = ServerLocation::parse(profile.storeFile);
    form.host = server.host;
    form.port = server.port;
    form.database = server.database;
    form.serverUser = server.user;
    form.sslMode = server.sslMode;
    form.caFile = server.sslRootCert;
    return form;
}

QString formLocation(const ProfileForm &form, QString *problem)
{
    QString why;
    QString location;
    if (!form.onServer) {
        const QString file = form.storeFile.trimmed();
        // Only a blank path is refused; whether the file exists is not looked at. A relative path
        // is tied to the current directory now: "mail.qdb" given in /data is kept as
        // /data/mail.qdb.
        if (file.isEmpty())
            why = QStringLiteral("Choose the store file.");
        else
            location = QFileInfo(file).absoluteFilePath();
    } else if (form.database.trimmed().isEmpty()) {
        why = QStringLiteral("Give the database that holds the store on the server.");
    } else {
        ServerLocation server;
        server.host = form.host.trimmed();
        server.port = form.port;
        server.database = form.database.trimmed();
        server.user = form.serverUser.trimmed();
        // An empty mode already means "prefer", so both choices end up as the same location text.
        server.sslMode = form.sslMode == QLatin1String("prefer") ? QString() : form.sslMode;
        server.sslRootCert = form.caFile.trimmed();
        if (!server.sslRootCert.isEmpty())
            server.sslRootCert = QFileInfo(server.sslRootCert).absoluteFilePath();
        // The same rules as for a location typed in whole.
        const ServerLocation checked = ServerLocation::parse(server.toUri(), &why);
        // The location is set only when parsing left no reason, so a caller never gets a location
        // and a problem together.
        if (why.isEmpty())
            location = checked.toUri();
    }
    // Written on success too, which clears a reason left from an earlier call.
    if (problem)
        *problem = why;
    return location;
}

QString formProblem(const ProfileForm &form, const QString &originalName)
{
    const QString name = form.name.trimmed();
    if (QString why = Profiles::nameProblem(name); !why.isEmpty())
        return why;
    // A profile may keep its own name. For a new one `originalName` is empty and `name` is not, so
    // a clash with any saved profile is caught.
    if (name != originalName && Profiles::find(name, nullptr))
        return QStringLiteral("There is a profile named \"%1\" already. Choose another name.")
            .arg(name);
    QString why;
    formLocation(form, &why);
    if (!why.isEmpty())
        return why;
    if (form.userName.trimmed().isEmpty())
        return QStringLiteral("Give your user name in the store: its rights are that user's.");
    // A password to put in the keyring needs one; a profile that remembers
    // one already keeps saying so while the keyring is away.
    if (form.remember && form.passwordTyped && !form.password.isEmpty()) {
        if (QString reason = keyring::unavailableReason(); !reason.isEmpty())
            return reason;
    }
    return {};
}

QString applyForm(const ProfileForm &form, const QString &originalName)
{
    Profile original;
    const bool had = !originalName.isEmpty() && Profiles::find(originalName, &original);
    // Starting from the stored profile keeps its hash and salt when the password box was not
    // touched.
    Profile p = had ? original : Profile{};
    p.name = form.name.trimmed();
    p.storeFile = formLocation(form);
    p.userName = form.userName.trimmed();
    p.rememberPassword = form.remember;
    if (form.onServer) {
        p.passwordHash.clear();
        p.passwordSalt.clear();
    } else if (form.passwordTyped) {
        // An empty typed password clears the hash; any other is hashed, which can throw MapiError.
        p.setPassword(form.password);
    }
    // replace() also handles a changed name. A profile that has vanished since the form was opened
    // is saved as a new one.
    const bool saved = had ? Profiles::replace(originalName, p) : Profiles::save(p, false);
    if (!saved)
        return QStringLiteral("The profile \"%1\" could not be written to the registry file "
                              "\"%2\". Check that it is writable.")
            .arg(p.name, registryFile(HKEY_CURRENT_USER));
    QString error;
    // Comes after the save because a rename in replace() may copy the old remembered password to
    // the new name; the typed one must overwrite that copy.
    if (form.remember && form.passwordTyped && !form.password.isEmpty()) {
        if (!keyring::write(p.name, form.password, &error))
            return QStringLiteral("The profile \"%1\" was saved, but its password could not be "
                                  "remembered: %2")
                .arg(p.name, error);
    } else if ((!form.remember && had && original.rememberPassword)
               || (form.remember && form.passwordTyped && form.password.isEmpty())) {
        // Nothing left to remember: a password in the keyring would be used
        // at the next log-on all the same.
        keyring::remove(p.name, &error);
    }
    return {};
}

} // namespace quillon
