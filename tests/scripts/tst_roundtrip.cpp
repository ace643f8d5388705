// SPDX-License-Identifier: Apache-2.0
// Open Script on a real store with real child editors: small shell
// scripts that record the arguments they were given and edit the file the
// way a user would, or leave it alone.
#include "browse/keyedtree.h"
#include "platform/faults.h"
#include "platform/os/osversion.h"
#include "platform/os/tempdir.h"
#include "platform/os/registry.h"
#include "scriptharness.h"
#include "tests/testlib/testfiles.h"
#include "scripts/editorcommand.h"
#include "scripts/scriptcommands.h"
#include "scripts/scriptfile.h"
#include "shell/frmmain.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

using namespace quillon;

// Test data columns are stored as QVariant, which has to know these types. The macros must stand
// outside any namespace, hence the qualified names.
Q_DECLARE_METATYPE(quillon::PromptAnswer)
Q_DECLARE_METATYPE(QList<quillon::PromptAnswer>)

namespace {

// Tests that create the harness without a text compare against this one, so it has to stay equal
// to the script the harness stores by default.
const QString kStored = StoreFixture::script(QStringLiteral("Sub Hello\nEnd Sub"));
const QString kInvalidQuestion =
    QStringLiteral("This script does not appear to be a valid script. Continue?");

// What an editor script was started with: the argument count, then each
// argument on a line of its own.
QStringList recordedArguments(const QString &record)
{
    // A record that cannot be opened gives an empty list, so a test that expects arguments fails
    // in its comparison when the editor never ran.
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The text ends with a line end, so the split leaves one empty entry at the back:
    // "1\n/a.txt\n" gives "1", "/a.txt" and "". Only that one is dropped, so an empty last
    // argument would still be seen.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestRoundTrip : public QObject
{
    Q_OBJECT

    // An executable editor script in the store's directory: it records its
    // arguments into `name`.args, then runs `edit` on "$1".
    QString editor(ScriptHarness &h, const QString &name, const QString &edit)
    {
        // Scripts and their records share the store's directory, so two editors in one test need
        // different names.
        const QString path = h.store().dir() + QLatin1Char('/') + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        // Both values go in with one arg call, which does not look for place markers in the text
        // it inserts, so an edit may contain a percent sign and a digit. The path stands in single
        // quotes in the shell line and so must not contain one itself.
        file.write(QStringLiteral("#!/bin/sh\n"
                                  "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '%1.args'\n"
                                  "%2\n")
                       .arg(path, edit)
                       .toUtf8());
        // Closing writes out the buffered text. It must also come before the start, since Linux
        // refuses to execute a file that is still open for writing.
        file.close();
        // The owner's execute bit is what lets the script be started as a program; its first line
        // then hands it to the shell.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

    static void useOther(ScriptHarness &h, const QString &path)
    {
        // Both options are needed: the first selects the "Other" editor, the second says which
        // program that is.
        h.globals().options.gDefaultEditor = kEditorOther;
        h.globals().options.gOtherPath = path;
    }

    // An editor script as above, chosen as the "Other" editor.
    QString useEditor(ScriptHarness &h, const QString &name, const QString &edit)
    {
        // The path is returned so that the test can find the record beside the script by adding
        // ".args".
        const QString path = editor(h, name, edit);
        useOther(h, path);
        return path;
    }

    static void openScript(ScriptHarness &h)
    {
        h.window().menuItem(QStringLiteral("mnuFileOpen"))->trigger();
    }

    // Nothing outside the private directory, and no editor started.
    static void verifyStoppedBeforeTheEditor(ScriptHarness &h, const QString &recorder)
    {
        // A failed check leaves only this helper, not the test that called it; the test is still
        // recorded as failed. The missing record shows that the script did not run, the empty
        // command line that no start was even tried.
        QVERIFY(!QFile::exists(recorder + QStringLiteral(".args")));
        QVERIFY(h.commands().opener().lastCommandLine().isEmpty());
        QCOMPARE(h.pane().toPlainText(), kStored);
        QCOMPARE(h.storedScript(h.agentId()), kStored);
        // This reads the last prompt, so callers first compare the message texts, which makes sure
        // there is one.
        QCOMPARE(h.prompts().last().icon, PromptIcon::Critical);
    }

private Q_SLOTS:
    void cleanup()
    {
        // Faults, platform family and registry keys outlive a single harness. Qt runs this after
        // each data row too, also after a failed one, so the "Wordpad missing" row does not find
        // the key registered by the row before it.
        Faults::clearAll();
        resetPlatformFamily();
        DeleteRegValue(HKEY_CLASSES_ROOT, kTxtFileOpenKey, QString());
        DeleteRegValue(HKEY_CLASSES_ROOT, kWordpadOpenKey, QString());
    }

    // The editor is given the script with its own line ends, and what it
    // gives back is stored with them too, whatever line ends the editor
    // writes: only the line it changed differs from the stored script.
    void mixedLineEndsComeBackForUntouchedLines_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("an editor that keeps line ends")
            << QStringLiteral("sed -i 's/Hello/Goodbye/' \"$1\"");
        // The order of the expressions matters: the carriage return is stripped first and then
        // added to each line, so a line that already ended in CR LF does not get a second one.
        QTest::newRow("an editor that writes CR LF everywhere")
            << QStringLiteral("sed -i -e 's/Hello/Goodbye/' -e 's/\\r$//' -e 's/$/\\r/' \"$1\"");
        QTest::newRow("an editor that writes LF everywhere")
            << QStringLiteral("sed -i -e 's/Hello/Goodbye/' -e 's/\\r$//' \"$1\"");
    }

    void mixedLineEndsComeBackForUntouchedLines()
    {
        QFETCH(QString, edit);
        const QString mixed = QStringLiteral(
            "<SCRIPT RunAt=Server Language=VBScript>\r\nSub Hello\n    Reply\r\nEnd Sub\n"
            "</SCRIPT>\r\n");
        ScriptHarness h(mixed);
        START_HARNESS(h);
        const QString copy = h.store().dir() + QStringLiteral("/given.txt");
        useEditor(h, QStringLiteral("mixed-editor"),
                  QStringLiteral("cp \"$1\" '%1'; %2").arg(copy, edit));
        h.globals().options.gSaveChangesMode = SaveChangesMode::Save;

        openScript(h);
        QFile given(copy);
        QVERIFY(given.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(given.readAll()), mixed);
        QVERIFY(h.prompts().prompts().isEmpty());
        // "Sub Goodbye" is a changed line: it takes the script's usual CR LF.
        QString expected = mixed;
        expected.replace(QStringLiteral("Sub Hello\n"), QStringLiteral("Sub Goodbye\r\n"));
        QCOMPARE(h.storedScript(h.agentId()), expected);
    }

    void editedTextIsSaved()
    {
        ScriptHarness h;
        START_HARNESS(h);
        const QString sed = useEditor(h, QStringLiteral("sed-editor"), QStringLiteral("sed -i 's/Hello/Goodbye/' \"$1\""));
        h.globals().options.gSaveChangesMode = SaveChangesMode::Prompt;
        h.prompts().expectMessage(PromptAnswer::Yes);

        openScript(h);

        const QString file = QFileInfo(roundTripFilePath(ScriptHarness::kAgentName)).absoluteFilePath();
        QCOMPARE(recordedArguments(sed + QStringLiteral(".args")), (QStringList{QStringLiteral("1"), file}));
        QCOMPARE(h.commands().opener().lastCommandLine(),
                 sed + QStringLiteral(" \"") + file + QLatin1Char('"'));
        const QString edited = StoreFixture::script(QStringLiteral("Sub Goodbye\nEnd Sub"));
        QCOMPARE(h.prompts().messageTexts(),
                 QStringList{QStringLiteral("Save 'Auto Reply' in\r") + ScriptHarness::kDisplayPath + QLatin1Char('?')});
        QCOMPARE(h.pane().toPlainText(), edited);
        QCOMPARE(h.storedScript(h.agentId()), edited);
        QVERIFY(!h.window().selection().blnPreviewDirty());
        QVERIFY(!QFile::exists(file));
    }

    void editorClosedWithoutChangeSavesNothing()
    {
        ScriptHarness h;
        START_HARNESS(h);
        const QString idle = useEditor(h, QStringLiteral("idle-editor"), QStringLiteral("true"));
        h.globals().options.gSaveChangesMode = SaveChangesMode::Prompt;
        QTest::keyClicks(&h.pane(), QStringLiteral("' typed"));
        const QString typed = h.pane().toPlainText();

        openScript(h);

        QCOMPARE(recordedArguments(idle + QStringLiteral(".args")).value(0), QStringLiteral("1"));
        QVERIFY(h.prompts().prompts().isEmpty());
        QCOMPARE(h.storedScript(h.agentId()), kStored);
        QCOMPARE(h.pane().toPlainText(), typed);
        // The typing before is still unsaved, and still undoable.
        QVERIFY(h.window().selection().blnPreviewDirty());
        QVERIFY(h.pane().document()->isUndoAvailable());
        QVERIFY(!QFile::exists(roundTripFilePath(ScriptHarness::kAgentName)));
    }

    // A text without the marker is questioned, also an emptied file and a
    // text the editor left as it was. No keeps the old text; Yes on an
    // empty file keeps it too, since there is nothing to take; Yes on a
    // changed text goes on to the save, which asks its own question.
    void invalidTextComesBack_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QList<PromptAnswer>>("answers");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QString>("after");

        // This wording belongs to the save, the other one to the file's return, so the lists below
        // show which step asked.
        const QString saveQuestion =
            QStringLiteral("This agent does not appear to contain a valid script. Continue?");
        // This is also exactly what the printf edits write, so it serves both as a stored text and
        // as an expected result.
        const QString unmarked = QStringLiteral("Sub X\n");
        using A = QList<PromptAnswer>;
        QTest::newRow("marker removed, answered No")
            << kStored << QStringLiteral("printf 'Sub X\\n' > \"$1\"") << A{PromptAnswer::No}
            << QStringList{kInvalidQuestion} << kStored;
        // One answer is enough: the Yes does not lead to the save, so the second question never
        // comes.
        QTest::newRow("file emptied, answered Yes")
            << kStored << QStringLiteral(": > \"$1\"") << A{PromptAnswer::Yes}
            << QStringList{kInvalidQuestion} << kStored;
        QTest::newRow("marker removed, answered Yes twice, saved")
            << kStored << QStringLiteral("printf 'Sub X\\n' > \"$1\"")
            << A{PromptAnswer::Yes, PromptAnswer::Yes}
            << QStringList{kInvalidQuestion, saveQuestion} << unmarked;
        QTest::newRow("unchanged text without marker is asked about too, No")
            << unmarked << QStringLiteral("true") << A{PromptAnswer::No}
            << QStringList{kInvalidQuestion} << unmarked;
        // The text equals the stored one, so after the Yes there is nothing to save and the save's
        // question does not follow.
        QTest::newRow("unchanged text without marker is asked about too, Yes")
            << unmarked << QStringLiteral("true") << A{PromptAnswer::Yes}
            << QStringList{kInvalidQuestion} << unmarked;
    }

    void invalidTextComesBack()
    {
        QFETCH(QString, stored);
        QFETCH(QString, edit);
        QFETCH(QList<PromptAnswer>, answers);
        QFETCH(QStringList, prompts);
        QFETCH(QString, after);
        ScriptHarness h(stored);
        START_HARNESS(h);
        useEditor(h, QStringLiteral("editor"), edit);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Save;
        for (PromptAnswer answer : answers)
            h.prompts().expectMessage(answer);

        openScript(h);

        QCOMPARE(h.prompts().messageTexts(), prompts);
        QVERIFY(h.prompts().verifyAllConsumed());
        QCOMPARE(h.prompts().prompts().first().defaultButton, PromptAnswer::No);
        QCOMPARE(h.prompts().prompts().first().icon, PromptIcon::Question);
        QCOMPARE(h.pane().toPlainText(), after);
        QCOMPARE(h.storedScript(h.agentId()), after);
        QVERIFY(!h.window().selection().blnPreviewDirty());
        QVERIFY(!QFile::exists(roundTripFilePath(ScriptHarness::kAgentName)));
    }

    // Notepad of the 9x family takes files up to 64,000 bytes; above that
    // the round trip goes to Wordpad, or names Wordpad when it is missing.
    void sizeThreshold_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("wordpadRegistered");
        QTest::addColumn<QString>("started");
        QTest::addColumn<QStringList>("messages");
        // The limit itself still belongs to Notepad; one byte more switches to Wordpad.
        QTest::newRow("64,000 bytes: Notepad") << 64000 << true << QStringLiteral("notepad9x") << QStringList{};
        QTest::newRow("64,001 bytes: Wordpad") << 64001 << true << QStringLiteral("wordpad") << QStringList{};
        QTest::newRow("64,001 bytes, Wordpad missing")
            << 64001 << false << QString()
            << QStringList{QStringLiteral("Wordpad not available.\rPlease use View Options to select another default editor.")};
    }

