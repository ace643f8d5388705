// SPDX-License-Identifier: Apache-2.0
// The prompter tests run with: it records every prompt in the order asked
// and hands out answers queued beforehand. A prompt whose kind has no answer
// queued fails the running test: a question nobody expected is a fault.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/prompter.h"

#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <optional>

namespace quillon {

struct RecordedPrompt
{
    enum class Kind { Message, Input, OpenFile, SaveFile, Font, Choose, Print, PageSetup, Dialog };

    Kind kind = Kind::Message;
    // For a message its text, for an input box its prompt, for a file
    // dialog its title, for a choice its label, for a dialog its objectName.
    QString text;
    QString title;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    PromptAnswer defaultButton = PromptAnswer::Ok;
    // Its objectName, which outlives the window (the splash); empty: none.
    QString parentName;

    MessagePrompt message;
    InputPrompt input;
    FileDialogSetup file;
    FontChoice font;
    ChoicePrompt choice;
    // The window the prompt stood on (the prompter's parent widget then).
    QPointer<QWidget> parent;
};

QString kindName(RecordedPrompt::Kind kind);

class ScriptedPrompter : public Prompter
{
public:
    using MessageAnswer = std::function<PromptAnswer(const MessagePrompt &)>;
    // Acts on one of the program's dialogs as a user would (sets its
    // controls, clicks its buttons) and hands back its result; where the
    // dialog itself is still open then, it is accepted or rejected with it.
    using DialogAnswer = std::function<int(QDialog &)>;

    ScriptedPrompter() = default;
    ~ScriptedPrompter() override;

    // Queued answers, one per prompt, handed out in order per kind.
    void expectMessage(PromptAnswer answer);
    // For an answer that depends on the moment (the file on disk, a window).
    void expectMessage(MessageAnswer answer);
    void expectInput(std::optional<QString> answer);
    void expectOpenFile(std::optional<QString> path);
    void expectSaveFile(std::optional<QString> path);
    void expectFont(std::optional<FontChoice> font);
    void expectChoose(std::optional<int> index);
    // `act` plays the user's part in the dialog first: the margins or the
    // file chosen there, set on the printer it was shown for.
    using PrinterAction = std::function<void(QPrinter &)>;
    void expectPrint(bool accepted, PrinterAction act = {});
    void expectPageSetup(bool accepted, PrinterAction act = {});
    void expectDialog(DialogAnswer answer);

    const QList<RecordedPrompt> &prompts() const { return m_prompts; }
    // Texts of the message boxes, in order; the usual thing to compare.
    QStringList messageTexts() const;
    const RecordedPrompt &last() const;
    int beeps() const { return m_beeps; }
    // Prompts that came with no answer queued.
    const QStringList &unexpected() const { return m_unexpected; }

    // True when every queued answer was used; otherwise fails the running
    // test with the answers left over.
    bool verifyAllConsumed();
    void clear();

    PromptAnswer message(const MessagePrompt &prompt) override;
    std::optional<QString> input(const InputPrompt &prompt) override;
    std::optional<QString> openFile(const FileDialogSetup &setup) override;
    std::optional<QString> saveFile(const FileDialogSetup &setup) override;
    std::optional<FontChoice> font(const FontChoice &preset) override;
    std::optional<int> choose(const ChoicePrompt &prompt) override;
    bool printDialog(QPrinter &printer) override;
    bool pageSetup(QPrinter &printer) override;
    int dialog(QDialog &dialog) override;
    void beep() override { ++m_beeps; }

private:
    // Records the prompt and hands out the next answer of its queue; with
    // none queued, fails the test and gives the cautious answer.
    template <typename T>
    T answer(RecordedPrompt prompt, std::deque<T> &queue, T cautious);
    void failUnexpected(const RecordedPrompt &prompt);
    int queued() const;

    QList<RecordedPrompt> m_prompts;
    QStringList m_unexpected;
    int m_beeps = 0;

    std::deque<MessageAnswer> m_messages;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<std::optional<QString>> m_openFiles;
    std::deque<std::optional<QString>> m_saveFiles;
    std::deque<std::optional<FontChoice>> m_fonts;
    std::deque<std::optional<int>> m_choices;
    struct PrinterAnswer
    {
        bool accepted = false;
        PrinterAction act;
    };
    bool printerAnswer(RecordedPrompt prompt, std::deque<PrinterAnswer> &queue, QPrinter &printer);

    std::deque<PrinterAnswer> m_prints;
    std::deque<PrinterAnswer> m_pageSetups;
    std::deque<DialogAnswer> m_dialogs;
};

// Makes a prompter the program's prompter for one scope and puts the
// previous one back at its end.
class PrompterInstaller
{
public:
    explicit PrompterInstaller(Prompter &prompter);
    ~PrompterInstaller();
    PrompterInstaller(const PrompterInstaller &) = delete;
    PrompterInstaller &operator=(const PrompterInstaller &) = delete;

private:
    Prompter *m_previous;
};

} // namespace quillon
