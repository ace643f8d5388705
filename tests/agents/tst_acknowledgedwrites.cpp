// SPDX-License-Identifier: Apache-2.0
// Every install the program reports as done is in the store, for every
// other program and after the program is killed. The program here is this
// test program again, started with QUILLON_TEST_PROGRAM set and driven line
// by line; the other program is the sqlite3 shell, which opens the store
// read-write and, believing itself the last user, closes it as a last user
// does. Between two installs the program may open and close the store's
// files itself, as a file dialog listing the store's folder used to: that
// drops its locks, the shell then removes the write-ahead log the program
// still writes into, and an install acknowledged after that would be seen
// by nobody and lost with the process.
#include "agents/installer.h"
#include "platform/store/db/storeconnection.h"
#include "platform/store/events.h"
#include "platform/store/session.h"
#include "tests/testlib/calmprompter.h"
#include "tests/testlib/storefixture.h"
#include "tests/testlib/storelocks.h"
#include "tests/testlib/testfiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTextStream>

#include <csignal>

using namespace quillon;

namespace {

const QString kSourceScript =
    StoreFixture::script(QStringLiteral("Sub Folder_OnMessageCreated\nEnd Sub"));

QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

// The program: "install NAME" answers "ok" or "failed", a tab and the
// texts of the boxes it showed; "touch" opens and closes the store's file,
// log and index and answers "touched".
int runProgram()
{
    CalmPrompter prompts;
    setPrompter(&prompts);
    QTextStream in(stdin);
    QTextStream out(stdout);
    try {
        Session session;
        session.Logon();
        auto events = EventsConfig::create();
        events->AttachSession(session);
        AgentInstaller installer(session, *events);
        const QString folder = qEnvironmentVariable("QUILLON_TEST_FOLDER");
        const QString source = qEnvironmentVariable("QUILLON_TEST_SOURCE");
        out << "ready\n";
        out.flush();
        QString line;
        while (in.readLineInto(&line)) {
            if (line.startsWith(QLatin1String("install "))) {
                prompts.texts.clear();
                const QString name = line.mid(8);
                const InstallChoice choice{false, true, false, false, false, name};
                const bool ok = installer.InstallScript(source, name, folder, {},
                                                        QStringLiteral("\\Sales"), choice)
                                == 0;
                out << (ok ? "ok" : "failed") << '\t' << oneLine(prompts.texts.join(u'|'))
                    << '\n';
            } else if (line == QLatin1String("touch")) {
                for (const QString &suffix :
                     {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
                    QFile file(session.storeFile() + suffix);
                    if (file.open(QIODevice::ReadOnly))
                        file.close();
                }
                out << "touched\n";
            }
            out.flush();
        }
    } catch (const MapiError &e) {
        out << "error\t" << oneLine(e.description()) << '\n';
        return 1;
    }
    return 0;
}

// One line of the program's answer.
QString ask(QProcess &program, const QString &line)
{
    if (!line.isEmpty()) {
        program.write((line + QLatin1Char('\n')).toUtf8());
        program.waitForBytesWritten(5000);
    }
    while (!program.canReadLine()) {
        if (!program.waitForReadyRead(30000))
            return QStringLiteral("<no answer>");
    }
    QString answer = QString::fromUtf8(program.readLine());
    if (answer.endsWith(QLatin1Char('\n')))
        answer.chop(1);
    return answer;
}

} // namespace

class TestAcknowledgedWrites : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acknowledgedInstallsOutliveTheProgram_data();
    void acknowledgedInstallsOutliveTheProgram();
};

void TestAcknowledgedWrites::acknowledgedInstallsOutliveTheProgram_data()
{
    QTest::addColumn<bool>("touched");
    QTest::newRow("the store's files left to SQLite") << false;
    QTest::newRow("the store's files opened and closed inside the program") << true;
}

void TestAcknowledgedWrites::acknowledgedInstallsOutliveTheProgram()
{
    QFETCH(bool, touched);
    StoreFixture f;
    const auto pub = f.store(QStringLiteral("Public Folders"));
    const QString sales = f.folder(pub.rootId, QStringLiteral("Sales"));
    f.install();
    f.release();
    const QString store = f.storePath();
    const QString source = f.dir() + QStringLiteral("/New Agent.vbs");
    QVERIFY(writeFileBytes(source, kSourceScript.toUtf8()));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLON_TEST_PROGRAM"), QStringLiteral("1"));
    env.insert(QStringLiteral("QUILLON_TEST_FOLDER"), sales);
    env.insert(QStringLiteral("QUILLON_TEST_SOURCE"), source);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {});
    QCOMPARE(ask(program, {}), QStringLiteral("ready"));

    const QString agents = QStringLiteral("SELECT name FROM bindings ORDER BY id");
    QStringList acknowledged;
    const auto install = [&](const QString &name) {
        const QString answer = ask(program, QStringLiteral("install ") + name);
        if (answer.startsWith(QLatin1String("ok\t")))
            acknowledged << name;
        return answer;
    };

    QCOMPARE(install(QStringLiteral("First")), QStringLiteral("ok\t"));
    QCOMPARE(sqliteShell(store, agents), QStringList{QStringLiteral("First")});
    if (touched)
        QCOMPARE(ask(program, QStringLiteral("touch")), QStringLiteral("touched"));
    // Another program comes and goes.
    QCOMPARE(sqliteShell(store, agents), QStringList{QStringLiteral("First")});

    const QString second = install(QStringLiteral("Second"));
    const QString third = install(QStringLiteral("Third"));
    // What the program acknowledged, the other program sees, and it is
    // still there once the program is killed.
    QCOMPARE(sqliteShell(store, agents), acknowledged);
    ::kill(pid_t(program.processId()), SIGKILL);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(sqliteShell(store, agents), acknowledged);
    QCOMPARE(sqliteShell(store, QStringLiteral("PRAGMA integrity_check")),
             QStringList{QStringLiteral("ok")});

    if (!touched) {
        QCOMPARE(second, QStringLiteral("ok\t"));
        QCOMPARE(third, QStringLiteral("ok\t"));
        return;
    }
    // Its write-ahead log gone, the program refused the install and said
    // why, instead of acknowledging what nobody would see; and it stayed
    // stopped, without saying so again.
    const QString told = QStringLiteral("failed\t")
        + kStoreChangedUnderUs.section(QStringLiteral("%2"), 0, 0).arg(store)
        + QStringLiteral("its write-ahead log \"%1-wal\" was removed").arg(store)
        + kStoreChangedUnderUs.section(QStringLiteral("%2"), 1).arg(kChangeNotSaved);
    QCOMPARE(second, told);
    QCOMPARE(third, QStringLiteral("failed\t"));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("QUILLON_TEST_PROGRAM"))
        return runProgram();
    TestAcknowledgedWrites test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_acknowledgedwrites.moc"