    void sizeThreshold()
    {
        QFETCH(int, size);
        QFETCH(bool, wordpadRegistered);
        QFETCH(QString, started);
        QFETCH(QStringList, messages);

        QString text = StoreFixture::script(QStringLiteral("' "));
        // The filler goes right behind the comment mark, so the script's frame stays intact. The
        // number of letters is worked out before the insertion: a frame of 60 characters, say,
        // would get 63,940 for a size of 64,000.
        text.insert(text.indexOf(QStringLiteral("' ")) + 2, QString(size - text.size(), QLatin1Char('x')));
        // The limit counts bytes, not characters. The text is plain ASCII, so both are equal, and
        // this line guards that.
        QCOMPARE(text.toUtf8().size(), size);

        ScriptHarness h(text);
        START_HARNESS(h);
        QCOMPARE(h.pane().toPlainText(), text);
        // Both scripts exist in each row, so only the size and the registry decide which of them
        // runs.
        const QString notepad = editor(h, QStringLiteral("notepad9x"), QStringLiteral("true"));
        const QString wordpad = editor(h, QStringLiteral("wordpad"), QStringLiteral("true"));
        // One command is registered with a bare %1, the other with program and %1 in quotes, so
        // both ways of writing it are covered.
        QVERIFY(SetRegValue(HKEY_CLASSES_ROOT, kTxtFileOpenKey, QString(), notepad + QStringLiteral(" %1"), REG_SZ));
        if (wordpadRegistered)
            QVERIFY(SetRegValue(HKEY_CLASSES_ROOT, kWordpadOpenKey, QString(),
                                QLatin1Char('"') + wordpad + QStringLiteral("\" \"%1\""), REG_SZ));
        // The size limit is a matter of this platform family, so it has to be set before the
        // command runs; cleanup puts it back.
        setPlatformFamilyForTest(PlatformFamily::Windows9x);
        h.globals().options.gDefaultEditor = kEditorNotepad;
        for (int i = 0; i < messages.size(); ++i)
            h.prompts().expectMessage(PromptAnswer::Ok);

        openScript(h);

        QCOMPARE(h.prompts().messageTexts(), messages);
        if (!messages.isEmpty())
            QCOMPARE(h.prompts().last().icon, PromptIcon::Critical);
        // When no editor is expected the name is empty and equals neither, so both records must be
        // missing.
        QCOMPARE(QFile::exists(notepad + QStringLiteral(".args")), started == QStringLiteral("notepad9x"));
        QCOMPARE(QFile::exists(wordpad + QStringLiteral(".args")), started == QStringLiteral("wordpad"));
    }

