// SPDX-License-Identifier: Apache-2.0
// `quillon-store profile` in-process, with a keyring of its own: every
// field a profile has goes in through add or set and comes back out of show
// and of the profiles the dialog reads; passwords come from standard input
// only and are never shown; bad arguments end in one error line.
#include "platform/os/keyring.h"
#include "platform/os/registry.h"
#include "platform/profiles.h"
#include "platform/store/storebuilder.h"
#include "tools/quillon-store/storetool.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;

namespace {

struct Result
{
    int code = -1;
    QString out;
    QString err;
};

Result tool(const QStringList &args, const QString &input = {})
{
    Result r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    QString typed = input;
    QTextStream in(&typed);
    r.code = storetool::run(QStringList{QStringLiteral("quillon-store"), QStringLiteral("profile")}
                                + args,
                            out, err, &in);
    return r;
}

// show's "Field: value" lines.
QMap<QString, QString> fields(const QString &shown)
{
    QMap<QString, QString> out;
    for (const QString &line : shown.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        out.insert(line.left(colon), line.mid(colon + 2));
    }
    return out;
}

using Fields = QMap<QString, QString>;

} // namespace

class TestProfileCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void everyFieldRoundTrips_data();
    void everyFieldRoundTrips();
    void setChangesOnlyWhatItNames();
    void passwordsComeFromStandardInputOnly();
    void defaultAndChoice();
    void removeTakesTheKeyringsPasswordToo();
    void refusals_data();
    void refusals();

private:
    QTemporaryDir m_dir;
};

void TestProfileCommand::init()
{
    for (const QString &name : Profiles::names())
        Profiles::remove(name);
    Profiles::setPromptAtLogon(false);
}

void TestProfileCommand::everyFieldRoundTrips_data()
{
    QTest::addColumn<QStringList>("add");
    QTest::addColumn<QString>("input");
    QTest::addColumn<Fields>("shown");
    const QString file = m_dir.filePath(QStringLiteral("a store.qdb"));
    QTest::newRow("store file")
        << QStringList{"add", "Mine", file, "--user", "Ann \"the\" Admin"} << QString()
        << Fields{{"Name", "Mine"}, {"Store file", file}, {"User name", "Ann \"the\" Admin"},
                  {"Password", "none"}, {"Remember password", "no"}, {"Default", "no"}};
    QTest::newRow("store file with a password, remembered, the default")
        << QStringList{"add", "Locked ünï", file, "--user", "Bob", "--password-stdin",
                       "--remember", "--default"}
        << QStringLiteral("pass phrase\n")
        << Fields{{"Name", "Locked ünï"}, {"Store file", file}, {"User name", "Bob"},
                  {"Password", "hashed (Argon2id)"}, {"Remember password", "yes"},
                  {"Default", "yes"}};
    QTest::newRow("server, every part")
        << QStringList{"add", "Team", "--server",
                       "host=db.example.org port=5433 dbname='team store' user=ann "
                       "sslmode=verify-full sslrootcert='/etc/pg ca/root.crt'",
                       "--user", "Ann Admin", "--remember"}
        << QString()
        << Fields{{"Name", "Team"},
                  {"Store server", "postgresql://ann@db.example.org:5433/team%20store?sslmode="
                                   "verify-full&sslrootcert=%2Fetc%2Fpg%20ca%2Froot.crt"},
                  {"Host", "db.example.org"}, {"Port", "5433"}, {"Database", "team store"},
                  {"Server user", "ann"}, {"TLS", "verify-full"},
                  {"CA file", "/etc/pg ca/root.crt"}, {"User name", "Ann Admin"},
                  {"Password", "checked by the server"}, {"Remember password", "yes"},
                  {"Default", "no"}};
    QTest::newRow("server on a socket, the defaults")
        << QStringList{"add", "Local", "--server", "postgresql:///team?host=/run/postgresql",
                       "--user", "Ann"}
        << QString()
        << Fields{{"Name", "Local"}, {"Store server", "postgresql:///team?host=%2Frun%2Fpostgresql"},
                  {"Host", "/run/postgresql"}, {"Port", "default"}, {"Database", "team"},
                  {"Server user", ""}, {"TLS", "prefer"}, {"CA file", ""}, {"User name", "Ann"},
                  {"Password", "checked by the server"}, {"Remember password", "no"},
                  {"Default", "no"}};
}

