// SPDX-License-Identifier: Apache-2.0
// The options dialog and its directory picker: the opening and OK rules as
// a table, then the dialog on the real main window, where Cancel after any
// change leaves the settings alone, OK changes them for the next command
// and the exit writes them, Find takes only a program, and Modify picks a
// directory on the file system that holds it.
#include "browse/browser.h"
#include "dialogs/frmlocation.h"
#include "dialogs/frmoptions.h"
#include "dialogs/optionsform.h"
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
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;

// QTest::addColumn and QFETCH handle a column's type through Qt's meta-type system, so
// OptionsValues is declared to it before openingAndOk_data makes columns of it. The macro
// specialises a template at global scope, hence the full name and the place outside the unnamed
// namespace.
Q_DECLARE_METATYPE(quillon::OptionsValues)

namespace {

using Mode = OptionsForm::SaveMode;

// The settings as the registry's texts give them.
OptionsValues values(const char *editor, const char *other, const char *location,
                     const char *print = "yes", const char *mode = "prompt")
{
    // The members are filled by position, so this list must follow their order in OptionsValues.
    // The first is fixed at true: the tables here do not vary it. The print and mode texts go
    // through the settings' own conversions, so a row can also give a text that names no mode.
    return {true,
            yesNoFromText(QString::fromLatin1(print)),
            saveChangesModeFromText(QString::fromLatin1(mode)),
            QString::fromLatin1(editor),
            QString::fromLatin1(other),
            QString::fromLatin1(location)};
}

// Chooses an entry of the editor list as the user does: the list closes
// after the choice.
void chooseEditor(QWidget *dialog, const QString &editor)
{
    // The tests find the widgets by object name; renaming one in the dialog makes findChild return
    // null here.
    auto *list = dialog->findChild<QComboBox *>(QStringLiteral("cmbEditor"));
    // findText gives -1 for a text that is not in the list, and setCurrentIndex(-1) would clear
    // the choice, so callers pass one of the entries dialogAsDesigned lists.
    const int index = list->findText(editor);
    list->setCurrentIndex(index);
    // A combo box emits activated for a user's choice but not for setCurrentIndex, so it is
    // emitted by hand. It also fires when the entry chosen is the current one, which choosing
    // "Other" again in a dialog opened with Other depends on.
    Q_EMIT list->activated(index);
}

// Writes a shell script that does nothing and exits with 0, marks it executable and returns its
// path. When the file can't be opened the result is an empty string, which the callers don't
// check.
QString writeProgram(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    // The execute bits make the difference between this file and the notes.txt the tests use as a
    // file that is no program. They are added to the permissions the file already has, so it stays
    // readable.
    file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return path;
}

} // namespace

// The tests work at three levels: openingAndOk calls the rules without a widget, others build an
// frmOptions on the stack and work its controls, and those that call openWindow go through the
// menu of the real main window. init and cleanup run around each test and each row of a table.
class tst_Options : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void openingAndOk_data();
    void openingAndOk();
    void choosingAnEditorEnablesOrEmptiesTheOtherPath();
    void dialogAsDesigned();
    void cancelAfterEveryKindOfChangeChangesNothing();
    void okChangesTheSettingsForTheNextSaveAsAndTheExitWritesThem();
    void theNextOpenScriptStartsTheEditorChosen();
    void findTakesOnlyAProgram();
    void aTypedPathToOtherIsCheckedAtOk_data();
    void aTypedPathToOtherIsCheckedAtOk();
    void okRefusesAStoredOtherThatIsGoneAndLetsItBeMended();
    void mountPointFor_data();
    void mountPointFor();
    void modifyPresetsTheFileSystemAndOkWritesTheDirectory();

private:
    frmMain *openWindow();

    // The members are destroyed in reverse order, so the prompter outlives the installer that was
    // built on it, and the window goes before the fixture and the prompter it works with.
    ScriptedPrompter m_prompter;
    std::unique_ptr<PrompterInstaller> m_installed;
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<frmMain> m_window;
    // The agent that installSalesStore reports; tests select it in the tree so that Save As and
    // Open have a script to act on.
    QString m_agentId;
};