    void otherUnsetStartsNothing()
    {
        ScriptHarness h;
        START_HARNESS(h);
        h.globals().options.gDefaultEditor = kEditorOther;
        // This value marks the path as not chosen, which is reported with a message, unlike a path
        // to a program that does not exist.
        h.globals().options.gOtherPath = kOtherPathUnset;
        h.prompts().expectMessage(PromptAnswer::Ok);

        openScript(h);

        QCOMPARE(h.prompts().messageTexts(),
                 QStringList{QStringLiteral("Other not available.\rPlease use View Options to select another default editor.")});
        QCOMPARE(h.prompts().last().icon, PromptIcon::Critical);
        QVERIFY(h.commands().opener().lastCommandLine().isEmpty());
        QCOMPARE(h.storedScript(h.agentId()), kStored);
        // Nothing was started, so the file stays for the next round trip.
        QVERIFY(QFile::exists(roundTripFilePath(ScriptHarness::kAgentName)));
    }

    // The file name keeps the agent name's quotes and blanks; the editor
    // gets the path as its one argument all the same.
    void quotedAgentNameIsOneArgument()
    {
        ScriptHarness h;
        // The name combines quotes, a colon, a word that looks like an option, and two blanks in a
        // row.
        const QString name = QStringLiteral("Say \"Hi\": -x  them");
        const QString agent = h.addAgent(name, kStored);
        START_HARNESS(h);
        h.select(agent);
        const QString recorder = useEditor(h, QStringLiteral("recorder"), QStringLiteral("true"));

        openScript(h);

        const QString file = QFileInfo(roundTripFilePath(name)).absoluteFilePath();
        // The colon has become a blank, which makes two together with the blank after it. The
        // quotes and the double blank before "them" are unchanged.
        QVERIFY(file.endsWith(QStringLiteral("/Say \"Hi\"  -x  them.txt")));
        // If the command line were split at the name's blanks or quotes, the count would be above
        // 1.
        QCOMPARE(recordedArguments(recorder + QStringLiteral(".args")), (QStringList{QStringLiteral("1"), file}));
        QVERIFY(h.prompts().prompts().isEmpty());
    }

