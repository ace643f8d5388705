// SPDX-License-Identifier: Apache-2.0
// The profiles dialog and the profile editor, driven through their controls
// as a user would, with every prompt scripted: making, changing and
// removing profiles, "Always use this profile" and the log-on that shows
// the dialog, a missing store file created on OK, "Test Connection", and
// "Remember the password" without a keyring (the suite runs without a
// desktop bus; tst_profilelogon runs with one).
#include "platform/logon/profileeditor.h"
#include "platform/logon/profilesdialog.h"
#include "platform/os/registry.h"
#include "platform/profileform.h"
#include "platform/profiles.h"
#include "platform/store/db/storedb.h"
#include "platform/store/session.h"
#include "platform/store/storebuilder.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storefixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;

// Works the profile editor and the profiles dialog through their controls, found by object name,
// and checks what is then stored as profiles. Answers to message boxes, file dialogs and nested
// dialogs are queued in the scripted prompter before the click or log-on that raises them. Some
// tests go past the widgets and call applyForm(), formFor() and formProblem() directly; the log-on
// tests reach the dialog through Session::Logon(). The stored profiles are shared by all tests, so
// init() empties them each time. The temporary folder lives as long as the test object, so files
// made by one test are still there for the next.
Q_DECLARE_METATYPE(quillon::ProfileForm)

namespace {

// Finds a control by type and object name at any depth below the parent. A wrong name ends the
// whole run through qFatal, with the name in the message, so callers use the result without a null
// check.
template <typename W>
W *child(QWidget &parent, const char *name)
{
    W *w = parent.findChild<W *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no %s in %s", name, qPrintable(parent.objectName()));
    return w;
}

// Goes through key events, not setText(), so the editor sees what a user's typing would cause,
// such as the password counting as typed.
void type(QWidget &dialog, const char *name, const QString &text)
{
    auto *edit = child<QLineEdit>(dialog, name);
    // With everything selected, the first key replaces the old text instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // An empty text sends no keys, so the selected old text has to be deleted by a key of its own.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
}

// A user's turn at a dialog; its result is what the dialog ends with.
ScriptedPrompter::DialogAnswer acting(std::function<void(QDialog &)> turn)
{
    // The turn is copied into the answer because it runs later, when the dialog opens. What the
    // turn itself captures by reference must still be alive then, so the log-on or click belongs
    // in the same test function.
    return [turn](QDialog &dialog) {
        turn(dialog);
        return dialog.result();
    };
}

// Serves push buttons and radio buttons alike. Qt ignores click() on a disabled button, so a click
// that does nothing may mean that the control was off.
void click(QWidget &dialog, const char *name)
{
    child<QAbstractButton>(dialog, name)->click();
}

void clearProfiles()
{
    for (const QString &name : Profiles::names())
        Profiles::remove(name);
    const QString key = QStringLiteral("Software\\Quillon Platform\\Profiles");
    // These values are deleted as well as the profiles, so that a default or a log-on choice
    // stored by one test cannot decide the next one's log-on.
    for (const char *value : {"ProfileNames", "DefaultProfile", "ProfileChoice"})
        DeleteRegValue(HKEY_CURRENT_USER, key, QString::fromLatin1(value));
}

// Sets no password and does not touch the store. Several tests pass a path where nothing was
// created, which is enough as long as the profile is just listed, renamed or removed.
Profile fileProfile(const QString &name, const QString &store, const QString &user)
{
    Profile p;
    p.name = name;
    p.storeFile = store;
    p.userName = user;
    return p;
}

// A form that can be saved as it stands; the refusal rows each spoil one part of it. Its values
// are chosen to show a loss: 5433 is not PostgreSQL's usual port 5432, and the CA file's path
// holds a space, which must survive being written into the store's location.
ProfileForm serverForm()
{
    ProfileForm f;
    f.name = QStringLiteral("Team store");
    f.onServer = true;
    f.host = QStringLiteral("db.example.org");
    f.port = 5433;
    f.database = QStringLiteral("team");
    f.serverUser = QStringLiteral("ann");
    f.sslMode = QStringLiteral("verify-full");
    f.caFile = QStringLiteral("/etc/ssl/team ca.crt");
    f.userName = QStringLiteral("Ann Admin");
    return f;
}

} // namespace

class TestProfilesDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void editorShowsAndGivesBackTheForm_data();
    void editorShowsAndGivesBackTheForm();
    void formsRoundTripThroughTheProfile_data();
    void formsRoundTripThroughTheProfile();
    void editorRefusesWhatCannotBeSaved_data();
    void editorRefusesWhatCannotBeSaved();
    void missingStoreFileIsCreatedWhenAsked_data();
    void missingStoreFileIsCreatedWhenAsked();
    void typedPasswordOfAStoreFileIsHashed();
    void testConnectionSaysWhatItFound();
    void testConnectionSaysWhyItFailed();
    void rememberIsOffWithoutAKeyring();
    void newProfileThroughTheDialogLogsOn();
    void propertiesRenameKeepsTheDefault();
    void removeAsksFirst();
    void alwaysUseDecidesTheNextLogon();
    void cancelAtLogonCancelsTheLogon();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // One folder for the whole run, not one per test. A test that needs a file to be missing must
    // use a name no other test creates.
    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    // Declared after m_prompter and so destroyed before it: the installer never outlives the
    // prompter it refers to.
    std::unique_ptr<PrompterInstaller> m_installer;
};

// Qt Test calls this before each test function and again before each data row, so profiles saved
// by one row are gone for the next.
void TestProfilesDialog::init()
{
    clearProfiles();
    m_prompter.clear();
    m_installer = std::make_unique<PrompterInstaller>(m_prompter);
    installProfilesDialog();
}

void TestProfilesDialog::cleanup()
{
    // Undoes installProfilesDialog(), so that no log-on outside a test opens the dialog.
    Profiles::setChooser({});
    m_prompter.verifyAllConsumed();
    m_installer.reset();
}

void TestProfilesDialog::editorShowsAndGivesBackTheForm_data()
{
    QTest::addColumn<ProfileForm>("form");
    ProfileForm file;
    file.name = QStringLiteral("Mine");
    file.storeFile = QStringLiteral("/home/ann/stores/mine.qdb");
    file.userName = QStringLiteral("Ann Admin");
    QTest::newRow("store file") << file;
    QTest::newRow("store server") << serverForm();
    // A host that is a folder stands for a local socket. Port 0 and the empty TLS fields mean "not
    // given" and must come back just so, not as filled-in defaults.
    ProfileForm socket = serverForm();
    socket.host = QStringLiteral("/run/postgresql");
    socket.port = 0;
    socket.sslMode.clear();
    socket.caFile.clear();
    QTest::newRow("socket, default TLS") << socket;
    for (const QString &mode : ServerLocation::sslModes()) {
        ProfileForm f = serverForm();
        // The form keeps the default mode "prefer" as an empty string, so that is what this row
        // has to expect back.
        f.sslMode = mode == QLatin1String("prefer") ? QString() : mode;
        // newRow() copies the tag, so the temporary string behind qPrintable() may go at the end
        // of the line.
        QTest::newRow(qPrintable(QStringLiteral("TLS ") + mode)) << f;
    }
}

void TestProfilesDialog::editorShowsAndGivesBackTheForm()
{
    QFETCH(ProfileForm, form);
    ProfileEditor editor(QStringLiteral("Mine"));
    editor.setForm(form);
    QCOMPARE(editor.form(), form);
    // What the user types shows in the form; the saved one is never shown.
    QCOMPARE(child<QLineEdit>(editor, "txtPassword")->echoMode(), QLineEdit::Password);
    // A password reaches the form through typing alone. The empty box therefore cannot tell
    // whether the profile has one, and passwordTyped carries that difference.
    QVERIFY(child<QLineEdit>(editor, "txtPassword")->text().isEmpty());
    type(editor, "txtPassword", QStringLiteral("pw"));
    ProfileForm typed = form;
    typed.passwordTyped = true;
    typed.password = QStringLiteral("pw");
    QCOMPARE(editor.form(), typed);
    // The parts of the other kind of store wait, unused.
    QCOMPARE(child<QLineEdit>(editor, "txtHost")->isEnabled(), form.onServer);
    QCOMPARE(child<QLineEdit>(editor, "txtStoreFile")->isEnabled(), !form.onServer);
}

void TestProfilesDialog::formsRoundTripThroughTheProfile_data()
{
    // Columns and rows go to the table of the test now being prepared, so calling the other data
    // function gives this test the same forms.
    editorShowsAndGivesBackTheForm_data();
}

