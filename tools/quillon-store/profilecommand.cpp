// SPDX-License-Identifier: Apache-2.0
// The profile commands of quillon-store: each reads the profile into the
// editor's form, changes what its options name, and saves it through the
// form's rules, so that a script and the dialog can make nothing the other
// could not.
#include "tools/quillon-store/profilecommand.h"

#include "platform/os/keyring.h"
#include "platform/profileform.h"
#include "platform/profiles.h"
#include "platform/store/db/storebackend.h"
#include "tools/quillon-store/storetool.h"

#include <QCommandLineParser>

namespace quillon::storetool {

namespace {

const QString kUsage = QStringLiteral(
    "Usage: quillon-store profile list\n"
    "       quillon-store profile show NAME\n"
    "       quillon-store profile add NAME FILE [--user NAME] [--password-stdin] [--remember]\n"
    "                                 [--default]\n"
    "       quillon-store profile set NAME [FILE] [--rename NEW] [--user NAME]\n"
    "                                 [--password-stdin | --no-password] [--remember | --forget]\n"
    "       quillon-store profile remove NAME\n"
    "       quillon-store profile default [NAME] [--prompt | --always]\n"
    "The messaging profiles Quillon logs on with, as its profiles dialog shows them.\n"
    "FILE is a store file or --server CONNSTR. A password is read from standard input\n"
    "(--password-stdin, one line), never taken from the command line: for a store file it\n"
    "becomes the profile's password (kept as a hash), for a server it is remembered in the\n"
    "desktop keyring (--remember). --prompt makes every log-on ask for the profile;\n"
    "--always uses the default one without asking.\n");

// For wrong arguments: profileCommand() ends with kExitUsage on it, while a std::runtime_error,
// for work that could not be done, ends with kExitFailed.
struct UsageError
{
    QString text;
};

// Marked as not returning, so callers can go on after it without a return of their own.
[[noreturn]] void refuse(const QString &text)
{
    throw UsageError{text};
}

QString yesNo(bool b)
{
    return b ? QStringLiteral("yes") : QStringLiteral("no");
}

// A missing profile is a std::runtime_error and so kExitFailed: the arguments were well formed,
// but what they name is not there. The text travels as UTF-8 and is read back that way in
// profileCommand().
Profile existing(const QString &name)
{
    Profile p;
    if (!Profiles::find(name, &p))
        throw std::runtime_error(
            QStringLiteral("there is no profile named \"%1\".").arg(name).toStdString());
    return p;
}

// A null line means the input had ended and is refused; an empty line is accepted and gives an
// empty password. Only the line's end is removed, so spaces in the password count.
QString passwordFrom(QTextStream &in)
{
    const QString line = in.readLine();
    if (line.isNull())
        refuse(QStringLiteral("--password-stdin found no line on standard input."));
    return line;
}

// FILE as the form holds it: a server location's parts, or the file.
void setStore(ProfileForm &form, const QString &location)
{
    // Changes only the fields for a file; the server fields keep what they held, and onServer
    // tells which set counts.
    if (!ServerLocation::isServer(location)) {
        form.onServer = false;
        form.storeFile = location;
        return;
    }
    QString why;
    const ServerLocation server = ServerLocation::parse(location, &why);
    if (!why.isEmpty())
        refuse(why);
    // The location goes through a throwaway profile, so that formFor() splits it just as it does
    // for a saved one. Only the parts of the location are copied over: the name, user, password
    // and remember fields already in `form` must survive.
    Profile p;
    p.storeFile = server.toUri();
    const ProfileForm parts = formFor(p);
    form.onServer = true;
    form.host = parts.host;
    form.port = parts.port;
    form.database = parts.database;
    form.serverUser = parts.serverUser;
    form.sslMode = parts.sslMode;
    form.caFile = parts.caFile;
}

// `originalName` is empty for a new profile and the name before any --rename for a changed one.
// The keyring and the form's rules are checked first, so nothing is written unless both pass.
int save(const ProfileForm &form, const QString &originalName, bool askedToRemember,
         QTextStream &err)
{
    // No keyring is no fault of the arguments'.
    if (askedToRemember) {
        // Asked only for a --remember on this command line. A profile that already remembers its
        // password can be changed without this check.
        if (const QString why = keyring::unavailableReason(); !why.isEmpty()) {
            err << "quillon-store: " << why << '\n';
            return kExitFailed;
        }
    }
    // A broken rule is the arguments' fault and gives kExitUsage; a failure while writing, just
    // below, gives kExitFailed.
    if (const QString why = formProblem(form, originalName); !why.isEmpty())
        refuse(why);
    if (const QString failed = applyForm(form, originalName); !failed.isEmpty()) {
        err << "quillon-store: " << failed << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

// Unset server fields are printed as words: an empty host as "localhost", port 0 as "default", an
// empty TLS mode as "prefer". These are for reading only and are not written back. Of the password
// only its state is printed.
void show(const Profile &p, QTextStream &out)
{
    const ProfileForm form = formFor(p);
    out << "Name: " << p.name << '\n';
    if (p.onServer()) {
        out << "Store server: " << p.storeFile << '\n'
            << "Host: " << (form.host.isEmpty() ? QStringLiteral("localhost") : form.host) << '\n'
            << "Port: " << (form.port == 0 ? QStringLiteral("default") : QString::number(form.port))
            << '\n'
            << "Database: " << form.database << '\n'
            << "Server user: " << form.serverUser << '\n'
            << "TLS: " << (form.sslMode.isEmpty() ? QStringLiteral("prefer") : form.sslMode) << '\n'
            << "CA file: " << form.caFile << '\n';
    } else {
        out << "Store file: " << p.storeFile << '\n';
    }
    out << "User name: " << p.userName << '\n';
    // The server case is tested first, so the profile's own hash is not looked at there; a store
    // file with no password keeps "none".
    QString password = QStringLiteral("none");
    if (p.onServer())
        password = QStringLiteral("checked by the server");
    else if (p.needsPassword())
        password = p.passwordHashIsOld() ? QStringLiteral("hashed, of an older kind (replaced at "
                                                          "the next log-on)")
                                         : QStringLiteral("hashed (Argon2id)");
    out << "Password: " << password << '\n'
        << "Remember password: " << yesNo(p.rememberPassword) << '\n'
        << "Default: " << yesNo(Profiles::defaultName() == p.name) << '\n';
}

} // namespace

// One parser reads the options of every action, then only() narrows them to the action given.
// list, show, remove and default finish in their own blocks; add and set share the rest, filling a
// form that save() checks and writes. Errors leave as exceptions and become exit codes at the end.
int profileCommand(const QStringList &args, QTextStream &out, QTextStream &err, QTextStream &in)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("The user name in the store."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption rename(QStringLiteral("rename"), QStringLiteral("A new name."),
                                    QStringLiteral("NEW"));
    const QCommandLineOption passwordStdin(QStringLiteral("password-stdin"),
                                           QStringLiteral("Read the password from standard input."));
    const QCommandLineOption noPassword(QStringLiteral("no-password"),
                                        QStringLiteral("The store file needs no password."));
    const QCommandLineOption remember(QStringLiteral("remember"),
                                      QStringLiteral("Remember the password in the keyring."));
    const QCommandLineOption forget(QStringLiteral("forget"),
                                    QStringLiteral("Remember no password."));
    const QCommandLineOption makeDefault(QStringLiteral("default"),
                                         QStringLiteral("Make it the default profile."));
    const QCommandLineOption prompt(QStringLiteral("prompt"),
                                    QStringLiteral("Ask for the profile at every log-on."));
    const QCommandLineOption always(QStringLiteral("always"),
                                    QStringLiteral("Use the default profile without asking."));
    parser.addOptions({help, user, rename, passwordStdin, noPassword, remember, forget,
                       makeDefault, prompt, always});
    try {
        // The parser skips the first entry of `args` as a program name, so the action is the first
        // positional word after it.
        if (!parser.parse(args))
            refuse(parser.errorText());
        const QStringList words = parser.positionalArguments();
        const QString action = words.value(0);
        // --help wins over the action, so "profile add --help" prints the usage and adds nothing.
        // With neither an action nor --help the command is refused.
        if (parser.isSet(help) || action.isEmpty()) {
            if (action.isEmpty() && !parser.isSet(help))
                refuse(QStringLiteral("profile needs list, show, add, set, remove or default."));
            out << kUsage;
            return kExitOk;
        }
        // Refuses options the action does not know, and surplus words. `positional` counts the
        // words after the action: "show a b" has two where one is allowed, so the message says 1
        // more than it needs.
        const auto only = [&](const QList<const QCommandLineOption *> &allowed, int positional) {
            for (const QString &name : parser.optionNames()) {
                bool ok = false;
                for (const QCommandLineOption *o : allowed)
                    ok = ok || o->names().contains(name);
                if (!ok)
                    refuse(QStringLiteral("profile %1 takes no --%2.").arg(action, name));
            }
            if (words.size() - 1 > positional)
                refuse(QStringLiteral("profile %1 takes %2 more arguments than it needs.")
                           .arg(action)
                           .arg(words.size() - 1 - positional));
        };
        // Empty when the word is missing. needName() is called only by the actions that cannot do
        // without it; default accepts an empty name.
        const QString name = words.value(1);
        const auto needName = [&] {
            if (name.isEmpty())
                refuse(QStringLiteral("profile %1 needs a profile NAME.").arg(action));
        };
        // The contradicting pairs are refused before an action runs, so nothing has been read from
        // standard input or written by then.
        if (parser.isSet(passwordStdin) && parser.isSet(noPassword))
            refuse(QStringLiteral("--password-stdin and --no-password do not go together."));
        if (parser.isSet(remember) && parser.isSet(forget))
            refuse(QStringLiteral("--remember and --forget do not go together."));
        if (parser.isSet(prompt) && parser.isSet(always))
            refuse(QStringLiteral("--prompt and --always do not go together."));

        if (action == QLatin1String("list")) {
            only({}, 0);
            for (const QString &n : Profiles::names())
                out << n << '\n';
            return kExitOk;
        }
        if (action == QLatin1String("show")) {
            only({}, 1);
            needName();
            show(existing(name), out);
            return kExitOk;
        }
        if (action == QLatin1String("remove")) {
            only({}, 1);
            needName();
            // Called only for its exception: removing a profile that does not exist is an error,
            // not a silent success.
            existing(name);
            Profiles::remove(name);
            // Success is judged by looking the profile up again: if it is still found, the removal
            // failed.
            if (Profiles::find(name, nullptr))
                throw std::runtime_error(QStringLiteral("the profile \"%1\" could not be removed.")
                                             .arg(name)
                                             .toStdString());
            return kExitOk;
        }
        if (action == QLatin1String("default")) {
            only({&prompt, &always}, 1);
            // A name and --prompt or --always may come together. The default is saved first, so it
            // stays changed if writing the choice then fails.
            if (!name.isEmpty()) {
                if (!Profiles::save(existing(name), true))
                    throw std::runtime_error("the default profile could not be written.");
            }
            // One value serves both options: --prompt passes true, and --always, which cannot be
            // set along with it, passes false.
            if ((parser.isSet(prompt) || parser.isSet(always))
                && !Profiles::setPromptAtLogon(parser.isSet(prompt)))
                throw std::runtime_error("the profile choice could not be written.");
            // Without a name or an option the command only reports: the default profile's name on
            // one line, "prompt" or "always" on the next.
            if (name.isEmpty() && !parser.isSet(prompt) && !parser.isSet(always))
                out << Profiles::defaultName() << '\n'
                    << (Profiles::promptAtLogon() ? "prompt" : "always") << '\n';
            return kExitOk;
        }
        const bool adding = action == QLatin1String("add");
        // Tested before needName(), so a mistyped action is reported as unknown, not as lacking a
        // name.
        if (!adding && action != QLatin1String("set"))
            refuse(QStringLiteral("unknown profile command \"%1\"; try profile --help.").arg(action));
        needName();
        ProfileForm form;
        if (adding) {
            // The two words are NAME and FILE. FILE is required here, and --rename, --no-password
            // and --forget are refused.
            only({&user, &passwordStdin, &remember, &makeDefault}, 2);
            if (words.size() < 3 || words.at(2).isEmpty())
                refuse(QStringLiteral("profile add needs a store FILE or --server CONNSTR."));
            form.name = name;
        } else {
            only({&user, &rename, &passwordStdin, &noPassword, &remember, &forget}, 2);
            // Starts from the saved profile, so whatever the options do not name stays as it was.
            // FILE may be left out, which keeps the present store.
            form = formFor(existing(name));
            if (parser.isSet(rename))
                form.name = parser.value(rename);
        }
        if (words.size() > 2)
            setStore(form, words.at(2));
        if (parser.isSet(user))
            form.userName = parser.value(user);
        // With neither option the form's value stands; with --forget, isSet(remember) is false,
        // which clears it.
        if (parser.isSet(remember) || parser.isSet(forget))
            form.remember = parser.isSet(remember);
        // passwordTyped marks the password field as meant, even when it is empty: --no-password is
        // a typed empty password. With neither option the flag is left alone, so set can change
        // other things without naming a password.
        if (parser.isSet(passwordStdin)) {
            form.passwordTyped = true;
            form.password = passwordFrom(in);
        } else if (parser.isSet(noPassword)) {
            form.passwordTyped = true;
            form.password.clear();
        }
        // `name` is still the old name after a --rename, so the profile to replace can be found.
        // add passes an empty one.
        const int code = save(form, adding ? QString() : name, parser.isSet(remember), err);
        // Only add gets here with --default, as only() refuses it for set. The saved profile is
        // read back under its trimmed name and saved again as the default; if that fails, the new
        // profile is there all the same.
        if (code == kExitOk && parser.isSet(makeDefault)
            && !Profiles::save(existing(form.name.trimmed()), true))
            throw std::runtime_error("the default profile could not be written.");
        return code;
    } catch (const UsageError &e) {
        err << "quillon-store: " << e.text << '\n';
        return kExitUsage;
    } catch (const std::runtime_error &e) {
        err << "quillon-store: " << QString::fromUtf8(e.what()) << '\n';
        return kExitFailed;
    }
}

} // namespace quillon::storetool