    // A double click on an agent node runs the same command.
    void doubleClickOnAnAgentOpensIt()
    {
        ScriptHarness h;
        START_HARNESS(h);
        const QString recorder = useEditor(h, QStringLiteral("recorder"), QStringLiteral("true"));

        // The signal is sent directly, so this covers its connection to the command, not the mouse
        // handling of the tree.
        Q_EMIT h.window().tree()->nodeDoubleClicked(h.agentId());

        QCOMPARE(recordedArguments(recorder + QStringLiteral(".args")).value(0), QStringLiteral("1"));
    }

    void folderNodeDoesNothing()
    {
        ScriptHarness h;
        START_HARNESS(h);
        h.select(h.salesId());
        // The editor is valid and chosen, so only the selected folder can be the reason that
        // nothing starts.
        const QString recorder = useEditor(h, QStringLiteral("recorder"), QStringLiteral("true"));

        openScript(h);

        QVERIFY(!QFile::exists(recorder + QStringLiteral(".args")));
        QVERIFY(h.prompts().prompts().isEmpty());
    }

    // An editor that cannot be started: the file comes back as it went,
    // nothing is saved or said, and the file is gone.
    void missingEditorChangesNothing()
    {
        ScriptHarness h;
        START_HARNESS(h);
        useOther(h, h.store().dir() + QStringLiteral("/no such editor"));
        h.globals().options.gSaveChangesMode = SaveChangesMode::Prompt;

        openScript(h);

        QVERIFY(h.prompts().prompts().isEmpty());
        QCOMPARE(h.pane().toPlainText(), kStored);
        QCOMPARE(h.storedScript(h.agentId()), kStored);
        QVERIFY(!QFile::exists(roundTripFilePath(ScriptHarness::kAgentName)));
    }