// The registry is emptied first, so that neither the store's setup nor a window opened later meets
// settings another test wrote at its exit. The prompter is a member that lasts the whole run and
// has to be cleared too; the installer and the fixture are made anew.
void tst_Options::init()
{
    clearUserRegistry();
    m_prompter.clear();
    m_installed = std::make_unique<PrompterInstaller>(m_prompter);
    m_fixture = std::make_unique<StoreFixture>();
    m_agentId = installSalesStore(*m_fixture).agent;
}

// A failed check here counts against the test that has just run. A prompt that no test line looked
// at can thus still fail it.
void tst_Options::cleanup()
{
    // A test that stops at a failed check may leave a whenModal step that has not run, so the
    // driver is cleared before the window is taken down.
    ModalDriver::clear();
    const QStringList unexpected = endMainWindowCase(m_window, m_fixture, m_prompter, m_installed);
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join('\n')));
}

// The pointer returned is borrowed: m_window owns the window until cleanup. Callers check it for
// null before they use it.
frmMain *tst_Options::openWindow()
{
    m_window = openLoadedMainWindow();
    return m_window.get();
}

// Each row gives the stored values, the form they must open as, an editor to choose, and the
// values OK must yield. "n/a" is the stored text for no path; in the form the same state is an
// empty string.
void tst_Options::openingAndOk_data()
{
    QTest::addColumn<OptionsValues>("before");
    QTest::addColumn<OptionsForm>("opened");
    QTest::addColumn<QString>("choose"); // editor chosen from the list; empty: none
    QTest::addColumn<OptionsValues>("after");

    const QString dir = QStringLiteral("/opt/quillon");
    // "n/a" opens as an empty path. Choosing Other adds none, and OK turns the empty path back
    // into "n/a" instead of storing an empty text.
    QTest::newRow("Other without a file gives n/a")
        << values("Notepad", "n/a", "/srv/scripts")
        << OptionsForm{"Notepad", "", "/srv/scripts", true, Mode::Prompt, false} << "Other"
        << values("Other", "n/a", "/srv/scripts");
    // The path /usr/bin/vim is lost for good: the choice of Notepad empties it in the form, and OK
    // stores "n/a".
    QTest::newRow("a chosen file is emptied by choosing Notepad")
        << values("Other", "/usr/bin/vim", "/srv/scripts")
        << OptionsForm{"Other", "/usr/bin/vim", "/srv/scripts", true, Mode::Prompt, false}
        << "Notepad" << values("Notepad", "n/a", "/srv/scripts");
    // The form's last member is false although the editor is Other, since nothing was chosen from
    // the list yet. With no choice made, OK must give back exactly what was stored.
    QTest::newRow("opening with Other shows the path, Find disabled")
        << values("Other", "/usr/bin/vim", "/srv/scripts", "no", "discard")
        << OptionsForm{"Other", "/usr/bin/vim", "/srv/scripts", false, Mode::Discard, false} << ""
        << values("Other", "/usr/bin/vim", "/srv/scripts", "no", "discard");
    QTest::newRow("a directory keeps its letter case")
        << values("Wordpad", "n/a", "/Srv/Scripts", "yes", "save")
        << OptionsForm{"Wordpad", "", "/Srv/Scripts", true, Mode::Save, false} << ""
        << values("Wordpad", "n/a", "/Srv/Scripts", "yes", "save");
    // An empty location is replaced by the second argument of openingForm, here /opt/quillon. The
    // form carries it from then on, so OK stores it though the user changed nothing.
    QTest::newRow("no directory shows the program's, OK stores it")
        << values("Notepad", "n/a", "")
        << OptionsForm{"Notepad", "", dir, true, Mode::Prompt, false} << ""
        << values("Notepad", "n/a", "/opt/quillon");
    // "Save" differs from the known "save" by its capital letter alone. It opens as Prompt, and OK
    // then yields the value of "prompt", so the unknown text does not survive an OK.
    QTest::newRow("a save mode it does not know opens as Prompt")
        << values("Notepad", "n/a", "/srv", "yes", "Save")
        << OptionsForm{"Notepad", "", "/srv", true, Mode::Prompt, false} << ""
        << values("Notepad", "n/a", "/srv", "yes", "prompt");
}

