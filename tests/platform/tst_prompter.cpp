// SPDX-License-Identifier: Apache-2.0
// The prompting seam: the conveniences ask what they say, the scripted
// prompter records every prompt and hands out its answers in order, an
// unexpected prompt fails the test, and the installer restores the previous
// prompter.
#include "platform/prompter.h"
#include "tests/testlib/scriptedprompter.h"

#include <QPrinter>
#include <QTest>

using namespace quillon;

// Drives the code under test through prompter(), the one current prompter, which a
// PrompterInstaller replaces for the length of a scope. A typical slot installs a
// ScriptedPrompter, queues answers with the expect methods, raises prompts, and then compares the
// recorded prompts with what was asked. A last call to verifyAllConsumed shows that no queued
// answer was left over. Two slots turn this round and demand that the scripted prompter itself
// reports a failure, and the last one runs with no prompter set.
class TestPrompter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conveniencesRecordTheirShape_data();
    void conveniencesRecordTheirShape();
    void answersHandedOutInOrderPerKind();
    void recordsDialogSetups();
    void unexpectedPromptFailsTheTest_data();
    void unexpectedPromptFailsTheTest();
    void leftoverAnswerFailsVerification();
    void installerRestoresPrevious();
    void unsetPrompterAnswersCautiously_data();
    void unsetPrompterAnswersCautiously();
};

// In both question rows the default button differs from the answer, so a result taken from the
// default would show up as wrong.
void TestPrompter::conveniencesRecordTheirShape_data()
{
    QTest::addColumn<bool>("question");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("yes");

    QTest::newRow("information box")
        << false << int(PromptIcon::Information) << int(PromptAnswer::Ok) << int(PromptAnswer::Ok)
        << false;
    QTest::newRow("error box") << false << int(PromptIcon::Critical) << int(PromptAnswer::Ok)
                               << int(PromptAnswer::Ok) << false;
    QTest::newRow("question, No default, answered Yes")
        << true << int(PromptIcon::Question) << int(PromptAnswer::No) << int(PromptAnswer::Yes)
        << true;
    QTest::newRow("question, Yes default, answered No")
        << true << int(PromptIcon::Question) << int(PromptAnswer::Yes) << int(PromptAnswer::No)
        << false;
}

void TestPrompter::conveniencesRecordTheirShape()
{
    QFETCH(bool, question);
    QFETCH(int, icon);
    QFETCH(int, defaultButton);
    QFETCH(int, answer);
    QFETCH(bool, yes);

    ScriptedPrompter scripted;
    // Declared after the scripted prompter and so destroyed before it. In the other order, the
    // current prompter would for a moment be an object already gone.
    PrompterInstaller installed(scripted);
    const QString text =
        QStringLiteral("This script does not appear to be a valid script. Continue?");
    scripted.expectMessage(static_cast<PromptAnswer>(answer));
    // Only a question has a result to compare, so the yes column plays no part in the box rows.
    if (question) {
        QCOMPARE(prompter().askYesNo(text, static_cast<PromptAnswer>(defaultButton)), yes);
    } else {
        prompter().inform(text, static_cast<PromptIcon>(icon));
    }

    QCOMPARE(scripted.prompts().size(), 1);
    const RecordedPrompt &p = scripted.last();
    QCOMPARE(p.kind, RecordedPrompt::Kind::Message);
    QCOMPARE(p.text, text);
    // The caller never passes a title, so the convenience itself must fill it in. The same goes
    // for the Question icon of askYesNo and the Ok default of inform.
    QCOMPARE(p.title, QStringLiteral("Quillon"));
    QCOMPARE(int(p.icon), icon);
    QCOMPARE(p.buttons, question ? PromptButtons::YesNo : PromptButtons::Ok);
    QCOMPARE(int(p.defaultButton), defaultButton);
    QVERIFY(scripted.verifyAllConsumed());
}

