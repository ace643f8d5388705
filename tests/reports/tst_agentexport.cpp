// SPDX-License-Identifier: Apache-2.0
// Export Agent List on the real main window and real store files: the
// question and the Save dialog, the header line, every agent's line read
// back by Python's csv module, the overwrite question, a refused write and
// a walk that fails part-way.
#include "grids/saveas.h"
#include "platform/faults.h"
#include "platform/os/registry.h"
#include "reports/agentexport.h"
#include "shell/settings.h"
#include "tests/reports/reportscase.h"
#include "ui/errortext.h"

#include <QAction>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

using namespace quillon;

namespace {

// The quotes in this name have to be doubled inside a quoted field, so the file must hold "Say
// ""hi"" now" for a reader to get the name back.
const QString kQuoted = QStringLiteral("Say \"hi\" now");
// Written without quotes, the comma here would split the name in two and give the row fourteen
// fields instead of thirteen.
const QString kComma = QStringLiteral("North, South");

// The file as a real CSV reader sees it: rows of fields.
QList<QStringList> readByPython(const QString &path)
{
    // Parsing is left to a separate CSV implementation, so a quoting mistake in the writer cannot
    // be cancelled out by the same mistake here. If python3 is absent or fails, its output is not
    // valid JSON, the array is empty and the caller gets no rows, which its row count check then
    // reports.
    QProcess python;
    // The path travels as an argument of its own, so blanks in it need no quoting. newline=''
    // hands the line ends to the csv module untouched; without it Python would turn a CR LF inside
    // a quoted name into a plain LF. JSON carries tabs and line breaks through the pipe as
    // escapes.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f))))\n"),
                  path});
    // The result is not looked at: after twenty seconds without an end, the output read so far is
    // parsed, and incomplete JSON yields no rows.
    python.waitForFinished(20000);
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue &field : row.toArray())
            fields << field.toString();
        rows << fields;
    }
    return rows;
}

} // namespace

// Every test follows one order: build the store, open the window, queue the prompter's answers in
// the order the command will ask for them, trigger the command, then look at the recorded prompts
// and the bytes on disk. Qt Test calls the private slots one by one and cleanup() after each of
// them, also after a failed one and after each data row.
class tst_AgentExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void noWritesNothing();
    void treeWithoutAgentsWritesTheHeader();
    void everyAgentReadBack();
    void namesWithTabsAndLineBreaksReadBackWhole();
    // Qt Test pairs this slot with the one of the same name without _data and runs that one once
    // per row, so the two must be renamed together.
    void overwriteQuestion_data();
    void overwriteQuestion();
    void refusedWriteShowsTheErrorBox();
    void failingWalkKeepsTheLinesBefore();
    void formulaCellsAreKeptAsText_data();
    void formulaCellsAreKeptAsText();

private:
    // trigger() runs the command before it returns, with its questions answered from the
    // prompter's queue. Answers must therefore be queued before this call, and results can be read
    // straight after it.
    void run() { c.window->menuItem(QStringLiteral("mnuFileExport"))->trigger(); }
    // build() empties this directory, so the file does not exist at the start of a test unless the
    // test writes it itself.
    QString target() const { return c.files.filePath(QStringLiteral("agents.csv")); }
    // One instance serves all the tests: build() fills it anew and end() takes it down, so no test
    // can count on what an earlier one stored.
    ReportsCase c;
};

void tst_AgentExport::cleanup()
{
    // Faults go first, so that one left set by a test that stopped early cannot strike while the
    // window and the store are taken down, or in the next test.
    Faults::clearAll();
    // The strings that come back are complaints about the case that just ran; a single one fails
    // the test, with all of them joined in the message.
    const QStringList unexpected = c.end();
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join('\n')));
}

void tst_AgentExport::noWritesNothing()
{
    c.build();
    QVERIFY(c.open());
    c.prompter.expectMessage(PromptAnswer::No);
    run();
    // One recorded prompt means that No ended the command before the Save dialog came up.
    QCOMPARE(c.prompter.prompts().size(), 1);
    const RecordedPrompt &asked = c.prompter.prompts().first();
    QCOMPARE(asked.text, QStringLiteral("Export Agent List?"));
    QCOMPARE(asked.icon, PromptIcon::Question);
    QCOMPARE(asked.buttons, PromptButtons::YesNo);
    QCOMPARE(asked.defaultButton, PromptAnswer::Yes);
    QVERIFY(QDir(c.files.path()).entryList(QDir::Files).isEmpty());
}