void tst_Options::openingAndOk()
{
    QFETCH(OptionsValues, before);
    QFETCH(OptionsForm, opened);
    QFETCH(QString, choose);
    QFETCH(OptionsValues, after);
    OptionsForm form = openingForm(before, QStringLiteral("/opt/quillon"));
    // The form is compared before the choice, because editorChosen changes it in place.
    QCOMPARE(form, opened);
    if (!choose.isEmpty())
        editorChosen(form, choose);
    QCOMPARE(applyOptions(form, before), after);
}

void tst_Options::choosingAnEditorEnablesOrEmptiesTheOtherPath()
{
    // The second argument of openingForm and of the dialog can be empty here: the values hold a
    // location, so no fallback directory is needed.
    frmOptions dialog(openingForm(values("Other", "/usr/bin/vim", "/srv"), QString()), QString());
    auto *txtOther = dialog.findChild<QLineEdit *>(QStringLiteral("txtOther"));
    auto *cmdFind = dialog.findChild<QPushButton *>(QStringLiteral("cmdFind"));
    auto *lblOther = dialog.findChild<QLabel *>(QStringLiteral("lblOther"));
    QCOMPARE(txtOther->text(), QStringLiteral("/usr/bin/vim"));
    QVERIFY(!cmdFind->isEnabled());
    QVERIFY(!lblOther->isEnabled());

    // "Other" is already the current entry, so the index does not change. The controls must come
    // on all the same, and the path must be kept.
    chooseEditor(&dialog, QStringLiteral("Other"));
    QVERIFY(cmdFind->isEnabled() && lblOther->isEnabled() && txtOther->isEnabled());
    QCOMPARE(txtOther->text(), QStringLiteral("/usr/bin/vim"));

    // Leaving Other both disables the three controls and empties the path; the path does not wait
    // in the disabled field for a later return to Other.
    chooseEditor(&dialog, QStringLiteral("Visual Basic"));
    QVERIFY(!cmdFind->isEnabled() && !lblOther->isEnabled() && !txtOther->isEnabled());
    QCOMPARE(txtOther->text(), QString());
}

void tst_Options::dialogAsDesigned()
{
    frmOptions dialog(openingForm(values("Notepad", "n/a", "/srv"), QString()), QString());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Options"));
    auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("tabOptions"));
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("General"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Editor"));
    QCOMPARE(tabs->currentIndex(), 0);
    auto *list = dialog.findChild<QComboBox *>(QStringLiteral("cmbEditor"));
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    // The comparison covers the order of the entries as well as their texts.
    QCOMPARE(items, QStringList({"Notepad", "Wordpad", "Visual Basic", "Visual InterDev", "Other"}));
    // The "&" is part of the text and marks the shortcut letter: P here, and the n of "Print" in
    // the check box below.
    QCOMPARE(dialog.findChild<QRadioButton *>(QStringLiteral("optPrompt"))->text(),
             QStringLiteral("&Prompt to Save Changes"));
    QCOMPARE(dialog.findChild<QCheckBox *>(QStringLiteral("chkPrintDialogs"))->text(),
             QStringLiteral("Show Page Setup and Pr&int dialogs when printing"));
    // Read-only stops typing but not setText, which is how the tests below put a directory in
    // without the picker.
    QVERIFY(dialog.findChild<QLineEdit *>(QStringLiteral("txtLocation"))->isReadOnly());
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"))->isDefault());
}