// Mixes messages, inputs and a choice, raised in the order in which their answers were queued, and
// then checks that the record keeps that order.
void TestPrompter::answersHandedOutInOrderPerKind()
{
    ScriptedPrompter scripted;
    PrompterInstaller installed(scripted);
    scripted.expectMessage(PromptAnswer::No);
    scripted.expectInput(QStringLiteral("New Agent"));
    // An answer can also be a function that sees the prompt. The text "second?" ends in a question
    // mark and gets Yes; other text would get Cancel and fail the comparison below.
    scripted.expectMessage([](const MessagePrompt &p) {
        return p.text.endsWith(QLatin1Char('?')) ? PromptAnswer::Yes : PromptAnswer::Cancel;
    });
    // An empty optional means no text was given, which a caller can tell from an empty string.
    scripted.expectInput(std::nullopt);
    scripted.expectChoose(2);

    MessagePrompt first;
    first.text = QStringLiteral("first?");
    first.buttons = PromptButtons::YesNoCancel;
    QCOMPARE(prompter().message(first), PromptAnswer::No);
    InputPrompt name;
    name.prompt = QStringLiteral("Agent Name:");
    name.title = QStringLiteral("Agent Name for Script");
    name.defaultText = QStringLiteral("New Agent");
    QCOMPARE(prompter().input(name), std::optional<QString>(QStringLiteral("New Agent")));
    // The copy keeps the three buttons of the first prompt; only the text changes.
    MessagePrompt second = first;
    second.text = QStringLiteral("second?");
    QCOMPARE(prompter().message(second), PromptAnswer::Yes);
    QCOMPARE(prompter().input(name), std::optional<QString>());
    ChoicePrompt choice;
    choice.label = QStringLiteral("Editor");
    choice.items = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QCOMPARE(prompter().choose(choice), std::optional<int>(2));
    prompter().beep();
    prompter().beep();

    // Holds the message texts alone, without the input prompts raised between them.
    QCOMPARE(scripted.messageTexts(),
             (QStringList{QStringLiteral("first?"), QStringLiteral("second?")}));
    // Two messages, two inputs and one choice make five. Beeps are counted separately and add no
    // entry, so the choice sits at index 4.
    QCOMPARE(scripted.prompts().size(), 5);
    QCOMPARE(scripted.prompts().at(1).kind, RecordedPrompt::Kind::Input);
    QCOMPARE(scripted.prompts().at(1).text, QStringLiteral("Agent Name:"));
    QCOMPARE(scripted.prompts().at(1).title, QStringLiteral("Agent Name for Script"));
    QCOMPARE(scripted.prompts().at(1).input.defaultText, QStringLiteral("New Agent"));
    QCOMPARE(scripted.prompts().at(4).choice.items.size(), 3);
    QCOMPARE(scripted.beeps(), 2);
    QVERIFY(scripted.unexpected().isEmpty());
    QVERIFY(scripted.verifyAllConsumed());
}