// A form saved and read back as a profile is the form again: every field
// of the server's parts survives the location it is kept as.
void TestProfilesDialog::formsRoundTripThroughTheProfile()
{
    QFETCH(ProfileForm, form);
    // applyForm() answers with the reason it refused, or an empty text once the profile is saved.
    // The empty second argument means a new profile, not a change to an existing one.
    QCOMPARE(applyForm(form, QString()), QString());
    Profile saved;
    QVERIFY(Profiles::find(form.name, &saved));
    QCOMPARE(formFor(saved), form);
    QCOMPARE(saved.onServer(), form.onServer);
    QVERIFY(saved.passwordHash.isEmpty());
}

void TestProfilesDialog::editorRefusesWhatCannotBeSaved_data()
{
    QTest::addColumn<ProfileForm>("form");
    QTest::addColumn<QString>("why");
    const ProfileForm good = serverForm();
    // Each row starts again from the good form and spoils one field, so the expected message can
    // come from one rule alone.
    ProfileForm f = good;
    // Blanks alone do not count as a name.
    f.name = QStringLiteral("  ");
    QTest::newRow("no name") << f << "A profile needs a name.";
    f = good;
    f.name = QStringLiteral("Taken");
    QTest::newRow("name taken") << f << "There is a profile named \"Taken\" already.";
    f = good;
    f.name = QStringLiteral("a\\b");
    QTest::newRow("backslash in the name") << f << "cannot hold a \"\\\"";
    f = good;
    f.database.clear();
    QTest::newRow("no database") << f << "Give the database";
    f = good;
    // The refusal of this row must not repeat what was typed, since it may hold a password; the
    // test looks for "secret" in every message.
    f.database = QStringLiteral("host=db password=secret");
    QTest::newRow("password hidden in the database") << f << "is a connection string itself";
    f = good;
    f.caFile = QStringLiteral("/etc/a;b.crt");
    QTest::newRow("CA file the driver cannot pass") << f << "holds a \";\"";
    f = good;
    f.userName.clear();
    QTest::newRow("no user name") << f << "Give your user name in the store";
    // A fresh form describes a store file, not a server, so here the missing file is the fault
    // found.
    f = ProfileForm{};
    f.name = QStringLiteral("File");
    f.userName = QStringLiteral("Ann");
    QTest::newRow("no store file") << f << "Choose the store file.";
}

void TestProfilesDialog::editorRefusesWhatCannotBeSaved()
{
    QFETCH(ProfileForm, form);
    QFETCH(QString, why);
    // Saved in the test and not in the data function, because init() clears the profiles before
    // every row. The "name taken" row depends on it, and the final check shows that it is still
    // the one profile.
    QVERIFY(Profiles::save(fileProfile("Taken", path("taken.qdb"), "T"), false));
    ProfileEditor editor{QString()};
    editor.setForm(form);
    // The click below does not return until the message is answered, so the answer has to be
    // waiting already.
    m_prompter.expectMessage(PromptAnswer::Ok);
    click(editor, "cmdOK");
    QVERIFY2(m_prompter.last().text.contains(why), qPrintable(m_prompter.last().text));
    QCOMPARE(m_prompter.last().icon, PromptIcon::Exclamation);
    QVERIFY(!m_prompter.last().text.contains("secret"));
    // Rejected is also a dialog's result before anyone has closed it; here it says that OK did not
    // accept the editor.
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    QCOMPARE(Profiles::names(), QStringList{"Taken"});
}

void TestProfilesDialog::missingStoreFileIsCreatedWhenAsked_data()
{
    // The index of the chosen item: 0 for the demo store, 1 for an empty one. No value stands for
    // a choice that was cancelled.
    QTest::addColumn<std::optional<int>>("kind");
    QTest::addColumn<QStringList>("stores");
    QTest::newRow("the demo store")
        << std::optional<int>(0)
        << QStringList{"Mailbox - Ann Admin", "Public Folders", "Personal Folders"};
    QTest::newRow("an empty store") << std::optional<int>(1)
                                    << QStringList{"Mailbox - Ann Admin", "Public Folders"};
    QTest::newRow("neither") << std::optional<int>() << QStringList{};
}