void tst_Options::cancelAfterEveryKindOfChangeChangesNothing()
{
    frmMain *window = openWindow();
    QVERIFY(window);
    // A copy, so that a change to the global settings during the dialog shows up in the comparison
    // at the end.
    const OptionsValues before = globals().options;
    QTemporaryDir dir;
    const QString program = writeProgram(dir.filePath(QStringLiteral("editor")));
    // The answer for the file dialog has to be waiting before the menu command runs, since Find
    // asks for it from inside the modal dialog.
    m_prompter.expectOpenFile(program);
    // The step is registered before the command is triggered: trigger() does not return until the
    // dialog closes, and it is the step that closes it. The lambda works on the locals by
    // reference, which are alive for all of that time.
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        chooseEditor(w, QStringLiteral("Other"));
        qobject_cast<frmOptions *>(w)->cmdFind_Click();
        w->findChild<QCheckBox *>(QStringLiteral("chkPrintDialogs"))->setChecked(false);
        w->findChild<QRadioButton *>(QStringLiteral("optDiscard"))->setChecked(true);
        w->findChild<QLineEdit *>(QStringLiteral("txtLocation"))->setText(dir.path());
        ModalDriver::clickButton(w, QStringLiteral("cmdCancel"));
    });
    window->menuItem(cmd::mnuViewOptions)->trigger();
    // Without this check the test would pass if the dialog had not opened at all, since the
    // settings would be unchanged then too.
    QVERIFY(step->ran);
    QCOMPARE(globals().options, before);
}

void tst_Options::okChangesTheSettingsForTheNextSaveAsAndTheExitWritesThem()
{
    frmMain *window = openWindow();
    QVERIFY(window);
    QTemporaryDir dir;
    const QString location = dir.filePath(QStringLiteral("Scripts"));
    // The directory is made for real, so the location chosen is one that exists when Save As opens
    // there.
    QVERIFY(QDir().mkpath(location));
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        chooseEditor(w, QStringLiteral("Wordpad"));
        w->findChild<QCheckBox *>(QStringLiteral("chkPrintDialogs"))->setChecked(false);
        w->findChild<QRadioButton *>(QStringLiteral("optSave"))->setChecked(true);
        w->findChild<QLineEdit *>(QStringLiteral("txtLocation"))->setText(location);
        ModalDriver::clickButton(w, QStringLiteral("cmdOK"));
    });
    window->menuItem(cmd::mnuViewOptions)->trigger();
    QVERIFY(step->ran);
    // The first member has no control in this step and keeps its true; the other five are what the
    // step chose. Wordpad has no path of its own, so that stays "n/a".
    const OptionsValues expected{true, false, SaveChangesMode::Save, QStringLiteral("Wordpad"),
                                 QStringLiteral("n/a"), location};
    QCOMPARE(globals().options, expected);
    // Nothing is written until the program ends.
    QVERIFY(GetRegValue(HKEY_CURRENT_USER, kSettingsKey, QStringLiteral("DefaultEditor")).toString()
            != QStringLiteral("Wordpad"));

    // The next Save As starts in the new directory.
    window->tree()->select(m_agentId);
    // Selecting the node is followed by the browser's click handler, called by hand, so that the
    // agent is what the File commands act on.
    window->browser()->treOutl_NodeClick();
    // nullopt answers the file dialog as a user who cancels: no script is saved, but the prompt is
    // still recorded with the directory it started in.
    m_prompter.expectSaveFile(std::nullopt);
    window->menuItem(cmd::mnuFileSaveAs)->trigger();
    QCOMPARE(m_prompter.last().file.initialDir, location);

    // Closing the window is the program's exit, and the registry is read after it.
    window->close();
    const auto stored = [](const char *name) {
        return GetRegValue(HKEY_CURRENT_USER, kSettingsKey, QString::fromLatin1(name)).toString();
    };
    // The registry holds texts, so false comes back as "no" and the Save mode as "save", the same
    // words values() takes.
    QCOMPARE(QStringList({stored("DefaultEditor"), stored("OtherPath"), stored("LocationPath"),
                          stored("PrintDialogs"), stored("SaveChangesMode")}),
             QStringList({"Wordpad", "n/a", location, "no", "save"}));
}