// The folders are still there, only their agents are missing, so the walk runs over a tree with
// nothing to list and the header line is the whole file.
void tst_AgentExport::treeWithoutAgentsWritesTheHeader()
{
    c.build(false);
    QVERIFY(c.open());
    c.prompter.expectMessage(PromptAnswer::Yes);
    c.prompter.expectSaveFile(target());
    run();
    // A new file: no overwrite question.
    QCOMPARE(c.prompter.prompts().size(), 2);
    // Prompt 0 is the export question, so the Save dialog is at index 1. Its starting directory
    // matches because open() sets gLocationPath to the case's own directory.
    const FileDialogSetup &dialog = c.prompter.prompts().at(1).file;
    QCOMPARE(dialog.filter, QStringLiteral("Comma Separated Value File (*.csv)|*.csv"));
    QCOMPARE(dialog.filterIndex, 1);
    QCOMPARE(dialog.initialDir, c.files.path());
    QCOMPARE(dialog.fileName, QStringLiteral("agents.csv"));
    // The bytes are compared, not the parsed fields, so quotes, commas and the closing CR LF all
    // count. "Server" stands twice, as third and as eighth heading, in step with the agents'
    // lines.
    QCOMPARE(fileBytes(target()),
             QByteArray("\"Name\",\"Folder\",\"Server\",\"Created\",\"Created By\",\"Last Modified\","
                        "\"Last Modified By\",\"Server\",\"Handler\",\"New\",\"Update\",\"Delete\","
                        "\"Scheduled\"\r\n"));
    QCOMPARE(c.window->statusText(), QStringLiteral("Ready"));
}

void tst_AgentExport::everyAgentReadBack()
{
    QString quoted, comma;
    // The function runs after the standard folders and agents exist, so c.pub is already filled
    // in, and before the store is installed, so the two extra agents are in the tree when the
    // window loads.
    c.build(true, [&](StoreFixture &f) {
        const QString odd = f.folder(c.pub.rootId, "Odd");
        quoted = f.agent(odd, {.name = kQuoted, .eventMask = 2});
        comma = f.agent(odd, {.name = kComma, .eventMask = 4});
    });
    QVERIFY(c.open());
    // A node is selected first so that the walk has a selection it could disturb; the copy on the
    // next line is compared with the state after the export.
    c.window->browser()->GotoNode(c.expenses);
    const SelectionState before = c.window->selection();
    c.prompter.expectMessage(PromptAnswer::Yes);
    c.prompter.expectSaveFile(target());
    run();

    const QByteArray bytes = fileBytes(target());
    const QList<QStringList> rows = readByPython(target());
    // The header, the four standard agents and the two added here make seven.
    QCOMPARE(rows.size(), 7);
    // CR LF after every line, the last one too, and no other line end.
    QCOMPARE(bytes.count("\r\n"), 7);
    // As many LF as CR LF means that no LF stands alone.
    QCOMPARE(bytes.count('\n'), 7);
    QVERIFY(bytes.endsWith("\r\n"));
    QMap<QString, QStringList> byName;
    for (const QStringList &row : rows) {
        QCOMPARE(row.size(), 13);
        // The key is the first field, so names must differ or a later row would replace an earlier
        // one. The header lands here too, under "Name".
        byName.insert(row.first(), row);
    }
    QVERIFY(byName.contains(kQuoted));
    QVERIFY(byName.contains(kComma));
    QCOMPARE(byName.value(kComma).at(1), QStringLiteral("\\Public Folders\\Odd"));
    const QStringList archive = byName.value(QStringLiteral("Archive"));
    QCOMPARE(archive.at(1), QStringLiteral("\\Public Folders\\Support"));
    QCOMPARE(archive.at(2), QStringLiteral("EXCHANGE01"));
    QCOMPARE(archive.at(4), QStringLiteral("Test User"));
    QCOMPARE(archive.at(7), QStringLiteral("EXCHANGE01"));
    QCOMPARE(archive.at(8), QStringLiteral("Archiver"));
    // Mask 9 is 8 + 1. From field 9 on come New, Update, Delete and Scheduled; 8 sets Delete and 1
    // sets Scheduled, each written as -1, and the two others are 0.
    QCOMPARE(archive.mid(9), (QStringList{"0", "0", "-1", "-1"}));
    QCOMPARE(byName.value(QStringLiteral("Expenses")).at(8), QStringLiteral("Exchange Routing Engine"));
    // The order of the tree's nodes.
    QStringList names;
    for (const QString &key : agentNodeOrder(*c.window->tree()))
        names << c.window->tree()->text(key);
    QStringList written;
    for (const QStringList &row : rows.mid(1))
        written << row.first();
    QCOMPARE(written, names);

    QCOMPARE(c.window->selection().strEntryID, before.strEntryID);
    QCOMPARE(c.window->selection().strStoreID, before.strStoreID);
    QCOMPARE(c.window->tree()->selectedKey(), c.expenses);
    QCOMPARE(c.window->statusText(), QStringLiteral("Ready"));
}

