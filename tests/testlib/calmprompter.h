// SPDX-License-Identifier: Apache-2.0
// A prompter for programs a test starts and drives from outside, where no
// answers can be queued: it answers every question with its default button,
// cancels every dialog and keeps the texts of the boxes it was shown.
#pragma once

#include "platform/prompter.h"

#include <QStringList>

namespace quillon {

class CalmPrompter : public Prompter
{
public:
    PromptAnswer message(const MessagePrompt &prompt) override;
    std::optional<QString> input(const InputPrompt &) override { return std::nullopt; }
    std::optional<QString> openFile(const FileDialogSetup &) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialogSetup &) override { return std::nullopt; }
    std::optional<FontChoice> font(const FontChoice &) override { return std::nullopt; }
    std::optional<int> choose(const ChoicePrompt &) override { return std::nullopt; }
    bool printDialog(QPrinter &) override { return false; }
    bool pageSetup(QPrinter &) override { return false; }
    int dialog(QDialog &) override { return 0; }
    void beep() override {}

    QStringList texts;
};

} // namespace quillon