void tst_Options::theNextOpenScriptStartsTheEditorChosen()
{
    frmMain *window = openWindow();
    QVERIFY(window);
    QTemporaryDir dir;
    const QString ran = dir.filePath(QStringLiteral("ran"));
    const QString editor = dir.filePath(QStringLiteral("myeditor"));
    {
        QFile file(editor);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // This editor writes its first argument into the file "ran", which shows both that it was
        // started and with which script. The path stands in single quotes for the shell.
        file.write("#!/bin/sh\necho \"$1\" > '" + ran.toUtf8() + "'\n");
        // The file has to be closed before it is run: the text must be on disk, and Linux refuses
        // to execute a file that is still open for writing.
        file.close();
        file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
    }
    m_prompter.expectOpenFile(editor);
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        chooseEditor(w, QStringLiteral("Other"));
        qobject_cast<frmOptions *>(w)->cmdFind_Click();
        ModalDriver::clickButton(w, QStringLiteral("cmdOK"));
    });
    window->menuItem(cmd::mnuViewOptions)->trigger();
    QVERIFY(step->ran);
    QCOMPARE(globals().options.gOtherPath, editor);

    window->tree()->select(m_agentId);
    window->browser()->treOutl_NodeClick();
    window->menuItem(cmd::mnuFileOpen)->trigger();
    // There is no waiting here, so the test counts on trigger() returning after the editor has
    // ended.
    QVERIFY(QFile::exists(ran));
    QFile file(ran);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // echo adds a line end, which trimmed() drops. Only the end of the path is compared, because
    // the program picks the directory the script is written to.
    QVERIFY(file.readAll().trimmed().endsWith("Auto Reply.txt"));
}

void tst_Options::findTakesOnlyAProgram()
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString program = writeProgram(dir.filePath(QStringLiteral("myeditor")));

    frmOptions dialog(openingForm(values("Other", "n/a", "/srv"), QString()), QString());
    chooseEditor(&dialog, QStringLiteral("Other"));
    auto *txtOther = dialog.findChild<QLineEdit *>(QStringLiteral("txtOther"));

    // Two answers are needed for one click: the file dialog gives notes.txt, then the refusal is
    // shown as a message. So the first prompt recorded is the file dialog and the last is the
    // message.
    m_prompter.expectOpenFile(text);
    m_prompter.expectMessage(PromptAnswer::Ok);
    dialog.cmdFind_Click();
    const RecordedPrompt &find = m_prompter.prompts().first();
    QCOMPARE(find.text, QStringLiteral("Select Other Script Editor"));
    QVERIFY(find.file.mustExist);
    QCOMPARE(m_prompter.last().text, text + QStringLiteral("\ris not a program that can be run."));
    QCOMPARE(txtOther->text(), QString());

    // Cancelling the file dialog brings no message and leaves the path as it was, still empty
    // after the refusal.
    m_prompter.expectOpenFile(std::nullopt);
    dialog.cmdFind_Click();
    QCOMPARE(txtOther->text(), QString());

    m_prompter.expectOpenFile(program);
    dialog.cmdFind_Click();
    QCOMPARE(txtOther->text(), program);
    QCOMPARE(applyOptions(dialog.form(), values("Other", "n/a", "/srv")).gOtherPath, program);
}

