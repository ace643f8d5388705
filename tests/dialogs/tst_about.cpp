// SPDX-License-Identifier: Apache-2.0
// The about box, System Info and Technical Support on the real main window:
// the four values and the licence, the program's own system information
// program and the two registry keys System Info falls back to, GetKeyValue's
// limits, and the support mail, sent by nobody and leaving nothing behind.
#include "dialogs/frmabout.h"
#include "dialogs/sysinfo.h"
#include "dialogs/techsupport.h"
#include "platform/outlook/composewindow.h"
#include "platform/os/registry.h"
#include "shell/frmmain.h"
#include "shell/settings.h"
#include "tests/shell/freshregistry.h"
#include "tests/shell/mainwindowcase.h"
#include "tests/testlib/modaldriver.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storefixture.h"
#include "ui/appglobals.h"
#include "ui/commandnames.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;

namespace {

// A missing label yields a text such as "(no lblTitle)" and not a null pointer access, so the test
// fails in the comparison, naming the label, and the modal step still runs on to close the box.
QString labelText(QWidget *window, const char *name)
{
    auto *label = window->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("(no %1)").arg(QString::fromLatin1(name));
}

// Called on both sides of a test: these values live under HKEY_LOCAL_MACHINE, apart from the
// current user's settings, and one left behind would decide which program a later row starts.
void clearSysInfoKeys()
{
    DeleteRegValue(HKEY_LOCAL_MACHINE, kSysInfoKey, kSysInfoPathValue);
    DeleteRegValue(HKEY_LOCAL_MACHINE, kSharedToolsKey, kSharedToolsValue);
}

// A program that only notes that it ran, in `marker`.
QString writeProbeProgram(const QString &path, const QString &marker)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The marker's path stands in single quotes, so a space in the temporary directory's name does
    // not split it.
    file.write("#!/bin/sh\necho started > '" + marker.toUtf8() + "'\n");
    // Closed before anyone runs it: the script has to be complete on disk, and Linux refuses to
    // execute a file that is still open for writing.
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return path;
}

} // namespace

// init() prepares a fresh mailbox for each test, and tests that need the main window open it
// through openWindow(). The boxes under test are modal, so a test hands ModalDriver a step first
// and then triggers the menu command, which returns once the step has closed the box. The step
// only gathers values; the checks follow outside it, because a failing QCOMPARE inside a lambda
// would leave just the lambda.
class tst_About : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void aboutShowsTheFourValues();
    void aValueThatCannotBeReadStaysEmpty();
    void systemInfo_data();
    void systemInfo();
    void getKeyValue_data();
    void getKeyValue();
    void supportMailIsPreparedAndClosingItLeavesNothing();
    void supportAddressComesFromTheSettings();

private:
    // The caller gets a plain pointer; m_window keeps the ownership until cleanup() hands it to
    // endMainWindowCase().
    frmMain *openWindow();
    int sentItems() const;

    ScriptedPrompter m_prompter;
    std::unique_ptr<PrompterInstaller> m_installed;
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<frmMain> m_window;
    StoreFixture::Store m_mailbox;
    QString m_sentItems;
};

void tst_About::init()
{
    clearUserRegistry();
    clearSysInfoKeys();
    // The prompter is a member used by one test after another, so what the previous one recorded
    // or queued has to be cleared.
    m_prompter.clear();
    m_installed = std::make_unique<PrompterInstaller>(m_prompter);
    m_fixture = std::make_unique<StoreFixture>();
    m_mailbox = m_fixture->store(QStringLiteral("Mailbox - Test User"));
    m_sentItems = m_fixture->folder(m_mailbox.rootId, QStringLiteral("Sent Items"));
    m_fixture->install();
}

void tst_About::cleanup()
{
    ModalDriver::clear();
    clearSysInfoKeys();
    const QStringList unexpected = endMainWindowCase(m_window, m_fixture, m_prompter, m_installed);
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join('\n')));
}

frmMain *tst_About::openWindow()
{
    m_window = openLoadedMainWindow();
    return m_window.get();
}

// Counts through a session of its own that logs on afresh, so the number does not depend on what
// the main window has loaded.
int tst_About::sentItems() const
{
    Session session;
    session.Logon();
    return session.GetFolder(m_sentItems, m_mailbox.id).messages().Count();
}