// Covers the file, font and print dialogs. The record must hold what the caller passed in, while
// the return value is the queued answer.
void TestPrompter::recordsDialogSetups()
{
    ScriptedPrompter scripted;
    PrompterInstaller installed(scripted);
    scripted.expectOpenFile(QStringLiteral("/tmp/New Agent.vbs"));
    scripted.expectSaveFile(std::nullopt);
    FontChoice bold{QStringLiteral("Courier New"), 10, true, false};
    scripted.expectFont(bold);
    scripted.expectPrint(true);
    scripted.expectPageSetup(false);

    FileDialogSetup open;
    open.title = QStringLiteral("Open Exchange Scripting Agent");
    open.filter = QStringLiteral("Text Files (*.txt)|*.txt|VBScript Files (*.vbs)|*.vbs");
    open.filterIndex = 2;
    open.fileName = QStringLiteral("New Agent.vbs");
    open.initialDir = QStringLiteral("/opt/quillon");
    open.mustExist = true;
    QCOMPARE(prompter().openFile(open),
             std::optional<QString>(QStringLiteral("/tmp/New Agent.vbs")));
    FileDialogSetup save;
    save.fileName = QStringLiteral("agents.csv");
    QCOMPARE(prompter().saveFile(save), std::optional<QString>());
    // The font offered differs from the queued one in every field, so the record checked below
    // cannot be the answer mistaken for the request.
    QCOMPARE(prompter().font(FontChoice{QStringLiteral("Arial"), 8.25, false, true}),
             std::optional<FontChoice>(bold));
    QPrinter printer;
    QVERIFY(prompter().printDialog(printer));
    // False is the queued answer here, not a sign of failure; the prompt is still recorded.
    QVERIFY(!prompter().pageSetup(printer));

    const auto &p = scripted.prompts();
    QCOMPARE(p.size(), 5);
    QCOMPARE(p.at(0).kind, RecordedPrompt::Kind::OpenFile);
    QCOMPARE(p.at(0).file.title, open.title);
    QCOMPARE(p.at(0).file.filter, open.filter);
    QCOMPARE(p.at(0).file.filterIndex, 2);
    QCOMPARE(p.at(0).file.fileName, open.fileName);
    QCOMPARE(p.at(0).file.initialDir, open.initialDir);
    QVERIFY(p.at(0).file.mustExist);
    QCOMPARE(p.at(1).kind, RecordedPrompt::Kind::SaveFile);
    QCOMPARE(p.at(1).file.fileName, QStringLiteral("agents.csv"));
    QCOMPARE(p.at(2).kind, RecordedPrompt::Kind::Font);
    QCOMPARE(p.at(2).font, (FontChoice{QStringLiteral("Arial"), 8.25, false, true}));
    QCOMPARE(p.at(3).kind, RecordedPrompt::Kind::Print);
    QCOMPARE(p.at(4).kind, RecordedPrompt::Kind::PageSetup);
    QVERIFY(scripted.verifyAllConsumed());
}

void TestPrompter::unexpectedPromptFailsTheTest_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("message") << int(RecordedPrompt::Kind::Message);
    QTest::newRow("input") << int(RecordedPrompt::Kind::Input);
    QTest::newRow("open file") << int(RecordedPrompt::Kind::OpenFile);
    QTest::newRow("print") << int(RecordedPrompt::Kind::Print);
}

// Raises one prompt for which no answer of its kind is queued. The prompter must report a test
// failure, log a critical message, and still return a value so that the caller can go on.
void TestPrompter::unexpectedPromptFailsTheTest()
{
    QFETCH(int, kind);
    ScriptedPrompter scripted;
    PrompterInstaller installed(scripted);
    // An answer of another kind does not count.
    scripted.expectSaveFile(QStringLiteral("/tmp/x"));

    // The failure this must raise is the expected one here; if the prompter
    // stayed silent, the test would end as an unexpected pass and fail.
    QEXPECT_FAIL("", "a prompt no test expected must fail the test", Continue);
    // This does more than silence the message: Qt Test fails the slot if no message matching the
    // pattern arrives.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^unexpected ")));
    // QEXPECT_FAIL covers only the next check that runs. The prompt is raised while the arguments
    // of QCOMPARE or QVERIFY are evaluated, so the prompter's own check comes first and uses it
    // up, and the check of the returned value counts as usual.
    switch (static_cast<RecordedPrompt::Kind>(kind)) {
    case RecordedPrompt::Kind::Message: {
        MessagePrompt p;
        p.text = QStringLiteral("Delete?");
        p.buttons = PromptButtons::YesNo;
        // The default is set to Yes so that a prompter which simply returned it would be caught.
        p.defaultButton = PromptAnswer::Yes;
        // The cautious answer, never the default.
        QCOMPARE(prompter().message(p), PromptAnswer::No);
        break;
    }
    case RecordedPrompt::Kind::Input:
        QCOMPARE(prompter().input(InputPrompt{}), std::optional<QString>());
        break;
    case RecordedPrompt::Kind::OpenFile:
        QCOMPARE(prompter().openFile(FileDialogSetup{}), std::optional<QString>());
        break;
    // Serves the print row. A kind added to the data without a case of its own would also end up
    // here and raise a print dialog.
    default: {
        QPrinter printer;
        QVERIFY(!prompter().printDialog(printer));
        break;
    }
    }
    QCOMPARE(scripted.unexpected().size(), 1);
    // An unexpected prompt is recorded like an expected one, besides being listed as unexpected.
    QCOMPARE(scripted.prompts().size(), 1);
    // Drops the save-file answer, which no branch above consumes.
    scripted.clear();
}