// "stored" is the path OK must yield and "said" the message it must show; a row fills one of them.
// "%1" may stand in any of the three columns.
void tst_Options::aTypedPathToOtherIsCheckedAtOk_data()
{
    QTest::addColumn<QString>("typed"); // %1 stands for the test's directory
    QTest::addColumn<QString>("stored"); // empty: OK refused
    QTest::addColumn<QString>("said");   // what OK said instead
    const QString notAProgram = QStringLiteral("\ris not a program that can be run.");
    QTest::newRow("a program's full path") << "%1/myeditor" << "%1/myeditor" << "";
    // The blanks go at OK, not while typing: the field still shows them until then.
    QTest::newRow("blanks around it") << "  %1/myeditor " << "%1/myeditor" << "";
    // A bare name is looked up on the PATH and stored as the full path found. The expected value
    // is looked up as well, since sh is not in the same place on every system.
    QTest::newRow("a name on the PATH") << "sh" << QStandardPaths::findExecutable("sh") << "";
    QTest::newRow("nothing typed")
        << "" << ""
        << "The Other editor needs a program: type its path under Path to Other, or choose it "
           "with Find.";
    // Once its blanks are trimmed this is the same as nothing typed, so it gets the same message
    // and not the one about a program that can't be run.
    QTest::newRow("only blanks")
        << "   " << ""
        << "The Other editor needs a program: type its path under Path to Other, or choose it "
           "with Find.";
    QTest::newRow("a text file") << "%1/notes.txt" << "" << "%1/notes.txt" + notAProgram;
    QTest::newRow("a missing file") << "%1/gone" << "" << "%1/gone" + notAProgram;
    // A directory usually has its execute bits set, so a check of those bits alone would let it
    // through.
    QTest::newRow("a directory") << "%1" << "" << "%1" + notAProgram;
    QTest::newRow("a name on no PATH") << "no-such-editor-anywhere" << ""
                                       << "no-such-editor-anywhere" + notAProgram;
}

void tst_Options::aTypedPathToOtherIsCheckedAtOk()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, said);
    QTemporaryDir dir;
    writeProgram(dir.filePath(QStringLiteral("myeditor")));
    QFile text(dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.close();
    // The text is taken by value because replace() changes it in place; the fetched columns keep
    // their "%1".
    const auto inDir = [&dir](QString s) { return s.replace(QStringLiteral("%1"), dir.path()); };

    frmOptions dialog(openingForm(values("Notepad", "n/a", "/srv"), QString()), QString());
    // The dialog is shown without exec(), so the test goes on while it is open and can send it
    // keys and clicks. The refusal branch also needs it visible to tell that OK left it open.
    dialog.show();
    // The field is disabled until Other is chosen, and keys sent to a disabled widget don't
    // arrive.
    chooseEditor(&dialog, QStringLiteral("Other"));
    auto *txtOther = dialog.findChild<QLineEdit *>(QStringLiteral("txtOther"));
    QTest::keyClicks(txtOther, inDir(typed));
    QCOMPARE(txtOther->text(), inDir(typed));
    // An answer is scripted just for rows that expect a refusal; the accepted ones check that
    // there was no prompt at all.
    if (!said.isEmpty())
        m_prompter.expectMessage(PromptAnswer::Ok);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);

    if (said.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(m_prompter.prompts().isEmpty());
        QCOMPARE(applyOptions(dialog.form(), values("Notepad", "n/a", "/srv")).gOtherPath,
                 inDir(stored));
    } else {
        QVERIFY(dialog.isVisible());
        // Rejected is also a dialog's result before it has been closed, so this says no more than
        // "not accepted"; the line above shows that it is still open.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(m_prompter.messageTexts(), QStringList{inDir(said)});
        QCOMPARE(m_prompter.last().icon, PromptIcon::Exclamation);
        QCOMPARE(txtOther->text(), inDir(typed)); // left as typed, to be mended
    }
}

