// SPDX-License-Identifier: Apache-2.0
// The prompter the program runs with: Qt's message boxes and standard
// dialogs, parented to the main window.
#pragma once

#include "platform/prompter.h"

namespace quillon {

class QtPrompter : public Prompter
{
public:
    PromptAnswer message(const MessagePrompt &prompt) override;
    std::optional<QString> input(const InputPrompt &prompt) override;
    std::optional<QString> openFile(const FileDialogSetup &setup) override;
    std::optional<QString> saveFile(const FileDialogSetup &setup) override;
    std::optional<FontChoice> font(const FontChoice &preset) override;
    std::optional<int> choose(const ChoicePrompt &prompt) override;
    bool printDialog(QPrinter &printer) override;
    bool pageSetup(QPrinter &printer) override;
    int dialog(QDialog &dialog) override;
    void beep() override;
};

} // namespace quillon
