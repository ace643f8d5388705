// SPDX-License-Identifier: Apache-2.0
// The program-wide prompter. Until the program or a test installs one, a
// silent stand-in answers every prompt as cancelled and warns, so that a
// prompt asked too early shows up in the log instead of crashing.
#include "platform/prompter.h"

#include <QDebug>

namespace quillon {

namespace {

class UnsetPrompter final : public Prompter
{
public:
    PromptAnswer message(const MessagePrompt &prompt) override
    {
        warn("message", prompt.text);
        return dismissedAnswer(prompt.buttons);
    }
    std::optional<QString> input(const InputPrompt &prompt) override
    {
        warn("input box", prompt.prompt);
        return std::nullopt;
    }
    std::optional<QString> openFile(const FileDialogSetup &setup) override
    {
        warn("open-file dialog", setup.title);
        return std::nullopt;
    }
    std::optional<QString> saveFile(const FileDialogSetup &setup) override
    {
        warn("save-file dialog", setup.title);
        return std::nullopt;
    }
    std::optional<FontChoice> font(const FontChoice &) override
    {
        warn("font dialog", QString());
        return std::nullopt;
    }
    std::optional<int> choose(const ChoicePrompt &prompt) override
    {
        warn("choice", prompt.label);
        return std::nullopt;
    }
    bool printDialog(QPrinter &) override
    {
        warn("print dialog", QString());
        return false;
    }
    bool pageSetup(QPrinter &) override
    {
        warn("page setup", QString());
        return false;
    }
    int dialog(QDialog &) override
    {
        warn("dialog", QString());
        return 0; // QDialog::Rejected
    }
    void beep() override {}

private:
    static void warn(const char *what, const QString &text)
    {
        // The text is passed as an argument, not as the format, so a percent sign in a prompt is
        // logged as it stands.
        qWarning("Quillon: %s asked before a prompter was set: %s", what, qPrintable(text));
    }
};

UnsetPrompter g_unset;
Prompter *g_prompter = &g_unset;

} // namespace

PromptAnswer dismissedAnswer(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return PromptAnswer::Ok;
    case PromptButtons::YesNo:
        return PromptAnswer::No;
    // Both sets have a Cancel button and share the return below, which also covers a value outside
    // the enumeration.
    case PromptButtons::OkCancel:
    case PromptButtons::YesNoCancel:
        break;
    }
    return PromptAnswer::Cancel;
}

void Prompter::inform(const QString &text, PromptIcon icon, const QString &title)
{
    MessagePrompt p;
    p.text = text;
    p.title = title;
    p.icon = icon;
    // The buttons stay at the default, a single OK, so the answer carries no information and is
    // dropped.
    message(p);
}

bool Prompter::askYesNo(const QString &text, PromptAnswer defaultButton, const QString &title)
{
    MessagePrompt p;
    p.text = text;
    p.title = title;
    p.icon = PromptIcon::Question;
    p.buttons = PromptButtons::YesNo;
    p.defaultButton = defaultButton;
    // Anything but Yes counts as no. A dismissed box gives No through dismissedAnswer(), so the
    // result is false whatever the default button was.
    return message(p) == PromptAnswer::Yes;
}

Prompter &prompter()
{
    return *g_prompter;
}

void setPrompter(Prompter *prompter)
{
    g_prompter = prompter ? prompter : &g_unset;
}

} // namespace quillon