void tst_Options::okRefusesAStoredOtherThatIsGoneAndLetsItBeMended()
{
    // The program once chosen was removed since: OK says so, turns the
    // path's controls on and shows them, and takes a program then.
    QTemporaryDir dir;
    const QString gone = dir.filePath(QStringLiteral("gone"));
    const QString program = writeProgram(dir.filePath(QStringLiteral("myeditor")));
    // qPrintable's text lives until the end of the full expression, and values() has made its own
    // QString of it by then.
    frmOptions dialog(openingForm(values("Other", qPrintable(gone), "/srv"), QString()), QString());
    dialog.show();
    auto *txtOther = dialog.findChild<QLineEdit *>(QStringLiteral("txtOther"));
    QVERIFY(!txtOther->isEnabled());
    m_prompter.expectMessage(PromptAnswer::Ok);
    ModalDriver::clickButton(&dialog, QStringLiteral("cmdOK"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(m_prompter.messageTexts(), QStringList{gone + QStringLiteral("\ris not a program that can be run.")});
    QVERIFY(txtOther->isEnabled());
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("cmdFind"))->isEnabled());
    // The refusal has to bring the Editor tab, index 1, to the front. The dialog opens on General,
    // where the path to be mended can't be seen.
    QCOMPARE(dialog.findChild<QTabWidget *>(QStringLiteral("tabOptions"))->currentIndex(), 1);

    // The old path is selected so that the typing replaces it; otherwise the new path would be
    // added to the text already there.
    txtOther->selectAll();
    QTest::keyClicks(txtOther, program);
    ModalDriver::clickButton(&dialog, QStringLiteral("cmdOK"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.form().otherPath, program);
}

void tst_Options::mountPointFor_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("mount");
    QTest::newRow("below the root") << "/home/ann/scripts" << "/";
    // Both "/" and "/mnt/data" hold this path, and the longer one must win wherever it stands in
    // the list.
    QTest::newRow("the longest holder wins") << "/mnt/data/scripts" << "/mnt/data";
    QTest::newRow("the mount point itself") << "/mnt/data" << "/mnt/data";
    // The match has to end at a slash or at the end of the path: "/mnt/database" begins with
    // "/mnt/data", but the next character is a "b", so only "/" holds it.
    QTest::newRow("a name that only begins like it") << "/mnt/database" << "/";
}

void tst_Options::mountPointFor()
{
    QFETCH(QString, path);
    QFETCH(QString, mount);
    // The qualified name is needed because the test method of the same name hides the function
    // inside the class.
    QCOMPARE(quillon::mountPointFor(path, {"/", "/mnt/data", "/boot"}), mount);
}

void tst_Options::modifyPresetsTheFileSystemAndOkWritesTheDirectory()
{
    QTemporaryDir dir;
    const QString start = dir.filePath(QStringLiteral("Start"));
    const QString chosen = dir.filePath(QStringLiteral("Chosen Dir"));
    QVERIFY(QDir().mkpath(start));
    QVERIFY(QDir().mkpath(chosen));
    frmOptions dialog(openingForm(values("Notepad", "n/a", qPrintable(start)), QString()),
                      QString());
    auto *txtLocation = dialog.findChild<QLineEdit *>(QStringLiteral("txtLocation"));

    QString presetDrive, presetDirectory;
    // The step notes what the picker shows before it changes anything, so the two presets can be
    // compared after the dialog has closed.
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        auto *picker = qobject_cast<frmLocation *>(w);
        presetDrive = picker->drive();
        presetDirectory = picker->directory();
        picker->setDirectory(chosen);
        ModalDriver::clickButton(w, QStringLiteral("cmdOK"));
    });
    dialog.cmdModify_Click();
    QVERIFY(step->ran);
    // Which file system holds the temporary directory depends on the machine, so the expected
    // drive is worked out from the drives a fresh picker lists.
    QCOMPARE(presetDrive, quillon::mountPointFor(start, frmLocation().drives()));
    QCOMPARE(presetDirectory, start);
    QCOMPARE(txtLocation->text(), chosen);

    auto cancel = ModalDriver::whenModal([&](QWidget *w) {
        auto *picker = qobject_cast<frmLocation *>(w);
        // The drive is changed first so that Cancel has something to throw away; the location must
        // still be the directory chosen in the first round.
        picker->chooseDrive(0);
        ModalDriver::clickButton(w, QStringLiteral("cmdCancel"));
    });
    dialog.cmdModify_Click();
    QVERIFY(cancel->ran);
    QCOMPARE(txtLocation->text(), chosen);
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(tst_Options)
#include "tst_options.moc"