// The CSV quotes a value, so a tab or a line break inside a name stays in
// its field: a CSV reader gets every name back as it is, in a record of
// thirteen fields.
void tst_AgentExport::namesWithTabsAndLineBreaksReadBackWhole()
{
    // The third name holds the very CR LF that ends a record, so only the quotes around the field
    // keep its row in one piece.
    const QStringList names{QStringLiteral("Tab\tName"), QStringLiteral("Line\nBreak"),
                            QStringLiteral("Two\r\nLines"), QStringLiteral("Say \"hi\", \"bye\"")};
    c.build(false, [&](StoreFixture &f) {
        const QString odd = f.folder(c.pub.rootId, "Odd");
        for (const QString &name : names)
            f.agent(odd, {.name = name, .eventMask = 9});
    });
    QVERIFY(c.open());
    c.prompter.expectMessage(PromptAnswer::Yes);
    c.prompter.expectSaveFile(target());
    run();

    const QList<QStringList> rows = readByPython(target());
    // Five records although the file has more line breaks than that: those inside names do not
    // count as record ends.
    QCOMPARE(rows.size(), 1 + names.size());
    QStringList read;
    for (const QStringList &row : rows.mid(1)) {
        QCOMPARE(row.size(), 13);
        QCOMPARE(row.at(1), QStringLiteral("\\Public Folders\\Odd"));
        QCOMPARE(row.mid(9), (QStringList{"0", "0", "-1", "-1"}));
        read << row.first();
    }
    // Both lists are sorted because this test is about the names' text; everyAgentReadBack()
    // checks their order.
    std::sort(read.begin(), read.end());
    QStringList expected = names;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(read, expected);
}

void tst_AgentExport::overwriteQuestion_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("Yes replaces the file") << true;
    QTest::newRow("No keeps it") << false;
}

void tst_AgentExport::overwriteQuestion()
{
    QFETCH(bool, replace);
    c.build();
    QVERIFY(c.open());
    // The file must exist before the command runs, as its presence is what brings up the third
    // prompt.
    QFile old(target());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old\r\n");
    old.close();
    c.prompter.expectMessage(PromptAnswer::Yes);
    c.prompter.expectSaveFile(target());
    c.prompter.expectMessage(replace ? PromptAnswer::Yes : PromptAnswer::No);
    run();
    QCOMPARE(c.prompter.prompts().size(), 3);
    const RecordedPrompt &asked = c.prompter.prompts().at(2);
    // The qualifier is needed: inside this class the plain name finds the test slot itself and not
    // the function that builds the question's text.
    QCOMPARE(asked.text, quillon::overwriteQuestion(target()));
    // With No as the default button, a hasty Enter keeps the existing file.
    QCOMPARE(asked.defaultButton, PromptAnswer::No);
    QCOMPARE(asked.icon, PromptIcon::Question);
    // After Yes the old line is gone and the header plus four agents remain; after No the old
    // bytes are untouched.
    if (replace)
        QCOMPARE(readByPython(target()).size(), 5);
    else
        QCOMPARE(fileBytes(target()), QByteArray("old\r\n"));
}

void tst_AgentExport::refusedWriteShowsTheErrorBox()
{
    c.build();
    QVERIFY(c.open());
    // The directory in this path is never created, so the file cannot be opened for writing.
    const QString nowhere = c.files.filePath(QStringLiteral("no such folder/agents.csv"));
    c.prompter.expectMessage(PromptAnswer::Yes);
    c.prompter.expectSaveFile(nowhere);
    c.prompter.expectMessage(PromptAnswer::Ok);
    run();
    QCOMPARE(c.prompter.prompts().size(), 3);
    const RecordedPrompt &error = c.prompter.prompts().at(2);
    // Just the start of the text is compared, which leaves the error's number and reason open.
    QVERIFY2(error.text.startsWith(QStringLiteral("Error#: ")), qPrintable(error.text));
    QCOMPARE(error.icon, PromptIcon::Critical);
    QVERIFY(!QFile::exists(nowhere));
    QCOMPARE(c.window->statusText(), QStringLiteral("Ready"));
    // A null override cursor shows that the command leaves no wait cursor behind when it fails.
    QVERIFY(!QApplication::overrideCursor());
}