void tst_About::aboutShowsTheFourValues()
{
    frmMain *window = openWindow();
    QVERIFY(window);
    QStringList shown;
    bool okIsDefault = false;
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        // The values are pushed in the order of the expected list below; one added here needs its
        // counterpart at the same place there.
        shown << w->objectName() << w->windowTitle() << labelText(w, "lblTitle")
              << labelText(w, "lblLicense") << labelText(w, "lblVersion") << labelText(w, "lblProfileName")
              << labelText(w, "lblCdoVersion") << labelText(w, "lblOutlookVersion");
        auto *ok = w->findChild<QPushButton *>(QStringLiteral("cmdOK"));
        okIsDefault = ok && ok->isDefault();
        // OK is also the cancel button: Esc closes the box.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    window->menuItem(cmd::mnuHelpAbout)->trigger();
    QVERIFY(step->ran);
    QCOMPARE(shown, QStringList({"frmAbout", "About Quillon",
                                 "Brightfen Quillon for Microsoft Exchange",
                                 "Licensed under the Apache License, Version 2.0 (SPDX: Apache-2.0).",
                                 "5.5.1139",
                                 StoreFixture::kProfileName, globals().gSession->Version(),
                                 globals().gOutlookApp->Version()}));
    QVERIFY(okIsDefault);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_About::aValueThatCannotBeReadStaysEmpty()
{
    // Before log-on there is no session and no mail client to ask.
    AppGlobals none;
    const AboutValues values = readAboutValues(none);
    // The program's own version needs no log-on and is still filled in. The other three values
    // come from the profile, the session and the mail client, and stay empty without them.
    QCOMPARE(values, (AboutValues{QStringLiteral("5.5.1139"), QString(), QString(), QString()}));
}

// The rows rank three sources: the program's own file, then the first key, which names a program,
// then the second key, which names a directory to look for msinfo32 in. An own program that is set
// but cannot be executed is passed over, as the row expecting "first" shows.
void tst_About::systemInfo_data()
{
    QTest::addColumn<QString>("own");       // "": none beside the program; "program"; "not executable"
    QTest::addColumn<bool>("firstKey");     // PATH names a program
    QTest::addColumn<QString>("secondKey"); // "": no value; "program" / "empty": a directory
    QTest::addColumn<QString>("started");   // which program ran; "": none, the message
    QTest::newRow("own program, no keys") << "program" << false << "" << "own";
    QTest::newRow("own program wins over the keys") << "program" << true << "program" << "own";
    QTest::newRow("own program not executable, first key") << "not executable" << true << "" << "first";
    QTest::newRow("first key") << "" << true << "" << "first";
    QTest::newRow("first key wins over the second") << "" << true << "program" << "first";
    QTest::newRow("only the second key, directory without the program") << "" << false << "empty" << "";
    QTest::newRow("only the second key, directory with the program") << "" << false << "program"
                                                                      << "second";
    QTest::newRow("nothing at all") << "" << false << "" << "";
}

void tst_About::systemInfo()
{
    QFETCH(QString, own);
    QFETCH(bool, firstKey);
    QFETCH(QString, secondKey);
    QFETCH(QString, started);
    QTemporaryDir dir;
    // The marker files bear the same words as the started column, so dir.filePath(started) is the
    // marker of the program that should have run.
    const QString ownRan = dir.filePath(QStringLiteral("own"));
    const QString firstRan = dir.filePath(QStringLiteral("first"));
    const QString secondRan = dir.filePath(QStringLiteral("second"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("tools"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("empty"))));
    if (firstKey) {
        const QString probe = writeProbeProgram(dir.filePath(QStringLiteral("sysinfo")), firstRan);
        QVERIFY(SetRegValue(HKEY_LOCAL_MACHINE, kSysInfoKey, kSysInfoPathValue, probe, REG_SZ));
    }
    if (secondKey == QStringLiteral("program")) {
        QVERIFY(!writeProbeProgram(dir.filePath(QStringLiteral("tools/msinfo32")), secondRan)
                     .isEmpty());
        QVERIFY(SetRegValue(HKEY_LOCAL_MACHINE, kSharedToolsKey, kSharedToolsValue,
                            dir.filePath(QStringLiteral("tools")), REG_SZ));
    } else if (secondKey == QStringLiteral("empty")) {
        QVERIFY(SetRegValue(HKEY_LOCAL_MACHINE, kSharedToolsKey, kSharedToolsValue,
                            dir.filePath(QStringLiteral("empty")), REG_SZ));
    }

    frmMain *window = openWindow();
    QVERIFY(window);
    // Start-up found the build's own quillon-sysinfo beside the program.
    QCOMPARE(QFileInfo(globals().sysInfoProgram).fileName(), QStringLiteral("quillon-sysinfo"));
    QVERIFY(QFileInfo(globals().sysInfoProgram).isExecutable());
    // The build's own program would win in every row, so it is taken away after start-up has set
    // it, and a probe takes its place where the row asks for one.
    globals().sysInfoProgram.clear();
    if (!own.isEmpty()) {
        globals().sysInfoProgram = writeProbeProgram(dir.filePath(QStringLiteral("own-sysinfo")), ownRan);
        if (own == QStringLiteral("not executable"))
            QVERIFY(QFile::setPermissions(globals().sysInfoProgram, QFile::ReadOwner | QFile::WriteOwner));
    }
    if (started.isEmpty())
        m_prompter.expectMessage(PromptAnswer::Ok);
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        ModalDriver::clickButton(w, QStringLiteral("cmdSysInfo"));
        ModalDriver::clickButton(w, QStringLiteral("cmdOK"));
    });
    window->menuItem(cmd::mnuHelpAbout)->trigger();
    QVERIFY(step->ran);

    if (!started.isEmpty()) {
        // The program runs as a process of its own, so its marker may appear only after the box
        // has closed.
        QTRY_VERIFY(QFile::exists(dir.filePath(started)));
        QVERIFY(m_prompter.prompts().isEmpty());
    } else {
        QCOMPARE(m_prompter.messageTexts(),
                 QStringList{QStringLiteral("System Information Is Unavailable At This Time")});
        QCOMPARE(m_prompter.last().icon, PromptIcon::None);
        QCOMPARE(m_prompter.last().buttons, PromptButtons::Ok);
    }
    // Give a program started by mistake the time to show itself.
    QTest::qWait(200);
    // All three markers are checked, so a row also fails when the right program ran but a second
    // one ran with it.
    QCOMPARE(QFile::exists(ownRan), started == QStringLiteral("own"));
    QCOMPARE(QFile::exists(firstRan), started == QStringLiteral("first"));
    QCOMPARE(QFile::exists(secondRan), started == QStringLiteral("second"));
}