    void unknownEditorStopsSilently()
    {
        ScriptHarness h;
        START_HARNESS(h);
        // This is none of the names the options know, so no command line is built, and unlike an
        // unset "Other" it brings no message.
        h.globals().options.gDefaultEditor = QStringLiteral("Emacs");

        openScript(h);

        QVERIFY(h.prompts().prompts().isEmpty());
        QVERIFY(h.commands().opener().lastCommandLine().isEmpty());
        QCOMPARE(h.storedScript(h.agentId()), kStored);
        // The file is written before the editor is chosen, so it remains when the choice fails.
        QVERIFY(QFile::exists(roundTripFilePath(ScriptHarness::kAgentName)));
    }

    // The toolbar's Open button and the menu item start the editor once
    // each, and the edit is saved once.
    void toolbarOpenRunsTheEditorOnce()
    {
        ScriptHarness h;
        START_HARNESS(h);
        const QString counter = useEditor(h, QStringLiteral("counter"),
                                          QStringLiteral("echo run >> \"$0.runs\"; "
                                                         "sed -i 's/Hello/Goodbye/' \"$1\""));
        h.globals().options.gSaveChangesMode = SaveChangesMode::Prompt;
        h.prompts().expectMessage(PromptAnswer::Yes);

        h.window().toolButton(QStringLiteral("Open"))->click();

        QCOMPARE(recordedArguments(counter + QStringLiteral(".runs")), QStringList{QStringLiteral("run")});
        QCOMPARE(h.prompts().messageTexts().size(), 1);
        QVERIFY(h.prompts().verifyAllConsumed());
        QCOMPARE(h.storedScript(h.agentId()), StoreFixture::script(QStringLiteral("Sub Goodbye\nEnd Sub")));
    }