void TestProfileCommand::everyFieldRoundTrips()
{
    QFETCH(QStringList, add);
    QFETCH(QString, input);
    QFETCH(Fields, shown);
    const Result added = tool(add, input);
    QCOMPARE(added.err, QString());
    QCOMPARE(added.code, storetool::kExitOk);
    QCOMPARE(tool({"list"}).out, add.at(1) + QLatin1Char('\n'));
    const Result r = tool({"show", add.at(1)});
    QCOMPARE(r.code, storetool::kExitOk);
    QCOMPARE(fields(r.out), shown);
    // The profile the dialog and the log-on read is the one shown.
    Profile p;
    QVERIFY(Profiles::find(add.at(1), &p));
    QCOMPARE(p.userName, shown.value("User name"));
    QCOMPARE(p.rememberPassword, shown.value("Remember password") == "yes");
    QCOMPARE(p.storeFile, shown.contains("Store file") ? shown.value("Store file")
                                                       : shown.value("Store server"));
    if (!input.isEmpty()) {
        QVERIFY(p.checkPassword(input.trimmed()));
        QCOMPARE(keyring::read(p.name), std::optional<QString>(input.trimmed()));
    }
    // Shown again through show's own values, it is the same profile.
    const Result again = tool({"set", add.at(1), shown.contains("Store file")
                                                     ? shown.value("Store file")
                                                     : shown.value("Store server"),
                               "--user", shown.value("User name")});
    QCOMPARE(again.code, storetool::kExitOk);
    QCOMPARE(fields(tool({"show", add.at(1)}).out), shown);
}

void TestProfileCommand::setChangesOnlyWhatItNames()
{
    const QString file = m_dir.filePath(QStringLiteral("b.qdb"));
    QCOMPARE(tool({"add", "Team", "--server", "host=db dbname=team sslmode=require", "--user",
                   "Ann"})
                 .code,
             storetool::kExitOk);
    QCOMPARE(tool({"default", "Team"}).code, storetool::kExitOk);
    QCOMPARE(tool({"set", "Team", "--rename", "Team B", "--remember"}).code, storetool::kExitOk);
    Fields f = fields(tool({"show", "Team B"}).out);
    QCOMPARE(f.value("TLS"), QStringLiteral("require"));
    QCOMPARE(f.value("Host"), QStringLiteral("db"));
    QCOMPARE(f.value("User name"), QStringLiteral("Ann"));
    QCOMPARE(f.value("Remember password"), QStringLiteral("yes"));
    QCOMPARE(f.value("Default"), QStringLiteral("yes"));
    QCOMPARE(tool({"show", "Team"}).code, storetool::kExitFailed);

    // From the server to a file and back: the parts go and come whole.
    QCOMPARE(tool({"set", "Team B", file, "--forget"}).code, storetool::kExitOk);
    f = fields(tool({"show", "Team B"}).out);
    QCOMPARE(f.value("Store file"), file);
    QVERIFY(!f.contains("Host"));
    QCOMPARE(f.value("Remember password"), QStringLiteral("no"));
    QCOMPARE(f.value("User name"), QStringLiteral("Ann"));
}

void TestProfileCommand::passwordsComeFromStandardInputOnly()
{
    const QString file = m_dir.filePath(QStringLiteral("c.qdb"));
    QCOMPARE(tool({"add", "P", file, "--user", "U", "--password-stdin"}, "first one\n").code,
             storetool::kExitOk);
    Profile p;
    QVERIFY(Profiles::find("P", &p));
    QVERIFY(p.checkPassword("first one"));
    const Result shown = tool({"show", "P"});
    QVERIFY(!shown.out.contains(p.passwordHash));
    QVERIFY(!shown.out.contains("first one"));
    QCOMPARE(tool({"set", "P", "--password-stdin"}, "second\n").code, storetool::kExitOk);
    QVERIFY(Profiles::find("P", &p));
    QVERIFY(p.checkPassword("second"));
    QVERIFY(!p.checkPassword("first one"));
    const Result none = tool({"set", "P", "--password-stdin"});
    QCOMPARE(none.code, storetool::kExitUsage);
    QVERIFY(none.err.contains("found no line"));
    QCOMPARE(tool({"set", "P", "--no-password"}).code, storetool::kExitOk);
    QVERIFY(Profiles::find("P", &p));
    QVERIFY(!p.needsPassword());
    QFile registry(registryFile(HKEY_CURRENT_USER));
    QVERIFY(registry.open(QIODevice::ReadOnly));
    const QByteArray ini = registry.readAll();
    QVERIFY(!ini.contains("first one"));
    QVERIFY(!ini.contains("second"));
}