void tst_AgentExport::failingWalkKeepsTheLinesBefore()
{
    c.build();
    QVERIFY(c.open());
    // With the closing 1, 1 the first agent's folder opens and the second one is refused. The file
    // therefore keeps the header and one agent's line, and the error box comes after the export
    // question and the Save dialog.
    Faults::set(QStringLiteral("EventsConfig.OpenBoundFolder"),
                MapiError(err::PermissionDenied, QStringLiteral("MSExchange.Events"),
                          QStringLiteral("Permission denied")),
                1, 1);
    c.prompter.expectMessage(PromptAnswer::Yes);
    c.prompter.expectSaveFile(target());
    c.prompter.expectMessage(PromptAnswer::Ok);
    run();
    QCOMPARE(c.prompter.messageTexts().last(), errorBoxText(70, QStringLiteral("Permission denied")));
    const QList<QStringList> rows = readByPython(target());
    QCOMPARE(rows.size(), 2); // the header and the first agent
    QCOMPARE(c.window->statusText(), QStringLiteral("Ready"));
}

void tst_AgentExport::formulaCellsAreKeptAsText_data()
{
    QTest::addColumn<bool>("raw"); // "ExportRawCells" set to "yes"
    QTest::newRow("guarded") << false;
    QTest::newRow("raw, as the registry asks") << true;
}

// Names a spreadsheet would run as formulas reach it as text: a leading
// single quote, which spreadsheets do not show; a text that only holds such
// a character further in is left alone. The registry's "ExportRawCells"
// writes the cells as they are, for readers that need them so.
void tst_AgentExport::formulaCellsAreKeptAsText()
{
    QFETCH(bool, raw);
    // The first six names start with a character that gets the guard: equals, plus, minus, at
    // sign, tab and carriage return. The seventh holds "=" and "-" further in and must stay as it
    // is.
    const QStringList names{QStringLiteral("=cmd|' /C calc'!A0"), QStringLiteral("+1"),
                            QStringLiteral("-2"), QStringLiteral("@SUM(A1:A9)"),
                            QStringLiteral("\tTabbed"), QStringLiteral("\rReturned"),
                            QStringLiteral("A=B-C")};
    c.build(true, [&](StoreFixture &f) {
        // Agents added after this call carry the given name as their creator, which puts a formula
        // into the Created By field as well.
        f.user(QStringLiteral("=HYPERLINK(\"http://x\")"));
        const QString odd = f.folder(c.pub.rootId, QStringLiteral("-Odd"));
        for (const QString &name : names)
            f.agent(odd, {.name = name, .eventMask = 2});
    });
    // The value has to be set after build(), which clears the user's registry settings at its
    // start.
    if (raw)
        QVERIFY(SetRegValue(HKEY_CURRENT_USER, kSettingsKey, settingname::ExportRawCells,
                            QStringLiteral("yes"), REG_SZ));
    QVERIFY(c.open());
    c.prompter.expectMessage(PromptAnswer::Yes);
    c.prompter.expectSaveFile(target());
    run();

    QMap<QString, QStringList> byName;
    for (const QStringList &row : readByPython(target()))
        byName.insert(row.first(), row);
    // What the file should hold for a text: "+1" becomes '+1 when guarded and stays +1 when raw,
    // while "A=B-C" is unchanged both ways.
    const auto cell = [raw](const QString &text) {
        return raw || text.startsWith(QLatin1String("A=")) ? text : QLatin1Char('\'') + text;
    };
    for (const QString &name : names) {
        QVERIFY2(byName.contains(cell(name)), qPrintable(name));
        const QStringList row = byName.value(cell(name));
        // A folder's path starts with its separator, never with a formula.
        QCOMPARE(row.at(1), QStringLiteral("\\Public Folders\\-Odd"));
        QCOMPARE(row.at(4), cell(QStringLiteral("=HYPERLINK(\"http://x\")")));
    }
}

// QTEST_MAIN supplies main() with a QApplication. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_AgentExport)
#include "tst_agentexport.moc"