    // With no private temporary directory the script once went into the
    // current directory, where others may read it and plant links.
    void noPrivateDirectoryStopsWithAMessage()
    {
        ScriptHarness h;
        START_HARNESS(h);
        const QString recorder = useEditor(h, QStringLiteral("recorder"), QStringLiteral("true"));
        h.prompts().expectMessage(PromptAnswer::Ok);
        {
            // The block limits how long the directory is missing. Stray files must be looked for
            // while the object is still alive; the checks after the block run without it.
            WithoutPrivateTempDir noPrivateDir;
            openScript(h);
            QCOMPARE(noPrivateDir.strayEntries(), QStringList());
        }
        QCOMPARE(h.prompts().messageTexts(), QStringList{kNoPrivateTempDirText});
        verifyStoppedBeforeTheEditor(h, recorder);
    }

    // Whatever has the file's name in the private directory goes first; a
    // link there is never written through.
    void entryInTheFilesPlaceIsReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to another file") << "link";
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("empty directory") << "directory";
        QTest::newRow("old file") << "file";
    }

    void entryInTheFilesPlaceIsReplaced()
    {
        QFETCH(QString, kind);
        ScriptHarness h;
        START_HARNESS(h);
        const QString file = roundTripFilePath(ScriptHarness::kAgentName);
        const QString victim = h.store().dir() + QStringLiteral("/victim.txt");
        QVERIFY(writeFileBytes(victim, "not to be touched"));
        if (kind == "link")
            QVERIFY(QFile::link(victim, file));
        else if (kind == "fifo")
            QVERIFY(::mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
        else if (kind == "directory")
            QVERIFY(QDir().mkdir(file));
        else
            QVERIFY(writeFileBytes(file, "an earlier round trip's text"));
        const QString record = h.store().dir() + QStringLiteral("/seen.txt");
        useEditor(h, QStringLiteral("copier"),
                  QStringLiteral("cat \"$1\" > '%1'; sed -i 's/Hello/Goodbye/' \"$1\"").arg(record));
        h.globals().options.gSaveChangesMode = SaveChangesMode::Save;

        openScript(h);

        QCOMPARE(QString::fromUtf8(fileBytes(record)), kStored);
        QCOMPARE(fileBytes(victim), QByteArray("not to be touched"));
        QCOMPARE(h.storedScript(h.agentId()),
                 StoreFixture::script(QStringLiteral("Sub Goodbye\nEnd Sub")));
        QVERIFY(!QFileInfo::exists(file) && !QFileInfo(file).isSymLink());
    }

    // A full disk once handed the editor an empty file.
    void failedWriteStopsWithAMessage()
    {
        ScriptHarness h;
        START_HARNESS(h);
        const QString recorder = useEditor(h, QStringLiteral("recorder"), QStringLiteral("true"));
        // The number and text given here must turn up again in the message. The fault is set after
        // the editor script is written, and cleanup clears it.
        Faults::set(QStringLiteral("SafeFile.Write"),
                    MapiError(61, QStringLiteral("test"), QStringLiteral("Disk full")), 1);
        h.prompts().expectMessage(PromptAnswer::Ok);

        openScript(h);

        const QString file = roundTripFilePath(ScriptHarness::kAgentName);
        QCOMPARE(h.prompts().messageTexts(),
                 QStringList{kTempFileNotWrittenText.arg(file).arg(61).arg("Disk full")});
        // The ending is spelled out here because the comparison above uses the program's own
        // constant and would follow any change to it.
        QVERIFY(h.prompts().messageTexts().first().endsWith("\rError#: 61\rDisk full"));
        verifyStoppedBeforeTheEditor(h, recorder);
        // A write that failed must not leave a partial file behind either.
        QVERIFY(!QFileInfo::exists(file));
    }

    void nameThatCannotBeAFileNameStopsWithAMessage_data()
    {
        QTest::addColumn<QString>("name");
        // With ".txt" this makes 256 bytes, one more than the 255 that common file systems allow
        // for a name.
        QTest::newRow("too long") << QString(252, QLatin1Char('a'));
        // Here the bytes count: 130 characters of two bytes each and ".txt" make 264 bytes, though
        // only 134 characters.
        QTest::newRow("too long in UTF-8") << QString(130, QChar(0x00E9));
        // System calls end a path at a NUL, so this name would silently be cut to "Auto".
        QTest::newRow("NUL") << QStringLiteral("Auto") + QChar(0) + QStringLiteral("Reply");
    }

    void nameThatCannotBeAFileNameStopsWithAMessage()
    {
        QFETCH(QString, name);
        ScriptHarness h;
        const QString agent = h.addAgent(name, kStored);
        START_HARNESS(h);
        h.select(agent);
        const QString recorder = useEditor(h, QStringLiteral("recorder"), QStringLiteral("true"));
        // The listing is taken just before the command, so comparing it afterwards shows any file
        // left under a shortened or altered name.
        const QStringList before = QDir(TempDirectory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        h.prompts().expectMessage(PromptAnswer::Ok);

        openScript(h);

        QCOMPARE(h.prompts().messageTexts(), QStringList{kAgentNameNotAFileNameText});
        QVERIFY(!QFile::exists(recorder + QStringLiteral(".args")));
        QCOMPARE(h.storedScript(agent), kStored);
        QCOMPARE(QDir(TempDirectory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    // A text that goes out and comes back untouched equals what went out,
    // whatever characters it holds.
    void textSurvivesTheFile()
    {
        const QString text = StoreFixture::script(QStringLiteral("' Grüße, naïve € \u4e2d\t\"q\"\n\nEnd"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("round.txt"));
        QVERIFY(!writeScriptFile(path, text));
        QCOMPARE(readScriptFile(path).text, text);
        QVERIFY(!writeScriptFile(path, QStringLiteral("short")));
        QCOMPARE(readScriptFile(path).text, QStringLiteral("short"));
    }

    // What an editor leaves is read back only from a regular file of at
    // most 10 MB: anything else is reported with its reason, the agent and
    // the pane keep their script, and the file stays for the user.
    void unusableReadBackIsReported_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a FIFO in the file's place")
            << QStringLiteral("rm \"$1\"; mkfifo \"$1\"")
            << QStringLiteral("it is a FIFO (a named pipe), not a regular file");
        QTest::newRow("a file over 10 MB")
            << QStringLiteral("head -c 10485761 /dev/zero > \"$1\"")
            << QStringLiteral("it is larger than 10 MB, more than a script can be");
    }

    void unusableReadBackIsReported()
    {
        QFETCH(QString, edit);
        QFETCH(QString, reason);
        ScriptHarness h;
        START_HARNESS(h);
        useEditor(h, QStringLiteral("spoiling-editor"), edit);
        h.prompts().expectMessage(PromptAnswer::Ok);
        openScript(h);
        const QString file = QFileInfo(roundTripFilePath(ScriptHarness::kAgentName)).absoluteFilePath();
        QCOMPARE(h.prompts().messageTexts(), QStringList{kEditedScriptNotReadText.arg(file, reason)});
        QCOMPARE(h.prompts().last().icon, PromptIcon::Critical);
        QCOMPARE(h.pane().toPlainText(), kStored);
        QCOMPARE(h.storedScript(h.agentId()), kStored);
        QVERIFY(QFileInfo(file).exists());
        QFile::remove(file);
    }

    // An editor that saves in the 8-bit code page: its bytes come back as
    // the characters they stand for.
    void eightBitReadBackIsSaved()
    {
        ScriptHarness h;
        START_HARNESS(h);
        useEditor(h, QStringLiteral("latin1-editor"),
                  QStringLiteral("printf '<SCRIPT RunAt=Server Language=VBScript>\\n\\047 K\\366ln "
                                 "\\200\\n</SCRIPT>\\n' > \"$1\""));
        h.globals().options.gSaveChangesMode = SaveChangesMode::Save;
        openScript(h);
        QCOMPARE(h.storedScript(h.agentId()),
                 QStringLiteral("<SCRIPT RunAt=Server Language=VBScript>\n' Köln €\n</SCRIPT>\n"));
    }
};

QTEST_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"
