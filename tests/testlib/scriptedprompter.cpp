// ScriptedPrompter: failures go through QTest::qFail, which marks the test
// function that is running as failed even though the prompt itself returns
// (with the cautious answer: Cancel, No or nothing) so the code under test
// can finish.
#include "tests/testlib/scriptedprompter.h"

#include <QDebug>
#include <QTest>

namespace quillon {

namespace {

// Hands out the next queued answer. An out-parameter rather than an
// optional, because several queues hold optionals themselves.
template <typename T>
bool take(std::deque<T> &queue, T &out)
{
    if (queue.empty())
        return false;
    out = std::move(queue.front());
    queue.pop_front();
    return true;
}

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
    }
    return QString();
}

ScriptedPrompter::~ScriptedPrompter()
{
    if (&prompter() == this)
        setPrompter(nullptr);
}

void ScriptedPrompter::expectMessage(PromptAnswer answer)
{
    m_messages.push_back([answer](const MessagePrompt &) { return answer; });
}

void ScriptedPrompter::expectMessage(MessageAnswer answer)
{
    m_messages.push_back(std::move(answer));
}

void ScriptedPrompter::expectInput(std::optional<QString> answer)
{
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

void ScriptedPrompter::expectPrint(bool accepted)
{
    m_prints.push_back(accepted);
}

void ScriptedPrompter::expectPageSetup(bool accepted)
{
    m_pageSetups.push_back(accepted);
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

const RecordedPrompt &ScriptedPrompter::last() const
{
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
               + m_fonts.size() + m_choices.size() + m_prints.size() + m_pageSetups.size());
}

bool ScriptedPrompter::verifyAllConsumed()
{
    if (queued() == 0)
        return true;
    const QString left = QStringLiteral("answers never asked for: %1 message, %2 input, %3 open, "
                                        "%4 save, %5 font, %6 choice, %7 print, %8 page setup")
                             .arg(m_messages.size())
                             .arg(m_inputs.size())
                             .arg(m_openFiles.size())
                             .arg(m_saveFiles.size())
                             .arg(m_fonts.size())
                             .arg(m_choices.size())
                             .arg(m_prints.size())
                             .arg(m_pageSetups.size());
    QTest::qFail(qPrintable(left), __FILE__, __LINE__);
    return false;
}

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
    m_prompts << r;
    decltype(m_messages)::value_type answer;
    if (!take(m_messages, answer)) {
        failUnexpected(r);
        return dismissedAnswer(prompt.buttons);
    }
    return answer(prompt);
}

std::optional<QString> ScriptedPrompter::input(const InputPrompt &prompt)
{
    RecordedPrompt r;
    r.kind = RecordedPrompt::Kind::Input;
    r.text = prompt.prompt;
    r.title = prompt.title;
    r.input = prompt;
    m_prompts << r;
    decltype(m_inputs)::value_type answer;
    if (!take(m_inputs, answer)) {
        failUnexpected(r);
        return std::nullopt;
    }
    return answer;
}

std::optional<QString> ScriptedPrompter::openFile(const FileDialogSetup &setup)
{
    m_prompts << fileRecord(RecordedPrompt::Kind::OpenFile, setup);
    decltype(m_openFiles)::value_type answer;
    if (!take(m_openFiles, answer)) {
        failUnexpected(m_prompts.last());
        return std::nullopt;
    }
    return answer;
}

std::optional<QString> ScriptedPrompter::saveFile(const FileDialogSetup &setup)
{
    m_prompts << fileRecord(RecordedPrompt::Kind::SaveFile, setup);
    decltype(m_saveFiles)::value_type answer;
    if (!take(m_saveFiles, answer)) {
        failUnexpected(m_prompts.last());
        return std::nullopt;
    }
    return answer;
}

std::optional<FontChoice> ScriptedPrompter::font(const FontChoice &preset)
{
    RecordedPrompt r;
    r.kind = RecordedPrompt::Kind::Font;
    r.text = preset.name;
    r.font = preset;
    m_prompts << r;
    decltype(m_fonts)::value_type answer;
    if (!take(m_fonts, answer)) {
        failUnexpected(r);
        return std::nullopt;
    }
    return answer;
}

std::optional<int> ScriptedPrompter::choose(const ChoicePrompt &prompt)
{
    RecordedPrompt r;
    r.kind = RecordedPrompt::Kind::Choose;
    r.text = prompt.label;
    r.title = prompt.title;
    r.choice = prompt;
    m_prompts << r;
    decltype(m_choices)::value_type answer;
    if (!take(m_choices, answer)) {
        failUnexpected(r);
        return std::nullopt;
    }
    return answer;
}

bool ScriptedPrompter::printDialog(QPrinter &)
{
    RecordedPrompt r;
    r.kind = RecordedPrompt::Kind::Print;
    m_prompts << r;
    decltype(m_prints)::value_type answer;
    if (!take(m_prints, answer)) {
        failUnexpected(r);
        return false;
    }
    return answer;
}

bool ScriptedPrompter::pageSetup(QPrinter &)
{
    RecordedPrompt r;
    r.kind = RecordedPrompt::Kind::PageSetup;
    m_prompts << r;
    decltype(m_pageSetups)::value_type answer;
    if (!take(m_pageSetups, answer)) {
        failUnexpected(r);
        return false;
    }
    return answer;
}

PrompterInstaller::PrompterInstaller(Prompter &prompter)
    : m_previous(&quillon::prompter())
{
    setPrompter(&prompter);
}

PrompterInstaller::~PrompterInstaller()
{
    setPrompter(m_previous);
}

} // namespace quillon