void TestProfileCommand::defaultAndChoice()
{
    const QString file = m_dir.filePath(QStringLiteral("d.qdb"));
    QCOMPARE(tool({"add", "A", file, "--user", "U"}).code, storetool::kExitOk);
    QCOMPARE(tool({"add", "B", file, "--user", "U", "--default"}).code, storetool::kExitOk);
    QCOMPARE(tool({"default"}).out, QStringLiteral("B\nalways\n"));
    QCOMPARE(tool({"default", "A", "--prompt"}).code, storetool::kExitOk);
    QCOMPARE(tool({"default"}).out, QStringLiteral("A\nprompt\n"));
    QVERIFY(Profiles::promptAtLogon());
    QCOMPARE(Profiles::defaultName(), QStringLiteral("A"));
    QCOMPARE(tool({"default", "--always"}).code, storetool::kExitOk);
    QVERIFY(!Profiles::promptAtLogon());
    QCOMPARE(tool({"default", "Nobody"}).code, storetool::kExitFailed);
    QCOMPARE(Profiles::defaultName(), QStringLiteral("A"));
}

void TestProfileCommand::removeTakesTheKeyringsPasswordToo()
{
    const QString file = m_dir.filePath(QStringLiteral("e.qdb"));
    QCOMPARE(tool({"add", "Kept", file, "--user", "U", "--password-stdin", "--remember"}, "pw\n").code,
             storetool::kExitOk);
    QCOMPARE(keyring::read("Kept"), std::optional<QString>("pw"));
    QCOMPARE(tool({"remove", "Kept"}).code, storetool::kExitOk);
    QVERIFY(Profiles::names().isEmpty());
    QString why;
    QCOMPARE(keyring::read("Kept", &why), std::optional<QString>());
    QCOMPARE(why, QString());
    QCOMPARE(tool({"remove", "Kept"}).code, storetool::kExitFailed);
}

void TestProfileCommand::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("why");
    QTest::newRow("no action") << QStringList{} << storetool::kExitUsage << "profile needs list";
    QTest::newRow("unknown action") << QStringList{"rename", "A"} << storetool::kExitUsage
                                    << "unknown profile command";
    QTest::newRow("add without a store") << QStringList{"add", "A"} << storetool::kExitUsage
                                         << "needs a store FILE";
    QTest::newRow("add without a user") << QStringList{"add", "A", "/tmp/x.qdb"}
                                        << storetool::kExitUsage << "Give your user name";
    QTest::newRow("a password on the command line")
        << QStringList{"add", "A", "--server", "dbname=team password=secret", "--user", "U"}
        << storetool::kExitUsage << "names a password";
    QTest::newRow("a password hidden in dbname")
        << QStringList{"add", "A", "--server", "dbname='user=x password=secret'", "--user", "U"}
        << storetool::kExitUsage << "is a connection string itself";
    QTest::newRow("an option of another action") << QStringList{"list", "--remember"}
                                                 << storetool::kExitUsage << "takes no --remember";
    QTest::newRow("a name with a line break") << QStringList{"add", "A\nB", "/tmp/x", "--user", "U"}
                                              << storetool::kExitUsage << "line break";
    QTest::newRow("show of no profile") << QStringList{"show", "Nobody"} << storetool::kExitFailed
                                        << "no profile named \"Nobody\"";
    QTest::newRow("remember and forget") << QStringList{"set", "A", "--remember", "--forget"}
                                         << storetool::kExitUsage << "do not go together";
}

void TestProfileCommand::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, why);
    const Result r = tool(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.startsWith("quillon-store: ") && r.err.count('\n') == 1, qPrintable(r.err));
    QVERIFY2(r.err.contains(why), qPrintable(r.err));
    QVERIFY(!r.err.contains("secret"));
    QVERIFY(Profiles::names().isEmpty());
}

QTEST_MAIN(TestProfileCommand)
#include "tst_profilecommand.moc"