// A store file chosen by a name that does not exist yet is created on OK,
// empty or as the demo store, as the user answers; without an answer the
// editor stays open and nothing is written.
void TestProfilesDialog::missingStoreFileIsCreatedWhenAsked()
{
    QFETCH(std::optional<int>, kind);
    QFETCH(QStringList, stores);
    // The row's name is part of the file name, because the folder is shared and a file created by
    // an earlier row would no longer be missing.
    const QString file = path(QStringLiteral("new %1.qdb").arg(QTest::currentDataTag()));
    ProfileEditor editor{QString()};
    type(editor, "txtName", QStringLiteral("New"));
    type(editor, "txtUserName", QStringLiteral("Ann Admin"));
    m_prompter.expectSaveFile(file);
    click(editor, "cmdBrowse");
    QCOMPARE(m_prompter.last().kind, RecordedPrompt::Kind::SaveFile);
    // Browsing uses a save dialog so that a name not there yet can be given. Picking an existing
    // store means using it, so no overwrite question may come.
    QVERIFY(!m_prompter.last().file.confirmOverwrite);
    QCOMPARE(child<QLineEdit>(editor, "txtStoreFile")->text(), file);
    m_prompter.expectChoose(kind);
    click(editor, "cmdOK");
    QCOMPARE(m_prompter.last().choice.label,
             QStringLiteral("The store file \"%1\" does not exist. Create it as:").arg(file));
    QCOMPARE(m_prompter.last().choice.items, (QStringList{"The demo store", "An empty store"}));
    // The optional is tested for holding a value, not for the value: the demo store's 0 counts as
    // an answer and the editor closes. Without an answer it stays open and no file appears.
    QCOMPARE(editor.result(), int(kind ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(QFileInfo::exists(file), bool(kind));
    if (!kind)
        return;
    // Opening the new file as a store shows what was put into it, which its mere existence would
    // not.
    auto db = StoreDb::open(file, QStringLiteral("Ann Admin"));
    QStringList names;
    for (const StoreRecord &s : db->stores())
        names << s.name;
    QCOMPARE(names, stores);
}

void TestProfilesDialog::typedPasswordOfAStoreFileIsHashed()
{
    StoreFixture fixture;
    fixture.store(QStringLiteral("Store"));
    fixture.commit();
    ProfileForm form;
    form.name = QStringLiteral("Locked");
    form.storeFile = fixture.storePath();
    form.userName = QStringLiteral("Ann");
    form.passwordTyped = true;
    form.password = QStringLiteral("pass phrase");
    QCOMPARE(applyForm(form, QString()), QString());
    Profile p;
    QVERIFY(Profiles::find("Locked", &p));
    // The prefix belongs to the encoded form of an Argon2id hash, so the profile holds a hash and
    // not the phrase itself.
    QVERIFY(p.passwordHash.startsWith("$argon2id$"));
    QVERIFY(p.checkPassword("pass phrase"));

    // Left alone, the password stays; emptied, it goes.
    form = formFor(p);
    // Naming the profile being changed lets it keep its own name, which would otherwise be taken
    // already.
    QCOMPARE(applyForm(form, QStringLiteral("Locked")), QString());
    Profile kept;
    QVERIFY(Profiles::find("Locked", &kept));
    // The very same hash shows that it was carried over: hashing the phrase again would use a new
    // salt and give another text.
    QCOMPARE(kept.passwordHash, p.passwordHash);
    // Typed and empty together mean "remove the password"; an empty text without the flag left it
    // alone just above.
    form.passwordTyped = true;
    form.password.clear();
    QCOMPARE(applyForm(form, QStringLiteral("Locked")), QString());
    QVERIFY(Profiles::find("Locked", &kept));
    QVERIFY(!kept.needsPassword());
}

void TestProfilesDialog::testConnectionSaysWhatItFound()
{
    const QString file = path(QStringLiteral("demo.qdb"));
    StoreBuilder::createDemo(file, QStringLiteral("Ann Admin"));
    // The lambda closes the file before the editor opens it as a store. Should reading fail, the
    // empty result cannot match the demo store's bytes at the end.
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ProfileEditor editor{QString()};
    // Neither a profile name nor a user name is filled in: the connection can be tried before the
    // profile could be saved.
    type(editor, "txtStoreFile", file);
    m_prompter.expectMessage(PromptAnswer::Ok);
    click(editor, "cmdTest");
    QCOMPARE(m_prompter.last().icon, PromptIcon::Information);
    // The folder count is left open so that a change to the demo store's folders does not break
    // this test, while the stores and their order are fixed.
    QVERIFY2(QRegularExpression(
                 "^The store was opened\\. It holds 3 stores \\(Mailbox - Ann Admin, Public "
                 "Folders, Personal Folders\\) with \\d+ folders\\.$")
                 .match(m_prompter.last().text)
                 .hasMatch(),
             qPrintable(m_prompter.last().text));
    // Only read: the file and the folder are as they were.
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // SQLite keeps its write-ahead log beside the database under this ending; a leftover would
    // mean the test of the connection had left a trace in the folder.
    QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
}

void TestProfilesDialog::testConnectionSaysWhyItFailed()
{
    ProfileEditor editor{QString()};
    type(editor, "txtStoreFile", path(QStringLiteral("none.qdb")));
    m_prompter.expectMessage(PromptAnswer::Ok);
    click(editor, "cmdTest");
    QCOMPARE(m_prompter.last().icon, PromptIcon::Exclamation);
    QVERIFY2(m_prompter.last().text.contains("does not exist. OK offers to create it."),
             qPrintable(m_prompter.last().text));
    // The message mentions creating the file, but that is left to OK; testing must not leave one
    // behind.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("none.qdb"))));

    // A server where there is none: the driver's reason, in the message.
    child<QRadioButton>(editor, "optServer")->click();
    // PostgreSQL's client library takes a host beginning with "/" as the folder of a local socket.
    // The folder does not exist, so the attempt fails at once, without a network or a name lookup.
    type(editor, "txtHost", path(QStringLiteral("no-socket-here")));
    type(editor, "txtDatabase", QStringLiteral("team"));
    m_prompter.expectMessage(PromptAnswer::Ok);
    click(editor, "cmdTest");
    QVERIFY2(m_prompter.last().text.startsWith("The store could not be opened.\nThe store server "
                                               "\"team on "),
             qPrintable(m_prompter.last().text));
    // The system's own reason has to reach the user, after the program's sentence about which
    // store failed.
    QVERIFY2(m_prompter.last().text.contains("No such file or directory"),
             qPrintable(m_prompter.last().text));
}

void TestProfilesDialog::rememberIsOffWithoutAKeyring()
{
    ProfileEditor editor{QString()};
    auto *remember = child<QCheckBox>(editor, "chkRemember");
    QVERIFY(!remember->isEnabled());
    QVERIFY(!remember->isChecked());
    // The reason in the middle depends on the machine, so just the fixed start and end of the text
    // are checked.
    QVERIFY2(remember->toolTip().startsWith("The password cannot be remembered: "),
             qPrintable(remember->toolTip()));
    QVERIFY(remember->toolTip().contains("It is asked at each log-on."));
    // A profile that remembered its password elsewhere shows it cannot now,
    // and keeps remembering it for when the keyring is back.
    ProfileForm form = serverForm();
    form.remember = true;
    editor.setForm(form);
    // The box shows what is possible now, while form() still gives back the profile's wish.
    // Reading the wish from the unticked box would lose it at the next OK.
    QVERIFY(!remember->isChecked());
    QCOMPARE(editor.form(), form);
    // Remembering without a newly typed password is no problem, so such a profile can still be
    // edited and saved while there is no keyring.
    QCOMPARE(formProblem(form, QString()), QString());
    // A password to remember now hears why not.
    form.passwordTyped = true;
    form.password = QStringLiteral("pw");
    // The refusal and the tool tip must be the same text, so a change of wording has to reach
    // both.
    QCOMPARE(formProblem(form, QString()), remember->toolTip());
}

// A profile made through the dialog at log-on, with "Always use this
// profile", is the one logged on and the next log-on's without asking.
void TestProfilesDialog::newProfileThroughTheDialogLogsOn()
{
    // Two profiles and no default leave the log-on with nothing to decide by, so it has to show
    // the dialog.
    QVERIFY(Profiles::save(fileProfile("Old", path("old.qdb"), "Old"), false));
    QVERIFY(Profiles::save(fileProfile("Older", path("older.qdb"), "Older"), false));
    const QString file = path(QStringLiteral("mine.qdb"));
    // The answers are queued in the order the prompts open: this dialog, then the editor, then the
    // question about the missing file. The last two come while this turn is still inside its click
    // on cmdNew.
    m_prompter.expectDialog(acting([&](QDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Choose Profile"));
        QCOMPARE(child<QListWidget>(dialog, "lstProfiles")->count(), 2);
        QVERIFY(!child<QCheckBox>(dialog, "chkAlwaysUse")->isChecked());
        click(dialog, "cmdNew");
        auto *list = child<QListWidget>(dialog, "lstProfiles");
        // The click on cmdNew returns after the editor has closed, so the new profile must already
        // be listed and selected here.
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Mine"));
        child<QCheckBox>(dialog, "chkAlwaysUse")->setChecked(true);
        click(dialog, "cmdOK");
    }));
    m_prompter.expectDialog(acting([&](QDialog &editor) {
        QCOMPARE(editor.windowTitle(), QStringLiteral("New Profile"));
        type(editor, "txtName", QStringLiteral("Mine"));
        type(editor, "txtStoreFile", file);
        type(editor, "txtUserName", QStringLiteral("Ann Admin"));
        click(editor, "cmdOK");
    }));
    // Answers the create question for mine.qdb with the demo store, which gives the log-on below a
    // real store to open.
    m_prompter.expectChoose(0);
    Session s;
    s.Logon();
    QCOMPARE(s.profileName(), QStringLiteral("Mine"));
    QCOMPARE(s.CurrentUser(), QStringLiteral("Ann Admin"));
    QCOMPARE(s.InfoStores().first().Name, QStringLiteral("Mailbox - Ann Admin"));
    QCOMPARE(Profiles::defaultName(), QStringLiteral("Mine"));
    QVERIFY(!Profiles::promptAtLogon());

    // Nothing is queued any more, so this log-on has to get by without a prompt.
    Session again;
    again.Logon();
    QCOMPARE(again.profileName(), QStringLiteral("Mine"));
}

void TestProfilesDialog::propertiesRenameKeepsTheDefault()
{
    const QString file = path(QStringLiteral("a.qdb"));
    // The store is really created, because OK in the editor would otherwise ask to create it and
    // no answer to that is queued.
    StoreBuilder::createDemo(file, QStringLiteral("Ann"));
    QVERIFY(Profiles::save(fileProfile("A", file, "Ann"), true));
    QVERIFY(Profiles::save(fileProfile("B", file, "Bob"), false));
    ProfilesDialog dialog(ProfilesDialog::Use::Manage);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Quillon Mail Profiles"));
    // The dialog opens with the default profile selected, so cmdProperties below acts on "A"
    // without a choice in the list.
    QCOMPARE(dialog.selected(), QStringLiteral("A"));
    QVERIFY(child<QCheckBox>(dialog, "chkAlwaysUse")->isChecked());
    m_prompter.expectDialog(acting([&](QDialog &editor) {
        QCOMPARE(editor.windowTitle(), QStringLiteral("Profile Properties"));
        QCOMPARE(child<QLineEdit>(editor, "txtName")->text(), QStringLiteral("A"));
        QCOMPARE(child<QLineEdit>(editor, "txtStoreFile")->text(), file);
        type(editor, "txtName", QStringLiteral("Ann's"));
        click(editor, "cmdOK");
    }));
    click(dialog, "cmdProperties");
    QCOMPARE(Profiles::names(), (QStringList{"Ann's", "B"}));
    // The default is kept by name, so a rename has to carry it along; otherwise it would point to
    // a profile that is gone.
    QCOMPARE(Profiles::defaultName(), QStringLiteral("Ann's"));
    QCOMPARE(dialog.selected(), QStringLiteral("Ann's"));

    // Cancelled, nothing changes.
    m_prompter.expectDialog(acting([&](QDialog &editor) {
        type(editor, "txtName", QStringLiteral("Gone"));
        click(editor, "cmdCancel");
    }));
    click(dialog, "cmdProperties");
    QCOMPARE(Profiles::names(), (QStringList{"Ann's", "B"}));
}

void TestProfilesDialog::removeAsksFirst()
{
    QVERIFY(Profiles::save(fileProfile("A", path("a.qdb"), "Ann"), true));
    QVERIFY(Profiles::save(fileProfile("B", path("b.qdb"), "Bob"), false));
    ProfilesDialog dialog(ProfilesDialog::Use::Manage);
    // No comes first, to show that the click alone removes nothing; the same profile is then
    // removed with Yes.
    m_prompter.expectMessage(PromptAnswer::No);
    click(dialog, "cmdRemove");
    QCOMPARE(m_prompter.last().text,
             QStringLiteral("Remove the profile \"A\"? Its store stays as it is; only the profile "
                            "and its remembered password go."));
    QCOMPARE(m_prompter.last().buttons, PromptButtons::YesNo);
    QCOMPARE(m_prompter.last().icon, PromptIcon::Question);
    QCOMPARE(Profiles::names(), (QStringList{"A", "B"}));
    m_prompter.expectMessage(PromptAnswer::Yes);
    click(dialog, "cmdRemove");
    QCOMPARE(Profiles::names(), QStringList{"B"});
    // Removing the default leaves no default. It does not pass to "B", although "B" becomes the
    // selected row.
    QCOMPARE(Profiles::defaultName(), QString());
    QCOMPARE(dialog.selected(), QStringLiteral("B"));
    m_prompter.expectMessage(PromptAnswer::Yes);
    click(dialog, "cmdRemove");
    QVERIFY(Profiles::names().isEmpty());
    // With the list empty there is no profile for these two buttons to act on.
    QVERIFY(!child<QPushButton>(dialog, "cmdProperties")->isEnabled());
    QVERIFY(!child<QPushButton>(dialog, "cmdRemove")->isEnabled());
}

// Unticked at log-on, every later log-on asks; ticked, the chosen profile
// becomes the default and no log-on asks.
void TestProfilesDialog::alwaysUseDecidesTheNextLogon()
{
    // Both profiles use this one store, so the profile name, not the content, tells which was
    // chosen.
    StoreFixture one;
    one.store(QStringLiteral("One"));
    one.commit();
    QVERIFY(Profiles::save(fileProfile("One", one.storePath(), "U"), true));
    QVERIFY(Profiles::save(fileProfile("Two", one.storePath(), "V"), false));
    // "One" is the default and would be used without asking; this setting makes the log-on show
    // the dialog all the same.
    QVERIFY(Profiles::setPromptAtLogon(true));
    // The unticked round must come first. It leaves "One" as the default, which the second round
    // expects to find selected; the ticked round makes "Two" the default for good.
    for (const bool always : {false, true}) {
        m_prompter.expectDialog(acting([&](QDialog &dialog) {
            auto *list = child<QListWidget>(dialog, "lstProfiles");
            QCOMPARE(list->currentItem()->text(), QStringLiteral("One"));
            list->setCurrentRow(1);
            child<QCheckBox>(dialog, "chkAlwaysUse")->setChecked(always);
            click(dialog, "cmdOK");
        }));
        Session s;
        s.Logon();
        QCOMPARE(s.profileName(), QStringLiteral("Two"));
        QCOMPARE(Profiles::promptAtLogon(), !always);
        // Unticked, "Two" serves for this log-on alone and the default stays "One".
        QCOMPARE(Profiles::defaultName(), always ? QStringLiteral("Two") : QStringLiteral("One"));
        if (always)
            break;
        QVERIFY(Profiles::setPromptAtLogon(true));
    }
    // Follows the ticked round, with no dialog queued: the default alone must lead to "Two".
    Session next;
    next.Logon();
    QCOMPARE(next.profileName(), QStringLiteral("Two"));
}

void TestProfilesDialog::cancelAtLogonCancelsTheLogon()
{
    QVERIFY(Profiles::save(fileProfile("A", path("a.qdb"), "Ann"), false));
    QVERIFY(Profiles::save(fileProfile("B", path("b.qdb"), "Bob"), false));
    // Escape is sent to the dialog itself and not to a button, so closing by key and by cmdCancel
    // must both end in the same error.
    for (const char *how : {"cmdCancel", "escape"}) {
        m_prompter.expectDialog(acting([&](QDialog &dialog) {
            if (QByteArray(how) == "escape")
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                click(dialog, how);
        }));
        Session s;
        // Cancelling reaches the caller as an error, not as a quiet return, so code after Logon()
        // does not run on a session that is not logged on.
        QCOMPARE(errorOf([&] { s.Logon(); }), err::UserCancel);
        QVERIFY(!s.loggedOn());
    }
    QCOMPARE(Profiles::names(), (QStringList{"A", "B"}));
}

QTEST_MAIN(TestProfilesDialog)
#include "tst_profilesdialog.moc"
