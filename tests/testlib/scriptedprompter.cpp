// SPDX-License-Identifier: Apache-2.0
// ScriptedPrompter: failures go through QTest::qFail, which marks the test
// function that is running as failed even though the prompt itself returns
// (with the cautious answer: Cancel, No or nothing) so the code under test
// can finish.
#include "tests/testlib/scriptedprompter.h"

#include <QDialog>
#include <QWidget>

#include <QDebug>
#include <QTest>

namespace quillon {

namespace {

// Answers the program's prompts from queues filled beforehand, one queue per kind. The expect
// methods append to a queue; each prompt method describes what was asked in a RecordedPrompt and
// hands it with its queue to answer, which records it and takes the front entry. With the queue
// empty, failUnexpected fails the test and a cautious value goes back. Printer prompts pass
// through printerAnswer, which also runs the queued action on the printer. After the run,
// verifyAllConsumed reports the answers nobody asked for.
RecordedPrompt fileRecord(RecordedPrompt::Kind kind, const FileDialogSetup &setup)
{
    RecordedPrompt r;
    r.kind = kind;
    r.text = setup.title;
    r.title = setup.title;
    r.file = setup;
    return r;
}

} // namespace

QString kindName(RecordedPrompt::Kind kind)
{
    switch (kind) {
    case RecordedPrompt::Kind::Message:
        return QStringLiteral("message");
    case RecordedPrompt::Kind::Input:
        return QStringLiteral("input box");
    case RecordedPrompt::Kind::OpenFile:
        return QStringLiteral("open-file dialog");
    case RecordedPrompt::Kind::SaveFile:
        return QStringLiteral("save-file dialog");
    case RecordedPrompt::Kind::Font:
        return QStringLiteral("font dialog");
    case RecordedPrompt::Kind::Choose:
        return QStringLiteral("choice");
    case RecordedPrompt::Kind::Print:
        return QStringLiteral("print dialog");
    case RecordedPrompt::Kind::PageSetup:
        return QStringLiteral("page setup");
    case RecordedPrompt::Kind::Dialog:
        return QStringLiteral("dialog");
    }
    return QString();
}

ScriptedPrompter::~ScriptedPrompter()
{
    // Unhooks itself only while it is still the installed prompter, so that no pointer to a
    // destroyed object stays behind. If a PrompterInstaller has already put another one back, that
    // one is left alone.
    if (&prompter() == this)
        setPrompter(nullptr);
}

void ScriptedPrompter::expectMessage(PromptAnswer answer)
{
    // A fixed answer is wrapped as a function that ignores the prompt, so fixed and computed
    // answers share one queue and keep their order.
    m_messages.push_back([answer](const MessagePrompt &) { return answer; });
}

void ScriptedPrompter::expectMessage(MessageAnswer answer)
{
    m_messages.push_back(std::move(answer));
}

void ScriptedPrompter::expectInput(std::optional<QString> answer)
{
    // A queued nullopt is an answer in its own right, the user backing out; it does not fail the
    // test as an empty queue does.
    m_inputs.push_back(std::move(answer));
}

void ScriptedPrompter::expectOpenFile(std::optional<QString> path)
{
    m_openFiles.push_back(std::move(path));
}

void ScriptedPrompter::expectSaveFile(std::optional<QString> path)
{
    m_saveFiles.push_back(std::move(path));
}

void ScriptedPrompter::expectFont(std::optional<FontChoice> font)
{
    m_fonts.push_back(std::move(font));
}

void ScriptedPrompter::expectChoose(std::optional<int> index)
{
    m_choices.push_back(index);
}

void ScriptedPrompter::expectPrint(bool accepted, PrinterAction act)
{
    m_prints.push_back({accepted, std::move(act)});
}

void ScriptedPrompter::expectPageSetup(bool accepted, PrinterAction act)
{
    m_pageSetups.push_back({accepted, std::move(act)});
}

void ScriptedPrompter::expectDialog(DialogAnswer answer)
{
    m_dialogs.push_back(std::move(answer));
}

QStringList ScriptedPrompter::messageTexts() const
{
    QStringList texts;
    for (const RecordedPrompt &p : m_prompts) {
        if (p.kind == RecordedPrompt::Kind::Message)
            texts << p.text;
    }
    return texts;
}

// The reference points into m_prompts, so copy the record if it is needed after another prompt or
// a clear().
const RecordedPrompt &ScriptedPrompter::last() const
{
    // Static, so that the reference handed back stays valid after the return.
    static const RecordedPrompt none;
    if (m_prompts.isEmpty()) {
        QTest::qFail("no prompt was asked", __FILE__, __LINE__);
        return none;
    }
    return m_prompts.last();
}

int ScriptedPrompter::queued() const
{
    return int(m_messages.size() + m_inputs.size() + m_openFiles.size() + m_saveFiles.size()
               + m_fonts.size() + m_choices.size() + m_prints.size() + m_pageSetups.size()
               + m_dialogs.size());
}

// Leaves the queues as they are, so a second call fails again until clear() is called.
bool ScriptedPrompter::verifyAllConsumed()
{
    if (queued() == 0)
        return true;
    const QString left = QStringLiteral("answers never asked for: %1 message, %2 input, %3 open, "
                                        "%4 save, %5 font, %6 choice, %7 print, %8 page setup, %9 dialog")
                             .arg(m_messages.size())
                             .arg(m_inputs.size())
                             .arg(m_openFiles.size())
                             .arg(m_saveFiles.size())
                             .arg(m_fonts.size())
                             .arg(m_choices.size())
                             .arg(m_prints.size())
                             .arg(m_pageSetups.size())
                             .arg(m_dialogs.size());
    QTest::qFail(qPrintable(left), __FILE__, __LINE__);
    return false;
}

// Drops leftover answers without reporting them, so verifyAllConsumed has to be called before
// this.
void ScriptedPrompter::clear()
{
    m_prompts.clear();
    m_unexpected.clear();
    m_beeps = 0;
    m_messages.clear();
    m_inputs.clear();
    m_openFiles.clear();
    m_saveFiles.clear();
    m_fonts.clear();
    m_choices.clear();
    m_prints.clear();
    m_pageSetups.clear();
    m_dialogs.clear();
}

// T is deduced from the queue alone, which is why callers can pass a bare {} as the cautious
// value: an empty optional or an empty function.
template <typename T>
T ScriptedPrompter::answer(RecordedPrompt prompt, std::deque<T> &queue, T cautious)
{
    prompt.parent = parentWidget();
    if (parentWidget())
        prompt.parentName = parentWidget()->objectName();
    // Recorded before the queue is looked at, so an unexpected prompt shows up in prompts() as
    // well.
    m_prompts << std::move(prompt);
    if (queue.empty()) {
        // Read back from the list, because the parameter has been moved from.
        failUnexpected(m_prompts.last());
        return cautious;
    }
    // Assigned, not move-constructed: GCC 12 takes a moved-into optional
    // for uninitialised and warns.
    T next;
    next = std::move(queue.front());
    // Taken off before the caller runs it, so an answer that itself sets off another prompt of the
    // same kind gets the next entry, not this one again.
    queue.pop_front();
    return next;
}

void ScriptedPrompter::failUnexpected(const RecordedPrompt &prompt)
{
    const QString what = QStringLiteral("unexpected %1: \"%2\" (title \"%3\")")
                             .arg(kindName(prompt.kind), prompt.text, prompt.title);
    m_unexpected << what;
    qCritical("%s", qPrintable(what));
    QTest::qFail(qPrintable(what), __FILE__, __LINE__);
}

PromptAnswer ScriptedPrompter::message(const MessagePrompt &prompt)
{
    RecordedPrompt r;
    r.kind = RecordedPrompt::Kind::Message;
    r.text = prompt.text;
    r.title = prompt.title;
    r.icon = prompt.icon;
    r.buttons = prompt.buttons;
    r.defaultButton = prompt.defaultButton;
    r.message = prompt;
    // The cautious value here is an empty function; the next line turns it into the dismissing
    // answer that fits the prompt's buttons.
    const MessageAnswer reply = answer(std::move(r), m_messages, {});
    return reply ? reply(prompt) : dismissedAnswer(prompt.buttons);
}

std::optional<QString> ScriptedPrompter::input(const InputPrompt &prompt)
{
    RecordedPrompt r;
    r.kind = RecordedPrompt::Kind::Input;
    r.text = prompt.prompt;
    r.title = prompt.title;
    r.input = prompt;
    return answer(std::move(r), m_inputs, {});
}

std::optional<QString> ScriptedPrompter::openFile(const FileDialogSetup &setup)
{
    return answer(fileRecord(RecordedPrompt::Kind::OpenFile, setup), m_openFiles, {});
}

std::optional<QString> ScriptedPrompter::saveFile(const FileDialogSetup &setup)
{
    return answer(fileRecord(RecordedPrompt::Kind::SaveFile, setup), m_saveFiles, {});
}

std::optional<FontChoice> ScriptedPrompter::font(const FontChoice &preset)
{
    RecordedPrompt r;
    r.kind = RecordedPrompt::Kind::Font;
    // A font prompt has no title or wording, so the preset font's name stands in as the text that
    // a failure shows.
    r.text = preset.name;
    r.font = preset;
    return answer(std::move(r), m_fonts, {});
}

std::optional<int> ScriptedPrompter::choose(const ChoicePrompt &prompt)
{
    RecordedPrompt r;
    r.kind = RecordedPrompt::Kind::Choose;
    r.text = prompt.label;
    r.title = prompt.title;
    r.choice = prompt;
    return answer(std::move(r), m_choices, {});
}

bool ScriptedPrompter::printerAnswer(RecordedPrompt prompt, std::deque<PrinterAnswer> &queue,
                                     QPrinter &printer)
{
    // The cautious PrinterAnswer has accepted false and no action, so an unexpected printer prompt
    // is refused and the printer is left untouched.
    const PrinterAnswer reply = answer(std::move(prompt), queue, PrinterAnswer{});
    // Runs whatever accepted says: changes the action makes to the printer stay even when the
    // dialog counts as cancelled.
    if (reply.act)
        reply.act(printer);
    return reply.accepted;
}

bool ScriptedPrompter::printDialog(QPrinter &printer)
{
    RecordedPrompt r;
    r.kind = RecordedPrompt::Kind::Print;
    return printerAnswer(std::move(r), m_prints, printer);
}

bool ScriptedPrompter::pageSetup(QPrinter &printer)
{
    RecordedPrompt r;
    r.kind = RecordedPrompt::Kind::PageSetup;
    return printerAnswer(std::move(r), m_pageSetups, printer);
}

int ScriptedPrompter::dialog(QDialog &dialog)
{
    RecordedPrompt r;
    r.kind = RecordedPrompt::Kind::Dialog;
    r.text = dialog.objectName();
    r.title = dialog.windowTitle();
    const DialogAnswer act = answer(std::move(r), m_dialogs, {});
    // Empty when nothing was queued; the dialog is then refused without ever being shown.
    if (!act)
        return QDialog::Rejected;
    // Shown, as exec() would, so that what the dialog does when it appears
    // has happened, but not run modally.
    dialog.show();
    // What the action returns is the result; the dialog's own result() is not consulted, so an
    // action that clicks a button has to return the matching code itself.
    const int result = act(dialog);
    dialog.hide();
    return result;
}

// The previous prompter is read in the initialiser, before the body replaces it. The name is
// qualified because the parameter hides the function.
PrompterInstaller::PrompterInstaller(Prompter &prompter)
    : m_previous(&quillon::prompter())
{
    setPrompter(&prompter);
}

PrompterInstaller::~PrompterInstaller()
{
    // Nested installers have to end in reverse order, as scopes do; otherwise an older one's
    // prompter would be put back out of turn.
    setPrompter(m_previous);
}

} // namespace quillon
