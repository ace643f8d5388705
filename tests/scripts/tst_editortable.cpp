// SPDX-License-Identifier: Apache-2.0
// The external editor table: which editor a file goes to, the command each
// editor name resolves to, and how the editor is started on the file.
#include "platform/os/process.h"
#include "scripts/editorcommand.h"

#include <QMap>
#include <QTest>

using namespace quillon;

using Registry = QMap<QString, QString>;
// Checks how an editor name becomes something that can be started: chooseEditor() picks the name,
// resolveEditorCommand() turns it into a status, a command text and an argument list, and
// editorLaunch() adds the file path. The functions get their inputs as arguments, with a map
// standing in for the registry, so no editor is started. Each _data slot fills the rows for the
// test of the same name, which runs once per row. Declaring the metatype lets the status be a
// column of such a table.
Q_DECLARE_METATYPE(EditorCommand::Status)

class TestEditorTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chooseEditorBySize_data()
    {
        QTest::addColumn<QString>("defaultEditor");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("windowsNT");
        QTest::addColumn<QString>("expected");

        // The limit is inclusive: 64000 stays with Notepad and 64001 is the first size that goes
        // to Wordpad. The two rows together pin the comparison from both sides.
        QTest::newRow("9x notepad at the limit") << kEditorNotepad << qint64(64000) << false << kEditorNotepad;
        QTest::newRow("9x notepad one byte over") << kEditorNotepad << qint64(64001) << false << kEditorWordpad;
        QTest::newRow("NT notepad over the limit") << kEditorNotepad << qint64(1000000) << true << kEditorNotepad;
        // Size matters only when the default is Notepad; at the same 64001 the other choices are
        // kept.
        QTest::newRow("9x other editor over the limit") << kEditorOther << qint64(64001) << false << kEditorOther;
        QTest::newRow("9x visual basic over the limit") << kEditorVisualBasic << qint64(64001) << false << kEditorVisualBasic;
    }

    void chooseEditorBySize()
    {
        QFETCH(QString, defaultEditor);
        QFETCH(qint64, size);
        QFETCH(bool, windowsNT);
        QFETCH(QString, expected);
        QCOMPARE(chooseEditor(defaultEditor, size, windowsNT), expected);
    }

    // Ready comes with the text in front of the placeholder. NotAvailable means there is no
    // registered value or no other path, and Empty means that nothing usable came out or the name
    // is unknown. Both of these leave the command empty.
    void resolveCommand_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<bool>("windowsNT");
        QTest::addColumn<QString>("otherPath");
        QTest::addColumn<Registry>("registry");
        QTest::addColumn<EditorCommand::Status>("status");
        QTest::addColumn<QString>("command");

        using S = EditorCommand::Status;
        const Registry txtFile{{kTxtFileOpenKey, QStringLiteral("/usr/bin/ed %1")}};
        // The same result with and without a registered text file class shows that the registry
        // has no influence here.
        QTest::newRow("NT notepad is fixed, whatever is registered")
            << kEditorNotepad << true << kOtherPathUnset << txtFile << S::Ready << QStringLiteral("notepad ");
        QTest::newRow("NT notepad without any registration")
            << kEditorNotepad << true << kOtherPathUnset << Registry{} << S::Ready << QStringLiteral("notepad ");
        // Cutting "/usr/bin/ed %1" at the placeholder leaves "/usr/bin/ed ", with the blank that
        // separates the path added later.
        QTest::newRow("9x notepad from the text file class")
            << kEditorNotepad << false << kOtherPathUnset << txtFile << S::Ready << QStringLiteral("/usr/bin/ed ");
        // For Notepad the cut falls exactly at %1, so the opening quote stays in the command. The
        // Wordpad row below, with a value of the same shape, loses that quote.
        QTest::newRow("9x notepad keeps a quote before the placeholder")
            << kEditorNotepad << false << kOtherPathUnset
            << Registry{{kTxtFileOpenKey, QStringLiteral("\"/usr/bin/ed\" \"%1\"")}}
            << S::Ready << QStringLiteral("\"/usr/bin/ed\" \"");
        QTest::newRow("9x notepad unregistered")
            << kEditorNotepad << false << kOtherPathUnset << Registry{} << S::NotAvailable << QString();
        // The quote before %1 is dropped along with the placeholder, while the quotes around the
        // program and the blank after it stay.
        QTest::newRow("wordpad quoted program and placeholder")
            << kEditorWordpad << true << kOtherPathUnset
            << Registry{{kWordpadOpenKey, QStringLiteral("\"/opt/word pad/wordpad\" \"%1\"")}}
            << S::Ready << QStringLiteral("\"/opt/word pad/wordpad\" ");
        QTest::newRow("wordpad unquoted program and placeholder")
            << kEditorWordpad << true << kOtherPathUnset
            << Registry{{kWordpadOpenKey, QStringLiteral("/usr/bin/wordpad %1")}}
            << S::Ready << QStringLiteral("/usr/bin/wordpad ");
        // With no %1 there is nothing to cut, and no blank is added either.
        QTest::newRow("wordpad without placeholder takes the whole value")
            << kEditorWordpad << true << kOtherPathUnset
            << Registry{{kWordpadOpenKey, QStringLiteral("/usr/bin/wordpad")}}
            << S::Ready << QStringLiteral("/usr/bin/wordpad");
        // A value is registered, so the status is not NotAvailable, but nothing stands in front of
        // the placeholder.
        QTest::newRow("wordpad placeholder only resolves to nothing")
            << kEditorWordpad << true << kOtherPathUnset
            << Registry{{kWordpadOpenKey, QStringLiteral("%1")}} << S::Empty << QString();
        // The map does hold the text file class, which shows that Wordpad does not fall back on
        // it.
        QTest::newRow("wordpad unregistered")
            << kEditorWordpad << true << kOtherPathUnset << txtFile << S::NotAvailable << QString();
        QTest::newRow("visual basic module class")
            << kEditorVisualBasic << true << kOtherPathUnset
            << Registry{{kVisualBasicOpenKey, QStringLiteral("\"/opt/vb/vb6\" \"%1\"")}}
            << S::Ready << QStringLiteral("\"/opt/vb/vb6\" ");
        QTest::newRow("visual basic unregistered")
            << kEditorVisualBasic << true << kOtherPathUnset << Registry{} << S::NotAvailable << QString();
        QTest::newRow("visual interdev dsp file class")
            << kEditorVisualInterDev << true << kOtherPathUnset
            << Registry{{kVisualInterDevOpenKey, QStringLiteral("/opt/vid/devenv \"%1\"")}}
            << S::Ready << QStringLiteral("/opt/vid/devenv ");
        QTest::newRow("visual interdev unregistered")
            << kEditorVisualInterDev << true << kOtherPathUnset << Registry{} << S::NotAvailable << QString();
        // Only the outer blanks go; the one inside "my editor" belongs to the path.
        QTest::newRow("other path trimmed, one blank added")
            << kEditorOther << true << QStringLiteral("  /opt/my editor/ed  ") << Registry{}
            << S::Ready << QStringLiteral("/opt/my editor/ed ");
        QTest::newRow("other unset")
            << kEditorOther << true << kOtherPathUnset << Registry{} << S::NotAvailable << QString();
        // Blanks are trimmed before the comparison with the unset marker, so a padded marker still
        // counts as unset.
        QTest::newRow("other unset with blanks")
            << kEditorOther << true << QStringLiteral(" n/a ") << Registry{} << S::NotAvailable << QString();
        QTest::newRow("other empty")
            << kEditorOther << true << QString() << Registry{} << S::NotAvailable << QString();
        // Both a path and a text file class are supplied, yet neither serves as a fallback for an
        // unknown name.
        QTest::newRow("unknown editor name")
            << QStringLiteral("Emacs") << true << QStringLiteral("/usr/bin/emacs") << txtFile
            << S::Empty << QString();
        QTest::newRow("editor names are case-sensitive")
            << QStringLiteral("notepad") << true << kOtherPathUnset << txtFile << S::Empty << QString();
    }

    void resolveCommand()
    {
        QFETCH(QString, editor);
        QFETCH(bool, windowsNT);
        QFETCH(QString, otherPath);
        QFETCH(Registry, registry);
        QFETCH(EditorCommand::Status, status);
        QFETCH(QString, command);

        // QMap::value() gives an empty string for a missing key, which is how an unregistered
        // class looks to the resolver.
        const EditorCommand resolved = resolveEditorCommand(
            editor, windowsNT, otherPath, [&](const QString &key) { return registry.value(key); });
        QCOMPARE(resolved.status, status);
        QCOMPARE(resolved.command, command);
        // Without a ready command there must be no program left to start. The argument lists of
        // ready commands are checked in the tests that follow.
        if (status != EditorCommand::Status::Ready)
            QVERIFY(resolved.argv.isEmpty());
    }

    void otherPathIsOneProgramEvenWithBlanks()
    {
        // The path has no quotes, so splitting it at blanks would give "/opt/my" and "editor/ed".
        // It has to arrive as a single element.
        const EditorCommand resolved = resolveEditorCommand(
            kEditorOther, true, QStringLiteral("/opt/my editor/ed"), [](const QString &) { return QString(); });
        QCOMPARE(resolved.argv, QStringList{QStringLiteral("/opt/my editor/ed")});
    }

    void registeredQuotedProgramKeepsItsBlanks()
    {
        // Here the quotes hold the program together and are then removed, unlike in the command
        // text, which keeps them. The placeholder leaves no element behind.
        const EditorCommand resolved = resolveEditorCommand(
            kEditorWordpad, true, kOtherPathUnset,
            [](const QString &) { return QStringLiteral("\"/opt/word pad/wordpad\" \"%1\""); });
        QCOMPARE(resolved.argv, QStringList{QStringLiteral("/opt/word pad/wordpad")});
    }

    void commandLineQuotesThePath()
    {
        QCOMPARE(editorCommandLine(kNotepadCommand, QStringLiteral("/tmp/q/Auto Reply.txt")),
                 QStringLiteral("notepad \"/tmp/q/Auto Reply.txt\""));
        // Without a placeholder the path follows the command directly.
        QCOMPARE(editorCommandLine(QStringLiteral("/usr/bin/wordpad"), QStringLiteral("/tmp/a.txt")),
                 QStringLiteral("/usr/bin/wordpad\"/tmp/a.txt\""));
    }

    // The shown command line of a file whose name holds quotes reads as
    // several arguments; the editor is given the path as one all the same.
    void filePathStaysOneArgument_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("blanks") << QStringLiteral("/tmp/q/Auto Reply.txt");
        QTest::newRow("quotes and blanks") << QStringLiteral("/tmp/q/Say \"Hi\" -x there.txt");
        // Put between quotes, this name closes the first pair after "a", so --help would read as
        // an option of its own.
        QTest::newRow("closing quote then option") << QStringLiteral("/tmp/q/a\" --help \".txt");
    }

    void filePathStaysOneArgument()
    {
        QFETCH(QString, path);
        // The command is filled in by hand, so the result depends on editorLaunch() and not on the
        // resolver. The text keeps its quotes while argv holds the bare program path.
        EditorCommand command;
        command.status = EditorCommand::Status::Ready;
        command.command = QStringLiteral("\"/opt/word pad/wordpad\" ");
        command.argv = QStringList{QStringLiteral("/opt/word pad/wordpad")};

        const EditorLaunch launch = editorLaunch(command, path);
        QCOMPARE(launch.program, QStringLiteral("/opt/word pad/wordpad"));
        QCOMPARE(launch.arguments, QStringList{path});
        // For names with quotes, splitting the shown line and dropping the program does not give
        // the path back. This proves that the launch can't be derived from that text. The row with
        // blanks only skips the check.
        if (path.contains(QLatin1Char('"')))
            QVERIFY(splitCommandLine(editorCommandLine(command.command, path)).mid(1) != QStringList{path});
    }

    void notAvailableText()
    {
        // The comparison is exact, including the lone carriage return that separates the two
        // sentences.
        QCOMPARE(editorNotAvailableText(kEditorWordpad),
                 QStringLiteral("Wordpad not available.\rPlease use View Options to select another default editor."));
    }
};

// The functions under test work on strings and lists, so an application object without a GUI is
// enough.
QTEST_GUILESS_MAIN(TestEditorTable)
#include "tst_editortable.moc"