// No installer is needed, since no prompt is raised: the answer is queued and then verified while
// still unused.
void TestPrompter::leftoverAnswerFailsVerification()
{
    ScriptedPrompter scripted;
    scripted.expectMessage(PromptAnswer::Yes);
    QEXPECT_FAIL("", "an answer nobody asked for must fail the test", Continue);
    // Called outside QVERIFY and its result kept, so that the expected failure is the one raised
    // inside verifyAllConsumed. The check on the next line must then pass normally.
    const bool consumed = scripted.verifyAllConsumed();
    QVERIFY(!consumed);
    scripted.clear();
    // After clear() nothing is queued, so the same verification passes and returns true.
    QVERIFY(scripted.verifyAllConsumed());
}

// Nests two installers and compares addresses, since prompter() returns a reference. Leaving each
// scope must bring back the prompter that was current when its installer was made, not a fixed
// default.
void TestPrompter::installerRestoresPrevious()
{
    Prompter *before = &prompter();
    ScriptedPrompter outer;
    {
        PrompterInstaller a(outer);
        // The cast gives both sides the type Prompter *, because QCOMPARE needs operands of the
        // same type.
        QCOMPARE(&prompter(), static_cast<Prompter *>(&outer));
        ScriptedPrompter inner;
        {
            PrompterInstaller b(inner);
            QCOMPARE(&prompter(), static_cast<Prompter *>(&inner));
        }
        QCOMPARE(&prompter(), static_cast<Prompter *>(&outer));
    }
    QCOMPARE(&prompter(), before);
}

// The answer depends on the buttons shown: Cancel where there is one, otherwise No, and Ok only
// when nothing else is offered.
void TestPrompter::unsetPrompterAnswersCautiously_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("answer");
    QTest::newRow("OK box") << int(PromptButtons::Ok) << int(PromptAnswer::Ok);
    QTest::newRow("Yes/No gives No") << int(PromptButtons::YesNo) << int(PromptAnswer::No);
    QTest::newRow("Yes/No/Cancel gives Cancel")
        << int(PromptButtons::YesNoCancel) << int(PromptAnswer::Cancel);
    QTest::newRow("OK/Cancel gives Cancel") << int(PromptButtons::OkCancel)
                                            << int(PromptAnswer::Cancel);
}

void TestPrompter::unsetPrompterAnswersCautiously()
{
    QFETCH(int, buttons);
    QFETCH(int, answer);
    // With null set, prompter() still refers to a usable object, which logs a warning and answers
    // by itself.
    setPrompter(nullptr);
    MessagePrompt p;
    p.text = QStringLiteral("Overwrite?");
    p.buttons = static_cast<PromptButtons>(buttons);
    // Yes is expected in none of the rows, so an answer taken from the default button would fail
    // each of them.
    p.defaultButton = PromptAnswer::Yes;
    // The warning must carry the text of the prompt. The question mark is escaped because it would
    // otherwise make the letter before it optional.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Overwrite\\?")));
    QCOMPARE(int(prompter().message(p)), answer);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("input box")));
    QCOMPARE(prompter().input(InputPrompt{}), std::optional<QString>());
}

// Where Qt's GUI modules are linked, this main creates a GUI application object, so a machine
// without a display needs a platform plugin such as offscreen.
QTEST_MAIN(TestPrompter)
#include "tst_prompter.moc"