void tst_About::getKeyValue_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: no value
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("text");
    // The limit counts characters: a value of exactly kKeyValueCapacity is read whole, while one
    // more makes the read fail with an empty text and not a shortened one.
    const QString full(kKeyValueCapacity, QLatin1Char('x'));
    QTest::newRow("text") << QVariant(QStringLiteral("/opt/tools/sysinfo")) << REG_SZ << true
                          << "/opt/tools/sysinfo";
    QTest::newRow("one trailing NUL dropped")
        << QVariant(QStringLiteral("/opt/sysinfo") + QChar(0)) << REG_SZ << true << "/opt/sysinfo";
    QTest::newRow("1024 characters fit") << QVariant(full) << REG_SZ << true << full;
    QTest::newRow("1025 characters do not")
        << QVariant(full + QLatin1Char('x')) << REG_SZ << false << "";
    QTest::newRow("number") << QVariant(42) << REG_DWORD << true << "42";
    QTest::newRow("missing") << QVariant() << REG_SZ << false << "";
}

void tst_About::getKeyValue()
{
    QFETCH(QVariant, stored);
    QFETCH(int, type);
    QFETCH(bool, read);
    QFETCH(QString, text);
    if (stored.isValid())
        QVERIFY(SetRegValue(HKEY_LOCAL_MACHINE, kSysInfoKey, kSysInfoPathValue, stored, type));
    // Filled beforehand so that the failing rows prove something: GetKeyValue has to empty the
    // text, not merely leave it alone.
    QString value = QStringLiteral("left over");
    QCOMPARE(GetKeyValue(HKEY_LOCAL_MACHINE, kSysInfoKey, kSysInfoPathValue, value), read);
    QCOMPARE(value, text);
}

void tst_About::supportMailIsPreparedAndClosingItLeavesNothing()
{
    frmMain *window = openWindow();
    QVERIFY(window);
    QString to, subject, body, name;
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        name = w->objectName();
        to = w->findChild<QLineEdit *>(QStringLiteral("txtTo"))->text();
        subject = w->findChild<QLineEdit *>(QStringLiteral("txtSubject"))->text();
        body = w->findChild<QPlainTextEdit *>(QStringLiteral("txtBody"))->toPlainText();
        ModalDriver::clickButton(w, QStringLiteral("cmdClose"));
    });
    window->menuItem(cmd::mnuHelpTechSupport)->trigger();
    QVERIFY(step->ran);

    QCOMPARE(name, kComposeWindowName);
    QCOMPARE(to, QStringLiteral("support@example.com"));
    QCOMPARE(subject, QStringLiteral("Quillon Technical Support Request"));
    // Three lines are expected: the version, a blank one and the heading. A line break after the
    // heading would show up as a fourth, empty entry.
    QCOMPARE(body.split(QLatin1Char('\n')),
             QStringList({"Quillon Version 5.5.1139", "",
                          "=====================Problem Report======================"}));
    QCOMPARE(sentItems(), 0);
    QVERIFY(m_prompter.prompts().isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_About::supportAddressComesFromTheSettings()
{
    // Written before the window opens, so the test holds whether the address is read at start-up
    // or when the command runs.
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, kSettingsKey, kSupportAddressValue,
                        QStringLiteral("help@support.example.org"), REG_SZ));
    frmMain *window = openWindow();
    QVERIFY(window);
    QString to;
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        to = w->findChild<QLineEdit *>(QStringLiteral("txtTo"))->text();
        // Dismissed by rejecting the window, where the test above uses its Close button; both ways
        // out have to send nothing.
        ModalDriver::reject(w);
    });
    window->menuItem(cmd::mnuHelpTechSupport)->trigger();
    QVERIFY(step->ran);
    QCOMPARE(to, QStringLiteral("help@support.example.org"));
    QCOMPARE(sentItems(), 0);
}

QTEST_MAIN(tst_About)
#include "tst_about.moc"
